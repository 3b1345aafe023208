/*
 * Checks how TDirInfo ends a path with a delimiter and which folder it returns for a CSIDL number.
 * Qt Test runs initTestCase before the other slots, so every lookup sees XDG_DATA_HOME set to a
 * temporary folder. The two fonts tests share that folder: one makes "fonts" in it and removes it
 * again, the other needs it to be absent.
 */
#include "DirInfo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_DirInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void addTrailingBackslash_data();
    void addTrailingBackslash();
    void fontsAreTheUsersWhenTheFolderExists();
    void fontsAreTheSystemsOtherwise();
    void otherFolders_data();
    void otherFolders();

private:
    // Lives as long as the test object; its destructor deletes the folder.
    QTemporaryDir dataHome;
};

void tst_DirInfo::initTestCase()
{
    QVERIFY(dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
}

void tst_DirInfo::addTrailingBackslash_data()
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
    // The closing backslash counts as an ordinary character, so "/" still follows it.
    QTest::newRow("backslash is no delimiter here")
        << QStringLiteral("C:\\Windows\\") << QStringLiteral("C:\\Windows\\/");
    QTest::newRow("outside code page 932, kept")
        << QStringLiteral("/tmp/\u0105") << QStringLiteral("/tmp/\u0105/");
}

void tst_DirInfo::addTrailingBackslash()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TDirInfo::AddTrailingBackslash(text), expected);
}

void tst_DirInfo::fontsAreTheUsersWhenTheFolderExists()
{
    QVERIFY(QDir(dataHome.path()).mkpath(QStringLiteral("fonts")));
    // XDG_DATA_HOME itself is the parent: the expected path is the temporary folder plus
    // "/fonts/".
    QCOMPARE(TDirInfo().GetSpecialFolderPath(CSIDL_FONTS), dataHome.path() + "/fonts/");
    // Without this, fontsAreTheSystemsOtherwise would find the folder and not get
    // /usr/share/fonts/.
    QVERIFY(QDir(dataHome.path()).rmdir(QStringLiteral("fonts")));
}

void tst_DirInfo::fontsAreTheSystemsOtherwise()
{
    QCOMPARE(TDirInfo().GetSpecialFolderPath(CSIDL_FONTS), QStringLiteral("/usr/share/fonts/"));
}

void tst_DirInfo::otherFolders_data()
{
    QTest::addColumn<int>("csidl");
    QTest::addColumn<QString>("expected");
    QTest::newRow("profile") << CSIDL_PROFILE << QDir::homePath() + "/";
    QTest::newRow("local application data") << CSIDL_LOCAL_APPDATA << dataHome.path() + "/";
    // A number without a folder gives a bare "/", the same as the "empty" row above.
    QTest::newRow("system folder, unknown here") << 0x0025 << QStringLiteral("/");
}

void tst_DirInfo::otherFolders()
{
    QFETCH(int, csidl);
    QFETCH(QString, expected);
    QCOMPARE(TDirInfo().GetSpecialFolderPath(csidl), expected);
}

QTEST_GUILESS_MAIN(tst_DirInfo)
#include "tst_DirInfo.moc"
