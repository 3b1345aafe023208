/*
 * Checks the line that start-up tracing prints to stderr once a watched window has painted. Each
 * test sets KALMORIA_TRACE, then runs showAndPaint() inside stderrOf(), which sends stderr to a
 * temporary file and returns what was written. The variable has to be set before the window is
 * watched.
 */
#include "StartupTrace.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <unistd.h>

namespace {

// What the program writes to stderr while `work` runs.
QByteArray stderrOf(const std::function<void()>& work)
{
    QTemporaryFile capture;
    if (!capture.open()) {
        return "cannot capture";
    }
    // Text buffered earlier must go to the real stderr, not into the capture.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    work();
    // Flushed before stderr is put back, or buffered output of `work` would miss the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The duplicated descriptor shares its file position with `capture`, so writing has moved it
    // to the end.
    capture.seek(0);
    return capture.readAll();
}

// A window shown and painted, then the loop turned a few times.
void showAndPaint(bool traced)
{
    QWidget window;
    window.resize(200, 100);
    if (traced) {
        // Watched before show(), so that the first paint can't be missed.
        StartupTrace::watch(&window);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
    window.repaint(); // a later paint prints nothing more
    QCoreApplication::processEvents();
}

} // namespace

class tst_StartupTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readyLineOnceAfterTheFirstPaint();
    void silentWithoutTheVariable();
};

void tst_StartupTrace::readyLineOnceAfterTheFirstPaint()
{
    qputenv("KALMORIA_TRACE", "1");
    const QString printed = QString::fromUtf8(stderrOf([] { showAndPaint(true); }));
    // With the multiline option, ^ and $ match at each line, so other messages on stderr do no
    // harm.
    static const QRegularExpression ready(
        QStringLiteral("^tst_StartupTrace: ready (\\d+) ms, rss (\\d+) KB, peak (\\d+) KB$"),
        QRegularExpression::MultilineOption);
    QCOMPARE(printed.count(ready), 1);
    const QRegularExpressionMatch line = ready.match(printed);
    QVERIFY(line.captured(1).toLongLong() >= 0);
    QVERIFY(line.captured(2).toLongLong() > 0);
    QVERIFY(line.captured(3).toLongLong() >= line.captured(2).toLongLong());
}

void tst_StartupTrace::silentWithoutTheVariable()
{
    // Both an empty value and "0" must leave tracing off.
    for (const QByteArray& value : {QByteArray(), QByteArray("0")}) {
        qputenv("KALMORIA_TRACE", value);
        QVERIFY(!stderrOf([] { showAndPaint(true); }).contains("ready"));
    }
}

QTEST_MAIN(tst_StartupTrace)
#include "tst_StartupTrace.moc"
