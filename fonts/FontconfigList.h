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

// Every font of the current configuration, with `objects` (taken).
inline FontSet listFonts(FcObjectSet* objects)
{
    FcPattern* all = FcPatternCreate();
    FontSet fonts(FcFontList(nullptr, all, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return fonts;
}

} // namespace FontconfigList
