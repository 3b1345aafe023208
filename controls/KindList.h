#pragma once

#include <QList>
#include <QString>

// The font kinds as the kind menu lists them: all fonts, a separator, then the single kinds.
// Positions count the separator, as the settings file stores them.
class KindList
{
public:
    struct Kind
    {
        qint32 kind; // KindFilter's
        QString objectName;
        QString caption;
        QString hint;
        QString statusText;
    };

    static constexpr int SeparatorPosition = 1;

    // The five kinds in menu order: ShowAllFont, ShowJapaneseFont, ShowEnglishFont,
    // ShowSignFont, ShowOtherFont.
    static const QList<Kind>& kinds();
    // "すべて表示", "日本語", ...; empty for a value that is no kind.
    static QString statusText(qint32 kind);
    // The kinds and the separator.
    static int positionCount();
    // The kind at `position`; null for the separator and for a position that names no item.
    static const Kind* kindAt(int position);
    // Where the kind button steps from `position`: past the last back to the first, from the
    // first past the separator.
    static int nextPosition(int position);
};
