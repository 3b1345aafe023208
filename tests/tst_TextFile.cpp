/*
 * Checks TextFile and FolderHandle against real files, folders, links and devices in a temporary
 * folder that is made anew for every test and data row. The first tests cover the conversion
 * between code page 932 bytes and text, and the messages of failed loads and saves. The later ones
 * cover what may be read or replaced, who owns what is made, and which links are followed. Tests
 * that need another user's files run only as root and are skipped otherwise. A refused operation
 * is checked twice: by its message or result, and by what is left on disk.
 */
#include "Exception.h"
#include "FolderHandle.h"
#include "TextFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What make() can put where a regular file is expected. Each value is one data row of
// onlyRegularFilesAreReadOrReplaced.
enum class Entry
{
    Fifo,
    Folder,
    Device,
    LinkToFifo,
    LinkToNothing,
};

// Puts `entry` at `path`; false when this system does not let the test make it.
bool make(Entry entry, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Only the two link kinds use this second name. For LinkToNothing nothing is ever made there,
    // so the link dangles, and a write that followed it would show up as a new ".target" entry.
    const QByteArray aside = name + ".target";
    switch (entry) {
    case Entry::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Entry::Folder:
        return ::mkdir(name.constData(), 0700) == 0;
    case Entry::Device: // a null device of our own: a regression must not replace /dev/null
        // Making a device node needs privilege, so for an ordinary user this returns false and the
        // row is skipped instead of failing.
        return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    case Entry::LinkToFifo:
        return ::mkfifo(aside.constData(), 0600) == 0 &&
               ::symlink(aside.constData(), name.constData()) == 0;
    case Entry::LinkToNothing:
        return ::symlink(aside.constData(), name.constData()) == 0;
    }
    // Every enumerator returns inside the switch, so this serves only a value outside the
    // enumeration.
    return false;
}

// The kind of what `path` is, without following a link: what a refused write must leave.
mode_t kindOf(const QString& path)
{
    struct stat entry
    {
    };
    // lstat describes the link itself where stat would describe its target. A missing entry gives
    // 0, which equals none of the S_IF kinds, so a deleted file cannot pass for an unchanged one.
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & S_IFMT : 0;
}

// Follows links, unlike kindOf. When stat fails the zeroed struct is returned, so a missing file
// looks like one owned by user 0 with mode 0; compare with nonzero values or check the content as
// well.
struct stat statOf(const QString& path)
{
    struct stat file
    {
    };
    ::stat(QFile::encodeName(path).constData(), &file);
    return file;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry an Entry in a QVariant. The macro specialises a Qt
// template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Entry)

class tst_TextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before each test function and again before each data row, so no row
    // sees the files of the one before.
    void init();

