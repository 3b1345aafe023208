#pragma once

#include <QByteArray>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

// Whether a link in the last part of a name is followed.
enum class LinkRule
{
    Follow,
    Refuse,
};

// Opens a file for reading only when it is a regular file, without waiting: O_NONBLOCK keeps
// a FIFO put where a file was from blocking the caller, and fstat() then lets regular files
// alone through. `name` is taken relative to the open folder `folder` (AT_FDCWD: the working
// folder). Returns the descriptor, or -1; `info` holds the file's status. Used for the font
// files and for the two files the program keeps.
int openRegularFile(const QByteArray& name, struct stat& info, LinkRule links = LinkRule::Follow,
                    int folder = AT_FDCWD);

// A time of a file's status (st_mtim, st_ctim) in nanoseconds, as the font files are told apart.
inline qint64 nanosecondsOf(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Writes all of `bytes` to `fd`, going on after an interrupted or partial write; false when a
// write fails.
bool writeAll(int fd, QByteArrayView bytes);

// The whole of the regular file `name` when it holds at most `maximumSize` bytes, read without
// waiting; nothing when it cannot be opened, is larger, or is cut short while it is read.
std::optional<QByteArray> readRegularFile(const QByteArray& name, qint64 maximumSize);
