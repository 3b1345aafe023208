/*
 * Runs the real main window over the fixture fonts and checks what each kind and check box lists,
 * the status panels, shortcuts, copying, and the state after a refresh that throws. Widgets and
 * actions are found by object name, so renaming one in the window breaks these tests. Each test
 * builds its own window on its own temporary directory, so nothing left there reaches the next
 * test. fixtureRows turns the list into pairs of name and character set that can be compared
 * whole, and CountingSource stands in for the installed fonts where refreshes are counted or made
 * to fail.
 */
#include "Charsets.h"
#include "FontListModel.h"
#include "FontsTestMain.h"
#include "InstalledFonts.h"
#include "MainWindow.h"
#include "MessageDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <stdexcept>

namespace {

// The installed (fixture) fonts, counting refreshes and failing on demand.
class CountingSource final : public FontFamilySource
{
public:
    // Counts each request for the families, failed ones included, because it goes up before the
    // throw.
    int calls = 0;
    // While set, each request throws; clearing it makes the source work again.
    bool fail = false;
    QList<FontFamilyRecord> families() override
    {
        ++calls;
        if (fail) {
            throw std::runtime_error("font source failed");
        }
        return installedFonts().families();
    }
};

using Rows = QList<QPair<QString, int>>;

// The fixture rows of the list, in displayed order (the real Japanese font is left out).
Rows fixtureRows(const MainWindow& window)
{
    const auto* list = window.findChild<QListView*>(QStringLiteral("FontList"));
    const QAbstractItemModel* model = list->model();
    Rows rows;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, 0);
        const QString name = index.data().toString();
        // Searching inside the name lets vertical faces through, which start with "@". Leaving off
        // the first letter makes its case irrelevant, so a twin spelled "kalmoria" would show up
        // as an extra row.
        if (name.contains(QStringLiteral("almoria")) ||
            name.contains(QStringLiteral("カルモリア"))) {
            rows.append({name, index.data(FontListModel::CharsetRole).toInt()});
        }
    }
    return rows;
}

// Panels are numbered from 0: panel 0 shows hints and panel 1 the kind in use. A number without a
// label gives a null pointer here.
QString panelText(const MainWindow& window, int panel)
{
    return window.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))->text();
}

// Null when the window has no action of this name; the callers use the result without a check.
QAction* action(const MainWindow& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

QCheckBox* checkBox(const MainWindow& window, const char* name)
{
    return window.findChild<QCheckBox*>(QString::fromLatin1(name));
}

const QString mincho = QStringLiteral("カルモリア明朝");

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindMenuItems_data();
    void kindMenuItems();
    void kindsListTheirFamilies_data();
    void kindsListTheirFamilies();
    void trueTypeOnlyHidesBitmapInEveryKind();
    void verticalFacesOnlyWhenAsked();
    void uncheckingTheKindKeepsThePreviousKind();
    void refreshCommandsAndShortcuts();
    void controlTopMost();
    void plainCKeyInPreviewRunsCopy();
    void longHintsInPanelZero();
    void failedRefreshClosesWaitBoxAndKeepsListWhole();
    void noRowSelectedAfterRefresh();
};

void tst_MainWindow::kindMenuItems_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // Positions count the separator, which takes place 1, so the second kind stands at 2.
    QTest::newRow("all fonts") << 0 << "ShowAllFont" << QStringLiteral("すべてのフォント(&A)")
                               << QStringLiteral("すべてのフォントを表示します。");
    QTest::newRow("Japanese, after the separator")
        << 2 << "ShowJapaneseFont" << QStringLiteral("日本語フォント(SHIFTJIS_CHARSET &J)")
        << QStringLiteral("日本語のフォントのみを表示します。");
    QTest::newRow("English") << 3 << "ShowEnglishFont"
                             << QStringLiteral("英字フォント(ANSI_CHARSET &E)")
                             << QStringLiteral("英字のフォントのみを表示します。");
    QTest::newRow("symbol") << 4 << "ShowSignFont"
                            << QStringLiteral("記号フォント(SYMBOL_CHARSET &S)")
                            << QStringLiteral("記号のフォントのみを表示します。");
    QTest::newRow("the others") << 5 << "ShowOtherFont" << QStringLiteral("そのほかのフォント(&O)")
                                << QStringLiteral("そのほかのフォントを表示します。");
}

