/*
 * Checks enumerateFontFamilies, which turns the families of a FontFamilySource into one callback
 * per reported name, character set and, for a request by name, style. Tests of real font reading
 * use FontconfigFamilySource and expect the current fontconfig configuration to offer exactly the
 * Kalmoria fixture fonts; tests of the reporting rules alone use FixedSource with records built by
 * hand. Most go through enumerate(), which gathers the reports in the order they arrive, and
 * several expectations depend on that order. One test replaces the process-wide fontconfig
 * configuration and has to restore it for those after it.
 */
#include "Charsets.h"
#include "FontEnumeration.h"
#include "FontFamilySource.h"
#include "FontconfigFamilySource.h"
#include "SfntCodePages.h"
#include "VerticalFace.h"

#include <fontconfig/fontconfig.h>

#include <QFontInfo>
#include <QTest>

namespace {

// The default arguments ask for everything: DEFAULT_CHARSET doesn't narrow by character set, and
// an empty face name doesn't narrow by family.
QList<FontReport> enumerate(FontFamilySource& source, quint8 charset = DEFAULT_CHARSET,
                            const QString& faceName = {})
{
    QList<FontReport> reports;
    enumerateFontFamilies(source, charset, faceName,
                          [&](const FontReport& report) { reports.append(report); });
    return reports;
}

// Keeps report order and duplicates and matches the name exactly, so a comparison also catches a
// set reported twice or in the wrong order.
QList<quint8> charsetsOf(const QList<FontReport>& reports, const QString& name)
{
    QList<quint8> charsets;
    for (const FontReport& report : reports) {
        if (report.name == name) {
            charsets.append(report.charset);
        }
    }
    return charsets;
}

// Gives the first report with exactly this name, or null. The pointer goes into the caller's list,
// so that list must be a named variable that outlives it and isn't changed meanwhile.
const FontReport* find(const QList<FontReport>& reports, const QString& name)
{
    for (const FontReport& report : reports) {
        if (report.name == name) {
            return &report;
        }
    }
    return nullptr;
}

// Hands out whatever the test put into records, so that reporting can be checked without any font
// file.
class FixedSource final : public FontFamilySource
{
public:
    QList<FontFamilyRecord> records;
    QList<FontFamilyRecord> families() override { return records; }
};

// Builds a record with its second field and its sample left at their defaults. Unless faces are
// given, the family has one default-constructed face.
FontFamilyRecord family(const QString& name, QList<quint8> charsets, QList<FontFace> faces = {{}})
{
    return {name, {}, std::move(charsets), std::move(faces)};
}

} // namespace

class tst_FontEnumeration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixtureCharsets_data();
    void fixtureCharsets();
    void fixtureFontTypes();
    void verticalFacesOnlyForEastAsianSets();
    void caseTwinsAreBothReported();
    void everyReportCarriesItsFamilysFace();
    void brokenFileHidesNothing();
    void styleFromFixtureFaces();
    void styleFromReport_data();
    void styleFromReport();
    void everyReportReachesTheCallback();
    void nestedCallKeepsItsOwnCallback();
    void emptySourceCallsNothing();
    void emptyConfigurationCallsNothing();
    void requestNarrowsByCharset();
    void requestByFaceNameGivesEveryStyle_data();
    void requestByFaceNameGivesEveryStyle();
    void secondEnumerationOpensNoFontFile();
    void reportedNamesDrawInTheirOwnFont();
    void codePageBitsOfCollectionFaces();
};

