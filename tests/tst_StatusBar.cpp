#include "FontsTestMain.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

namespace {

// The columns, in device pixels, that hold ink darker than the widget's own background
// within `area`: {first, last}, or {-1, -1} when there is none.
QPair<int, int> inkColumns(QWidget* widget, const QRect& area)
{
    const QPixmap pixmap = widget->grab();
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = pixmap.devicePixelRatio();
    const QRect device(
        QPoint(qCeil(area.left() * ratio), qCeil(area.top() * ratio)),
        QPoint(qFloor((area.right() + 1) * ratio) - 1, qFloor((area.bottom() + 1) * ratio) - 1));
    const int background = qGray(image.pixel(device.topLeft()));
    QPair<int, int> columns{-1, -1};
    for (int x = device.left(); x <= device.right(); ++x) {
        for (int y = device.top(); y <= device.bottom(); ++y) {
            if (background - qGray(image.pixel(x, y)) > 96) {
                columns.first = columns.first < 0 ? x : columns.first;
                columns.second = x;
                break;
            }
        }
    }
    return columns;
}

// How wide `text` is drawn, in device pixels, by a label with room to spare.
int inkWidth(const QString& text, const QFont& font)
{
    QLabel label(text);
    label.setFont(font);
    label.resize(label.sizeHint() + QSize(200, 0));
    const QPair<int, int> ink = inkColumns(&label, label.rect());
    return ink.second - ink.first + 1;
}

// Every panel lies within the bar, beside the others and never over them.
bool panelsApart(const MainWindowFixture& fixture)
{
    const QStatusBar* bar = fixture.window->statusBar();
    int right = 0;
    for (int i = 0; i < 4; ++i) {
        const QRect panel =
            fixture.child<QLabel>(QStringLiteral("StatusPanel%1").arg(i).toLatin1())->geometry();
        if (panel.left() < right || panel.right() >= bar->width()) {
            return false;
        }
        right = panel.right() + 1;
    }
    return true;
}

// Whether `panel` shows its whole text: ink as wide as the text drawn with room to spare,
// ending before the panel's edge.
void verifyDrawnWhole(QLabel* panel, const QString& text)
{
    const QPair<int, int> ink = inkColumns(panel, panel->contentsRect());
    QVERIFY(ink.first >= 0);
    const qreal ratio = panel->grab().devicePixelRatio();
    QVERIFY2(ink.second < qFloor((panel->contentsRect().right() + 1) * ratio) - 1,
             "the text reaches the panel's edge");
    QCOMPARE(ink.second - ink.first + 1, inkWidth(text, panel->font()));
}

} // namespace

class tst_StatusBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void charsetPanelDrawsItsTextWhole_data();
    void charsetPanelDrawsItsTextWhole();
    void sizePanelDrawsItsTextWhole_data();
    void sizePanelDrawsItsTextWhole();
};

void tst_StatusBar::charsetPanelDrawsItsTextWhole_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("shown");

    QTest::newRow("the common Japanese row")
        << QByteArray("ShowJapaneseFont") << QStringLiteral("カルモリア明朝")
        << QStringLiteral("SHIFTJIS_CHARSET");
    QTest::newRow("a long constant name")
        << QByteArray("ShowOtherFont") << QStringLiteral("Kalmoria Western")
        << QStringLiteral("EASTEUROPE_CHARSET");
    // GIVEN a set with no constant name, THEN the panel shows the family's name instead.
    QTest::newRow("a family name in the panel")
        << QByteArray("ShowOtherFont") << QStringLiteral("Kalmoria Greek")
        << QStringLiteral("Kalmoria Greek");
}

void tst_StatusBar::charsetPanelDrawsItsTextWhole()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, family);
    QFETCH(QString, shown);

    MainWindowFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.child<QAction>(kind.constData())->trigger();
    QVERIFY(fixture.select(family));
    QCOMPARE(fixture.panel(2), shown);

    verifyDrawnWhole(fixture.child<QLabel>("StatusPanel2"), shown);
    QVERIFY(panelsApart(fixture));
}

void tst_StatusBar::sizePanelDrawsItsTextWhole_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<int>("notches"); // turned away from the user
    QTest::addColumn<QString>("shown");

    QTest::newRow("the default") << QByteArray("12") << 0 << "12";
    QTest::newRow("the options' largest") << QByteArray("999") << 0 << "999";
    QTest::newRow("the wheel's smallest") << QByteArray("-99999") << 0 << "-99999";
    QTest::newRow("made a digit longer by the wheel") << QByteArray("-9999") << 1 << "-10000";
}

void tst_StatusBar::sizePanelDrawsItsTextWhole()
{
    QFETCH(QByteArray, size);
    QFETCH(int, notches);
    QFETCH(QString, shown);

    MainWindowFixture fixture("[Preview]\r\nPreviewSize=" + size + "\r\n");
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setFocus(); // the wheel sizes the preview unless the list has the focus
    QVERIFY(fixture.showAndActivate());
    for (int notch = 0; notch < notches; ++notch) {
        turnWheel(preview->viewport(), 120);
    }
    const QString text = QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:") + shown;
    QCOMPARE(fixture.panel(3), text);
    verifyDrawnWhole(fixture.child<QLabel>("StatusPanel3"), text);
    QVERIFY(panelsApart(fixture));
}

KALMORIA_TEST_MAIN(tst_StatusBar)
#include "tst_StatusBar.moc"
