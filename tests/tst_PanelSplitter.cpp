#include "PanelSplitter.h"

#include <QPushButton>
#include <QSplitterHandle>
#include <QTest>
#include <QVBoxLayout>

class tst_PanelSplitter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void releaseSetsWidth_data();
    void releaseSetsWidth();
    void nothingChangesDuringTheDrag();
    void escapeCancels();
    void closedPanelOpensAgain();

private:
    // Drags the divider so that the panel would end `x` pixels wide; `release` ends the drag.
    void drag(int x, bool release = true);

    PanelSplitter* splitter = nullptr;
};

// A panel whose contents ask for more than the narrowest open width, as the font panel's do.
QWidget* widePanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QPushButton(QStringLiteral("a caption wider than thirty pixels")));
    return panel;
}

void tst_PanelSplitter::init()
{
    splitter = new PanelSplitter;
    splitter->setHandleWidth(2);
    splitter->setPanels(widePanel(), widePanel());
    splitter->resize(523, 300);
    splitter->setSizes({199, 322});
    splitter->show();
    QVERIFY(QTest::qWaitForWindowExposed(splitter));
}

void tst_PanelSplitter::cleanup()
{
    delete splitter;
}

// The divider is grabbed at its first pixel, right of the panel: QSplitter widens the handle
// over both panels, so the handle's own first pixel lies inside the panel.
void tst_PanelSplitter::drag(int x, bool release)
{
    QSplitterHandle* handle = splitter->handle(1);
    const int divider = splitter->sizes().value(0) - handle->x();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(divider, 5));
    const QPoint to(divider + x - splitter->sizes().value(0), 5);
    QTest::mouseMove(handle, to);
    if (release) {
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    }
}

void tst_PanelSplitter::releaseSetsWidth_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("width");
    QTest::newRow("narrower") << 120 << 120;
    QTest::newRow("narrower than its contents ask") << 50 << 50;
    QTest::newRow("where it was") << 199 << 199;
    QTest::newRow("just above the minimum") << 31 << 31;
    QTest::newRow("at the minimum closes") << 30 << 0;
    QTest::newRow("below the minimum closes") << 10 << 0;
    QTest::newRow("the view keeps 30") << 520 << 523 - 2 - 30;
}

void tst_PanelSplitter::releaseSetsWidth()
{
    QFETCH(int, to);
    QFETCH(int, width);
    drag(to);
    QCOMPARE(splitter->sizes().value(0), width);
}

void tst_PanelSplitter::nothingChangesDuringTheDrag()
{
    drag(100, false);
    QCOMPARE(splitter->sizes().value(0), 199);
    QTest::mouseRelease(splitter->handle(1), Qt::LeftButton, {},
                        QPoint(100 - splitter->handle(1)->x(), 5));
    QCOMPARE(splitter->sizes().value(0), 100);
}

void tst_PanelSplitter::escapeCancels()
{
    drag(100, false);
    QTest::keyClick(splitter->handle(1), Qt::Key_Escape);
    QTest::mouseRelease(splitter->handle(1), Qt::LeftButton, {},
                        QPoint(100 - splitter->handle(1)->x(), 5));
    QCOMPARE(splitter->sizes().value(0), 199);
}

void tst_PanelSplitter::closedPanelOpensAgain()
{
    drag(20);
    QCOMPARE(splitter->sizes().value(0), 0);
    drag(150);
    QCOMPARE(splitter->sizes().value(0), 150);
}

QTEST_MAIN(tst_PanelSplitter)
#include "tst_PanelSplitter.moc"
