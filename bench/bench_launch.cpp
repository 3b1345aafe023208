// Launch to ready: Kalmoria (a copy in a folder of its own) started with KALMORIA_TRACE=1,
// timed from exec until it reports its first screen painted with the list filled, with its
// font list remembered from the run before and with nothing remembered; beside it a bare Qt
// window launched the same way, the floor program (a window with a covering Japanese label,
// fontconfig's list and the first page of samples), and fc-list. Needs an X display.
//   bench_launch KALMORIA BARE_WINDOW FLOOR_WINDOW FONTS_CONF...
#include "BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

struct Launch
{
    double ms = -1;
    double selfReportedMs = -1;
    double residentMb = -1;
    double peakMb = -1;
};

// Where the launched programs keep their caches; emptied to time a first launch.
QString cacheHome()
{
    static const QTemporaryDir folder;
    return folder.path();
}

// Starts `program` and waits for its "ready" line on stderr; then asks it to end.
Launch launch(const QString& program, const QStringList& arguments, const QString& fontsConf)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    environment.insert(QStringLiteral("KALMORIA_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontsConf);
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    static const QRegularExpression ready(
        QStringLiteral(": ready (\\d+) ms, rss (\\d+) KB, peak (\\d+) KB"));
    Launch result;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (process.waitForReadyRead(60000)) {
        output += process.readAllStandardError();
        const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            result.ms = timer.nsecsElapsed() / 1e6;
            result.selfReportedMs = match.captured(1).toDouble();
            result.residentMb = match.captured(2).toDouble() / 1024;
            result.peakMb = match.captured(3).toDouble() / 1024;
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    if (result.ms < 0) {
        std::fprintf(stderr, "%s never reported ready:\n%s\n", qPrintable(program),
                     output.constData());
    }
    return result;
}

struct Launches
{
    Figure ms;
    Figure selfReportedMs;
    Figure residentMb;
    Figure peakMb;
};

enum class Remembered
{
    Kept,
    Forgotten
};

Launches launches(int runs, const QString& program, const QStringList& arguments,
                  const QString& fontsConf, Remembered remembered = Remembered::Kept)
{
    launch(program, arguments, fontsConf); // leaves the files a user has after a first run
    std::vector<double> ms, self, resident, peak;
    for (int i = 0; i < runs; ++i) {
        if (remembered == Remembered::Forgotten) {
            QDir(cacheHome() + QStringLiteral("/kalmoria")).removeRecursively();
        }
        const Launch one = launch(program, arguments, fontsConf);
        ms.push_back(one.ms);
        self.push_back(one.selfReportedMs);
        resident.push_back(one.residentMb);
        peak.push_back(one.peakMb);
    }
    return {figureOf(ms), figureOf(self), figureOf(resident), figureOf(peak)};
}

Figure fcList(int runs, const QString& fontsConf)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontsConf);
    return measure(runs, [&] {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("fc-list"), {});
        process.waitForFinished(-1);
        process.readAllStandardOutput();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr,
                     "usage: bench_launch KALMORIA BARE_WINDOW FLOOR_WINDOW FONTS_CONF...\n");
        return 2;
    }
    // Kalmoria keeps its files beside itself: a copy in a folder of its own.
    QTemporaryDir folder;
    const QString kalmoria = folder.filePath(QStringLiteral("kalmoria"));
    if (!QFile::copy(arguments[1], kalmoria)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(arguments[1]));
        return 1;
    }
    const QString bare = arguments[2];
    const QString floorWindow = arguments[3];
    for (const QString& conf : arguments.mid(4)) {
        qputenv("FONTCONFIG_FILE", conf.toLocal8Bit()); // names the set in the heading
        const int runs = 11;
        const Figure list = fcList(runs, conf);
        const Launches window = launches(runs, bare, {}, conf);
        const Launches labelled = launches(runs, bare, {QStringLiteral("--label")}, conf);
        const Launches floor = launches(runs, floorWindow, {}, conf);
        const Launches program = launches(runs, kalmoria, {}, conf);
        const Launches first = launches(runs, kalmoria, {}, conf, Remembered::Forgotten);
        const auto plus = [](const Figure& a, const Figure& b) {
            return Figure{a.median + b.median, a.min + b.min, a.max + b.max};
        };
        const Figure reference = plus(window.ms, list);
        const Figure labelledReference = plus(labelled.ms, list);
        printHeading(QStringLiteral("Launch to ready (%1 runs)").arg(runs));
        printRow(QStringLiteral("fc-list (process)"), list);
        printRow(QStringLiteral("bare Qt window"), window.ms);
        printRow(QStringLiteral("bare Qt window + fc-list"), reference);
        printRow(QStringLiteral("Qt window with one Japanese label"), labelled.ms);
        printRow(QStringLiteral("Kalmoria"), program.ms, "ms", &reference);
        printRow(QStringLiteral("  the same against the labelled window + fc-list"), program.ms,
                 "ms", &labelledReference);
        printRow(QStringLiteral("floor: covering label + fontconfig list + first page"), floor.ms);
        printRow(QStringLiteral("  Kalmoria against the floor"), program.ms, "ms", &floor.ms);
        printRow(QStringLiteral("Kalmoria, nothing remembered"), first.ms, "ms", &floor.ms);
        printRow(QStringLiteral("Kalmoria, as it reports (since exec, 10 ms ticks)"),
                 program.selfReportedMs);
        printRow(QStringLiteral("  nothing remembered, as it reports"), first.selfReportedMs);
        printRow(QStringLiteral("bare Qt window, peak RSS at ready"), window.peakMb, "MB");
        printRow(QStringLiteral("Qt window with one Japanese label, peak RSS"), labelled.peakMb,
                 "MB");
        printRow(QStringLiteral("floor program, peak RSS"), floor.peakMb, "MB");
        printRow(QStringLiteral("Kalmoria, RSS at ready"), program.residentMb, "MB");
        printRow(QStringLiteral("Kalmoria, peak RSS at ready"), program.peakMb, "MB",
                 &floor.peakMb);
        printRow(QStringLiteral("  nothing remembered, peak RSS"), first.peakMb, "MB",
                 &floor.peakMb);
        std::fflush(stdout);
    }
    return 0;
}
