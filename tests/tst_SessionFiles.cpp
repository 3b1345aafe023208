#include "SessionFiles.h"
#include "TextFile.h"
#include "WindowSettings.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Blocker
{
    Folder,
    Fifo,
    LinkToNothing,
    LinkInAnotherUsersFolder,
    TooLarge,
    OverlongLine,
    NoReadPermission,
};

// Puts something at `path` that start-up cannot read as the file; false when this system does
// not let the test make it.
bool block(Blocker blocker, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (blocker) {
    case Blocker::Folder:
        return ::mkdir(name.constData(), 0700) == 0;
    case Blocker::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Blocker::LinkToNothing:
        return ::symlink("nowhere", name.constData()) == 0;
    case Blocker::LinkInAnotherUsersFolder: { // root only; a link to a file only root may read
        const QByteArray folder = name.left(name.lastIndexOf('/'));
        QFile target(path + QStringLiteral(".root"));
        return ::geteuid() == 0 && ::chown(folder.constData(), 65534, 65534) == 0 &&
               target.open(QIODevice::WriteOnly) && target.write("root's") == 6 &&
               target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               ::symlink(QFile::encodeName(target.fileName()).constData(), name.constData()) == 0;
    }
    case Blocker::TooLarge: { // sparse: nothing written
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(TextFile::MaximumSize + 1);
    }
    case Blocker::NoReadPermission: { // root reads it all the same
        QFile file(path);
        return ::geteuid() != 0 && file.open(QIODevice::WriteOnly) && file.write("mine") == 4 &&
               file.setPermissions(QFileDevice::WriteOwner);
    }
    case Blocker::OverlongLine: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write("short\r\n" + QByteArray(64 * 1024 + 1, 'a')) > 0;
    }
    }
    return false;
}

mode_t kindOf(const QString& path)
{
    struct stat entry
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & S_IFMT : 0;
}

// One copy of the program over the folder: what start-up reads and what it then shows.
struct Copy
{
    explicit Copy(const QString& folder) : files(folder)
    {
        try {
            shown = files.readSettings();
        } catch (const Exception&) {
        }
        try {
            text = files.readPreviewText().value_or(QStringLiteral("initial text"));
        } catch (const Exception&) {
            text = QStringLiteral("initial text");
        }
        files.startedWith(shown, text);
    }

    SessionFiles files;
    WindowSettings shown;
    QString text;
};

// The test runs as another user while it lives, when it runs as root: root may write into
// any folder, so a folder the user may not write needs a user who may not.
class AsNobody
{
public:
    AsNobody()
    {
        if (::geteuid() == 0) {
            m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
        }
    }
    ~AsNobody()
    {
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool m_switched = false;
};

} // namespace

Q_DECLARE_METATYPE(Blocker)

class tst_SessionFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void unreadablePreviewIsNeverReplaced_data();
    void unreadablePreviewIsNeverReplaced();
    void secondCopyNeverWritesOverTheFirst_data();
    void secondCopyNeverWritesOverTheFirst();
    void settingsProblemNeverStopsThePreview_data();
    void settingsProblemNeverStopsThePreview();
    void previewProblemNeverStopsTheSettings();
    void readsBesideAFolderItMayNotWrite();
    void folderSwappedWhileRunningGetsNothing_data();
    void folderSwappedWhileRunningGetsNothing();

