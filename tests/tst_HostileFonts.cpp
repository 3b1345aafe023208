#include "Charsets.h"
#include "FontEnumeration.h"
#include "FontconfigFamilySource.h"
#include "SfntCodePages.h"

#include <QMap>
#include <QTest>

#include <limits>

namespace {

// Every reported name with its sets in report order, taken from one face per family.
QMap<QString, QList<quint8>> charsetsByName()
{
    FontconfigFamilySource source;
    QMap<QString, QList<quint8>> reports;
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport& report) {
        reports[report.name].append(report.charset);
    });
    return reports;
}

QString longName()
{
    return (QStringLiteral("Kalmoria Long ") + QStringLiteral("0123456789").repeated(29)).left(300);
}

QString marksName()
{
    return QStringLiteral("Kalmoria &Amp|Bar\tTab\x01\x1f");
}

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
    void charsets_data();
    void charsets();
    void codePageRange1OfCorruptFiles_data();
    void codePageRange1OfCorruptFiles();
};

void tst_HostileFonts::listsEveryReadableFamilyUncut()
{
    // GIVEN empty, cut and corrupt files beside valid ones WHEN enumerating THEN the valid
    // ones are all there, with their names exactly as the fonts spell them.
    QStringList expected = {QStringLiteral("@Kalmoria Every Bit"),
                            QStringLiteral("Kalmoria Every Bit"),
                            QStringLiteral("Kalmoria Lost OS2"),
                            QStringLiteral("Kalmoria Short OS2"),
                            longName(),
                            marksName()};
    expected.sort();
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
    QCOMPARE(charsetsByName().value(name), charsets);
}

void tst_HostileFonts::codePageRange1OfCorruptFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("face");
    QTest::addColumn<std::optional<quint32>>("bits");
    const std::optional<quint32> none;
    QTest::newRow("zero bytes") << "hostile-empty.ttf" << 0 << none;
    QTest::newRow("cut inside the table directory")
        << "hostile-truncated-directory.ttf" << 0 << none;
    QTest::newRow("cut before the table data") << "hostile-truncated-tables.ttf" << 0 << none;
    QTest::newRow("OS/2 shorter than its code page field") << "hostile-os2-short.ttf" << 0 << none;
    QTest::newRow("OS/2 past the end of the file") << "hostile-os2-past-end.ttf" << 0 << none;
    QTest::newRow("collection face past the end") << "hostile-collection.ttc" << 0 << none;
    QTest::newRow("collection face beyond its offsets") << "hostile-collection.ttc" << 1 << none;
    QTest::newRow("collection, largest face index")
        << "hostile-collection.ttc" << std::numeric_limits<int>::max() << none;
    QTest::newRow("negative face") << "hostile-collection.ttc" << -1 << none;
    QTest::newRow("second face of a single font") << "hostile-every-bit.ttf" << 1 << none;
    QTest::newRow("every bit") << "hostile-every-bit.ttf" << 0 << std::optional<quint32>(~0u);
    QTest::newRow("300-character name")
        << "hostile-long-name.ttf" << 0 << std::optional<quint32>(1);
}

void tst_HostileFonts::codePageRange1OfCorruptFiles()
{
    QFETCH(QString, file);
    QFETCH(int, face);
    QFETCH(std::optional<quint32>, bits);
    const QString path = QStringLiteral(KALMORIA_FIXTURES "/hostile-fonts/") + file;
    QCOMPARE(readCodePageRange1(path.toUtf8(), face), bits);
}

QTEST_MAIN(tst_HostileFonts)
#include "tst_HostileFonts.moc"
