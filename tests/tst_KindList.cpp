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
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("0: all fonts") << 0 << int(KindFilter::AllFonts) << "ShowAllFont"
                                  << QStringLiteral("すべてのフォント(&A)")
                                  << QStringLiteral("すべてのフォントを表示します。");
    QTest::newRow("1: the separator") << 1 << 0 << QString() << QString() << QString();
    QTest::newRow("2: Japanese") << 2 << int(SHIFTJIS_CHARSET) << "ShowJapaneseFont"
                                 << QStringLiteral("日本語フォント(SHIFTJIS_CHARSET &J)")
                                 << QStringLiteral("日本語のフォントのみを表示します。");
    QTest::newRow("3: English") << 3 << int(ANSI_CHARSET) << "ShowEnglishFont"
                                << QStringLiteral("英字フォント(ANSI_CHARSET &E)")
                                << QStringLiteral("英字のフォントのみを表示します。");
    QTest::newRow("4: symbol") << 4 << int(SYMBOL_CHARSET) << "ShowSignFont"
                               << QStringLiteral("記号フォント(SYMBOL_CHARSET &S)")
                               << QStringLiteral("記号のフォントのみを表示します。");
    QTest::newRow("5: the others") << 5 << int(KindFilter::OtherFonts) << "ShowOtherFont"
                                   << QStringLiteral("そのほかのフォント(&O)")
                                   << QStringLiteral("そのほかのフォントを表示します。");
    QTest::newRow("6: past the end") << 6 << 0 << QString() << QString() << QString();
    QTest::newRow("-1: before the start") << -1 << 0 << QString() << QString() << QString();
}

void tst_KindList::kindAt()
{
    QFETCH(int, position);
    QFETCH(int, value);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QCOMPARE(KindList::positionCount(), 6);
    const KindList::Kind* kind = KindList::kindAt(position);
    if (objectName.isEmpty()) {
        QCOMPARE(kind, nullptr);
        return;
    }
    QVERIFY(kind);
    QCOMPARE(kind->kind, value);
    QCOMPARE(kind->objectName, objectName);
    QCOMPARE(kind->caption, caption);
    QCOMPARE(kind->hint, hint);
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
    QTest::addColumn<QString>("text");
    QTest::newRow("all") << int(KindFilter::AllFonts) << QStringLiteral("すべて表示");
    QTest::newRow("Japanese") << int(SHIFTJIS_CHARSET) << QStringLiteral("日本語");
    QTest::newRow("English") << int(ANSI_CHARSET) << QStringLiteral("英字");
    QTest::newRow("symbol") << int(SYMBOL_CHARSET) << QStringLiteral("記号");
    QTest::newRow("others") << int(KindFilter::OtherFonts) << QStringLiteral("そのほか");
    QTest::newRow("Greek: no kind") << int(GREEK_CHARSET) << QString();
}

void tst_KindList::statusText()
{
    QFETCH(int, kind);
    QTEST(KindList::statusText(kind), "text");
}

QTEST_MAIN(tst_KindList)
#include "tst_KindList.moc"
