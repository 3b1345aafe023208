#pragma once

#include <QString>
#include <QtGlobal>

// Windows character-set numbers and font-type bits, which the program keeps as its
// vocabulary for fonts on every platform.
inline constexpr quint8 ANSI_CHARSET = 0;
inline constexpr quint8 DEFAULT_CHARSET = 1;
inline constexpr quint8 SYMBOL_CHARSET = 2;
inline constexpr quint8 MAC_CHARSET = 77;
inline constexpr quint8 SHIFTJIS_CHARSET = 128;
inline constexpr quint8 HANGEUL_CHARSET = 129;
inline constexpr quint8 JOHAB_CHARSET = 130;
inline constexpr quint8 GB2312_CHARSET = 134;
inline constexpr quint8 CHINESEBIG5_CHARSET = 136;
inline constexpr quint8 GREEK_CHARSET = 161;
inline constexpr quint8 TURKISH_CHARSET = 162;
inline constexpr quint8 VIETNAMESE_CHARSET = 163;
inline constexpr quint8 HEBREW_CHARSET = 177;
inline constexpr quint8 ARABIC_CHARSET = 178;
inline constexpr quint8 BALTIC_CHARSET = 186;
inline constexpr quint8 RUSSIAN_CHARSET = 204;
inline constexpr quint8 THAI_CHARSET = 222;
inline constexpr quint8 EASTEUROPE_CHARSET = 238;
inline constexpr quint8 OEM_CHARSET = 255;

inline constexpr qint32 RASTER_FONTTYPE = 1;
inline constexpr qint32 DEVICE_FONTTYPE = 2;
inline constexpr qint32 TRUETYPE_FONTTYPE = 4;

// The Windows constant name of a character set ("SHIFTJIS_CHARSET"); empty for a number
// that has no constant of its own, such as 161.
QString charsetConstantName(quint8 charset);
