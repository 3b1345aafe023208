#include "Charsets.h"
#include "KindFilter.h"
#include "KindList.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The character sets that the list shows under `kind`.
QList<int> charsetsShownUnder(qint32 kind)
{
    const KindFilter filter(kind, false, false);
    QList<int> shown;
    for (int charset = 0; charset <= 255; ++charset) {
        FontReport report;
        report.name = QStringLiteral("Kalmoria");
        report.charset = quint8(charset);
        if (filter.accepts(report)) {
            shown.append(charset);
        }
    }
    return shown;
}

// The character sets whose constant names `caption` spells out.
QList<int> charsetsNamedIn(const QString& caption)
{
    QList<int> named;
    for (int charset = 0; charset <= 255; ++charset) {
        const QString name = charsetConstantName(quint8(charset));
        if (!name.isEmpty() &&
            caption.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name)))) {
            named.append(charset);
        }
    }
    return named;
}

// The letter after "&", which the menu underlines.
QChar mnemonicOf(const QString& caption)
{
    const qsizetype ampersand = caption.indexOf(u'&');
    return ampersand >= 0 && ampersand + 1 < caption.size() ? caption[ampersand + 1].toUpper()
                                                            : QChar();
}

} // namespace

class tst_KindList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindAt_data();
    void kindAt();
    void positionsRoundTrip();
    void kindsShareOutEveryCharset();
    void captionNamesTheSetItShows_data();
    void captionNamesTheSetItShows();
    void itemsAreTellableApart();
    void nextPosition_data();
    void nextPosition();
    void statusText_data();
    void statusText();
};

void tst_KindList::kindAt_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("the separator") << int(KindList::SeparatorPosition);
    QTest::newRow("past the end") << KindList::positionCount();
    QTest::newRow("before the start") << -1;
}

// GIVEN a position that holds no kind WHEN its kind is asked for THEN there is none.
void tst_KindList::kindAt()
{
    QFETCH(int, position);
    QCOMPARE(KindList::kindAt(position), nullptr);
}

// GIVEN each position of the menu, as the settings file stores it WHEN its kind is asked for
// THEN the separator alone has none and the kinds come each once, in the table's order, with
// the status text that their value finds.
void tst_KindList::positionsRoundTrip()
{
    const QList<KindList::Kind>& kinds = KindList::kinds();
    QCOMPARE(KindList::positionCount(), kinds.size() + 1);
    qsizetype next = 0;
    for (int position = 0; position < KindList::positionCount(); ++position) {
        const KindList::Kind* kind = KindList::kindAt(position);
        QCOMPARE(kind == nullptr, position == KindList::SeparatorPosition);
        if (kind) {
            QCOMPARE(kind, &kinds[next++]);
            QCOMPARE(KindList::statusText(kind->kind), kind->statusText);
        }
    }
    QCOMPARE(next, kinds.size());
}

// GIVEN the kinds WHEN each lists its character sets THEN the first, above the separator,
// shows every set; the others share the sets out, each set under exactly one of them, and the
// last, the kind of the rest, shows more than one.
void tst_KindList::kindsShareOutEveryCharset()
{
    const QList<KindList::Kind>& kinds = KindList::kinds();
    QCOMPARE(charsetsShownUnder(kinds.constFirst().kind).size(), 256);
    QHash<int, int> kindsShowing;
    for (qsizetype i = 1; i < kinds.size(); ++i) {
        for (const int charset : charsetsShownUnder(kinds[i].kind)) {
            ++kindsShowing[charset];
        }
    }
    QCOMPARE(kindsShowing.size(), 256);
    for (const int count : std::as_const(kindsShowing)) {
        QCOMPARE(count, 1);
    }
    QVERIFY(charsetsShownUnder(kinds.constLast().kind).size() > 1);
}

void tst_KindList::captionNamesTheSetItShows_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < KindList::kinds().size(); ++i) {
        QTest::newRow(KindList::kinds()[i].objectName.toLatin1().constData()) << int(i);
    }
}

// GIVEN a kind WHEN its menu item is read THEN it names a character set's constant exactly
// when the kind shows one set alone, and that set.
void tst_KindList::captionNamesTheSetItShows()
{
    QFETCH(int, index);
    const KindList::Kind& kind = KindList::kinds()[index];
    const QList<int> shown = charsetsShownUnder(kind.kind);
    const QList<int> named = charsetsNamedIn(kind.caption);
    QCOMPARE(named, shown.size() == 1 ? shown : QList<int>());
}

// GIVEN the kinds WHEN told apart by a user, a screen reader or the settings THEN no two share
// a value, an objectName, a caption, a mnemonic, a hint or a status text.
void tst_KindList::itemsAreTellableApart()
{
    QSet<qint32> values;
    QSet<QString> objectNames, captions, hints, statusTexts;
    QSet<QChar> mnemonics;
    for (const KindList::Kind& kind : KindList::kinds()) {
        QVERIFY(!kind.objectName.isEmpty() && !kind.caption.isEmpty() && !kind.hint.isEmpty() &&
                !kind.statusText.isEmpty());
        QVERIFY(!mnemonicOf(kind.caption).isNull());
        values.insert(kind.kind);
        objectNames.insert(kind.objectName);
        captions.insert(kind.caption);
        mnemonics.insert(mnemonicOf(kind.caption));
        hints.insert(kind.hint);
        statusTexts.insert(kind.statusText);
    }
    const qsizetype count = KindList::kinds().size();
    QCOMPARE(values.size(), count);
    QCOMPARE(objectNames.size(), count);
    QCOMPARE(captions.size(), count);
    QCOMPARE(mnemonics.size(), count);
    QCOMPARE(hints.size(), count);
    QCOMPARE(statusTexts.size(), count);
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
