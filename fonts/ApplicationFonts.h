#pragma once

#include "SampleFace.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Qt lists the installed fonts once, at its first use of them, and draws a family installed
// later in a stand-in face. The preview draws through Qt: families found after fontconfig has
// loaded its configuration anew are made known to Qt from their files, and the face the
// preview shows is handed to Qt from a copy of its files.
namespace ApplicationFonts {

// The largest file copied for Qt, and the most that the copies hold together: the largest
// CJK collections are about 30 MB.
inline constexpr qint64 MaximumCopy = 48 * 1024 * 1024;
inline constexpr qint64 MaximumCopies = 96 * 1024 * 1024;

struct Family
{
    QStringList names;
    QList<QByteArray> files;
};

// Adds to Qt's font database the files of every family none of whose names it knows yet;
// answers how many families that was. Does nothing without a QGuiApplication.
int addUnknown(const QList<Family>& families);

// The family name under which Qt draws exactly `face`: its files are read into memory and
// given to Qt the first time they are asked for. Qt prefers that copy to the installed file
// of the same name, so it never maps a file that may change under the program, and nothing
// looks the family up among the installed fonts by name. The copies least recently asked
// for go when they hold more than MaximumCopies. Empty when a file cannot be read or is
// larger than MaximumCopy, or without a QGuiApplication.
QString familyOf(const SampleFace& face);

} // namespace ApplicationFonts