    void loadAndSaveUnedited_data();
    void loadAndSaveUnedited();
    void saveText_data();
    void saveText();
    void editedTextIsEncodedAnew();
    void loadFailureThrows_data();
    void loadFailureThrows();
    void saveIntoMissingFolderThrows();
    void onlyRegularFilesAreReadOrReplaced_data();
    void onlyRegularFilesAreReadOrReplaced();
    void linkToAFileIsWrittenInPlace();
    void replacementKeepsOwnerGroupAndMode_data();
    void replacementKeepsOwnerGroupAndMode();
    void fileRootMakesInAUsersFolderIsTheirs();
    void linksInAnotherUsersFolderAreNotFollowed_data();
    void linksInAnotherUsersFolderAreNotFollowed();
    void linkInRootsOwnFolderIsReadByAnyone();
    void fileWithoutAWriteBitIsNeverReplaced_data();
    void fileWithoutAWriteBitIsNeverReplaced();
    void fileOverTheLimitIsNotRead();
    void createNeverReplaces();
    void folderSwappedAfterItWasOpenedChangesNothing_data();
    void folderSwappedAfterItWasOpenedChangesNothing();
    void missingFolderIsMadeWhenAsked();
    void folderIsNotMadeUnderAFile();
    void folderRootMakesInAUsersFolderIsTheirs();
    void linkInAUsersFolderLeadsRootNowhere();

private:
    QString previewPath() const { return m_dir->filePath(QStringLiteral("Preview.txt")); }
    // Lists everything in the temporary folder by name. QDir::System is needed for FIFOs, devices
    // and dangling links, and QDir::Hidden for scratch files whose names start with a dot; without
    // them a leftover could go unseen.
    QStringList entries() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Assigning a new folder in init() destroys the previous one, which removes it from disk with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TextFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_TextFile::loadAndSaveUnedited_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF breaks") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb\n")
                                  << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone LF breaks become CR LF")
        << QByteArray("a\nb\n") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR breaks become CR LF")
        << QByteArray("a\rb\r") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
    // Only CR followed by LF counts as one break. In "a\n\rb" the LF and the CR each end a line,
    // so the text has an empty line between "a" and "b", and two CR LF pairs are saved.
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb") << QStringLiteral("a\n\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("no final break kept")
        << QByteArray("a\r\nb") << QStringLiteral("a\nb") << QByteArray("a\r\nb");
    // QByteArrayLiteral keeps the bytes behind the embedded NUL; the constructor taking a plain C
    // string would stop there and the row would prove nothing. What follows the NUL is dropped on
    // saving even though the text was not edited.
    QTest::newRow("NUL ends the text")
        << QByteArrayLiteral("ab\r\n\0cd\r\n") << QStringLiteral("ab\n") << QByteArray("ab\r\n");
    // The second byte of 表 is 0x5C, the same value as a backslash. The real backslash after it
    // shows that the two are kept apart: 95 5C 5C is read as two characters.
    QTest::newRow("Japanese in code page 932")
        << QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n\x95\x5C\\") << QStringLiteral("日本語\n表\\")
        << QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n\x95\x5C\\");
    // 0x82 starts a two-byte character, but 0x20 cannot end one, so only the 0x82 becomes U+FFFD
    // and the space survives. The 0xFF and the 0x82 cut off by the end of the file give one U+FFFD
    // each. All of them must be saved as the original bytes.
    QTest::newRow("bytes of no code page 932 survive")
        << QByteArray("\x82\x20z\r\n\xFF\x82") << QStringLiteral("\uFFFD z\n\uFFFD\uFFFD")
        << QByteArray("\x82\x20z\r\n\xFF\x82");
    QTest::newRow("empty file") << QByteArray() << QString() << QByteArray();
}

void tst_TextFile::loadAndSaveUnedited()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    writeFile(previewPath(), file);

    // The same object must load and save. The text alone cannot tell which byte a U+FFFD stood
    // for, so a fresh TextFile could not give the invalid bytes back.
    TextFile preview;
    const QString loaded = preview.load(previewPath());
    QCOMPARE(loaded, text);

    preview.save(previewPath(), loaded);
    QCOMPARE(readFile(previewPath()), saved);
}

void tst_TextFile::saveText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("empty text gives empty file") << QString() << QByteArray();
    QTest::newRow("nothing added after the last line")
        << QStringLiteral("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("final break kept") << QStringLiteral("a\n") << QByteArray("a\r\n");
    // Half-width katakana take one byte each and hiragana two, so four characters before the break
    // and two after it both come to four bytes.
    QTest::newRow("Japanese in code page 932")
        << QStringLiteral("ﾌｫﾝﾄ\nかな") << QByteArray("\xCC\xAB\xDD\xC4\r\n\x82\xA9\x82\xC8");
}

void tst_TextFile::saveText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    // These 11 bytes are longer than any row's result, the longest of which is 10, so a save that
    // overwrote without truncating would leave a visible tail.
    writeFile(previewPath(), "old content");

    TextFile().save(previewPath(), text);
    QCOMPARE(readFile(previewPath()), saved);
}

