#include "FontStream.h"

#include "RegularFile.h"

#include <cerrno>
#include <cstring>

namespace {

// Big enough that the neighbouring glyphs' outlines and metrics come with one read, small
// enough that a sample's dozen glyphs do not read much more than they need.
constexpr unsigned long kBlockSize = 16 * 1024;

// A read this large is a whole table (a 'cmap', a CFF font's subroutines), copied once by
// whoever asked for it: it goes straight to the caller.
constexpr unsigned long kWholeRead = 4 * kBlockSize;

} // namespace

FileIdentity FileIdentity::of(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            nanosecondsOf(info.st_mtim), nanosecondsOf(info.st_ctim)};
}

FileIdentity FileIdentity::ofPath(const QByteArray& path)
{
    struct stat info
    {
    };
    return ::stat(path.constData(), &info) == 0 ? of(info) : FileIdentity();
}

FontBlockCache::FontBlockCache(qsizetype maxBytes) : m_blocks(maxBytes) {}

std::unique_ptr<FontStream> FontStream::open(const QByteArray& path, FontBlockCache& blocks)
{
    struct stat info
    {
    };
    const int fd = openRegularFile(path, info);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<FontStream>(new FontStream(fd, FileIdentity::of(info), blocks));
}

FontStream::FontStream(int fd, const FileIdentity& identity, FontBlockCache& blocks)
    : m_identity(identity), m_cache(blocks)
{
    m_stream.descriptor.value = fd;
    m_stream.pathname.pointer = this;
    m_stream.size = static_cast<unsigned long>(identity.size);
    m_stream.read = read;
}

FontStream::~FontStream()
{
    ::close(int(m_stream.descriptor.value));
}

// FreeType's contract: a count of 0 is a seek, returning 0 when it succeeds; otherwise the
// bytes read, fewer than asked when the file has shrunk since it was opened.
unsigned long FontStream::read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                               unsigned long count)
{
    if (count == 0) {
        return offset <= stream->size ? 0 : 1;
    }
    auto* self = static_cast<FontStream*>(stream->pathname.pointer);
    return count < kWholeRead ? self->readBlocks(offset, buffer, count)
                              : self->readFile(offset, buffer, count);
}

QByteArray FontStream::bytes(quint64 offset, quint64 count)
{
    if (offset >= m_stream.size) {
        return {};
    }
    QByteArray result(qsizetype(qMin<quint64>(count, m_stream.size - offset)), Qt::Uninitialized);
    result.resize(qsizetype(read(&m_stream, static_cast<unsigned long>(offset),
                                 reinterpret_cast<unsigned char*>(result.data()),
                                 static_cast<unsigned long>(result.size()))));
    return result;
}

unsigned long FontStream::readBlocks(unsigned long offset, unsigned char* buffer,
                                     unsigned long count)
{
    unsigned long done = 0;
    while (done < count) {
        const unsigned long at = offset + done;
        const FontBlockCache::Key key{m_identity, at / kBlockSize};
        QByteArray fresh;
        const QByteArray* bytes = m_cache.m_blocks.object(key);
        if (!bytes) {
            fresh.resize(qsizetype(kBlockSize));
            fresh.resize(qsizetype(readFile(key.block * kBlockSize,
                                            reinterpret_cast<unsigned char*>(fresh.data()),
                                            kBlockSize)));
            bytes = &fresh;
        }
        const unsigned long within = at - key.block * kBlockSize;
        const auto held = static_cast<unsigned long>(bytes->size());
        const unsigned long copied = within < held ? qMin(count - done, held - within) : 0;
        std::memcpy(buffer + done, bytes->constData() + within, copied);
        done += copied;
        // Kept after the copy: inserting may drop the block `bytes` points to.
        if (bytes == &fresh && !fresh.isEmpty()) {
            m_cache.m_blocks.insert(key, new QByteArray(std::move(fresh)), qsizetype(held));
        }
        if (held < kBlockSize) {
            break; // the end of the file, or of what could be read
        }
    }
    return done;
}

unsigned long FontStream::readFile(unsigned long offset, unsigned char* buffer,
                                   unsigned long count) const
{
    const int fd = int(m_stream.descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, buffer + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<unsigned long>(got);
    }
    return done;
}
