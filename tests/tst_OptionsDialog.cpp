/*
 * Tests the options dialog on its own, without a main window: its look, keyboard handling, hints
 * and the limits on what its two fields accept. Every test makes a fresh dialog from default
 * options and reaches the controls by object name. Tests that depend on focus, keys or hovering
 * first wait until the dialog is the active window; those that only set values or send an input
 * method event never show it. The data functions supply the rows, and both hint tests share one
 * table.
 */
#include "FontsTestMain.h"
#include "OptionsDialog.h"
#include "QtFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

class tst_OptionsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void tabOrderStartsOnOk();
    void keysCloseDialog_data();
    void keysCloseDialog();
    void sizeFieldReadsTypedText_data();
    void sizeFieldReadsTypedText();
    void sizeSetFromCodeIsBounded_data();
    void sizeSetFromCodeIsBounded();
    void tooltipUnderMouse_data();
    void tooltipUnderMouse();
    void longHintUnderMouse_data();
    void longHintUnderMouse();
    void acceleratorsMoveFocus_data();
    void acceleratorsMoveFocus();
    void acceleratorTogglesCheckBox();
    void sampleTextKeptInCodePage_data();
    void sampleTextKeptInCodePage();

private:
    static void hintRows();
};

namespace {

// The dialog's control named `name`.
template <typename T> T* part(const OptionsDialog& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Shows the dialog and waits for the window system to activate it, because focusWidget() is of no
// use before that. Returns false if the wait times out, so callers wrap it in QVERIFY.
bool showActive(OptionsDialog& dialog)
{
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog);
}

// Gives an empty string when no widget has the focus, so a lost focus shows up as a failed
// comparison and not as a crash.
QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Searches by the common base class, so that a data row can name a button, a field or the check
// box alike.
QWidget* control(OptionsDialog& dialog, const QString& name)
{
    return dialog.findChild<QWidget*>(name);
}

} // namespace

void tst_OptionsDialog::window()
{
    OptionsDialog dialog(Options{});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定"));
    // One pixel taller than drawn for: the tests' interface font, hinted along the vertical
    // only, gives a group box's title a pixel more than the field below it leaves.
    QCOMPARE(dialog.size(), QSize(313, 215));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!dialog.isSizeGripEnabled());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(dialog.font().family(), QtFonts::interfaceFont(12).family());
    QCOMPARE(dialog.font().pixelSize(), 12);
    QVERIFY(showActive(dialog));
    // Centred before the frame is known: off by no more than the frame's own thickness.
    const QPoint offCentre =
        dialog.geometry().center() - dialog.screen()->availableGeometry().center();
    // The distance from the frame's corner to the contents' corner: the left border's width and
    // the title bar's height. manhattanLength() adds the two, so a border of 1 and a title bar of
    // 20 would allow 21 pixels in all.
    const QPoint frame = dialog.geometry().topLeft() - dialog.frameGeometry().topLeft();
    QVERIFY(offCentre.manhattanLength() <= frame.manhattanLength());
}

void tst_OptionsDialog::tabOrderStartsOnOk()
{
    OptionsDialog dialog(Options{});
    QVERIFY(showActive(dialog));
    QCOMPARE(focusName(), QStringLiteral("OKBtn"));
    QStringList visited;
    // Four steps visit the other controls and the fifth must come back to OK, which shows that the
    // chain is closed.
    for (int i = 0; i < 5; ++i) {
        // The focus widget is asked for anew at each step, since the key before has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, QStringList({"CancelBtn", "FontSizeEdit", "MiniPreviewStringEdit",
                                   "MiniPreviewFontName", "OKBtn"}));
}

