#include "PreviewEdit.h"

#include "Charsets.h"
#include "CodePageInput.h"
#include "PointSize.h"
#include "QtFonts.h"
#include "TurnedAdvances.h"
#include "VerticalFace.h"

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
      m_advances(new TurnedAdvances(this)), m_charset(SHIFTJIS_CHARSET)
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

void PreviewEdit::setFace(const QString& face, quint8 charset, const SampleFace& sample)
{
    m_face = face;
    m_charset = charset;
    m_sample = sample;
    m_faceFont = QtFonts::faceFont(face, sample);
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

// Qt keeps laying the text out, drawing the selection and the caret and editing, in the base
// family, with each turned character an em wide (TurnedAdvances); its glyphs are made
// invisible and the turned ones drawn over them. Beyond
// kMaximumTurnedPixels the text stays upright: each glyph is drawn whole into an image.
void PreviewEdit::turnIfVertical(int pixelSize)
{
    const bool turned =
        VerticalFace::isVertical(m_face) && !m_sample.isNull() && pixelSize <= kMaximumTurnedPixels;
    if (turned && !m_turned.isActive()) {
        m_inks = palette();
        QPalette invisible = m_inks;
        invisible.setColor(QPalette::Text, Qt::transparent);
        invisible.setColor(QPalette::HighlightedText, Qt::transparent);
        setPalette(invisible);
    } else if (!turned && m_turned.isActive()) {
        setPalette(m_inks);
    }
    m_turned.setFace(turned ? m_sample : SampleFace(), pixelSize);
    if (turned || m_advances->document()) {
        m_advances->spaceOut(turned ? document() : nullptr);
    }
}

void PreviewEdit::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!m_turned.isActive()) {
        return;
    }
    QPainter painter(viewport());
    const QTextCursor cursor = textCursor();
    const QRgb pen = m_inks.color(QPalette::Text).rgba();
    const QRgb selectedPen = m_inks.color(QPalette::HighlightedText).rgba();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF bounds = blockBoundingGeometry(block).translated(offset);
        if (bounds.top() > event->rect().bottom()) {
            break;
        }
        m_turned.drawBlock(painter, block, bounds.topLeft(), cursor.selectionStart(),
                           cursor.selectionEnd(), pen, selectedPen);
    }
}
