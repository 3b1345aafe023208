// Paints every row of the font list of FONTCONFIG_FILE's fonts once, then a second time,
// a page at a time as scrolling does, rendering the list's viewport into an image
// offscreen: time per row, and memory as the rows go by.
#include "BenchFigures.h"
#include "FontFamilySource.h"
#include "MainWindow.h"
#include "OffscreenMainWindow.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>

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
