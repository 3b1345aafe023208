/*
 * Checks FontListModel by itself: the order of its rows, its refusal of repeated names, and the
 * roles it answers. Rows go in through addFamily(), singly or between beginBatch() and endBatch(),
 * and are compared once the batch has ended. Sorting ignores letter case, as does the test for a
 * repeated name, and a row's character set and face must travel with its family when rows change
 * places.
 */
#include "Charsets.h"
#include "FontListModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Reads the names through index() and data(), as a view does, and not through family().
QStringList familiesOf(const FontListModel& rows)
{
    QStringList families;
    for (int row = 0; row < rows.rowCount(); ++row) {
        families.append(rows.index(row).data().toString());
    }
    return families;
}

} // namespace

class tst_FontListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsInOrder_data();
    void rowsInOrder();
    void refillsSortedAsTheyCome_data();
    void refillsSortedAsTheyCome();
    void addsEachNameOnceWhateverItsCase_data();
    void addsEachNameOnceWhateverItsCase();
    void rolesAnswerFamilyCharsetAndFace();
};

void tst_FontListModel::rowsInOrder_data()
{
    QTest::addColumn<bool>("inOneUpdate");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("expected");
    // Beta stands between alpha and gamma because case is ignored; by character code its capital B
    // would put it first.
    const QStringList inOrder = {"alpha", "Beta", "gamma", QStringLiteral("明朝")};
    const QStringList asAdded = {"gamma", QStringLiteral("明朝"), "alpha", "Beta"};
    QTest::newRow("sorted, one at a time") << false << true << inOrder;
    QTest::newRow("sorted, in one update") << true << true << inOrder;
    QTest::newRow("unsorted, one at a time") << false << false << asAdded;
    QTest::newRow("unsorted, in one update") << true << false << asAdded;
}

// The model tester checks every signal and index the model gives along the way.
void tst_FontListModel::rowsInOrder()
{
    QFETCH(bool, inOneUpdate);
    QFETCH(bool, sorted);
    QFETCH(QStringList, expected);
    FontListModel rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Set while the model is empty, so it governs how the additions below are placed and not a
    // re-sort of existing rows.
    rows.setSorted(sorted);
    if (inOneUpdate) {
        rows.beginBatch();
    }
    for (const char* family : {"gamma", "明朝", "alpha", "Beta"}) {
        rows.addFamily(QString::fromUtf8(family), ANSI_CHARSET, {});
    }
    if (inOneUpdate) {
        rows.endBatch();
    }
    QCOMPARE(familiesOf(rows), expected);
    // Sorts rows already present: the unsorted cases go from gamma, 明朝, alpha, Beta to the order
    // below, and the sorted cases must stay as they are.
    rows.setSorted(true);
    QCOMPARE(familiesOf(rows), (QStringList{"alpha", "Beta", "gamma", QStringLiteral("明朝")}));
    rows.clear();
    QCOMPARE(rows.rowCount(), 0);
    // clear() has to forget the names as well as the rows, or alpha would be refused as a repeat.
    QVERIFY(rows.addFamily(QStringLiteral("alpha"), ANSI_CHARSET, {}));
}

void tst_FontListModel::refillsSortedAsTheyCome_data()
{
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the same names")
        << QStringList{"gamma", "alpha", "Beta"} << QStringList{"alpha", "Beta", "gamma"};
    // Aleph precedes alpha at the third letter, e before p, so a changed name also changes the
    // order kept from the first fill.
    QTest::newRow("one name changed")
        << QStringList{"gamma", "alpha", "Aleph"} << QStringList{"Aleph", "alpha", "gamma"};
    QTest::newRow("the same names in another order")
        << QStringList{"Beta", "gamma", "alpha"} << QStringList{"alpha", "Beta", "gamma"};
    // Nothing of alpha, listed by the first fill, may remain.
    QTest::newRow("one name fewer") << QStringList{"gamma", "Beta"} << QStringList{"Beta", "gamma"};
    QTest::newRow("one name more") << QStringList{"gamma", "alpha", "Beta", "Able"}
                                   << QStringList{"Able", "alpha", "Beta", "gamma"};
}

