/*
 * Reads and writes whole files on POSIX descriptors: readRegularFile sizes its buffer from the
 * status openRegularFile fills in and closes the descriptor itself, while openRegularFile and
 * writeAll leave closing to the caller.
 */
#include "RegularFile.h"

#include <cerrno>

#include <unistd.h>

int openRegularFile(const QByteArray& name, struct stat& info, LinkRule links, int folder)
{
    // O_NOCTTY keeps a terminal opened by this name from becoming the controlling one before
    // fstat() turns it away.
    const int flags =
        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == LinkRule::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::openat(folder, name.constData(), flags);
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (written <= 0) {
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QByteArray& name, qint64 maximumSize)
{
    struct stat info
    {
    };
    const int fd = openRegularFile(name, info);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<QByteArray> data;
    if (info.st_size <= maximumSize) {
        // The size is fixed here: bytes appended later are not read, and an empty file gives an
        // empty array, not nullopt.
        data.emplace(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < data->size()) {
            const ssize_t got = ::read(fd, data->data() + done, size_t(data->size() - done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                data.reset(); // cut short under us: nothing rather than half a file
                break;
            }
            done += got;
        }
    }
    ::close(fd);
    return data;
}
