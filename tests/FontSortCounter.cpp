// Loaded with LD_PRELOAD by a test, never linked into the program: reports each FcFontSort
// call on stderr (the family asked for and the language), then runs fontconfig's own.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <dlfcn.h>

extern "C" FcFontSet* FcFontSort(FcConfig* config, FcPattern* pattern, FcBool trim,
                                 FcCharSet** coverage, FcResult* result)
{
    using Sort = FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const auto sort = reinterpret_cast<Sort>(::dlsym(RTLD_NEXT, "FcFontSort"));
    FcChar8* family = nullptr;
    FcPatternGetString(pattern, FC_FAMILY, 0, &family);
    std::fprintf(stderr, "FcFontSort: %s\n",
                 family ? reinterpret_cast<const char*>(family) : "(no family)");
    std::fflush(stderr);
    return sort(config, pattern, trim, coverage, result);
}
