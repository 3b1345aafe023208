#include "SfntCodePages.h"

#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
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

// The file's first bytes, read once: the header and, for all but the largest collections,
// the table directories too, so that most fonts take two reads in all.
class FontFile
{
public:
    // Only a regular file: the read-ahead, which the first refresh waits for, never blocks.
    // A file already in memory: nothing is read.
    explicit FontFile(QByteArrayView data) : m_data(data) {}
    // A file read by someone else, who may keep what it read.
    explicit FontFile(std::function<QByteArray(quint32, quint32)> read) : m_read(std::move(read)) {}
    explicit FontFile(const QByteArray& path)
    {
        struct stat file
        {
        };
        m_fd = openRegularFile(path, file);
        if (m_fd >= 0) {
            m_modified = nanosecondsOf(file.st_mtim);
            const ssize_t got = ::pread(m_fd, m_head.data(), m_head.size(), 0);
            m_headSize = got > 0 ? size_t(got) : 0;
        }
    }
    ~FontFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // The time of the file opened by its path, to the nanosecond; -1 when none was.
    qint64 modified() const { return m_modified; }

    // `size` bytes at `offset`, from the first bytes when they hold them, else read into
    // `scratch`; null when the file is shorter.
    const quint8* bytes(quint32 offset, size_t size, std::vector<quint8>& scratch) const
    {
        if (!m_data.isNull()) {
            return quint64(offset) + size <= quint64(m_data.size())
                       ? reinterpret_cast<const quint8*>(m_data.data()) + offset
                       : nullptr;
        }
        if (m_read) {
            const QByteArray got = m_read(offset, quint32(size));
            if (got.size() != qsizetype(size)) {
                return nullptr;
            }
            scratch.assign(got.cbegin(), got.cend());
            return scratch.data();
        }
        if (quint64(offset) + size <= m_headSize) {
            return m_head.data() + offset;
        }
        scratch.resize(size);
        if (m_fd < 0 || ::pread(m_fd, scratch.data(), size, offset) != ssize_t(size)) {
            return nullptr;
        }
        return scratch.data();
    }

private:
    QByteArrayView m_data;
    std::function<QByteArray(quint32, quint32)> m_read;
    int m_fd = -1;
    qint64 m_modified = -1;
    std::array<quint8, 2048> m_head{};
    size_t m_headSize = 0;
};

constexpr quint32 kOs2CodePageOffset = 78;
constexpr quint16 kMaxTables = 1024;

std::optional<quint32> findFaceOffset(const FontFile& file, int faceIndex)
{
    std::vector<quint8> scratch;
    const quint8* header = file.bytes(0, 12, scratch);
    if (!header) {
        return std::nullopt;
    }
    if (be32(header) != tag("ttcf")) {
        return faceIndex == 0 ? std::optional<quint32>(0) : std::nullopt;
    }
    if (faceIndex < 0 || quint32(faceIndex) >= be32(header + 8)) {
        return std::nullopt;
    }
    const quint8* offset = file.bytes(12 + 4 * quint32(faceIndex), 4, scratch);
    if (!offset) {
        return std::nullopt;
    }
    return be32(offset);
}

bool isSfntVersion(quint32 version)
{
    return version == 0x00010000 || version == tag("OTTO") || version == tag("true");
}

// A face's table directory: where it begins, and its records (in `scratch` or the file's
// first bytes).
struct Directory
{
    quint32 offset;
    quint16 numTables;
    const quint8* records;
};

std::optional<Directory> readDirectory(const FontFile& file, int faceIndex,
                                       std::vector<quint8>& scratch)
{
    const std::optional<quint32> face = findFaceOffset(file, faceIndex);
    if (!face) {
        return std::nullopt;
    }
    const quint8* offsetTable = file.bytes(*face, 12, scratch);
    if (!offsetTable || !isSfntVersion(be32(offsetTable))) {
        return std::nullopt;
    }
    const quint16 numTables = be16(offsetTable + 4);
    if (numTables == 0 || numTables > kMaxTables) {
        return std::nullopt;
    }
    const quint8* records = file.bytes(*face + 12, size_t(numTables) * 16, scratch);
    if (!records) {
        return std::nullopt;
    }
    return Directory{*face, numTables, records};
}

} // namespace

std::optional<SfntFaceDirectory> sfntFaceDirectory(QByteArrayView data, int faceIndex)
{
    std::vector<quint8> scratch;
    const std::optional<Directory> directory = readDirectory(FontFile(data), faceIndex, scratch);
    if (!directory) {
        return std::nullopt;
    }
    quint32 firstTable = UINT32_MAX;
    for (quint16 i = 0; i < directory->numTables; ++i) {
        firstTable = qMin(firstTable, be32(directory->records + size_t(i) * 16 + 8));
    }
    return SfntFaceDirectory{directory->offset, 12 + 16 * quint32(directory->numTables),
                             firstTable};
}

QList<SfntTable> sfntFaceTables(const std::function<QByteArray(quint32, quint32)>& read,
                                int faceIndex)
{
    std::vector<quint8> scratch;
    const std::optional<Directory> directory = readDirectory(FontFile(read), faceIndex, scratch);
    QList<SfntTable> tables;
    for (quint16 i = 0; directory && i < directory->numTables; ++i) {
        const quint8* record = directory->records + size_t(i) * 16;
        tables.append({be32(record), be32(record + 8), be32(record + 12)});
    }
    return tables;
}

namespace {

std::optional<quint32> codePageRange1(const FontFile& file, int faceIndex)
{
    std::vector<quint8> scratch;
    const std::optional<Directory> directory = readDirectory(file, faceIndex, scratch);
    if (!directory) {
        return std::nullopt;
    }
    for (quint16 i = 0; i < directory->numTables; ++i) {
        const quint8* record = directory->records + size_t(i) * 16;
        if (be32(record) != tag("OS/2")) {
            continue;
        }
        const quint32 tableOffset = be32(record + 8);
        const quint32 tableLength = be32(record + 12);
        if (tableLength < kOs2CodePageOffset + 4) {
            return std::nullopt;
        }
        // The version and the field in one read.
        std::vector<quint8> table;
        const quint8* os2 = file.bytes(tableOffset, kOs2CodePageOffset + 4, table);
        if (!os2 || be16(os2) < 1) {
            return std::nullopt;
        }
        return be32(os2 + kOs2CodePageOffset);
    }
    return std::nullopt;
}

} // namespace

FaceCodePages readCodePages(const QByteArray& path, int faceIndex)
{
    const FontFile file(path);
    return {codePageRange1(file, faceIndex), file.modified()};
}