void tst_FontEnumeration::fixtureCharsets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<quint8>>("charsets");
    // The order of the sets is part of each expectation, since the lists are compared element by
    // element.
    QTest::newRow("Japanese name, SHIFTJIS first")
        << QStringLiteral("カルモリア明朝") << QList<quint8>{SHIFTJIS_CHARSET, ANSI_CHARSET};
    QTest::newRow("three sets in bit order")
        << QStringLiteral("Kalmoria Western")
        << QList<quint8>{ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET};
    QTest::newRow("symbol-encoded")
        << QStringLiteral("Kalmoria Symbol") << QList<quint8>{SYMBOL_CHARSET};
    QTest::newRow("Greek only") << QStringLiteral("Kalmoria Greek") << QList<quint8>{GREEK_CHARSET};
    // For the fixture files without code page bits, readCodePages gives nullopt, as the last test
    // shows, so the sets of these two families have to come from the characters the font covers.
    QTest::newRow("no code page bits: coverage")
        << QStringLiteral("Kalmoria NoBits") << QList<quint8>{ANSI_CHARSET, RUSSIAN_CHARSET};
    QTest::newRow("bitmap: coverage")
        << QStringLiteral("Kalmoria Bitmap") << QList<quint8>{ANSI_CHARSET};
}

void tst_FontEnumeration::fixtureCharsets()
{
    QFETCH(QString, name);
    QFETCH(QList<quint8>, charsets);
    FontconfigFamilySource source;
    QCOMPARE(charsetsOf(enumerate(source), name), charsets);
}

void tst_FontEnumeration::fixtureFontTypes()
{
    FontconfigFamilySource source;
    const QList<FontReport> reports = enumerate(source);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Bitmap"))->fontType, RASTER_FONTTYPE);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Bitmap"))->height, 8);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Greek"))->fontType, TRUETYPE_FONTTYPE);
    QCOMPARE(find(reports, QStringLiteral("カルモリア明朝"))->fontType, TRUETYPE_FONTTYPE);
}

void tst_FontEnumeration::verticalFacesOnlyForEastAsianSets()
{
    FontconfigFamilySource source;
    QStringList vertical;
    for (const FontReport& report : enumerate(source)) {
        if (VerticalFace::isVertical(report.name)) {
            vertical.append(report.name);
        }
    }
    // The name appears twice because the "@" face is reported once per character set of its
    // family, ANSI included, not just for the East Asian one. The fixture families without an East
    // Asian set add nothing.
    QCOMPARE(vertical,
             QStringList({QStringLiteral("@カルモリア明朝"), QStringLiteral("@カルモリア明朝")}));
}

void tst_FontEnumeration::caseTwinsAreBothReported()
{
    // The list, not the service, drops the second of two names that differ in case only.
    FontconfigFamilySource source;
    const QList<FontReport> reports = enumerate(source);
    // find compares with case, so each lookup can only be met by its own twin.
    QVERIFY(find(reports, QStringLiteral("Kalmoria Case")));
    QVERIFY(find(reports, QStringLiteral("kalmoria case")));
}

// Each report, the "@" face's too and in every character set, carries the face that draws
// its own family's samples.
void tst_FontEnumeration::everyReportCarriesItsFamilysFace()
{
    FixedSource source;
    source.records = {family(QStringLiteral("Mincho"), {SHIFTJIS_CHARSET, ANSI_CHARSET}),
                      family(QStringLiteral("Western"), {ANSI_CHARSET})};
    // The two samples differ, so a report carrying the other family's face would fail the
    // comparison.
    source.records[0].sample.file = FaceFile{"/fonts/mincho.ttc", 1, 0, 5};
    source.records[1].sample.file = FaceFile{"/fonts/western.ttf", 0, 0, 6};
    const QList<FontReport> reports = enumerate(source);
    // Mincho gives two sets under its plain name and two under "@Mincho", and Western gives one: 2
    // + 2 + 1 = 5.
    QCOMPARE(reports.size(), 5);
    for (const FontReport& report : reports) {
        const bool western = report.name == QStringLiteral("Western");
        // "@Mincho" isn't "Western" either, so it is checked against the Mincho record like the
        // plain name.
        QCOMPARE(report.sample, source.records[western ? 1 : 0].sample);
    }
}

