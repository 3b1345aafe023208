#include "PreviewMemo.h"

#include "Charsets.h"
#include "CodePageInput.h"
#include "InterfaceFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr int kDefaultCharacterHeight = 16;

// The pixel size whose line (ascent plus descent) is `cellHeight` pixels in this family.
int pixelSizeForCellHeight(const QFont& font, int cellHeight)
{
    QFont reference = font;
    reference.setPixelSize(1000);
    const qreal lineHeight = QFontMetricsF(reference).height();
    return lineHeight > 0 ? qMax(1, qRound(cellHeight * 1000 / lineHeight)) : cellHeight;
}

} // namespace

int mulDiv(int a, int b, int c)
{
    if (c == 0) {
        return -1;
    }
    return static_cast<int>(std::llround(static_cast<double>(qint64(a) * b) / c));
}

PreviewMemo::PreviewMemo(QWidget* parent)
    : QPlainTextEdit(parent), m_face(kInterfaceFontName), m_charset(SHIFTJIS_CHARSET)
{
    keepInCodePage932(this);
    applyFont();
}

int PreviewMemo::Size() const
{
    return -mulDiv(m_height, 72, pixelsPerInch());
}

void PreviewMemo::setFace(const QString& face, quint8 charset)
{
    m_face = face;
    m_charset = charset;
    applyFont();
}

void PreviewMemo::setHeight(int height)
{
    m_height = height;
    applyFont();
}

void PreviewMemo::setSize(int points)
{
    setHeight(-mulDiv(points, pixelsPerInch(), 72));
}

int PreviewMemo::pixelsPerInch() const
{
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

void PreviewMemo::applyFont()
{
    // A vertical "@" face is its base family; the text is drawn in that family alone.
    QFont font(m_face.startsWith(QLatin1Char('@')) ? m_face.mid(1) : m_face);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (m_height < 0) {
        font.setPixelSize(-m_height);
    } else if (m_height > 0) {
        font.setPixelSize(pixelSizeForCellHeight(font, m_height));
    } else {
        font.setPixelSize(kDefaultCharacterHeight);
    }
    setFont(font);
}
