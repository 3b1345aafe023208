#pragma once

#include <QByteArray>

#include <optional>

// Reads ulCodePageRange1 of the OS/2 table of one face of a TrueType/OpenType file or
// collection, touching only the headers and those four bytes. Empty when the file is no
// sfnt, has no OS/2 table of version 1 or later, or cannot be read.
std::optional<quint32> readCodePageRange1(const QByteArray& path, int faceIndex);
