/*
 * Runs EnumerateFontFamilies and compares what it hands its callback with the expected names,
 * charsets, types and styles. Tests of the fixture fonts go through FontconfigFamilySource, while
 * tests of a single rule feed hand-made records through FixedSource. In both cases enumerate()
 * gathers the callback's arguments into a list in call order, which charsetsOf() and find() then
 * search by name. Several tests compare whole lists, so the current fontconfig configuration must
 * offer the fixture families and no others.
 */
#include "Charsets.h"
#include "EnumFontFamilies.h"
#include "FontFamilySource.h"
#include "FontconfigFamilySource.h"
#include "SfntCodePages.h"

#include <fontconfig/fontconfig.h>

#include <QFontInfo>
#include <QTest>

namespace {

// The arguments of one callback call, kept after the call has returned. The fields stand in the
// order of the callback's parameters, and the brace list in enumerate() relies on that order.
struct Report
{
    qint32 lParam;
    TFont font;
    qint32 fontType;
    qint32 reserved;
};

// With the default arguments a family gives one report for each of its charsets, whatever its
// number of faces. With a face name it gives one for each charset of each style.
QList<Report> enumerate(FontFamilySource& source, quint8 charset = DEFAULT_CHARSET,
                        const QString& faceName = {}, qint32 lParam = 0)
{
    QList<Report> reports;
    EnumerateFontFamilies(source, charset, faceName, lParam,
                          [&](qint32 p, const TFont& font, qint32 type, qint32 reserved) {
                              reports.append({p, font, type, reserved});
                          });
    return reports;
}

// Keeps order and duplicates, so comparing the result also checks the sequence of the reports and
// that none comes twice.
QList<quint8> charsetsOf(const QList<Report>& reports, const QString& name)
{
    QList<quint8> charsets;
    for (const Report& report : reports) {
        if (report.font.Name == name) {
            charsets.append(report.font.Charset);
        }
    }
    return charsets;
}

// Returns the first report whose name matches exactly, case included, or null when there is none.
// The pointer leads into the caller's list, so that list has to be a variable that outlives it,
// not a temporary.
const Report* find(const QList<Report>& reports, const QString& name)
{
    for (const Report& report : reports) {
        if (report.font.Name == name) {
            return &report;
        }
    }
    return nullptr;
}

// Hands out whatever a test put into records, so the expected result depends on neither fontconfig
// nor the fixture files.
class FixedSource final : public FontFamilySource
{
public:
    QList<FontFamilyRecord> records;
    QList<FontFamilyRecord> families() override { return records; }
};

// The default for faces is a list holding one default-made face, not an empty list. The second
// member, the other names, stays empty.
FontFamilyRecord family(const QString& name, QList<quint8> charsets, QList<FontFace> faces = {{}})
{
    return {name, {}, std::move(charsets), std::move(faces)};
}

} // namespace

class tst_EnumFontFamilies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixtureCharsets_data();
    void fixtureCharsets();
    void fixtureFontTypes();
    void verticalFacesOnlyForEastAsianSets();
    void caseTwinsAreBothReported();
    void brokenFileHidesNothing();
    void styleFromFixtureFaces();
    void styleFromReport_data();
    void styleFromReport();
    void lParamAndReservedPassThrough();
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

void tst_EnumFontFamilies::fixtureCharsets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<quint8>>("charsets");
    // The list comparison checks order too: SHIFTJIS has to come before ANSI here, while the next
    // row follows the code page bits 0, 1 and 2.
    QTest::newRow("Japanese name, SHIFTJIS first")
        << QStringLiteral("カルモリア明朝") << QList<quint8>{SHIFTJIS_CHARSET, ANSI_CHARSET};
    QTest::newRow("three sets in bit order")
        << QStringLiteral("Kalmoria Western")
        << QList<quint8>{ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET};
    QTest::newRow("symbol-encoded")
        << QStringLiteral("Kalmoria Symbol") << QList<quint8>{SYMBOL_CHARSET};
    QTest::newRow("Greek only") << QStringLiteral("Kalmoria Greek") << QList<quint8>{GREEK_CHARSET};
    // readCodePageRange1 gives nullopt for the nobits file (see codePageBitsOfCollectionFaces), so
    // these sets have to come from the characters the font covers.
    QTest::newRow("no code page bits: coverage")
        << QStringLiteral("Kalmoria NoBits") << QList<quint8>{ANSI_CHARSET, RUSSIAN_CHARSET};
    QTest::newRow("bitmap: coverage")
        << QStringLiteral("Kalmoria Bitmap") << QList<quint8>{ANSI_CHARSET};
}