private:
    QString path(const char* name) const { return m_dir->filePath(QString::fromUtf8(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SessionFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SessionFiles::unreadablePreviewIsNeverReplaced_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("error"); // "" for the one of a file that cannot be opened
    const QString tooLarge = QStringLiteral("文字列の大きさが メモ の制限を越えました");
    QTest::newRow("more than 8 MB") << Blocker::TooLarge << tooLarge;
    QTest::newRow("a line of more than 64 K") << Blocker::OverlongLine << tooLarge;
    QTest::newRow("a folder") << Blocker::Folder << QString();
    QTest::newRow("a FIFO") << Blocker::Fifo << QString();
    QTest::newRow("a link to nothing") << Blocker::LinkToNothing << QString();
    QTest::newRow("a link, root in another user's folder")
        << Blocker::LinkInAnotherUsersFolder << QString();
    QTest::newRow("no permission to read") << Blocker::NoReadPermission << QString();
}

// GIVEN a Preview.txt that start-up cannot show WHEN the window closes THEN the file stays as
// it is: untouched when the text was not edited, and an edited text goes beside it.
void tst_SessionFiles::unreadablePreviewIsNeverReplaced()
{
    QFETCH(Blocker, blocker);
    QFETCH(QString, error);
    const QString preview = path("Preview.txt");
    if (!block(blocker, preview)) {
        QSKIP("this system (or root) does not let the test make it");
    }
    const QByteArray before = blocker == Blocker::TooLarge || blocker == Blocker::OverlongLine
                                  ? readFile(preview)
                                  : QByteArray();

    SessionFiles files(m_dir->path());
    const QString message = errorMessage([&] { files.readPreviewText(); });
    QCOMPARE(message,
             error.isEmpty() ? QStringLiteral("ファイル %1 は開けません").arg(preview) : error);
    files.startedWith(WindowSettings(), QStringLiteral("initial text"));

    SaveOutcome outcome = files.save(WindowSettings(), QStringLiteral("initial text"));
    QCOMPARE(outcome.errors, QStringList());
    QCOMPARE(outcome.notes, QStringList());
    QVERIFY(!QFile::exists(path("Preview (1).txt")));

    outcome = files.save(WindowSettings(), QStringLiteral("typed"));
    QCOMPARE(outcome.errors, QStringList());
    QCOMPARE(outcome.notes.size(), 1);
    QVERIFY(outcome.notes[0].contains(path("Preview (1).txt")));
    QCOMPARE(readFile(path("Preview (1).txt")), QByteArray("typed"));

    QCOMPARE(kindOf(preview), blocker == Blocker::Folder ? mode_t(S_IFDIR)
                              : blocker == Blocker::Fifo   ? mode_t(S_IFIFO)
                              : blocker == Blocker::LinkToNothing ||
                                      blocker == Blocker::LinkInAnotherUsersFolder
                                  ? mode_t(S_IFLNK)
                                  : mode_t(S_IFREG));
    if (blocker == Blocker::LinkInAnotherUsersFolder) {
        QCOMPARE(readFile(preview + QStringLiteral(".root")), QByteArray("root's"));
    }
    if (!before.isEmpty()) {
        QCOMPARE(readFile(preview), before);
    }
}

void tst_SessionFiles::secondCopyNeverWritesOverTheFirst_data()
{
    QTest::addColumn<bool>("filesAtStart");
    QTest::newRow("both started from saved files") << true;
    QTest::newRow("both started before there were files") << false;
}

// GIVEN two copies started from one folder WHEN the first saves its edits and the second
// closes THEN an untouched second copy writes nothing; an edited one writes only what it
// changed into the settings, and its text beside the first copy's.
void tst_SessionFiles::secondCopyNeverWritesOverTheFirst()
{
    QFETCH(bool, filesAtStart);
    if (filesAtStart) {
        Copy first(m_dir->path());
        QCOMPARE(first.files.save(first.shown, first.text).errors, QStringList());
    }
    Copy a(m_dir->path());
    Copy b(m_dir->path());

    WindowSettings fromA = a.shown;
    fromA.topMost = true;
    QCOMPARE(a.files.save(fromA, QStringLiteral("A's text")).errors, QStringList());
    const QByteArray settingsOfA = readFile(path("Kalmoria.ini"));

    SaveOutcome outcome = b.files.save(b.shown, b.text);
    QCOMPARE(outcome.errors, QStringList());
    QCOMPARE(outcome.notes, QStringList());
    QCOMPARE(readFile(path("Preview.txt")), QByteArray("A's text"));
    QCOMPARE(readFile(path("Kalmoria.ini")), settingsOfA);

    WindowSettings fromB = b.shown;
    fromB.previewSize = 20;
    outcome = b.files.save(fromB, QStringLiteral("B's text"));
    QCOMPARE(outcome.errors, QStringList());
    QCOMPARE(outcome.notes.size(), 1);
    QCOMPARE(readFile(path("Preview.txt")), QByteArray("A's text"));
    QCOMPARE(readFile(path("Preview (1).txt")), QByteArray("B's text"));
    const QByteArray merged = readFile(path("Kalmoria.ini"));
    QVERIFY(merged.contains("TopMost=1\r\n"));
    QVERIFY(merged.contains("PreviewSize=20\r\n"));

    // B goes on with its own file from then on.
    QCOMPARE(b.files.save(fromB, QStringLiteral("B's text, more")).notes, QStringList());
    QCOMPARE(readFile(path("Preview (1).txt")), QByteArray("B's text, more"));
    QVERIFY(!QFile::exists(path("Preview (2).txt")));
}

void tst_SessionFiles::settingsProblemNeverStopsThePreview_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::newRow("a folder") << Blocker::Folder;
    QTest::newRow("a FIFO") << Blocker::Fifo;
    QTest::newRow("a link to nothing") << Blocker::LinkToNothing;
    QTest::newRow("a link, root in another user's folder") << Blocker::LinkInAnotherUsersFolder;
}

// GIVEN a Kalmoria.ini that cannot be read WHEN the window closes with edits THEN the error is
// reported and Preview.txt is saved all the same.
void tst_SessionFiles::settingsProblemNeverStopsThePreview()
{
    QFETCH(Blocker, blocker);
    const QString settings = path("Kalmoria.ini");
    if (!block(blocker, settings)) {
        QSKIP("this system (or a user but root) does not let the test make it");
    }
    const mode_t kind = kindOf(settings);
    Copy copy(m_dir->path());
    WindowSettings edited = copy.shown;
    edited.trueTypeOnly = true;

    const SaveOutcome outcome = copy.files.save(edited, QStringLiteral("typed"));

    QCOMPARE(outcome.errors, QStringList{QStringLiteral("ファイル %1 は開けません").arg(settings)});
    QCOMPARE(readFile(path("Preview.txt")), QByteArray("typed"));
    QCOMPARE(kindOf(settings), kind);
}

void tst_SessionFiles::previewProblemNeverStopsTheSettings()
{
    // GIVEN a file size limit that the preview text passes and the settings do not
    Copy copy(m_dir->path());
    WindowSettings edited = copy.shown;
    edited.topMost = true;
    const QString text(4096, u'x');

    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit unlimited = limit;
    limit.rlim_cur = 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const SaveOutcome outcome = copy.files.save(edited, text);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(outcome.errors,
             QStringList{QStringLiteral("ファイル %1 を作成できません").arg(path("Preview.txt"))});
    QVERIFY(readFile(path("Kalmoria.ini")).contains("TopMost=1\r\n"));
    QVERIFY(!QFile::exists(path("Preview.txt")));
}

// GIVEN a copy of the program in a folder the user may not write, with the user's files in it,
// and none in the configuration folder WHEN it starts and closes with edits THEN it showed the
// files beside it and saves into the configuration folder, leaving its own folder alone.
void tst_SessionFiles::readsBesideAFolderItMayNotWrite()
{
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
    const QString program = path("program/");
    QVERIFY(QDir().mkdir(program));
    writeFile(program + QStringLiteral("Kalmoria.ini"), "[Preview]\r\nPreviewSize=30\r\n");
    writeFile(program + QStringLiteral("Preview.txt"), "beside");
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    const auto unset = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });

    const AsNobody user;
    Copy copy(program);
    QCOMPARE(copy.shown.previewSize, 30);
    QCOMPARE(copy.text, QStringLiteral("beside"));
    WindowSettings edited = copy.shown;
    edited.topMost = true;
    QCOMPARE(copy.files.save(edited, QStringLiteral("beside, edited")).errors, QStringList());

    QCOMPARE(readFile(path("config/Kalmoria/Preview.txt")), QByteArray("beside, edited"));
    const QByteArray saved = readFile(path("config/Kalmoria/Kalmoria.ini"));
    QVERIFY(saved.contains("PreviewSize=30\r\n"));
    QVERIFY(saved.contains("TopMost=1\r\n"));
    QCOMPARE(readFile(program + QStringLiteral("Preview.txt")), QByteArray("beside"));
    QCOMPARE(readFile(program + QStringLiteral("Kalmoria.ini")),
             QByteArray("[Preview]\r\nPreviewSize=30\r\n"));
}

