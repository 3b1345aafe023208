/*
 * Checks how MemIniFile reads, looks up, changes and writes back an INI file, mostly by comparing
 * exact bytes on disk. A typical test puts raw bytes at settingsPath(), builds a MemIniFile on
 * that path, reads or sets values, calls save() and compares the file with the expected bytes.
 * Bytes rather than decoded text are compared because line breaks, blank lines and code page 932
 * sequences are part of what is being checked. The tests share nothing but the temporary folder,
 * which init() replaces before each run. The later tests cover files that cannot be read and saves
 * that fail, where the old file has to stay as it was.
 */
#include "Cp932.h"
#include "Exception.h"
#include "MemIniFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Message expected from a failed save(). It is compared as a whole, path included, so a change to
// its wording in MemIniFile has to be made here too.
QString cannotCreate(const QString& path)
{
    return QStringLiteral("ファイル %1 を作成できません").arg(path);
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a slot with the one of the
// same name plus "_data", which supplies its rows. Renaming one of such a pair without the other
// leaves the test without its data.
class tst_MemIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, but only after
    // the "_data" slot has run. The "_data" slots therefore must not use settingsPath().
    void init();

    void readBoolAndWriteBack_data();
    void readBoolAndWriteBack();
    void intValue_data();
    void intValue();
    void value_data();
    void value();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void lowerCaseNamesMatchAndKeyTakesProgramCase();
    void ignoredLinesDroppedOthersKeptInPlace_data();
    void ignoredLinesDroppedOthersKeptInPlace();
    void nulEndsTheText();
    void repeatedNames_data();
    void repeatedNames();
    void trailByteLetterIsNoAsciiLetter();
    void trailByteBracketClosesNoHeader();
    void controlCodeAfterLeadByteSurvivesWriting();
    void defaultFileFromNoFile();
    void unreadableFileThrows_data();
    void unreadableFileThrows();
    void utf8ByteOrderMarkIsPassedOverAndKept_data();
    void utf8ByteOrderMarkIsPassedOverAndKept();
    void utf16FileCannotBeRead_data();
    void utf16FileCannotBeRead();
    void writeIntoMissingFolderThrows();
    void writeIntoReadOnlyFolderKeepsOldFile();
    void interruptedWriteKeepsOldFile();

private:
    // Only builds the path and creates no file, so a test that writes nothing first starts with no
    // settings file. Needs m_dir to have been set by init().
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("Kalmoria.ini")); }

    // Owns the folder on disk: destroying or replacing the object deletes the folder with its
    // contents, so files from one row cannot reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_MemIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test function, so no test works with an unusable
    // folder.
    QVERIFY(m_dir->isValid());
}

void tst_MemIniFile::readBoolAndWriteBack_data()
{
    // The column names and types have to match the QFETCH calls in the test function, since they
    // are looked up by name at run time.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes is no integer: default") << QByteArray("yes") << false;
    // A true value is normalised on writing: "2" reads as true and is then stored as "1".
    QTest::newRow("2 is true") << QByteArray("2") << true;
    QTest::newRow("-1 is true") << QByteArray("-1") << true;
    QTest::newRow("0 is false") << QByteArray("0") << false;
    QTest::newRow("hexadecimal non-zero is true") << QByteArray("$1") << true;
}

void tst_MemIniFile::readBoolAndWriteBack()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);
    writeFile(settingsPath(), "[Show]\r\nRowFont=" + value + "\r\n");

    MemIniFile ini(settingsPath());
    const bool rowFont = ini.boolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), false);
    QCOMPARE(rowFont, expected);

    ini.setBoolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), rowFont);
    ini.save();
    // The second line break is the blank line that save() puts after a section; the input has
    // none, so it is added here.
    QCOMPARE(readFile(settingsPath()),
             QByteArray("[Show]\r\nRowFont=") + (expected ? "1" : "0") + "\r\n\r\n");
}

