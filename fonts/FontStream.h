#pragma once

#include <QByteArray>
#include <QCache>

#include <ft2build.h>
#include FT_SYSTEM_H

#include <memory>

struct stat;

// What tells one state of a file from another: replaced, truncated or rewritten, a file has
// another identity. The change time catches a rewrite that put the old modification time back.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // no file
    qint64 modified = 0;
    qint64 changed = 0;

    static FileIdentity of(const struct stat& info);
    // The file at `path` now, following links as opening it does.
    static FileIdentity ofPath(const QByteArray& path);

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend size_t qHash(const FileIdentity& file, size_t seed = 0)
    {
        return qHashMulti(seed, file.device, file.inode, file.size, file.modified, file.changed);
    }
};

// Blocks of font files as read, shared by every stream over the same state of a file: a
// glyph takes a few bytes from each of several tables, and the next glyphs, the next rows and
// the other faces of a collection take theirs from the same blocks. Bounded in bytes, the
// least recently used blocks leaving first.
class FontBlockCache
{
public:
    explicit FontBlockCache(qsizetype maxBytes);

    qsizetype bytes() const { return m_blocks.totalCost(); }

private:
    friend class FontStream;
    struct Key
    {
        FileIdentity file;
        quint64 block;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.file, key.block);
        }
    };
    QCache<Key, QByteArray> m_blocks;
};

// A font file that FreeType reads through pread(), never mapped: a file truncated or rewritten
// while a face is open gives read errors instead of a fault on a page that has gone, and what
// FreeType keeps of it it copies. FreeType reads a face's tables a few bytes at a time, hopping
// between them (a glyph's outline, its offset, its advances): small reads are served from the
// blocks a FontBlockCache keeps, a whole table is read as it is.
class FontStream
{
public:
    // Only a regular file is opened, without waiting (a FIFO in a font folder would block).
    static std::unique_ptr<FontStream> open(const QByteArray& path, FontBlockCache& blocks);
    ~FontStream();
    FontStream(const FontStream&) = delete;
    FontStream& operator=(const FontStream&) = delete;

    // For FT_Open_Face: it lives as long as this object, and FreeType leaves it open.
    FT_Stream stream() { return &m_stream; }
    // The file as it was opened.
    const FileIdentity& identity() const { return m_identity; }
    // `count` bytes from `offset`, fewer when the file ends or cannot be read.
    QByteArray bytes(quint64 offset, quint64 count);

private:
    FontStream(int fd, const FileIdentity& identity, FontBlockCache& blocks);
    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                              unsigned long count);
    unsigned long readBlocks(unsigned long offset, unsigned char* buffer, unsigned long count);
    unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;

    FT_StreamRec m_stream{};
    FileIdentity m_identity;
    FontBlockCache& m_cache;
};