// A refresh fills the sorted list anew; whatever came the time before, its rows are in order
// with their own character sets.
void tst_FontListModel::refillsSortedAsTheyCome()
{
    QFETCH(QStringList, second);
    QFETCH(QStringList, expected);
    FontListModel rows;
    const auto fill = [&rows](const QStringList& families) {
        rows.clear();
        rows.beginBatch();
        for (const QString& family : families) {
            // The name's length stands in for a character set, so a set left behind by its row
            // shows up. Adding Beta, gamma, alpha gives 4, 5, 5; in sorted order the sets must
            // read 5, 4, 5.
            rows.addFamily(family, quint8(family.size()), {});
        }
        rows.endBatch();
    };
    // The same first fill for every data row; `second` is chosen to differ from it or to match it.
    fill({"gamma", "alpha", "Beta"});
    fill(second);
    QCOMPARE(familiesOf(rows), expected);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QCOMPARE(rows.charset(row), quint8(rows.family(row).size()));
    }
}

void tst_FontListModel::addsEachNameOnceWhateverItsCase_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("Latin") << QStringLiteral("Kalmoria Case") << QStringLiteral("KALMORIA case")
                           << true;
    // A name that is only the beginning of a listed one is a different name, so both are listed.
    QTest::newRow("a shorter name")
        << QStringLiteral("Kalmoria Case") << QStringLiteral("Kalmoria") << false;
    QTest::newRow("accented") << QStringLiteral("Élan Sans") << QStringLiteral("éLAN SANS") << true;
    QTest::newRow("full-width") << QStringLiteral("ＭＳ ゴシック")
                                << QStringLiteral("ｍｓ ゴシック") << true;
    QTest::newRow("Greek") << QStringLiteral("Ωμέγα") << QStringLiteral("ωΜΈΓΑ") << true;
    // Each of these letters takes two UTF-16 units, D801 DC00 and D801 DC28. Folding case unit by
    // unit would miss the match; the pair has to be folded as one character.
    QTest::newRow("beyond the BMP")
        << QStringLiteral("\U00010400 Deseret") << QStringLiteral("\U00010428 deseret") << true;
    // The two scripts write the same sounds but are not upper and lower case of each other, so
    // both names are listed.
    QTest::newRow("katakana is not hiragana")
        << QStringLiteral("カルモリア") << QStringLiteral("かるもりあ") << false;
}

// A refresh drops a name listed before in other letter case, in any script.
void tst_FontListModel::addsEachNameOnceWhateverItsCase()
{
    QFETCH(QString, listed);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    FontListModel rows;
    QVERIFY(rows.addFamily(listed, ANSI_CHARSET, {}));
    // addFamily() returns whether it added a row, so a name found in the list gives false and the
    // count stays at 1.
    QCOMPARE(rows.addFamily(asked, ANSI_CHARSET, {}), !found);
    QCOMPARE(rows.rowCount(), found ? 1 : 2);
}

void tst_FontListModel::rolesAnswerFamilyCharsetAndFace()
{
    FontListModel rows;
    SampleFace face;
    // The numbers differ from one another, so a face that comes back with fields swapped or reset
    // does not compare equal.
    face.file = FaceFile{"/fonts/mincho.ttf", 1, 0, 7};
    rows.addFamily(QStringLiteral("カルモリア明朝"), SHIFTJIS_CHARSET, face);
    const QModelIndex first = rows.index(0);
    QCOMPARE(first.data().toString(), QStringLiteral("カルモリア明朝"));
    QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("カルモリア明朝"));
    // The charset is read both through its role and through charset(), since views and other code
    // reach the same row by different ways.
    QCOMPARE(first.data(FontListModel::CharsetRole).toUInt(), uint(SHIFTJIS_CHARSET));
    QCOMPARE(first.data(FontListModel::SampleFaceRole).value<SampleFace>(), face);
    QCOMPARE(rows.family(0), QStringLiteral("カルモリア明朝"));
    QCOMPARE(rows.charset(0), SHIFTJIS_CHARSET);
}

QTEST_MAIN(tst_FontListModel)
#include "tst_FontListModel.moc"
