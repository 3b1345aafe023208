/*
 * Checks when errorBoxText adds a full stop to a message. The rows follow one rule: the stop is
 * added if the last byte of the text in code page 932 sorts after "." (0x2E), and an empty text
 * stays empty.
 */
#include "ErrorBoxText.h"

#include <QTest>

class tst_ErrorBoxText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullStop_data();
    void fullStop();
};

void tst_ErrorBoxText::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << "Disk full"
                                      << "Disk full.";
    QTest::newRow("ends in a full stop") << "Disk full."
                                         << "Disk full.";
    // "-" is 0x2D, just below 0x2E, while "/" two rows further down is 0x2F, just above it.
    QTest::newRow("ends in '-', before '.'") << "a-"
                                             << "a-";
    QTest::newRow("ends in '!', before '.'") << "Stop!"
                                             << "Stop!";
    QTest::newRow("ends in '/', after '.'") << "a/"
                                            << "a/.";
    // The last byte is ")" (0x29), so nothing is added.
    QTest::newRow("ends in a digit") << "(7)"
                                     << "(7)";
    QTest::newRow("empty") << ""
                           << "";
    // "ー" is 81 5B and "。" 81 42 in code page 932: their last bytes sort after ".".
    QTest::newRow("Japanese, last byte 0x5B")
        << QStringLiteral("エラー") << QStringLiteral("エラー.");
    QTest::newRow("ideographic full stop, last byte 0x42")
        << QStringLiteral("失敗。") << QStringLiteral("失敗。.");
    // A character code page 932 lacks is written as "?".
    QTest::newRow("not in code page 932")
        << QStringLiteral("a\u00e9") << QStringLiteral("a\u00e9.");
}

void tst_ErrorBoxText::fullStop()
{
    QFETCH(QString, message);
    // QTEST fetches the "shown" column itself, so it needs no QFETCH.
    QTEST(errorBoxText(message), "shown");
}

QTEST_MAIN(tst_ErrorBoxText)
#include "tst_ErrorBoxText.moc"
