#include "Option.h"

#include "CodePageInput.h"
#include "Hints.h"
#include "InterfaceFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {

// A fixed dialog border: title and close button only, and no resizing.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                        Qt::MSWindowsFixedSizeDialogHint;

// The spin edit that the size settings were made for: any text of its few characters may
// be typed, text that is no integer reads as the minimum, and what it yields is always in
// range, so the caller never sees a size the field would not show.
class SpinEdit : public QSpinBox
{
public:
    explicit SpinEdit(QWidget* parent) : QSpinBox(parent) { lineEdit()->setMaxLength(3); }

protected:
    QValidator::State validate(QString& input, int& /*pos*/) const override
    {
        if (!std::all_of(input.cbegin(), input.cend(),
                         [this](QChar c) { return isSpinCharacter(c); })) {
            return QValidator::Invalid;
        }
        bool ok = false;
        const int value = input.toInt(&ok);
        return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                              : QValidator::Intermediate;
    }

    int valueFromText(const QString& text) const override
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok ? std::clamp(value, minimum(), maximum()) : minimum();
    }

    // Runs when the text is read back (Enter, leaving the field): the text becomes the
    // value it reads as.
    void fixup(QString& input) const override { input = textFromValue(valueFromText(input)); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (refuses(*event)) {
            QApplication::beep();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }

private:
    bool isSpinCharacter(QChar c) const
    {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
               locale().decimalPoint() == QString(c);
    }

    bool refuses(const QKeyEvent& event) const
    {
        if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            return false;
        }
        const QString text = event.text();
        return std::any_of(text.cbegin(), text.cend(),
                           [this](QChar c) { return c.isPrint() && !isSpinCharacter(c); });
    }
};

} // namespace

TOptionDialog::TOptionDialog(QWidget* parent)
    : QDialog(parent, DialogFlags), OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("キャンセル"), this)),
      FontSize(new QGroupBox(QStringLiteral("プレビューのフォントサイズ(&F)"), this)),
      FontSizeEdit(new SpinEdit(FontSize)), Bevel(new QFrame(this)),
      MiniPreviewString(new QGroupBox(QStringLiteral("ミニプレビューの文章(&S)"), this)),
      MiniPreviewStringEdit(new QLineEdit(MiniPreviewString)),
      MiniPreviewFontName(
          new QCheckBox(QStringLiteral("フォント名を使用する(&N)"), MiniPreviewString))
{
    setUpWindow();
    setUpControls();
    setHints();
    setKeyboardOrder();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    keepInCodePage932(MiniPreviewStringEdit);
    watchMouseForHints();
}

void TOptionDialog::setUpWindow()
{
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFont(interfaceFont(12));
    setFixedSize(313, 214);
    // Centred on the screen rather than over the main window; an explicit position also
    // keeps QDialog from moving it when shown.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QWidget::screen();
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TOptionDialog::setUpControls()
{
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(79, 180, 74, 25);
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setDefault(true);

    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(159, 180, 75, 25);
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setGeometry(66, 75, 181, 47);
    FontSizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
    FontSizeEdit->setGeometry(24, 18, 61, 21);
    FontSizeEdit->setRange(0, 999);

    // Drawn behind the group boxes it frames, as a bevel is.
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setGeometry(4, 8, 297, 161);
    Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel->lower();

    MiniPreviewString->setObjectName(QStringLiteral("MiniPreviewString"));
    MiniPreviewString->setGeometry(71, 10, 170, 62);
    MiniPreviewStringEdit->setObjectName(QStringLiteral("MiniPreviewStringEdit"));
    MiniPreviewStringEdit->setGeometry(18, 16, 137, 20);
    // Whatever length the settings file brings back must come through the dialog whole.
    MiniPreviewStringEdit->setMaxLength(std::numeric_limits<int>::max());
    MiniPreviewFontName->setObjectName(QStringLiteral("MiniPreviewFontName"));
    MiniPreviewFontName->setGeometry(22, 37, 145, 23);
}

void TOptionDialog::setHints()
{
    setHint(
        FontSizeEdit,
        QStringLiteral("プレビュー画面の文字サイズを指定します。\r"
                       "なお、フォントサイズは、フォントリスト以外の場所にカーソルがある状態で、\r"
                       "マウスホイールを上下させることでも変更できます。"
                       "|プレビュー文字サイズ設定"),
        Tooltip::Shown);
    setHint(MiniPreviewString,
            QStringLiteral("ミニプレビューに使用する文章を指定します。\r"
                           "\"フォント名を使用する\"にチェックが入っている場合、\r"
                           "この設定は無効になります。"
                           "|ミニプレビュー文章"),
            Tooltip::Hidden);
    setHint(MiniPreviewFontName,
            QStringLiteral("ミニプレビューの文章を、\r"
                           "フォントの名前で書くようにします。"
                           "|ミニプレビューの文章を、フォント名と同じにする"),
            Tooltip::Shown);
}

void TOptionDialog::setKeyboardOrder()
{
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, FontSizeEdit);
    setTabOrder(FontSizeEdit, MiniPreviewStringEdit);
    setTabOrder(MiniPreviewStringEdit, MiniPreviewFontName);
    OKBtn->setFocus();
}

void TOptionDialog::watchMouseForHints()
{
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool TOptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        Q_EMIT longHintChanged(longHintOf(widget));
        break;
    case QEvent::Leave:
        // Leaving a child puts the mouse back over its container, which gets no Enter.
        Q_EMIT longHintChanged(longHintOf(widget->parentWidget()));
        break;
    case QEvent::Shortcut:
        return focusGroupEdit(watched);
    default:
        break;
    }
    return false;
}

// A group box's own accelerator would focus the child that last had the focus; the
// accelerators of these two always lead to their edit field.
bool TOptionDialog::focusGroupEdit(QObject* group)
{
    QWidget* edit = group == FontSize            ? static_cast<QWidget*>(FontSizeEdit)
                    : group == MiniPreviewString ? MiniPreviewStringEdit
                                                 : nullptr;
    if (!edit) {
        return false;
    }
    edit->setFocus(Qt::ShortcutFocusReason);
    return true;
}
