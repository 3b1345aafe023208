/*
 * Checks that broken or extreme font files neither hide the valid families beside them nor draw
 * anything wrong. The enumeration tests list fontconfig's current fonts through a
 * FontconfigFamilySource and compare names and charset order exactly, while the others hand single
 * files and face numbers straight to readCodePages() or a SampleRenderer. Most tests share the
 * fixture folder and the helpers that spell the odd names. The one that overwrites a font works on
 * a copy, under a fontconfig configuration of its own that it makes current and then swaps back.
 */
#include "Charsets.h"
#include "FontEnumeration.h"
#include "FontconfigFamilySource.h"
#include "SampleRenderer.h"
#include "SfntCodePages.h"

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <limits>

namespace {

// Every reported name with its sets in report order, taken from one face per family.
QMap<QString, QList<quint8>> charsetsByName()
{
    FontconfigFamilySource source;
    QMap<QString, QList<quint8>> reports;
    // The callback runs once per name and charset, so a family's list grows in report order, and
    // operator[] starts it empty at the first report.
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport& report) {
        reports[report.name].append(report.charset);
    });
    return reports;
}

QString longName()
{
    // 14 characters and 29 times 10 digits make 304, cut to 300, so the name ends in "012345".
    return (QStringLiteral("Kalmoria Long ") + QStringLiteral("0123456789").repeated(29)).left(300);
}

QString marksName()
{
    return QStringLiteral("Kalmoria &Amp|Bar\tTab\x01\x1f");
}

const QString kHostileFonts = QStringLiteral(KALMORIA_FIXTURES "/hostile-fonts/");

SampleLine renderedSample(SampleRenderer& renderer, const QByteArray& path, int index = 0)
{
    return renderer.render(SampleFace{FaceFile{path, index, 0, 0}, {}}, SampleStyle(),
                           QSize(100, 24), QStringLiteral("ABC abc"));
}

// Compared as a list, so the order counts as much as the members: it is the order in which the
// enumeration must report a family that has every code page bit.
const QList<quint8> kEverySet = {
    SHIFTJIS_CHARSET, ANSI_CHARSET,   EASTEUROPE_CHARSET, RUSSIAN_CHARSET,     GREEK_CHARSET,
    TURKISH_CHARSET,  HEBREW_CHARSET, ARABIC_CHARSET,     BALTIC_CHARSET,      VIETNAMESE_CHARSET,
    THAI_CHARSET,     GB2312_CHARSET, HANGEUL_CHARSET,    CHINESEBIG5_CHARSET, JOHAB_CHARSET,
    MAC_CHARSET,      OEM_CHARSET,    SYMBOL_CHARSET,
};

} // namespace

class tst_HostileFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsEveryReadableFamilyUncut();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two must be renamed together.
    void charsets_data();
    void charsets();
    void codePageRange1OfCorruptFiles_data();
    void codePageRange1OfCorruptFiles();
    void unopenableFaceDrawsNothing_data();
    void unopenableFaceDrawsNothing();
    void familyWhoseFileBreaksStaysListedWithAnEmptySample();
    void hugeGlyphIsLeftOut();
};

void tst_HostileFonts::listsEveryReadableFamilyUncut()
{
    // GIVEN empty, cut and corrupt files beside valid ones WHEN enumerating THEN the valid
    // ones are all there, with their names exactly as the fonts spell them.
    QStringList expected = {QStringLiteral("@Kalmoria Every Bit"),
                            QStringLiteral("Kalmoria Every Bit"),
                            QStringLiteral("Kalmoria Huge Glyph"),
                            QStringLiteral("Kalmoria Lost OS2"),
                            QStringLiteral("Kalmoria Short OS2"),
                            longName(),
                            marksName()};
    // QMap::keys() comes in ascending order, so the expected names need the same order; "@" sorts
    // before "K".
    expected.sort();
    // The whole list must match, so a family too many fails as well: the configuration the test
    // runs under may hold these fonts only.
    QCOMPARE(charsetsByName().keys(), expected);
    QCOMPARE(longName().size(), 300);
}

