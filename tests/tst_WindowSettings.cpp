/*
 * Checks how window settings are read from and written to an INI file, going through files in a
 * temporary folder so that parsing and byte encoding take part. Reading is table-driven: a row
 * gives raw file bytes and the fields expected from them. Writing is checked either by comparing
 * the resulting file byte for byte or by reading it back.
 */
#include "MemIniFile.h"
#include "WindowSettings.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A settings file holding `bytes`, read back as the window reads it.
WindowSettings settingsFrom(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("Kalmoria.ini"));
    writeFile(path, bytes);
    return WindowSettings::read(MemIniFile(path));
}

} // namespace

class tst_WindowSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void writeKeepsTheFilesOrder();
    void noKindLeavesTheStoredOne();
};

void tst_WindowSettings::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("showVertical");
    QTest::addColumn<bool>("trueTypeOnly");
    QTest::addColumn<std::optional<int>>("kindPosition");
    QTest::addColumn<bool>("topMost");
    QTest::addColumn<QString>("sampleText");
    QTest::addColumn<bool>("useFamilyName");
    QTest::addColumn<int>("previewSize");
    // Without sections no lookup succeeds, so this row pins the defaults. The default kind is
    // position 0, which differs from having no kind at all.
    QTest::newRow("no file: the defaults") << QByteArray() << false << false << std::optional(0)
                                           << false << QStringLiteral("ABC abc") << false << 12;
    // Bytes 82 A0 are あ in code page 932, so the sample text covers double-byte decoding next to
    // plain "&x". The size -4 shows that the sign survives.
    QTest::newRow("every key")
        << QByteArray("[Show]\r\nRowFont=1\r\nTrueTypeOnly=1\r\nType=3\r\n[Window]\r\nTopMost=1\r\n"
                      "[Preview]\r\nMiniPrev=\x82\xa0&x\r\nMiniPrevUseFont=1\r\nPreviewSize=-4\r\n")
        << true << true << std::optional(3) << true << QStringLiteral("あ&x") << true << -4;
    // Names are matched without regard to ASCII case, so "rowfont" still sets showVertical. "x" is
    // taken as a hexadecimal prefix with no digits after it and "twelve" as bad decimal; both fail
    // to parse and give way to the defaults.
    QTest::newRow("names in another case, bad numbers keep the default")
        << QByteArray("[show]\r\nrowfont=1\r\nTYPE=x\r\n[PREVIEW]\r\npreviewsize=twelve\r\n")
        << true << false << std::optional(0) << false << QStringLiteral("ABC abc") << false << 12;
}

void tst_WindowSettings::read()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const WindowSettings settings = settingsFrom(dir, file);
    QTEST(settings.showVertical, "showVertical");
    QTEST(settings.trueTypeOnly, "trueTypeOnly");
    QTEST(settings.kindPosition, "kindPosition");
    QTEST(settings.topMost, "topMost");
    QTEST(settings.sampleText, "sampleText");
    QTEST(settings.sampleUsesFamilyName, "useFamilyName");
    QTEST(settings.previewSize, "previewSize");
}

void tst_WindowSettings::writeKeepsTheFilesOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kalmoria.ini"));
    WindowSettings settings;
    settings.kindPosition = 5;
    settings.sampleText = QStringLiteral("日本");
    settings.previewSize = 100;
    MemIniFile file(path);
    settings.write(file);
    file.save();
    // Nothing is on disk beforehand, so sections and keys stand in the order write() first sets
    // them, and reordering those calls fails here. 日本 becomes 93 FA 96 7B.
    QCOMPARE(readFile(path), QByteArray("[Show]\r\nRowFont=0\r\nTrueTypeOnly=0\r\nType=5\r\n\r\n"
                                        "[Window]\r\nTopMost=0\r\n\r\n"
                                        "[Preview]\r\nMiniPrev=\x93\xfa\x96\x7b\r\n"
                                        "MiniPrevUseFont=0\r\nPreviewSize=100\r\n\r\n"));
}

void tst_WindowSettings::noKindLeavesTheStoredOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kalmoria.ini"));
    WindowSettings settings = settingsFrom(dir, "[Show]\r\nType=4\r\n");
    // With no kind chosen, write() has to leave the stored Type=4 alone rather than put a default
    // over it.
    settings.kindPosition.reset();
    MemIniFile file(path);
    settings.write(file);
    file.save();
    QCOMPARE(WindowSettings::read(MemIniFile(path)).kindPosition, std::optional(4));
}

QTEST_MAIN(tst_WindowSettings)
#include "tst_WindowSettings.moc"
