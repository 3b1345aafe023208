#include "PreviewEdit.h"

#include "Charsets.h"
#include "CodePageInput.h"
#include "InterfaceFont.h"
#include "PointSize.h"
#include "VerticalFace.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QWheelEvent>

namespace {

constexpr int kDefaultCharacterHeight = 16;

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
    : QPlainTextEdit(parent), m_face(kInterfaceFontName), m_charset(SHIFTJIS_CHARSET)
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

void PreviewEdit::setFace(const QString& face, quint8 charset)
{
    m_face = face;
    m_charset = charset;
    m_families = familiesFor(face);
    applyFont();
}

// A vertical "@" face is its base family; the text is drawn in that family alone. A face
// that is not installed but has a stand-in (the interface font's name has one) is asked for
// by its stand-in: Qt looks for a missing family by sorting every installed font, once for
// each script of the text, which takes seconds when thousands of fonts are installed.
QStringList PreviewEdit::familiesFor(const QString& face)
{
    const QString family = VerticalFace::baseFamily(face);
    const QStringList standIns = QFont::substitutes(family);
    if (!standIns.isEmpty() && QFontDatabase::styles(family).isEmpty()) {
        return standIns;
    }
    return {family};
}

void PreviewEdit::applyFont()
{
    QFont font;
    font.setFamilies(m_families);
    font.setStyleStrategy(QFont::NoFontMerging);
    qreal pixels = kDefaultCharacterHeight;
    if (m_characterHeight < 0) {
        pixels = -qreal(m_characterHeight);
    } else if (m_characterHeight > 0) {
        pixels = pixelSizeForCellHeight(font, m_characterHeight);
    }
    font.setPixelSize(qRound(qMin(pixels, qreal(MaximumPixelSize))));
    setFont(font);
}
