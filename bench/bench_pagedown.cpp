// Pages through the font list of FONTCONFIG_FILE's fonts from the top to the bottom in the
// program's main window (offscreen), each page timed until the window is painted again:
//   - PageDown held, as the user holds it: the selection moves a page down, so the preview
//     draws the newly selected family too;
//   - the rows alone: the list scrolled a page with the selection left where it is;
//   - End from the top, in a fresh window each time (the last page's rows drawn for the
//     first time, and the preview of the last family);
//   - F5, the font list refreshed with nothing changed, the wait box and the new list painted.
// Each key in a window of its own, as a fresh start meets it; worst, 95th percentile, median.
#include "BenchFigures.h"
#include "OffscreenMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>

#include <vector>

namespace {

// Pages until the list stops moving; the first page is not timed, the program shows it at
// start. `step` moves the list a page.
Figure pageThrough(QListView& list, const std::function<void()>& step)
{
    list.setFocus();
    QApplication::processEvents();
    std::vector<double> pages;
    QScrollBar* bar = list.verticalScrollBar();
    for (;;) {
        const int before = bar->value();
        const int current = list.currentIndex().row();
        const double ms = timed([&] {
            step();
            // Paints every part of the window the step made dirty, the preview too.
            list.viewport()->repaint();
        });
        if (bar->value() == before && list.currentIndex().row() == current) {
            break;
        }
        pages.push_back(ms);
        // Between pages the program's loop runs, as it does between key presses.
        QApplication::processEvents();
    }
    return figureOf(pages);
}

void press(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

constexpr int kEndRuns = 7;
constexpr int kRefreshRuns = 21;

Figure endFromTheTop()
{
    std::vector<double> runs;
    for (int run = 0; run < kEndRuns; ++run) {
        OffscreenMainWindow shown;
        auto* list = shown.child<QListView>("FontList");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QApplication::processEvents();
        runs.push_back(timed([&] {
            press(list, Qt::Key_End);
            shown.window.repaint();
        }));
    }
    return figureOf(runs);
}

Figure refreshWithNothingChanged()
{
    OffscreenMainWindow shown;
    auto* refresh = shown.child<QAction>("RefreshFonts");
    std::vector<double> runs;
    for (int run = 0; run < kRefreshRuns; ++run) {
        runs.push_back(timed([&] {
            refresh->trigger();
            shown.window.repaint();
        }));
        QApplication::processEvents(); // the wait box goes
    }
    return figureOf(runs);
}

QString worstP95Median(const char* what, const Figure& figure)
{
    return QStringLiteral("%1: worst %2 ms, 95th percentile %3 ms, median %4 ms")
        .arg(QLatin1String(what))
        .arg(figure.max, 0, 'f', 1)
        .arg(figure.p95, 0, 'f', 1)
        .arg(figure.median, 0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Figure pageDown;
    Figure rowsAlone;
    int rows = 0;
    int perPage = 0;
    {
        OffscreenMainWindow shown;
        auto* list = shown.child<QListView>("FontList");
        rows = list->model()->rowCount();
        perPage = list->viewport()->height() / list->sizeHintForRow(0);
        list->setCurrentIndex(list->model()->index(0, 0));
        pageDown = pageThrough(*list, [list] { press(list, Qt::Key_PageDown); });
    }
    {
        OffscreenMainWindow shown;
        auto* list = shown.child<QListView>("FontList");
        QScrollBar* bar = list->verticalScrollBar();
        rowsAlone = pageThrough(*list, [bar] { bar->setValue(bar->value() + bar->pageStep()); });
    }
    const Figure end = endFromTheTop();
    const Figure refresh = refreshWithNothingChanged();

    printHeading(QStringLiteral("A page down through the list, top to bottom (%1 rows, %2 a page)")
                     .arg(rows)
                     .arg(perPage));
    printRow(QStringLiteral("PageDown: new rows and the preview (best - worst)"), pageDown);
    printRow(QStringLiteral("the rows alone, scrolled a page"), rowsAlone);
    printRow(QStringLiteral("End from the top, a fresh window each (%1)").arg(kEndRuns), end);
    printRow(QStringLiteral("F5 with nothing changed (%1 in a row)").arg(kRefreshRuns), refresh);
    printNote(worstP95Median("PageDown held", pageDown));
    printNote(worstP95Median("the rows alone", rowsAlone));
    printNote(worstP95Median("End from the top", end));
    printNote(worstP95Median("F5 with nothing changed", refresh));
    printNote(QStringLiteral("peak RSS %1 MB").arg(peakResidentKb() / 1024));
    std::fflush(stdout);
    return 0;
}
