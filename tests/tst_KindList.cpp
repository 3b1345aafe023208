#include "Charsets.h"
#include "KindFilter.h"
#include "KindList.h"

#include <QTest>

class tst_KindList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindAt_data();
    void kindAt();
    void nextPosition_data();
    void nextPosition();
    void statusText_data();
    void statusText();
};

void tst_KindList::kindAt_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("0: all fonts") << 0 << int(KindFilter::AllFonts) << "ShowAllFont";
    QTest::newRow("1: the separator") << 1 << 0 << QString();
    QTest::newRow("2: Japanese, the first after the separator")
        << 2 << int(SHIFTJIS_CHARSET) << "ShowJapaneseFont";
    QTest::newRow("3: English") << 3 << int(ANSI_CHARSET) << "ShowEnglishFont";
    QTest::newRow("4: symbol") << 4 << int(SYMBOL_CHARSET) << "ShowSignFont";
    QTest::newRow("5: the others, the last") << 5 << int(KindFilter::OtherFonts) << "ShowOtherFont";
    QTest::newRow("6: past the end") << 6 << 0 << QString();
    QTest::newRow("-1: before the start") << -1 << 0 << QString();
}

// GIVEN a position as the settings file stores it WHEN its kind is asked for THEN the separator
// and positions outside the menu have none, and the others name the kind the menu shows there.
void tst_KindList::kindAt()
{
    QFETCH(int, position);
    QFETCH(int, value);
    QFETCH(QString, objectName);
    const KindList::Kind* kind = KindList::kindAt(position);
    if (objectName.isEmpty()) {
        QCOMPARE(kind, nullptr);
        return;
    }
    QVERIFY(kind);
    QCOMPARE(kind->kind, value);
    QCOMPARE(kind->objectName, objectName);
}

void tst_KindList::nextPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("next");
    QTest::newRow("all fonts: past the separator to Japanese") << 0 << 2;
    QTest::newRow("Japanese: English") << 2 << 3;
    QTest::newRow("English: symbol") << 3 << 4;
    QTest::newRow("symbol: the others") << 4 << 5;
    QTest::newRow("the others, the last: back to all fonts") << 5 << 0;
}

void tst_KindList::nextPosition()
{
    QFETCH(int, position);
    QTEST(KindList::nextPosition(position), "next");
}

void tst_KindList::statusText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("named");
    QTest::newRow("all") << int(KindFilter::AllFonts) << true;
    QTest::newRow("Japanese") << int(SHIFTJIS_CHARSET) << true;
    QTest::newRow("the others") << int(KindFilter::OtherFonts) << true;
    QTest::newRow("Greek: no kind of the menu") << int(GREEK_CHARSET) << false;
    QTest::newRow("Shift JIS's neighbour: no kind") << int(SHIFTJIS_CHARSET + 1) << false;
}

// GIVEN a kind value WHEN its status text is asked for THEN a kind of the menu has its own,
// found by its value, and any other value none.
void tst_KindList::statusText()
{
    QFETCH(int, kind);
    QFETCH(bool, named);
    const QString text = KindList::statusText(kind);
    QCOMPARE(!text.isEmpty(), named);
    for (const KindList::Kind& each : KindList::kinds()) {
        QCOMPARE(each.statusText == text, each.kind == kind);
    }
}

QTEST_MAIN(tst_KindList)
#include "tst_KindList.moc"
