/*
 * Turns the family records of a source into a stream of reports, handed to a callback one at a
 * time. Each family is offered under its own name and, when it has an East Asian set, again under
 * its vertical name. The requested face name then decides which faces go on, and the requested
 * character set which of the family's sets each face is reported in. Nothing is kept between
 * calls.
 */
#include "FontEnumeration.h"

#include "FontFamilySource.h"
#include "VerticalFace.h"

namespace {

constexpr qint32 FW_BOLD = 700;

FontReport reportOf(const QString& name, quint8 charset, const FontFamilyRecord& family,
                    const FontFace& face)
{
    FontReport report;
    report.name = name;
    report.charset = charset;
    report.sample = family.sample;
    report.height = face.height;
    report.fontType = face.fontType;
    // Only a weight of exactly 700 sets Bold: 600 or 900 is reported without it.
    if (face.weight == FW_BOLD) {
        report.style |= FontStyle::Bold;
    }
    if (face.italic != 0) {
        report.style |= FontStyle::Italic;
    }
    if (face.underline != 0) {
        report.style |= FontStyle::Underline;
    }
    if (face.strikeOut != 0) {
        report.style |= FontStyle::StrikeOut;
    }
    return report;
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

// Ignores case and expects a name without the vertical mark, which reportAs takes off first.
bool isNamed(const FontFamilyRecord& family, const QString& faceName)
{
    if (family.name.compare(faceName, Qt::CaseInsensitive) == 0) {
        return true;
    }
    return family.otherNames.contains(faceName, Qt::CaseInsensitive);
}

class Enumeration
{
public:
    Enumeration(quint8 charset, const QString& faceName, const FontReportCallback& callback)
        : m_charset(charset), m_faceName(faceName), m_callback(callback)
    {
    }

    void report(const FontFamilyRecord& family) const
    {
        reportAs(family.name, family);
        // Looks at all the family's sets, not the requested one, so the vertical name is reported
        // under its other sets too.
        if (hasVerticalFace(family.charsets)) {
            reportAs(VerticalFace::nameOf(family.name), family);
        }
    }

private:
    // A request by face name gets every style of the family; otherwise the family's own face.
    void reportAs(const QString& name, const FontFamilyRecord& family) const
    {
        // Keeps faces.first() below from being called on an empty list.
        if (family.faces.isEmpty()) {
            return;
        }
        if (m_faceName.isEmpty()) {
            reportFace(name, family, family.faces.first());
            return;
        }
        // Both names must be vertical or neither: a request for a plain name never brings the
        // vertical one, nor the reverse. A match on another name is still reported under the
        // family's own.
        if (VerticalFace::isVertical(name) != VerticalFace::isVertical(m_faceName) ||
            !isNamed(family, VerticalFace::baseFamily(m_faceName))) {
            return;
        }
        for (const FontFace& face : family.faces) {
            reportFace(name, family, face);
        }
    }

    void reportFace(const QString& name, const FontFamilyRecord& family, const FontFace& face) const
    {
        // One report per matching set: four faces in three sets, asked for by name with
        // DEFAULT_CHARSET, make twelve. A family without sets makes none.
        for (const quint8 charset : family.charsets) {
            if (m_charset != DEFAULT_CHARSET && charset != m_charset) {
                continue;
            }
            m_callback(reportOf(name, charset, family, face));
        }
    }

    quint8 m_charset;
    QString m_faceName;
    // The caller's function, not a copy: it must outlive this object.
    const FontReportCallback& m_callback;
};

} // namespace

void enumerateFontFamilies(FontFamilySource& source, quint8 charset, const QString& faceName,
                           const FontReportCallback& callback)
{
    const Enumeration enumeration(charset, faceName, callback);
    // Held const: the source may keep the same records, and a non-const walk would copy them.
    const QList<FontFamilyRecord> families = source.families();
    for (const FontFamilyRecord& family : families) {
        enumeration.report(family);
    }
}
