#include "BevelLabel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

BevelLabel::BevelLabel(QWidget* parent) : QLabel(parent)
{
    // The caption is drawn as plain text with the "&" rule; QLabel must not take it for rich
    // text in its own hints.
    setTextFormat(Qt::PlainText);
}

void BevelLabel::setBevelOuter(BevelCut cut)
{
    m_bevelOuter = cut;
    adjustBounds();
    update();
}

void BevelLabel::setBevelInner(BevelCut cut)
{
    m_bevelInner = cut;
    adjustBounds();
    update();
}

void BevelLabel::setBevelWidth(quint32 width)
{
    m_bevelWidth = width;
    adjustBounds();
    update();
}

void BevelLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    updateGeometry();
    adjustBounds();
}

QSize BevelLabel::sizeHint() const
{
    return m_autoSize ? fittedSize() : QLabel::sizeHint();
}

void BevelLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A translucent background is Qt's way of saying the label is transparent.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(rect(), palette().color(colorGroup(), backgroundRole()));
    }
    // The frames go once around the strip itself; measuring the caption draws none.
    const int outer = insetOf(m_bevelOuter);
    drawFrame(painter, rect(), m_bevelOuter);
    drawFrame(painter, rect().marginsRemoved(QMargins(outer, outer, outer, outer)), m_bevelInner);
    drawCaption(painter);
}

void BevelLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustBounds();
    }
}

int BevelLabel::widthInPixels() const
{
    // Wider than any widget draws the same as the widest, and keeps the insets within int.
    return static_cast<int>(std::min<quint32>(m_bevelWidth, QWIDGETSIZE_MAX));
}

int BevelLabel::insetOf(BevelCut cut) const
{
    // A drawn frame is followed by a gap as wide as itself; a space bevel is the gap alone.
    switch (cut) {
    case Lowered:
    case Raised:
        return 2 * widthInPixels();
    case Space:
        return widthInPixels();
    case NoBevel:
        break;
    }
    return 0;
}

QRect BevelLabel::insideBevels(const QRect& rect) const
{
    const int inset = insetOf(m_bevelOuter) + insetOf(m_bevelInner);
    return rect.marginsRemoved(QMargins(inset, inset, inset, inset));
}

int BevelLabel::drawingFlags() const
{
    int flags = Qt::TextExpandTabs | Qt::TextShowMnemonic | Qt::AlignTop |
                (alignment() & Qt::AlignHorizontal_Mask).toInt();
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

QString BevelLabel::measuredText() const
{
    // An empty caption still measures one line high, so an autosized label keeps a height.
    return text().isEmpty() ? QStringLiteral(" ") : text();
}

QRect BevelLabel::measuredTextRect() const
{
    // The caption's box starts where the caption would inside the bevels.
    const QRect inside = insideBevels(rect());
    const QSize size = fontMetrics().boundingRect(inside, drawingFlags(), measuredText()).size();
    return {inside.topLeft(), size};
}

int BevelLabel::verticalOffset() const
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

QSize BevelLabel::fittedSize() const
{
    const QRect measured = measuredTextRect();
    const int growth = (m_bevelOuter != NoBevel ? widthInPixels() : 0) +
                       (m_bevelInner != NoBevel ? 2 * widthInPixels() : 0);
    return {measured.x() + measured.width() + growth, measured.y() + measured.height() + growth};
}

QPalette::ColorGroup BevelLabel::colorGroup() const
{
    // The label looks the same whether it is enabled or not.
    return isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

void BevelLabel::drawFrame(QPainter& painter, const QRect& rect, BevelCut cut) const
{
    if (cut != Lowered && cut != Raised) {
        return;
    }
    const QColor shadow = palette().color(colorGroup(), QPalette::Dark);
    const QColor highlight = lightEdge();
    const QColor topLeft = cut == Lowered ? shadow : highlight;
    const QColor bottomRight = cut == Lowered ? highlight : shadow;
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

// Qt derives the light and dark shades from the window colour; those of a dark window stay
// too near it to be seen, and only the light edge can stand out: it goes halfway to the text.
QColor BevelLabel::lightEdge() const
{
    const QColor light = palette().color(colorGroup(), QPalette::Light);
    const QColor face = palette().color(colorGroup(), backgroundRole());
    const QColor text = palette().color(colorGroup(), foregroundRole());
    if (face.lightness() >= text.lightness()) {
        return light;
    }
    return QColor((light.red() + text.red()) / 2, (light.green() + text.green()) / 2,
                  (light.blue() + text.blue()) / 2);
}

void BevelLabel::drawCaption(QPainter& painter) const
{
    painter.setFont(font());
    painter.setPen(palette().color(colorGroup(), foregroundRole()));
    painter.drawText(insideBevels(rect().translated(0, verticalOffset())), drawingFlags(), text());
}

void BevelLabel::adjustBounds()
{
    if (!m_autoSize) {
        return;
    }
    updateGeometry();
    resize(fittedSize());
}