// The test passes 12 as the default and no row contains the number 12 itself, so an expected 12
// shows that the text was rejected.
void tst_MemIniFile::intValue_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("14") << 14;
    QTest::newRow("0x prefix") << QByteArray("0x10") << 16;
    QTest::newRow("0X prefix") << QByteArray("0X1f") << 31;
    QTest::newRow("dollar prefix") << QByteArray("$10") << 16;
    QTest::newRow("x prefix") << QByteArray("x10") << 16;
    // Hexadecimal digits may mix cases: "aB" is 10 * 16 + 11 = 171.
    QTest::newRow("X prefix") << QByteArray("XaB") << 171;
    QTest::newRow("unit after digits: default") << QByteArray("14pt") << 12;
    QTest::newRow("beyond decimal range: default") << QByteArray("4294967295") << 12;
    QTest::newRow("just beyond int max: default") << QByteArray("2147483648") << 12;
    // Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF gives -1, while the same number
    // in decimal, 4294967295, falls back to the default.
    QTest::newRow("all 32 bits in hex are -1") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hex beyond 32 bits: default") << QByteArray("$100000000") << 12;
    // The limit is on the value, not on the number of digits: these ten digits give 16, whereas
    // the nine digits of $100000000 need 33 bits and are rejected.
    QTest::newRow("hex leading zeros fit") << QByteArray("$0000000010") << 16;
    QTest::newRow("sign before hex ignored") << QByteArray("-$10") << 16;
    // Written as a subtraction because 2147483648 does not fit an int; -2147483648 would have a
    // wider type and would not match the int column.
    QTest::newRow("int min") << QByteArray("-2147483648") << -2147483647 - 1;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    // When this comes from the file, the blank is already stripped. The second half of the test,
    // which uses setValue(), is what makes intValue() itself face the blank.
    QTest::newRow("blank before digits") << QByteArray(" 7") << 7;
    QTest::newRow("blank after sign: default") << QByteArray("- 7") << 12;
    QTest::newRow("prefix without digits: default") << QByteArray("0x") << 12;
    QTest::newRow("sign alone: default") << QByteArray("-") << 12;
    // An empty value counts as no integer and gives the default, unlike value(), which returns the
    // empty text.
    QTest::newRow("empty: default") << QByteArray() << 12;
    QTest::newRow("zero") << QByteArray("0") << 0;
}

void tst_MemIniFile::intValue()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    writeFile(settingsPath(), "[Preview]\r\nPreviewSize=" + value + "\r\n");

    MemIniFile ini(settingsPath());
    QCOMPARE(ini.intValue(QStringLiteral("Preview"), QStringLiteral("PreviewSize"), 12), expected);

    // The same text given in memory, where no stripping happens, reads the same.
    ini.setValue(QStringLiteral("Preview"), QStringLiteral("PreviewSize"),
                 QString::fromLatin1(value));
    QCOMPARE(ini.intValue(QStringLiteral("Preview"), QStringLiteral("PreviewSize"), 12), expected);
}

void tst_MemIniFile::value_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks around the value are stripped")
        << QByteArray("MiniPrev = \t ABC  ") << QStringLiteral("ABC");
    // A key that is present but empty has to be told apart from a missing one: this row expects
    // empty text, the next one expects the default "ABC abc".
    QTest::newRow("empty value is no default") << QByteArray("MiniPrev=") << QStringLiteral("");
    QTest::newRow("missing key gives default")
        << QByteArray("Other=1") << QStringLiteral("ABC abc");
    QTest::newRow("quotes belong to the value")
        << QByteArray("MiniPrev=\"x\"") << QStringLiteral("\"x\"");
    QTest::newRow("value runs past a second equals sign")
        << QByteArray("MiniPrev=a=b") << QStringLiteral("a=b");
    // Six bytes for three characters. The second byte of the middle pair, 7B, is also the ASCII
    // code of "{", so the bytes have to be read in pairs.
    QTest::newRow("code page 932 value")
        << QByteArray("MiniPrev=\x93\xfa\x96\x7b\x8c\xea") << QStringLiteral("日本語");
}

