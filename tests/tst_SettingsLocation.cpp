/*
 * Checks where the program keeps its settings, for different layouts around the executable and
 * different values of HOME and XDG_CONFIG_HOME. Before each data row, init() makes a fresh
 * temporary folder and points both variables into it, and cleanup() removes it again. The test
 * functions then change the variables or build an executable's folder as the row asks, and compare
 * the folder returned with the one expected. Data rows name folders relative to the temporary one,
 * and the tests turn them into absolute paths.
 */
#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

// The layouts programFolder() can build: a plain writable folder, a "bin" folder with a desktop
// entry under the same prefix, and a folder nobody may write.
enum class ProgramFolder
{
    Portable,
    InstalledPrefix,
    ReadOnly
};

// Joins the file name straight onto `folder`, which must therefore end in "/". The text is 8 bytes
// long, 6 for "[Show]" and 2 for CR LF, so a failed or short write gives false.
bool writeSettingsFile(const QString& folder)
{
    QFile file(folder + QStringLiteral("Kalmoria.ini"));
    return file.open(QIODevice::WriteOnly) && file.write("[Show]\r\n") == 8;
}

} // namespace

class tst_SettingsLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void settingsFolder_data();
    void settingsFolder();
    void userConfigFolder_data();
    void userConfigFolder();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    QString makeFolder(const QString& relative) const;
    QString programFolder(ProgramFolder kind) const;

    // Set only between init() and cleanup(). QtTest calls the _data functions outside that span,
    // so they must not use path(), which dereferences this pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Only names the "home" and "config" folders without making them, as settingsFolder() checks that
// they don't exist after the call. Setting both variables here also undoes what the row before did
// to them.
void tst_SettingsLocation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
}