void tst_OptionsDialog::keysCloseDialog_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter at once") << "OKBtn" << Qt::Key_Return << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << "OKBtn" << Qt::Key_Enter << int(QDialog::Accepted);
    // Enter presses a focused Cancel button; in the other rows that use Enter, it accepts the
    // dialog wherever the focus is.
    QTest::newRow("Enter on Cancel") << "CancelBtn" << Qt::Key_Return << int(QDialog::Rejected);
    QTest::newRow("Enter in the size field")
        << "FontSizeEdit" << Qt::Key_Return << int(QDialog::Accepted);
    QTest::newRow("Enter in the sample text")
        << "MiniPreviewStringEdit" << Qt::Key_Return << int(QDialog::Accepted);
    QTest::newRow("Enter on the check box")
        << "MiniPreviewFontName" << Qt::Key_Return << int(QDialog::Accepted);
    QTest::newRow("Esc") << "OKBtn" << Qt::Key_Escape << int(QDialog::Rejected);
    QTest::newRow("Esc in the sample text")
        << "MiniPreviewStringEdit" << Qt::Key_Escape << int(QDialog::Rejected);
}

void tst_OptionsDialog::keysCloseDialog()
{
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(int, result);
    OptionsDialog dialog(Options{});
    QVERIFY(showActive(dialog));
    control(dialog, focus)->setFocus();
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), key);
    // Exactly one signal: a key handled both by the focused control and by the dialog would
    // otherwise end it twice unnoticed.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), result);
}

void tst_OptionsDialog::sizeFieldReadsTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Qt::Key>("leaveBy");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // Built from the default locale's own separator, so the row types a real decimal number, "1.5"
    // or "1,5", wherever the test runs.
    const QString decimal = QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("5");
    // The field held 12 before it was emptied, so 0 here shows that unreadable text does not bring
    // the earlier value back.
    QTest::newRow("empty") << ""
                           << "" << Qt::Key_Return << 0 << "0";
    QTest::newRow("lone minus") << "-"
                                << "-" << Qt::Key_Return << 0 << "0";
    QTest::newRow("lone plus") << "+"
                               << "+" << Qt::Key_Tab << 0 << "0";
    // A minus sign can be typed and stays visible until the field is left; only then does -5 turn
    // into 0. The next row expects the same when Enter ends the dialog.
    QTest::newRow("negative, Tab") << "-5"
                                   << "-5" << Qt::Key_Tab << 0 << "0";
    QTest::newRow("negative, Enter") << "-5"
                                     << "-5" << Qt::Key_Return << 0 << "0";
    QTest::newRow("decimal is no integer") << decimal << decimal << Qt::Key_Tab << 0 << "0";
    QTest::newRow("signed") << "+7"
                            << "+7" << Qt::Key_Tab << 7 << "7";
    // Characters are refused one by one: "4" enters, "a" is dropped, "2" enters, and the rest of
    // the typing goes on.
    QTest::newRow("letters refused") << "4a2"
                                     << "42" << Qt::Key_Tab << 42 << "42";
    QTest::newRow("space refused") << "4 2"
                                   << "42" << Qt::Key_Return << 42 << "42";
    // The fourth character is dropped, so 1200 becomes 120 and is not bounded to 999 as a value
    // set from code is.
    QTest::newRow("three characters at most") << "1200"
                                              << "120" << Qt::Key_Tab << 120 << "120";
}

void tst_OptionsDialog::sizeFieldReadsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(Qt::Key, leaveBy);
    QFETCH(int, value);
    QFETCH(QString, text);
    OptionsDialog dialog(Options{});
    part<QSpinBox>(dialog, "FontSizeEdit")->setValue(12);
    QVERIFY(showActive(dialog));
    part<QSpinBox>(dialog, "FontSizeEdit")->setFocus();
    part<QSpinBox>(dialog, "FontSizeEdit")->selectAll();
    // Empties the field explicitly, because the row that types nothing would otherwise leave the
    // 12 in place.
    QTest::keyClick(part<QSpinBox>(dialog, "FontSizeEdit"), Qt::Key_Backspace);
    QTest::keyClicks(part<QSpinBox>(dialog, "FontSizeEdit"), typed);
    // Checked before the leaving key, as the text still being typed may differ from what the field
    // settles on: "-" is shown here, "0" afterwards.
    QCOMPARE(part<QSpinBox>(dialog, "FontSizeEdit")->text(), shown);
    QTest::keyClick(part<QSpinBox>(dialog, "FontSizeEdit"), leaveBy);
    // After Return the dialog has been accepted, but it lives on this function's stack, so its
    // field can still be read.
    QCOMPARE(part<QSpinBox>(dialog, "FontSizeEdit")->value(), value);
    QCOMPARE(part<QSpinBox>(dialog, "FontSizeEdit")->text(), text);
}

