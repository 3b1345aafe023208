#include "OptionsDialog.h"

#include "CaptionFit.h"
#include "CheckBoxPalette.h"
#include "CodePageInput.h"
#include "Hints.h"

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

OptionsDialog::OptionsDialog(const Options& options, QWidget* parent)
    : QDialog(parent, DialogFlags), m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"), this)),
      m_sizeGroup(new QGroupBox(QStringLiteral("プレビューのフォントサイズ(&F)"), this)),
      m_sizeEdit(new SpinEdit(m_sizeGroup)),
      m_sampleGroup(new QGroupBox(QStringLiteral("ミニプレビューの文章(&S)"), this)),
      m_sampleEdit(new QLineEdit(m_sampleGroup)),
      m_useFamilyName(new QCheckBox(QStringLiteral("フォント名を使用する(&N)"), m_sampleGroup))
{
    setUpWindow();
    setUpControls();
    fitCaptions();
    centreOnScreen();
    setUpTips();
    followPalette();
    setKeyboardOrder();
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    keepInCodePage932(m_sampleEdit);
    connect(new HintRouter(this), &HintRouter::longHintChanged, this,
            &OptionsDialog::longHintChanged);
    // A group box's own accelerator would focus the child that last had the focus.
    m_sizeGroup->installEventFilter(this);
    m_sampleGroup->installEventFilter(this);

    m_sampleEdit->setText(options.sampleText);
    m_useFamilyName->setChecked(options.sampleUsesFamilyName);
    m_sizeEdit->setValue(options.previewSize);
}

Options OptionsDialog::options() const
{
    return {m_sampleEdit->text(), m_useFamilyName->isChecked(), m_sizeEdit->value()};
}

void OptionsDialog::setUpWindow()
{
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowTitle(QStringLiteral("環境設定"));
}

void OptionsDialog::setUpControls()
{
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setGeometry(79, 180, 74, 25);
    m_ok->setDefault(true);

    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    m_cancel->setGeometry(159, 180, 75, 25);
    // The desktop's glyphs where its own dialog buttons show them, as in its message boxes.
    if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this)) {
        m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, m_ok));
        m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, m_cancel));
    }

    m_sizeGroup->setObjectName(QStringLiteral("FontSize"));
    m_sizeGroup->setGeometry(66, 75, 181, 47);
    m_sizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
    m_sizeEdit->setGeometry(24, 18, 61, 21);
    m_sizeEdit->setRange(0, 999);

    // Drawn behind the group boxes it frames, as a bevel is.
    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("Bevel"));
    m_bevel->setGeometry(4, 8, 297, 161);
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->lower();

    m_sampleGroup->setObjectName(QStringLiteral("MiniPreviewString"));
    m_sampleGroup->setGeometry(71, 10, 170, 62);
    m_sampleEdit->setObjectName(QStringLiteral("MiniPreviewStringEdit"));
    m_sampleEdit->setGeometry(18, 16, 137, 20);
    // Whatever length the settings file brings back must come through the dialog whole.
    m_sampleEdit->setMaxLength(std::numeric_limits<int>::max());
    m_useFamilyName->setObjectName(QStringLiteral("MiniPreviewFontName"));
    m_useFamilyName->setGeometry(22, 37, 145, 23);
}

