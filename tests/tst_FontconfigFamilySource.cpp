#include "Charsets.h"
#include "FontEnumeration.h"
#include "FontconfigConfiguration.h"
#include "FontconfigFamilySource.h"
#include "QtFonts.h"
#include "RememberedFamilySource.h"
#include "SfntCodePages.h"

#include <fontconfig/fontconfig.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The files a source opened, in the order it opened them, from any thread.
class ReadLog
{
public:
    FontconfigFamilySource::CodePageReader reader()
    {
        return [this](const QByteArray& path, int face) {
            const QMutexLocker lock(&m_mutex);
            m_paths.append(QFileInfo(QString::fromUtf8(path)).fileName());
            return readCodePages(path, face);
        };
    }
    QStringList paths()
    {
        const QMutexLocker lock(&m_mutex);
        return m_paths;
    }

private:
    QMutex m_mutex;
    QStringList m_paths;
};

// Every report as one line of text, to compare two enumerations whole.
QStringList reportLines(FontFamilySource& source)
{
    QStringList lines;
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport& report) {
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(report.name)
                         .arg(report.charset)
                         .arg(report.fontType)
                         .arg(report.height)
                         .arg(report.style.toInt()));
    });
    return lines;
}

// The installed fonts, for as long as it lives: those of `fontFolder`, with fontconfig's cache
// in `folder`, loaded as the program loads them; `load()` loads them anew, as a refresh does
// when a font folder changed.
class FontsConfiguration
{
public:
    FontsConfiguration(const QString& folder, const QString& fontFolder)
        : m_previous(qgetenv("FONTCONFIG_FILE"))
    {
        const QString conf = QDir(folder).filePath(QStringLiteral("fonts.conf"));
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
                                      "<cachedir>%2/cache</cachedir></fontconfig>\n")
                           .arg(fontFolder, folder)
                           .toUtf8());
            file.close();
        }
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
        load();
    }
    ~FontsConfiguration()
    {
        qputenv("FONTCONFIG_FILE", m_previous);
        load();
    }

    void load() { FontconfigConfiguration::loadAnew(); }

private:
    QByteArray m_previous;
};

// A folder that is its own font folder.
class FolderConfiguration : public FontsConfiguration
{
public:
    explicit FolderConfiguration(const QString& folder) : FontsConfiguration(folder, folder) {}
};

// A folder whose "fonts" folder is the font folder.
class DefaultConfiguration : public FontsConfiguration
{
public:
    explicit DefaultConfiguration(const QString& folder)
        : FontsConfiguration(folder, folder + QStringLiteral("/fonts"))
    {
    }
};

const QString kFixtureFonts = QStringLiteral(KALMORIA_FIXTURE_FONT_DIR);
const QString kAppFonts = QStringLiteral(KALMORIA_FIXTURES "/app-fonts");

const FontFamilyRecord* familyNamed(const QList<FontFamilyRecord>& families, const QString& name)
{
    for (const FontFamilyRecord& family : families) {
        if (family.name == name) {
            return &family;
        }
    }
    return nullptr;
}

// "file#index@pixels" of each file that draws `family`'s samples.
QStringList sampleFilesOf(const QList<FontFamilyRecord>& families, const QString& name)
{
    QStringList files;
    if (const FontFamilyRecord* family = familyNamed(families, name)) {
        for (const FaceFile& file : family->sample.files()) {
            files.append(QStringLiteral("%1#%2@%3")
                             .arg(QFileInfo(QFile::decodeName(file.path)).fileName())
                             .arg(file.index)
                             .arg(file.pixelSize));
        }
    }
    return files;
}

// Sets the weight class of a font file's OS/2 table.
bool setWeightClass(const QString& path, quint16 weight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    const QByteArray font = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return quint16(quint8(font[at]) << 8 | quint8(font[at + 1]));
    };
    for (int table = 0; table < u16(4); ++table) {
        const qsizetype record = 12 + 16 * table;
        if (font.mid(record, 4) == "OS/2") {
            const qsizetype offset = qsizetype(u16(record + 8)) << 16 | u16(record + 10);
            const char bytes[] = {char(weight >> 8), char(weight & 0xFF)};
            return file.seek(offset + 4) && file.write(bytes, 2) == 2;
        }
    }
    return false;
}

} // namespace

