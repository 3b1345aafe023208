#include "FontconfigFamilySource.h"

#include "Charsets.h"
#include "FontconfigConfiguration.h"
#include "FontconfigList.h"
#include "RegularFile.h"
#include "SfntCodePages.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using FontconfigList::installedFonts;
using FontconfigList::rawString;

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

using CharsetSet = FontconfigFamilySource::CharsetSet;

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
    if (font && FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) == FcResultMatch) {
        for (const CoverageProbe& probe : kCoverageProbes) {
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
    for (const CharsetBit& entry : kCodePageBits) {
        if (entry.charset != SHIFTJIS_CHARSET && sets.test(entry.charset)) {
            ordered.append(entry.charset);
        }
    }
    return ordered;
}

qint32 fontTypeOf(const char* format)
{
    if (!format) {
        return 0;
    }
    if (std::strcmp(format, "TrueType") == 0 || std::strcmp(format, "CFF") == 0) {
        return TRUETYPE_FONTTYPE;
    }
    if (std::strcmp(format, "PCF") == 0 || std::strcmp(format, "BDF") == 0 ||
        std::strcmp(format, "Windows FNT") == 0) {
        return RASTER_FONTTYPE;
    }
    return 0;
}

FontFace faceOf(FcPattern* font, qint32 fontType)
{
    FontFace face;
    face.fontType = fontType;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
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

// How far a face is from the regular one, in the order in which CSS and fontconfig fall back
// from it: weights 400 to 500 upwards, then lighter ones downwards, then heavier ones upwards.
int weightDistance(int weight)
{
    if (weight >= 400 && weight <= 500) {
        return weight - 400;
    }
    return weight < 400 ? 200 + (400 - weight) : 1000 + weight;
}

// Widths from normal narrower first, then wider (fontconfig's FC_WIDTH, 100 is normal).
int widthDistance(int width)
{
    return width <= 100 ? 100 - width : 1000 + width;
}

// The face that stands for its family: upright, and of the weight nearest to regular.
bool nearerRegular(const FontFace& a, const FontFace& b)
{
    return std::pair(a.italic != 0, weightDistance(a.weight)) <
           std::pair(b.italic != 0, weightDistance(b.weight));
}

// How near a listed face is to what draws its family's sample, smaller is nearer: width, then
// slant (upright, oblique, italic), then weight, as CSS matches a regular face; a variable
// font's default instance after its named ones, whose index says which instance draws; then
// a face whose style names it regular.
struct SampleRank
{
    int width = 0;
    int slant = 0;
    int weight = 0;
    bool variable = false;
    bool unnamedRegular = false;

    friend auto operator<=>(const SampleRank&, const SampleRank&) = default;
};

// Whether a face's style calls it the regular one. Some families give every face the regular
// weight (a Bold face with the weight 400), and only the style tells them apart.
bool namedRegular(FcPattern* font)
{
    for (int n = 0; const char* style = rawString(font, FC_STYLE, n); ++n) {
        for (const char* regular : {"Regular", "Normal", "Book", "Roman"}) {
            if (strcasecmp(style, regular) == 0) {
                return true;
            }
        }
    }
    return false;
}

SampleRank sampleRankOf(FcPattern* font)
{
    int width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcBool variable = FcFalse;
    FcPatternGetBool(font, FC_VARIABLE, 0, &variable);
    const int slantRank = slant == FC_SLANT_ROMAN ? 0 : slant == FC_SLANT_OBLIQUE ? 1 : 2;
    return {widthDistance(width), slantRank, weightDistance(FcWeightToOpenType(weight)),
            variable == FcTrue, !namedRegular(font)};
}

struct FamilyBuilder
{
    QString key;
    FontFamilyRecord record;
    CharsetSet charsets;
    // The names as fontconfig spells them, so that the faces after the first, which nearly
    // always repeat them, cost a comparison and no conversion.
    QList<QByteArray> rawNames;
    std::optional<SampleRank> sampleRank;
};

// Keeps the face nearest to regular; a bitmap family keeps every strike of it. `path` is
// shared, not copied: ten thousand families keep one copy of each path.
void considerSample(FamilyBuilder& family, FcPattern* font, const QByteArray& path, qint64 modified,
                    int index, qint32 fontType)
{
    const SampleRank rank = sampleRankOf(font);
    double pixelSize = 0;
    FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixelSize);
    const int strike = fontType == RASTER_FONTTYPE ? qRound(pixelSize) : 0;
    SampleFace& sample = family.record.sample;
    if (!family.sampleRank || rank < *family.sampleRank) {
        family.sampleRank = rank;
        sample = {FaceFile{path, index, strike, modified}, {}};
    } else if (rank == *family.sampleRank && fontType == RASTER_FONTTYPE &&
               sample.nearest(strike)->pixelSize != strike) {
        sample.otherStrikes.append(FaceFile{path, index, strike, modified});
    }
}

// Adds the `n`th family name of `font`; false when it has none.
bool addName(FamilyBuilder& family, FcPattern* font, int n)
{
    const char* raw = rawString(font, FC_FAMILY, n);
    if (!raw || !*raw) {
        return false;
    }
    const QByteArray rawName = QByteArray::fromRawData(raw, qsizetype(std::strlen(raw)));
    const char* language = rawString(font, FC_FAMILYLANG, n);
    if (language && std::strcmp(language, "ja") == 0 && family.record.name.isEmpty()) {
        family.record.name = QString::fromUtf8(rawName);
    }
    if (!family.rawNames.contains(rawName)) {
        family.rawNames.append(QByteArray(raw));
        family.record.otherNames.append(QString::fromUtf8(rawName));
    }
    return true;
}

// The `leading` name first, then the others in fontconfig's order.
void addNames(FamilyBuilder& family, FcPattern* font, int leading)
{
    addName(family, font, leading);
    for (int n = 0; n == leading || addName(family, font, n); ++n) {
    }
}

enum class LanguageMatch
{
    None,
    OtherCountry,
    Same
};

// Language tags compared as fontconfig compares them: case aside, the whole tag, or the
// language before the country.
LanguageMatch compareLanguages(const char* tag, const char* other)
{
    bool sameLanguage = false;
    for (;; ++tag, ++other) {
        const char a = char(std::tolower(static_cast<unsigned char>(*tag)));
        const char b = char(std::tolower(static_cast<unsigned char>(*other)));
        if (a != b) {
            const bool bothEnd = (a == '-' || a == 0) && (b == '-' || b == 0);
            return bothEnd || sameLanguage ? LanguageMatch::OtherCountry : LanguageMatch::None;
        }
        if (a == 0) {
            return LanguageMatch::Same;
        }
        sameLanguage = sameLanguage || a == '-';
    }
}

// The user's language as fontconfig names it: the first of its default languages.
QByteArray defaultLanguage()
{
    FcStrSet* languages = FcGetDefaultLangs();
    FcStrList* list = FcStrListCreate(languages);
    const FcChar8* first = list ? FcStrListNext(list) : nullptr;
    QByteArray language(first ? reinterpret_cast<const char*>(first) : "en");
    if (list) {
        FcStrListDone(list);
    }
    FcStrSetDestroy(languages);
    return language;
}

// The family name that fontconfig's own listing puts first, which names the family when it
// has no Japanese name: the one in `language`, else one of another country of it, else the
// English one, else the first (an index 0 found by either rule counts for nothing, as there).
int leadingName(FcPattern* font, const char* language)
{
    int otherCountry = -1;
    int english = -1;
    for (int n = 0; const char* tag = rawString(font, FC_FAMILYLANG, n); ++n) {
        const LanguageMatch match = compareLanguages(tag, language);
        if (match == LanguageMatch::Same) {
            return n;
        }
        if (match == LanguageMatch::OtherCountry && otherCountry < 0) {
            otherCountry = n;
        }
        if (english < 0 && compareLanguages(tag, "en") == LanguageMatch::Same) {
            english = n;
        }
    }
    return otherCountry > 0 ? otherCountry : english > 0 ? english : 0;
}

FontFamilyRecord finish(FamilyBuilder& family)
{
    FontFamilyRecord& record = family.record;
    if (record.name.isEmpty()) {
        record.name = family.key;
    }
    record.otherNames.removeAll(record.name);
    record.charsets = inReportOrder(family.charsets);
    std::stable_sort(record.faces.begin(), record.faces.end(), nearerRegular);
    return std::move(record);
}

// Drops a reference to a configuration; there may be none when fontconfig has none.
void release(FcConfig* config)
{
    if (config) {
        FcConfigDestroy(config);
    }
}

qint64 modificationTime(const char* path)
{
    struct stat info
    {
    };
    if (::stat(path, &info) != 0) {
        return -1;
    }
    return nanosecondsOf(info.st_mtim);
}

void addTimes(QHash<QByteArray, qint64>& times, FcStrList* paths)
{
    if (!paths) {
        return;
    }
    while (const FcChar8* path = FcStrListNext(paths)) {
        const QByteArray key(reinterpret_cast<const char*>(path));
        if (!times.contains(key)) {
            times.insert(key, modificationTime(key.constData()));
        }
    }
    FcStrListDone(paths);
}

// The modification times of everything that makes up `config`: its files, the folders of its
// files, and its font folders with every folder below them.
QHash<QByteArray, qint64> watchedTimes(FcConfig* config)
{
    QHash<QByteArray, qint64> times;
    addTimes(times, FcConfigGetConfigFiles(config));
    addTimes(times, FcConfigGetConfigDirs(config));
    addTimes(times, FcConfigGetFontDirs(config));
    return times;
}

} // namespace