void tst_MemIniFile::value()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    writeFile(settingsPath(), "[Preview]\r\n" + line + "\r\n");

    const MemIniFile ini(settingsPath());
    const QString value =
        ini.value(QStringLiteral("Preview"), QStringLiteral("MiniPrev"), QStringLiteral("ABC abc"));
    QCOMPARE(value, expected);
}

// Each row holds the text that is set, the exact line it must produce in the file, and the text a
// new object reads from that line.
void tst_MemIniFile::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("Japanese in code page 932")
        << QStringLiteral("日本語 abc") << QByteArray("MiniPrev=\x93\xfa\x96\x7b\x8c\xea abc")
        << QStringLiteral("日本語 abc");
    // The blanks do reach the file and are stripped only on reading, so such a value does not
    // survive a round trip unchanged.
    QTest::newRow("surrounding blanks are lost on reading")
        << QStringLiteral("  x  ") << QByteArray("MiniPrev=  x  ") << QStringLiteral("x");
    // A null QString is stored as an empty value, and it reads back as empty text instead of the
    // default.
    QTest::newRow("empty") << QString() << QByteArray("MiniPrev=") << QStringLiteral("");
    // A pasted line break must not smuggle a section into the file.
    QTest::newRow("line break ends the value")
        << QStringLiteral("a\n[Show]\r\nType=9") << QByteArray("MiniPrev=a") << QStringLiteral("a");
}

void tst_MemIniFile::writtenTextReadsBack()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    QFETCH(QString, readBack);

    // No file exists yet, and the constructor accepts that; the object starts without sections.
    MemIniFile written(settingsPath());
    written.setValue(QStringLiteral("Preview"), QStringLiteral("MiniPrev"), value);
    written.save();
    QCOMPARE(readFile(settingsPath()), "[Preview]\r\n" + line + "\r\n\r\n");

    // A second object is needed so that the value comes from the file and not from what the first
    // one holds in memory.
    const MemIniFile read(settingsPath());
    QCOMPARE(read.value(QStringLiteral("Preview"), QStringLiteral("MiniPrev"),
                        QStringLiteral("ABC abc")),
             readBack);
}

// Names match without regard to ASCII case. Setting a key rewrites its name as the caller spells
// it, even if the value stays the same (rowfont=1 becomes RowFont=1), while the section header
// keeps the spelling of the file ([show]).
void tst_MemIniFile::lowerCaseNamesMatchAndKeyTakesProgramCase()
{
    writeFile(settingsPath(), "[show]\r\nrowfont=1\r\ntruetypeonly=0\r\n");

    MemIniFile ini(settingsPath());
    QCOMPARE(ini.boolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), false), true);
    ini.setBoolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), true);
    ini.setBoolValue(QStringLiteral("Show"), QStringLiteral("TrueTypeOnly"), true);
    ini.save();

    QCOMPARE(readFile(settingsPath()), QByteArray("[show]\r\nRowFont=1\r\nTrueTypeOnly=1\r\n\r\n"));
}

// The same expected bytes apply to the three rows: CR LF, LF and CR are each accepted on reading,
// and CR LF is written.
void tst_MemIniFile::ignoredLinesDroppedOthersKeptInPlace_data()
{
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::newRow("CR LF breaks") << QByteArray("\r\n");
    QTest::newRow("lone LF breaks") << QByteArray("\n");
    QTest::newRow("lone CR breaks") << QByteArray("\r");
}