void tst_OptionsDialog::sizeSetFromCodeIsBounded_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    // Beyond what three typed characters allow, so the value's range has to catch it and not the
    // length limit.
    QTest::newRow("above the range") << 1200 << "999";
    QTest::newRow("below the range") << -3 << "0";
    QTest::newRow("in range") << 12 << "12";
}

void tst_OptionsDialog::sizeSetFromCodeIsBounded()
{
    QFETCH(int, size);
    QFETCH(QString, text);
    OptionsDialog dialog(Options{});
    part<QSpinBox>(dialog, "FontSizeEdit")->setValue(size);
    QCOMPARE(part<QSpinBox>(dialog, "FontSizeEdit")->text(), text);
}

// Points in dialog coordinates, each over one control or over a container's bare area.
void tst_OptionsDialog::hintRows()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("longHint");
    QTest::newRow("size field")
        << QPoint(120, 103)
        << QStringLiteral(
               "プレビュー画面の文字サイズを指定します。\n"
               "なお、フォントサイズは、フォントリスト以外の場所にカーソルがある状態で、\n"
               "マウスホイールを上下させることでも変更できます。")
        << QStringLiteral("プレビュー文字サイズ設定");
    QTest::newRow("check box")
        << QPoint(133, 58)
        << QStringLiteral("ミニプレビューの文章を、\nフォントの名前で書くようにします。")
        << QStringLiteral("ミニプレビューの文章を、フォント名と同じにする");
    // GIVEN no hint of its own, WHEN hovered, THEN the group box's status text shows,
    // but never the group box's tooltip.
    QTest::newRow("sample text") << QPoint(157, 36) << QString()
                                 << QStringLiteral("ミニプレビュー文章");
    QTest::newRow("sample group box")
        << QPoint(76, 60) << QString() << QStringLiteral("ミニプレビュー文章");
    // No text of its own and none inherited: the long hint must become empty, not keep the one
    // shown before.
    QTest::newRow("size group box") << QPoint(216, 105) << QString() << QString();
    QTest::newRow("OK") << QPoint(116, 192) << QString() << QString();
    QTest::newRow("Cancel") << QPoint(196, 192) << QString() << QString();
    QTest::newRow("bevel") << QPoint(20, 100) << QString() << QString();
    QTest::newRow("dialog") << QPoint(10, 190) << QString() << QString();
}

void tst_OptionsDialog::tooltipUnderMouse_data()
{
    hintRows();
}

void tst_OptionsDialog::tooltipUnderMouse()
{
    QFETCH(QPoint, point);
    QFETCH(QString, tooltip);
    OptionsDialog dialog(Options{});
    QVERIFY(showActive(dialog));
    // childAt() gives null over the dialog's bare area, where the event then goes to the dialog
    // itself.
    QWidget* target = dialog.childAt(point) ? dialog.childAt(point) : &dialog;
    const QPoint local = target->mapFrom(&dialog, point);
    // Sending the help event directly avoids the hover delay. It needs the same point twice,
    // relative to the target and to the screen.
    QHelpEvent help(QEvent::ToolTip, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &help);
    // A tooltip that is not showing counts as an empty string, which is what rows without one
    // expect.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
    // The tooltip is shared by the whole application, so one left open could be taken for the next
    // row's.
    QToolTip::hideText();
}

void tst_OptionsDialog::longHintUnderMouse_data()
{
    hintRows();
}

void tst_OptionsDialog::longHintUnderMouse()
{
    QFETCH(QPoint, point);
    QFETCH(QString, longHint);
    OptionsDialog dialog(Options{});
    QVERIFY(showActive(dialog));
    QSignalSpy hints(&dialog, &OptionsDialog::longHintChanged);
    // Start from a control with a hint, so that every row sees the hint change.
    QTest::mouseMove(&dialog, QPoint(133, 58));
    // In the check box row this is the same point as before, so the hint compared is the one that
    // the first move brought.
    QTest::mouseMove(&dialog, point);
    QVERIFY(!hints.isEmpty());
    // Only the last signal counts, since the way to the point may pass through other hints.
    QCOMPARE(hints.last().at(0).toString(), longHint);
}