FontconfigFamilySource::FontconfigFamilySource() : FontconfigFamilySource(readCodePages) {}

FontconfigFamilySource::FontconfigFamilySource(CodePageReader reader) : m_reader(std::move(reader))
{
}

FontconfigFamilySource::~FontconfigFamilySource()
{
    if (m_prefetched.valid()) {
        release(m_prefetched.get().config);
    }
    release(m_config);
    release(m_watchedConfig);
}

// fontconfig's own rescans are off (FontconfigConfiguration), and when on they came only once
// its rescan interval had passed and compared times in whole seconds: a font installed a
// moment before a refresh would stay hidden. Each refresh compares, to the nanosecond, the
// times of the configuration's files and folders with those seen when it last looked, and has
// fontconfig load its configuration anew when one differs. Returns whether it did.
bool FontconfigFamilySource::reloadWhenChanged()
{
    FcConfig* current = FontconfigConfiguration::installed();
    if (!current) {
        return false;
    }
    QHash<QByteArray, qint64> times = watchedTimes(current);
    // A configuration not seen before has only fontconfig's own check to go by.
    const bool changed =
        current == m_watchedConfig ? times != m_watchedTimes : FcConfigUptoDate(current) == FcFalse;
    release(m_watchedConfig);
    m_watchedConfig = current;
    if (changed && FontconfigConfiguration::loadAnew()) {
        release(m_watchedConfig);
        m_watchedConfig = FontconfigConfiguration::installed();
        // Taken before the reload, so that a change made while it ran is seen next time.
        QHash<QByteArray, qint64> loaded = watchedTimes(m_watchedConfig);
        for (auto time = times.cbegin(); time != times.cend(); ++time) {
            loaded.insert(time.key(), time.value());
        }
        times = std::move(loaded);
    }
    m_watchedTimes = std::move(times);
    return changed;
}

