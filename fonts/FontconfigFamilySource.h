#pragma once

#include "FamilyRecordCache.h"
#include "FontFamilySource.h"

#include <QByteArray>
#include <QHash>

#include <bitset>
#include <functional>
#include <future>
#include <optional>
#include <vector>

struct _FcConfig; // fontconfig's FcConfig

// Installed families from fontconfig, each with the face that draws its samples. The OS/2 code
// page bits of each face are read once per file, face and modification time, so later
// enumerations open no font file; the times are compared again whenever fontconfig loads its
// configuration anew. Every enumeration looks at the font folders again
// (FontconfigConfiguration::installed(), the installed fonts' configuration, which is not the
// one Qt sees). Given a cache file, the records
// are kept there, and read instead of listed while fontconfig's configuration files, font
// folders and cache folders keep their times.
class FontconfigFamilySource final : public FontFamilySource
{
public:
    using CodePageReader = std::function<std::optional<quint32>(const QByteArray& path, int face)>;
    // Windows character sets by number.
    using CharsetSet = std::bitset<256>;

    FontconfigFamilySource();
    explicit FontconfigFamilySource(CodePageReader reader);
    // Remembers the families in the file `cacheFile`; `reader` as above, readCodePageRange1
    // when none is given.
    explicit FontconfigFamilySource(const QString& cacheFile, CodePageReader reader = {});
    ~FontconfigFamilySource() override;
    FontconfigFamilySource(const FontconfigFamilySource&) = delete;
    FontconfigFamilySource& operator=(const FontconfigFamilySource&) = delete;

    QList<FontFamilyRecord> families() override;

    // Reads the remembered families, or when there are none starts reading the code page bits
    // of every installed face on a thread of its own, so that the first enumeration, which
    // waits for it, finds them read. Worth calling before the window is built, which takes
    // longer than the reading.
    void prefetch();

    // Lists the installed faces as families() does, and nothing more: how many there were.
    // For timing fontconfig's part of an enumeration on its own.
    static int listInstalledFaces();

private:
    struct CachedFile
    {
        qint64 modified = -1;
        quint64 checkedIn = 0; // the generation that last compared `modified` with the disk
        QHash<int, std::optional<quint32>> faces;
        QHash<int, CharsetSet> coverage; // sets of faces without code page bits
    };
    struct PendingCoverage
    {
        size_t family;
        QByteArray file;
        int index;
    };
    struct PrefetchedFace
    {
        QByteArray file;
        qint64 modified;
        int index;
        std::optional<quint32> bits;
    };
    struct Prefetched
    {
        _FcConfig* config = nullptr; // held: the configuration the faces were listed from
        std::vector<PrefetchedFace> faces;
    };

    static Prefetched readEveryFace(const CodePageReader& reader);
    void takePrefetched();

    bool lookAgain();
    bool lookAgainAndFollow();
    QByteArray cacheKey() const;
    QList<FontFamilyRecord> listFamilies();
    bool followConfiguration();
    CachedFile& cachedFile(const char* path);
    QHash<QByteArray, CachedFile>::iterator cachedFileAt(const char* path);
    std::optional<quint32> codePageRange1(QHash<QByteArray, CachedFile>::iterator file, int face);
    void readCoverage(const QList<PendingCoverage>& pending,
                      const std::function<void(size_t, CharsetSet)>& found);

    CodePageReader m_reader;
    QHash<QByteArray, CachedFile> m_files;
    _FcConfig* m_config = nullptr;        // the configuration the cache was last checked against
    quint64 m_generation = 0;             // one per configuration followed
    _FcConfig* m_watchedConfig = nullptr; // the configuration whose times lookAgain() keeps
    QHash<QByteArray, qint64> m_watchedTimes;
    std::future<Prefetched> m_prefetched;
    std::optional<FamilyRecordCache> m_cache;
    QByteArray m_rememberedKey;
    // The records of the last enumeration, or those prefetch() read: a refresh with nothing
    // changed hands them out again, without reading the cache file.
    QList<FontFamilyRecord> m_remembered;
};
