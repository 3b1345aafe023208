#pragma once

#include "SampleFace.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// The preview's faces as QtFonts hands them to Qt: Qt sees only the fonts of the program's own
// texts, so it is given the face to draw itself, without a search by name among thousands of
// fonts, and from a copy, so that it never maps a file that may change under the program.
//
// A face is read in two steps: prepare() reads its files, on any thread (a CJK collection is
// tens of megabytes), and give() hands them to Qt, on the GUI thread. Qt reads every font it
// was given again whenever one is added or removed, so it holds one family's files at a time.
namespace ApplicationFonts {

// The largest file read into memory for Qt; a larger one is given as a file (the largest CJK
// collections are about 30 MB).
inline constexpr qint64 MaximumCopy = 48 * 1024 * 1024;

// A file of a face as Qt is to be given it: read into memory (only its own face of a
// collection), or, when larger than MaximumCopy, a file on disk that Qt maps: a private copy
// (PrivateFontCopies), or the file itself when it cannot be rewritten in place.
struct PreparedFile
{
    FaceFile file;
    int face = -1;           // the one face of a collection `data` holds; -1: every face
    QByteArray data;         // the file, or its face, read; empty when it is given as a file
    QByteArray mapped;       // the file Qt maps instead; empty when read
    QByteArray privateCopy;  // `mapped` when it is a private copy, removed once Qt lets it go

    bool isEmpty() const { return data.isEmpty() && mapped.isEmpty(); }
};

struct PreparedFace
{
    SampleFace face;
    QList<PreparedFile> files; // the face's files(), in their order
};

// Reads `face`'s files for give(). Safe on any thread; a file that cannot be read or copied
// is left empty.
PreparedFace prepare(const SampleFace& face);

// The family under which Qt draws exactly the prepared face, now given to Qt in place of the
// face it was given before (the same face is not read again). Empty when a file could not be
// read or copied, or without a QGuiApplication. GUI thread only.
QString give(const PreparedFace& prepared);

} // namespace ApplicationFonts

Q_DECLARE_METATYPE(ApplicationFonts::PreparedFace)
