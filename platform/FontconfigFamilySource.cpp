/*
 * Lists the installed font families, with their names, faces and character sets, from what
 * fontconfig knows and the code page bits in the font files. families() groups fontconfig's fonts
 * by their first family name into builders, gathers names, faces and sets there, then sorts the
 * builders and turns each into a record. The bits come through codePageRange1(), whose cache
 * outlives an enumeration, so a file that has not changed since is not read again. Fonts that
 * yield no set from their bits are judged by the characters they cover.
 */
#include "FontconfigFamilySource.h"

#include "Charsets.h"
#include "SfntCodePages.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <memory>

namespace {

struct FontSetDeleter
{
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

struct CharsetBit
{
    int bit;
    quint8 charset;
};

// ulCodePageRange1 bits in their own order, which is also the order of the reports.
constexpr CharsetBit kCodePageBits[] = {
    {0, ANSI_CHARSET},     {1, EASTEUROPE_CHARSET},   {2, RUSSIAN_CHARSET},
    {3, GREEK_CHARSET},    {4, TURKISH_CHARSET},      {5, HEBREW_CHARSET},
    {6, ARABIC_CHARSET},   {7, BALTIC_CHARSET},       {8, VIETNAMESE_CHARSET},
    {16, THAI_CHARSET},    {17, SHIFTJIS_CHARSET},    {18, GB2312_CHARSET},
    {19, HANGEUL_CHARSET}, {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},
    {29, MAC_CHARSET},     {30, OEM_CHARSET},         {31, SYMBOL_CHARSET},
};

struct CoverageProbe
{
    quint8 charset;
    char32_t characters[2];
};

// For fonts without code page bits: characters that a font of each set cannot lack.
constexpr CoverageProbe kCoverageProbes[] = {
    {ANSI_CHARSET, {U'A', U'a'}},
    {EASTEUROPE_CHARSET, {U'\u0151', U'\u010D'}},
    {RUSSIAN_CHARSET, {U'\u0410', U'\u0430'}},
    {GREEK_CHARSET, {U'\u0391', U'\u03B1'}},
    {TURKISH_CHARSET, {U'\u011F', U'\u0131'}},
    {HEBREW_CHARSET, {U'\u05D0', U'\u05D1'}},
    {ARABIC_CHARSET, {U'\u0627', U'\u0628'}},
    {BALTIC_CHARSET, {U'\u0101', U'\u0173'}},
    {VIETNAMESE_CHARSET, {U'\u01A1', U'\u01B0'}},
    {THAI_CHARSET, {U'\u0E01', U'\u0E02'}},
    {SHIFTJIS_CHARSET, {U'\u3042', U'\u30A2'}},
    {GB2312_CHARSET, {U'\u8FD9', U'\u4EEC'}},
    {HANGEUL_CHARSET, {U'\uAC00', U'\uAC01'}},
    {CHINESEBIG5_CHARSET, {U'\u3105', U'\u3106'}},
};

using CharsetSet = std::bitset<256>;

// Bits without an entry in the table are ignored: 0x00020001 has bits 0 and 17 and gives ANSI and
// SHIFTJIS, while 0x00000200 gives an empty set, which sends the caller to the coverage probes.
CharsetSet charsetsFromBits(quint32 bits)
{
    CharsetSet sets;
    for (const CharsetBit& entry : kCodePageBits) {
        if (bits & (1u << entry.bit)) {
            sets.set(entry.charset);
        }
    }
    return sets;
}

CharsetSet charsetsFromCoverage(FcPattern* font)
{
    CharsetSet sets;
    FcCharSet* coverage = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) == FcResultMatch) {
        for (const CoverageProbe& probe : kCoverageProbes) {
            // Both characters must be there, so a font with one stray letter of a script does not
            // claim its set.
            if (FcCharSetHasChar(coverage, probe.characters[0]) &&
                FcCharSetHasChar(coverage, probe.characters[1])) {
                sets.set(probe.charset);
            }
        }
    }
    if (sets.none()) {
        sets.set(ANSI_CHARSET); // no font is left out for want of a set
    }
    return sets;
}

