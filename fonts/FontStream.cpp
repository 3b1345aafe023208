#include "FontStream.h"

#include "RegularFile.h"

#include <cerrno>
#include <cstring>

namespace {

// Reads up to this size go through the block; a glyph's outline or a table's header is a
// few hundred bytes.
constexpr unsigned long kBlockSize = 16 * 1024;

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

FileIdentity FileIdentity::of(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

FileIdentity FileIdentity::ofPath(const QByteArray& path)
{
    struct stat info
    {
    };
    return ::stat(path.constData(), &info) == 0 ? of(info) : FileIdentity();
}

std::unique_ptr<FontStream> FontStream::open(const QByteArray& path)
{
    struct stat info
    {
    };
    const int fd = openRegularFile(path, info);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<FontStream>(new FontStream(fd, FileIdentity::of(info)));
}

FontStream::FontStream(int fd, const FileIdentity& identity) : m_identity(identity)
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

// FreeType's contract: a count of 0 is a seek, answering 0 when it succeeds; otherwise the
// bytes read, fewer than asked when the file has shrunk since it was opened.
unsigned long FontStream::read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                               unsigned long count)
{
    if (count == 0) {
        return offset <= stream->size ? 0 : 1;
    }
    auto* self = static_cast<FontStream*>(stream->pathname.pointer);
    return count < kBlockSize ? self->readAhead(offset, buffer, count)
                              : self->readFile(offset, buffer, count);
}

unsigned long FontStream::readAhead(unsigned long offset, unsigned char* buffer,
                                    unsigned long count)
{
    const auto held = static_cast<unsigned long>(m_block.size());
    if (offset < m_blockOffset || offset + count > m_blockOffset + held) {
        m_block.resize(qsizetype(kBlockSize));
        const unsigned long got =
            readFile(offset, reinterpret_cast<unsigned char*>(m_block.data()), kBlockSize);
        m_block.resize(qsizetype(got));
        m_blockOffset = offset;
    }
    const unsigned long available =
        offset - m_blockOffset < static_cast<unsigned long>(m_block.size())
            ? static_cast<unsigned long>(m_block.size()) - (offset - m_blockOffset)
            : 0;
    const unsigned long copied = qMin(count, available);
    std::memcpy(buffer, m_block.constData() + (offset - m_blockOffset), copied);
    return copied;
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
