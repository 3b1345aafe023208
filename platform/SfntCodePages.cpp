/*
 * Reads the first code page word of a face's OS/2 table straight from the font file.
 * findFaceOffset turns the face index into the position of that face's table directory, which
 * readCodePageRange1 then searches for the OS/2 record. Each step gives nullopt on a short read or
 * an unexpected value, and the file is closed when the reader goes out of scope.
 */
#include "SfntCodePages.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace {

constexpr quint32 tag(const char (&t)[5])
{
    return quint32(quint8(t[0])) << 24 | quint32(quint8(t[1])) << 16 | quint32(quint8(t[2])) << 8 |
           quint32(quint8(t[3]));
}

quint32 be32(const quint8* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint16 be16(const quint8* p)
{
    return quint16(p[0] << 8 | p[1]);
}

class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QByteArray& path)
        : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~ReadOnlyFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool read(quint32 offset, quint8* buffer, size_t size) const
    {
        // A failed open leaves m_fd at -1, so each read fails; a short read at the end of the file
        // counts as failure too.
        return m_fd >= 0 && ::pread(m_fd, buffer, size, offset) == static_cast<ssize_t>(size);
    }

private:
    int m_fd;
};

constexpr quint32 kOs2CodePageOffset = 78;
constexpr quint16 kMaxTables = 1024;

std::optional<quint32> findFaceOffset(const ReadOnlyFile& file, int faceIndex)
{
    std::array<quint8, 12> header{};
    if (!file.read(0, header.data(), header.size())) {
        return std::nullopt;
    }
    if (be32(header.data()) != tag("ttcf")) {
        return faceIndex == 0 ? std::optional<quint32>(0) : std::nullopt;
    }
    // The collection header holds the face count at byte 8 and 4-byte offsets from byte 12, so
    // face 2 is looked up at byte 20.
    if (faceIndex < 0 || quint32(faceIndex) >= be32(header.data() + 8)) {
        return std::nullopt;
    }
    std::array<quint8, 4> offset{};
    if (!file.read(12 + 4 * quint32(faceIndex), offset.data(), offset.size())) {
        return std::nullopt;
    }
    return be32(offset.data());
}

bool isSfntVersion(quint32 version)
{
    return version == 0x00010000 || version == tag("OTTO") || version == tag("true");
}

} // namespace

std::optional<quint32> readCodePageRange1(const QByteArray& path, int faceIndex)
{
    const ReadOnlyFile file(path);
    const std::optional<quint32> face = findFaceOffset(file, faceIndex);
    if (!face) {
        return std::nullopt;
    }
    std::array<quint8, 12> offsetTable{};
    if (!file.read(*face, offsetTable.data(), offsetTable.size()) ||
        !isSfntVersion(be32(offsetTable.data()))) {
        return std::nullopt;
    }
    const quint16 numTables = be16(offsetTable.data() + 4);
    // Bounds the allocation below: 1024 records of 16 bytes take 16 KiB.
    if (numTables == 0 || numTables > kMaxTables) {
        return std::nullopt;
    }
    std::vector<quint8> directory(size_t(numTables) * 16);
    if (!file.read(*face + 12, directory.data(), directory.size())) {
        return std::nullopt;
    }
    for (quint16 i = 0; i < numTables; ++i) {
        const quint8* record = directory.data() + size_t(i) * 16;
        if (be32(record) != tag("OS/2")) {
            continue;
        }
        // Table offsets count from the start of the file, even in a collection, so the face offset
        // is not added.
        const quint32 tableOffset = be32(record + 8);
        const quint32 tableLength = be32(record + 12);
        std::array<quint8, 2> version{};
        std::array<quint8, 4> bits{};
        // Version 0 tables lack these bits, so version 1 and at least 78 + 4 = 82 bytes are
        // required.
        if (tableLength < kOs2CodePageOffset + 4 || !file.read(tableOffset, version.data(), 2) ||
            be16(version.data()) < 1 ||
            !file.read(tableOffset + kOs2CodePageOffset, bits.data(), bits.size())) {
            return std::nullopt;
        }
        return be32(bits.data());
    }
    return std::nullopt;
}
