#include "ApplicationFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>

int ApplicationFonts::addUnknown(const QList<Family>& families)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return 0;
    }
    // One list of Qt's families for all: QFontDatabase::hasFamily() builds it anew per call.
    QSet<QString> known;
    for (const QString& family : QFontDatabase::families()) {
        known.insert(family.toCaseFolded());
    }
    int added = 0;
    for (const Family& family : families) {
        const bool isKnown =
            std::any_of(family.names.cbegin(), family.names.cend(),
                        [&](const QString& name) { return known.contains(name.toCaseFolded()); });
        if (isKnown || family.files.isEmpty()) {
            continue;
        }
        for (const QByteArray& file : family.files) {
            QFontDatabase::addApplicationFont(QFile::decodeName(file));
        }
        ++added;
    }
    return added;
}
