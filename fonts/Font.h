#pragma once

#include <QFlags>
#include <QString>

enum TFontStyle : quint8
{
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// A font as a report describes it; turned into a QFont only where something is drawn.
struct TFont
{
    QString Name;
    quint8 Charset = 1; // DEFAULT_CHARSET
    qint32 Height = 0;
    TFontStyles Style;
};
