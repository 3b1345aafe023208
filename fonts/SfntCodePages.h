#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

#include <optional>

// What readCodePages() reads of one face of a TrueType/OpenType file or collection:
// ulCodePageRange1 of its OS/2 table, empty when the file is no sfnt, has no OS/2 table of
// version 1 or later, or cannot be read; and the time of the file it was read from, to the
// nanosecond, -1 when it could not be opened.
struct FaceCodePages
{
    std::optional<quint32> range1;
    qint64 modified = -1;
};
// Touches only the headers and those four bytes.
FaceCodePages readCodePages(const QByteArray& path, int faceIndex);

// Where the table directory of one face of a TrueType/OpenType file or collection held in
// memory lies: its offset and size in bytes, and the offset of the face's first table. Empty
// when there is no sfnt face at that index.
struct SfntFaceDirectory
{
    quint32 offset;
    quint32 size;
    quint32 firstTable;
};
std::optional<SfntFaceDirectory> sfntFaceDirectory(QByteArrayView data, int faceIndex);

// One table of a face, as its directory lists it.
struct SfntTable
{
    quint32 tag;
    quint32 offset;
    quint32 length;
};
// The tables of one face of a TrueType/OpenType file or collection whose bytes `read` returns
// (`size` bytes at `offset`, fewer where the file ends). Empty when there is no sfnt face at
// that index.
QList<SfntTable> sfntFaceTables(const std::function<QByteArray(quint32 offset, quint32 size)>& read,
                                int faceIndex);
