#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens a font file for reading only when it is a regular file, without waiting: O_NONBLOCK
// keeps a FIFO put where a font was from blocking the caller, and fstat() then lets regular
// files alone through. Answers the descriptor, or -1; `info` holds the file's status.
inline int openRegularFile(const QByteArray& path, struct stat& info)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}
