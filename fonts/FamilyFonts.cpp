#include "FamilyFonts.h"

#include "Charsets.h"
#include "VerticalFace.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr char16_t kSymbolArea = 0xF000;

// Where a turned character's origin goes: its advance runs upwards from there.
int turnedOrigin(const QRect& rect, int flags, int advance)
{
    if (flags & Qt::AlignBottom) {
        return rect.bottom() + 1;
    }
    if (flags & Qt::AlignVCenter) {
        return rect.top() + (rect.height() + advance) / 2;
    }
    return rect.top() + advance;
}

} // namespace

FamilyFonts::FamilyFonts(int capacity) : m_cache(qMax(1, capacity)) {}

const QFont& FamilyFonts::font(const QString& family, quint8 charset, const QFont& base)
{
    return entry(family, charset, base).font;
}

void FamilyFonts::drawLine(QPainter& painter, const QRect& rect, const QString& family,
                           quint8 charset, const QString& text, int flags)
{
    const Entry& line = entry(family, charset, painter.font());
    painter.save();
    painter.setFont(line.font);
    if (line.vertical) {
        drawTurned(painter, rect, line, text, flags);
    } else {
        painter.drawText(rect, flags, line.mappedText(text, flags & Qt::TextShowMnemonic));
    }
    painter.restore();
}

const FamilyFonts::Entry& FamilyFonts::entry(const QString& family, quint8 charset,
                                             const QFont& base)
{
    Key key{family, charset == SYMBOL_CHARSET, base};
    if (const Entry* cached = m_cache.object(key)) {
        return *cached;
    }
    auto* made = new Entry;
    made->vertical = VerticalFace::isVertical(family);
    made->font = base;
    made->font.setFamilies({VerticalFace::baseFamily(family)});
    // Without merging, a character the family lacks shows as its own missing-glyph box.
    made->font.setStyleStrategy(QFont::StyleStrategy(base.styleStrategy() | QFont::NoFontMerging));
    if (key.symbol) {
        // Symbol fonts with a symbol cmap are mapped by FreeType already; those with a
        // Unicode cmap keep their glyphs in the private use area and need it done here.
        const QFontMetrics metrics(made->font);
        for (char32_t code = 0x20; code < made->symbolCodes.size(); ++code) {
            made->symbolCodes[code] =
                !metrics.inFontUcs4(code) && metrics.inFontUcs4(kSymbolArea + code);
        }
    }
    ++m_fontsMade;
    m_cache.insert(std::move(key), made);
    return *made;
}

// Each character is turned a quarter counter-clockwise in a cell as wide as the line is
// high, as a vertical face draws in a horizontal line.
void FamilyFonts::drawTurned(QPainter& painter, const QRect& rect, const Entry& entry,
                             const QString& text, int flags)
{
    if (!(flags & Qt::TextDontClip)) {
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    const QFontMetrics metrics = painter.fontMetrics();
    const bool mnemonics = flags & Qt::TextShowMnemonic;
    const QTransform upright = painter.worldTransform();
    int left = rect.left();
    for (qsizetype i = 0; i < text.size() && left <= rect.right(); left += metrics.height()) {
        bool underlined = false;
        if (mnemonics && text[i] == u'&') {
            if (++i == text.size()) {
                break;
            }
            underlined = text[i] != u'&';
        }
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString glyph = length == 1 ? QString(entry.mapped(text[i])) : text.mid(i, length);
        i += length;
        const int advance = metrics.horizontalAdvance(glyph);
        painter.setWorldTransform(
            QTransform(upright)
                .translate(left + metrics.ascent(), turnedOrigin(rect, flags, advance))
                .rotate(-90));
        painter.drawText(0, 0, glyph);
        if (underlined) {
            painter.fillRect(QRect(0, metrics.underlinePos(), advance, metrics.lineWidth()),
                             painter.pen().color());
        }
    }
    painter.setWorldTransform(upright);
}

QChar FamilyFonts::Entry::mapped(QChar c) const
{
    const char16_t code = c.unicode();
    return code < symbolCodes.size() && symbolCodes[code] ? QChar(kSymbolArea + code) : c;
}

QString FamilyFonts::Entry::mappedText(const QString& text, bool mnemonics) const
{
    if (symbolCodes.none()) {
        return text;
    }
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A prefix reaches QPainter as it is; "&&" stands for the ampersand's own glyph.
        if (mnemonics && text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                ++i;
                const QChar ampersand = mapped(u'&');
                result += ampersand == u'&' ? QStringLiteral("&&") : QString(ampersand);
            } else {
                result += u'&';
            }
            continue;
        }
        result += mapped(text[i]);
    }
    return result;
}
