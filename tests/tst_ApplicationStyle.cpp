/*
 * Draws the same scroll bar twice, once with ApplicationStyle and once with Qt's Fusion style, and
 * requires the two images to match pixel for pixel. The data rows vary orientation, size, range,
 * position and palette. Both style objects live as long as the test object, so the order of the
 * rows matters: each row runs after whatever the earlier rows made the styles draw or keep.
 */
#include "ApplicationStyle.h"

#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include <memory>

class tst_ApplicationStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrollBarsLookAsFusionDrawsThem_data();
    void scrollBarsLookAsFusionDrawsThem();

private:
    // One style for every row, so that later rows draw what earlier ones left behind.
    ApplicationStyle m_style;
    const std::unique_ptr<QStyle> m_fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
};

void tst_ApplicationStyle::scrollBarsLookAsFusionDrawsThem_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("dark");
    QTest::newRow("the list's") << Qt::Vertical << QSize(16, 600) << 1000 << 0 << false;
    QTest::newRow("scrolled") << Qt::Vertical << QSize(16, 600) << 1000 << 730 << false;
    QTest::newRow("at the end") << Qt::Vertical << QSize(16, 600) << 1000 << 1000 << false;
    QTest::newRow("a dark desktop") << Qt::Vertical << QSize(16, 600) << 1000 << 730 << true;
    QTest::newRow("shorter") << Qt::Vertical << QSize(16, 300) << 1000 << 730 << true;
    QTest::newRow("sideways") << Qt::Horizontal << QSize(400, 16) << 1000 << 10 << false;
    QTest::newRow("nothing to scroll") << Qt::Vertical << QSize(16, 600) << 0 << 0 << false;
    QTest::newRow("nothing to scroll, dark") << Qt::Vertical << QSize(16, 600) << 0 << 0 << true;
    QTest::newRow("nothing to scroll sideways")
        << Qt::Horizontal << QSize(400, 16) << 0 << 0 << false;
    // With the page step of 25, a range of 10 gives a slider of about 25 / 35 of the groove,
    // against 25 / 1025 for a range of 1000.
    QTest::newRow("a long slider") << Qt::Vertical << QSize(16, 600) << 10 << 4 << false;
    QTest::newRow("a long slider, dark") << Qt::Vertical << QSize(16, 333) << 10 << 10 << true;
    QTest::newRow("a long slider sideways") << Qt::Horizontal << QSize(400, 16) << 3 << 1 << false;
    // Repeats the first row after the others, so that anything kept from them would show.
    QTest::newRow("something to scroll again")
        << Qt::Vertical << QSize(16, 600) << 1000 << 0 << false;
}

void tst_ApplicationStyle::scrollBarsLookAsFusionDrawsThem()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, size);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(bool, dark);
    const auto drawnBy = [&](QStyle* style) {
        QScrollBar bar(orientation);
        bar.setStyle(style);
        if (dark) {
            QPalette palette = bar.palette();
            palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
            palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2a));
            palette.setColor(QPalette::WindowText, Qt::white);
            bar.setPalette(palette);
        }
        // The range must be set before the value, which is clamped to it: under the default
        // maximum of 99, 730 would become 99.
        bar.setRange(0, maximum);
        bar.setPageStep(25);
        bar.setValue(value);
        bar.resize(size);
        return bar.grab().toImage();
    };
    // The factory returns null for a style it can't make, and the next line draws with this
    // pointer.
    QVERIFY(m_fusion);
    QCOMPARE(drawnBy(&m_style), drawnBy(m_fusion.get()));
}

QTEST_MAIN(tst_ApplicationStyle)
#include "tst_ApplicationStyle.moc"
