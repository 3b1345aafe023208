#include "PreviewEdit.h"

#include "Charsets.h"
#include "CodePageInput.h"
#include "PointSize.h"
#include "QtFonts.h"
#include "VerticalFace.h"
#include "VerticalPreview.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QWheelEvent>

namespace {

constexpr int kDefaultCharacterHeight = 16;
constexpr int kMaximumTurnedPixels = 1024;

// The pixel size whose line (ascent plus descent) is `cellHeight` pixels in this family,
// computed in floating point and kept to what can be drawn.
qreal pixelSizeForCellHeight(const QFont& font, int cellHeight)
{
    QFont reference = font;
    reference.setPixelSize(1000);
    const qreal lineHeight = QFontMetricsF(reference).height();
    return lineHeight > 0 ? qMax(1.0, cellHeight * 1000.0 / lineHeight) : qreal(cellHeight);
}

} // namespace

PreviewEdit::PreviewEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_face(QtFonts::InterfaceFontName),
      m_vertical(new VerticalPreview(this)), m_charset(SHIFTJIS_CHARSET)
{
    keepInCodePage932(this);
    setFace(m_face, m_charset);
}

int PreviewEdit::pointSize() const
{
    return PointSize::fromCharacterHeight(m_characterHeight, pixelsPerInch());
}

void PreviewEdit::setCharacterHeight(int height)
{
    m_characterHeight = height;
    applyFont();
}

void PreviewEdit::setPointSize(int points)
{
    setCharacterHeight(PointSize::toCharacterHeight(points, pixelsPerInch()));
}

// Turning towards the user enlarges; a part of a notch changes nothing. The text never scrolls.
void PreviewEdit::wheelEvent(QWheelEvent* event)
{
    setPointSize(PointSize::stepped(pointSize(), event->angleDelta().y()));
    event->accept();
    Q_EMIT pointSizeChanged(pointSize());
}

int PreviewEdit::pixelsPerInch() const
{
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

void PreviewEdit::setFace(const QString& face, quint8 charset,
                          const ApplicationFonts::PreparedFace& prepared)
{
    m_face = face;
    m_charset = charset;
    m_sample = prepared.face;
    m_faceFont = QtFonts::faceFont(face, prepared);
    applyFont();
}

void PreviewEdit::applyFont()
{
    QFont font = m_faceFont;
    qreal pixels = kDefaultCharacterHeight;
    if (m_characterHeight < 0) {
        pixels = -qreal(m_characterHeight);
    } else if (m_characterHeight > 0) {
        pixels = pixelSizeForCellHeight(font, m_characterHeight);
    }
    font.setPixelSize(qRound(qMin(pixels, qreal(MaximumPixelSize))));
    setFont(font);
    turnIfVertical(font.pixelSize());
}

// An "@" face is laid out by Qt and drawn turned by VerticalPreview. Beyond
// kMaximumTurnedPixels the text stays upright: the sample renderer draws each glyph whole into
// an image.
void PreviewEdit::turnIfVertical(int pixelSize)
{
    const bool turned =
        VerticalFace::isVertical(m_face) && !m_sample.isNull() && pixelSize <= kMaximumTurnedPixels;
    m_vertical->setFace(turned ? m_sample : SampleFace(), pixelSize);
}

// The turned text is placed before Qt paints and drawn over what it painted.
void PreviewEdit::paintEvent(QPaintEvent* event)
{
    if (m_vertical->isActive()) {
        placeTurnedText(event->rect());
    }
    QPlainTextEdit::paintEvent(event);
    if (m_vertical->isActive()) {
        QPainter painter(viewport());
        m_vertical->drawPlaced(painter);
    }
}

// The blocks shown, found as QPlainTextEdit::paintEvent finds them; those it paints are placed.
void PreviewEdit::placeTurnedText(const QRect& exposed)
{
    const QTextCursor cursor = textCursor();
    const QTextBlock first = firstVisibleBlock();
    QTextBlock last = first;
    QPointF offset = contentOffset();
    for (QTextBlock block = first; block.isValid() && offset.y() <= viewport()->height();
         block = block.next()) {
        m_vertical->keep(block);
        const QRectF bounds = blockBoundingRect(block).translated(offset);
        if (bounds.bottom() >= exposed.top() && bounds.top() <= exposed.bottom()) {
            m_vertical->placeBlock(block, bounds.topLeft(), exposed, cursor.selectionStart(),
                                   cursor.selectionEnd());
        }
        offset.ry() += bounds.height();
        last = block;
    }
    m_vertical->release(first, last);
}
