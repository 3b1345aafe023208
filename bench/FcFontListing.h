#pragma once

#include <fontconfig/fontconfig.h>

// fontconfig's own listing of every font of the current configuration with `objects`
// (taken), which the benches hold the font source against; the number of fonts it lists.
inline int listWithFcFontList(FcObjectSet* objects)
{
    FcPattern* all = FcPatternCreate();
    FcFontSet* fonts = FcFontList(nullptr, all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    const int listed = fonts ? fonts->nfont : 0;
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    return listed;
}

// With the objects the font source reads.
inline int listAsTheSourceDoes()
{
    return listWithFcFontList(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX,
                                               FC_FONTFORMAT, FC_SYMBOL, FC_WEIGHT, FC_SLANT,
                                               FC_WIDTH, FC_VARIABLE, FC_PIXEL_SIZE, nullptr));
}
