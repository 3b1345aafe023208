/*
 * Runs FileLauncher against real child processes and checks what they leave behind: files written
 * by small shell scripts, thrown messages, result codes and error boxes. Commands given to
 * runAndWait name their program directly, while the open tests swap PATH so that a script of their
 * own, or nothing at all, stands in for xdg-open. The tests share one temporary directory, so
 * their file names in it must not clash. PATH is process-wide state, saved once at the start and
 * put back after every test.
 */
#include "ErrorBoxes.h"
#include "Exception.h"
#include "FileLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/wait.h>

class tst_FileLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void runAndWaitWaitsForTheProgram();
    void runAndWaitSplitsWordsAsAShell_data();
    void runAndWaitSplitsWordsAsAShell();
    void runAndWaitFailureThrowsAndLeavesNoChild_data();
    void runAndWaitFailureThrowsAndLeavesNoChild();
    void openMissingPathAnswersNotFound();
    void openGivesThePathAsOneArgument();
    void openWithoutXdgOpen();
    void openOrReportSaysWhenNothingOpens_data();
    void openOrReportSaysWhenNothingOpens();

private:
    QString writeScript(const QString& path, const QByteArray& body);
    QString existingDocument();
    static QString readUtf8(const QString& path);

    QTemporaryDir m_dir;
    QByteArray m_originalPath;
};

void tst_FileLauncher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_originalPath = qgetenv("PATH");
    // Creating a file this way sets no execute bit, which is what the EACCES row of the failure
    // test needs.
    QVERIFY(QFile(m_dir.filePath(QStringLiteral("not executable"))).open(QIODevice::WriteOnly));
}

void tst_FileLauncher::cleanup()
{
    // Runs after each data row too, and also when a check has ended the test early, so a replaced
    // PATH never reaches the next one.
    qputenv("PATH", m_originalPath);
}

// Returns the path, or an empty string if the file can't be opened, which callers check. The file
// is closed on return; Linux refuses to execute a file that is still open for writing.
QString tst_FileLauncher::writeScript(const QString& path, const QByteArray& body)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) {
        return {};
    }
    script.write("#!/bin/sh\n" + body);
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A name that a shell would split, unquote and expand if one ever saw it.
QString tst_FileLauncher::existingDocument()
{
    const QString path = m_dir.filePath(QStringLiteral("it's a \"$(echo x)\" doc.txt"));
    QFile document(path);
    return document.open(QIODevice::WriteOnly) ? path : QString();
}

QString tst_FileLauncher::readUtf8(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tst_FileLauncher::runAndWaitWaitsForTheProgram()
{
    // GIVEN a program that writes its file only after a pause
    const QString marker = m_dir.filePath(QStringLiteral("waited"));
    // The shell program is one single-quoted word and the marker path the next, which sh -c
    // receives as $0. The 0.3 second pause makes a launcher that doesn't wait fail the check
    // below.
    const QString command =
        QStringLiteral("sh -c 'sleep 0.3; echo done > \"$0\"' '%1'").arg(marker);
    // THEN the file is there the moment runAndWait returns
    QVERIFY_THROWS_NO_EXCEPTION(FileLauncher::runAndWait(command));
    QVERIFY(QFile::exists(marker));
}

void tst_FileLauncher::runAndWaitSplitsWordsAsAShell_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("blanks") << QStringLiteral("a  b\tc") << QStringList{"a", "b", "c"};
    QTest::newRow("single quotes keep everything")
        << QStringLiteral("'a b' '$(x) \"y\" \\z'") << QStringList{"a b", "$(x) \"y\" \\z"};
    QTest::newRow("double quotes") << QStringLiteral(R"("a b" "q\"uote" "back\\slash" "kept\n")")
                                   << QStringList{"a b", "q\"uote", "back\\slash", "kept\\n"};
    QTest::newRow("backslash outside quotes")
        << QStringLiteral(R"(a\ b c\'d e\)") << QStringList{"a b", "c'd", "e\\"};
    QTest::newRow("parts join") << QStringLiteral(R"("a"'b'c)") << QStringList{"abc"};
    QTest::newRow("empty quotes are a word") << QStringLiteral("\"\" x") << QStringList{"", "x"};
    QTest::newRow("nothing expanded") << QStringLiteral("$HOME ~ *; echo x | cat")
                                      << QStringList{"$HOME", "~", "*;", "echo", "x", "|", "cat"};
    QTest::newRow("unclosed quote runs to the end")
        << QStringLiteral("a 'b c") << QStringList{"a", "b c"};
    QTest::newRow("Japanese") << QStringLiteral("日本 \"語 表\"") << QStringList{"日本", "語 表"};
}

void tst_FileLauncher::runAndWaitSplitsWordsAsAShell()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, words);
    // Writes each argument in brackets on its own line to a file beside the script, so that empty
    // words and inner blanks show. The redirection truncates the file, so rows don't mix.
    const QString record =
        writeScript(m_dir.filePath(QStringLiteral("record words")),
                    R"(for word; do printf '[%s]\n' "$word"; done > "$(dirname "$0")/words")");
    QVERIFY(!record.isEmpty());

    // The script's own name contains a blank, so it has to be quoted to stay one word.
    QVERIFY_THROWS_NO_EXCEPTION(FileLauncher::runAndWait("\"" + record + "\" " + arguments));

    QStringList expected;
    for (const QString& word : words) {
        // The words "" and "x" become "[]\n[x]\n".
        expected.append("[" + word + "]\n");
    }
    QCOMPARE(readUtf8(m_dir.filePath(QStringLiteral("words"))), expected.join(QString()));
}

