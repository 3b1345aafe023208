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

// A file of the face Qt holds: what it was given and the family of each face.
struct Given
{
    FaceFile file;
    int face = -1;
    int id = -1; // Qt's; -1 when Qt took nothing from it
    QByteArray privateCopy;
    QStringList families;
};

// The files of the face Qt holds now.
QList<Given>& given()
{
    static QList<Given> files;
    return files;
}

// Makes the font collection `data` face `index` as a font file of its own: its table
// directory copied to the front, over the collection's header, its tables left where they are
// (their offsets count from the file's start). Qt reads every face of a file it is given: one
// face is a tenth of a CJK collection's cost. Returns false, leaving `data` as it is, when it
// is no collection or its tables begin too early to make room.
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

// The big files' private copies. Each is removed once Qt lets it go; what an earlier run left
// goes within a day.
const PrivateFontCopies& bigFileCopies()
{
    static const PrivateFontCopies copies = [] {
        PrivateFontCopies made(QStringLiteral("preview-fonts"), std::chrono::hours(24));
        made.removeUnused();
        return made;
    }();
    return copies;
}

ApplicationFonts::PreparedFile prepareFile(const FaceFile& file)
{
    ApplicationFonts::PreparedFile prepared;
    prepared.file = file;
    if (QFileInfo(QFile::decodeName(file.path)).size() > ApplicationFonts::MaximumCopy) {
        if (PrivateFontCopies::needsCopy(file.path)) {
            prepared.privateCopy = bigFileCopies().copyOf(file.path);
            prepared.mapped = prepared.privateCopy;
        } else {
            prepared.mapped = file.path;
        }
        return prepared;
    }
    prepared.data =
        readRegularFile(file.path, ApplicationFonts::MaximumCopy).value_or(QByteArray());
    if (keepOneFace(prepared.data, file.index & 0xFFFF)) {
        prepared.face = file.index & 0xFFFF;
    }
    return prepared;
}

bool holds(const ApplicationFonts::PreparedFace& prepared)
{
    const QList<Given>& files = given();
    return files.size() == prepared.files.size() &&
           std::equal(files.cbegin(), files.cend(), prepared.files.cbegin(),
                      [](const Given& held, const ApplicationFonts::PreparedFile& file) {
                          // A file given whole holds every face and instance of it.
                          return held.id >= 0 && held.file.path == file.file.path &&
                                 held.file.modified == file.file.modified &&
                                 held.face == file.face;
                      });
}

void releaseAll()
{
    for (const Given& held : std::as_const(given())) {
        if (held.id >= 0) {
            QFontDatabase::removeApplicationFont(held.id);
        }
        if (!held.privateCopy.isEmpty()) {
            ::unlink(held.privateCopy.constData());
        }
    }
    given().clear();
}

Given giveFile(const ApplicationFonts::PreparedFile& file)
{
    Given held{file.file, file.face, -1, file.privateCopy, {}};
    if (!file.mapped.isEmpty()) {
        held.id = QFontDatabase::addApplicationFont(QFile::decodeName(file.mapped));
    } else if (!file.data.isEmpty()) {
        held.id = QFontDatabase::addApplicationFontFromData(file.data);
    }
    if (held.id >= 0) {
        held.families = QFontDatabase::applicationFontFamilies(held.id);
    }
    return held;
}

} // namespace

ApplicationFonts::PreparedFace ApplicationFonts::prepare(const SampleFace& face)
{
    PreparedFace prepared;
    prepared.face = face;
    for (const FaceFile& file : face.files()) {
        prepared.files.append(prepareFile(file));
    }
    return prepared;
}

QString ApplicationFonts::give(const PreparedFace& prepared)
{
    if (prepared.face.isNull() || !hasGuiApplication()) {
        return {};
    }
    if (!holds(prepared)) {
        releaseAll();
        // A bitmap family's strikes all, so that Qt chooses among them by size as it would.
        for (const PreparedFile& file : prepared.files) {
            given().append(giveFile(file));
        }
    }
    const bool complete = std::all_of(given().cbegin(), given().cend(),
                                      [](const Given& held) { return held.id >= 0; });
    if (!complete) {
        return {};
    }
    // Qt names the faces of a file in their order; a named instance is its face's family.
    const Given& first = given().first();
    const int index = first.face >= 0 ? 0 : prepared.face.file.index & 0xFFFF;
    return first.families.value(index, first.families.value(0));
}
