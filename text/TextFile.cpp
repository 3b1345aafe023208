#include "TextFile.h"

#include "Cp932.h"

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

Exception cannotOpen(const QString& fileName)
{
    return Exception(QStringLiteral("ファイル %1 は開けません").arg(absolute(fileName)));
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
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, reporting what close() says: a write-back error can show only here.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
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
// something else has the name: a link to nothing would make its target, and a FIFO or a
// device would be opened or replaced by a regular file.
struct Target
{
    QByteArray path;
    std::optional<struct stat> existing;
};

std::optional<Target> writeTarget(const QByteArray& path)
{
    struct stat entry
    {
    };
    if (::lstat(path.constData(), &entry) != 0) {
        return errno == ENOENT ? std::optional<Target>(Target{path, std::nullopt}) : std::nullopt;
    }
    if (S_ISREG(entry.st_mode)) {
        return Target{path, entry};
    }
    if (!S_ISLNK(entry.st_mode)) {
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
    return Target{QByteArray(resolved), end};
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return QByteArrayLiteral(".");
    }
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A new file beside `path`, made with O_EXCL so that nothing else is ever opened; its name
// goes to `name`. A replacement starts private and takes the old file's mode later; a file of
// its own gets the mode the umask leaves.
int openScratchFile(const QByteArray& path, bool replacing, QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + '.' + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(counter.fetch_add(1)) +
               QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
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
void takeOwnership(int fd, const QByteArray& path, const std::optional<struct stat>& existing)
{
    if (existing) {
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
            // A user cannot give a file away; theirs is the next best owner.
            (void)::fchown(fd, existing->st_uid, existing->st_gid);
        }
        (void)::fchmod(fd, existing->st_mode & 07777);
        return;
    }
    struct stat folder
    {
    };
    if (::geteuid() == 0 && ::stat(folderOf(path).constData(), &folder) == 0 &&
        folder.st_uid != 0) {
        (void)::fchown(fd, folder.st_uid, folder.st_gid);
    }
}

// The bytes in a scratch file beside the target, flushed to the disk, ready to be renamed
// over it: a write cut short (a full disk, a kill) leaves the old file whole. Empty on failure,
// with nothing left behind.
QByteArray writeScratchFile(const Target& target, const QByteArray& bytes)
{
    QByteArray name;
    Descriptor fd(openScratchFile(target.path, target.existing.has_value(), name));
    if (fd.get() < 0) {
        return {};
    }
    takeOwnership(fd.get(), target.path, target.existing);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
        ::unlink(name.constData());
        return {};
    }
    return name;
}

} // namespace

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

// O_NONBLOCK keeps open() from waiting for a writer when the name is a FIFO; fstat() then
// tells what was opened before anything is read from it.
QByteArray TextFile::readBytes(const QString& fileName, qint64 maximumSize)
{
    Descriptor fd(::open(QFile::encodeName(fileName).constData(),
                         O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat file
    {
    };
    if (fd.get() < 0 || ::fstat(fd.get(), &file) != 0 || !S_ISREG(file.st_mode)) {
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
    // A file the user made read-only stays as it is, as QSaveFile leaves it.
    if (!target ||
        (target->existing && ::faccessat(AT_FDCWD, target->path.constData(), W_OK, AT_EACCESS))) {
        throw cannotCreate(fileName);
    }
    const QByteArray scratch = writeScratchFile(*target, bytes);
    if (scratch.isEmpty()) {
        throw cannotCreate(fileName);
    }
    if (::rename(scratch.constData(), target->path.constData()) != 0) {
        ::unlink(scratch.constData());
        throw cannotCreate(fileName);
    }
}

bool TextFile::createBytes(const QString& fileName, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (exists(fileName)) {
        return false;
    }
    const QByteArray scratch = writeScratchFile(Target{path, std::nullopt}, bytes);
    if (scratch.isEmpty()) {
        throw cannotCreate(fileName);
    }
    // The file goes in place only while the name is still free, which rename() alone would not
    // check: another copy of the program may take the name meanwhile. link() does it where
    // renameat2() cannot (before Linux 3.15, some file systems).
    if (::renameat2(AT_FDCWD, scratch.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    bool placed = false;
    int error = errno;
    if (error != EEXIST) {
        placed = ::link(scratch.constData(), path.constData()) == 0;
        error = errno;
    }
    ::unlink(scratch.constData());
    if (!placed && error != EEXIST) {
        throw cannotCreate(fileName);
    }
    return placed;
}
