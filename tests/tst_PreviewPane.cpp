#include "MainWindowFixture.h"

#include "ErrorBoxes.h"
#include "PreviewEdit.h"
#include "TestFiles.h"

#include <QAction>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <limits>
#include <stdexcept>

namespace {

QByteArray withSize(int size)
{
    return "[Preview]\r\nPreviewSize=" + QByteArray::number(size) + "\r\n";
}

// One wheel event of `delta` units (positive: away from the user) over `target`.
void turnWheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class tst_PreviewPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionShowsFamilyAndCharset_data();
    void selectionShowsFamilyAndCharset();
    void arrowKeysSelect();
    void refreshLeavesPaneAlone();
    void previewDrawsInTheSelectedFamilyOnly();
    void wheelChangesSize_data();
    void wheelChangesSize();
    void storedSizeExtremes_data();
    void storedSizeExtremes();
    void wheelOverPreviewScrollsFocusedList();
    void focusedPreviewDoesNotScroll();
    void typingSearchInEmptyListRaisesIndexError();
    void pastedTextKeepsToCodePage();
};

void tst_PreviewPane::selectionShowsFamilyAndCharset_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("status");
    QTest::newRow("Japanese") << "ShowJapaneseFont" << QStringLiteral("カルモリア明朝")
                              << QStringLiteral("SHIFTJIS_CHARSET");
    QTest::newRow("Greek has no constant: the name")
        << "ShowOtherFont" << QStringLiteral("Kalmoria Greek") << QStringLiteral("Kalmoria Greek");
    QTest::newRow("East European") << "ShowOtherFont" << QStringLiteral("Kalmoria Western")
                                   << QStringLiteral("EASTEUROPE_CHARSET");
    QTest::newRow("symbol") << "ShowSignFont" << QStringLiteral("Kalmoria Symbol")
                            << QStringLiteral("SYMBOL_CHARSET");
}

void tst_PreviewPane::selectionShowsFamilyAndCharset()
{
    QFETCH(QString, kind);
    QFETCH(QString, family);
    QFETCH(QString, status);
    MainWindowFixture fixture;
    fixture.window->findChild<QAction*>(kind)->trigger();
    auto* label = fixture.child<QLabel>("FontNameLabel");
    const QFont labelFont = label->font();
    QVERIFY(fixture.select(family));
    QCOMPARE(label->text(), family);
    QCOMPARE(label->font(), labelFont);
    QVERIFY(label->font().bold());
    QCOMPARE(fixture.panel(2), status);
}

void tst_PreviewPane::arrowKeysSelect()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Bitmap")));
    QTest::keyClick(fixture.list(), Qt::Key_Down);
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("Kalmoria Case"));
    QCOMPARE(fixture.panel(2), QStringLiteral("ANSI_CHARSET"));
}

void tst_PreviewPane::refreshLeavesPaneAlone()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Greek")));
    fixture.child<QAction>("ShowJapaneseFont")->trigger();
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("Kalmoria Greek"));
    QCOMPARE(fixture.panel(2), QStringLiteral("Kalmoria Greek"));
    QVERIFY(!fixture.list()->selectionModel()->hasSelection());
}

void tst_PreviewPane::previewDrawsInTheSelectedFamilyOnly()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Western")));
    const QFont font = fixture.child<QPlainTextEdit>("Preview")->font();
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Kalmoria Western"));
    QVERIFY(QFontInfo(font).exactMatch());
    QCOMPARE(font.styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
}

void tst_PreviewPane::wheelChangesSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<int>("to");
    QTest::newRow("three notches toward the user") << 12 << QList<int>{-120, -120, -120} << 15;
    QTest::newRow("below zero") << 1 << QList<int>{120, 120} << -1;
    QTest::newRow("one event of two notches") << 12 << QList<int>{240} << 10;
    QTest::newRow("half a notch changes nothing") << 12 << QList<int>{60} << 12;
}

