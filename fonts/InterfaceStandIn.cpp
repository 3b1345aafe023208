#include "InterfaceStandIn.h"

#include "FontconfigConfiguration.h"
#include "FontconfigList.h"

namespace {

using FontconfigList::rawString;

bool hasJapanese(FcPattern* font)
{
    FcLangSet* languages = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
           FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) !=
               FcLangDifferentLang;
}

// "ＭＳ Ｐゴシック" is proportional: take the first proportional face of fontconfig's order for
// Japanese sans-serif text, and its first choice only when it has none.
QByteArray bestJapaneseSansSerif(const FcFontSet& sorted)
{
    QByteArray family;
    for (int i = 0; i < sorted.nfont; ++i) {
        FcPattern* font = sorted.fonts[i];
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        const QByteArray name(rawString(font, FC_FAMILY));
        if (!hasJapanese(font) || name.isEmpty()) {
            continue;
        }
        if (family.isEmpty() || spacing == FC_PROPORTIONAL) {
            family = name;
        }
        if (spacing == FC_PROPORTIONAL) {
            break;
        }
    }
    return family;
}

// Among the first fonts of the order, those that add characters to the ones before them, as
// fontconfig trims its fallbacks; a family name or a path in another script still finds its
// glyphs.
constexpr int kFallbacksLookedAt = 256;

// Every face of `family`, then the fallbacks.
QList<QByteArray> filesOf(const FcFontSet& sorted, const QByteArray& family)
{
    QList<QByteArray> files;
    const auto add = [&files](const char* file) {
        if (file && *file && !files.contains(file)) {
            files.append(file);
        }
    };
    for (int i = 0; i < sorted.nfont; ++i) {
        if (family == rawString(sorted.fonts[i], FC_FAMILY)) {
            add(rawString(sorted.fonts[i], FC_FILE));
        }
    }
    FcCharSet* covered = FcCharSetCreate();
    for (int i = 0; i < qMin(sorted.nfont, kFallbacksLookedAt); ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(sorted.fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
            !FcCharSetIsSubset(characters, covered)) {
            FcCharSetMerge(covered, characters, nullptr);
            add(rawString(sorted.fonts[i], FC_FILE));
        }
    }
    FcCharSetDestroy(covered);
    return files;
}

} // namespace

InterfaceStandIn findInterfaceStandIn()
{
    FcConfig* installed = FontconfigConfiguration::installed();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcConfigSubstitute(installed, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(installed, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (installed) {
        FcConfigDestroy(installed);
    }
    if (!sorted) {
        return {};
    }
    const QByteArray family = bestJapaneseSansSerif(*sorted);
    InterfaceStandIn standIn{QString::fromUtf8(family), filesOf(*sorted, family)};
    FcFontSetDestroy(sorted);
    return standIn;
}
