/*
 * Checks the paths given for special folders and the rule that each ends in "/". initTestCase()
 * points XDG_DATA_HOME at one temporary folder that the whole run shares. The two tests for fonts
 * depend on whether "fonts" exists in it: the first makes it and removes it again, the second
 * expects it to be absent.
 */
#include "SpecialFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_SpecialFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withTrailingDelimiter_data();
    void withTrailingDelimiter();
    void fontsAreTheUsersWhenTheFolderExists();
    void fontsAreTheSystemsOtherwise();
    void otherFolders_data();
    void otherFolders();

private:
    // Lives as long as the test object, so the path in XDG_DATA_HOME stays valid through every
    // test.
    QTemporaryDir m_dataHome;
};

// QtTest runs this before any _data function, so otherFolders_data() can already use m_dataHome.
void tst_SpecialFolders::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

void tst_SpecialFolders::withTrailingDelimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QStringLiteral("/");
    QTest::newRow("no delimiter") << QStringLiteral("/usr/share") << QStringLiteral("/usr/share/");
    QTest::newRow("delimiter already")
        << QStringLiteral("/usr/share/") << QStringLiteral("/usr/share/");
    // 表 is 95 5C in code page 932: its second byte is the backslash byte, yet no delimiter.
    QTest::newRow("double-byte with trail 5C")
        << QStringLiteral("/tmp/表") << QStringLiteral("/tmp/表/");
    // Only "/" counts as a delimiter, so one is added even after a closing backslash.
    QTest::newRow("backslash is no delimiter here")
        << QStringLiteral("C:\\Windows\\") << QStringLiteral("C:\\Windows\\/");
    QTest::newRow("outside code page 932, kept")
        << QStringLiteral("/tmp/\u0105") << QStringLiteral("/tmp/\u0105/");
}

void tst_SpecialFolders::withTrailingDelimiter()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SpecialFolders::withTrailingDelimiter(text), expected);
}

void tst_SpecialFolders::fontsAreTheUsersWhenTheFolderExists()
{
    QVERIFY(QDir(m_dataHome.path()).mkpath(QStringLiteral("fonts")));
    QCOMPARE(SpecialFolders::path(SpecialFolders::Fonts), m_dataHome.path() + "/fonts/");
    // Without this the next test would find the user's folder and not get the system's.
    QVERIFY(QDir(m_dataHome.path()).rmdir(QStringLiteral("fonts")));
}

void tst_SpecialFolders::fontsAreTheSystemsOtherwise()
{
    QCOMPARE(SpecialFolders::path(SpecialFolders::Fonts), QStringLiteral("/usr/share/fonts/"));
}

void tst_SpecialFolders::otherFolders_data()
{
    // Folders travel as plain int and are cast back to the enum in otherFolders().
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("profile") << int(SpecialFolders::Profile) << QDir::homePath() + "/";
    QTest::newRow("local application data")
        << int(SpecialFolders::LocalAppData) << m_dataHome.path() + "/";
    // Expects the same "/" that withTrailingDelimiter() gives for an empty text.
    QTest::newRow("system folder, unknown here")
        << int(SpecialFolders::System) << QStringLiteral("/");
}

void tst_SpecialFolders::otherFolders()
{
    QFETCH(int, folder);
    QFETCH(QString, expected);
    QCOMPARE(SpecialFolders::path(SpecialFolders::Folder(folder)), expected);
}

QTEST_GUILESS_MAIN(tst_SpecialFolders)
#include "tst_SpecialFolders.moc"
