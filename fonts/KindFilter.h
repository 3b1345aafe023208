#pragma once

#include "FontEnumeration.h"

// Which reports the font list shows: one kind of font (all, Japanese, English, symbol or the
// others), with or without vertical faces, every type or TrueType only.
class KindFilter
{
public:
    static constexpr qint32 AllFonts = -2;   // kinds; the others are SHIFTJIS_CHARSET,
    static constexpr qint32 OtherFonts = -1; // ANSI_CHARSET and SYMBOL_CHARSET

    KindFilter(qint32 kind, bool showVertical, bool trueTypeOnly);

    // Whether a report is listed: "@" names only with showVertical, TRUETYPE_FONTTYPE only
    // when trueTypeOnly, and the kind's character-set rule (all; exactly the kind; other =
    // none of 128, 0, 2). Duplicate names are the list's business, not this.
    bool accepts(const FontReport& report) const;

private:
    bool acceptsCharset(quint8 charset) const;

    qint32 m_kind;
    bool m_showVertical;
    bool m_trueTypeOnly;
};