void tst_TextFile::editedTextIsEncodedAnew()
{
    // GIVEN a file with invalid bytes WHEN its text is edited THEN the edit is saved, and
    // what could not be read becomes "?", as any character outside code page 932 does.
    writeFile(previewPath(), "\xFF"
                             "a");
    TextFile preview;
    const QString loaded = preview.load(previewPath());

    // The added "b" makes the text differ from what was loaded, so the 0xFF is not restored as it
    // would be for unedited text: U+FFFD is encoded like any other character and gives "?ab".
    preview.save(previewPath(), loaded + QStringLiteral("b"));
    QCOMPARE(readFile(previewPath()), QByteArray("?ab"));
}

void tst_TextFile::loadFailureThrows_data()
{
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("no such file") << false;
    QTest::newRow("a folder of that name") << true;
}

void tst_TextFile::loadFailureThrows()
{
    QFETCH(bool, isFolder);
    // The other row makes nothing, because init() has left the folder empty. Both causes must give
    // the same message with the path as it was passed in.
    if (isFolder) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Preview.txt")));
    }

    TextFile preview;
    QCOMPARE(errorMessage([&] { preview.load(previewPath()); }),
             QStringLiteral("ファイル %1 は開けません").arg(previewPath()));
}

void tst_TextFile::saveIntoMissingFolderThrows()
{
    // A save does not make the folder above the file. Only FolderHandle::make() does that, and
    // only when it is called.
    const QString path = m_dir->filePath(QStringLiteral("missing/Preview.txt"));
    QCOMPARE(errorMessage([&] { TextFile().save(path, QStringLiteral("a")); }),
             QStringLiteral("ファイル %1 を作成できません").arg(path));
}

void tst_TextFile::onlyRegularFilesAreReadOrReplaced_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("FIFO (open would wait for a writer)") << Entry::Fifo;
    QTest::newRow("folder") << Entry::Folder;
    QTest::newRow("device") << Entry::Device;
    QTest::newRow("link to a FIFO") << Entry::LinkToFifo;
    QTest::newRow("link to nothing (a write would make its target)") << Entry::LinkToNothing;
}

// GIVEN something that is no regular file where the preview file should be WHEN it is read
// and written THEN both fail at once with the usual messages, and it stays what it was.
void tst_TextFile::onlyRegularFilesAreReadOrReplaced()
{
    QFETCH(Entry, entry);
    if (!make(entry, previewPath())) {
        QSKIP("this system does not let the test make it");
    }
    // The kind and the listing are taken after make(), so the ".target" FIFO of LinkToFifo counts
    // as present from the start and only what load or save adds or removes makes a difference.
    const mode_t kind = kindOf(previewPath());
    const QStringList before = entries();

    QCOMPARE(errorMessage([&] { TextFile().load(previewPath()); }),
             QStringLiteral("ファイル %1 は開けません").arg(previewPath()));
    // Saving is tried on the same entry after the failed load. Renaming a finished file over the
    // name would succeed for most of these kinds, so the refusal has to come from looking at what
    // is there.
    QCOMPARE(errorMessage([&] { TextFile().save(previewPath(), QStringLiteral("a")); }),
             QStringLiteral("ファイル %1 を作成できません").arg(previewPath()));

    QCOMPARE(kindOf(previewPath()), kind);
    QCOMPARE(entries(), before); // no target made, no scratch file left
}

void tst_TextFile::linkToAFileIsWrittenInPlace()
{
    // GIVEN Preview.txt as a link into a folder elsewhere, as users keep their settings
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("elsewhere")));
    const QString target = m_dir->filePath(QStringLiteral("elsewhere/Preview.txt"));
    writeFile(target, "old");
    QVERIFY(QFile::link(target, previewPath()));

    TextFile().save(previewPath(), QStringLiteral("new"));

    // The link must still be a link. A save that renamed its new file over Preview.txt would leave
    // a regular file here and the old text in the target.
    QCOMPARE(kindOf(previewPath()), mode_t(S_IFLNK));
    QCOMPARE(readFile(target), QByteArray("new"));
}

