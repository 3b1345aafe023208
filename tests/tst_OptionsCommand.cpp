/*
 * Drives the options dialog from the main window's menu action and checks what comes of it: the
 * status panels, the number of reads of the font source and the stored settings. Each test builds
 * a fixture and hands withOptions a lambda that works on the dialog while it is modal; the results
 * are then mostly compared once the dialog has ended. The settings file is read last, because that
 * closes the window.
 */
#include "FontsTestMain.h"
#include "MainWindowFixture.h"
#include "OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

// The dialog's control named `name`.
template <typename T> T* part(const OptionsDialog& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Opens the options dialog from the menu and lets `act` work on it while it is shown.
void withOptions(const MainWindowFixture& fixture, const std::function<void(OptionsDialog&)>& act)
{
    bool seen = false;
    // Queued before the action is triggered, since the trigger does not return while the dialog is
    // modal; the timer fires inside that nested event loop. `act` must therefore end the dialog,
    // or the test hangs.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        act(*dialog);
    });
    fixture.child<QAction>("ENV")->trigger();
    // A failed QVERIFY inside the lambda leaves only the lambda, so `seen` tells the outer
    // function that the dialog really came up.
    QVERIFY(seen);
}

// Closes the window first, so that the file is read as the close leaves it. A file that cannot be
// opened gives an empty array, on which the callers' contains() checks fail.
QByteArray closeAndReadSettings(MainWindowFixture& fixture)
{
    fixture.window->close();
    QFile settings(fixture.dir.filePath(QStringLiteral("Kalmoria.ini")));
    return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
}

} // namespace

class tst_OptionsCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okWithoutChangeStillRebuilds();
    void okStoresTheThreeValues();
    void otherEndingsChangeNothing_data();
    void otherEndingsChangeNothing();
    void sizeShownWithinRange_data();
    void sizeShownWithinRange();
    void longHintReachesMainStatusBar();
};

void tst_OptionsCommand::okWithoutChangeStillRebuilds()
{
    MainWindowFixture fixture;
    // Counted after the fixture is built, so reads made at startup do not matter.
    const int refreshes = fixture.source.calls;
    withOptions(fixture, [](OptionsDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); });
    QCOMPARE(fixture.source.calls, refreshes + 1);
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:12"));
}

void tst_OptionsCommand::okStoresTheThreeValues()
{
    MainWindowFixture fixture;
    withOptions(fixture, [](OptionsDialog& dialog) {
        QCOMPARE(part<QLineEdit>(dialog, "MiniPreviewStringEdit")->text(),
                 QStringLiteral("ABC abc"));
        part<QLineEdit>(dialog, "MiniPreviewStringEdit")->clear();
        part<QCheckBox>(dialog, "MiniPreviewFontName")->setChecked(true);
        part<QSpinBox>(dialog, "FontSizeEdit")->setValue(48);
        part<QPushButton>(dialog, "OKBtn")->click();
    });
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:48"));
    const QByteArray settings = closeAndReadSettings(fixture);
    // One search string over three lines pins their order and CRLF ends too; the cleared text must
    // be stored as an empty value, not left out.
    QVERIFY(settings.contains("MiniPrev=\r\nMiniPrevUseFont=1\r\nPreviewSize=48\r\n"));
}

void tst_OptionsCommand::otherEndingsChangeNothing_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void tst_OptionsCommand::otherEndingsChangeNothing()
{
    QFETCH(int, ending);
    MainWindowFixture fixture;
    const int refreshes = fixture.source.calls;
    withOptions(fixture, [ending](OptionsDialog& dialog) {
        part<QLineEdit>(dialog, "MiniPreviewStringEdit")->setText(QStringLiteral("changed"));
        part<QCheckBox>(dialog, "MiniPreviewFontName")->setChecked(true);
        part<QSpinBox>(dialog, "FontSizeEdit")->setValue(40);
        if (ending == 0) {
            part<QPushButton>(dialog, "CancelBtn")->click();
        } else if (ending == 1) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            dialog.close();
        }
    });
    QCOMPARE(fixture.source.calls, refreshes);
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:12"));
    // All three controls were changed before the dialog ended, so each value here must be the one
    // from before, not "changed", 1 or 40.
    QVERIFY(closeAndReadSettings(fixture).contains(
        "MiniPrev=ABC abc\r\nMiniPrevUseFont=0\r\nPreviewSize=12\r\n"));
}

void tst_OptionsCommand::sizeShownWithinRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("below zero from the wheel") << -3 << 0;
    QTest::newRow("above the spin's range") << 1200 << 999;
}

void tst_OptionsCommand::sizeShownWithinRange()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    MainWindowFixture fixture("[Preview]\r\nPreviewSize=" + QByteArray::number(stored) + "\r\n");
    withOptions(fixture, [shown](OptionsDialog& dialog) {
        QCOMPARE(part<QSpinBox>(dialog, "FontSizeEdit")->value(), shown);
        part<QPushButton>(dialog, "OKBtn")->click();
    });
    // OK takes over the bounded number: a stored -3 is shown as 0 and the panel then reads 0,
    // while 1200 becomes 999.
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(shown));
}

void tst_OptionsCommand::longHintReachesMainStatusBar()
{
    MainWindowFixture fixture;
    withOptions(fixture, [&fixture](OptionsDialog& dialog) {
        // Sent by hand, so the test does not depend on where the real mouse is. The button has no
        // hint, so entering it must empty the panel that the text field filled.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(part<QLineEdit>(dialog, "MiniPreviewStringEdit"), &enter);
        QCOMPARE(fixture.panel(0), QStringLiteral("ミニプレビュー文章"));
        QApplication::sendEvent(part<QPushButton>(dialog, "OKBtn"), &enter);
        QCOMPARE(fixture.panel(0), QString());
        dialog.reject();
    });
}

KALMORIA_TEST_MAIN(tst_OptionsCommand)
#include "tst_OptionsCommand.moc"
