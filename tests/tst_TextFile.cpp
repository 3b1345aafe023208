#include "Exception.h"
#include "TextFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_TextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void loadAndSaveUnedited_data();
    void loadAndSaveUnedited();
    void saveText_data();
    void saveText();
    void editedTextIsEncodedAnew();
    void loadFailureThrows_data();
    void loadFailureThrows();
    void saveIntoMissingFolderThrows();

private:
    QString previewPath() const { return m_dir->filePath(QStringLiteral("Preview.txt")); }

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
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb") << QStringLiteral("a\n\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("no final break kept")
        << QByteArray("a\r\nb") << QStringLiteral("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("NUL ends the text")
        << QByteArrayLiteral("ab\r\n\0cd\r\n") << QStringLiteral("ab\n") << QByteArray("ab\r\n");
    QTest::newRow("Japanese in code page 932")
        << QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n\x95\x5C\\") << QStringLiteral("日本語\n表\\")
        << QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n\x95\x5C\\");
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
    QTest::newRow("Japanese in code page 932")
        << QStringLiteral("ﾌｫﾝﾄ\nかな") << QByteArray("\xCC\xAB\xDD\xC4\r\n\x82\xA9\x82\xC8");
}

void tst_TextFile::saveText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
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
    if (isFolder) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Preview.txt")));
    }

    TextFile preview;
    QCOMPARE(errorMessage([&] { preview.load(previewPath()); }),
             QStringLiteral("ファイル %1 は開けません").arg(previewPath()));
}

void tst_TextFile::saveIntoMissingFolderThrows()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/Preview.txt"));
    QCOMPARE(errorMessage([&] { TextFile().save(path, QStringLiteral("a")); }),
             QStringLiteral("ファイル %1 を作成できません").arg(path));
}

QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"
