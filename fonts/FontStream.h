#pragma once

#include <QByteArray>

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
};

// A font file that FreeType reads through pread(), never mapped: a file truncated or rewritten
// while a face is open gives read errors instead of a fault on a page that has gone, and what
// FreeType keeps of it it copies. FreeType reads a face's tables a few bytes at a time when it
// opens it: small reads are served from a block read ahead, one system call for many.
class FontStream
{
public:
    // Only a regular file is opened, without waiting (a FIFO in a font folder would block).
    static std::unique_ptr<FontStream> open(const QByteArray& path);
    ~FontStream();
    FontStream(const FontStream&) = delete;
    FontStream& operator=(const FontStream&) = delete;

    // For FT_Open_Face: it lives as long as this object, and FreeType leaves it open.
    FT_Stream stream() { return &m_stream; }
    // The file as it was opened.
    const FileIdentity& identity() const { return m_identity; }

private:
    FontStream(int fd, const FileIdentity& identity);
    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                              unsigned long count);
    unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;
    unsigned long readAhead(unsigned long offset, unsigned char* buffer, unsigned long count);

    FT_StreamRec m_stream{};
    FileIdentity m_identity;
    QByteArray m_block; // the file's bytes from m_blockOffset on
    unsigned long m_blockOffset = 0;
};
