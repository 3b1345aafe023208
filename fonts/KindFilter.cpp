/*
 * Judges one report at a time and keeps nothing between calls: the vertical-name and TrueType
 * switches can each turn a report away before the character-set rule decides.
 */
#include "KindFilter.h"

#include "Charsets.h"
#include "VerticalFace.h"

KindFilter::KindFilter(qint32 kind, bool showVertical, bool trueTypeOnly)
    : m_kind(kind), m_showVertical(showVertical), m_trueTypeOnly(trueTypeOnly)
{
}

bool KindFilter::accepts(const FontReport& report) const
{
    if (!m_showVertical && VerticalFace::isVertical(report.name)) {
        return false;
    }
    if (m_trueTypeOnly && !(report.fontType & TRUETYPE_FONTTYPE)) {
        return false;
    }
    return acceptsCharset(report.charset);
}

bool KindFilter::acceptsCharset(quint8 charset) const
{
    if (m_kind == AllFonts) {
        return true;
    }
    if (m_kind == OtherFonts) {
        return charset != SHIFTJIS_CHARSET && charset != ANSI_CHARSET && charset != SYMBOL_CHARSET;
    }
    // Other kinds are character-set values themselves: kind 128 takes charset 128 alone, and a
    // negative one would match nothing.
    return charset == m_kind;
}