void tst_EnumFontFamilies::fixtureCharsets()
{
    QFETCH(QString, name);
    QFETCH(QList<quint8>, charsets);
    FontconfigFamilySource source;
    QCOMPARE(charsetsOf(enumerate(source), name), charsets);
}

void tst_EnumFontFamilies::fixtureFontTypes()
{
    FontconfigFamilySource source;
    const QList<Report> reports = enumerate(source);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Bitmap"))->fontType, RASTER_FONTTYPE);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Bitmap"))->font.Height, 8);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Greek"))->fontType, TRUETYPE_FONTTYPE);
    QCOMPARE(find(reports, QStringLiteral("カルモリア明朝"))->fontType, TRUETYPE_FONTTYPE);
}

void tst_EnumFontFamilies::verticalFacesOnlyForEastAsianSets()
{
    FontconfigFamilySource source;
    QStringList vertical;
    for (const Report& report : enumerate(source)) {
        if (report.font.Name.startsWith(QLatin1Char('@'))) {
            vertical.append(report.font.Name);
        }
    }
    // The "@" name appears twice because it is reported for each of the family's two charsets,
    // SHIFTJIS and ANSI. Families without an East Asian set add nothing.
    QCOMPARE(vertical,
             QStringList({QStringLiteral("@カルモリア明朝"), QStringLiteral("@カルモリア明朝")}));
}

void tst_EnumFontFamilies::caseTwinsAreBothReported()
{
    // The list, not the service, drops the second of two names that differ in case only.
    FontconfigFamilySource source;
    const QList<Report> reports = enumerate(source);
    // find() respects case, so the two checks need two separate reports; a search that ignored
    // case would pass both on the first twin.
    QVERIFY(find(reports, QStringLiteral("Kalmoria Case")));
    QVERIFY(find(reports, QStringLiteral("kalmoria case")));
}

void tst_EnumFontFamilies::brokenFileHidesNothing()
{
    FontconfigFamilySource source;
    QStringList names;
    for (const Report& report : enumerate(source)) {
        // A family comes once per charset, and a vertical one likewise, so repeats are dropped
        // before the names are compared.
        if (!names.contains(report.font.Name)) {
            names.append(report.font.Name);
        }
    }
    // Sorts by character code, which sets the order of the list below: "@" (0x40), "K" (0x4B), "k"
    // (0x6B), then katakana.
    names.sort();
    QCOMPARE(names,
             QStringList({QStringLiteral("@カルモリア明朝"), QStringLiteral("Kalmoria Bitmap"),
                          QStringLiteral("Kalmoria Case"), QStringLiteral("Kalmoria Greek"),
                          QStringLiteral("Kalmoria Heavy"), QStringLiteral("Kalmoria NoBits"),
                          QStringLiteral("Kalmoria Slanted"), QStringLiteral("Kalmoria Symbol"),
                          QStringLiteral("Kalmoria Western"), QStringLiteral("kalmoria case"),
                          QStringLiteral("カルモリア明朝")}));
}

void tst_EnumFontFamilies::styleFromFixtureFaces()
{
    FontconfigFamilySource source;
    const QList<Report> reports = enumerate(source);
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Heavy"))->font.Style, TFontStyles(fsBold));
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Slanted"))->font.Style, TFontStyles(fsItalic));
    // A family with a regular and a bold face is reported by its regular face.
    QCOMPARE(find(reports, QStringLiteral("Kalmoria Western"))->font.Style, TFontStyles());
}