// GIVEN the main window WHEN its kind menu is opened THEN each kind is at its place with its
// caption, and its hint goes to the status bar.
void tst_MainWindow::kindMenuItems()
{
    QFETCH(int, position);
    QFETCH(QString, objectName);
    QTemporaryDir dir;
    // `dir` is declared before `window` here and in the other tests, so the window is destroyed
    // first and its directory still exists until then.
    MainWindow window(installedFonts(), dir.path());
    const QMenu* menu = window.findChild<QMenu*>(QStringLiteral("KindMenu"));
    QVERIFY(menu);
    // value() gives null for a position past the end, so a menu that is too short fails the next
    // check instead of crashing.
    const QAction* item = menu->actions().value(position);
    QVERIFY(item);
    QCOMPARE(item->objectName(), objectName);
    QTEST(item->text(), "caption");
    QTEST(item->statusTip(), "hint");
    QVERIFY(menu->actions().value(1)->isSeparator());
}

void tst_MainWindow::kindsListTheirFamilies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<Rows>("rows");
    // A family gets one row, with the character set of its first report that passes the filter.
    // The Mincho font shows this: 128 under all fonts and under Japanese, but 0 under English,
    // where its 128 report is filtered out.
    QTest::newRow("all: first passing report, case twin once")
        << "ShowAllFont" << QStringLiteral("すべて表示")
        << Rows{{"Kalmoria Bitmap", 0}, {"Kalmoria Case", 0},    {"Kalmoria Greek", 161},
                {"Kalmoria Heavy", 0},  {"Kalmoria NoBits", 0},  {"Kalmoria Slanted", 0},
                {"Kalmoria Symbol", 2}, {"Kalmoria Western", 0}, {mincho, 128}};
    QTest::newRow("Japanese") << "ShowJapaneseFont" << QStringLiteral("日本語")
                              << Rows{{mincho, 128}};
    QTest::newRow("English") << "ShowEnglishFont" << QStringLiteral("英字")
                             << Rows{{"Kalmoria Bitmap", 0},
                                     {"Kalmoria Case", 0},
                                     {"Kalmoria Heavy", 0},
                                     {"Kalmoria NoBits", 0},
                                     {"Kalmoria Slanted", 0},
                                     {"Kalmoria Western", 0},
                                     {mincho, 0}};
    QTest::newRow("symbol") << "ShowSignFont" << QStringLiteral("記号")
                            << Rows{{"Kalmoria Symbol", 2}};
    // Kalmoria Western is listed with 0 under English and with 238 here, since its report for 0
    // does not pass this kind. Kalmoria NoBits likewise changes from 0 to 204.
    QTest::newRow("other: first set that is none of 128, 0, 2")
        << "ShowOtherFont" << QStringLiteral("そのほか")
        << Rows{{"Kalmoria Greek", 161}, {"Kalmoria NoBits", 204}, {"Kalmoria Western", 238}};
}

void tst_MainWindow::kindsListTheirFamilies()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QFETCH(Rows, rows);
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    QAction* item = window.findChild<QAction*>(kind);
    // Triggering a kind that is already checked would uncheck it, so only an unchecked one is
    // triggered.
    if (!item->isChecked()) {
        item->trigger();
    }
    QVERIFY(item->isChecked());
    QCOMPARE(fixtureRows(window), rows);
    // The status text is checked along with the rows, so the panel and the list must follow the
    // same kind.
    QCOMPARE(panelText(window, 1), status);
}

