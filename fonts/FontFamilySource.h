#pragma once

#include "SampleFace.h"

#include <QList>
#include <QString>
#include <QStringList>

// One face (style) of a family, described as the desktop's font enumeration reports it.
struct FontFace
{
    qint32 height = 0;   // pixel height of a bitmap face, 0 for a scalable one
    qint32 weight = 400; // 100 to 900
    quint8 italic = 0;   // 255 for an italic or oblique face
    quint8 underline = 0;
    quint8 strikeOut = 0;
    qint32 fontType = 0; // RASTER_FONTTYPE, TRUETYPE_FONTTYPE or 0

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

// An installed font family with the Windows character sets that it supports.
struct FontFamilyRecord
{
    QString name;           // the Japanese name when the family has one, else its first name
    QStringList otherNames; // the family's other names, so a request by any of them finds it
    QList<quint8> charsets; // in report order: SHIFTJIS_CHARSET first when present
    QList<FontFace> faces;  // faces.first() stands for the whole family
    SampleFace sample = {}; // what draws the family's samples; null when nothing can
};

// Where the font enumeration gets its families from: fontconfig in the program, a fixed
// list in tests and benchmarks.
class FontFamilySource
{
public:
    virtual ~FontFamilySource() = default;
    // Every installed family, in a stable order.
    virtual QList<FontFamilyRecord> families() = 0;
};