void tst_EnumFontFamilies::styleFromReport_data()
{
    QTest::addColumn<FontFace>("face");
    QTest::addColumn<TFontStyles>("style");
    auto face = [](qint32 weight, quint8 italic, quint8 underline, quint8 strikeOut) {
        FontFace f;
        f.weight = weight;
        f.italic = italic;
        f.underline = underline;
        f.strikeOut = strikeOut;
        return f;
    };
    QTest::newRow("700 is bold") << face(700, 0, 0, 0) << TFontStyles(fsBold);
    QTest::newRow("600 is not") << face(600, 0, 0, 0) << TFontStyles();
    // Bold goes with the weight 700 itself: a test for 700 or more would pass the rows around this
    // one and fail here.
    QTest::newRow("800 is not") << face(800, 0, 0, 0) << TFontStyles();
    QTest::newRow("400 is not") << face(400, 0, 0, 0) << TFontStyles();
    QTest::newRow("italic 1") << face(400, 1, 0, 0) << TFontStyles(fsItalic);
    // Any nonzero flag has to count, so comparing with 1 would fail this row and the strike-out
    // one.
    QTest::newRow("italic 255") << face(400, 255, 0, 0) << TFontStyles(fsItalic);
    QTest::newRow("underline") << face(400, 0, 1, 0) << TFontStyles(fsUnderline);
    QTest::newRow("strike-out") << face(400, 0, 0, 255) << TFontStyles(fsStrikeOut);
    QTest::newRow("all") << face(700, 1, 1, 1) << (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

void tst_EnumFontFamilies::styleFromReport()
{
    QFETCH(FontFace, face);
    QFETCH(TFontStyles, style);
    FixedSource source;
    source.records = {family(QStringLiteral("F"), {ANSI_CHARSET}, {face})};
    const QList<Report> reports = enumerate(source);
    // One face and one charset without a vertical form give exactly one report. The check also
    // guards the index below, as a failing QCOMPARE leaves the function.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].font.Style, style);
}

void tst_EnumFontFamilies::lParamAndReservedPassThrough()
{
    FixedSource source;
    // SHIFTJIS in A brings the "@A" reports, one for each of A's two sets; B has no East Asian set
    // and gets none.
    source.records = {family(QStringLiteral("A"), {SHIFTJIS_CHARSET, ANSI_CHARSET}),
                      family(QStringLiteral("B"), {GREEK_CHARSET})};
    // A negative value also shows that the sign survives the way through.
    const QList<Report> reports = enumerate(source, DEFAULT_CHARSET, {}, -123456);
    QCOMPARE(reports.size(), 5); // A twice, @A twice, B once
    for (const Report& report : reports) {
        QCOMPARE(report.lParam, -123456);
        QCOMPARE(report.reserved, -1);
    }
}

// Starts a second enumeration from inside the first one's callback. If the callback were kept in a
// place shared by both calls, the inner one would replace the outer, and "B" would be missing from
// outer.
void tst_EnumFontFamilies::nestedCallKeepsItsOwnCallback()
{
    FixedSource source;
    source.records = {family(QStringLiteral("A"), {ANSI_CHARSET}),
                      family(QStringLiteral("B"), {ANSI_CHARSET})};
    QStringList outer;
    QStringList inner;
    EnumerateFontFamilies(source, DEFAULT_CHARSET, {}, 1,
                          [&](qint32, const TFont& font, qint32, qint32) {
                              outer.append(font.Name);
                              // Nests once, at "A"; without the condition inner would hold A, B,
                              // A, B.
                              if (outer.size() == 1) {
                                  EnumerateFontFamilies(source, DEFAULT_CHARSET, {}, 2,
                                                        [&](qint32, const TFont& f, qint32,
                                                            qint32) { inner.append(f.Name); });
                              }
                          });
    QCOMPARE(outer, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(inner, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

void tst_EnumFontFamilies::emptySourceCallsNothing()
{
    FixedSource source;
    QVERIFY(enumerate(source).isEmpty());
}

void tst_EnumFontFamilies::emptyConfigurationCallsNothing()
{
    // Takes a reference of our own to the current configuration, so that it survives while the
    // empty one is in its place and can be put back.
    FcConfig* previous = FcConfigReference(nullptr);
    FcConfig* empty = FcConfigCreate();
    QVERIFY(FcConfigSetCurrent(empty));
    FontconfigFamilySource source;
    const QList<Report> reports = enumerate(source);
    // Restored before the result is checked: a failing QVERIFY returns at once and would leave the
    // later tests with no fonts.
    FcConfigSetCurrent(previous);
    FcConfigDestroy(previous);
    FcConfigDestroy(empty);
    QVERIFY(reports.isEmpty());
}

void tst_EnumFontFamilies::requestNarrowsByCharset()
{
    FontconfigFamilySource source;
    const QList<Report> reports = enumerate(source, RUSSIAN_CHARSET);
    QStringList names;
    for (const Report& report : reports) {
        QCOMPARE(report.font.Charset, RUSSIAN_CHARSET);
        names.append(report.font.Name);
    }
    // The names are not sorted first, so this fixes the order of the reports as well. Each name
    // comes once, though Kalmoria Western has two styles, because no face name was asked for.
    QCOMPARE(names,
             QStringList({QStringLiteral("Kalmoria NoBits"), QStringLiteral("Kalmoria Western")}));
}

void tst_EnumFontFamilies::requestByFaceNameGivesEveryStyle_data()
{
    QTest::addColumn<QString>("faceName");
    QTest::addColumn<QString>("reportedName");
    QTest::addColumn<int>("reports");
    // Two styles times three charsets make 6 reports. The request is in lower case, yet the
    // reports carry the family's own spelling.
    QTest::newRow("two styles, three sets")
        << QStringLiteral("kalmoria western") << QStringLiteral("Kalmoria Western") << 6;
    QTest::newRow("by Japanese name")
        << QStringLiteral("カルモリア明朝") << QStringLiteral("カルモリア明朝") << 2;
    QTest::newRow("by other name")
        << QStringLiteral("Kalmoria Mincho") << QStringLiteral("カルモリア明朝") << 2;
    // The "@" of the request is kept while the name after it is replaced by the family's main one.
    QTest::newRow("vertical face")
        << QStringLiteral("@Kalmoria Mincho") << QStringLiteral("@カルモリア明朝") << 2;
    QTest::newRow("unknown") << QStringLiteral("No Such Font") << QString() << 0;
}

void tst_EnumFontFamilies::requestByFaceNameGivesEveryStyle()
{
    QFETCH(QString, faceName);
    QFETCH(QString, reportedName);
    QFETCH(int, reports);
    FontconfigFamilySource source;
    const QList<Report> found = enumerate(source, DEFAULT_CHARSET, faceName);
    QCOMPARE(found.size(), reports);
    for (const Report& report : found) {
        QCOMPARE(report.font.Name, reportedName);
    }
    if (faceName == QLatin1String("kalmoria western")) {
        // Reports are grouped by style: with three charsets each, index 0 starts the regular face
        // and index 3 the bold one.
        QCOMPARE(found[0].font.Style, TFontStyles());
        QCOMPARE(found[3].font.Style, TFontStyles(fsBold));
    }
}

void tst_EnumFontFamilies::secondEnumerationOpensNoFontFile()
{
    int reads = 0;
    // Counts the calls and passes them on to the real reader, so the enumeration still gets true
    // code page bits.
    FontconfigFamilySource source([&](const QByteArray& path, int face) {
        ++reads;
        return readCodePageRange1(path, face);
    });
    const QList<Report> first = enumerate(source);
    // Shows that the counter is in use; without it the comparison below would also hold as 0 == 0.
    QVERIFY(reads > 0);
    const int afterFirst = reads;
    // Has to go through the same source object as the first run, since that is where a remembered
    // result could be found.
    const QList<Report> second = enumerate(source);
    QCOMPARE(reads, afterFirst);
    QCOMPARE(second.size(), first.size());
}

void tst_EnumFontFamilies::reportedNamesDrawInTheirOwnFont()
{
    FontconfigFamilySource source;
    for (const Report& report : enumerate(source)) {
        if (report.font.Name.startsWith(QLatin1Char('@'))) {
            continue;
        }
        QFont font(report.font.Name);
        // Keeps Qt from filling in characters from other fonts, so that the family named below is
        // the one the request itself led to.
        font.setStyleStrategy(QFont::NoFontMerging);
        const QString resolved = QFontInfo(font).family();
        // QFontInfo tells the family really chosen, not the one requested. The Japanese family may
        // answer with its other name, which is the same font.
        QVERIFY2(resolved.compare(report.font.Name, Qt::CaseInsensitive) == 0 ||
                     (report.font.Name == QStringLiteral("カルモリア明朝") &&
                      resolved == QStringLiteral("Kalmoria Mincho")),
                 qPrintable(report.font.Name + QStringLiteral(" drew as ") + resolved));
    }
}

void tst_EnumFontFamilies::codePageBitsOfCollectionFaces()
{
    // The macro has to be a string literal, as it is joined with "/" at compile time.
    const QByteArray dir = KALMORIA_FIXTURE_FONT_DIR "/";
    // Bit 3 of the OS/2 table's first code page field stands for Greek; bits 0 and 17 of the next
    // face stand for Latin 1 and Japanese.
    QCOMPARE(readCodePageRange1(dir + "kalmoria-collection.ttc", 0),
             std::optional<quint32>(1u << 3));
    QCOMPARE(readCodePageRange1(dir + "kalmoria-collection.ttc", 1),
             std::optional<quint32>(1u << 0 | 1u << 17));
    // From here on no bits can be had, and the answer is nullopt rather than 0 or a failure,
    // whether the face, the bits or the whole file is missing.
    QCOMPARE(readCodePageRange1(dir + "kalmoria-collection.ttc", 2), std::nullopt);
    QCOMPARE(readCodePageRange1(dir + "kalmoria-nobits.ttf", 0), std::nullopt);
    QCOMPARE(readCodePageRange1(dir + "kalmoria-broken.ttf", 0), std::nullopt);
    QCOMPARE(readCodePageRange1(dir + "kalmoria-bitmap.bdf", 0), std::nullopt);
    QCOMPARE(readCodePageRange1(dir + "no-such-file.ttf", 0), std::nullopt);
}

// QFont and QFontInfo need a GUI application object, which QTEST_MAIN creates and
// QTEST_GUILESS_MAIN would not.
QTEST_MAIN(tst_EnumFontFamilies)
#include "tst_EnumFontFamilies.moc"
