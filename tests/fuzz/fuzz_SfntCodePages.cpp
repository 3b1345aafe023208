// Any bytes as a font file: the OS/2 code page reader, which opens every font file that
// fontconfig lists, must return what a plain reading of the whole file in memory returns.
#include "FuzzTarget.h"
#include "SfntCodePages.h"

#include <optional>

namespace {

// The same rules, written the simplest way: every field is read from the whole file.
class WholeFile
{
public:
    explicit WholeFile(const QByteArray& bytes) : m_bytes(bytes) {}

    // A bounds miss yields an empty optional instead of a read past the array. Since `at` is 64
    // bits wide, a 32-bit offset from the file, even 0xFFFFFFFF, plus 4 can't wrap round to a
    // small number and pass the test.
    std::optional<quint32> u32(quint64 at) const
    {
        if (at + 4 > quint64(m_bytes.size())) {
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const quint8*>(m_bytes.constData()) + at;
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    }
    std::optional<quint16> u16(quint64 at) const
    {
        if (at + 2 > quint64(m_bytes.size())) {
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const quint8*>(m_bytes.constData()) + at;
        return quint16(p[0] << 8 | p[1]);
    }
    bool holds(quint64 at, quint64 size) const { return at + size <= quint64(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

constexpr quint32 kCollection = 0x74746366; // "ttcf"
constexpr quint32 kOs2 = 0x4F532F32;        // "OS/2"

std::optional<quint32> faceOffset(const WholeFile& file, int face)
{
    if (!file.holds(0, 12)) {
        return std::nullopt;
    }
    // A file without the collection tag has one face, at offset 0, so faces 1, 2 and -1 have no
    // offset there.
    if (file.u32(0) != kCollection) {
        return face == 0 ? std::optional<quint32>(0) : std::nullopt;
    }
    // The twelve bytes checked above make the count at 8 readable. With a count of 2, faces 0 and
    // 1 take their offsets from bytes 12 and 16, and face 2 is refused.
    if (face < 0 || quint32(face) >= *file.u32(8)) {
        return std::nullopt;
    }
    return file.u32(12 + 4 * quint64(face));
}

std::optional<quint32> expected(const QByteArray& bytes, int face)
{
    const WholeFile file(bytes);
    const std::optional<quint32> offset = faceOffset(file, face);
    if (!offset || !file.holds(*offset, 12)) {
        return std::nullopt;
    }
    const quint32 version = *file.u32(*offset);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565) {
        return std::nullopt;
    }
    const quint16 tables = *file.u16(*offset + 4);
    // This check covers the whole directory, so the loop can dereference every field of a record
    // without testing it again.
    if (tables == 0 || tables > 1024 || !file.holds(*offset + 12, quint64(tables) * 16)) {
        return std::nullopt;
    }
    for (quint64 record = *offset + 12; record < *offset + 12 + quint64(tables) * 16;
         record += 16) {
        // The first matching record decides the result: both ways out below return, so a duplicate
        // further on is not looked at.
        if (file.u32(record) != kOs2) {
            continue;
        }
        const quint32 table = *file.u32(record + 8);
        // The four bytes at 78 end at 82, hence the minimum. The range test must come before the
        // version is dereferenced.
        if (*file.u32(record + 12) < 82 || !file.holds(table, 82) || *file.u16(table) < 1) {
            return std::nullopt;
        }
        return file.u32(table + 78);
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString path = Fuzz::scratchPath(QStringLiteral("font.ttf"));
    Fuzz::writeFile(path, bytes);
    for (const int face : {0, 1, 2, -1}) {
        // Where expected() has no value, the reader must have none either.
        Fuzz::require(readCodePages(QFile::encodeName(path), face).range1 == expected(bytes, face),
                      "the reader returns what reading the whole file returns");
    }
    return 0;
}
