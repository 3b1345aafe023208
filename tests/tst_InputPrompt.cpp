/*
 * Drives InputPrompt::ask as a user would and checks the dialog's texts, the ways of closing it
 * and the limits on what its field takes. The call to ask blocks while the dialog is open, so each
 * test first queues its actions through whenPromptShows and only then calls ask. The queued
 * function finds the dialog's widgets by object name, types, and closes the dialog, which lets ask
 * return. The string passed to ask carries the initial text in and the result out.
 */
#include "FontsTestMain.h"
#include "InputPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Each prompt here opens with this text, so getting it back means that nothing was typed or that
// the edit was dropped.
const QString InitialValue = QStringLiteral("ABC abc");

// Acts on the modal prompt once its own event loop runs.
void whenPromptShows(const std::function<void(QDialog*)>& act)
{
    // A zero timer fires only from a running event loop, here the one inside ask, so it must be
    // queued before ask is called. `act` is captured by value because this function returns long
    // before it runs.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            act(dialog);
        }
    });
}

// Null when no child has this object name. Callers use the result unchecked, so the names are part
// of what the dialog must provide.
QLineEdit* editOf(QDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("Edit"));
}

QPushButton* buttonOf(QDialog* dialog, const QString& name)
{
    return dialog->findChild<QPushButton*>(name);
}

// Keys for ASCII; what a keyboard has no key for arrives from an input method, one
// character at a time.
void type(QLineEdit* edit, const QString& text)
{
    // Walks UTF-16 units: for "表 x" the first goes out as an input method commit, the space and
    // the x as key clicks.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(c);
        QApplication::sendEvent(edit, &commit);
    }
}

// Types `typed` into the prompt and confirms it with OK.
QString confirmedText(const QString& typed)
{
    // The prompt opens with its whole text selected, so the first character typed replaces
    // InitialValue; an empty `typed` leaves it as it was.
    whenPromptShows([typed](QDialog* dialog) {
        type(editOf(dialog), typed);
        QTest::mouseClick(buttonOf(dialog, QStringLiteral("OKButton")), Qt::LeftButton);
    });
    QString value = InitialValue;
    InputPrompt::ask(QStringLiteral("prompt"), value);
    return value;
}

} // namespace

enum class Finish
{
    OkButton,
    EnterKey,
    CancelButton,
    EscapeKey,
    CloseBox
};
// Lets a test row hold a Finish for addColumn and QFETCH. The macro has to stand outside any
// namespace, and so does the enum with it.
Q_DECLARE_METATYPE(Finish)

class tst_InputPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void promptShowsCaptionPromptAndSelectedValue();
    void finishing_data();
    void finishing();
    void fieldRefusesA256thCharacter();
    void charactersOutsideCodePage932BecomeQuestionMarks();
};

void tst_InputPrompt::initTestCase()
{
    // QTest runs this before the first test; the caption test expects this name as the dialog's
    // title.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kalmoria"));
}

void tst_InputPrompt::promptShowsCaptionPromptAndSelectedValue()
{
    QString caption, prompt, selected, okText, cancelText;
    bool wordWrap = false;
    bool okIsDefault = false;
    // Only copies values out and leaves the checks for later: a failing QCOMPARE returns from the
    // function it stands in, here the lambda, which would skip reject() and leave ask blocked.
    // Capturing by reference works because ask returns only after this has run.
    whenPromptShows([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        const auto* label = dialog->findChild<QLabel*>(QStringLiteral("Prompt"));
        prompt = label->text();
        wordWrap = label->wordWrap();
        selected = editOf(dialog)->selectedText();
        const QPushButton* ok = buttonOf(dialog, QStringLiteral("OKButton"));
        okText = ok->text();
        okIsDefault = ok->isDefault();
        cancelText = buttonOf(dialog, QStringLiteral("CancelButton"))->text();
        dialog->reject();
    });
    QString value = InitialValue;
    InputPrompt::ask(QStringLiteral("プレビューに表示する文字列を入力してください"), value);

    QCOMPARE(caption, QStringLiteral("Kalmoria"));
    QCOMPARE(prompt, QStringLiteral("プレビューに表示する文字列を入力してください"));
    QVERIFY(wordWrap);
    QCOMPARE(selected, InitialValue);
    QCOMPARE(okText, QStringLiteral("OK"));
    QVERIFY(okIsDefault);
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
}

void tst_InputPrompt::finishing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Finish>("finish");
    // `confirmed` is what ask returns and `expected` is what the string holds afterwards. The rows
    // that cancel type "xyz" and still expect InitialValue, so a dropped edit must not reach the
    // caller.
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK without editing") << QString() << Finish::OkButton << true << InitialValue;
    QTest::newRow("Enter without editing") << QString() << Finish::EnterKey << true << InitialValue;
    QTest::newRow("OK after editing")
        << QStringLiteral("表示 x") << Finish::OkButton << true << QStringLiteral("表示 x");
    QTest::newRow("Enter after editing")
        << QStringLiteral("xyz") << Finish::EnterKey << true << QStringLiteral("xyz");
    QTest::newRow("Cancel after editing")
        << QStringLiteral("xyz") << Finish::CancelButton << false << InitialValue;
    QTest::newRow("Esc after editing")
        << QStringLiteral("xyz") << Finish::EscapeKey << false << InitialValue;
    QTest::newRow("close box after editing")
        << QStringLiteral("xyz") << Finish::CloseBox << false << InitialValue;
}

void tst_InputPrompt::finishing()
{
    QFETCH(QString, typed);
    QFETCH(Finish, finish);
    QFETCH(bool, confirmed);
    QFETCH(QString, expected);
    whenPromptShows([typed, finish](QDialog* dialog) {
        QLineEdit* edit = editOf(dialog);
        type(edit, typed);
        switch (finish) {
        case Finish::OkButton:
            QTest::mouseClick(buttonOf(dialog, QStringLiteral("OKButton")), Qt::LeftButton);
            break;
        case Finish::EnterKey:
            // Sent to the field, not to the button: a line edit passes Return on to its dialog,
            // which presses the default button.
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case Finish::CancelButton:
            QTest::mouseClick(buttonOf(dialog, QStringLiteral("CancelButton")), Qt::LeftButton);
            break;
        case Finish::EscapeKey:
            QTest::keyClick(edit, Qt::Key_Escape);
            break;
        case Finish::CloseBox:
            dialog->close();
            break;
        }
    });
    QString value = InitialValue;
    QCOMPARE(InputPrompt::ask(QStringLiteral("prompt"), value), confirmed);
    QCOMPARE(value, expected);
}

void tst_InputPrompt::fieldRefusesA256thCharacter()
{
    // Of 256 keystrokes the first 255 stay and the last is refused; the text already typed is
    // kept.
    QCOMPARE(confirmedText(QString(256, u'x')), QString(255, u'x'));
}

// Both ą and 表 arrive through the input method, yet only ą is replaced, so the code page decides
// and not the ASCII range.
void tst_InputPrompt::charactersOutsideCodePage932BecomeQuestionMarks()
{
    // ą is not in code page 932; the characters typed after it land after its "?"
    QCOMPARE(confirmedText(QStringLiteral("a\u0105b表")), QStringLiteral("a?b表"));
}

KALMORIA_TEST_MAIN(tst_InputPrompt)
#include "tst_InputPrompt.moc"
