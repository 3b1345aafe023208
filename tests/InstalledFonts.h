#pragma once

#include "FontconfigFamilySource.h"

// The fonts the test's fontconfig file lists, read through one source for the whole test, so
// that the code page bits are read once.
inline FontFamilySource& installedFonts()
{
    static FontconfigFamilySource fonts;
    return fonts;
}
