#include "FamilyRecordCache.h"

#include "FolderHandle.h"
#include "TextFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

namespace {

constexpr char Magic[] = "Kalmoria families 2\n"; // a new layout gets a new number
constexpr qsizetype MagicSize = sizeof Magic - 1;
// Against damage, not forgery (a file that decodes is used whoever wrote it): the fastest of
// Qt's hashes that gives the same sum everywhere, a fifth of SHA-256's time.
constexpr QCryptographicHash::Algorithm Checksum = QCryptographicHash::Sha1;
constexpr qsizetype ChecksumSize = 20;

// Little-endian fields in a growing buffer.
class Writer
{
public:
    explicit Writer(qsizetype expectedSize) { m_bytes.reserve(expectedSize); }

    void raw(QByteArrayView value) { m_bytes.append(value); }
    void u8(quint8 value) { m_bytes.append(char(value)); }
    void u32(quint32 value) { append(value); }
    void i32(qint32 value) { append(quint32(value)); }
    void i64(qint64 value) { append(quint64(value)); }
    void bytes(QByteArrayView value)
    {
        u32(quint32(value.size()));
        m_bytes.append(value);
    }
    void text(const QString& value) { bytes(value.toUtf8()); }
    QByteArray take() { return std::move(m_bytes); }

private:
    template <typename T> void append(T value)
    {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, sizeof bytes);
    }
    QByteArray m_bytes;
};

// Reads what Writer wrote; the first field that does not fit leaves it failed for good, and
// every later field reads as zero.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at == m_bytes.size(); }

    quint8 u8() { return quint8(take<quint8>()); }
    quint32 u32() { return quint32(take<quint32>()); }
    qint32 i32() { return qint32(take<quint32>()); }
    qint64 i64() { return qint64(take<quint64>()); }
    QByteArrayView bytes()
    {
        const qsizetype size = count(1);
        const QByteArrayView value = m_failed ? QByteArrayView() : m_bytes.sliced(m_at, size);
        m_at += m_failed ? 0 : size;
        return value;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    // A count of items that take at least `itemSize` bytes each: never more than could fit.
    qsizetype count(qsizetype itemSize)
    {
        const quint32 value = u32();
        if (value > quint64(m_bytes.size() - m_at) / quint64(itemSize)) {
            m_failed = true;
            return 0;
        }
        return qsizetype(value);
    }

private:
    template <typename T> T take()
    {
        if (m_failed || m_bytes.size() - m_at < qsizetype(sizeof(T))) {
            m_failed = true;
            return 0;
        }
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            value |= T(quint8(m_bytes[m_at + qsizetype(i)])) << (8 * i);
        }
        m_at += sizeof(T);
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// The smallest each item can be written in, so that a count can be checked against what is left.
constexpr qsizetype FaceSize = 4 + 4 + 1 + 1 + 1 + 4;
constexpr qsizetype FaceFileSize = 4 + 4 + 4 + 8;
constexpr qsizetype FamilySize = 4 + 4 + 4 + 4 + FaceSize + 4;

void writeFaceFile(Writer& out, const FaceFile& file)
{
    out.bytes(file.path);
    out.i32(file.index);
    out.i32(file.pixelSize);
    out.i64(file.modified);
}

FaceFile readFaceFile(Reader& in)
{
    FaceFile file;
    file.path = in.bytes().toByteArray();
    file.index = in.i32();
    file.pixelSize = in.i32();
    file.modified = in.i64();
    return file;
}

void writeFamily(Writer& out, const FontFamilyRecord& family)
{
    out.text(family.name);
    out.u32(quint32(family.otherNames.size()));
    for (const QString& name : family.otherNames) {
        out.text(name);
    }
    out.u32(quint32(family.charsets.size()));
    for (const quint8 charset : family.charsets) {
        out.u8(charset);
    }
    out.u32(quint32(family.faces.size()));
    for (const FontFace& face : family.faces) {
        out.i32(face.height);
        out.i32(face.weight);
        out.u8(face.italic);
        out.u8(face.underline);
        out.u8(face.strikeOut);
        out.i32(face.fontType);
    }
    const QList<FaceFile> files = family.sample.files();
    out.u32(quint32(files.size()));
    for (const FaceFile& file : files) {
        writeFaceFile(out, file);
    }
}

// A family the enumeration can report: a name and at least the face that stands for it.
std::optional<FontFamilyRecord> readFamily(Reader& in)
{
    FontFamilyRecord family;
    family.name = in.text();
    for (qsizetype n = in.count(4); n > 0; --n) {
        family.otherNames.append(in.text());
    }
    for (qsizetype n = in.count(1); n > 0; --n) {
        family.charsets.append(in.u8());
    }
    for (qsizetype n = in.count(FaceSize); n > 0; --n) {
        FontFace face;
        face.height = in.i32();
        face.weight = in.i32();
        face.italic = in.u8();
        face.underline = in.u8();
        face.strikeOut = in.u8();
        face.fontType = in.i32();
        family.faces.append(face);
    }
    const qsizetype files = in.count(FaceFileSize);
    if (files > 0) {
        family.sample.file = readFaceFile(in);
    }
    for (qsizetype n = files - 1; n > 0; --n) {
        family.sample.otherStrikes.append(readFaceFile(in));
    }
    if (in.failed() || family.name.isEmpty() || family.faces.isEmpty() ||
        (files > 0 && family.sample.isNull())) {
        return std::nullopt;
    }
    return family;
}

} // namespace

