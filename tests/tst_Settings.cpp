#include "Cp932.h"
#include "ErrorBoxes.h"
#include "FontsTestMain.h"
#include "InstalledFonts.h"
#include "MainWindow.h"
#include "TextFile.h"

#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class Session
{
public:
    Session() { QVERIFY(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray settings() const { return readFile(path("Kalmoria.ini")); }

    std::unique_ptr<MainWindow> start()
    {
        return std::make_unique<MainWindow>(installedFonts(), dir.path());
    }

    QTemporaryDir dir;
};

template <typename T> T* child(const QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

QString panel(const QWidget& window, int n)
{
    return child<QLabel>(window, QStringLiteral("StatusPanel%1").arg(n).toLatin1().constData())
        ->text();
}

const QByteArray defaultSettings = "[Show]\r\nRowFont=0\r\nTrueTypeOnly=0\r\nType=0\r\n\r\n"
                                   "[Window]\r\nTopMost=0\r\n\r\n"
                                   "[Preview]\r\nMiniPrev=ABC abc\r\nMiniPrevUseFont=0\r\n"
                                   "PreviewSize=12\r\n\r\n";

// A window shown with "typed" in its preview, whose settings folder "gone" then has a plain
// file in its place, so that neither a folder nor a file can be made there.
std::unique_ptr<MainWindow> startBlocked(const Session& session)
{
    if (!QDir(session.dir.path()).mkdir(QStringLiteral("gone"))) {
        return nullptr;
    }
    auto window = std::make_unique<MainWindow>(installedFonts(), session.path("gone"));
    if (!QDir(session.path("gone")).removeRecursively()) {
        return nullptr;
    }
    writeFile(session.path("gone"), "in the way");
    window->show();
    child<QPlainTextEdit>(*window, "Preview")->setPlainText(QStringLiteral("typed"));
    return window;
}

// The button of a failed close's box that ends the program all the same.
const QString kEndAnyway = QStringLiteral("はい(&Y)");

} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRunWritesDefaults();
    void restoresAndWritesBackEveryKey();
    void typeRoundTrip_data();
    void typeRoundTrip();
    void noKindCheckedKeepsStoredType();
    void badTypeIsReportedAndTheRestRestored();
    void previewTextLineBreaks();
    void uneditedCloseLeavesBothFilesAsTheyWere();
    void tooLargePreviewIsReportedAndKept();
    void unreadableSettingsNeverStopThePreview();
    void closeThatCannotSaveKeepsWindowUntilTheUserEnds();
    void closeAfterAFailedOneSavesEverything();
    void settingsInUtf16AreReportedOnceAndKept();
    void sessionEndLeavesLaterClosesToSave();
    void secondCopysTextGoesBesideAndSaysWhere();
};

void tst_Settings::firstRunWritesDefaults()
{
    Session session;
    auto window = session.start();
    QCOMPARE(panel(*window, 3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:12"));
    QVERIFY(child<QAction>(*window, "ShowAllFont")->isChecked());
    QVERIFY(window->close());
    QCOMPARE(session.settings(), defaultSettings);
    const QByteArray preview = readFile(session.path("Preview.txt"));
    QCOMPARE(preview.count("\r\n"), 18);
    QVERIFY(preview.startsWith("1234567890-^\\  qwertyuiop@[\r\n"));
    QVERIFY(preview.endsWith(Cp932::encode(QStringLiteral("ｱｲｳｴｵ ぁぃぅぇぉ\r\n\r\n"))));
    QVERIFY(!preview.contains("\n\n"));
}

void tst_Settings::restoresAndWritesBackEveryKey()
{
    Session session;
    const QByteArray stored = "[Show]\r\nRowFont=1\r\nTrueTypeOnly=1\r\nType=4\r\n\r\n"
                              "[Window]\r\nTopMost=1\r\n\r\n"
                              "[Preview]\r\nMiniPrev=" +
                              Cp932::encode(QStringLiteral("見本")) +
                              "\r\nMiniPrevUseFont=1\r\nPreviewSize=20\r\n\r\n";
    writeFile(session.path("Kalmoria.ini"), stored);
    auto window = session.start();
    QVERIFY(child<QCheckBox>(*window, "ShowRowFont")->isChecked());
    QVERIFY(child<QCheckBox>(*window, "ShowTrueTypeOnly")->isChecked());
    QVERIFY(child<QAction>(*window, "ShowSignFont")->isChecked());
    QCOMPARE(window->kind(), 2);
    QCOMPARE(panel(*window, 1), QStringLiteral("記号"));
    QVERIFY(child<QAction>(*window, "SetTopMost")->isChecked());
    QCOMPARE(panel(*window, 3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:20"));
    QVERIFY(window->close());
    QCOMPARE(session.settings(), stored);
}

void tst_Settings::typeRoundTrip_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("separator position keeps all fonts")
        << QByteArray("1") << "ShowAllFont" << QByteArray("Type=0");
    QTest::newRow("symbol") << QByteArray("4") << "ShowSignFont" << QByteArray("Type=4");
    QTest::newRow("other") << QByteArray("5") << "ShowOtherFont" << QByteArray("Type=5");
    QTest::newRow("not a number") << QByteArray("two") << "ShowAllFont" << QByteArray("Type=0");
}

void tst_Settings::typeRoundTrip()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, checked);
    QFETCH(QByteArray, written);
    Session session;
    writeFile(session.path("Kalmoria.ini"), "[Show]\r\nType=" + stored + "\r\n");
    auto window = session.start();
    QVERIFY(window->findChild<QAction*>(checked)->isChecked());
    child<QAction>(*window, "SetTopMost")->trigger(); // an edit, so that the close writes
    QVERIFY(window->close());
    QVERIFY(session.settings().contains(written + "\r\n"));
}

void tst_Settings::noKindCheckedKeepsStoredType()
{
    Session session;
    writeFile(session.path("Kalmoria.ini"), "[Show]\r\nType=3\r\n");
    auto window = session.start();
    child<QAction>(*window, "ShowEnglishFont")->trigger(); // unchecks the checked kind
    QVERIFY(window->close());
    QVERIFY(
        session.settings().startsWith("[Show]\r\nType=3\r\nRowFont=0\r\nTrueTypeOnly=0\r\n\r\n"));
}

void tst_Settings::badTypeIsReportedAndTheRestRestored()
{
    Session session;
    writeFile(session.path("Kalmoria.ini"),
              "[Show]\r\nType=9\r\nRowFont=1\r\n[Preview]\r\nPreviewSize=30\r\n");
    std::unique_ptr<MainWindow> window;
    const QStringList errors = errorBoxesOf([&] { window = session.start(); });
    QCOMPARE(errors, QStringList{QStringLiteral("リストのインデックスが範囲を超えています (9)")});
    QVERIFY(child<QCheckBox>(*window, "ShowRowFont")->isChecked());
    QCOMPARE(panel(*window, 3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:30"));
    QVERIFY(child<QListView>(*window, "FontList")->model()->rowCount() > 0);
}

void tst_Settings::previewTextLineBreaks()
{
    Session session;
    writeFile(session.path("Preview.txt"), "one\ntwo\rthree\r\nfour");
    auto window = session.start();
    auto* preview = child<QPlainTextEdit>(*window, "Preview");
    QCOMPARE(preview->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
    preview->appendPlainText(QStringLiteral("five"));
    QVERIFY(window->close());
    QCOMPARE(readFile(session.path("Preview.txt")),
             QByteArray("one\r\ntwo\r\nthree\r\nfour\r\nfive"));
}

// GIVEN files that a save would not write back byte for byte (bytes that are no code page
// 932, a NUL, lone LF and CR; comments, names in lower case, values the program rewrites)
// WHEN the window closes untouched THEN both files stay exactly as they were.
void tst_Settings::uneditedCloseLeavesBothFilesAsTheyWere()
{
    Session session;
    const QByteArray preview = QByteArrayLiteral("\x82\x20\xFF one\ntwo\rthree\r\n\0after NUL");
    const QByteArray settings = "; a comment\r\n[show]\nrowfont=2\nType=1\n\n"
                                "[Preview]\r\nMiniPrev=  ABC  \r\nPreviewSize=$10\r\n";
    writeFile(session.path("Preview.txt"), preview);
    writeFile(session.path("Kalmoria.ini"), settings);
    auto window = session.start();
    QVERIFY(child<QPlainTextEdit>(*window, "Preview")->toPlainText().startsWith(u'?'));
    QVERIFY(window->close());
    QCOMPARE(readFile(session.path("Preview.txt")), preview);
    QCOMPARE(session.settings(), settings);
}

void tst_Settings::tooLargePreviewIsReportedAndKept()
{
    Session session;
    const QByteArray large(TextFile::MaximumSize + 1, 'a');
    writeFile(session.path("Preview.txt"), large);
    std::unique_ptr<MainWindow> window;
    const QStringList errors = errorBoxesOf([&] { window = session.start(); });
    QCOMPARE(errors, QStringList{QStringLiteral("文字列の大きさが メモ の制限を越えました.")});
    QVERIFY(child<QPlainTextEdit>(*window, "Preview")->toPlainText().startsWith(u'1'));
    QVERIFY(window->close());
    QCOMPARE(readFile(session.path("Preview.txt")).size(), large.size());
}

// GIVEN a Kalmoria.ini that cannot be read (here a folder of that name) WHEN the user edits
// both the text and a setting and closes THEN the settings error is reported and the window
// stays until the user chooses to end, as for any failed close, but Preview.txt is saved at
// the first close.
void tst_Settings::unreadableSettingsNeverStopThePreview()
{
    Session session;
    QVERIFY(QDir(session.dir.path()).mkdir(QStringLiteral("Kalmoria.ini")));
    const QString cannotOpen =
        QStringLiteral("ファイル %1 は開けません.").arg(session.path("Kalmoria.ini"));
    std::unique_ptr<MainWindow> window;
    QCOMPARE(errorBoxesOf([&] { window = session.start(); }), QStringList{cannotOpen});
    window->show();
    child<QPlainTextEdit>(*window, "Preview")->setPlainText(QStringLiteral("typed"));
    child<QAction>(*window, "SetTopMost")->trigger();

    QCOMPARE(errorBoxesOf([&] { QVERIFY(!window->close()); }), QStringList{cannotOpen});
    QCOMPARE(readFile(session.path("Preview.txt")), QByteArray("typed"));
    QCOMPARE(errorBoxesOf([&] { QVERIFY(window->close()); }, kEndAnyway), QStringList{cannotOpen});
}

// GIVEN a settings folder that cannot be made (a file in its place) and typed text WHEN the
// user closes THEN the box names the file, and unless the user chooses to end all the same,
// the window stays with the text, and each later close tries again.
void tst_Settings::closeThatCannotSaveKeepsWindowUntilTheUserEnds()
{
    Session session;
    const auto window = startBlocked(session);
    QVERIFY(window);
    auto* preview = child<QPlainTextEdit>(*window, "Preview");

    for (int close = 0; close < 2; ++close) {
        const QStringList errors = errorBoxesOf([&] { QVERIFY(!window->close()); });
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral("ファイル ") + session.path("gone/")));
        QVERIFY(errors[0].endsWith(QStringLiteral(" を作成できません."))); // "." added by the box
        QVERIFY(window->isVisible());
        QCOMPARE(preview->toPlainText(), QStringLiteral("typed"));
    }
    const QStringList errors = errorBoxesOf([&] { QVERIFY(window->close()); }, kEndAnyway);
    QCOMPARE(errors.size(), 1);
    QVERIFY(!window->isVisible());
    QCOMPARE(readFile(session.path("gone")), QByteArray("in the way"));
}

// GIVEN a close that could not save WHEN the user frees the way and closes again THEN both
// files are saved and the window closes with no box.
void tst_Settings::closeAfterAFailedOneSavesEverything()
{
    Session session;
    const auto window = startBlocked(session);
    QVERIFY(window);
    QCOMPARE(errorBoxesOf([&] { QVERIFY(!window->close()); }).size(), 1);

    QVERIFY(QFile::remove(session.path("gone")));
    QCOMPARE(errorBoxesOf([&] { QVERIFY(window->close()); }), QStringList());
    QCOMPARE(readFile(session.path("gone/Preview.txt")), QByteArray("typed"));
    QCOMPARE(readFile(session.path("gone/Kalmoria.ini")), defaultSettings);
}

// GIVEN a Kalmoria.ini saved as UTF-16 WHEN the program starts, the user changes a setting
// and closes THEN start-up says once that the file cannot be read, no value of it is used, and
// the close leaves the file as it was.
void tst_Settings::settingsInUtf16AreReportedOnceAndKept()
{
    Session session;
    const QByteArray utf16 = QByteArrayLiteral("\xFF\xFE[\0W\0i\0n\0d\0o\0w\0]\0\r\0\n\0"
                                               "T\0o\0p\0M\0o\0s\0t\0=\0\x31\0\r\0\n\0");
    writeFile(session.path("Kalmoria.ini"), utf16);
    std::unique_ptr<MainWindow> window;
    QCOMPARE(
        errorBoxesOf([&] { window = session.start(); }),
        QStringList{QStringLiteral("ファイル %1 は開けません.").arg(session.path("Kalmoria.ini"))});
    auto* topMost = child<QAction>(*window, "SetTopMost");
    QVERIFY(!topMost->isChecked());
    topMost->trigger();

    QCOMPARE(errorBoxesOf([&] { QVERIFY(window->close()); }), QStringList());
    QCOMPARE(session.settings(), utf16);
}

// GIVEN the session manager's commit request (a log-out that may yet be cancelled, or a
// checkpoint) WHEN the user goes on editing and closes later THEN that close saves the edits.
void tst_Settings::sessionEndLeavesLaterClosesToSave()
{
    Session session;
    auto window = session.start();
    auto* preview = child<QPlainTextEdit>(*window, "Preview");
    preview->setPlainText(QStringLiteral("typed"));
    QVERIFY(window->saveForSessionEnd());
    QCOMPARE(readFile(session.path("Preview.txt")), QByteArray("typed"));
    QCOMPARE(session.settings(), defaultSettings);
    QVERIFY(child<QListView>(*window, "FontList")->model()->rowCount() > 0);

    preview->setPlainText(QStringLiteral("typed after the log-out was cancelled"));
    child<QAction>(*window, "SetTopMost")->trigger();
    QVERIFY(window->close());
    QCOMPARE(readFile(session.path("Preview.txt")),
             QByteArray("typed after the log-out was cancelled"));
    QVERIFY(session.settings().contains("TopMost=1\r\n"));
}

// GIVEN two windows over one folder, both edited WHEN the first closes and then the second
// THEN the first's text stays in Preview.txt, and a box tells where the second's went.
void tst_Settings::secondCopysTextGoesBesideAndSaysWhere()
{
    Session session;
    auto first = session.start();
    auto second = session.start();
    child<QPlainTextEdit>(*first, "Preview")->setPlainText(QStringLiteral("first"));
    child<QPlainTextEdit>(*second, "Preview")->setPlainText(QStringLiteral("second"));
    QVERIFY(first->close());

    const QStringList boxes = errorBoxesOf([&] { QVERIFY(second->close()); });

    QCOMPARE(readFile(session.path("Preview.txt")), QByteArray("first"));
    QCOMPARE(readFile(session.path("Preview (1).txt")), QByteArray("second"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].contains(session.path("Preview (1).txt")));
}

KALMORIA_TEST_MAIN(tst_Settings)
#include "tst_Settings.moc"
