// Times the font enumeration service over the fonts of FONTCONFIG_FILE: a first enumeration
// (a fresh source, nothing read yet), a repeated one, the same two with the list remembered in
// a cache file (a warm start, an F5 with nothing changed), and reading the OS/2 bits alone,
// beside FcFontList in-process and fc-list run as a process.
#include "BenchFigures.h"
#include "Charsets.h"
#include "FcFontListing.h"
#include "FontEnumeration.h"
#include "FontconfigFamilySource.h"
#include "FontconfigList.h"
#include "RememberedFamilySource.h"
#include "SfntCodePages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The objects fc-list prints by default.
int listAsFcListDoes()
{
    return listWithFcFontList(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr));
}

// Every sfnt face of the set: its file and index.
std::vector<std::pair<QByteArray, int>> sfntFaces()
{
    std::vector<std::pair<QByteArray, int>> faces;
    for (FcPattern* font : FontconfigList::installedFonts(nullptr)) {
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        int index = 0;
        // A property the pattern lacks leaves its variable at the null or 0 set above. A null
        // format becomes an empty QByteArray that matches neither kind, and a null file is
        // skipped.
        FcPatternGetString(font, FC_FILE, 0, &file);
        FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const QByteArray kind(reinterpret_cast<const char*>(format));
        if (file && (kind == "TrueType" || kind == "CFF")) {
            // fontconfig keeps a variable font's named instance in the upper 16 bits of FC_INDEX.
            // The mask leaves the face's place in the file, so 0x20001 becomes 1. The path is
            // copied, so the result does not depend on the pattern's lifetime.
            faces.emplace_back(reinterpret_cast<const char*>(file), index & 0xFFFF);
        }
    }
    return faces;
}

// Runs a whole enumeration and counts its callbacks, the work that the source timings have in
// common.
int countReports(FontFamilySource& source)
{
    int reports = 0;
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport&) { ++reports; });
    return reports;
}

// With a scale of 1000, 44 ms over 2000 faces becomes 22 us a face. p95 keeps its default 0, which
// printRow() does not show.
Figure perItem(const Figure& total, size_t items, double scale)
{
    return {total.median * scale / items, total.min * scale / items, total.max * scale / items};
}

} // namespace

// Takes all timings before printing, since rows use one another's figures as references. With 11
// runs the median is the sixth sorted sample, not an average of two.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int runs = 11;
    // Loads the current configuration and its fonts up front, so that the first timed listing of
    // it does not pay for that.
    FcInit();

    const auto faces = sfntFaces();
    int reports = 0;
    // The source is built inside the timed work, so that no run can reuse a list held by an
    // earlier run's object.
    const Figure first = measure(runs, [&] {
        FontconfigFamilySource fresh;
        reports = countReports(fresh);
    });
    FontconfigFamilySource cached;
    // Besides giving the count, this makes the source's first listing happen before the repeated
    // runs are timed.
    const int families = int(cached.families().size());
    const Figure repeated = measure(runs, [&] { countReports(cached); });
    const QTemporaryDir cacheFolder;
    const QString cacheFile = cacheFolder.filePath(QStringLiteral("families"));
    FontconfigFamilySource rememberingFonts;
    RememberedFamilySource remembering(rememberingFonts, cacheFile);
    // Has to come before the warm starts, which use the same file through new objects. It also
    // puts `remembering` past its first enumeration for the repeated figure.
    countReports(remembering); // writes the file
    const Figure warmStart = measure(runs, [&] {
        FontconfigFamilySource freshFonts;
        RememberedFamilySource fresh(freshFonts, cacheFile);
        fresh.prefetch();
        countReports(fresh);
    });
    const Figure rememberedRepeated = measure(runs, [&] { countReports(remembering); });
    const Figure os2 = measure(runs, [&] {
        for (const auto& [file, index] : faces) {
            readCodePages(file, index);
        }
    });
    const Figure fcFontList = measure(runs, [] { listAsTheSourceDoes(); });
    const Figure fcFontListPlain = measure(runs, [] { listAsFcListDoes(); });
    // The figure includes launching the process and waiting, without a time limit, for it to end.
    const Figure fcList = measure(runs, [] {
        QProcess process;
        process.start(QStringLiteral("fc-list"), {});
        process.waitForFinished(-1);
        process.readAllStandardOutput();
    });
    const int faceCount = listAsFcListDoes();

    printHeading(QStringLiteral("Enumeration: %1 faces, %2 families, %3 reports")
                     .arg(faceCount)
                     .arg(families)
                     .arg(reports));
    printRow(QStringLiteral("fc-list (process)"), fcList);
    printRow(QStringLiteral("FcFontList in-process, fc-list's objects"), fcFontListPlain, "ms",
             &fcList);
    printRow(QStringLiteral("FcFontList in-process, the objects the source reads"), fcFontList,
             "ms", &fcList);
    printRow(QStringLiteral("source, first (fresh: reads every OS/2 table)"), first, "ms", &fcList);
    printRow(QStringLiteral("source, repeated (cached)"), repeated, "ms", &fcList);
    printRow(QStringLiteral("  the same against FcFontList in-process"), repeated, "ms",
             &fcFontList);
    // The remembered rows are compared with the same step without the cache file, not with
    // fc-list, so a ratio below 1 shows what remembering saves.
    printRow(QStringLiteral("source, first, list remembered (a warm start)"), warmStart, "ms",
             &first);
    printRow(QStringLiteral("source, repeated, list remembered (an unchanged F5)"),
             rememberedRepeated, "ms", &repeated);
    printRow(QStringLiteral("OS/2 code page bits, per sfnt face (%1)").arg(faces.size()),
             perItem(os2, faces.size(), 1000), "us");
    std::fflush(stdout);
    return 0;
}