void tst_FontEnumeration::brokenFileHidesNothing()
{
    FontconfigFamilySource source;
    QStringList names;
    for (const FontReport& report : enumerate(source)) {
        if (!names.contains(report.name)) {
            names.append(report.name);
        }
    }
    // Sorting takes enumeration order out of the comparison. It goes by code unit, so "@" comes
    // before "K", "K" before "k", and the Japanese name last.
    names.sort();
    // The whole list is compared, so the broken file may neither add a name nor stop the others
    // from being reported. A new fixture family has to be added here.
    QCOMPARE(names,
             QStringList({QStringLiteral("@カルモリア明朝"), QStringLiteral("Kalmoria Bitmap"),
                          QStringLiteral("Kalmoria Case"), QStringLiteral("Kalmoria Greek"),
                          QStringLiteral("Kalmoria Heavy"), QStringLiteral("Kalmoria NoBits"),
                          QStringLiteral("Kalmoria Slanted"), QStringLiteral("Kalmoria Symbol"),
                          QStringLiteral("Kalmoria Western"), QStringLiteral("kalmoria case"),
                          QStringLiteral("カルモリア明朝")}));
}

void tst_FontEnumeration::styleFromFixtureFaces()
{
    FontconfigFamilySource source;
    const QList<FontReport> reports = enumerate(source);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Heavy"))->style, FontStyles(FontStyle::Bold));
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Slanted"))->style,
             FontStyles(FontStyle::Italic));
    // A family with a regular and a bold face is reported by its regular face.
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Western"))->style, FontStyles());
}

void tst_FontEnumeration::styleFromReport_data()
{
    QTest::addColumn<FontFace>("face");
    QTest::addColumn<FontStyles>("style");
    auto face = [](qint32 weight, quint8 italic, quint8 underline, quint8 strikeOut) {
        FontFace f;
        f.weight = weight;
        f.italic = italic;
        f.underline = underline;
        f.strikeOut = strikeOut;
        return f;
    };
    // Bold means a weight of exactly 700, not a threshold: both 600 and 800 report no style.
    QTest::newRow("700 is bold") << face(700, 0, 0, 0) << FontStyles(FontStyle::Bold);
    QTest::newRow("600 is not") << face(600, 0, 0, 0) << FontStyles();
    QTest::newRow("800 is not") << face(800, 0, 0, 0) << FontStyles();
    QTest::newRow("400 is not") << face(400, 0, 0, 0) << FontStyles();
    // Italic, underline and strike-out are flags where any non-zero value counts, so 1 and 255
    // give the same style.
    QTest::newRow("italic 1") << face(400, 1, 0, 0) << FontStyles(FontStyle::Italic);
    QTest::newRow("italic 255") << face(400, 255, 0, 0) << FontStyles(FontStyle::Italic);
    QTest::newRow("underline") << face(400, 0, 1, 0) << FontStyles(FontStyle::Underline);
    QTest::newRow("strike-out") << face(400, 0, 0, 255) << FontStyles(FontStyle::StrikeOut);
    QTest::newRow("all") << face(700, 1, 1, 1)
                         << (FontStyle::Bold | FontStyle::Italic | FontStyle::Underline |
                             FontStyle::StrikeOut);
}

void tst_FontEnumeration::styleFromReport()
{
    QFETCH(FontFace, face);
    QFETCH(FontStyles, style);
    FixedSource source;
    // One family with one set and one face gives exactly one report, whose style can only come
    // from the face of this row.
    source.records = {family(QStringLiteral("F"), {ANSI_CHARSET}, {face})};
    const QList<FontReport> reports = enumerate(source);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].style, style);
}

void tst_FontEnumeration::everyReportReachesTheCallback()
{
    // The caller's context travels in the callback itself, unchanged to every report.
    FixedSource source;
    source.records = {family(QStringLiteral("A"), {SHIFTJIS_CHARSET, ANSI_CHARSET}),
                      family(QStringLiteral("B"), {GREEK_CHARSET})};
    const qint32 context = -123456;
    QList<qint32> contexts;
    QStringList reports;
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&, context](const FontReport& report) {
        contexts.append(context);
        reports.append(report.name + u' ' + QString::number(report.charset));
    });
    QCOMPARE(reports.size(), 5); // A twice, @A twice, B once
    QCOMPARE(contexts, QList<qint32>(5, -123456));
    // A family is reported under its plain name in each of its sets, then under its "@" name in
    // the same sets, before the next family starts. B has only the Greek set, 161, and so no "@"
    // face.
    QCOMPARE(reports,
             QStringList({QStringLiteral("A 128"), QStringLiteral("A 0"), QStringLiteral("@A 128"),
                          QStringLiteral("@A 0"), QStringLiteral("B 161")}));
}