// The program's own code page first, as on a Japanese system, then the bit order.
QList<quint8> inReportOrder(const CharsetSet& sets)
{
    QList<quint8> ordered;
    if (sets.test(SHIFTJIS_CHARSET)) {
        ordered.append(SHIFTJIS_CHARSET);
    }
    // With ANSI, SHIFTJIS and HANGEUL set, the list is SHIFTJIS, ANSI, HANGEUL; the test here
    // keeps SHIFTJIS from being listed twice.
    for (const CharsetBit& entry : kCodePageBits) {
        if (entry.charset != SHIFTJIS_CHARSET && sets.test(entry.charset)) {
            ordered.append(entry.charset);
        }
    }
    return ordered;
}

QString stringOf(FcPattern* font, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, n, &value) != FcResultMatch) {
        return {};
    }
    // The string belongs to the pattern; the copy made here may outlive it.
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

qint32 fontTypeOf(const QString& format)
{
    if (format == QLatin1String("TrueType") || format == QLatin1String("CFF")) {
        return TRUETYPE_FONTTYPE;
    }
    if (format == QLatin1String("PCF") || format == QLatin1String("BDF") ||
        format == QLatin1String("Windows FNT")) {
        return RASTER_FONTTYPE;
    }
    // Other formats are neither: they keep no pixel height and get their sets from coverage.
    return 0;
}

FontFace faceOf(FcPattern* font, qint32 fontType)
{
    FontFace face;
    face.fontType = fontType;
    // A failed lookup leaves the variable as it was, so a font that states no weight counts as
    // regular, and below one that states no slant as upright.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    // Fontconfig has its own weight scale: its regular, 80, becomes 400 here, the scale that
    // nearerRegular() measures on.
    face.weight = FcWeightToOpenType(weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    face.italic = slant != FC_SLANT_ROMAN ? 255 : 0;
    double pixelSize = 0;
    if (fontType == RASTER_FONTTYPE &&
        FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixelSize) == FcResultMatch) {
        face.height = qRound(pixelSize);
    }
    return face;
}

// The face that stands for its family: upright, and of the weight nearest to regular.
bool nearerRegular(const FontFace& a, const FontFace& b)
{
    const int aDistance = std::abs(a.weight - 400) + (a.italic ? 1000 : 0);
    const int bDistance = std::abs(b.weight - 400) + (b.italic ? 1000 : 0);
    return aDistance < bDistance;
}

struct FamilyBuilder
{
    QString key;
    FontFamilyRecord record;
    CharsetSet charsets;
};

// Names and their languages are parallel lists, matched by the index n, and the first missing name
// ends them. The first Japanese name met among the family's fonts becomes the record's name. It
// goes into otherNames as well, until finish() takes it out.
void addNames(FamilyBuilder& family, FcPattern* font)
{
    for (int n = 0;; ++n) {
        const QString name = stringOf(font, FC_FAMILY, n);
        if (name.isEmpty()) {
            break;
        }
        if (stringOf(font, FC_FAMILYLANG, n) == QLatin1String("ja") &&
            family.record.name.isEmpty()) {
            family.record.name = name;
        }
        if (!family.record.otherNames.contains(name)) {
            family.record.otherNames.append(name);
        }
    }
}

// Moves the record out of the builder, so it is called once for each. A family without a Japanese
// name goes by its key.
FontFamilyRecord finish(FamilyBuilder& family)
{
    FontFamilyRecord& record = family.record;
    if (record.name.isEmpty()) {
        record.name = family.key;
    }
    record.otherNames.removeAll(record.name);
    record.charsets = inReportOrder(family.charsets);
    // The representative face ends up first: an upright 700 is at distance 300, an italic 400 at
    // 1000. Faces at equal distance, such as upright 300 and 500, stay in the order fontconfig
    // gave them.
    std::stable_sort(record.faces.begin(), record.faces.end(), nearerRegular);
    return std::move(record);
}