// The places above were drawn for a narrower font than Linux has. A control grows just enough
// to show its caption whole; the group boxes and the pair of buttons stay centred, and the
// frame and the dialog widen only when a group box would not fit in the frame. Where a taller
// font's group title would run into the field below it, what lies below moves down as much.
void OptionsDialog::fitCaptions()
{
    constexpr int GroupMargin = 8; // between the frame and a group box, when it must widen
    const int sampleDrop = captionClearance(m_sampleGroup, m_sampleEdit->y());
    const int sizeDrop = captionClearance(m_sizeGroup, m_sizeEdit->y());
    m_sampleEdit->move(m_sampleEdit->pos() + QPoint(0, sampleDrop));
    m_useFamilyName->move(m_useFamilyName->pos() + QPoint(0, sampleDrop));
    m_sizeEdit->move(m_sizeEdit->pos() + QPoint(0, sizeDrop));
    const int drop = sampleDrop + sizeDrop;
    m_useFamilyName->resize(captionFitWidth(m_useFamilyName, m_useFamilyName->width()),
                            m_useFamilyName->height());
    const int sampleRight = m_useFamilyName->geometry().right() + 1 + 3; // as much room as now
    const int sampleWidth = captionFitWidth(m_sampleGroup, qMax(170, sampleRight));
    const int sizeWidth = captionFitWidth(m_sizeGroup, 181);
    const int okWidth = captionFitWidth(m_ok, 74);
    const int cancelWidth = captionFitWidth(m_cancel, 75);
    const int bevelWidth = qMax(297, qMax(sampleWidth, sizeWidth) + 2 * GroupMargin);
    const int dialogWidth = 313 + bevelWidth - 297;
    const auto centred = [dialogWidth](int width) { return (dialogWidth - width) / 2; };
    m_sampleGroup->setGeometry(centred(sampleWidth), 10, sampleWidth, 62 + sampleDrop);
    m_sizeGroup->setGeometry(centred(sizeWidth), 75 + sampleDrop, sizeWidth, 47 + sizeDrop);
    const int buttonsLeft = centred(okWidth + 6 + cancelWidth);
    m_ok->setGeometry(buttonsLeft, 180 + drop, okWidth, 25);
    m_cancel->setGeometry(buttonsLeft + okWidth + 6, 180 + drop, cancelWidth, 25);
    m_bevel->resize(bevelWidth, 161 + drop);
    setFixedSize(dialogWidth, 214 + drop);
}

// Centred on the screen rather than over the main window; an explicit position also keeps
// QDialog from moving it when shown.
void OptionsDialog::centreOnScreen()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QWidget::screen();
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void OptionsDialog::setUpTips()
{
    setTips(
        m_sizeEdit,
        QStringLiteral("プレビュー画面の文字サイズを指定します。\r"
                       "なお、フォントサイズは、フォントリスト以外の場所にカーソルがある状態で、\r"
                       "マウスホイールを上下させることでも変更できます。"
                       "|プレビュー文字サイズ設定"),
        Tooltip::Shown);
    setTips(m_sampleGroup,
            QStringLiteral("ミニプレビューに使用する文章を指定します。\r"
                           "\"フォント名を使用する\"にチェックが入っている場合、\r"
                           "この設定は無効になります。"
                           "|ミニプレビュー文章"),
            Tooltip::Hidden);
    setTips(m_useFamilyName,
            QStringLiteral("ミニプレビューの文章を、\r"
                           "フォントの名前で書くようにします。"
                           "|ミニプレビューの文章を、フォント名と同じにする"),
            Tooltip::Shown);
}

void OptionsDialog::followPalette()
{
    m_useFamilyName->setPalette(checkBoxPalette(palette()));
}

void OptionsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        followPalette();
    }
}

void OptionsDialog::setKeyboardOrder()
{
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_sizeEdit);
    setTabOrder(m_sizeEdit, m_sampleEdit);
    setTabOrder(m_sampleEdit, m_useFamilyName);
    m_ok->setFocus();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::Shortcut && focusGroupEdit(watched);
}

// The accelerators of the two group boxes always lead to their edit field.
bool OptionsDialog::focusGroupEdit(QObject* group)
{
    QWidget* edit = group == m_sizeGroup     ? static_cast<QWidget*>(m_sizeEdit)
                    : group == m_sampleGroup ? m_sampleEdit
                                             : nullptr;
    if (!edit) {
        return false;
    }
    edit->setFocus(Qt::ShortcutFocusReason);
    return true;
}
