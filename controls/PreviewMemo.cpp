#include "PreviewMemo.h"

#include "Charsets.h"
#include "CodePageInput.h"
#include "InterfaceFont.h"

#include <QFontDatabase>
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
    setFace(m_face, m_charset);
}

int PreviewMemo::Size() const
{
    return -mulDiv(m_height, 72, pixelsPerInch());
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

void PreviewMemo::setFace(const QString& face, quint8 charset)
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
QStringList PreviewMemo::familiesFor(const QString& face)
{
    const QString family = face.startsWith(QLatin1Char('@')) ? face.mid(1) : face;
    const QStringList standIns = QFont::substitutes(family);
    if (!standIns.isEmpty() && QFontDatabase::styles(family).isEmpty()) {
        return standIns;
    }
    return {family};
}

void PreviewMemo::applyFont()
{
    QFont font;
    font.setFamilies(m_families);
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
