#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

// fontconfig's whole font list, owned. For the font source and the benchmarks that measure it
// beside fontconfig itself; nothing outside fonts/ and bench/ includes fontconfig.
namespace FontconfigList {

struct FontSetDeleter
{
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Every installed font of the current configuration, with `objects` (taken). Not the
// configuration's application fonts: Qt adds there the fonts the program hands it, such as
// the preview's copies in memory, which have no file.
inline FontSet listFonts(FcObjectSet* objects)
{
    FcPattern* all = FcPatternCreate();
    FcFontSet* installed = FcConfigGetFonts(nullptr, FcSetSystem);
    FontSet fonts(installed ? FcFontSetList(nullptr, &installed, 1, all, objects)
                            : FcFontSetCreate());
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return fonts;
}

} // namespace FontconfigList
