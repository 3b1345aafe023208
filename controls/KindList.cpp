/*
 * Holds one fixed table of font kinds and maps menu positions to its entries. The separator takes
 * a position but has no entry, so positions after it run one ahead of the table index. Reordering
 * the table therefore changes which kind a stored position means.
 */
#include "KindList.h"

#include "Charsets.h"
#include "KindFilter.h"

const QList<KindList::Kind>& KindList::kinds()
{
    static const QList<Kind> table = {
        {KindFilter::AllFonts, QStringLiteral("ShowAllFont"),
         QStringLiteral("すべてのフォント(&A)"), QStringLiteral("すべてのフォントを表示します。"),
         QStringLiteral("すべて表示")},
        {SHIFTJIS_CHARSET, QStringLiteral("ShowJapaneseFont"),
         QStringLiteral("日本語フォント(SHIFTJIS_CHARSET &J)"),
         QStringLiteral("日本語のフォントのみを表示します。"), QStringLiteral("日本語")},
        {ANSI_CHARSET, QStringLiteral("ShowEnglishFont"),
         QStringLiteral("英字フォント(ANSI_CHARSET &E)"),
         QStringLiteral("英字のフォントのみを表示します。"), QStringLiteral("英字")},
        {SYMBOL_CHARSET, QStringLiteral("ShowSignFont"),
         QStringLiteral("記号フォント(SYMBOL_CHARSET &S)"),
         QStringLiteral("記号のフォントのみを表示します。"), QStringLiteral("記号")},
        {KindFilter::OtherFonts, QStringLiteral("ShowOtherFont"),
         QStringLiteral("そのほかのフォント(&O)"),
         QStringLiteral("そのほかのフォントを表示します。"), QStringLiteral("そのほか")},
    };
    return table;
}

QString KindList::statusText(qint32 kind)
{
    for (const Kind& each : kinds()) {
        if (each.kind == kind) {
            return each.statusText;
        }
    }
    return {};
}

int KindList::positionCount()
{
    return int(kinds().size()) + 1;
}

const KindList::Kind* KindList::kindAt(int position)
{
    if (position < 0 || position >= positionCount() || position == SeparatorPosition) {
        return nullptr;
    }
    // With the separator at 1, position 0 is entry 0, position 2 is entry 1 and position 5 is
    // entry 4. The pointer is into the static table, so callers don't own it.
    return &kinds()[position < SeparatorPosition ? position : position - 1];
}

int KindList::nextPosition(int position)
{
    if (position == positionCount() - 1) {
        return 0;
    }
    // From 0 the next position would be the separator, so the step goes to 2.
    return position + 1 == SeparatorPosition ? SeparatorPosition + 1 : position + 1;
}
