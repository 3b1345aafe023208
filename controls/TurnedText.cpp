#include "TurnedText.h"

#include "TurnedAdvances.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {

// Enough kept glyphs for a screenful of varied text in two colours.
constexpr qsizetype kMaximumKept = 2048;

} // namespace

void TurnedText::setFace(const SampleFace& face, int pixelSize)
{
    if (face == m_face && pixelSize == m_pixelSize) {
        return;
    }
    m_face = face;
    m_pixelSize = pixelSize;
    m_drawn.clear();
}

const SampleLine& TurnedText::drawn(const Key& key, bool turned)
{
    const auto found = m_drawn.constFind(key);
    if (found != m_drawn.cend()) {
        return *found;
    }
    if (m_drawn.size() >= kMaximumKept) {
        m_drawn.clear();
    }
    SampleStyle style;
    style.pixelSize = m_pixelSize;
    style.devicePixelRatio = key.devicePixelRatio;
    style.pen = key.pen;
    style.vertical = turned;
    // "&" is a mnemonic mark to the renderer; doubled, it is the character itself.
    const QString text = key.character == u'&' ? QStringLiteral("&&") : QString(key.character);
    return *m_drawn.insert(key, m_renderer.render(m_face, style, key.cell, text));
}

void TurnedText::drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& origin,
                           int selectionStart, int selectionEnd, QRgb pen, QRgb selectedPen)
{
    const QTextLayout* layout = block.layout();
    if (!isActive() || !layout) {
        return;
    }
    const QString text = block.text();
    const QBitArray turnedOnes = TurnedAdvances::turnedIn(block);
    const QPointF start = origin + layout->position();
    // The device painted on, which differs from painter.device() when a widget is rendered
    // into an image of its own ratio.
    const QPaintDevice* device =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int height = int(std::ceil(line.height()));
        const int top = int(std::floor(start.y() + line.y()));
        for (int i = line.textStart(); i < line.textStart() + line.textLength(); ++i) {
            const QChar character = text.at(i);
            if (character.isSpace()) {
                continue;
            }
            const qreal left = start.x() + line.cursorToX(i);
            const qreal right = start.x() + line.cursorToX(i + 1);
            const int position = block.position() + i;
            const bool selected = position >= selectionStart && position < selectionEnd;
            const bool turned = i < turnedOnes.size() && turnedOnes.testBit(i);
            // A turned character lies in a cell an em wide, centred on its place (which
            // TurnedAdvances makes as wide); an upright one fills its place from the left.
            const int width = turned ? m_pixelSize : int(std::ceil(right - left));
            const int cellLeft =
                turned ? int(std::lround((left + right - width) / 2)) : int(std::floor(left));
            const Key key{character, QSize(turned ? 2 * width : width + height, height), ratio,
                          selected ? selectedPen : pen};
            SampleRenderer::draw(painter, QRect(QPoint(cellLeft, top), key.cell),
                                 drawn(key, turned));
        }
    }
}