// Modification times are compared again only when fontconfig has loaded its configuration
// anew (it does so when a font folder or its cache changed): fontconfig's own list of the
// fonts is as old as that, so the bits never lag behind the names they come with. A stat()
// per file on every refresh would cost as much as listing the fonts.
bool FontconfigFamilySource::followConfiguration()
{
    FcConfig* current = FontconfigConfiguration::installed();
    if (current == m_config) {
        release(current); // the reference this source already holds will do
        return false;
    }
    const bool followedOne = m_config != nullptr;
    release(m_config);
    m_config = current; // held, so that a later configuration cannot take its address
    ++m_generation;
    return followedOne;
}

QHash<QByteArray, FontconfigFamilySource::CachedFile>::iterator
FontconfigFamilySource::cachedFileAt(const char* path)
{
    const QByteArray lookup = QByteArray::fromRawData(path, qsizetype(std::strlen(path)));
    auto file = m_files.find(lookup);
    if (file == m_files.end()) {
        file = m_files.insert(QByteArray(path), {});
    }
    if (file->checkedIn != m_generation) {
        file->checkedIn = m_generation;
        const qint64 modified = modificationTime(file.key().constData());
        if (modified != file->modified) {
            file->modified = modified;
            file->faces.clear();
        }
    }
    return file;
}

