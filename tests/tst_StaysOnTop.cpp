/*
 * Checks that setStaysOnTop switches the on-top hint of a live window in both directions without
 * hiding it, and that a request made before the window exists takes effect when it is shown.
 */
#include "StaysOnTop.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

class tst_StaysOnTop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void togglesWithoutHiding();
    void askedBeforeTheWindowExists();
};

void tst_StaysOnTop::togglesWithoutHiding()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* const handle = window.windowHandle();

    QVERIFY(setStaysOnTop(&window, true));
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    // QWidget::setWindowFlags hides the widget, so visibility and an unchanged QWindow pointer
    // together show that the flag was changed on the live window.
    QCOMPARE(window.windowHandle(), handle);

    QVERIFY(setStaysOnTop(&window, false));
    QVERIFY(!handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowHandle(), handle);
}

void tst_StaysOnTop::askedBeforeTheWindowExists()
{
    // GIVEN a window not shown yet, as at start-up
    QWidget window;
    // False here means there was no native window to change yet, not that the request was dropped.
    QVERIFY(!setStaysOnTop(&window, true));
    // THEN its native window is made on top
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(tst_StaysOnTop)
#include "tst_StaysOnTop.moc"
