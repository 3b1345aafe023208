// The first view of rows drawn from a CJK collection, as paging through the list meets them:
//   - the first row of a Noto CJK collection (face 0) from a fresh renderer;
//   - a page of 20 rows, ten of them the collection's faces 0 to 9, each drawn upright and as
//     its "@" face, as the list sorts a collection's families side by side;
//   - a page of 20 rows of other Noto faces.
// Each figure twice: the file in the page cache, and cold (a copy of the fonts in a folder of
// their own, dropped from the page cache before each run, as a font not read since boot).
// Usage: bench_cjk_rows [RUNS]
#include "BenchFigures.h"
#include "SampleRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString kCjkFolder = QStringLiteral("/usr/share/fonts/opentype/noto");
const QString kOtherFolder = QStringLiteral("/usr/share/fonts/truetype/noto");
constexpr int kPageRows = 20;
const QSize kCell(400, 24);

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void dropFromPageCache(const QStringList& paths)
{
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

struct Row
{
    SampleFace face;
    bool vertical = false;
};

struct PageFigures
{
    std::vector<double> wall;
    std::vector<double> cpu;
    int opened = 0;
    int keptFaces = 0;
    qsizetype kept = 0;
};

// `rows` drawn by a fresh renderer, `runs` times; `files` dropped from the page cache first
// when `cold`.
PageFigures drawPages(const QList<Row>& rows, const QStringList& files, bool cold, int runs)
{
    PageFigures figures;
    const QString text = QStringLiteral("ABC abc あいう 漢字");
    for (int run = 0; run < runs; ++run) {
        if (cold) {
            dropFromPageCache(files);
        }
        SampleRenderer renderer;
        const double cpuBefore = cpuMs();
        figures.wall.push_back(timed([&] {
            for (const Row& row : rows) {
                SampleStyle style;
                style.vertical = row.vertical;
                renderer.render(row.face, style, kCell, text);
            }
        }));
        figures.cpu.push_back(cpuMs() - cpuBefore);
        figures.opened = renderer.facesOpened();
        figures.keptFaces = renderer.facesKept();
        figures.kept = renderer.bytesKept();
    }
    return figures;
}

void report(const QString& what, const PageFigures& figures)
{
    printRow(what + QStringLiteral(", wall"), figureOf(figures.wall));
    printRow(what + QStringLiteral(", CPU"), figureOf(figures.cpu));
    printNote(QStringLiteral("%1: %2 faces opened; after the page %3 kept, holding %4 KB")
                  .arg(what)
                  .arg(figures.opened)
                  .arg(figures.keptFaces)
                  .arg(figures.kept / 1024));
}

SampleFace faceOf(const QString& path, int index = 0)
{
    return SampleFace{FaceFile{QFile::encodeName(path), index, 0, 0}, {}};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 11;
    // On disk, not in a tmpfs, so that the page cache can drop them.
    const QString cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    QTemporaryDir copies(cache + QStringLiteral("/kalmoria-bench-XXXXXX"));
    const QStringList others =
        QDir(kOtherFolder).entryList({QStringLiteral("NotoSans*-Regular.ttf")}, QDir::Files,
                                     QDir::Name)
            .mid(0, kPageRows);
    if (!copies.isValid() || others.size() < kPageRows) {
        qCritical("bench_cjk_rows: needs fonts-noto-core and fonts-noto-cjk, and a cache folder");
        return 1;
    }
    // Copies, so that dropping them from the page cache leaves the installed fonts alone.
    const auto copy = [&](const QString& from) {
        const QString to = copies.filePath(QFileInfo(from).fileName());
        QFile::copy(from, to);
        return to;
    };
    const QString sans = copy(kCjkFolder + QStringLiteral("/NotoSansCJK-Regular.ttc"));
    const QString serif = copy(kCjkFolder + QStringLiteral("/NotoSerifCJK-Regular.ttc"));
    QStringList otherCopies;
    for (const QString& name : others) {
        otherCopies.append(copy(kOtherFolder + u'/' + name));
    }

    QList<Row> cjkPage;
    QList<Row> otherPage;
    for (int i = 0; i < kPageRows / 2; ++i) {
        cjkPage.append({faceOf(otherCopies[i]), false});
        cjkPage.append({faceOf(sans, i), i % 2 == 1}); // a family and its "@" row
    }
    for (const QString& path : otherCopies) {
        otherPage.append({faceOf(path), false});
    }

    printHeading(QStringLiteral("CJK rows, first view (%1 runs, fresh renderer each)").arg(runs));
    for (const bool cold : {false, true}) {
        const QString state = cold ? QStringLiteral("cold") : QStringLiteral("cached");
        report(QStringLiteral("first row, Noto Sans CJK face 0, %1").arg(state),
               drawPages({{faceOf(sans, 0), false}}, {sans}, cold, runs));
        report(QStringLiteral("first row, Noto Serif CJK face 0, %1").arg(state),
               drawPages({{faceOf(serif, 0), false}}, {serif}, cold, runs));
        report(QStringLiteral("page of 20, 10 CJK faces of one collection, %1").arg(state),
               drawPages(cjkPage, otherCopies + QStringList{sans}, cold, runs));
        report(QStringLiteral("page of 20 without CJK, %1").arg(state),
               drawPages(otherPage, otherCopies, cold, runs));
    }
    return 0;
}
