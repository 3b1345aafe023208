#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

// fontconfig's whole font list, owned, and a pattern's strings. For the font source, the
// interface font and the benchmarks that measure them beside fontconfig itself; nothing
// outside fonts/ and bench/ includes fontconfig.
namespace FontconfigList {

struct FontSetDeleter
{
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The `n`th string of `object` in `font` as fontconfig holds it (UTF-8); null when it has none.
inline const char* rawString(FcPattern* font, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, n, &value) != FcResultMatch) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(value);
}

// Every font of `config` (null: the current configuration), with `objects` (taken). Qt adds
// the fonts the program hands it from memory (the preview's copies) to fontconfig's
// application fonts under a name that is no file (":qmemoryfonts/N"); they are left out.
inline FontSet listFonts(FcConfig* config, FcObjectSet* objects)
{
    FcPattern* all = FcPatternCreate();
    FontSet fonts(FcFontList(config, all, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    if (fonts) {
        int kept = 0;
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
                file[0] != '/') {
                FcPatternDestroy(fonts->fonts[i]);
                continue;
            }
            fonts->fonts[kept++] = fonts->fonts[i];
        }
        fonts->nfont = kept;
    }
    return fonts;
}

} // namespace FontconfigList
