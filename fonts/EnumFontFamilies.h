#pragma once

#include "Font.h"

#include <functional>

class FontFamilySource;

// Called once per reported face and character set. `Font` lives only during the call;
// the last argument is always -1.
using TFontEnumEvent =
    std::function<void(qint32 lParam, const TFont& Font, qint32 FontType, qint32 Reserved)>;

// Reports every installed face to `Callback`, synchronously, once per character set that it
// supports. `Charset` other than DEFAULT_CHARSET narrows the reports to that set; a non-empty
// `FaceName` narrows them to the faces (every style) of that family. There is no way to stop.
void EnumerateFontFamilies(quint8 Charset, const QString& FaceName, qint32 lParam,
                           const TFontEnumEvent& Callback);
void EnumerateFontFamilies(FontFamilySource& Source, quint8 Charset, const QString& FaceName,
                           qint32 lParam, const TFontEnumEvent& Callback);
