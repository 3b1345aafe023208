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

// Closes the descriptor it holds when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, reporting what close() says: a write-back error can show only here.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The folder a file is in, held open: every step of a read or a write names the file from
// it, so that a folder swapped for a link meanwhile cannot send a write elsewhere.
class Folder
{
public:
    explicit Folder(const QByteArray& path)
        : m_name(path.mid(path.lastIndexOf('/') + 1)), m_fd(openFolderOf(path))
    {
        m_open = m_fd.get() >= 0 && ::fstat(m_fd.get(), &m_info) == 0;
    }

    bool isOpen() const { return m_open; }
    int fd() const { return m_fd.get(); }
    const char* name() const { return m_name.constData(); }
    const struct stat& info() const { return m_info; }
    // A link here is followed only when nobody else could have put it here: the folder is
    // ours and not everyone's to write, or root's alone (an installed program's folder).
    // Root in a user's folder otherwise reads or writes wherever the user points it.
    LinkRule linkRule() const
    {
        const bool ours = m_info.st_uid == ::geteuid() && !(m_info.st_mode & S_IWOTH);
        const bool roots = m_info.st_uid == 0 && !(m_info.st_mode & (S_IWGRP | S_IWOTH));
        return ours || roots ? LinkRule::Follow : LinkRule::Refuse;
    }

private:
    static int openFolderOf(const QByteArray& path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                                  : slash == 0 ? QByteArrayLiteral("/")
                                               : path.left(slash);
        return ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

    QByteArray m_name;
    Descriptor m_fd;
    bool m_open = false;
    struct stat m_info
    {
    };
};

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// What a write replaces: the name itself, or the regular file its links end at. None when
// something else has the name: a link to nothing would make its target, a FIFO or a device
// would be opened or replaced by a regular file, and a link in a folder that is not ours may
// point anywhere.
struct Target
{
    Folder folder;
    std::optional<struct stat> existing;
};

std::optional<Target> writeTarget(const QByteArray& path)
{
    Folder folder(path);
    if (!folder.isOpen()) {
        return std::nullopt;
    }
    struct stat entry
    {
    };
    if (::fstatat(folder.fd(), folder.name(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::optional<Target>(Target{std::move(folder), std::nullopt})
                               : std::nullopt;
    }
    if (S_ISREG(entry.st_mode)) {
        return Target{std::move(folder), entry};
    }
    if (!S_ISLNK(entry.st_mode) || folder.linkRule() == LinkRule::Refuse) {
        return std::nullopt;
    }
    char resolved[PATH_MAX];
    struct stat end
    {
    };
    if (!::realpath(path.constData(), resolved) || ::stat(resolved, &end) != 0 ||
        !S_ISREG(end.st_mode)) {
        return std::nullopt;
    }
    return Target{Folder(QByteArray(resolved)), end};
}

// The user made it read-only: nobody replaces it, root included. Otherwise the effective user
// needs the right to write it, as QSaveFile asks.
bool mayReplace(const Target& target)
{
    return !target.existing ||
           ((target.existing->st_mode & 0222) != 0 &&
            ::faccessat(target.folder.fd(), target.folder.name(), W_OK, AT_EACCESS) == 0);
}

// A new file beside the target, made with O_EXCL so that nothing else is ever opened; its
// name goes to `name`. A replacement starts private and takes the old file's mode later; a
// file of its own gets the mode the umask leaves.
int openScratchFile(const Folder& folder, bool replacing, QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder.name() + QByteArray(".") + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(counter.fetch_add(1)) +
               QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::openat(folder.fd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                                replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// A replacement keeps the old file's owner and group (root saving a user's files leaves them
// the user's) and its mode. A file that root makes anew in someone's folder is theirs too, so
// that a run under sudo does not lock the user out of their own settings.
void takeOwnership(int fd, const Target& target)
{
    const std::optional<struct stat>& existing = target.existing;
    if (existing) {
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
            // A user cannot give a file away; theirs is the next best owner.
            (void)::fchown(fd, existing->st_uid, existing->st_gid);
        }
        (void)::fchmod(fd, existing->st_mode & 07777);
        return;
    }
    const struct stat& folder = target.folder.info();
    if (::geteuid() == 0 && folder.st_uid != 0) {
        (void)::fchown(fd, folder.st_uid, folder.st_gid);
    }
}

// The bytes in a scratch file beside the target, flushed to the disk, ready to be renamed
// over it: a write cut short (a full disk, a kill) leaves the old file whole. Empty on failure,
// with nothing left behind.
QByteArray writeScratchFile(const Target& target, const QByteArray& bytes)
{
    QByteArray name;
    Descriptor fd(openScratchFile(target.folder, target.existing.has_value(), name));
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

bool TextFile::exists(const QString& fileName)
{
    struct stat entry
    {
    };
    return ::lstat(QFile::encodeName(fileName).constData(), &entry) == 0;
}

QByteArray TextFile::readBytes(const QString& fileName, qint64 maximumSize)
{
    const Folder folder(QFile::encodeName(fileName));
    struct stat file
    {
    };
    Descriptor fd(folder.isOpen()
                      ? openRegularFile(folder.name(), file, folder.linkRule(), folder.fd())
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

void TextFile::writeBytes(const QString& fileName, const QByteArray& bytes)
{
    const std::optional<Target> target = writeTarget(QFile::encodeName(fileName));
    if (!target || !mayReplace(*target)) {
        throw cannotCreate(fileName);
    }
    const int folder = target->folder.fd();
    const QByteArray scratch = writeScratchFile(*target, bytes);
    if (scratch.isEmpty()) {
        throw cannotCreate(fileName);
    }
    if (::renameat(folder, scratch.constData(), folder, target->folder.name()) != 0) {
        ::unlinkat(folder, scratch.constData(), 0);
        throw cannotCreate(fileName);
    }
}

bool TextFile::createBytes(const QString& fileName, const QByteArray& bytes)
{
    if (exists(fileName)) {
        return false;
    }
    const Target target{Folder(QFile::encodeName(fileName)), std::nullopt};
    const int folder = target.folder.fd();
    const char* name = target.folder.name();
    const QByteArray scratch = target.folder.isOpen() ? writeScratchFile(target, bytes) : QByteArray();
    if (scratch.isEmpty()) {
        throw cannotCreate(fileName);
    }
    // The file goes in place only while the name is still free, which rename() alone would not
    // check: another copy of the program may take the name meanwhile. link() does it where
    // renameat2() cannot (before Linux 3.15, some file systems).
    if (::renameat2(folder, scratch.constData(), folder, name, RENAME_NOREPLACE) == 0) {
        return true;
    }
    bool placed = false;
    int error = errno;
    if (error != EEXIST) {
        placed = ::linkat(folder, scratch.constData(), folder, name, 0) == 0;
        error = errno;
    }
    ::unlinkat(folder, scratch.constData(), 0);
    if (!placed && error != EEXIST) {
        throw cannotCreate(fileName);
    }
    return placed;
}
