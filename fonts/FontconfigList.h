#pragma once

#include <fontconfig/fontconfig.h>

#include <span>

// fontconfig's installed fonts and a pattern's strings. For the font source, the interface
// font and the benchmarks that measure them beside fontconfig itself; nothing outside fonts/
// and bench/ includes fontconfig.
namespace FontconfigList {

// The `n`th string of `object` in `font` as fontconfig holds it (UTF-8); null when it has none.
inline const char* rawString(FcPattern* font, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, n, &value) != FcResultMatch) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(value);
}

// Every installed font of `config` (null: the current configuration), as fontconfig holds
// them, valid while the configuration is. FcFontList would copy each pattern, which costs more
// than reading them at ten thousand fonts. The application fonts are not installed ones: Qt
// adds to them the fonts the program hands it (the preview's copies).
inline std::span<FcPattern* const> installedFonts(FcConfig* config)
{
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    if (!fonts || fonts->nfont <= 0) {
        return {};
    }
    return {fonts->fonts, size_t(fonts->nfont)};
}

} // namespace FontconfigList
