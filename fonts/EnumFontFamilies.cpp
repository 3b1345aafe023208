/*
 * Turns the family records of a font source into a series of callback calls, one for each
 * combination of reported name, face and character set that passes the filters. The public
 * functions build an Enumeration holding the request and feed it the records in the source's
 * order. For each record it settles the names first, then the faces, then the sets, and builds a
 * fresh TFont for every call.
 */
#include "EnumFontFamilies.h"

#include "Charsets.h"
#include "FontFamilySource.h"

namespace {

constexpr qint32 FW_BOLD = 700;

TFont fontOf(const QString& name, quint8 charset, const FontFace& face)
{
    TFont font;
    font.Name = name;
    font.Charset = charset;
    font.Height = face.height;
    // Only a weight of exactly 700 sets the style: a face of 600 or 900 is reported without
    // fsBold.
    if (face.weight == FW_BOLD) {
        font.Style |= fsBold;
    }
    if (face.italic != 0) {
        font.Style |= fsItalic;
    }
    if (face.underline != 0) {
        font.Style |= fsUnderline;
    }
    if (face.strikeOut != 0) {
        font.Style |= fsStrikeOut;
    }
    return font;
}

// Families with an East Asian set also come as "@" faces, drawn turned for vertical text.
bool hasVerticalFace(const QList<quint8>& charsets)
{
    for (const quint8 charset : charsets) {
        switch (charset) {
        case SHIFTJIS_CHARSET:
        case HANGEUL_CHARSET:
        case JOHAB_CHARSET:
        case GB2312_CHARSET:
        case CHINESEBIG5_CHARSET:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool isNamed(const FontFamilyRecord& family, const QString& faceName)
{
    if (family.name.compare(faceName, Qt::CaseInsensitive) == 0) {
        return true;
    }
    // A match on another name still reports the family under its main name, because reportAs
    // passes on the name it was given.
    return family.otherNames.contains(faceName, Qt::CaseInsensitive);
}

class Enumeration
{
public:
    Enumeration(quint8 charset, const QString& faceName, qint32 lParam,
                const TFontEnumEvent& callback)
        : m_charset(charset), m_faceName(faceName), m_lParam(lParam), m_callback(callback)
    {
    }

    void report(const FontFamilyRecord& family) const
    {
        reportAs(family.name, family);
        // One East Asian set is enough, and the "@" name is then reported with all the family's
        // sets: sets 0 and 128 give four calls for one face, two per name.
        if (hasVerticalFace(family.charsets)) {
            reportAs(QLatin1Char('@') + family.name, family);
        }
    }

private:
    // A request by face name gets every style of the family; otherwise the family's own face.
    void reportAs(const QString& name, const FontFamilyRecord& family) const
    {
        if (family.faces.isEmpty()) {
            return;
        }
        if (m_faceName.isEmpty()) {
            reportFace(name, family, family.faces.first());
            return;
        }
        const bool vertical = name.startsWith(QLatin1Char('@'));
        // A request for "@X" skips the plain pass and matches "X" in the "@" pass; a request for
        // "X" does the reverse.
        if (vertical != m_faceName.startsWith(QLatin1Char('@')) ||
            !isNamed(family, vertical ? m_faceName.mid(1) : m_faceName)) {
            return;
        }
        for (const FontFace& face : family.faces) {
            reportFace(name, family, face);
        }
    }

    void reportFace(const QString& name, const FontFamilyRecord& family, const FontFace& face) const
    {
        for (const quint8 charset : family.charsets) {
            // DEFAULT_CHARSET lets every set through; a family that lists no sets is never
            // reported.
            if (m_charset != DEFAULT_CHARSET && charset != m_charset) {
                continue;
            }
            const TFont font = fontOf(name, charset, face);
            m_callback(m_lParam, font, face.fontType, -1);
        }
    }

    quint8 m_charset;
    QString m_faceName;
    qint32 m_lParam;
    // Held by reference, so the callback must outlive this object.
    const TFontEnumEvent& m_callback;
};

} // namespace

void EnumerateFontFamilies(quint8 Charset, const QString& FaceName, qint32 lParam,
                           const TFontEnumEvent& Callback)
{
    EnumerateFontFamilies(FontFamilySource::system(), Charset, FaceName, lParam, Callback);
}

void EnumerateFontFamilies(FontFamilySource& Source, quint8 Charset, const QString& FaceName,
                           qint32 lParam, const TFontEnumEvent& Callback)
{
    const Enumeration enumeration(Charset, FaceName, lParam, Callback);
    for (const FontFamilyRecord& family : Source.families()) {
        enumeration.report(family);
    }
}