void tst_SettingsLocation::cleanup()
{
    // A folder left read-only would keep QTemporaryDir from removing what lies in it.
    QFile::setPermissions(path(QStringLiteral("readonly")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

// Makes missing parents too, and adds the "/" that callers rely on when they append a file name.
QString tst_SettingsLocation::makeFolder(const QString& relative) const
{
    QDir(m_dir->path()).mkpath(relative);
    return path(relative) + QLatin1Char('/');
}

// The executable's folder as the program sees it: absolute and ending in "/".
QString tst_SettingsLocation::programFolder(ProgramFolder kind) const
{
    switch (kind) {
    case ProgramFolder::Portable:
        return makeFolder(QStringLiteral("portable"));
    case ProgramFolder::InstalledPrefix:
        // Opening for writing is enough to create an empty desktop entry, and the temporary QFile
        // closes it at once. "prefix/bin" itself stays writable, so the rows for this layout show
        // that being able to write there is not what decides.
        QFile(makeFolder(QStringLiteral("prefix/share/applications")) +
              QStringLiteral("kalmoria.desktop"))
            .open(QIODevice::WriteOnly);
        return makeFolder(QStringLiteral("prefix/bin"));
    case ProgramFolder::ReadOnly: {
        const QString folder = makeFolder(QStringLiteral("readonly"));
        // Takes the write permission from the owner as well, since the test runs as the folder's
        // owner. Execute permission stays so that the folder can still be entered.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return folder;
    }
    }
    return {};
}

void tst_SettingsLocation::settingsFolder_data()
{
    QTest::addColumn<ProgramFolder>("kind");
    QTest::addColumn<bool>("configHomeSet");
    QTest::addColumn<QString>("expected"); // "" for the program's own folder
    QTest::addColumn<bool>("readsBeside"); // the files beside the program are read too

    QTest::newRow("portable copy in a writable folder keeps its files beside it")
        << ProgramFolder::Portable << true << QString() << false;
    QTest::newRow("installed copy uses XDG_CONFIG_HOME, even where it could write")
        << ProgramFolder::InstalledPrefix << true << QStringLiteral("config/Kalmoria/") << false;
    QTest::newRow("installed copy without XDG_CONFIG_HOME uses ~/.config")
        << ProgramFolder::InstalledPrefix << false << QStringLiteral("home/.config/Kalmoria/")
        << false;
    QTest::newRow("folder the user may not write uses XDG_CONFIG_HOME, reads beside too")
        << ProgramFolder::ReadOnly << true << QStringLiteral("config/Kalmoria/") << true;
}

// GIVEN the executable's folder, WHEN asked where the files go, THEN the answer ends in "/",
// nothing is made, and once the folder is there the settings file can be written in it.
void tst_SettingsLocation::settingsFolder()
{
    QFETCH(ProgramFolder, kind);
    QFETCH(bool, configHomeSet);
    QFETCH(QString, expected);
    QFETCH(bool, readsBeside);
    if (kind == ProgramFolder::ReadOnly && geteuid() == 0) {
        QSKIP("root writes into read-only folders; tst_SessionFiles covers this as another user");
    }
    // Has to come after init(), which sets the variable for each row.
    if (!configHomeSet) {
        qunsetenv("XDG_CONFIG_HOME");
    }
    const QString appDir = programFolder(kind);
    // The row's "config/Kalmoria/" becomes that path inside the temporary folder, while an empty
    // text stands for appDir.
    const QString wanted = expected.isEmpty() ? appDir : path(expected);

    const QString folder = SettingsLocation::settingsFolder(appDir);

    QCOMPARE(folder, wanted);
    // The order counts: the folder that is written comes first, then the program's own folder
    // where that is read too.
    QCOMPARE(SettingsLocation::readFolders(appDir),
             readsBeside ? QStringList({wanted, appDir}) : QStringList{wanted});
    // These checks must come before the mkpath() below, which may create the same folders.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("config"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home"))));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeSettingsFile(folder));
}

void tst_SettingsLocation::userConfigFolder_data()
{
    QTest::addColumn<QByteArray>("home"); // "<unset>" for no HOME at all
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("expected"); // "<database>": the home folder of the user database
    QTest::newRow("XDG_CONFIG_HOME")
        << QByteArray("home") << QByteArray("config") << QStringLiteral("config/Kalmoria/");
    QTest::newRow("a relative XDG_CONFIG_HOME is ignored")
        << QByteArray("home") << QByteArray("relative/config")
        << QStringLiteral("home/.config/Kalmoria/");
    QTest::newRow("HOME unset: the user database, never /.config")
        << QByteArray("<unset>") << QByteArray() << QStringLiteral("<database>");
    QTest::newRow("HOME empty: the user database")
        << QByteArray("") << QByteArray() << QStringLiteral("<database>");
}

void tst_SettingsLocation::userConfigFolder()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, expected);
    // Puts a name inside the temporary folder: "home" becomes its absolute path there. An empty
    // value and one starting with "relative" pass unchanged, because the rows test just those
    // values.
    const auto absolute = [this](const QByteArray& relative) {
        return relative.isEmpty() || relative.startsWith("relative")
                   ? relative
                   : QFile::encodeName(path(QString::fromUtf8(relative)));
    };
    // An unset HOME and an empty one are different states of the environment, so the marker
    // "<unset>" keeps them apart.
    if (home == "<unset>") {
        qunsetenv("HOME");
    } else {
        qputenv("HOME", absolute(home));
    }
    qputenv("XDG_CONFIG_HOME", absolute(configHome));
    // getpwuid() gives null when the user has no entry, and its result may be overwritten by a
    // later call. So the pointer is checked first, and `wanted` copies the home folder before the
    // tested function runs.
    const passwd* user = ::getpwuid(::getuid());
    QVERIFY(user);
    const QString wanted =
        expected == QStringLiteral("<database>")
            ? QFile::decodeName(user->pw_dir) + QStringLiteral("/.config/Kalmoria/")
            : path(expected);

    QCOMPARE(SettingsLocation::userConfigFolder(), wanted);
}

// Needs no display, since only a QCoreApplication is made.
QTEST_GUILESS_MAIN(tst_SettingsLocation)
#include "tst_SettingsLocation.moc"