class tst_FontconfigFamilySource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prefetchedSourceReportsTheSameAndReadsEachFaceOnce();
    void changedFileIsReadAgainOnceFontconfigReloads();
    void sampleFaceOfEachFamily_data();
    void sampleFaceOfEachFamily();
    void variableFontDrawsItsRegularInstance();
    void boldFaceOfRegularWeightGivesWayToTheRegularOne();
    void applicationFontsAreNotInstalledOnes();
    void fontInstalledAMomentAgoIsListedAndDrawnByQt();
    void rememberedFamiliesAreReadUntilAFolderChanges();
    void damagedRememberedFileIsListedAndWrittenAnew();
};

void tst_FontconfigFamilySource::prefetchedSourceReportsTheSameAndReadsEachFaceOnce()
{
    ReadLog plainReads;
    FontconfigFamilySource plain(plainReads.reader());
    const QStringList expected = reportLines(plain);

    ReadLog reads;
    FontconfigFamilySource prefetched(reads.reader());
    prefetched.prefetch();
    QCOMPARE(reportLines(prefetched), expected);
    QStringList read = reads.paths();
    QStringList readPlain = plainReads.paths();
    read.sort();
    readPlain.sort();
    QCOMPARE(read, readPlain);
    QCOMPARE(reportLines(prefetched), expected);
    QCOMPARE(reads.paths().size(), read.size());
}

void tst_FontconfigFamilySource::changedFileIsReadAgainOnceFontconfigReloads()
{
    // GIVEN two fonts read once WHEN one of them changes on disk and fontconfig loads its
    // configuration anew THEN only the changed one is read again.
    QTemporaryDir folder;
    for (const char* name : {"kalmoria-greek.ttf", "kalmoria-western.ttf"}) {
        QVERIFY(QFile::copy(kFixtureFonts + u'/' + QLatin1String(name),
                            folder.filePath(QLatin1String(name))));
    }
    FolderConfiguration configuration(folder.path());
    ReadLog reads;
    FontconfigFamilySource source(reads.reader());
    const QStringList before = reportLines(source);
    QCOMPARE(reads.paths().size(), 2);

    QFile changed(folder.filePath(QStringLiteral("kalmoria-greek.ttf")));
    QVERIFY(changed.open(QIODevice::ReadWrite));
    QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                QFileDevice::FileModificationTime));
    changed.close();
    configuration.load();
    QCOMPARE(reportLines(source), before);
    QCOMPARE(reads.paths().size(), 3);
    QCOMPARE(reads.paths().last(), QStringLiteral("kalmoria-greek.ttf"));
}

void tst_FontconfigFamilySource::sampleFaceOfEachFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("files"); // any one of them
    QTest::newRow("the regular face, not the bold one")
        << "Kalmoria Western" << QStringList{"kalmoria-western.ttf#0@0"};
    QTest::newRow("a bold-only family: its bold face")
        << "Kalmoria Heavy" << QStringList{"kalmoria-heavy.ttf#0@0"};
    QTest::newRow("an italic-only family: its italic face")
        << "Kalmoria Slanted" << QStringList{"kalmoria-slanted.ttf#0@0"};
    QTest::newRow("a bitmap family: its strike")
        << "Kalmoria Bitmap" << QStringList{"kalmoria-bitmap.bdf#0@8"};
    QTest::newRow("a symbol font") << "Kalmoria Symbol" << QStringList{"kalmoria-symbol.ttf#0@0"};
    QTest::newRow("names differing in case: each its own file")
        << "kalmoria case" << QStringList{"kalmoria-case-lower.ttf#0@0"};
    QTest::newRow("the same face in a font and a collection: either")
        << "カルモリア明朝"
        << QStringList{"kalmoria-mincho.ttf#0@0", "kalmoria-collection.ttc#1@0"};
}

void tst_FontconfigFamilySource::sampleFaceOfEachFamily()
{
    QFETCH(QString, family);
    QFETCH(QStringList, files);
    FontconfigFamilySource source;
    const QList<FontFamilyRecord> families = source.families();
    const QStringList sampleFiles = sampleFilesOf(families, family);
    QCOMPARE(sampleFiles.size(), 1);
    QVERIFY2(files.contains(sampleFiles.first()), qPrintable(sampleFiles.first()));
    QVERIFY(familyNamed(families, family)->sample.file.modified > 0);
}

