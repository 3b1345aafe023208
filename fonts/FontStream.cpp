#include "FontStream.h"

#include "RegularFile.h"

#include <cerrno>

namespace {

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
    const int fd = int(stream->descriptor.value);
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