void tst_MemIniFile::ignoredLinesDroppedOthersKeptInPlace()
{
    QFETCH(QByteArray, lineBreak);
    // Lines before the first header, comments and blank lines are dropped. Blanks around names and
    // values go too, so "  Custom  =  kept  " becomes "Custom=kept". A line without an equals sign
    // is kept, trimmed, in its place.
    const QList<QByteArray> lines = {
        "; comment before any section",
        "Orphan=1",
        "",
        "  [ Show ]  ",
        "  ; indented comment",
        "RowFont=0",
        "  Custom  =  kept  ",
        "\tno equals sign\t",
        "",
        "[Other]",
        "A=\xFF\x82", // no valid code page 932: kept as bytes
        "[Window]",
        "TopMost=0",
    };
    writeFile(settingsPath(), lines.join(lineBreak));

    MemIniFile ini(settingsPath());
    ini.setBoolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), true);
    ini.setBoolValue(QStringLiteral("Window"), QStringLiteral("TopMost"), true);
    // This section is not in the file, so it is appended after the last one. The two keys set
    // before it exist already and change in place.
    ini.setIntValue(QStringLiteral("Preview"), QStringLiteral("PreviewSize"), 12);
    ini.save();

    QCOMPARE(readFile(settingsPath()), QByteArray("[Show]\r\n"
                                                  "RowFont=1\r\n"
                                                  "Custom=kept\r\n"
                                                  "no equals sign\r\n"
                                                  "\r\n"
                                                  "[Other]\r\n"
                                                  "A=\xFF\x82\r\n"
                                                  "\r\n"
                                                  "[Window]\r\n"
                                                  "TopMost=1\r\n"
                                                  "\r\n"
                                                  "[Preview]\r\n"
                                                  "PreviewSize=12\r\n"
                                                  "\r\n"));
}

void tst_MemIniFile::nulEndsTheText()
{
    // QByteArrayLiteral takes its length from the literal and keeps the embedded NUL. Building the
    // array from a plain char pointer would stop at it, and the text after the NUL would not get
    // into the file.
    writeFile(settingsPath(),
              QByteArrayLiteral("[Show]\r\nRowFont=1\r\nType=4\0\r\n[Window]\r\nTopMost=1\r\n"));

    const MemIniFile ini(settingsPath());
    QCOMPARE(ini.intValue(QStringLiteral("Show"), QStringLiteral("Type"), 0), 4);
    // TopMost=1 stands after the NUL, so the default false is expected. Type, directly before the
    // NUL, still reads as 4.
    QCOMPARE(ini.boolValue(QStringLiteral("Window"), QStringLiteral("TopMost"), false), false);
}

void tst_MemIniFile::repeatedNames_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("afterWritingFive");
    // GIVEN a name that occurs twice WHEN it is read and written THEN only the last one counts.
    QTest::newRow("two Type lines in one section")
        << QByteArray("[Show]\r\nType=1\r\nRowFont=0\r\nType=4\r\n") << 4
        << QByteArray("[Show]\r\nType=1\r\nRowFont=0\r\nType=5\r\n\r\n");
    QTest::newRow("two sections of one name")
        << QByteArray("[Show]\r\nType=2\r\n[SHOW]\r\nType=3\r\n") << 3
        << QByteArray("[Show]\r\nType=2\r\n\r\n[SHOW]\r\nType=5\r\n\r\n");
    // Lookup uses only the last section of a name and does not fall back to earlier ones. Type
    // therefore reads as the default 0, and writing 5 adds a line to the second section while
    // Type=2 stays in the first.
    QTest::newRow("key only in the earlier section of the name")
        << QByteArray("[Show]\r\nType=2\r\n[Show]\r\nRowFont=1\r\n") << 0
        << QByteArray("[Show]\r\nType=2\r\n\r\n[Show]\r\nRowFont=1\r\nType=5\r\n\r\n");
}

void tst_MemIniFile::repeatedNames()
{
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(QByteArray, afterWritingFive);
    writeFile(settingsPath(), content);

    MemIniFile ini(settingsPath());
    QCOMPARE(ini.intValue(QStringLiteral("Show"), QStringLiteral("Type"), 0), type);
    ini.setIntValue(QStringLiteral("Show"), QStringLiteral("Type"), 5);
    ini.save();
    QCOMPARE(readFile(settingsPath()), afterWritingFive);
}

