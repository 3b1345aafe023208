/*
 * Times a piece of work repeatedly, reduces the samples to a median, a range and a 95th
 * percentile, and prints them to stdout in fixed-width columns. Samples from measure() and from
 * callers' own loops of timed() meet in figureOf(), whose result printRow() formats. The memory
 * readings keep no state here: each call asks the kernel or malloc afresh.
 */
#include "BenchFigures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // With the colon, a key matches only a whole field name. "VmRSS:   5120 kB" is cut to "5120
    // kB" and gives 5120; an absent field gives -1, as an unreadable file does.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).simplified().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

} // namespace

Figure measure(int runs, const std::function<void()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        samples.push_back(timed(work));
    }
    return figureOf(std::move(samples));
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

Figure figureOf(std::vector<double> samples)
{
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const double median =
        samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    // Rounds 95% of the count up: 20 samples give rank 19, while 11 give rank 11, the maximum.
    const size_t rank = (samples.size() * 95 + 99) / 100; // nearest rank, 1-based
    return {median, samples.front(), samples.back(), samples[rank - 1]};
}

void printHeading(const QString& title)
{
    const QString set = fontSetName();
    const QString line = set.isEmpty() ? title : title + QStringLiteral(" [") + set + u']';
    std::printf("\n%s\n%-52s %12s %23s %8s\n", qPrintable(line), "", "median", "min - max",
                "ratio");
}

void printRow(const QString& what, const Figure& figure, const char* unit, const Figure* reference)
{
    char ratio[32] = "";
    // Without a reference above zero the ratio stays empty, and its column is still padded.
    if (reference && reference->median > 0) {
        std::snprintf(ratio, sizeof ratio, "%7.2fx", figure.median / reference->median);
    }
    std::printf("  %-50s %9.3f %-2s %10.3f - %-10.3f %8s\n", qPrintable(what), figure.median, unit,
                figure.min, figure.max, ratio);
}

void printNote(const QString& note)
{
    std::printf("  %s\n", qPrintable(note));
}

qint64 residentKb()
{
    return statusKb("VmRSS");
}

qint64 peakResidentKb()
{
    return statusKb("VmHWM");
}

qint64 anonymousResidentKb()
{
    return statusKb("RssAnon");
}

qint64 heapInUseKb()
{
    const struct mallinfo2 heap = mallinfo2();
    // Blocks that malloc maps on their own are counted in hblkhd, not in uordblks, so both are
    // added.
    return qint64((heap.uordblks + heap.hblkhd) / 1024);
}

QString fontSetName()
{
    const QString file = qEnvironmentVariable("FONTCONFIG_FILE");
    return file.isEmpty() ? QString() : QFileInfo(file).completeBaseName();
}