void tst_MainWindow::trueTypeOnlyHidesBitmapInEveryKind()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    // The box stays checked while the loop changes kinds, so the setting has to outlast a change
    // of kind.
    checkBox(window, "ShowTrueTypeOnly")->click();
    for (const char* kind : {"ShowAllFont", "ShowEnglishFont", "ShowOtherFont"}) {
        QAction* item = action(window, kind);
        if (!item->isChecked()) {
            item->trigger();
        }
        const Rows rows = fixtureRows(window);
        // Without this check an empty list would pass the loop below without testing anything.
        QVERIFY(!rows.isEmpty());
        for (const auto& row : rows) {
            QVERIFY2(row.first != QStringLiteral("Kalmoria Bitmap"), kind);
        }
    }
    // The loop ends on the other fonts, so this trigger checks all fonts again. With the box then
    // cleared, the bitmap font must come back.
    action(window, "ShowAllFont")->trigger();
    checkBox(window, "ShowTrueTypeOnly")->click();
    QVERIFY(fixtureRows(window).contains(qMakePair(QStringLiteral("Kalmoria Bitmap"), 0)));
}

void tst_MainWindow::verticalFacesOnlyWhenAsked()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    // Reads the list afresh on each call, so it can be used before and after a change.
    const auto hasVertical = [&] {
        for (const auto& row : fixtureRows(window)) {
            if (row.first.startsWith(QLatin1Char('@'))) {
                return true;
            }
        }
        return false;
    };
    QVERIFY(!hasVertical());
    checkBox(window, "ShowRowFont")->click();
    // The vertical face is a row of its own beside the horizontal one, both with character set
    // 128.
    QVERIFY(fixtureRows(window).contains(qMakePair(QLatin1Char('@') + mincho, 128)));
    QVERIFY(fixtureRows(window).contains(qMakePair(mincho, 128)));
}

void tst_MainWindow::uncheckingTheKindKeepsThePreviousKind()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    action(window, "ShowJapaneseFont")->trigger();
    QCOMPARE(window.kind(), qint32(SHIFTJIS_CHARSET));
    action(window, "ShowJapaneseFont")->trigger(); // choosing the checked kind unchecks it
    // After the second trigger no kind is checked at all; the window does not fall back to
    // checking all fonts.
    for (const char* kind :
         {"ShowAllFont", "ShowJapaneseFont", "ShowEnglishFont", "ShowSignFont", "ShowOtherFont"}) {
        QVERIFY(!action(window, kind)->isChecked());
    }
    // The kind in use is separate from the check marks: value, status text and rows all stay
    // Japanese.
    QCOMPARE(window.kind(), qint32(SHIFTJIS_CHARSET));
    QCOMPARE(panelText(window, 1), QStringLiteral("日本語"));
    QCOMPARE(fixtureRows(window), (Rows{{mincho, 128}}));
}

void tst_MainWindow::refreshCommandsAndShortcuts()
{
    CountingSource source;
    QTemporaryDir dir;
    MainWindow window(source, dir.path());
    window.show();
    // Shortcuts work only in the active window, so a key sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Building the window reads the families once; the counts below go on from there.
    QCOMPARE(source.calls, 1); // start-up
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(source.calls, 2);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    action(window, "ShowEnglishFont")->trigger();
    checkBox(window, "ShowRowFont")->click();
    checkBox(window, "ShowTrueTypeOnly")->click();
    // 2 so far plus one for the kind and one for each check box makes 5, so no command may refresh
    // twice or not at all.
    QCOMPARE(source.calls, 5);
    auto* preview = window.findChild<QPlainTextEdit*>(QStringLiteral("Preview"));
    preview->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The editor has the focus this time, and F5 must still reach the refresh command instead of
    // ending in the text field.
    QTest::keyClick(preview, Qt::Key_F5);
    QCOMPARE(source.calls, 6);
}