void tst_MemIniFile::trailByteLetterIsNoAsciiLetter()
{
    // "ア" is 83 41 and "ヂ" is 83 61: upper-casing the trail byte would make them one name.
    const QString a = Cp932::decode("\x83\x41");
    const QString di = Cp932::decode("\x83\x61");
    writeFile(settingsPath(), "[Show]\r\nk\x83\x61=1\r\n");

    MemIniFile ini(settingsPath());
    // The leading "K" finds the stored "k", so ASCII letters do fold while the two-byte character
    // after them is left alone.
    QCOMPARE(ini.intValue(QStringLiteral("Show"), "K" + di, 0), 1);
    QCOMPARE(ini.intValue(QStringLiteral("Show"), "K" + a, 0), 0);

    // If the two names were taken as one, this would overwrite the stored line. The expected file
    // has both lines, each with its own value.
    ini.setIntValue(QStringLiteral("Show"), "K" + a, 2);
    ini.save();
    QCOMPARE(readFile(settingsPath()), QByteArray("[Show]\r\nk\x83\x61=1\r\nK\x83\x41=2\r\n\r\n"));
}

void tst_MemIniFile::trailByteBracketClosesNoHeader()
{
    // "‐" is 81 5D: its trail byte is "]", yet "[‐" is no section header.
    writeFile(settingsPath(), "[Show]\r\n[\x81\x5D\r\nRowFont=1\r\n");

    const MemIniFile ini(settingsPath());
    // The malformed header is passed over as an ordinary line, so RowFont still belongs to [Show].
    // Had it opened a section, the default false would come back.
    QCOMPARE(ini.boolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), false), true);
}

void tst_MemIniFile::controlCodeAfterLeadByteSurvivesWriting()
{
    // A lead byte followed by a control code: stripping that code would leave "[\x95]", whose
    // "]" pairs with the lead byte, and the section's keys would join the one before.
    const QByteArray stored = "[Show]\r\nType=0\r\n\r\n[\x95\x15]\r\nType=4\r\n\r\n";
    writeFile(settingsPath(), stored);
    MemIniFile first(settingsPath());
    // The default -1 separates "not found" from the stored 0. If the two sections were joined, the
    // last Type would count and this would give 4.
    QCOMPARE(first.intValue(QStringLiteral("Show"), QStringLiteral("Type"), -1), 0);
    first.save();
    QCOMPARE(readFile(settingsPath()), stored);
    // Reads the saved file once more, because a damaged header would only show its effect on the
    // next load.
    const MemIniFile second(settingsPath());
    QCOMPARE(second.intValue(QStringLiteral("Show"), QStringLiteral("Type"), -1), 0);
}

// Sections and keys are written in the order in which they are first set, so the order of these
// calls fixes the layout of a new file. Values such as false and 0 are written out too.
void tst_MemIniFile::defaultFileFromNoFile()
{
    MemIniFile ini(settingsPath());
    ini.setBoolValue(QStringLiteral("Show"), QStringLiteral("RowFont"), false);
    ini.setBoolValue(QStringLiteral("Show"), QStringLiteral("TrueTypeOnly"), false);
    ini.setIntValue(QStringLiteral("Show"), QStringLiteral("Type"), 0);
    ini.setBoolValue(QStringLiteral("Window"), QStringLiteral("TopMost"), false);
    ini.setValue(QStringLiteral("Preview"), QStringLiteral("MiniPrev"), QStringLiteral("ABC abc"));
    ini.setBoolValue(QStringLiteral("Preview"), QStringLiteral("MiniPrevUseFont"), false);
    ini.setIntValue(QStringLiteral("Preview"), QStringLiteral("PreviewSize"), 12);
    ini.save();

    QCOMPARE(readFile(settingsPath()), QByteArray("[Show]\r\n"
                                                  "RowFont=0\r\n"
                                                  "TrueTypeOnly=0\r\n"
                                                  "Type=0\r\n"
                                                  "\r\n"
                                                  "[Window]\r\n"
                                                  "TopMost=0\r\n"
                                                  "\r\n"
                                                  "[Preview]\r\n"
                                                  "MiniPrev=ABC abc\r\n"
                                                  "MiniPrevUseFont=0\r\n"
                                                  "PreviewSize=12\r\n"
                                                  "\r\n"));
}

