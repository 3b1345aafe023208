/*
 * Checks KindFilter::accepts against a table whose rows give the filter's three settings, one font
 * report and the expected verdict. The settings are independent conditions, and a report must pass
 * all of them; several rows satisfy two and break the third to prove it. The rows come in three
 * blocks: character sets, vertical faces and font types. Each row builds its own report and
 * filter, so nothing carries over between rows.
 */
#include "Charsets.h"
#include "FontEnumeration.h"
#include "KindFilter.h"

#include <QTest>

class tst_KindFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepts_data();
    void accepts();
};

void tst_KindFilter::accepts_data()
{
    // QTest compares the type of each streamed value with its column at run time, so the character
    // set constants below are cast to int to match.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("showVertical");
    QTest::addColumn<bool>("trueTypeOnly");
    QTest::addColumn<int>("fontType");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    // A kind is either one of these two values or a character set number itself:
    // int(SHIFTJIS_CHARSET) as the kind shows that set alone.
    const int all = KindFilter::AllFonts;
    const int other = KindFilter::OtherFonts;
    const QString latin = QStringLiteral("Kalmoria Western");
    const QString japanese = QStringLiteral("カルモリア明朝");
    // The same name with "@" in front, which marks the vertical face of a font.
    const QString vertical = QStringLiteral("@カルモリア明朝");
    // Font types are bit flags that can be combined; the Type 1 rows use 0, a report with no bit
    // set.
    const int trueType = TRUETYPE_FONTTYPE;
    const int raster = RASTER_FONTTYPE;

    // Character sets by kind.
    QTest::newRow("all: Japanese")
        << all << false << false << trueType << int(SHIFTJIS_CHARSET) << japanese << true;
    QTest::newRow("all: English") << all << false << false << trueType << int(ANSI_CHARSET) << latin
                                  << true;
    QTest::newRow("all: symbol") << all << false << false << trueType << int(SYMBOL_CHARSET)
                                 << latin << true;
    QTest::newRow("all: Greek") << all << false << false << trueType << int(GREEK_CHARSET) << latin
                                << true;
    QTest::newRow("all: OEM") << all << false << false << trueType << int(OEM_CHARSET) << latin
                              << true;
    QTest::newRow("Japanese: Japanese") << int(SHIFTJIS_CHARSET) << false << false << trueType
                                        << int(SHIFTJIS_CHARSET) << japanese << true;
    // The name is Japanese but the character set is not, and the report is refused: the set
    // decides, never the name.
    QTest::newRow("Japanese: English") << int(SHIFTJIS_CHARSET) << false << false << trueType
                                       << int(ANSI_CHARSET) << japanese << false;
    QTest::newRow("Japanese: Korean") << int(SHIFTJIS_CHARSET) << false << false << trueType
                                      << int(HANGEUL_CHARSET) << japanese << false;
    QTest::newRow("English: English")
        << int(ANSI_CHARSET) << false << false << trueType << int(ANSI_CHARSET) << latin << true;
    QTest::newRow("English: Russian") << int(ANSI_CHARSET) << false << false << trueType
                                      << int(RUSSIAN_CHARSET) << latin << false;
    // Symbol fonts have a kind of their own and do not count as English, even with a Latin name.
    QTest::newRow("English: symbol")
        << int(ANSI_CHARSET) << false << false << trueType << int(SYMBOL_CHARSET) << latin << false;
    QTest::newRow("symbol: symbol") << int(SYMBOL_CHARSET) << false << false << trueType
                                    << int(SYMBOL_CHARSET) << latin << true;
    QTest::newRow("symbol: English")
        << int(SYMBOL_CHARSET) << false << false << trueType << int(ANSI_CHARSET) << latin << false;
    // This kind refuses exactly the three sets that have a kind of their own, Japanese, English
    // and symbol; the rows after them show other sets getting through.
    QTest::newRow("other: Japanese")
        << other << false << false << trueType << int(SHIFTJIS_CHARSET) << japanese << false;
    QTest::newRow("other: English")
        << other << false << false << trueType << int(ANSI_CHARSET) << latin << false;
    QTest::newRow("other: symbol")
        << other << false << false << trueType << int(SYMBOL_CHARSET) << latin << false;
    QTest::newRow("other: Greek") << other << false << false << trueType << int(GREEK_CHARSET)
                                  << latin << true;
    QTest::newRow("other: Korean")
        << other << false << false << trueType << int(HANGEUL_CHARSET) << latin << true;
    QTest::newRow("other: Mac") << other << false << false << trueType << int(MAC_CHARSET) << latin
                                << true;
    QTest::newRow("other: OEM") << other << false << false << trueType << int(OEM_CHARSET) << latin
                                << true;

    // Vertical faces.
    QTest::newRow("vertical hidden")
        << all << false << false << trueType << int(SHIFTJIS_CHARSET) << vertical << false;
    QTest::newRow("vertical shown")
        << all << true << false << trueType << int(SHIFTJIS_CHARSET) << vertical << true;
    // Showing vertical faces lifts only that one condition; the Japanese set still fails the
    // English kind.
    QTest::newRow("vertical shown, kind still applies")
        << int(ANSI_CHARSET) << true << false << trueType << int(SHIFTJIS_CHARSET) << vertical
        << false;
    QTest::newRow("vertical shown, Japanese kind")
        << int(SHIFTJIS_CHARSET) << true << false << trueType << int(SHIFTJIS_CHARSET) << vertical
        << true;
    // Only a leading "@" marks a vertical face, so this name passes while vertical faces are
    // hidden.
    QTest::newRow("\"@\" inside a name is no vertical face")
        << all << false << false << trueType << int(ANSI_CHARSET) << QStringLiteral("Kalmoria @Web")
        << true;
    // The setting adds vertical faces to the horizontal ones and does not replace them.
    QTest::newRow("horizontal face, vertical shown")
        << all << true << false << trueType << int(SHIFTJIS_CHARSET) << japanese << true;

    // Font types.
    QTest::newRow("TrueType only: TrueType")
        << all << false << true << trueType << int(ANSI_CHARSET) << latin << true;
    QTest::newRow("TrueType only: bitmap")
        << all << false << true << raster << int(ANSI_CHARSET) << latin << false;
    QTest::newRow("TrueType only: Type 1")
        << all << false << true << 0 << int(ANSI_CHARSET) << latin << false;
    // The filter has to test the TrueType bit, not compare the whole value, or the extra device
    // bit would turn this font away.
    QTest::newRow("TrueType only: TrueType bit among others")
        << all << false << true << (trueType | DEVICE_FONTTYPE) << int(ANSI_CHARSET) << latin
        << true;
    QTest::newRow("every type: bitmap")
        << all << false << false << raster << int(ANSI_CHARSET) << latin << true;
    QTest::newRow("every type: Type 1")
        << all << false << false << 0 << int(ANSI_CHARSET) << latin << true;
    QTest::newRow("TrueType only, kind still applies")
        << int(SYMBOL_CHARSET) << false << true << trueType << int(ANSI_CHARSET) << latin << false;
    // Passes the kind and the font type and fails only on the hidden vertical face; the next row
    // turns this round and fails only on the font type.
    QTest::newRow("TrueType only, vertical hidden")
        << all << false << true << trueType << int(SHIFTJIS_CHARSET) << vertical << false;
    QTest::newRow("TrueType only: vertical bitmap face")
        << all << true << true << raster << int(SHIFTJIS_CHARSET) << vertical << false;
    // All three conditions are in play and met: the set is none of the three with their own kind,
    // vertical faces are shown, and the font is TrueType.
    QTest::newRow("everything shown")
        << other << true << true << trueType << int(CHINESEBIG5_CHARSET)
        << QStringLiteral("@Kalmoria Big5") << true;
}

void tst_KindFilter::accepts()
{
    QFETCH(int, kind);
    QFETCH(bool, showVertical);
    QFETCH(bool, trueTypeOnly);
    QFETCH(int, fontType);
    QFETCH(int, charset);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // Only the three fields set below come from the row; anything else in the report keeps its
    // default.
    FontReport report;
    report.name = name;
    // The column is an int but the report keeps one byte; character set numbers run from 0 to 255,
    // so nothing is lost.
    report.charset = quint8(charset);
    report.fontType = fontType;
    QCOMPARE(KindFilter(kind, showVertical, trueTypeOnly).accepts(report), accepted);
}

QTEST_MAIN(tst_KindFilter)
#include "tst_KindFilter.moc"