void tst_MainWindow::controlTopMost()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAction* topMost = action(window, "SetTopMost");
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(topMost->isChecked());
    // Asks the native window for its flags, not the widget, and fetches the handle anew after each
    // toggle, since a change of flags can replace it.
    QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    // Changing a QWidget's flags with setWindowFlags hides it, so the window has to be shown again
    // after each toggle.
    QVERIFY(window.isVisible());
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!topMost->isChecked());
    QVERIFY(!(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
}

void tst_MainWindow::plainCKeyInPreviewRunsCopy()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* list = window.findChild<QListView*>(QStringLiteral("FontList"));
    // Gives the copy command a current family; its name is what the clipboard must hold below.
    list->setCurrentIndex(list->model()->index(0, 0));
    auto* preview = window.findChild<QPlainTextEdit*>(QStringLiteral("Preview"));
    // Starting from an empty preview makes a stray "c" visible: the key must run the command and
    // type nothing.
    preview->setPlainText(QString());
    preview->setFocus();
    QSignalSpy copy(action(window, "CopyToClipbordFontMenu"), &QAction::triggered);
    QTest::keyClick(preview, Qt::Key_C);
    QCOMPARE(copy.size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), list->model()->index(0, 0).data().toString());
    QCOMPARE(preview->toPlainText(), QString());
    // Only C without modifiers is taken. Shift+C and the other letters are typed as usual, so the
    // count stays at 1 and the text becomes "Cab".
    QTest::keyClick(preview, 'C', Qt::ShiftModifier);
    QTest::keyClicks(preview, QStringLiteral("ab"));
    QCOMPARE(copy.size(), 1);
    QCOMPARE(preview->toPlainText(), QStringLiteral("Cab"));
}

void tst_MainWindow::longHintsInPanelZero()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    // Delivers the enter event straight to the widget, so the test does not depend on where the
    // real pointer is.
    const auto enter = [](QWidget* widget) {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(widget, &event);
    };
    enter(checkBox(window, "ShowRowFont"));
    QCOMPARE(panelText(window, 0), QStringLiteral("縦書きフォントも表示"));
    enter(checkBox(window, "ShowTrueTypeOnly"));
    QCOMPARE(panelText(window, 0), QStringLiteral("TrueTypeフォントのみを表示。"));
    // The list has no hint of its own, so entering it must clear the one left by the check box.
    enter(window.findChild<QListView*>(QStringLiteral("FontList")));
    QCOMPARE(panelText(window, 0), QString());
    // The viewport covers the editor's text area and receives the pointer events there, so the
    // event goes to it and not to the editor.
    enter(window.findChild<QPlainTextEdit*>(QStringLiteral("Preview"))->viewport());
    QCOMPARE(panelText(window, 0), QStringLiteral("フォントのプレビュー(編集可)"));
    // The tool tips are worded differently from the hints in panel 0, so the two texts are checked
    // separately.
    QCOMPARE(checkBox(window, "ShowRowFont")->toolTip(),
             QStringLiteral("縦書きフォントも表示するかどうか指定します。"));
    QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("Preview"))->toolTip(),
             QStringLiteral("選択したフォントのプレビューです。\nマウスホイールの上下で、フォントサ"
                            "イズを指定できます。"));
}

void tst_MainWindow::failedRefreshClosesWaitBoxAndKeepsListWhole()
{
    CountingSource source;
    QTemporaryDir dir;
    MainWindow window(source, dir.path());
    // Set only after the window is built, so the refresh at start-up succeeds and the one below is
    // the first to fail.
    source.fail = true;
    // The exception has to get through to the caller; the wait box must be closed on the way out,
    // which the loop below checks.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, window.refreshFontList());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QVERIFY(!(qobject_cast<MessageDialog*>(top) && top->isVisible()));
    }
    // After the failure the list holds none of the fixture rows, neither the earlier ones nor a
    // part of the new ones.
    QVERIFY(fixtureRows(window).isEmpty());
    source.fail = false;
    // A failed refresh must leave the window usable: with the source working again, the next one
    // fills the list.
    window.refreshFontList();
    QVERIFY(!fixtureRows(window).isEmpty());
}

void tst_MainWindow::noRowSelectedAfterRefresh()
{
    QTemporaryDir dir;
    MainWindow window(installedFonts(), dir.path());
    auto* list = window.findChild<QListView*>(QStringLiteral("FontList"));
    list->setCurrentIndex(list->model()->index(2, 0));
    // Confirms that there is a selection to lose; otherwise the last check would pass even if the
    // refresh did nothing.
    QVERIFY(list->selectionModel()->hasSelection());
    window.refreshFontList();
    QVERIFY(!list->selectionModel()->hasSelection());
}

KALMORIA_TEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
