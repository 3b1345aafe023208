/*
 * Builds a list of invented font families in which everything follows from a family's index, so
 * equal requests give equal lists. The constructor picks the charsets first, lets them decide the
 * script of the name, and stops adding once an estimate reaches the request. A real enumeration
 * then supplies the count that reports() returns.
 */
#include "SyntheticFamilySource.h"

#include "Charsets.h"
#include "FontEnumeration.h"

namespace {

const char* const kSyllables[] = {"ka",  "sa", "ta", "na", "ha", "ma", "ya", "ra", "wa", "ki",
                                  "shi", "to", "no", "mo", "ri", "ku", "su", "ne", "ro", "yo"};
const char16_t* const kKana[] = {u"カ", u"サ", u"タ", u"ナ", u"ハ", u"マ", u"ヤ",
                                 u"ラ", u"ワ", u"キ", u"シ", u"ト", u"ノ", u"モ",
                                 u"リ", u"ク", u"ス", u"ネ", u"ロ", u"ヨ"};
const char* const kLatinKinds[] = {"Sans", "Serif", "Mono", "Display", "Condensed", "Text"};
const char16_t* const kJapaneseKinds[] = {u"ゴシック", u"明朝", u"丸ゴシック", u"教科書体"};

// The character sets of family `i`, as a spread of real fonts has them.
QList<quint8> charsetsOf(int i)
{
    // Shift-JIS has to stay first in its list: the constructor looks only at the first charset to
    // choose a Japanese name.
    switch (i % 10) {
    case 0:
    case 1:
        return {SHIFTJIS_CHARSET, ANSI_CHARSET};
    case 7:
        return {ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET};
    case 8:
        return {SYMBOL_CHARSET};
    case 9:
        return {ANSI_CHARSET, ARABIC_CHARSET};
    default:
        return {ANSI_CHARSET};
    }
}

QString nameOf(int i, bool japanese)
{
    QString word;
    // The product's base-20 digits, lowest first, pick the syllables; both tables hold 20. For i =
    // 2, 15838 gives 18, 11, 19: "Rotoyo Mono 2". The index at the end keeps names distinct.
    for (int n = i * 7919, syllables = 0; syllables < 3; ++syllables, n /= 20) {
        word +=
            japanese ? QString::fromUtf16(kKana[n % 20]) : QString::fromLatin1(kSyllables[n % 20]);
    }
    const QString kind = japanese ? QString::fromUtf16(kJapaneseKinds[i % 4])
                                  : QString::fromLatin1(kLatinKinds[i % 6]);
    if (!japanese) {
        word[0] = word[0].toUpper();
    }
    return word + u' ' + kind + u' ' + QString::number(i);
}

} // namespace

SyntheticFamilySource::SyntheticFamilySource(int reports)
{
    // East Asian families are reported twice more, as "@" faces.
    for (int i = 0, estimate = 0; estimate < reports; ++i) {
        FontFamilyRecord family;
        family.charsets = charsetsOf(i);
        family.name = nameOf(i, family.charsets.first() == SHIFTJIS_CHARSET);
        FontFace face;
        face.fontType = i % 13 == 0 ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE;
        family.faces = {face};
        // A Japanese family counts 2 charsets x 2 = 4. Ten families in a row add 20, and the
        // estimate can pass the request by up to 3.
        estimate +=
            int(family.charsets.size()) * (family.charsets.contains(SHIFTJIS_CHARSET) ? 2 : 1);
        m_families.append(family);
    }
    enumerateFontFamilies(*this, DEFAULT_CHARSET, {}, [this](const FontReport&) { ++m_reports; });
}
