/*
 * Checks how FontListFill turns a run of font reports into the rows of a FontListModel. Each test
 * opens a fill on a model in an inner scope, adds reports made by report(), and reads the rows
 * back once that scope has closed. The order matters: the list is expected to be sorted and
 * complete when the fill has been destroyed, whether its scope ended normally or by an exception.
 */
#include "Charsets.h"
#include "FontEnumeration.h"
#include "FontListFill.h"
#include "FontListModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <stdexcept>

namespace {

using Rows = QList<QPair<QString, int>>;

// The path is built from the name, so a test can tell from a row's face which report it came from.
FontReport report(const QString& name, quint8 charset, qint32 fontType = TRUETYPE_FONTTYPE)
{
    FontReport report;
    report.name = name;
    report.charset = charset;
    report.fontType = fontType;
    report.sample.file.path = name.toUtf8() + ".ttf";
    return report;
}

Rows rowsOf(const FontListModel& model)
{
    Rows rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.append({model.family(row), model.charset(row)});
    }
    return rows;
}

} // namespace

class tst_FontListFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsEachAcceptedNameOnce_data();
    void listsEachAcceptedNameOnce();
    void rowsKeepTheirFaces();
    void listIsWholeAfterAnException();
};

void tst_FontListFill::listsEachAcceptedNameOnce_data()
{
    // An int, because some rows hold a KindFilter constant and others a character set such as
    // ANSI_CHARSET.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("showVertical");
    QTest::addColumn<bool>("trueTypeOnly");
    QTest::addColumn<Rows>("rows");
    const QString mincho = QStringLiteral("明朝");
    const QString verticalMincho = QStringLiteral("@明朝");
    QTest::newRow("all kinds: each name once, its first set, sorted")
        << int(KindFilter::AllFonts) << false << false
        << Rows{{"Bitmap", ANSI_CHARSET},
                {"Greek", GREEK_CHARSET},
                {"Western", ANSI_CHARSET},
                {mincho, SHIFTJIS_CHARSET}};
    QTest::newRow("vertical faces shown") << int(KindFilter::AllFonts) << true << false
                                          << Rows{{verticalMincho, SHIFTJIS_CHARSET},
                                                  {"Bitmap", ANSI_CHARSET},
                                                  {"Greek", GREEK_CHARSET},
                                                  {"Western", ANSI_CHARSET},
                                                  {mincho, SHIFTJIS_CHARSET}};
    // 明朝 is reported first in SHIFTJIS_CHARSET, which this kind rejects, then in ANSI_CHARSET,
    // which it takes. A rejected report must not use up the name, or 明朝 would be missing here.
    QTest::newRow("English: a later report in the kind's set is listed")
        << int(ANSI_CHARSET) << false << false
        << Rows{{"Bitmap", ANSI_CHARSET}, {"Western", ANSI_CHARSET}, {mincho, ANSI_CHARSET}};
    QTest::newRow("TrueType only") << int(ANSI_CHARSET) << false << true
                                   << Rows{{"Western", ANSI_CHARSET}, {mincho, ANSI_CHARSET}};
    // Western in ANSI_CHARSET is rejected, so the lower-case western is the first one accepted and
    // gives the row its spelling. The Western that follows in the same set is then a repeat.
    QTest::newRow("others") << int(KindFilter::OtherFonts) << false << false
                            << Rows{{"Greek", GREEK_CHARSET}, {"western", EASTEUROPE_CHARSET}};
}

// The reports of an enumeration: "western" repeats "Western" in other letter case.
void tst_FontListFill::listsEachAcceptedNameOnce()
{
    QFETCH(int, kind);
    QFETCH(bool, showVertical);
    QFETCH(bool, trueTypeOnly);
    FontListModel model;
    // Declared after the model, so it is destroyed first and watches the whole fill; a wrong
    // signal or index fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    {
        FontListFill fill(model, KindFilter(kind, showVertical, trueTypeOnly));
        for (const FontReport& each :
             {report(QStringLiteral("明朝"), SHIFTJIS_CHARSET),
              report(QStringLiteral("明朝"), ANSI_CHARSET),
              report(QStringLiteral("@明朝"), SHIFTJIS_CHARSET),
              report(QStringLiteral("Western"), ANSI_CHARSET),
              report(QStringLiteral("western"), EASTEUROPE_CHARSET),
              report(QStringLiteral("Western"), EASTEUROPE_CHARSET),
              report(QStringLiteral("Greek"), GREEK_CHARSET),
              report(QStringLiteral("Bitmap"), ANSI_CHARSET, RASTER_FONTTYPE)}) {
            fill.add(each);
        }
    }
    QTEST(rowsOf(model), "rows");
}

void tst_FontListFill::rowsKeepTheirFaces()
{
    FontListModel model;
    model.addFamily(QStringLiteral("Old"), ANSI_CHARSET, {});
    {
        FontListFill fill(model, KindFilter(KindFilter::AllFonts, true, false));
        fill.add(report(QStringLiteral("Western"), ANSI_CHARSET));
        // Added second but sorted first, as names with @ come before Latin ones, so the face has
        // to move with its row.
        fill.add(report(QStringLiteral("@Western"), SHIFTJIS_CHARSET));
    }
    // Two rows, not three: a fill replaces what the model held, so Old is gone.
    QCOMPARE(model.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const SampleFace face =
            model.index(row).data(FontListModel::SampleFaceRole).value<SampleFace>();
        QCOMPARE(face.file.path, model.family(row).toUtf8() + ".ttf");
    }
}

// An enumeration that ends by an exception leaves what it reported, sorted and shown.
void tst_FontListFill::listIsWholeAfterAnException()
{
    FontListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    try {
        FontListFill fill(model, KindFilter(KindFilter::AllFonts, false, false));
        fill.add(report(QStringLiteral("Western"), ANSI_CHARSET));
        fill.add(report(QStringLiteral("Greek"), GREEK_CHARSET));
        // Unwinding destroys the fill before the handler is entered, so the rows are final by the
        // comparison below.
        throw std::runtime_error("cut short");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(rowsOf(model), (Rows{{"Greek", GREEK_CHARSET}, {"Western", ANSI_CHARSET}}));
    // Arabic lands ahead of Greek only if the model sorts single additions into place again, so
    // the fill must not leave it in an unfinished update.
    model.addFamily(QStringLiteral("Arabic"), ANSI_CHARSET, {});
    QCOMPARE(model.family(0), QStringLiteral("Arabic"));
}

QTEST_MAIN(tst_FontListFill)
#include "tst_FontListFill.moc"
