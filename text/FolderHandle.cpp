/*
 * Resolves a folder name one part at a time from an open descriptor, judging the folder a link
 * lies in before following it. The constructors use start(), which opens the starting point,
 * queues the names in m_rest and walks as far as folders exist; make() repeats the walk on a copy
 * and creates what is missing. The folder counts as open once m_fd is set and m_rest is empty.
 */
#include "FolderHandle.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

// "a//./b/../c" gives a, b, "..", c. The ".." stays because its meaning depends on the folder
// really reached, which may lie behind a link.
QByteArrayList partsOf(const QByteArray& path)
{
    QByteArrayList parts;
    for (const QByteArray& part : path.split('/')) {
        if (!part.isEmpty() && part != ".") {
            parts.append(part);
        }
    }
    return parts;
}

QByteArray readLink(int folder, const QByteArray& name)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length =
        ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
    // readlinkat() cuts a long target silently, so a completely filled buffer is treated as a
    // failure.
    if (length <= 0 || length == target.size()) {
        return {};
    }
    target.truncate(length);
    return target;
}

QString withSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

FolderHandle::FolderHandle(const QString& path)
{
    if (path.isEmpty()) {
        return;
    }
    // This name is cleaned as text only; the walk gets the path as given, so ".." after a link is
    // resolved by the real folders.
    m_path = withSlash(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    start(AT_FDCWD, QFile::encodeName(path));
}

FolderHandle::FolderHandle(const FolderHandle& from, const QByteArray& path)
{
    const QString name = QFile::decodeName(path);
    m_path = withSlash(QDir::cleanPath(path.startsWith('/') ? name : from.path() + name));
    // A relative path needs an open starting folder; an absolute one does not.
    if (path.startsWith('/') || from.isOpen()) {
        start(from.fd(), path);
    }
}

FolderHandle FolderHandle::containing(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // "a/b" gives "a", a bare name gives ".", and "/b" gives "/" because at least one character is
    // kept.
    return FolderHandle(slash < 0 ? QStringLiteral(".") : fileName.left(qMax(slash, qsizetype(1))));
}

void FolderHandle::start(int from, const QByteArray& path)
{
    const bool absolute = path.startsWith('/');
    enter(::openat(absolute ? AT_FDCWD : from, absolute ? "/" : ".",
                   O_PATH | O_DIRECTORY | O_CLOEXEC));
    m_rest = partsOf(path);
    // Missing keeps the folder reached and the names left, which make() continues from; only a
    // refusal drops the descriptor.
    if (walk(false) == Walk::Refused) {
        m_fd.reset();
    }
}

void FolderHandle::enter(int fd)
{
    // A failed open leaves m_fd empty, which ends walk() as Refused. On success m_info changes
    // along with it, so linkRule() judges the folder just entered.
    m_fd.reset();
    if (fd >= 0) {
        m_fd = std::make_shared<const Descriptor>(fd);
        ::fstat(fd, &m_info);
    }
}

QByteArray FolderHandle::linkTarget(const QByteArray& name) const
{
    return isOpen() && linkRule() == LinkRule::Follow ? readLink(fd(), name) : QByteArray();
}

LinkRule FolderHandle::linkRule() const
{
    // Mode 775 passes for the effective user's own folder, but not for root's folder seen by
    // another user.
    const bool ours = m_info.st_uid == ::geteuid() && !(m_info.st_mode & S_IWOTH);
    const bool roots = m_info.st_uid == 0 && !(m_info.st_mode & (S_IWGRP | S_IWOTH));
    return ours || roots ? LinkRule::Follow : LinkRule::Refuse;
}

void FolderHandle::giveToOwner(int fd) const
{
    if (::geteuid() == 0 && m_info.st_uid != 0) {
        (void)::fchownat(fd, "", m_info.st_uid, m_info.st_gid, AT_EMPTY_PATH);
    }
}

bool FolderHandle::make()
{
    FolderHandle made = *this;
    struct stat now
    {
    };
    // A link count of 0 means the folder was deleted while its descriptor stayed open. The walk
    // then restarts in the parent with just the folder's own name.
    if (isOpen() && m_parent && ::fstat(fd(), &now) == 0 && now.st_nlink == 0) {
        made.m_fd = m_parent;
        made.m_info = m_parentInfo;
        made.m_rest = {m_name};
    }
    if (!made.m_fd || made.walk(true) != Walk::Arrived) {
        return false;
    }
    *this = made;
    return true;
}

// One name at a time, never following a link the folder it lies in does not allow, and never
// opening anything but a folder.
FolderHandle::Walk FolderHandle::walk(bool making)
{
    bool made = false;
    while (m_fd && !m_rest.isEmpty()) {
        // Carries the news of a successful mkdirat() into the next pass only, so a folder that
        // somebody else made first (EEXIST) keeps its owner.
        const bool madeNow = std::exchange(made, false);
        const QByteArray part = m_rest.constFirst();
        struct stat entry
        {
        };
        if (::fstatat(m_fd->get(), part.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // A link to nothing leads nowhere: what it names is not made.
            if (errno != ENOENT || m_fromLinks > 0) {
                return Walk::Refused;
            }
            if (!making) {
                return Walk::Missing;
            }
            made = ::mkdirat(m_fd->get(), part.constData(), 0777) == 0;
            if (!made && errno != EEXIST) {
                return Walk::Refused;
            }
            continue; // what has the name now is looked at as any other
        }
        // Removed only once the name is known to exist, so a missing one stays queued for make().
        m_rest.removeFirst();
        m_fromLinks = qMax(m_fromLinks - 1, qsizetype(0));
        if (S_ISLNK(entry.st_mode)) {
            const QByteArray target =
                linkRule() == LinkRule::Follow && ++m_linksFollowed <= MaximumLinks
                    ? readLink(m_fd->get(), part)
                    : QByteArray();
            if (target.isEmpty()) {
                return Walk::Refused;
            }
            if (target.startsWith('/')) {
                enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                m_parent.reset();
            }
            // With "x" left to go, a link to "a/b" queues a, b, x and raises m_fromLinks by 2.
            const QByteArrayList parts = partsOf(target);
            m_rest = parts + m_rest;
            m_fromLinks += parts.size();
            continue;
        }
        // If the name was swapped for a link since fstatat(), O_NOFOLLOW with O_DIRECTORY makes
        // this open fail.
        const int next = S_ISDIR(entry.st_mode)
                             ? ::openat(m_fd->get(), part.constData(),
                                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                             : -1;
        if (next < 0) {
            return Walk::Refused;
        }
        if (madeNow) {
            giveToOwner(next);
        }
        // Saved before enter() overwrites m_fd and m_info; make() needs them to recreate a deleted
        // folder.
        m_parent = m_fd;
        m_parentInfo = m_info;
        m_name = part;
        enter(next);
    }
    return m_fd ? Walk::Arrived : Walk::Refused;
}