// fontconfig lists a variable font as its default instance (here Thin), the font itself and
// each named instance; the sample draws the Regular instance, named by its index.
void tst_FontconfigFamilySource::variableFontDrawsItsRegularInstance()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(kAppFonts + "/kalmoria-variable.ttf",
                        folder.filePath(QStringLiteral("kalmoria-variable.ttf"))));
    FolderConfiguration configuration(folder.path());
    FontconfigFamilySource source;
    QCOMPARE(sampleFilesOf(source.families(), QStringLiteral("Kalmoria Variable")),
             QStringList{QStringLiteral("kalmoria-variable.ttf#%1@0").arg(2 << 16)});
}

// Some families give their Bold face the regular weight; fontconfig lists it first when its
// file's name comes first, and only the style names tell the two apart.
void tst_FontconfigFamilySource::boldFaceOfRegularWeightGivesWayToTheRegularOne()
{
    QTemporaryDir folder;
    const QString bold = folder.filePath(QStringLiteral("kalmoria-a-bold.ttf"));
    QVERIFY(QFile::copy(kFixtureFonts + "/kalmoria-western-bold.ttf", bold));
    QVERIFY(setWeightClass(bold, 400));
    QVERIFY(QFile::copy(kFixtureFonts + "/kalmoria-western.ttf",
                        folder.filePath(QStringLiteral("kalmoria-western.ttf"))));
    FolderConfiguration configuration(folder.path());
    FontconfigFamilySource source;
    QCOMPARE(sampleFilesOf(source.families(), QStringLiteral("Kalmoria Western")),
             QStringList{"kalmoria-western.ttf#0@0"});
}

// Qt adds the faces the preview hands it to the application fonts of the configuration it is
// shown, which is the installed one when the interface fonts alone cannot draw the interface.
void tst_FontconfigFamilySource::applicationFontsAreNotInstalledOnes()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(kFixtureFonts + "/kalmoria-greek.ttf",
                        folder.filePath(QStringLiteral("kalmoria-greek.ttf"))));
    FolderConfiguration configuration(folder.path());
    FcConfig* installed = FontconfigConfiguration::installed();
    const QByteArray late = QFile::encodeName(kAppFonts + "/kalmoria-late.ttf");
    QVERIFY(FcConfigAppFontAddFile(installed, reinterpret_cast<const FcChar8*>(late.constData())));
    FcConfigDestroy(installed);
    FontconfigFamilySource source;
    const QList<FontFamilyRecord> families = source.families();
    QCOMPARE(families.size(), 1);
    QCOMPARE(families.first().name, QStringLiteral("Kalmoria Greek"));
}

// GIVEN the program's fonts listed once WHEN a font is copied into a font folder and the list
// is refreshed at once, long before fontconfig's own rescan interval, THEN the new family is
// listed with its face, which Qt draws when the preview hands it over. A refresh with nothing
// changed loads nothing anew.
void tst_FontconfigFamilySource::fontInstalledAMomentAgoIsListedAndDrawnByQt()
{
    const QString late = QStringLiteral("Kalmoria Late");
    QVERIFY(!QFontDatabase::families().contains(late));
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("fonts")));
    QVERIFY(QFile::copy(kFixtureFonts + "/kalmoria-greek.ttf",
                        folder.filePath(QStringLiteral("fonts/kalmoria-greek.ttf"))));
    DefaultConfiguration configuration(folder.path());
    FontconfigFamilySource source;
    QCOMPARE(source.families().size(), 1);

    FcConfig* loaded = FontconfigConfiguration::installed();
    QCOMPARE(source.families().size(), 1);
    FcConfig* unchanged = FontconfigConfiguration::installed();
    QCOMPARE(unchanged, loaded);
    FcConfigDestroy(unchanged);
    FcConfigDestroy(loaded);

    QVERIFY(QFile::copy(kAppFonts + "/kalmoria-late.ttf",
                        folder.filePath(QStringLiteral("fonts/kalmoria-late.ttf"))));
    const QList<FontFamilyRecord> families = source.families();
    QCOMPARE(families.size(), 2);
    QCOMPARE(sampleFilesOf(families, late), QStringList{"kalmoria-late.ttf#0@0"});
    const QFont font = QtFonts::faceFont(
        QString(), ApplicationFonts::prepare(familyNamed(families, late)->sample));
    QCOMPARE(QFontInfo(font).family(), late);
}

