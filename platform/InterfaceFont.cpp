/*
 * Asks fontconfig for a Japanese sans-serif family on the first call and registers it as Qt's
 * substitute for the interface font name; later calls only build a font under that name.
 */
#include "InterfaceFont.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace {

QString bestJapaneseSansSerif()
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8* name = nullptr;
    // The name points into the matched pattern, so it is copied to a QString before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

} // namespace

QFont interfaceFont(int pixelHeight, bool bold)
{
    static std::once_flag mapped;
    // An empty family is not looked up again: the flag is spent either way.
    std::call_once(mapped, [] {
        const QString family = bestJapaneseSansSerif();
        if (!family.isEmpty()) {
            QFont::insertSubstitution(kInterfaceFontName, family);
        }
    });
    QFont font(kInterfaceFontName);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