void tst_TextFile::replacementKeepsOwnerGroupAndMode_data()
{
    // uid_t, gid_t and mode_t are plain unsigned integers on Linux, so these columns need no
    // metatype declaration of their own.
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<gid_t>("group");
    QTest::addColumn<mode_t>("mode");
    QTest::newRow("private") << ::geteuid() << ::getegid() << mode_t(0600);
    QTest::newRow("group may read") << ::geteuid() << ::getegid() << mode_t(0640);
    QTest::newRow("everyone may write") << ::geteuid() << ::getegid() << mode_t(0666);
    // Owner and group differ so that a swap of the two would be noticed. chown takes bare numbers,
    // so no such account has to exist.
    QTest::newRow("another user's file, saved by root")
        << uid_t(4321) << gid_t(4322) << mode_t(0644);
}

// A run under sudo replaces the user's file with one that is still the user's.
void tst_TextFile::replacementKeepsOwnerGroupAndMode()
{
    QFETCH(uid_t, owner);
    QFETCH(gid_t, group);
    QFETCH(mode_t, mode);
    writeFile(previewPath(), "old");
    const QByteArray name = QFile::encodeName(previewPath());
    // For the rows with the caller's own id the first test is false and no chown is tried. For the
    // last row the chown runs only as root, and the row is skipped when it is refused.
    if (owner != ::geteuid() &&
        (::geteuid() != 0 || ::chown(name.constData(), owner, group) != 0)) {
        QSKIP("only root can give a file to another user");
    }
    // The mode is set after the file is written because the umask trims the mode of a new file:
    // with 022, a requested 0666 would become 0644. It also follows the chown, since only root
    // could change it after that.
    QCOMPARE(::chmod(name.constData(), mode), 0);

    TextFile().save(previewPath(), QStringLiteral("new"));

    const struct stat saved = statOf(previewPath());
    QCOMPARE(readFile(previewPath()), QByteArray("new"));
    QCOMPARE(saved.st_uid, owner);
    QCOMPARE(saved.st_gid, group);
    // 07777 cuts off the file type bits, so a regular file's 0100644 compares as 0644.
    QCOMPARE(saved.st_mode & 07777, mode);
}

// With no old file to copy the owner from, a file made by root must take owner and group from its
// folder instead of belonging to user 0.
void tst_TextFile::fileRootMakesInAUsersFolderIsTheirs()
{
    const QString folder = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(folder));
    if (::geteuid() != 0 || ::chown(QFile::encodeName(folder).constData(), 4321, 4322) != 0) {
        QSKIP("only root makes files in another user's folder");
    }
    const QString path = folder + QStringLiteral("/Preview.txt");

    TextFile().save(path, QStringLiteral("new"));

    QCOMPARE(statOf(path).st_uid, uid_t(4321));
    QCOMPARE(statOf(path).st_gid, gid_t(4322));
}

void tst_TextFile::linksInAnotherUsersFolderAreNotFollowed_data()
{
    QTest::addColumn<QString>("target");
    // One target lies outside the user's folder and one inside it. Both are refused, so it is the
    // link's place in another user's folder that decides, not where it leads.
    QTest::newRow("to a file only root may read") << QStringLiteral("secret");
    QTest::newRow("to a file in the same folder") << QStringLiteral("home/elsewhere.txt");
}