// GIVEN the families listed once with a cache file WHEN another source starts with the same
// file and nothing changed THEN it reports the same without reading a font file, and once a font
// is installed it lists the fonts again and sees it.
void tst_FontconfigFamilySource::rememberedFamiliesAreReadUntilAFolderChanges()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("fonts")));
    for (const char* name : {"kalmoria-greek.ttf", "kalmoria-western.ttf"}) {
        QVERIFY(QFile::copy(kFixtureFonts + u'/' + QLatin1String(name),
                            folder.filePath(QStringLiteral("fonts/") + QLatin1String(name))));
    }
    DefaultConfiguration configuration(folder.path());
    const QTemporaryDir cacheFolder; // apart: a file made beside fonts.conf changes its folder
    const QString cacheFile = cacheFolder.filePath(QStringLiteral("kalmoria/families"));
    ReadLog listingReads;
    FontconfigFamilySource listingFonts(listingReads.reader());
    RememberedFamilySource listing(listingFonts, cacheFile);
    listing.prefetch();
    const QStringList listed = reportLines(listing);
    QCOMPARE(listingReads.paths().size(), 2);
    QVERIFY(QFile::exists(cacheFile));

    ReadLog reads;
    FontconfigFamilySource rememberingFonts(reads.reader());
    RememberedFamilySource remembering(rememberingFonts, cacheFile);
    remembering.prefetch();
    QCOMPARE(reportLines(remembering), listed);
    QCOMPARE(reportLines(remembering), listed); // a refresh with nothing changed
    QCOMPARE(reads.paths(), QStringList());
    FontconfigFamilySource installed;
    const QList<FontFamilyRecord> families =
        RememberedFamilySource(installed, cacheFile).families();
    QCOMPARE(sampleFilesOf(families, QStringLiteral("Kalmoria Greek")),
             QStringList{"kalmoria-greek.ttf#0@0"});

    QVERIFY(QFile::copy(kAppFonts + "/kalmoria-late.ttf",
                        folder.filePath(QStringLiteral("fonts/kalmoria-late.ttf"))));
    const QStringList withLate = reportLines(remembering);
    QVERIFY(withLate.size() > listed.size());
    QVERIFY(!reads.paths().isEmpty());
    ReadLog laterReads;
    FontconfigFamilySource laterFonts(laterReads.reader());
    RememberedFamilySource later(laterFonts, cacheFile);
    QCOMPARE(reportLines(later), withLate);
    QCOMPARE(laterReads.paths(), QStringList());
}

void tst_FontconfigFamilySource::damagedRememberedFileIsListedAndWrittenAnew()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("fonts")));
    QVERIFY(QFile::copy(kFixtureFonts + "/kalmoria-greek.ttf",
                        folder.filePath(QStringLiteral("fonts/kalmoria-greek.ttf"))));
    DefaultConfiguration configuration(folder.path());
    const QTemporaryDir cacheFolder;
    const QString cacheFile = cacheFolder.filePath(QStringLiteral("families"));
    FontconfigFamilySource firstFonts;
    RememberedFamilySource first(firstFonts, cacheFile);
    const QStringList listed = reportLines(first);
    QFile file(cacheFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() / 2));
    file.close();

    ReadLog reads;
    FontconfigFamilySource secondFonts(reads.reader());
    RememberedFamilySource second(secondFonts, cacheFile);
    QCOMPARE(reportLines(second), listed);
    QCOMPARE(reads.paths().size(), 1);
    ReadLog laterReads;
    FontconfigFamilySource thirdFonts(laterReads.reader());
    RememberedFamilySource third(thirdFonts, cacheFile);
    QCOMPARE(reportLines(third), listed);
    QCOMPARE(laterReads.paths(), QStringList());
}

QTEST_MAIN(tst_FontconfigFamilySource)
#include "tst_FontconfigFamilySource.moc"
