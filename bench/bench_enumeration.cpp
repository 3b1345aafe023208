// Times the font enumeration service over the installed fonts: a first enumeration (empty
// code page cache), a repeated one, and fc-list run as a process, side by side.
#include "EnumFontFamilies.h"
#include "FontconfigFamilySource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figure
{
    double median;
    double min;
    double max;
};

Figure measure(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

int countReports(FontFamilySource& source)
{
    int reports = 0;
    EnumerateFontFamilies(source, 1, {}, 0,
                          [&](qint32, const TFont&, qint32, qint32) { ++reports; });
    return reports;
}

void print(const char* what, const Figure& figure)
{
    std::printf("%-34s median %8.2f ms   min %8.2f   max %8.2f\n", what, figure.median, figure.min,
                figure.max);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int runs = 11;

    int reports = 0;
    int families = 0;
    const Figure first = measure(runs, [&] {
        FontconfigFamilySource fresh;
        reports = countReports(fresh);
    });
    FontconfigFamilySource cached;
    families = cached.families().size();
    const Figure repeated = measure(runs, [&] { countReports(cached); });
    const Figure fcList = measure(runs, [] {
        QProcess process;
        process.start(QStringLiteral("fc-list"), {});
        process.waitForFinished(-1);
        process.readAllStandardOutput();
    });

    std::printf("%d families, %d reports\n", families, reports);
    print("enumeration, first (cold cache)", first);
    print("enumeration, repeated", repeated);
    print("fc-list (process)", fcList);
    return 0;
}
