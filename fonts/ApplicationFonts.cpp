#include "ApplicationFonts.h"

#include "PrivateFontCopies.h"
#include "RegularFile.h"
#include "SfntCodePages.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstring>

#include <unistd.h>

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
    int face = -1; // the one face of a collection the copy holds; -1: every face of the file
    int id = -1;   // Qt's; -1 when the file could not be read or Qt took nothing from it
    qint64 bytes = 0;
    QByteArray privateCopy; // a big file's copy on disk, removed with it
    QStringList families;
};

// The copies given to Qt, the most recently asked for first.
QList<Copy>& copies()
{
    static QList<Copy> given;
    return given;
}

// Makes the font collection `data` face `index` as a font file of its own: its table
// directory copied to the front, over the collection's header, its tables left where they are
// (their offsets count from the file's start). Qt reads every face of a file it is given, and
// reads all its copies again each time one is added: one face is a tenth of a CJK
// collection's cost. Answers false, leaving `data` as it is, when it is no collection or its
// tables begin too early to make room.
bool keepOneFace(QByteArray& data, int index)
{
    if (!data.startsWith("ttcf")) {
        return false;
    }
    const std::optional<SfntFaceDirectory> directory = sfntFaceDirectory(data, index);
    if (!directory || directory->firstTable < directory->size) {
        return false;
    }
    char* bytes = data.data();
    std::memmove(bytes, bytes + directory->offset, directory->size);
    return true;
}

// The big files' private copies. Each is removed once the preview lets it go; what an earlier
// run left goes within a day.
const PrivateFontCopies& bigFileCopies()
{
    static const PrivateFontCopies copies = [] {
        PrivateFontCopies made(QStringLiteral("preview-fonts"), std::chrono::hours(24));
        made.removeUnused();
        return made;
    }();
    return copies;
}

// Gives Qt `file`'s font: a copy in memory (one face of a collection), or, for a file larger
// than a copy in memory may be, a private copy on disk (the file itself when only a package
// upgrade may change it), which Qt then maps.
void give(Copy& copy, const FaceFile& file)
{
    if (QFileInfo(QFile::decodeName(file.path)).size() > ApplicationFonts::MaximumCopy) {
        const bool mayChange = PrivateFontCopies::needsCopy(file.path);
        copy.privateCopy = mayChange ? bigFileCopies().copyOf(file.path) : QByteArray();
        const QByteArray mapped = mayChange ? copy.privateCopy : file.path;
        if (!mapped.isEmpty()) {
            copy.id = QFontDatabase::addApplicationFont(QFile::decodeName(mapped));
            copy.bytes = QFileInfo(QFile::decodeName(mapped)).size();
        }
    } else {
        QByteArray data =
            readRegularFile(file.path, ApplicationFonts::MaximumCopy).value_or(QByteArray());
        if (keepOneFace(data, file.index & 0xFFFF)) {
            copy.face = file.index & 0xFFFF;
        }
        if (!data.isEmpty()) {
            copy.id = QFontDatabase::addApplicationFontFromData(data);
            copy.bytes = data.size();
        }
    }
    if (copy.id >= 0) {
        copy.families = QFontDatabase::applicationFontFamilies(copy.id);
    }
}

// The copy of `file`'s font file, given to Qt now when it was not yet, and made the most
// recently asked for.
const Copy& copyOf(const FaceFile& file)
{
    QList<Copy>& given = copies();
    const auto found = std::find_if(given.begin(), given.end(), [&](const Copy& copy) {
        return copy.path == file.path && copy.modified == file.modified &&
               (copy.face < 0 || copy.face == (file.index & 0xFFFF));
    });
    if (found != given.end()) {
        given.move(found - given.begin(), 0);
        return given.first();
    }
    Copy copy;
    copy.path = file.path;
    copy.modified = file.modified;
    give(copy, file);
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
        if (!given.last().privateCopy.isEmpty()) {
            ::unlink(given.last().privateCopy.constData());
        }
        given.removeLast();
    }
}

} // namespace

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
    const Copy& copy = copies().first();
    const int index = copy.face >= 0 ? 0 : face.file.index & 0xFFFF;
    return copy.families.value(index, copy.families.value(0));
}