// GIVEN root and a folder that another user owns, where Preview.txt is a link WHEN the file is
// read and saved THEN both fail as for a link to nothing, and the file the link names stays
// as it was: the folder's owner cannot point root's read or write anywhere.
void tst_TextFile::linksInAnotherUsersFolderAreNotFollowed()
{
    QFETCH(QString, target);
    const QString folder = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(folder));
    if (::geteuid() != 0 || ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0) {
        QSKIP("only root can give a folder to another user");
    }
    const QString named = m_dir->filePath(target);
    writeFile(named, "theirs");
    // Root can read and write a file of mode 0600, so following the link would succeed. The
    // failures below can therefore only come from refusing the link.
    QCOMPARE(::chmod(QFile::encodeName(named).constData(), 0600), 0);
    const QString path = folder + QStringLiteral("/Preview.txt");
    QVERIFY(QFile::link(named, path));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    QCOMPARE(errorMessage([&] { TextFile().load(path); }),
             QStringLiteral("ファイル %1 は開けません").arg(path));
    QCOMPARE(errorMessage([&] { TextFile().save(path, QStringLiteral("root's")); }),
             QStringLiteral("ファイル %1 を作成できません").arg(path));

    QCOMPARE(readFile(named), QByteArray("theirs"));
    QCOMPARE(statOf(named).st_mode & 07777, mode_t(0600));
    QCOMPARE(kindOf(path), mode_t(S_IFLNK));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
}

// GIVEN a link beside an installed program, in a folder only root may write WHEN another user
// reads it THEN the file it names is read: nobody but root could have put the link there.
void tst_TextFile::linkInRootsOwnFolderIsReadByAnyone()
{
    if (::geteuid() != 0) {
        QSKIP("the test makes root's folder and reads it as another user");
    }
    // QTemporaryDir gives its folder mode 0700, which the other user could not enter. The hex
    // digits stand for owner, user, group and others, so 0x7755 sets 0755 and 0x6444 below sets
    // 0644.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7755)));
    const QString shared = m_dir->filePath(QStringLiteral("shared.txt"));
    writeFile(shared, "for everyone");
    QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x6444)));
    QVERIFY(QFile::link(shared, previewPath()));

    QByteArray read;
    // The group must change first, because after seteuid gives up root's rights setegid would be
    // refused. Going back, the user comes first for the same reason; that works because only the
    // effective ids were changed.
    QCOMPARE(::setegid(65534), 0);
    QCOMPARE(::seteuid(65534), 0);
    // A failing QCOMPARE returns from the function, and an escaping exception would leave it too.
    // So an Exception is swallowed and the result is compared only after root's ids are back; a
    // failed read leaves `read` empty and fails there.
    try {
        read = TextFile::readBytes(previewPath());
    } catch (const Exception&) {
    }
    QCOMPARE(::seteuid(0), 0);
    QCOMPARE(::setegid(0), 0);
    QCOMPARE(read, QByteArray("for everyone"));
}

void tst_TextFile::fileWithoutAWriteBitIsNeverReplaced_data()
{
    QTest::addColumn<mode_t>("mode");
    QTest::newRow("everyone may read") << mode_t(0444);
    QTest::newRow("the owner may read") << mode_t(0400);
    QTest::newRow("nobody may do anything") << mode_t(0000);
}

// GIVEN a file the user made read-only WHEN anyone saves over it, root included THEN the save
// fails and the file stays as it was.
void tst_TextFile::fileWithoutAWriteBitIsNeverReplaced()
{
    QFETCH(mode_t, mode);
    writeFile(previewPath(), "kept");
    QCOMPARE(::chmod(QFile::encodeName(previewPath()).constData(), mode), 0);

    // Permission bits do not stop root, and in their own folder ordinary users can rename a new
    // file over a read-only one. The system would allow the save in both cases, so TextFile has to
    // check the mode itself.
    QCOMPARE(errorMessage([&] { TextFile().save(previewPath(), QStringLiteral("new")); }),
             QStringLiteral("ファイル %1 を作成できません").arg(previewPath()));

    QCOMPARE(statOf(previewPath()).st_mode & 07777, mode);
    // An ordinary user could not read the file back at mode 0000 or even reopen it, so the mode is
    // restored first, but only after it has been compared.
    QCOMPARE(::chmod(QFile::encodeName(previewPath()).constData(), 0600), 0);
    QCOMPARE(readFile(previewPath()), QByteArray("kept"));
    // A single entry shows that the refused save left no scratch file.
    QCOMPARE(entries(), QStringList{QStringLiteral("Preview.txt")});
}

