#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Qt lists the installed fonts once, at its first use of them, and draws a family installed
// later in a stand-in face. The preview draws through Qt: families found after fontconfig has
// loaded its configuration anew are made known to Qt from their files.
namespace ApplicationFonts {

struct Family
{
    QStringList names;
    QList<QByteArray> files;
};

// Adds to Qt's font database the files of every family none of whose names it knows yet;
// answers how many families that was. Does nothing without a QGuiApplication.
int addUnknown(const QList<Family>& families);

} // namespace ApplicationFonts