void tst_SessionFiles::folderSwappedWhileRunningGetsNothing_data()
{
    QTest::addColumn<bool>("filesAtStart");
    QTest::addColumn<bool>("link");
    QTest::newRow("a link to another folder, no files yet") << false << true;
    QTest::newRow("a link to another folder with files of its own") << true << true;
    QTest::newRow("another folder of its name with files of its own") << true << false;
}

// GIVEN a copy started in its folder WHEN the folder is moved away and another folder, or a link
// to one, takes its name THEN the close saves into the folder where it went, and the other
// folder's files (root's own settings, say) stay as they were.
void tst_SessionFiles::folderSwappedWhileRunningGetsNothing()
{
    QFETCH(bool, filesAtStart);
    QFETCH(bool, link);
    const QString program = path("program");
    const QString elsewhere = path("elsewhere");
    QVERIFY(QDir().mkdir(program));
    QVERIFY(QDir().mkdir(elsewhere));
    const QByteArray theirs = "[Window]\r\nTopMost=1\r\n";
    if (filesAtStart) {
        writeFile(program + QStringLiteral("/Kalmoria.ini"), "[Preview]\r\nPreviewSize=30\r\n");
        writeFile(elsewhere + QStringLiteral("/Kalmoria.ini"), theirs);
    }
    Copy copy(program);
    QVERIFY(QDir().rename(program, program + QStringLiteral(".moved")));
    QVERIFY(link ? QFile::link(elsewhere, program) : QDir().rename(elsewhere, program));
    const QString other = link ? elsewhere : program;
    WindowSettings edited = copy.shown;
    edited.trueTypeOnly = true;

    QCOMPARE(copy.files.save(edited, QStringLiteral("typed")).errors, QStringList());

    QCOMPARE(readFile(program + QStringLiteral(".moved/Preview.txt")), QByteArray("typed"));
    QVERIFY(
        readFile(program + QStringLiteral(".moved/Kalmoria.ini")).contains("TrueTypeOnly=1\r\n"));
    QVERIFY(!QFile::exists(other + QStringLiteral("/Preview.txt")));
    QCOMPARE(readFile(other + QStringLiteral("/Kalmoria.ini")),
             filesAtStart ? theirs : QByteArray("<missing>"));
}

QTEST_GUILESS_MAIN(tst_SessionFiles)
#include "tst_SessionFiles.moc"