qint64 modificationTime(const QByteArray& path)
{
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0) {
        return -1;
    }
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

FontFamilySource& FontFamilySource::system()
{
    static FontconfigFamilySource source;
    return source;
}

FontconfigFamilySource::FontconfigFamilySource() : FontconfigFamilySource(readCodePageRange1) {}

FontconfigFamilySource::FontconfigFamilySource(CodePageReader reader) : m_reader(std::move(reader))
{
}

std::optional<quint32> FontconfigFamilySource::codePageRange1(const QByteArray& path, int face)
{
    CachedFile& file = m_files[path];
    // A file is checked once per enumeration, however many of its faces are asked for. A changed
    // time drops the answers for all its faces.
    if (file.checkedIn != m_enumeration) {
        file.checkedIn = m_enumeration;
        const qint64 modified = modificationTime(path);
        if (modified != file.modified) {
            file.modified = modified;
            file.faces.clear();
        }
    }
    const auto cached = file.faces.constFind(face);
    if (cached != file.faces.cend()) {
        return *cached;
    }
    // An empty answer is kept too, so a file without usable bits is not read again until its time
    // changes.
    return *file.faces.insert(face, m_reader(path, face));
}

QList<FontFamilyRecord> FontconfigFamilySource::families()
{
    ++m_enumeration;
    FcInitBringUptoDate();
    FcPattern* all = FcPatternCreate();
    // The listed patterns carry just these properties, so one that is read below must be named
    // here.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_SYMBOL,
                         FC_CHARSET, FC_WEIGHT, FC_SLANT, FC_PIXEL_SIZE, nullptr);
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    if (!fonts) {
        return {};
    }

    std::vector<FamilyBuilder> builders;
    // Holds indexes, not pointers, as the vector moves its builders when it grows.
    QHash<QString, size_t> byKey;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const QString key = stringOf(font, FC_FAMILY);
        if (key.isEmpty()) {
            continue;
        }
        auto slot = byKey.constFind(key);
        if (slot == byKey.cend()) {
            slot = byKey.insert(key, builders.size());
            builders.push_back({key, {}, {}});
        }
        FamilyBuilder& family = builders[*slot];
        addNames(family, font);

        const qint32 fontType = fontTypeOf(stringOf(font, FC_FONTFORMAT));
        const FontFace face = faceOf(font, fontType);
        // The same face reached through a second file (a copy, a collection) is one face.
        if (!family.record.faces.contains(face)) {
            family.record.faces.append(face);
        }

        FcBool symbol = FcFalse;
        FcPatternGetBool(font, FC_SYMBOL, 0, &symbol);
        CharsetSet sets;
        if (symbol) {
            sets.set(SYMBOL_CHARSET);
        } else if (fontType == TRUETYPE_FONTTYPE) {
            int index = 0;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            // The upper half of a fontconfig index names a variable-font instance.
            FcChar8* file = nullptr;
            FcPatternGetString(font, FC_FILE, 0, &file);
            // Index 0x00020001 thus asks for face 1, and the instances of one face share its
            // cached answer. No bits at all count as 0, which leads to the coverage probes below.
            const auto bits = codePageRange1(reinterpret_cast<const char*>(file), index & 0xFFFF);
            sets = charsetsFromBits(bits.value_or(0));
        }
        if (sets.none()) {
            sets = charsetsFromCoverage(font);
        }
        // A family has each set that at least one of its fonts has.
        family.charsets |= sets;
    }

    // Sorted by the key, which may differ from the Japanese name the record shows.
    std::sort(builders.begin(), builders.end(),
              [](const FamilyBuilder& a, const FamilyBuilder& b) { return a.key < b.key; });
    QList<FontFamilyRecord> families;
    families.reserve(builders.size());
    for (FamilyBuilder& family : builders) {
        families.append(finish(family));
    }
    return families;
}