const std::optional<quint32>* FontconfigFamilySource::CachedFile::bitsOf(int face) const
{
    for (const auto& [index, bits] : faces) {
        if (index == face) {
            return &bits;
        }
    }
    return nullptr;
}

std::optional<quint32>
FontconfigFamilySource::codePageRange1(QHash<QByteArray, CachedFile>::iterator file, int face)
{
    if (const std::optional<quint32>* bits = file->bitsOf(face)) {
        return *bits;
    }
    file->faces.append({face, m_reader(file.key(), face).range1});
    return file->faces.back().second;
}

void FontconfigFamilySource::prefetch()
{
    if (m_prefetched.valid()) {
        return;
    }
    try {
        m_prefetched = std::async(std::launch::async, readEveryFace, m_reader);
    } catch (const std::system_error&) {
        // No thread to be had (a process or memory limit): the first enumeration reads the
        // bits itself, as it would without the read-ahead.
        m_prefetched = std::async(std::launch::deferred, readEveryFace, m_reader);
    }
}

// Read in two halves at once: the first enumeration waits for them, and the GUI thread has
// nothing else to do by then.
FontconfigFamilySource::Prefetched
FontconfigFamilySource::readEveryFace(const CodePageReader& reader)
{
    Prefetched prefetched;
    prefetched.config = FontconfigConfiguration::installed();
    const std::span<FcPattern* const> fonts = installedFonts(prefetched.config);
    const std::span<FcPattern* const> firstHalf = fonts.first(fonts.size() / 2);
    std::future<std::vector<PrefetchedFace>> first;
    try {
        first = std::async(std::launch::async, readFaces, std::cref(reader), firstHalf);
    } catch (const std::system_error&) {
        first = std::async(std::launch::deferred, readFaces, std::cref(reader), firstHalf);
    }
    std::vector<PrefetchedFace> second = readFaces(reader, fonts.subspan(firstHalf.size()));
    prefetched.faces = first.get();
    prefetched.faces.insert(prefetched.faces.end(), std::make_move_iterator(second.begin()),
                            std::make_move_iterator(second.end()));
    return prefetched;
}

std::vector<FontconfigFamilySource::PrefetchedFace>
FontconfigFamilySource::readFaces(const CodePageReader& reader, std::span<FcPattern* const> fonts)
{
    std::vector<PrefetchedFace> faces;
    for (FcPattern* font : fonts) {
        const char* file = rawString(font, FC_FILE);
        FcBool symbol = FcFalse;
        FcPatternGetBool(font, FC_SYMBOL, 0, &symbol);
        if (!file || symbol || fontTypeOf(rawString(font, FC_FONTFORMAT)) != TRUETYPE_FONTTYPE) {
            continue;
        }
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        index &= 0xFFFF; // a variable font's instances share their face's bits
        const bool sameFile = !faces.empty() && faces.back().file == file;
        if (sameFile && faces.back().index == index) {
            continue;
        }
        const QByteArray path = sameFile ? faces.back().file : QByteArray(file);
        const FaceCodePages read = reader(path, index);
        // The file's time as it was read, which saves a second walk of its path.
        const qint64 modified = read.modified >= 0 ? read.modified : modificationTime(file);
        faces.push_back({path, modified, index, read.range1});
    }
    return faces;
}