FamilyRecordCache::FamilyRecordCache(const QString& path)
    : m_folder(std::make_unique<FolderHandle>(FolderHandle::containing(path))),
      m_name(QFileInfo(path).fileName())
{
}

FamilyRecordCache::~FamilyRecordCache() = default;

QString FamilyRecordCache::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kalmoria/families");
}

// The file: the magic line, the key, the records and a checksum of all before it, so that a
// file cut short or changed by a bit is seen as such.
QByteArray FamilyRecordCache::encode(const QByteArray& key, const QList<FontFamilyRecord>& families)
{
    // A family takes about 160 bytes: the buffer is made once, not grown and copied.
    Writer out(MagicSize + key.size() + families.size() * 192 + ChecksumSize);
    out.raw(QByteArrayView(Magic, MagicSize));
    out.bytes(key);
    out.u32(quint32(families.size()));
    for (const FontFamilyRecord& family : families) {
        writeFamily(out, family);
    }
    QByteArray bytes = out.take();
    bytes += QCryptographicHash::hash(bytes, Checksum);
    return bytes;
}

// A file made for another key, the common case after a font change, is turned down before
// its checksum is worked out.
std::optional<QList<FontFamilyRecord>> FamilyRecordCache::decode(QByteArrayView bytes,
                                                                 const QByteArray& key)
{
    if (bytes.size() < MagicSize + ChecksumSize ||
        std::memcmp(bytes.data(), Magic, MagicSize) != 0) {
        return std::nullopt;
    }
    const QByteArrayView body = bytes.first(bytes.size() - ChecksumSize);
    Reader in(body.sliced(MagicSize));
    if (in.bytes() != key || QCryptographicHash::hash(body, Checksum) != bytes.last(ChecksumSize)) {
        return std::nullopt;
    }
    QList<FontFamilyRecord> families;
    qsizetype n = in.count(FamilySize);
    families.reserve(n);
    for (; n > 0; --n) {
        std::optional<FontFamilyRecord> family = readFamily(in);
        if (!family) {
            return std::nullopt;
        }
        families.append(std::move(*family));
    }
    if (in.failed() || !in.atEnd()) {
        return std::nullopt;
    }
    return families;
}

std::optional<QList<FontFamilyRecord>> FamilyRecordCache::read(const QByteArray& key) const
{
    try {
        return decode(TextFile::readBytes(*m_folder, m_name, MaximumFileSize), key);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// A list too large to be read again is not written.
bool FamilyRecordCache::write(const QByteArray& key, const QList<FontFamilyRecord>& families) const
{
    const QByteArray bytes = encode(key, families);
    if (bytes.size() > MaximumFileSize || !m_folder->make()) {
        return false;
    }
    try {
        TextFile::writeBytes(*m_folder, m_name, bytes);
        return true;
    } catch (const Exception&) {
        return false;
    }
}