void tst_HostileFonts::charsets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<quint8>>("charsets");
    QTest::newRow("every code page bit: every set, SHIFTJIS first")
        << QStringLiteral("Kalmoria Every Bit") << kEverySet;
    QTest::newRow("its vertical face too") << QStringLiteral("@Kalmoria Every Bit") << kEverySet;
    // Both corrupt tables claim Greek; the glyphs are Latin and Cyrillic.
    QTest::newRow("OS/2 shorter than its code page field: coverage")
        << QStringLiteral("Kalmoria Short OS2") << QList<quint8>{ANSI_CHARSET, RUSSIAN_CHARSET};
    QTest::newRow("OS/2 past the end of the file: coverage")
        << QStringLiteral("Kalmoria Lost OS2") << QList<quint8>{ANSI_CHARSET, RUSSIAN_CHARSET};
    QTest::newRow("300-character name") << longName() << QList<quint8>{ANSI_CHARSET};
    QTest::newRow("ampersand, bar and control characters")
        << marksName() << QList<quint8>{ANSI_CHARSET};
}

void tst_HostileFonts::charsets()
{
    QFETCH(QString, name);
    QFETCH(QList<quint8>, charsets);
    // A name that was not reported gives an empty list here, which equals no row's expectation, so
    // a lost family fails too.
    QCOMPARE(charsetsByName().value(name), charsets);
}

void tst_HostileFonts::codePageRange1OfCorruptFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("face");
    QTest::addColumn<std::optional<quint32>>("bits");
    // An empty optional means that no bits could be read, which differs from a field that was read
    // and holds zero.
    const std::optional<quint32> none;
    QTest::newRow("zero bytes") << "hostile-empty.ttf" << 0 << none;
    QTest::newRow("cut inside the table directory")
        << "hostile-truncated-directory.ttf" << 0 << none;
    QTest::newRow("cut before the table data") << "hostile-truncated-tables.ttf" << 0 << none;
    QTest::newRow("OS/2 shorter than its code page field") << "hostile-os2-short.ttf" << 0 << none;
    QTest::newRow("OS/2 past the end of the file") << "hostile-os2-past-end.ttf" << 0 << none;
    QTest::newRow("collection face past the end") << "hostile-collection.ttc" << 0 << none;
    QTest::newRow("collection face beyond its offsets") << "hostile-collection.ttc" << 1 << none;
    // A collection keeps the offset of a face at byte 12 + 4 * face; for 2147483647 that is
    // 8589934600, which does not fit in 32 bits.
    QTest::newRow("collection, largest face index")
        << "hostile-collection.ttc" << std::numeric_limits<int>::max() << none;
    // The same sum gives byte 8 for face -1, which lies inside the collection's header, so a
    // bounds check against the file's size alone would not catch it.
    QTest::newRow("negative face") << "hostile-collection.ttc" << -1 << none;
    QTest::newRow("second face of a single font") << "hostile-every-bit.ttf" << 1 << none;
    QTest::newRow("every bit") << "hostile-every-bit.ttf" << 0 << std::optional<quint32>(~0u);
    // Bit 0 alone, in keeping with the single ANSI_CHARSET that charsets() expects for this name.
    QTest::newRow("300-character name")
        << "hostile-long-name.ttf" << 0 << std::optional<quint32>(1);
}

void tst_HostileFonts::codePageRange1OfCorruptFiles()
{
    QFETCH(QString, file);
    QFETCH(int, face);
    QFETCH(std::optional<quint32>, bits);
    const QString path = QStringLiteral(KALMORIA_FIXTURES "/hostile-fonts/") + file;
    QCOMPARE(readCodePages(path.toUtf8(), face).range1, bits);
}

void tst_HostileFonts::unopenableFaceDrawsNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("face");
    QTest::newRow("zero bytes") << "hostile-empty.ttf" << 0;
    QTest::newRow("cut inside the table directory") << "hostile-truncated-directory.ttf" << 0;
    QTest::newRow("cut before the table data") << "hostile-truncated-tables.ttf" << 0;
    QTest::newRow("collection face past the end") << "hostile-collection.ttc" << 0;
    QTest::newRow("collection, largest face index")
        << "hostile-collection.ttc" << std::numeric_limits<int>::max();
    QTest::newRow("second face of a single font") << "hostile-every-bit.ttf" << 1;
    QTest::newRow("no such file") << "hostile-missing.ttf" << 0;
    QTest::newRow("a folder") << "." << 0;
    // The name is only a mark: the test makes the FIFO in a temporary folder. A plain open for
    // reading would wait for a writer, and none ever comes.
    QTest::newRow("a FIFO, which must not block") << "fifo" << 0;
}