void tst_TextFile::fileOverTheLimitIsNotRead()
{
    writeFile(previewPath(), "0123456789");
    // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9.
    QCOMPARE(TextFile::readBytes(previewPath(), 10), QByteArray("0123456789"));
    bool tooLarge = false;
    try {
        TextFile::readBytes(previewPath(), 9);
    } catch (const FileTooLarge& error) {
        // The failure has its own type, so a caller can tell it apart, while its message is the
        // one any unreadable file gives. The flag stays false when nothing is thrown.
        tooLarge = error.message() == QStringLiteral("ファイル %1 は開けません").arg(previewPath());
    }
    QVERIFY(tooLarge);
}

void tst_TextFile::createNeverReplaces()
{
    writeFile(previewPath(), "theirs");
    // A name already taken is reported by returning false, not by throwing, so a caller can go on
    // to try another name.
    QVERIFY(!TextFile::createBytes(previewPath(), "ours"));
    QCOMPARE(readFile(previewPath()), QByteArray("theirs"));

    const QString other = m_dir->filePath(QStringLiteral("Preview (1).txt"));
    QVERIFY(TextFile::createBytes(other, "ours"));
    QCOMPARE(readFile(other), QByteArray("ours"));
    // entries() sorts by name and a space comes before a dot, so "Preview (1).txt" is first. The
    // exact list also rules out scratch files.
    QCOMPARE(entries(),
             QStringList({QStringLiteral("Preview (1).txt"), QStringLiteral("Preview.txt")}));
}

void tst_TextFile::folderSwappedAfterItWasOpenedChangesNothing_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("a link to another folder in its place") << true;
    QTest::newRow("another folder of its name") << false;
}

// GIVEN a folder opened WHEN it is moved away and something else takes its name THEN every
// later read, write and create goes to the folder where it now is, and nothing to the other.
void tst_TextFile::folderSwappedAfterItWasOpenedChangesNothing()
{
    QFETCH(bool, link);
    const QString path = m_dir->filePath(QStringLiteral("program"));
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(path));
    QVERIFY(QDir().mkdir(elsewhere));
    writeFile(path + QStringLiteral("/Kalmoria.ini"), "ours");
    writeFile(elsewhere + QStringLiteral("/Kalmoria.ini"), "theirs");
    // The handle must be opened before the swap, since the test is about its holding on to the
    // folder itself and not to the path.
    const FolderHandle folder(path);

    const QString moved = path + QStringLiteral(".moved");
    QVERIFY(QDir().rename(path, moved));
    // In the second row the other folder is itself renamed to `path`. So in both rows `path` leads
    // to the file containing "theirs", and the checks below need no distinction.
    QVERIFY(link ? QFile::link(elsewhere, path) : QDir().rename(elsewhere, path));

    QCOMPARE(TextFile::readBytes(folder, QStringLiteral("Kalmoria.ini")), QByteArray("ours"));
    TextFile::writeBytes(folder, QStringLiteral("Kalmoria.ini"), "new");
    QVERIFY(TextFile::createBytes(folder, QStringLiteral("Preview.txt"), "text"));
    QCOMPARE(readFile(moved + QStringLiteral("/Kalmoria.ini")), QByteArray("new"));
    QCOMPARE(readFile(moved + QStringLiteral("/Preview.txt")), QByteArray("text"));
    QCOMPARE(readFile(path + QStringLiteral("/Kalmoria.ini")), QByteArray("theirs"));
    QVERIFY(!QFile::exists(path + QStringLiteral("/Preview.txt")));
    // filePath() still builds on the path the handle was opened with, although the folder has
    // moved. Here it names a file that does not exist, while the one just created is under
    // `moved`, so its result must not be used to reach the folder's files.
    QCOMPARE(folder.filePath(QStringLiteral("Preview.txt")), path + QStringLiteral("/Preview.txt"));
}