void tst_OptionsDialog::acceleratorsMoveFocus_data()
{
    QTest::addColumn<QString>("focusedEarlier");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("focus");
    QTest::newRow("F") << "OKBtn" << Qt::Key_F << "FontSizeEdit";
    QTest::newRow("S") << "OKBtn" << Qt::Key_S << "MiniPreviewStringEdit";
    // A group box would return to the child focused last; S still means the text field.
    QTest::newRow("S after the check box had the focus")
        << "MiniPreviewFontName" << Qt::Key_S << "MiniPreviewStringEdit";
    QTest::newRow("N") << "OKBtn" << Qt::Key_N << "MiniPreviewFontName";
}

void tst_OptionsDialog::acceleratorsMoveFocus()
{
    QFETCH(QString, focusedEarlier);
    QFETCH(Qt::Key, key);
    QFETCH(QString, focus);
    OptionsDialog dialog(Options{});
    QVERIFY(showActive(dialog));
    control(dialog, focusedEarlier)->setFocus();
    // OK takes the focus after the earlier control, so a group box has a child to remember while
    // the key is still pressed from outside it.
    part<QPushButton>(dialog, "OKBtn")->setFocus();
    QTest::keyClick(part<QPushButton>(dialog, "OKBtn"), key, Qt::AltModifier);
    QCOMPARE(focusName(), focus);
}

void tst_OptionsDialog::acceleratorTogglesCheckBox()
{
    OptionsDialog dialog(Options{});
    QVERIFY(showActive(dialog));
    QTest::keyClick(part<QPushButton>(dialog, "OKBtn"), Qt::Key_N, Qt::AltModifier);
    // Keeps the event loop running until the state changes, as the toggle need not be complete
    // when keyClick() returns. The second press, from the check box itself, must turn it off
    // again.
    QTRY_VERIFY(part<QCheckBox>(dialog, "MiniPreviewFontName")->isChecked());
    QTest::keyClick(part<QCheckBox>(dialog, "MiniPreviewFontName"), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(!part<QCheckBox>(dialog, "MiniPreviewFontName")->isChecked());
}

void tst_OptionsDialog::sampleTextKeptInCodePage_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::newRow("kanji kept") << "" << 0 << QStringLiteral("日本語") << QStringLiteral("日本語")
                                << 3;
    QTest::newRow("accented letter") << "" << 0 << QStringLiteral("\u00E9") << "?" << 1;
    // The emoji takes two UTF-16 units in a QString, yet must give a single "?" and leave the
    // cursor at 1, not 2.
    QTest::newRow("emoji is one character") << "" << 0 << QStringLiteral("😀") << "?" << 1;
    // Three characters go in between "a" and "b"; the middle one is not in the code page. The
    // cursor moves from 1 to 1 + 3 = 4, behind the inserted text and not to the line's end.
    QTest::newRow("inserted mid-text")
        << "ab" << 1 << QStringLiteral("日\u0105本") << QStringLiteral("a日?本b") << 4;
}

void tst_OptionsDialog::sampleTextKeptInCodePage()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, committed);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    OptionsDialog dialog(Options{});
    part<QLineEdit>(dialog, "MiniPreviewStringEdit")->setText(before);
    part<QLineEdit>(dialog, "MiniPreviewStringEdit")->setCursorPosition(cursor);
    // A commit delivers the whole string at once at the cursor, as an input method does, so the
    // field has to convert it in one piece and not key by key.
    QInputMethodEvent input;
    input.setCommitString(committed);
    QApplication::sendEvent(part<QLineEdit>(dialog, "MiniPreviewStringEdit"), &input);
    QCOMPARE(part<QLineEdit>(dialog, "MiniPreviewStringEdit")->text(), after);
    QCOMPARE(part<QLineEdit>(dialog, "MiniPreviewStringEdit")->cursorPosition(), cursorAfter);
}

KALMORIA_TEST_MAIN(tst_OptionsDialog)
#include "tst_OptionsDialog.moc"
