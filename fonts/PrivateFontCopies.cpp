/*
 * Gives out private copies of font files, each under a name worked out from the original's path
 * and status, so that a changed original leads to a new copy beside the old one. copyOf() reuses a
 * finished copy or writes a temporary file and renames it into place. The copies' modification
 * times are the only record of use: copyOf() renews them and removeUnused() deletes by them, with
 * no index file to keep in step.
 */
#include "PrivateFontCopies.h"

#include "FolderHandle.h"
#include "RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <climits>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The status must come from the descriptor being copied, so that name and contents belong
// together. The raw bytes of each value are hashed, and 32 hex digits (128 bits) of the result are
// kept.
QByteArray copyName(const QByteArray& file, const struct stat& info)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(file);
    for (const qint64 value :
         {qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec),
          qint64(info.st_dev), qint64(info.st_ino)}) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    }
    // A dot counts only after the last slash: "/f/A.TTF" gives ".ttf", while "/a.b/font" has its
    // dot at 2 and its slash at 4 and gives no suffix.
    const qsizetype dot = file.lastIndexOf('.');
    const QByteArray suffix = dot > file.lastIndexOf('/') ? file.mid(dot).toLower() : QByteArray();
    return hash.result().toHex().left(32) + suffix.left(8);
}

// Copies `size` bytes; false when the file ends before them (cut short while copied).
bool copyBytes(int from, int to, qint64 size)
{
    while (size > 0) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, size_t(size), 0);
        if (copied < 0 && errno == EINTR) {
            continue;
        }
        if (copied < 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            // Both ways of copying move the descriptors' own offsets, so the loop below goes on
            // where this one stopped, with `size` holding what is left.
            break; // not between these file systems: read and write
        }
        // Zero means the source ended early, since `size` is still above zero here.
        if (copied <= 0) {
            return false;
        }
        size -= copied;
    }
    char buffer[64 * 1024];
    while (size > 0) {
        const ssize_t got = ::read(from, buffer, size_t(qMin<qint64>(size, sizeof buffer)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || !writeAll(to, QByteArrayView(buffer, got))) {
            return false;
        }
        size -= got;
    }
    return true;
}

} // namespace

PrivateFontCopies::PrivateFontCopies(const QString& name, std::chrono::hours keptFor)
    : m_folder(
          QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                            QStringLiteral("/kalmoria/") + name)),
      m_keptFor(keptFor)
{
}

bool PrivateFontCopies::needsCopy(const QByteArray& file)
{
    char resolved[PATH_MAX];
    struct stat info
    {
    };
    // Links are resolved first, so a link under /usr/share/ is judged by the file it leads to. A
    // path that cannot be examined counts as needing a copy.
    if (!::realpath(file.constData(), resolved) || ::stat(resolved, &info) != 0) {
        return true;
    }
    const bool packaged = qstrncmp(resolved, "/usr/share/", 11) == 0 && info.st_uid == 0 &&
                          (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return !packaged;
}

// The folder, made when missing (what root makes in a user's folder is the user's); only one
// of the effective user's own that nobody else may write will do, so that nobody else can
// change a copy.
bool PrivateFontCopies::ownFolder() const
{
    if (m_folder.isEmpty() || m_folder.front() != '/' ||
        !FolderHandle(QFile::decodeName(m_folder)).make()) {
        return false;
    }
    struct stat info
    {
    };
    // lstat() does not follow a link, so a link standing in the folder's place fails the directory
    // test.
    if (::lstat(m_folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return false;
    }
    // A umask that lets the group write would let it change a copy.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || ::chmod(m_folder.constData(), 0700) == 0;
}

QByteArray PrivateFontCopies::copyOf(const QByteArray& file) const
{
    struct stat info
    {
    };
    const int from = openRegularFile(file, info);
    if (from < 0) {
        return {};
    }
    QByteArray copy;
    if (ownFolder()) {
        const QByteArray name = m_folder + '/' + copyName(file, info);
        struct stat made
        {
        };
        // The name already stands for the original's status, so equal size is enough to take the
        // copy again. Setting its times to now is what keeps removeUnused() from deleting it.
        if (::lstat(name.constData(), &made) == 0 && S_ISREG(made.st_mode) &&
            made.st_size == info.st_size) {
            ::utimensat(AT_FDCWD, name.constData(), nullptr, AT_SYMLINK_NOFOLLOW); // in use
            copy = name;
        } else {
            // Written under a name fontconfig passes over, and renamed only once whole.
            const QByteArray part = m_folder + "/.part-" + QByteArray::number(::getpid());
            // The process number keeps two running programs from writing the same part; O_TRUNC
            // empties one left behind under a reused number.
            const int to = ::open(part.constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            const bool whole = to >= 0 && copyBytes(from, to, info.st_size);
            // close() stands before `whole` so that the descriptor is closed after a failed copy
            // too, and its result counts because a write error may surface only there.
            if (to >= 0 && ::close(to) == 0 && whole &&
                ::rename(part.constData(), name.constData()) == 0) {
                copy = name;
            } else {
                ::unlink(part.constData());
            }
        }
    }
    ::close(from);
    return copy;
}

void PrivateFontCopies::removeUnused() const
{
    DIR* entries = ::opendir(m_folder.constData());
    if (!entries) {
        return;
    }
    // File times are wall-clock times, hence system_clock; 720 hours kept puts the limit 2,592,000
    // seconds back.
    const auto unusedSince = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch() - m_keptFor);
    while (const dirent* entry = ::readdir(entries)) {
        struct stat info
        {
        };
        // Anything but a directory goes once it is old enough, abandoned parts included, so
        // nothing else may be stored in this folder.
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(info.st_mode) && info.st_mtim.tv_sec < unusedSince.count()) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}
