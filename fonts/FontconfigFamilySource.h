#pragma once

#include "FontFamilySource.h"
#include "SfntCodePages.h"

#include <QByteArray>
#include <QHash>
#include <QVarLengthArray>

#include <bitset>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <vector>

struct _FcConfig;  // fontconfig's FcConfig
struct _FcPattern; // and FcPattern

// Installed families from fontconfig, each with the face that draws its samples. The OS/2 code
// page bits of each face are read once per file, face and modification time, so later
// enumerations open no font file; the times are compared again whenever fontconfig loads its
// configuration anew. Every enumeration looks at the font folders again
// (FontconfigConfiguration::installed(), the installed fonts' configuration, which is not the
// one Qt sees).
class FontconfigFamilySource final : public FontFamilySource
{
public:
    using CodePageReader = std::function<FaceCodePages(const QByteArray& path, int face)>;
    // Windows character sets by number.
    using CharsetSet = std::bitset<256>;

    FontconfigFamilySource();
    // `reader` reads a face's code page bits instead of readCodePages.
    explicit FontconfigFamilySource(CodePageReader reader);
    ~FontconfigFamilySource() override;
    FontconfigFamilySource(const FontconfigFamilySource&) = delete;
    FontconfigFamilySource& operator=(const FontconfigFamilySource&) = delete;

    // lookAgain(), then listFamilies().
    QList<FontFamilyRecord> families() override;

    // Looks at the font folders again, and has fontconfig load anew when one changed. Returns
    // whether fontconfig's configuration is another than at the last call.
    bool lookAgain();
    // The installed families as of the last lookAgain().
    QList<FontFamilyRecord> listFamilies();
    // The times, to the nanosecond, of everything the last lookAgain() saw fontconfig list its
    // fonts from: its configuration files, font folders and cache folders.
    QHash<QByteArray, qint64> sourceTimes() const;

    // Starts reading the code page bits of every installed face on two threads of their own,
    // half the faces each, so that the first enumeration, which waits for them, finds them
    // read. Worth calling before the window is built, which goes on meanwhile.
    void prefetch();

private:
    struct CachedFile
    {
        qint64 modified = -1;
        quint64 checkedIn = 0; // the generation that last compared `modified` with the disk
        // The bits by face index. Nearly every file holds one face, kept without a heap block;
        // a hash a file would cost ten thousand files some megabytes.
        QVarLengthArray<std::pair<int, std::optional<quint32>>, 1> faces;

        const std::optional<quint32>* bitsOf(int face) const;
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
    static std::vector<PrefetchedFace> readFaces(const CodePageReader& reader,
                                                 std::span<_FcPattern* const> fonts);
    void takePrefetched();

    bool reloadWhenChanged();
    bool followConfiguration();
    QHash<QByteArray, CachedFile>::iterator cachedFileAt(const char* path);
    std::optional<quint32> codePageRange1(QHash<QByteArray, CachedFile>::iterator file, int face);

    CodePageReader m_reader;
    QHash<QByteArray, CachedFile> m_files;
    _FcConfig* m_config = nullptr;        // the configuration the cache was last checked against
    quint64 m_generation = 0;             // one per configuration followed
    _FcConfig* m_watchedConfig = nullptr; // the configuration whose times are watched
    QHash<QByteArray, qint64> m_watchedTimes;
    std::future<Prefetched> m_prefetched;
};
