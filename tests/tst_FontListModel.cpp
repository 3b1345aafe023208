#include "Charsets.h"
#include "FontListModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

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
    void containsIgnoresLetterCase();
    void rolesAnswerFamilyCharsetAndFace();
};

void tst_FontListModel::rowsInOrder_data()
{
    QTest::addColumn<bool>("inOneUpdate");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("expected");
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
    rows.setSorted(true);
    QCOMPARE(familiesOf(rows), (QStringList{"alpha", "Beta", "gamma", QStringLiteral("明朝")}));
    rows.clear();
    QCOMPARE(rows.rowCount(), 0);
    QVERIFY(!rows.contains(QStringLiteral("alpha")));
}

void tst_FontListModel::refillsSortedAsTheyCome_data()
{
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the same names")
        << QStringList{"gamma", "alpha", "Beta"} << QStringList{"alpha", "Beta", "gamma"};
    QTest::newRow("one name changed")
        << QStringList{"gamma", "alpha", "Aleph"} << QStringList{"Aleph", "alpha", "gamma"};
    QTest::newRow("the same names in another order")
        << QStringList{"Beta", "gamma", "alpha"} << QStringList{"alpha", "Beta", "gamma"};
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
            rows.addFamily(family, quint8(family.size()), {});
        }
        rows.endBatch();
    };
    fill({"gamma", "alpha", "Beta"});
    fill(second);
    QCOMPARE(familiesOf(rows), expected);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QCOMPARE(rows.charset(row), quint8(rows.family(row).size()));
    }
}

void tst_FontListModel::containsIgnoresLetterCase()
{
    FontListModel rows;
    rows.addFamily(QStringLiteral("Kalmoria Case"), ANSI_CHARSET, {});
    QVERIFY(rows.contains(QStringLiteral("KALMORIA case")));
    QVERIFY(!rows.contains(QStringLiteral("Kalmoria")));
}

void tst_FontListModel::rolesAnswerFamilyCharsetAndFace()
{
    FontListModel rows;
    SampleFace face;
    face.file = FaceFile{"/fonts/mincho.ttf", 1, 0, 7};
    rows.addFamily(QStringLiteral("カルモリア明朝"), SHIFTJIS_CHARSET, face);
    const QModelIndex first = rows.index(0);
    QCOMPARE(first.data().toString(), QStringLiteral("カルモリア明朝"));
    QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("カルモリア明朝"));
    QCOMPARE(first.data(FontListModel::CharsetRole).toUInt(), uint(SHIFTJIS_CHARSET));
    QCOMPARE(first.data(FontListModel::SampleFaceRole).value<SampleFace>(), face);
    QCOMPARE(rows.family(0), QStringLiteral("カルモリア明朝"));
    QCOMPARE(rows.charset(0), SHIFTJIS_CHARSET);
}

QTEST_MAIN(tst_FontListModel)
#include "tst_FontListModel.moc"
