#pragma once

#include "Charsets.h"
#include "SampleFace.h"

#include <QFlags>
#include <QString>

#include <functional>

class FontFamilySource;

// The styles a report names, turned into a QFont's only where something is drawn.
enum class FontStyle : quint8
{
    Bold = 0x1,
    Italic = 0x2,
    Underline = 0x4,
    StrikeOut = 0x8,
};
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// One face in one character set, as the enumeration reports it; lives only during the callback.
struct FontReport
{
    QString name;
    quint8 charset = DEFAULT_CHARSET;
    qint32 height = 0; // pixel height of a bitmap face, 0 for a scalable one
    FontStyles style;
    qint32 fontType = 0; // RASTER_FONTTYPE, TRUETYPE_FONTTYPE or 0
    SampleFace sample;   // the face that draws the family's samples, its "@" face's too
};

using FontReportCallback = std::function<void(const FontReport&)>;

// Reports every face of `source` to `callback`, synchronously, once per character set that it
// supports. `charset` other than DEFAULT_CHARSET narrows the reports to that set; a non-empty
// `faceName` narrows them to the faces (every style) of that family. There is no way to stop.
void enumerateFontFamilies(FontFamilySource& source, quint8 charset, const QString& faceName,
                           const FontReportCallback& callback);
