// Times the font list's refresh (refreshFontList) in the main window, offscreen: on the
// fonts of FONTCONFIG_FILE, first and repeated, beside FcFontList in-process plus sorting
// the rows; with --synthetic also on made-up sources of 10,000 and 100,000 reports, to show
// how it grows.
#include "BenchFigures.h"
#include "FcFontListing.h"
#include "FontListModel.h"
#include "FontconfigFamilySource.h"
#include "MainWindow.h"
#include "SyntheticFamilySource.h"

#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The installed fonts through a source that can be made anew, so that a refresh can be
// timed with nothing read yet.
class RenewableSource final : public FontFamilySource
{
public:
    QList<FontFamilyRecord> families() override { return m_source->families(); }
    void renew() { m_source = std::make_unique<FontconfigFamilySource>(); }

private:
    std::unique_ptr<FontconfigFamilySource> m_source = std::make_unique<FontconfigFamilySource>();
};

QStringList listedNames(const MainWindow& window)
{
    const QAbstractItemModel* model =
        window.findChild<QListView*>(QStringLiteral("FontList"))->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->index(row, 0).data().toString());
    }
    return names;
}

// What any font list has to do: ask fontconfig for the fonts, as the source does, and sort
// the names.
Figure listAndSort(int runs, const QStringList& names)
{
    return measure(runs, [&] {
        listAsTheSourceDoes();
        QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        for (const QString& name : names) {
            keys.push_back(collator.sortKey(name));
        }
        std::sort(
            keys.begin(), keys.end(),
            [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
    });
}

void refreshInstalledFonts(const QString& appDir)
{
    RenewableSource source;
    MainWindow window(source, appDir);
    window.show();
    QApplication::processEvents();
    const int runs = 7;
    const Figure first = measure(runs, [&] {
        source.renew();
        window.refreshFontList();
    });
    const Figure repeated = measure(runs, [&] { window.refreshFontList(); });
    const Figure painted = measure(runs, [&] {
        window.refreshFontList();
        QApplication::processEvents();
    });
    const QStringList names = listedNames(window);
    const Figure reference = listAndSort(runs, names);
    printHeading(QStringLiteral("Refresh, installed fonts: %1 rows").arg(names.size()));
    printRow(QStringLiteral("FcFontList in-process + sorting the rows"), reference);
    printRow(QStringLiteral("refresh, first (fresh font source)"), first, "ms", &reference);
    printRow(QStringLiteral("refresh, repeated"), repeated, "ms", &reference);
    printRow(QStringLiteral("refresh, repeated, then the list painted"), painted, "ms", &reference);
}

void syntheticFonts(const QString& appDir)
{
    Figure previous;
    int previousReports = 0;
    qunsetenv("FONTCONFIG_FILE"); // the heading names no font set
    printHeading(QStringLiteral("Refresh, made-up sources"));
    for (const int reports : {10000, 100000}) {
        SyntheticFamilySource source(reports);
        MainWindow window(source, appDir);
        window.show();
        QApplication::processEvents();
        const Figure refresh = measure(5, [&] { window.refreshFontList(); });
        const int rows = int(listedNames(window).size());
        printRow(QStringLiteral("refresh, %1 reports, %2 rows").arg(source.reports()).arg(rows),
                 refresh);
        const double perReport = refresh.median * 1000 / source.reports();
        printNote(QStringLiteral("%1 us per report").arg(perReport, 0, 'f', 2));
        if (previousReports > 0) {
            const double n = source.reports();
            const double m = previousReports;
            printNote(QStringLiteral("grew %1x for %2x the reports (n log n: %3x, n^2: %4x)")
                          .arg(refresh.median / previous.median, 0, 'f', 1)
                          .arg(n / m, 0, 'f', 1)
                          .arg(n * std::log(n) / (m * std::log(m)), 0, 'f', 1)
                          .arg(n * n / (m * m), 0, 'f', 0));
        }
        previous = refresh;
        previousReports = source.reports();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir appDir;
    refreshInstalledFonts(appDir.path());
    if (QApplication::arguments().contains(QStringLiteral("--synthetic"))) {
        syntheticFonts(appDir.path());
    }
    std::fflush(stdout);
    return 0;
}