void tst_TextFile::missingFolderIsMadeWhenAsked()
{
    const QString path = m_dir->filePath(QStringLiteral("home/.config/Kalmoria"));
    FolderHandle folder(path);
    // Constructing a handle on a missing folder neither throws nor makes anything, and exists() on
    // it simply answers false. "home" is the topmost missing folder, so its absence shows that no
    // level was made.
    QVERIFY(!folder.isOpen());
    QVERIFY(!TextFile::exists(folder, QStringLiteral("Kalmoria.ini")));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("home"))));

    // make() creates all three missing levels, home, .config and Kalmoria, and opens the same
    // handle, which writeBytes can then use.
    QVERIFY(folder.make());
    TextFile::writeBytes(folder, QStringLiteral("Kalmoria.ini"), "made");
    QCOMPARE(readFile(path + QStringLiteral("/Kalmoria.ini")), QByteArray("made"));
}

void tst_TextFile::folderIsNotMadeUnderAFile()
{
    writeFile(m_dir->filePath(QStringLiteral("config")), "a file where a folder would be");
    FolderHandle folder(m_dir->filePath(QStringLiteral("config/Kalmoria")));

    // make() reports the obstacle by returning false and must not remove or replace the file that
    // is in the way.
    QVERIFY(!folder.make());
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("config"))),
             QByteArray("a file where a folder would be"));
}

// A run under sudo -E makes ~/.config/Kalmoria for the user, not for root.
void tst_TextFile::folderRootMakesInAUsersFolderIsTheirs()
{
    const QString home = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(home));
    if (::geteuid() != 0 || ::chown(QFile::encodeName(home).constData(), 4321, 4322) != 0) {
        QSKIP("only root makes folders in another user's folder");
    }
    FolderHandle folder(home + QStringLiteral("/.config/Kalmoria"));

    QVERIFY(folder.make());

    // Both levels are checked because .config is only made on the way to Kalmoria; giving just the
    // last folder to the user would leave .config to root.
    for (const QString& made : {QStringLiteral("/.config"), QStringLiteral("/.config/Kalmoria")}) {
        QCOMPARE(statOf(home + made).st_uid, uid_t(4321));
        QCOMPARE(statOf(home + made).st_gid, gid_t(4322));
    }
}

// GIVEN root and a user's folder where a link to a folder of root's has the name of a folder
// WHEN the folder is opened and made THEN neither succeeds, and nothing is made in root's.
void tst_TextFile::linkInAUsersFolderLeadsRootNowhere()
{
    const QString home = m_dir->filePath(QStringLiteral("home"));
    const QString roots = m_dir->filePath(QStringLiteral("roots"));
    QVERIFY(QDir().mkdir(home));
    QVERIFY(QDir().mkdir(roots));
    if (::geteuid() != 0 || ::chown(QFile::encodeName(home).constData(), 65534, 65534) != 0) {
        QSKIP("only root can give a folder to another user");
    }
    // The link stands in the middle of the path, not at its end. Root may write in `roots`, so
    // following it would let make() create Kalmoria there; every step of the path has to be
    // checked, not only the last.
    QVERIFY(QFile::link(roots, home + QStringLiteral("/config")));
    FolderHandle folder(home + QStringLiteral("/config/Kalmoria"));

    QVERIFY(!folder.isOpen());
    QVERIFY(!folder.make());
    QVERIFY(!QFile::exists(roots + QStringLiteral("/Kalmoria")));
    QCOMPARE(kindOf(home + QStringLiteral("/config")), mode_t(S_IFLNK));
}

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"