void tst_FontEnumeration::nestedCallKeepsItsOwnCallback()
{
    FixedSource source;
    source.records = {family(QStringLiteral("A"), {ANSI_CHARSET}),
                      family(QStringLiteral("B"), {ANSI_CHARSET})};
    QStringList outer;
    QStringList inner;
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport& report) {
        outer.append(report.name);
        // True only during the first outer report, so the nested enumeration runs once, while the
        // outer one still has B to deliver. If the callback were kept in shared state, that B
        // would end up in the inner list.
        if (outer.size() == 1) {
            enumerateFontFamilies(source, DEFAULT_CHARSET, {},
                                  [&](const FontReport& nested) { inner.append(nested.name); });
        }
    });
    QCOMPARE(outer, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(inner, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

void tst_FontEnumeration::emptySourceCallsNothing()
{
    FixedSource source;
    QVERIFY(enumerate(source).isEmpty());
}

void tst_FontEnumeration::emptyConfigurationCallsNothing()
{
    // Takes a reference of our own to the current configuration. Without it, FcConfigSetCurrent
    // below could free the old one, and there would be nothing to restore.
    FcConfig* previous = FcConfigReference(nullptr);
    FcConfig* empty = FcConfigCreate();
    QVERIFY(FcConfigSetCurrent(empty));
    FontconfigFamilySource source;
    const QList<FontReport> reports = enumerate(source);
    // Restored before the result is checked, because a failing QVERIFY returns at once and would
    // leave the later tests with no fonts.
    FcConfigSetCurrent(previous);
    // Both calls give up only the references held here; fontconfig keeps its own to the restored
    // configuration.
    FcConfigDestroy(previous);
    FcConfigDestroy(empty);
    QVERIFY(reports.isEmpty());
}

void tst_FontEnumeration::requestNarrowsByCharset()
{
    FontconfigFamilySource source;
    const QList<FontReport> reports = enumerate(source, RUSSIAN_CHARSET);
    QStringList names;
    for (const FontReport& report : reports) {
        QCOMPARE(report.charset, RUSSIAN_CHARSET);
        names.append(report.name);
    }
    // Compared in report order, without removing duplicates: a request by character set alone
    // gives each family once, even Kalmoria Western with its two styles.
    QCOMPARE(names,
             QStringList({QStringLiteral("Kalmoria NoBits"), QStringLiteral("Kalmoria Western")}));
}

void tst_FontEnumeration::requestByFaceNameGivesEveryStyle_data()
{
    QTest::addColumn<QString>("faceName");
    QTest::addColumn<QString>("reportedName");
    QTest::addColumn<int>("reports");
    // Two styles in three sets make 2 * 3 = 6 reports. The request is in lower case, while the
    // reports carry the family's own spelling.
    QTest::newRow("two styles, three sets")
        << QStringLiteral("kalmoria western") << QStringLiteral("Kalmoria Western") << 6;
    // One style in two sets gives 2. Asking for the plain name brings no "@" reports, or there
    // would be 4.
    QTest::newRow("by Japanese name")
        << QStringLiteral("カルモリア明朝") << QStringLiteral("カルモリア明朝") << 2;
    // A family can be asked for by another of its names, but it is reported under its main one.
    // The next row shows the same with the "@" prefix kept.
    QTest::newRow("by other name")
        << QStringLiteral("Kalmoria Mincho") << QStringLiteral("カルモリア明朝") << 2;
    QTest::newRow("vertical face")
        << QStringLiteral("@Kalmoria Mincho") << QStringLiteral("@カルモリア明朝") << 2;
    // With no reports the loop over names never runs, so the empty expected name isn't used.
    QTest::newRow("unknown") << QStringLiteral("No Such Font") << QString() << 0;
}

void tst_FontEnumeration::requestByFaceNameGivesEveryStyle()
{
    QFETCH(QString, faceName);
    QFETCH(QString, reportedName);
    QFETCH(int, reports);
    FontconfigFamilySource source;
    const QList<FontReport> found = enumerate(source, DEFAULT_CHARSET, faceName);
    QCOMPARE(found.size(), reports);
    for (const FontReport& report : found) {
        QCOMPARE(report.name, reportedName);
    }
    // Reports are grouped by style: the regular face in its three sets takes indexes 0 to 2, and
    // the bold face begins at 3.
    if (faceName == QLatin1String("kalmoria western")) {
        QCOMPARE(found[0].style, FontStyles());
        QCOMPARE(found[3].style, FontStyles(FontStyle::Bold));
    }
}

void tst_FontEnumeration::secondEnumerationOpensNoFontFile()
{
    int reads = 0;
    // Wraps the real reader to count its calls, so the results stay genuine while each reading of
    // code pages is noticed.
    FontconfigFamilySource source([&](const QByteArray& path, int face) {
        ++reads;
        return readCodePages(path, face);
    });
    const QList<FontReport> first = enumerate(source);
    // Without this check the test would also pass if the source never called the reader at all.
    QVERIFY(reads > 0);
    const int afterFirst = reads;
    // The same source object is asked again; it has to answer from what it kept, with no further
    // reads and as many reports as before.
    const QList<FontReport> second = enumerate(source);
    QCOMPARE(reads, afterFirst);
    QCOMPARE(second.size(), first.size());
}

void tst_FontEnumeration::reportedNamesDrawInTheirOwnFont()
{
    FontconfigFamilySource source;
    for (const FontReport& report : enumerate(source)) {
        // A name with "@" is the vertical form of a family that is also reported by its plain
        // name, so only the plain one is looked up.
        if (VerticalFace::isVertical(report.name)) {
            continue;
        }
        QFont font(report.name);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QString resolved = QFontInfo(font).family();
        // Case is ignored because two fixture families differ in nothing else. The Japanese family
        // may also resolve to Kalmoria Mincho, which is another name of the same family, as the
        // requests by face name show.
        QVERIFY2(resolved.compare(report.name, Qt::CaseInsensitive) == 0 ||
                     (report.name == QStringLiteral("カルモリア明朝") &&
                      resolved == QStringLiteral("Kalmoria Mincho")),
                 qPrintable(report.name + QStringLiteral(" drew as ") + resolved));
    }
}

void tst_FontEnumeration::codePageBitsOfCollectionFaces()
{
    // The macro has to expand to a string literal, since it is joined to "/" at compile time.
    const QByteArray dir = KALMORIA_FIXTURE_FONT_DIR "/";
    // The second argument picks the face within a collection, so one file gives different answers:
    // 1u << 3 is 8 for face 0, and bits 0 and 17 together are 0x20001 for face 1.
    QCOMPARE(readCodePages(dir + "kalmoria-collection.ttc", 0).range1,
             std::optional<quint32>(1u << 3));
    QCOMPARE(readCodePages(dir + "kalmoria-collection.ttc", 1).range1,
             std::optional<quint32>(1u << 0 | 1u << 17));
    // From here on the answer is nullopt, which is distinct from a range of zero. A broken, bitmap
    // or absent file answers the same way instead of throwing, so a caller can't tell these cases
    // apart by range1.
    QCOMPARE(readCodePages(dir + "kalmoria-collection.ttc", 2).range1, std::nullopt);
    QCOMPARE(readCodePages(dir + "kalmoria-nobits.ttf", 0).range1, std::nullopt);
    QCOMPARE(readCodePages(dir + "kalmoria-broken.ttf", 0).range1, std::nullopt);
    QCOMPARE(readCodePages(dir + "kalmoria-bitmap.bdf", 0).range1, std::nullopt);
    QCOMPARE(readCodePages(dir + "no-such-file.ttf", 0).range1, std::nullopt);
}

// Creates the application object that QFont and QFontInfo need. The moc file is included because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_FontEnumeration)
#include "tst_FontEnumeration.moc"
