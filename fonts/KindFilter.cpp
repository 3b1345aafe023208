#include "KindFilter.h"

#include "Charsets.h"
#include "VerticalFace.h"

const QList<KindFilter::Kind>& KindFilter::kinds()
{
    static const QList<Kind> table = {
        {AllFonts, QStringLiteral("ShowAllFont"), QStringLiteral("すべてのフォント(&A)"),
         QStringLiteral("すべてのフォントを表示します。"), QStringLiteral("すべて表示")},
        {SHIFTJIS_CHARSET, QStringLiteral("ShowJapaneseFont"),
         QStringLiteral("日本語フォント(SHIFTJIS_CHARSET &J)"),
         QStringLiteral("日本語のフォントのみを表示します。"), QStringLiteral("日本語")},
        {ANSI_CHARSET, QStringLiteral("ShowEnglishFont"),
         QStringLiteral("英字フォント(ANSI_CHARSET &E)"),
         QStringLiteral("英字のフォントのみを表示します。"), QStringLiteral("英字")},
        {SYMBOL_CHARSET, QStringLiteral("ShowSignFont"),
         QStringLiteral("記号フォント(SYMBOL_CHARSET &S)"),
         QStringLiteral("記号のフォントのみを表示します。"), QStringLiteral("記号")},
        {OtherFonts, QStringLiteral("ShowOtherFont"), QStringLiteral("そのほかのフォント(&O)"),
         QStringLiteral("そのほかのフォントを表示します。"), QStringLiteral("そのほか")},
    };
    return table;
}

QString KindFilter::statusText(qint32 tag)
{
    for (const Kind& kind : kinds()) {
        if (kind.tag == tag) {
            return kind.statusText;
        }
    }
    return {};
}

KindFilter::KindFilter(qint32 tag, bool showVertical, bool trueTypeOnly)
    : m_tag(tag), m_showVertical(showVertical), m_trueTypeOnly(trueTypeOnly)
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
    if (m_tag == AllFonts) {
        return true;
    }
    if (m_tag == OtherFonts) {
        return charset != SHIFTJIS_CHARSET && charset != ANSI_CHARSET && charset != SYMBOL_CHARSET;
    }
    return charset == m_tag;
}