void tst_FileLauncher::runAndWaitFailureThrowsAndLeavesNoChild_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::newRow("no such program") << QStringLiteral("kalmoria-no-such-program --help") << 2;
    QTest::newRow("not executable")
        << "'" + m_dir.filePath(QStringLiteral("not executable")) + "'" << EACCES;
}

void tst_FileLauncher::runAndWaitFailureThrowsAndLeavesNoChild()
{
    QFETCH(QString, command);
    QFETCH(int, code);
    try {
        FileLauncher::runAndWait(command);
        QFAIL("runAndWait returned");
    } catch (const Exception& error) {
        QCOMPARE(error.message(), "ファイルの実行に失敗しました " + QString::number(code));
    }
    // With WNOHANG, 0 would mean a child still running and a positive number one that had ended
    // unreaped. Only -1 with ECHILD means no child at all, and a child left by an earlier test
    // would count too.
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

void tst_FileLauncher::openMissingPathAnswersNotFound()
{
    QVERIFY(FileLauncher::open(m_dir.filePath(QStringLiteral("missing"))) ==
            FileLauncher::OpenResult::NotFound);
}

void tst_FileLauncher::openGivesThePathAsOneArgument()
{
    // GIVEN an xdg-open of our own first on the PATH, which records what it was given
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // The script writes to args.part and renames it when complete, so the polling below can't read
    // a half-written record. Its first line is the argument count.
    QVERIFY(!writeScript(bin + "/xdg-open",
                         R"(out="$(dirname "$0")/args"
{ echo "$#"; for a; do printf '%s\n' "$a"; done; } > "$out.part" && mv "$out.part" "$out")")
                 .isEmpty());
    // The original PATH stays behind ours because the script itself needs dirname and mv.
    qputenv("PATH", QFile::encodeName(bin) + ":" + m_originalPath);
    const QString document = existingDocument();
    QVERIFY(!document.isEmpty());

    // The script may still be running when open returns, hence the polling for its record.
    QVERIFY(FileLauncher::open(document) == FileLauncher::OpenResult::Started);

    // THEN it got the path as one argument, untouched by any shell
    QTRY_VERIFY(QFile::exists(bin + "/args"));
    QCOMPARE(readUtf8(bin + "/args"), "1\n" + document + "\n");
}

void tst_FileLauncher::openWithoutXdgOpen()
{
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    qputenv("PATH", QFile::encodeName(empty));
    // The document has to exist, or the answer could be NotFound instead.
    const QString document = existingDocument();
    QVERIFY(!document.isEmpty());
    QVERIFY(FileLauncher::open(document) == FileLauncher::OpenResult::NoAssociation);
}

void tst_FileLauncher::openOrReportSaysWhenNothingOpens_data()
{
    QTest::addColumn<QByteArray>("opener"); // the xdg-open on the PATH; empty for none
    QTest::addColumn<bool>("reported");
    QTest::newRow("no xdg-open") << QByteArray() << true;
    QTest::newRow("xdg-open finds no handler") << QByteArray("exit 3") << true;
    QTest::newRow("the handler fails") << QByteArray("exit 4") << true;
    QTest::newRow("it opens") << QByteArray("exit 0") << false;
}

// GIVEN an xdg-open that fails, at once or after a while WHEN a folder is opened THEN the
// failure is shown in the error box, as the program's other errors are.
void tst_FileLauncher::openOrReportSaysWhenNothingOpens()
{
    QFETCH(QByteArray, opener);
    QFETCH(bool, reported);
    const QString bin = m_dir.filePath(QStringLiteral("opener-bin"));
    // Clears the xdg-open of an earlier row, so that a row without an opener really has none.
    QVERIFY(QDir(bin).removeRecursively() && QDir().mkpath(bin));
    if (!opener.isEmpty()) {
        // PATH will hold only this directory, so sleep needs its full path. The delay lets the
        // exit code arrive well after the start.
        QVERIFY(!writeScript(bin + "/xdg-open", "/bin/sleep 0.2; " + opener).isEmpty());
    }
    qputenv("PATH", QFile::encodeName(bin));
    const QString folder = m_dir.path();

    // The wait belongs inside the callable, so that a box shown after openOrReport returns is
    // still collected. A QVERIFY failing here leaves only the lambda, not the test.
    const QStringList errors = errorBoxesOf([&] {
        // The wait ends when qApp has no child named OpenerWatch. If that object were renamed in
        // the launcher, the wait would end at once and late failures would be missed.
        FileLauncher::openOrReport(folder);
        // Done when xdg-open has ended and been looked at.
        QVERIFY(QTest::qWaitFor(
            [] { return !qApp->findChild<QObject*>(QStringLiteral("OpenerWatch")); }, 20000));
    });

    QCOMPARE(errors,
             reported ? QStringList{folder + QStringLiteral(" を開けません.")} : QStringList());
}

QTEST_MAIN(tst_FileLauncher)
#include "tst_FileLauncher.moc"
