// Paints every row of the font list of FONTCONFIG_FILE's fonts once, then a second time,
// a page at a time as scrolling does, rendering the list's viewport into an image
// offscreen: time per row, and memory as the rows go by.
//   --sample BYTES   with a sample text of BYTES bytes in the settings file instead ("ABC abc"
//                    when 0): the window's start until its rows are drawn, the first pages
//                    scrolled, and memory.
#include "BenchFigures.h"
#include "FontFamilySource.h"
#include "MainWindow.h"
#include "OffscreenMainWindow.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>

#include <ctime>
#include <vector>

namespace {

struct Pass
{
    Figure msPerRow;
    std::vector<std::pair<int, qint64>> residentKbAfterRows;
};

Pass paintEveryRow(QListView& list, int sampleEvery)
{
    QWidget* viewport = list.viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    const int rows = list.model()->rowCount();
    const int perPage = qMax(1, viewport->height() / list.sizeHintForRow(0));
    Pass pass;
    std::vector<double> pageMsPerRow;
    int nextSample = sampleEvery;
    for (int top = 0; top < rows; top += perPage) {
        const double ms = timed([&] {
            list.scrollTo(list.model()->index(top, 0), QAbstractItemView::PositionAtTop);
            viewport->render(&image);
        });
        pageMsPerRow.push_back(ms / qMin(perPage, rows - top));
        // Between pages the program's loop runs, as it does between scroll steps.
        QApplication::processEvents();
        if (top + perPage >= nextSample || top + perPage >= rows) {
            pass.residentKbAfterRows.emplace_back(qMin(top + perPage, rows), residentKb());
            nextSample += sampleEvery;
        }
    }
    Figure perRow = figureOf(pageMsPerRow);
    double total = 0;
    for (const double ms : pageMsPerRow) {
        total += ms;
    }
    perRow.median = total / pageMsPerRow.size(); // the average: every row counts
    pass.msPerRow = perRow;
    return pass;
}

// A settings file whose sample text is "ABC abc " repeated to `bytes` bytes.
QByteArray settingsWithSample(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        text += "ABC abc ";
    }
    text.truncate(bytes);
    return "[Preview]\r\nMiniPrev=" + text + "\r\n";
}

// CPU time of the process in milliseconds: the machine the benchmarks share is often busy, and
// what a long sample costs is the program's own work.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

int measureLongSample(int argc, char* argv[], qsizetype bytes)
{
    constexpr int kPages = 20;
    QApplication app(argc, argv);
    const qint64 before = residentKb();
    OffscreenMainWindow shown(bytes > 0 ? settingsWithSample(bytes) : QByteArray());
    auto* list = shown.child<QListView>("FontList");
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list->viewport()->render(&image);
    const double startMs = cpuMs();
    const qint64 atStart = residentKb();
    // The first pages, scrolled as the user does.
    const int perPage = qMax(1, list->viewport()->height() / list->sizeHintForRow(0));
    std::vector<double> pages;
    for (int page = 1; page <= kPages && page * perPage < list->model()->rowCount(); ++page) {
        const double start = cpuMs();
        list->scrollTo(list->model()->index(page * perPage, 0), QAbstractItemView::PositionAtTop);
        list->viewport()->render(&image);
        pages.push_back(cpuMs() - start);
        QApplication::processEvents();
    }
    printHeading(QStringLiteral("A sample text of %1 bytes (%2 rows, %3 a page)")
                     .arg(bytes > 0 ? QString::number(bytes) : QStringLiteral("7, \"ABC abc\""))
                     .arg(list->model()->rowCount())
                     .arg(perPage));
    printRow(QStringLiteral("CPU from the start until the rows are drawn"),
             Figure{startMs, startMs, startMs});
    printRow(QStringLiteral("CPU per page scrolled, %1 pages").arg(pages.size()),
             figureOf(pages));
    printNote(QStringLiteral("RSS MB: before the window %1, its rows drawn %2, after the pages %3, "
                             "peak %4")
                  .arg(before / 1024)
                  .arg(atStart / 1024)
                  .arg(residentKb() / 1024)
                  .arg(peakResidentKb() / 1024));
    std::fflush(stdout);
    return 0;
}

QString residentTrail(const Pass& pass)
{
    QStringList samples;
    for (const auto& [rows, kb] : pass.residentKbAfterRows) {
        samples.append(QStringLiteral("%1:%2").arg(rows).arg(kb / 1024));
    }
    return samples.join(u' ');
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--sample") == 0) {
        return measureLongSample(argc, argv, QByteArray(argv[2]).toLongLong());
    }
    QApplication app(argc, argv);
    OffscreenMainWindow shown;
    auto* list = shown.child<QListView>("FontList");
    const int rows = list->model()->rowCount();
    // The first render of a shown window lays out what is still pending (menus measure their
    // captions): done once here, so that the passes time rows only.
    QImage warmUp(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list->viewport()->render(&warmUp);
    const qint64 before = residentKb();
    const Pass first = paintEveryRow(*list, 1000);
    const qint64 afterFirst = residentKb();
    const Pass second = paintEveryRow(*list, 1000);
    const qint64 afterSecond = residentKb();

    printHeading(QStringLiteral("Drawing every row (%1 rows, a page of %2 at a time)")
                     .arg(rows)
                     .arg(list->viewport()->height() / list->sizeHintForRow(0)));
    printRow(QStringLiteral("first pass, per row (average; range of pages)"), first.msPerRow);
    printRow(QStringLiteral("second pass, per row"), second.msPerRow, "ms", &first.msPerRow);
    printNote(QStringLiteral("RSS MB: before %1, after the first pass %2, after the second %3, "
                             "peak %4; at the end %5 not mapped from files, %6 of it live heap")
                  .arg(before / 1024)
                  .arg(afterFirst / 1024)
                  .arg(afterSecond / 1024)
                  .arg(peakResidentKb() / 1024)
                  .arg(anonymousResidentKb() / 1024)
                  .arg(heapInUseKb() / 1024));
    printNote(QStringLiteral("RSS MB after rows, first pass: ") + residentTrail(first));
    std::fflush(stdout);
    return 0;
}