void tst_PreviewPane::wheelChangesSize()
{
    QFETCH(int, from);
    QFETCH(QList<int>, turns);
    QFETCH(int, to);
    MainWindowFixture fixture(withSize(from));
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setFocus();
    QVERIFY(fixture.showAndActivate());
    for (const int delta : turns) {
        turnWheel(preview->viewport(), delta);
    }
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(to));
    fixture.window->close();
    QFile settings(fixture.dir.filePath(QStringLiteral("Kalmoria.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("PreviewSize=" + QByteArray::number(to) + "\r\n"));
}

void tst_PreviewPane::storedSizeExtremes_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");  // the size status text's number
    QTest::addColumn<int>("pixels"); // the pixel size the text is drawn at
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    // A height that does not fit gives -1 from mulDiv: a cell one pixel high, -1 points.
    QTest::newRow("INT_MIN") << min << -1 << 1;
    QTest::newRow("INT_MAX") << max << -1 << 1;
    QTest::newRow("0: the default height") << 0 << 0 << 16;
    QTest::newRow("-1: a cell height") << -1 << -1 << 1;
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("999") << 999 << 999 << 1332;
    QTest::newRow("1000") << 1000 << 1000 << 1333;
    QTest::newRow("5000") << 5000 << 5000 << 6667;
    QTest::newRow("32767") << 32767 << 32767 << 43689;
    QTest::newRow("100000: drawn at the largest size") << 100000 << 100000 << 65535;
}

// GIVEN a stored PreviewSize WHEN the window starts and the wheel turns one notch THEN the
// status shows the size as the desktop's arithmetic gives it, the text is drawn in its own
// face (never boxes of a stand-in) at no more than the largest size, and the close writes
// the size the status shows.
void tst_PreviewPane::storedSizeExtremes()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, pixels);
    MainWindowFixture fixture(withSize(stored));
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    QVERIFY(fixture.showAndActivate());
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(shown));
    QCOMPARE(preview->font().pixelSize(), pixels);
    const QFontInfo drawn(preview->font());
    QVERIFY(!drawn.family().isEmpty());
    QCOMPARE(drawn.pixelSize(), pixels);

    preview->setFocus();
    turnWheel(preview->viewport(), -120);
    const int next = shown + 1;
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(next));
    QVERIFY(fixture.window->close());
    QVERIFY(readFile(fixture.dir.filePath(QStringLiteral("Kalmoria.ini")))
                .contains("PreviewSize=" + QByteArray::number(next) + "\r\n"));
}

void tst_PreviewPane::wheelOverPreviewScrollsFocusedList()
{
    MainWindowFixture fixture;
    fixture.window->resize(523, 200);
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QScrollBar* bar = fixture.list()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    turnWheel(fixture.child<QPlainTextEdit>("Preview")->viewport(), -120);
    QVERIFY(bar->value() > 0);
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:12"));
}

void tst_PreviewPane::focusedPreviewDoesNotScroll()
{
    MainWindowFixture fixture;
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(QStringLiteral("line\n").repeated(300));
    QVERIFY(fixture.showAndActivate());
    preview->setFocus();
    turnWheel(preview->viewport(), -120);
    QCOMPARE(preview->verticalScrollBar()->value(), 0);
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:13"));
}

void tst_PreviewPane::typingSearchInEmptyListRaisesIndexError()
{
    class NoFonts final : public FontFamilySource
    {
    public:
        QList<FontFamilyRecord> families() override { return {}; }
    } noFonts;
    QTemporaryDir dir;
    MainWindow window(noFonts, dir.path());
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("FontList"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    const QStringList errors = errorBoxesOf([&] { QApplication::sendEvent(list, &backspace); });
    // The box shows the message as it is: it already ends in ")".
    QCOMPARE(errors, QStringList{QStringLiteral("リストのインデックスが範囲を超えています (-1)")});
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("FontNameLabel"))->text(),
             QStringLiteral("ＭＳ Ｐゴシック"));
}

void tst_PreviewPane::pastedTextKeepsToCodePage()
{
    // What code page 932 cannot hold turns into "?" as it enters; line breaks stay.
    MainWindowFixture fixture;
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(QString());
    preview->insertPlainText(QStringLiteral("日本\u0105\nsecond 😀\n"));
    QCOMPARE(preview->toPlainText(), QStringLiteral("日本?\nsecond ?\n"));
}

QTEST_MAIN(tst_PreviewPane)
#include "tst_PreviewPane.moc"