void tst_MemIniFile::unreadableFileThrows_data()
{
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("a folder of that name") << true;
    QTest::newRow("a file without read permission") << false;
}

// A file that exists but cannot be read must make the constructor throw, whereas a missing file is
// accepted as empty. Otherwise a later save() could replace settings that were never read.
void tst_MemIniFile::unreadableFileThrows()
{
    QFETCH(bool, isFolder);
    if (isFolder) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kalmoria.ini")));
    } else {
        // Root is not bound by permission bits, so the file would open and the expected error
        // would not occur.
        if (geteuid() == 0) {
            QSKIP("root reads files without read permission");
        }
        writeFile(settingsPath(), "[Show]\r\n");
        QVERIFY(QFile::setPermissions(settingsPath(), QFileDevice::WriteOwner));
    }

    QCOMPARE(errorMessage([this] { MemIniFile ini(settingsPath()); }),
             QStringLiteral("ファイル %1 は開けません").arg(settingsPath()));
}

void tst_MemIniFile::utf8ByteOrderMarkIsPassedOverAndKept_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("before the first section")
        << QByteArray("\xEF\xBB\xBF[Show]\r\nType=4\r\n")
        << QByteArray("\xEF\xBB\xBF[Show]\r\nType=5\r\n\r\n");
    // The blank line is dropped as usual, but the mark before it is not dropped with it: it ends
    // up directly before [Show].
    QTest::newRow("before a blank line")
        << QByteArray("\xEF\xBB\xBF\r\n[Show]\r\nType=4\r\n")
        << QByteArray("\xEF\xBB\xBF[Show]\r\nType=5\r\n\r\n");
    QTest::newRow("a NUL still ends the text")
        << QByteArrayLiteral("\xEF\xBB\xBF[Show]\r\nType=4\r\n\0[Window]\r\nTopMost=1\r\n")
        << QByteArray("\xEF\xBB\xBF[Show]\r\nType=5\r\n\r\n");
}

// GIVEN a settings file an editor saved with a UTF-8 byte-order mark WHEN it is read and
// written THEN its first section is read, and the mark stays first in the file.
void tst_MemIniFile::utf8ByteOrderMarkIsPassedOverAndKept()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    writeFile(settingsPath(), stored);

    MemIniFile ini(settingsPath());
    QCOMPARE(ini.intValue(QStringLiteral("Show"), QStringLiteral("Type"), 0), 4);
    // Matters for the NUL row, where TopMost=1 stands behind the NUL. In the other rows there is
    // no such section, and the default comes back anyway.
    QCOMPARE(ini.boolValue(QStringLiteral("Window"), QStringLiteral("TopMost"), false), false);
    ini.setIntValue(QStringLiteral("Show"), QStringLiteral("Type"), 5);
    ini.save();
    QCOMPARE(readFile(settingsPath()), written);
}

void tst_MemIniFile::utf16FileCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("stored");
    // The "4" is preceded by the full octal escape \000, because \04 would be read as one
    // character with code 4. The literal form also keeps the embedded NULs.
    QTest::newRow("UTF-16, little end first")
        << QByteArrayLiteral("\xFF\xFE[\0S\0h\0o\0w\0]\0\r\0\n\0T\0y\0p\0e\0=\0004\0");
    QTest::newRow("UTF-16, big end first")
        << QByteArrayLiteral("\xFE\xFF\0[\0S\0h\0o\0w\0]\0\r\0\n\0T\0y\0p\0e\0=\0004");
    // Two bytes and no text: the mark is enough for the file to be refused.
    QTest::newRow("the mark alone") << QByteArray("\xFF\xFE");
}

