#include "ApplicationFonts.h"

#include "RegularFile.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>


namespace {

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A font file as Qt holds it: what it was given and the family of each face.
struct Copy
{
    QByteArray path;
    qint64 modified = 0;
    int id = -1; // Qt's; -1 when the file could not be read or Qt took nothing from it
    qint64 bytes = 0;
    QStringList families;
};

// The copies given to Qt, the most recently asked for first.
QList<Copy>& copies()
{
    static QList<Copy> given;
    return given;
}

// The copy of `file`'s font file, given to Qt now when it was not yet, and made the most
// recently asked for.
const Copy& copyOf(const FaceFile& file)
{
    QList<Copy>& given = copies();
    const auto found = std::find_if(given.begin(), given.end(), [&](const Copy& copy) {
        return copy.path == file.path && copy.modified == file.modified;
    });
    if (found != given.end()) {
        given.move(found - given.begin(), 0);
        return given.first();
    }
    Copy copy;
    copy.path = file.path;
    copy.modified = file.modified;
    const QByteArray data =
        readRegularFile(file.path, ApplicationFonts::MaximumCopy).value_or(QByteArray());
    if (!data.isEmpty()) {
        copy.id = QFontDatabase::addApplicationFontFromData(data);
    }
    if (copy.id >= 0) {
        copy.bytes = data.size();
        copy.families = QFontDatabase::applicationFontFamilies(copy.id);
    }
    given.prepend(copy);
    return given.first();
}

// Drops the copies least recently asked for, beyond the `keep` most recent ones, while they
// hold more than MaximumCopies.
void trimCopies(qsizetype keep)
{
    QList<Copy>& given = copies();
    qint64 bytes = 0;
    for (const Copy& copy : given) {
        bytes += copy.bytes;
    }
    while (given.size() > keep && bytes > ApplicationFonts::MaximumCopies) {
        bytes -= given.last().bytes;
        if (given.last().id >= 0) {
            QFontDatabase::removeApplicationFont(given.last().id);
        }
        given.removeLast();
    }
}

} // namespace

int ApplicationFonts::addUnknown(const QList<Family>& families)
{
    if (!hasGuiApplication()) {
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

QString ApplicationFonts::familyOf(const SampleFace& face)
{
    if (face.isNull() || !hasGuiApplication()) {
        return {};
    }
    // A bitmap family's strikes all, so that Qt chooses among them by size as it would.
    const QList<FaceFile> files = face.files();
    bool complete = true;
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        complete = copyOf(*file).id >= 0 && complete;
    }
    trimCopies(files.size());
    if (!complete) {
        return {};
    }
    // Qt names the faces of a file in their order; a named instance is its face's family.
    const QStringList& families = copies().first().families;
    return families.value(face.file.index & 0xFFFF, families.value(0));
}
