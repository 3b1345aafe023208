#include "BevelLabel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

TBevelLabel::TBevelLabel(QWidget* parent) : QLabel(parent)
{
    // The caption is drawn as plain text with the "&" rule; QLabel must not take it for rich
    // text in its own hints.
    setTextFormat(Qt::PlainText);
}

void TBevelLabel::setBevelOuter(TBevelCut cut)
{
    bevelOuter = cut;
    adjustBounds();
    update();
}

void TBevelLabel::setBevelInner(TBevelCut cut)
{
    bevelInner = cut;
    adjustBounds();
    update();
}

void TBevelLabel::setBevelWidth(quint32 width)
{
    bevelWidth = width;
    adjustBounds();
    update();
}

void TBevelLabel::setAutoSize(bool on)
{
    autoSize = on;
    updateGeometry();
    adjustBounds();
}

QSize TBevelLabel::sizeHint() const
{
    return autoSize ? fittedSize() : QLabel::sizeHint();
}

void TBevelLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A translucent background is Qt's way of saying the label is transparent.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(rect(), palette().color(colorGroup(), backgroundRole()));
    }
    // The frames go once around the strip itself; measuring the caption draws none.
    const int outer = insetOf(bevelOuter);
    drawFrame(painter, rect(), bevelOuter);
    drawFrame(painter, rect().marginsRemoved(QMargins(outer, outer, outer, outer)), bevelInner);
    drawCaption(painter);
}

void TBevelLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustBounds();
    }
}

int TBevelLabel::widthInPixels() const
{
    // Wider than any widget draws the same as the widest, and keeps the insets within int.
    return static_cast<int>(std::min<quint32>(bevelWidth, QWIDGETSIZE_MAX));
}

int TBevelLabel::insetOf(TBevelCut cut) const
{
    // A drawn frame is followed by a gap as wide as itself; a space bevel is the gap alone.
    switch (cut) {
    case bvLowered:
    case bvRaised:
        return 2 * widthInPixels();
    case bvSpace:
        return widthInPixels();
    case bvNone:
        break;
    }
    return 0;
}

QRect TBevelLabel::insideBevels(const QRect& rect) const
{
    const int inset = insetOf(bevelOuter) + insetOf(bevelInner);
    return rect.marginsRemoved(QMargins(inset, inset, inset, inset));
}

int TBevelLabel::drawingFlags() const
{
    int flags = Qt::TextExpandTabs | Qt::TextShowMnemonic | Qt::AlignTop |
                (alignment() & Qt::AlignHorizontal_Mask).toInt();
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

QString TBevelLabel::measuredText() const
{
    // An empty caption still measures one line high, so an autosized label keeps a height.
    return text().isEmpty() ? QStringLiteral(" ") : text();
}

QRect TBevelLabel::measuredTextRect() const
{
    // The caption's box starts where the caption would inside the bevels.
    const QRect inside = insideBevels(rect());
    const QSize size = fontMetrics().boundingRect(inside, drawingFlags(), measuredText()).size();
    return {inside.topLeft(), size};
}

int TBevelLabel::verticalOffset() const
{
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical != Qt::AlignVCenter && vertical != Qt::AlignBottom) {
        return 0;
    }
    // The room is taken inside the bevels at both ends: the frames stay at the strip's edges,
    // so a caption placed by the client height alone would sit low and, at the bottom, on the
    // frame.
    const int room = insideBevels(rect()).bottom() - measuredTextRect().bottom();
    return vertical == Qt::AlignVCenter ? room / 2 : room;
}

QSize TBevelLabel::fittedSize() const
{
    const QRect measured = measuredTextRect();
    const int growth = (bevelOuter != bvNone ? widthInPixels() : 0) +
                       (bevelInner != bvNone ? 2 * widthInPixels() : 0);
    return {measured.x() + measured.width() + growth, measured.y() + measured.height() + growth};
}

QPalette::ColorGroup TBevelLabel::colorGroup() const
{
    // The label looks the same whether it is enabled or not.
    return isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

void TBevelLabel::drawFrame(QPainter& painter, const QRect& rect, TBevelCut cut) const
{
    if (cut != bvLowered && cut != bvRaised) {
        return;
    }
    const QColor shadow = palette().color(colorGroup(), QPalette::Dark);
    const QColor highlight = palette().color(colorGroup(), QPalette::Light);
    const QColor topLeft = cut == bvLowered ? shadow : highlight;
    const QColor bottomRight = cut == bvLowered ? highlight : shadow;
    // However wide the bevel, the rings stop once the rectangle is used up.
    QRect ring = rect;
    for (int i = 0; i < widthInPixels() && ring.isValid(); ++i) {
        painter.fillRect(ring.left(), ring.top(), ring.width() - 1, 1, topLeft);
        painter.fillRect(ring.left(), ring.top(), 1, ring.height() - 1, topLeft);
        painter.fillRect(ring.right(), ring.top(), 1, ring.height(), bottomRight);
        painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, bottomRight);
        ring.adjust(1, 1, -1, -1);
    }
}

void TBevelLabel::drawCaption(QPainter& painter) const
{
    painter.setFont(font());
    painter.setPen(palette().color(colorGroup(), foregroundRole()));
    painter.drawText(insideBevels(rect().translated(0, verticalOffset())), drawingFlags(), text());
}

void TBevelLabel::adjustBounds()
{
    if (!autoSize) {
        return;
    }
    updateGeometry();
    resize(fittedSize());
}
