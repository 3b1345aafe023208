/*
 * Maps a character-set number to the spelling of its Windows constant through one switch, keeping
 * no state.
 */
#include "Charsets.h"

QString charsetConstantName(quint8 charset)
{
    // The case labels are the constants of Charsets.h, so giving two of those listed here the same
    // value there stops this from compiling.
    switch (charset) {
    case ANSI_CHARSET:
        return QStringLiteral("ANSI_CHARSET");
    case DEFAULT_CHARSET:
        return QStringLiteral("DEFAULT_CHARSET");
    case SYMBOL_CHARSET:
        return QStringLiteral("SYMBOL_CHARSET");
    case MAC_CHARSET:
        return QStringLiteral("MAC_CHARSET");
    case SHIFTJIS_CHARSET:
        return QStringLiteral("SHIFTJIS_CHARSET");
    case HANGEUL_CHARSET:
        return QStringLiteral("HANGEUL_CHARSET");
    case JOHAB_CHARSET:
        return QStringLiteral("JOHAB_CHARSET");
    case GB2312_CHARSET:
        return QStringLiteral("GB2312_CHARSET");
    case CHINESEBIG5_CHARSET:
        return QStringLiteral("CHINESEBIG5_CHARSET");
    case TURKISH_CHARSET:
        return QStringLiteral("TURKISH_CHARSET");
    case VIETNAMESE_CHARSET:
        return QStringLiteral("VIETNAMESE_CHARSET");
    case HEBREW_CHARSET:
        return QStringLiteral("HEBREW_CHARSET");
    case ARABIC_CHARSET:
        return QStringLiteral("ARABIC_CHARSET");
    case BALTIC_CHARSET:
        return QStringLiteral("BALTIC_CHARSET");
    case RUSSIAN_CHARSET:
        return QStringLiteral("RUSSIAN_CHARSET");
    case THAI_CHARSET:
        return QStringLiteral("THAI_CHARSET");
    case EASTEUROPE_CHARSET:
        return QStringLiteral("EASTEUROPE_CHARSET");
    case OEM_CHARSET:
        return QStringLiteral("OEM_CHARSET");
    // Callers must be ready for an empty name: 3, for instance, matches no case and comes back as
    // a null string, not as its digits.
    default:
        return {};
    }
}
