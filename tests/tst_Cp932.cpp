/*
 * Checks the conversion between QString and code page 932 bytes, and the helpers that work on the
 * encoded bytes directly. In this encoding a character takes one or two bytes, and the second may
 * have the value of an ASCII letter or a backslash. Many rows therefore place such a byte where
 * code that looks at single bytes would mistake it for a character of its own.
 */
#include "Cp932.h"

#include <QTest>

class tst_Cp932 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void unmappableBecomesQuestionMark();
    void invalidBytesDecodeToReplacement_data();
    void invalidBytesDecodeToReplacement();
    void endsWithCharacter_data();
    void endsWithCharacter();
    void upperAsciiLeavesDoubleByteAlone();
};

void tst_Cp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("backslash is 5C") << QStringLiteral("-^\\") << QByteArray("-^\x5C");
    QTest::newRow("tilde is 7E") << QStringLiteral("=~|") << QByteArray("=~|");
    QTest::newRow("hiragana") << QStringLiteral("あいうえお")
                              << QByteArray("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8");
    QTest::newRow("ideographic space")
        << QStringLiteral("お　か") << QByteArray("\x82\xA8\x81\x40\x82\xA9");
    QTest::newRow("half-width katakana")
        << QStringLiteral("ｱｲｳｴｵ") << QByteArray("\xB1\xB2\xB3\xB4\xB5");
    QTest::newRow("small hiragana") << QStringLiteral("ぁぃ") << QByteArray("\x82\x9F\x82\xA1");
    QTest::newRow("trail byte 5C") << QStringLiteral("表") << QByteArray("\x95\x5C");
    QTest::newRow("size status text")
        << QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:12") << QByteArray("\xCC\xAB\xDD\xC4\xBB\xB2\xBD\xDE:12");
    QTest::newRow("control codes as Windows keeps them")
        << QStringLiteral("\u001A\u001C\u007F") << QByteArray("\x1A\x1C\x7F");
    QTest::newRow("empty") << QString() << QByteArray();
}

void tst_Cp932::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Each row is checked both ways, so its bytes must be the very ones encode() chooses, not just
    // bytes that decode to the text.
    QCOMPARE(Cp932::encode(text), bytes);
    QCOMPARE(Cp932::decode(bytes), text);
}

void tst_Cp932::unmappableBecomesQuestionMark()
{
    QCOMPARE(Cp932::encode(QStringLiteral("a\u00E9b")), QByteArray("a?b"));
    // The emoji is two UTF-16 units, a surrogate pair, yet becomes a single question mark.
    QCOMPARE(Cp932::encode(QStringLiteral("😀")), QByteArray("?"));
    // Invisible format characters are no exception: they must not vanish from a saved text.
    QCOMPARE(Cp932::encode(QStringLiteral("a\u00ADb\u200Bc\uFEFF")), QByteArray("a?b?c?"));
    // The Cyrillic letter belongs to the code page and stays; the Latin letter with ogonek below
    // does not.
    QCOMPARE(Cp932::restrictToRepertoire(QStringLiteral("日本\u0444語")),
             QStringLiteral("日本\u0444語"));
    QCOMPARE(Cp932::restrictToRepertoire(QStringLiteral("\u0105x")), QStringLiteral("?x"));
}

void tst_Cp932::invalidBytesDecodeToReplacement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("lone lead byte at end") << QByteArray("a\x82") << QStringLiteral("a\uFFFD");
    // 0x20 can't be a second byte, so only the lead byte is replaced and the space survives as a
    // character.
    QTest::newRow("lead byte with bad trail")
        << QByteArray("\x82\x20z") << QStringLiteral("\uFFFD z");
}

void tst_Cp932::invalidBytesDecodeToReplacement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::decode(bytes), text);
}

void tst_Cp932::endsWithCharacter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("endsWithBackslash");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("plain delimiter") << QByteArray("C:\\dir\\") << true;
    QTest::newRow("no delimiter") << QByteArray("C:\\dir") << false;
    // The last byte equals a backslash but is the second half of 95 5C, so comparing the last byte
    // alone would wrongly give true.
    QTest::newRow("trail byte 5C of a kanji") << QByteArray("C:\\\x95\x5C") << false;
    QTest::newRow("kanji then delimiter") << QByteArray("C:\\\x95\x5C\\") << true;
    // B1 is a complete character; taking it for a lead byte would swallow the backslash.
    QTest::newRow("half-width katakana then delimiter") << QByteArray("\xB1\\") << true;
}

void tst_Cp932::endsWithCharacter()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, endsWithBackslash);
    QCOMPARE(Cp932::endsWithCharacter(text, '\\'), endsWithBackslash);
}

void tst_Cp932::upperAsciiLeavesDoubleByteAlone()
{
    // "ア" is 83 41 and "ｚ" (full-width z) is 82 9A: trail bytes in the ASCII letter range.
    QCOMPARE(Cp932::upperAscii(QByteArray("key\x83\x41x")), QByteArray("KEY\x83\x41X"));
    // Raising 61 to 41 here would turn this character into 83 41, a different one.
    QCOMPARE(Cp932::upperAscii(QByteArray("\x83\x61")), QByteArray("\x83\x61"));
    QCOMPARE(Cp932::upperAscii(QByteArray("\xB1z")), QByteArray("\xB1Z"));
}

QTEST_GUILESS_MAIN(tst_Cp932)
#include "tst_Cp932.moc"
