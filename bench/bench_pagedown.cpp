// Pages through the font list of FONTCONFIG_FILE's fonts from the top to the bottom in the
// program's main window (offscreen), each page timed until the window is painted again:
//   - PageDown, as the user presses it: the selection moves a page down, so the preview draws
//     the newly selected family too (through Qt's fonts);
//   - the rows alone: the list scrolled a page with the selection left where it is.
// Each in a window of its own, as a fresh start meets them; the worst and the median page.
#include "BenchFigures.h"
#include "OffscreenMainWindow.h"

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
        pageDown = pageThrough(*list, [list] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(list, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(list, &release);
        });
    }
    {
        OffscreenMainWindow shown;
        auto* list = shown.child<QListView>("FontList");
        QScrollBar* bar = list->verticalScrollBar();
        rowsAlone = pageThrough(*list, [bar] { bar->setValue(bar->value() + bar->pageStep()); });
    }

    printHeading(QStringLiteral("A page down through the list, top to bottom (%1 rows, %2 a page)")
                     .arg(rows)
                     .arg(perPage));
    printRow(QStringLiteral("PageDown: new rows and the preview (best - worst)"), pageDown);
    printRow(QStringLiteral("the rows alone, scrolled a page"), rowsAlone);
    printNote(QStringLiteral("worst page: %1 ms with PageDown, %2 ms the rows alone; "
                             "peak RSS %3 MB")
                  .arg(pageDown.max, 0, 'f', 1)
                  .arg(rowsAlone.max, 0, 'f', 1)
                  .arg(peakResidentKb() / 1024));
    std::fflush(stdout);
    return 0;
}
