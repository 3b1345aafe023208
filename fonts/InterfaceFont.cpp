#include "InterfaceFont.h"

#include <fontconfig/fontconfig.h>

namespace {

// "ＭＳ Ｐゴシック" is proportional: take the first proportional face of fontconfig's order for
// Japanese sans-serif text, and its first choice only when it has none.
QString bestJapaneseSansSerif()
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) {
        return {};
    }
    QString family;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcLangSet* languages = nullptr;
        FcChar8* name = nullptr;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch ||
            FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) ==
                FcLangDifferentLang ||
            FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch) {
            continue;
        }
        if (family.isEmpty() || spacing == FC_PROPORTIONAL) {
            family = QString::fromUtf8(reinterpret_cast<const char*>(name));
        }
        if (spacing == FC_PROPORTIONAL) {
            break;
        }
    }
    FcFontSetDestroy(sorted);
    return family;
}

} // namespace

// Widgets get the stand-in family itself: a QFont whose first family is not installed makes
// Qt sort every installed font for each script of the text, which slows start-up badly with
// thousands of fonts. The substitution still serves anyone who asks for the name.
QFont interfaceFont(int pixelHeight, bool bold)
{
    static const QString family = [] {
        const QString found = bestJapaneseSansSerif();
        if (!found.isEmpty()) {
            QFont::insertSubstitution(kInterfaceFontName, found);
        }
        return found.isEmpty() ? kInterfaceFontName : found;
    }();
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setHintingPreference(kTextHinting);
    return font;
}
