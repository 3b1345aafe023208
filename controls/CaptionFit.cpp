#include "CaptionFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace {

// A hinted glyph may reach a pixel past what the metrics promise, and the text is clipped
// there: a control that must grow grows by this much more.
constexpr int Spare = 2;

// `width`, or wider by what `needed` lacks in `available`, and the spare.
int grown(int width, int needed, int available)
{
    return needed > available ? width + needed - available + Spare : width;
}

int textWidth(const QWidget* control, const QString& caption)
{
    return control->fontMetrics().size(Qt::TextShowMnemonic, caption).width();
}

// Where the style draws the title of `group` when it has `bounds`.
QRect titleRect(const QGroupBox* group, const QRect& bounds)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.rect = bounds;
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                          group);
}

// Where the style draws the text of `box` when it has `bounds`: after the indicator and its
// spacing, which the check box's size hint leaves out in part.
QRect contentsRect(const QCheckBox* box, const QRect& bounds)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.rect = bounds;
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
}

} // namespace

int captionFitWidth(const QWidget* control, int width)
{
    const QStyle* style = control->style();
    const QRect bounds(0, 0, width, control->height());
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        return grown(width, textWidth(box, box->text()), contentsRect(box, bounds).width());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = bounds;
        option.text = button->text();
        const QRect area = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The icon and the text are centred together, 4 pixels apart.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return grown(width, icon + textWidth(button, button->text()), area.width());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        const QRect label = titleRect(group, bounds);
        const int textEnd = label.x() + textWidth(group, group->title());
        return grown(width, qMax(label.right() + 1, textEnd), width);
    }
    return width;
}

int captionFitWidth(const QLabel* label, const QStringList& texts, int width)
{
    // The label's own size hint counts its frame, margin and indent.
    QLabel measure;
    measure.setFont(label->font());
    measure.setFrameStyle(label->frameStyle());
    measure.setLineWidth(label->lineWidth());
    measure.setMargin(label->margin());
    measure.setIndent(label->indent());
    for (const QString& text : texts) {
        measure.setText(text);
        width = grown(width, measure.sizeHint().width(), width);
    }
    return width;
}

int captionEnd(const QCheckBox* box)
{
    return contentsRect(box, box->rect()).left() + textWidth(box, box->text());
}

int captionClearance(const QGroupBox* group, int top)
{
    return qMax(0, titleRect(group, group->rect()).bottom() + 1 - top);
}