// Faces read for the configuration in force count as checked in its generation; for an older
// one, their times are compared again before they are used.
void FontconfigFamilySource::takePrefetched()
{
    if (!m_prefetched.valid()) {
        return;
    }
    Prefetched prefetched = m_prefetched.get();
    const quint64 checkedIn = prefetched.config == m_config ? m_generation : 0;
    release(prefetched.config);
    for (PrefetchedFace& face : prefetched.faces) {
        CachedFile& file = m_files[face.file];
        if (file.checkedIn == 0) {
            file.modified = face.modified;
            file.checkedIn = checkedIn;
        }
        if (file.modified == face.modified && !file.bitsOf(face.index)) {
            file.faces.append({face.index, face.bits});
        }
    }
}

bool FontconfigFamilySource::lookAgain()
{
    const bool reloaded = reloadWhenChanged();
    return followConfiguration() || reloaded;
}

// fontconfig's caches count too: a cache made anew can list other fonts from the same folders.
QHash<QByteArray, qint64> FontconfigFamilySource::sourceTimes() const
{
    QHash<QByteArray, qint64> times = m_watchedTimes;
    if (m_watchedConfig) {
        addTimes(times, FcConfigGetCacheDirs(m_watchedConfig));
    }
    return times;
}

QList<FontFamilyRecord> FontconfigFamilySource::families()
{
    lookAgain();
    return listFamilies();
}

QList<FontFamilyRecord> FontconfigFamilySource::listFamilies()
{
    const std::span<FcPattern* const> fonts = installedFonts(m_config);
    m_files.reserve(qsizetype(fonts.size())); // nearly a file a face
    takePrefetched();
    std::vector<FamilyBuilder> builders;
    builders.reserve(fonts.size());
    // Keyed by the leading family name as fontconfig spells it: looked up without a copy.
    QHash<QByteArray, size_t> byKey;
    byKey.reserve(qsizetype(fonts.size()));
    const QByteArray language = defaultLanguage();
    for (FcPattern* font : fonts) {
        const int leading = leadingName(font, language.constData());
        const char* key = rawString(font, FC_FAMILY, leading);
        if (!key || !*key) {
            continue;
        }
        auto slot = byKey.constFind(QByteArray::fromRawData(key, qsizetype(std::strlen(key))));
        if (slot == byKey.cend()) {
            slot = byKey.insert(QByteArray(key), builders.size());
            builders.push_back({QString::fromUtf8(key), {}, {}, {}, {}});
        }
        FamilyBuilder& family = builders[*slot];
        addNames(family, font, leading);

        const qint32 fontType = fontTypeOf(rawString(font, FC_FONTFORMAT));
        const FontFace face = faceOf(font, fontType);
        // The same face reached through a second file (a copy, a collection) is one face.
        if (!family.record.faces.contains(face)) {
            family.record.faces.append(face);
        }

        FcBool symbol = FcFalse;
        FcPatternGetBool(font, FC_SYMBOL, 0, &symbol);
        const char* file = rawString(font, FC_FILE);
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        CharsetSet sets;
        if (symbol) {
            sets.set(SYMBOL_CHARSET);
        }
        if (file) {
            // One look-up of the file serves its bits and the sample's path.
            const auto cached = cachedFileAt(file);
            considerSample(family, font, cached.key(), cached->modified, index, fontType);
            if (!symbol && fontType == TRUETYPE_FONTTYPE) {
                // The upper half of a fontconfig index names a variable-font instance.
                sets = charsetsFromBits(codePageRange1(cached, index & 0xFFFF).value_or(0));
            }
        }
        family.charsets |= sets.any() ? sets : charsetsFromCoverage(font);
    }

    std::sort(builders.begin(), builders.end(),
              [](const FamilyBuilder& a, const FamilyBuilder& b) { return a.key < b.key; });
    QList<FontFamilyRecord> families;
    families.reserve(builders.size());
    for (FamilyBuilder& family : builders) {
        families.append(finish(family));
    }
    return families;
}
