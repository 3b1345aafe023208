#include "TextFile.h"

#include "Cp932.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <utility>

namespace {

// The text ends at the first NUL, and every CR LF or lone CR becomes LF.
QByteArray normalizedToLf(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    QByteArray text = end < 0 ? bytes : bytes.left(end);
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

QString absolute(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

Exception cannotCreate(const QString& fileName)
{
    return Exception(QStringLiteral("ファイル %1 を作成できません").arg(absolute(fileName)));
}

// The regular file a name stands for, or where a new one would go.
struct Target
{
    FolderHandle folder;
    QByteArray name;
    std::optional<struct stat> existing; // none: nothing has the name yet
};

// The name itself, or the regular file its links end at, each link followed only where its
// folder allows. None when something else has the name: a link to nothing would make its
// target, a FIFO or a device would be opened or replaced by a regular file, and a link in a
// folder that is not ours may point anywhere.
std::optional<Target> locate(const FolderHandle& folder, const QString& name)
{
    Target target{folder, QFile::encodeName(name), std::nullopt};
    for (int links = 0; target.folder.isOpen() && links <= FolderHandle::MaximumLinks; ++links) {
        struct stat entry
        {
        };
        if (::fstatat(target.folder.fd(), target.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) !=
            0) {
            return errno == ENOENT && links == 0 ? std::optional(target) : std::nullopt;
        }
        if (S_ISREG(entry.st_mode)) {
            target.existing = entry;
            return target;
        }
        const QByteArray to =
            S_ISLNK(entry.st_mode) ? target.folder.linkTarget(target.name) : QByteArray();
        if (to.isEmpty() || to.endsWith('/')) {
            return std::nullopt;
        }
        const qsizetype slash = to.lastIndexOf('/');
        if (slash >= 0) {
            target.folder =
                FolderHandle(target.folder, slash == 0 ? QByteArray("/") : to.left(slash));
        }
        target.name = to.mid(slash + 1);
    }
    return std::nullopt;
}

// The user made it read-only: nobody replaces it, root included. Otherwise the effective user
// needs the right to write it, as QSaveFile asks.
bool mayReplace(const Target& target)
{
    return !target.existing ||
           ((target.existing->st_mode & 0222) != 0 &&
            ::faccessat(target.folder.fd(), target.name.constData(), W_OK, AT_EACCESS) == 0);
}

// A new file beside the target, made with O_EXCL so that nothing else is ever opened; its
// name goes to `name`. A replacement starts private and takes the old file's mode later; a
// file of its own gets the mode the umask leaves.
int openScratchFile(const Target& target, QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.name + QByteArray(".") + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(counter.fetch_add(1)) +
               QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::openat(target.folder.fd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                                target.existing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// A replacement keeps the old file's owner and group (root saving a user's files leaves them
// the user's) and its mode; a new file goes to the folder's owner (FolderHandle::giveToOwner).
void takeOwnership(int fd, const Target& target)
{
    const std::optional<struct stat>& existing = target.existing;
    if (!existing) {
        target.folder.giveToOwner(fd);
        return;
    }
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
        // A user cannot give a file away; theirs is the next best owner.
        (void)::fchown(fd, existing->st_uid, existing->st_gid);
    }
    (void)::fchmod(fd, existing->st_mode & 07777);
}

// The bytes in a scratch file beside the target, flushed to the disk, ready to be renamed
// over it: a write cut short (a full disk, a kill) leaves the old file whole. Empty on failure,
// with nothing left behind.
QByteArray writeScratchFile(const Target& target, const QByteArray& bytes)
{
    QByteArray name;
    Descriptor fd(openScratchFile(target, name));
    if (fd.get() < 0) {
        return {};
    }
    takeOwnership(fd.get(), target);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
        ::unlinkat(target.folder.fd(), name.constData(), 0);
        return {};
    }
    return name;
}

} // namespace

Exception TextFile::cannotOpen(const QString& fileName)
{
    return Exception(QStringLiteral("ファイル %1 は開けません").arg(absolute(fileName)));
}

QString TextFile::load(const QString& fileName)
{
    const QByteArray bytes = readBytes(fileName);
    m_loadedText = textOf(bytes);
    m_loadedBytes = normalizedToLf(bytes).replace("\n", "\r\n");
    return m_loadedText;
}

void TextFile::save(const QString& fileName, const QString& text) const
{
    // Unedited text is written as it was read: decoding turned invalid bytes into U+FFFD,
    // and encoding that back would lose them.
    if (text == m_loadedText) {
        writeBytes(fileName, m_loadedBytes);
        return;
    }
    writeBytes(fileName, bytesOf(text));
}

QString TextFile::textOf(const QByteArray& bytes)
{
    // 0x0A and 0x0D are never the trail byte of a double-byte character, so breaks can be
    // rewritten on the bytes.
    return Cp932::decode(normalizedToLf(bytes));
}

QByteArray TextFile::bytesOf(const QString& text)
{
    return Cp932::encode(text).replace("\n", "\r\n");
}

bool TextFile::exists(const FolderHandle& folder, const QString& name)
{
    struct stat entry
    {
    };
    return folder.isOpen() && ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &entry,
                                        AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray TextFile::readBytes(const FolderHandle& folder, const QString& name, qint64 maximumSize)
{
    const QString fileName = folder.filePath(name);
    const std::optional<Target> target = locate(folder, name);
    struct stat file
    {
    };
    Descriptor fd(target && target->existing
                      ? openRegularFile(target->name, file, LinkRule::Refuse, target->folder.fd())
                      : -1);
    if (fd.get() < 0) {
        throw cannotOpen(fileName);
    }
    if (file.st_size > maximumSize) {
        throw FileTooLarge(cannotOpen(fileName).message());
    }
    // Read up to one byte past the limit: the file may grow while it is read.
    QByteArray bytes(qsizetype(file.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > maximumSize) {
                throw FileTooLarge(cannotOpen(fileName).message());
            }
            bytes.resize(qMin(size * 2 + 4096, qsizetype(maximumSize) + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw cannotOpen(fileName);
        }
        if (got == 0) {
            break;
        }
        size += got;
    }
    bytes.truncate(size);
    return bytes;
}

void TextFile::writeBytes(const FolderHandle& folder, const QString& name, const QByteArray& bytes)
{
    const std::optional<Target> target = locate(folder, name);
    if (!target || !mayReplace(*target)) {
        throw cannotCreate(folder.filePath(name));
    }
    const int at = target->folder.fd();
    const QByteArray scratch = writeScratchFile(*target, bytes);
    if (scratch.isEmpty()) {
        throw cannotCreate(folder.filePath(name));
    }
    if (::renameat(at, scratch.constData(), at, target->name.constData()) != 0) {
        ::unlinkat(at, scratch.constData(), 0);
        throw cannotCreate(folder.filePath(name));
    }
}

bool TextFile::createBytes(const FolderHandle& folder, const QString& name, const QByteArray& bytes)
{
    if (exists(folder, name)) {
        return false;
    }
    const Target target{folder, QFile::encodeName(name), std::nullopt};
    const QByteArray scratch = folder.isOpen() ? writeScratchFile(target, bytes) : QByteArray();
    if (scratch.isEmpty()) {
        throw cannotCreate(folder.filePath(name));
    }
    // The file goes in place only while the name is still free, which rename() alone would not
    // check: another copy of the program may take the name meanwhile. link() does it where
    // renameat2() cannot (before Linux 3.15, some file systems).
    const int at = folder.fd();
    const char* placedName = target.name.constData();
    if (::renameat2(at, scratch.constData(), at, placedName, RENAME_NOREPLACE) == 0) {
        return true;
    }
    bool placed = false;
    int error = errno;
    if (error != EEXIST) {
        placed = ::linkat(at, scratch.constData(), at, placedName, 0) == 0;
        error = errno;
    }
    ::unlinkat(at, scratch.constData(), 0);
    if (!placed && error != EEXIST) {
        throw cannotCreate(folder.filePath(name));
    }
    return placed;
}

bool TextFile::exists(const QString& fileName)
{
    return exists(FolderHandle::containing(fileName), QFileInfo(fileName).fileName());
}

QByteArray TextFile::readBytes(const QString& fileName, qint64 maximumSize)
{
    return readBytes(FolderHandle::containing(fileName), QFileInfo(fileName).fileName(),
                     maximumSize);
}

void TextFile::writeBytes(const QString& fileName, const QByteArray& bytes)
{
    writeBytes(FolderHandle::containing(fileName), QFileInfo(fileName).fileName(), bytes);
}

bool TextFile::createBytes(const QString& fileName, const QByteArray& bytes)
{
    return createBytes(FolderHandle::containing(fileName), QFileInfo(fileName).fileName(), bytes);
}