// GIVEN a face file that FreeType cannot open WHEN a sample is drawn from it THEN nothing is
// drawn: no crash, no wait, and no other face standing in.
void tst_HostileFonts::unopenableFaceDrawsNothing()
{
    QFETCH(QString, file);
    QFETCH(int, face);
    QTemporaryDir folder;
    QString path = kHostileFonts + file;
    if (file == QLatin1String("fifo")) {
        path = folder.filePath(file);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // One renderer draws both: the valid font after the broken one shows that a failed face leaves
    // the renderer usable, and that the empty result comes from the file rather than from the size
    // or the text.
    SampleRenderer renderer;
    QVERIFY(renderedSample(renderer, QFile::encodeName(path), face).isNull());
    QVERIFY(!renderedSample(renderer, QFile::encodeName(kHostileFonts + "hostile-every-bit.ttf"))
                 .isNull());
}

// GIVEN a listed family WHEN its file is overwritten with what is not a font THEN the family
// is still listed and its sample is empty.
void tst_HostileFonts::familyWhoseFileBreaksStaysListedWithAnEmptySample()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("every-bit.ttf"));
    QVERIFY(QFile::copy(kHostileFonts + "hostile-every-bit.ttf", copy));
    QFile conf(folder.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
                              "<cachedir>%1/cache</cachedir></fontconfig>\n")
                   .arg(folder.path())
                   .toUtf8());
    conf.close();
    // Takes a reference to the current configuration, which keeps it alive while another one
    // replaces it, until the end of the test.
    FcConfig* previous = FcConfigReference(nullptr);
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoad(
        config, reinterpret_cast<const FcChar8*>(QFile::encodeName(conf.fileName()).constData()),
        FcTrue);
    // Scans the folder, so the font's copy and the closed fonts.conf must be in place before this.
    FcConfigBuildFonts(config);
    FcConfigSetCurrent(config);
    // The current configuration holds its own reference, so this gives up only the test's.
    FcConfigDestroy(config);

    FontconfigFamilySource source;
    SampleFace face;
    // Besides returning the names, each call stores the family's sample in `face`, so the sample
    // drawn below comes from the listing made after the file broke.
    const auto listed = [&] {
        QStringList names;
        enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport& report) {
            names.append(report.name);
            if (report.name == QStringLiteral("Kalmoria Every Bit")) {
                face = report.sample;
            }
        });
        return names;
    };
    QVERIFY(listed().contains(QStringLiteral("Kalmoria Every Bit")));
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Overwrites the file in place with as many bytes as it had: ReadWrite does not truncate, so
    // size() is still the font's, and name and length stay the same while the content is no font
    // any more.
    QVERIFY(file.write(QByteArray(file.size(), 'x')) > 0);
    file.close();

    QVERIFY(listed().contains(QStringLiteral("Kalmoria Every Bit")));
    SampleRenderer renderer;
    QVERIFY(renderer.render(face, SampleStyle(), QSize(100, 24), QStringLiteral("ABC")).isNull());
    // One face was tried, so the sample is empty because its file failed and not because `face`
    // named no file.
    QCOMPARE(renderer.facesOpened(), 1);
    // The old configuration becomes current again before the reference taken above is dropped.
    FcConfigSetCurrent(previous);
    FcConfigDestroy(previous);
}

// GIVEN a face whose "A" is a box 26,000 pixels wide and high at the list's size WHEN "ABC" is
// drawn THEN "A" is left out, neither rendered (gigabytes) nor drawn over the cell, and "B"
// and "C" are drawn.
void tst_HostileFonts::hugeGlyphIsLeftOut()
{
    SampleRenderer renderer;
    const SampleLine line = renderer.render(
        SampleFace{FaceFile{QFile::encodeName(kHostileFonts + "hostile-huge-glyph.ttf"), 0, 0, 0},
                   {}},
        SampleStyle(), QSize(100, 24), QStringLiteral("ABC"));
    QVERIFY(!line.isNull());
    // Two boxes of 8 by 11 units at 13 pixels an em of 16 units: about 7 by 9 pixels each.
    QVERIFY(line.ink.width() < 30 && line.ink.height() < 12);
    int inked = 0;
    for (int y = 0; y < line.ink.height(); ++y) {
        for (int x = 0; x < line.ink.width(); ++x) {
            // Counts a pixel as inked from half opacity up, so that faint edges of the smoothed
            // boxes do not add to the sum.
            inked += qAlpha(line.ink.pixel(x, y)) >= 128;
        }
    }
    // Each box is counted as 6 by 8, a pixel less each way than its rounded size, to allow for
    // soft edges. The limit of 96 is more than one full box of 7 by 9, 63 pixels, can reach, so
    // both letters must be there.
    QVERIFY(inked >= 2 * 6 * 8);
}

QTEST_MAIN(tst_HostileFonts)
#include "tst_HostileFonts.moc"
