#include "SfntCodePages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class tst_SfntCodePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAFont();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
};

void tst_SfntCodePages::readsAFont()
{
    // The fixture's Japanese font has the Shift-JIS bit (17) among its code pages.
    const std::optional<quint32> bits =
        readCodePages(KALMORIA_FIXTURE_FONT_DIR "/kalmoria-mincho.ttf", 0).range1;
    QVERIFY(bits);
    QVERIFY(*bits & (1u << 17));
}

void tst_SfntCodePages::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<mode_t>("kind");
    QTest::newRow("FIFO (open would wait for a writer)") << mode_t(S_IFIFO);
    QTest::newRow("device") << mode_t(S_IFCHR);
    QTest::newRow("folder") << mode_t(S_IFDIR);
}

// GIVEN something that is no font file where fontconfig listed one WHEN its bits are read THEN
// the answer is none, at once: the first refresh waits for this reading.
void tst_SfntCodePages::onlyRegularFilesAreOpened()
{
    QFETCH(mode_t, kind);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("font.ttf")));
    const int made = kind == S_IFDIR ? ::mkdir(path.constData(), 0700)
                                     : ::mknod(path.constData(), kind | 0600, makedev(1, 3));
    if (made != 0) {
        QSKIP("this system does not let the test make it");
    }
    QCOMPARE(readCodePages(path, 0).range1, std::nullopt);
}

QTEST_GUILESS_MAIN(tst_SfntCodePages)
#include "tst_SfntCodePages.moc"