// GIVEN a settings file in UTF-16 WHEN it is read THEN it fails as a file that cannot be read,
// so that none of its values is taken for a default and nothing writes over it.
void tst_MemIniFile::utf16FileCannotBeRead()
{
    QFETCH(QByteArray, stored);
    writeFile(settingsPath(), stored);

    QCOMPARE(errorMessage([this] { MemIniFile ini(settingsPath()); }),
             QStringLiteral("ファイル %1 は開けません").arg(settingsPath()));
    // This constructor is given the bytes along with the path, and it has to refuse them with the
    // same message, which still names the path.
    QCOMPARE(errorMessage([&] { MemIniFile ini(settingsPath(), stored); }),
             QStringLiteral("ファイル %1 は開けません").arg(settingsPath()));
}

void tst_MemIniFile::writeIntoMissingFolderThrows()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/Kalmoria.ini"));
    // Neither the constructor nor setting a value minds the missing folder; the error comes from
    // save().
    MemIniFile ini(path);
    ini.setIntValue(QStringLiteral("Show"), QStringLiteral("Type"), 0);

    QCOMPARE(errorMessage([&ini] { ini.save(); }), cannotCreate(path));
}

void tst_MemIniFile::writeIntoReadOnlyFolderKeepsOldFile()
{
    if (geteuid() == 0) {
        QSKIP("root writes into read-only folders");
    }
    const QByteArray old = "[Show]\r\nType=4\r\n";
    writeFile(settingsPath(), old);
    MemIniFile ini(settingsPath());
    ini.setIntValue(QStringLiteral("Show"), QStringLiteral("Type"), 0);

    // Remembers the permissions so that they can be put back. Without write permission the
    // temporary folder could not be emptied and removed.
    const auto writable = QFile::permissions(m_dir->path());
    // Execute permission stays because files inside the folder cannot be reached without it, and
    // the old file is still read below. The file itself remains writable, so an overwrite in place
    // would succeed; the expected failure means that save() depends on writing to the folder.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A guard is used because a failing QCOMPARE returns from the function at once, and the
    // permissions have to be restored on that path too.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(m_dir->path(), writable); });

    QCOMPARE(errorMessage([&ini] { ini.save(); }), cannotCreate(settingsPath()));
    QCOMPARE(readFile(settingsPath()), old);
}

void tst_MemIniFile::interruptedWriteKeepsOldFile()
{
    // GIVEN a file size limit smaller than the new content WHEN the file is written THEN the
    // write fails half way, is reported, and the old file stays whole (root is bound too).
    const QByteArray old = "[Show]\r\nType=4\r\n";
    writeFile(settingsPath(), old);
    MemIniFile ini(settingsPath());
    // Each "x" takes one byte, so the new content is over 4096 bytes, far beyond the limit of 64
    // set below.
    ini.setValue(QStringLiteral("Preview"), QStringLiteral("MiniPrev"), QString(4096, u'x'));

    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit unlimited = limit;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without special rights.
    limit.rlim_cur = 64;
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write fails with an error that save() can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The message is stored and compared later, because the limit holds for the whole process,
    // including a test log written to a file. Limit and handler are restored before a comparison
    // can fail and return.
    const QString message = errorMessage([&ini] { ini.save(); });
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(message, cannotCreate(settingsPath()));
    QCOMPARE(readFile(settingsPath()), old);
    // The failed save must not leave a partly written file beside the old one in the folder
    // listing.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList{QStringLiteral("Kalmoria.ini")});
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_MemIniFile)
#include "tst_MemIniFile.moc"
