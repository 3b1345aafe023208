// Turns the mouse wheel over the preview 100 times, a notch at a time (50 sizes up, 50
// down), with the initial text, in a few families; times each notch until the preview is
// painted again, offscreen.
#include "BenchFigures.h"
#include "Charsets.h"
#include "FontFamilySource.h"
#include "MainWindow.h"
#include "OffscreenMainWindow.h"
#include "PreviewEdit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <vector>

namespace {

Figure turnWheel(PreviewEdit& preview)
{
    std::vector<double> notches;
    for (int notch = 0; notch < 100; ++notch) {
        const int delta = notch < 50 ? -120 : 120; // turning towards the user enlarges
        const QPointF at(preview.width() / 2.0, preview.height() / 2.0);
        QWheelEvent wheel(at, preview.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        notches.push_back(timed([&] {
            QApplication::sendEvent(preview.viewport(), &wheel);
            QApplication::processEvents();
            preview.viewport()->repaint();
        }));
    }
    return figureOf(notches);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OffscreenMainWindow shown;
    auto* preview = shown.child<PreviewEdit>("Preview");
    preview->setFocus();
    const int lines = preview->document()->blockCount();

    printHeading(QStringLiteral("Wheel: 100 notches over the preview (%1 lines), each until "
                                "painted")
                     .arg(lines));
    const struct
    {
        QString face;
        quint8 charset;
    } faces[] = {
        {preview->face(), preview->charset()},
        {QStringLiteral("Noto Sans CJK JP"), SHIFTJIS_CHARSET},
        {QStringLiteral("@Noto Serif CJK JP"), SHIFTJIS_CHARSET},
        {QStringLiteral("Noto Serif"), ANSI_CHARSET},
    };
    for (const auto& [face, charset] : faces) {
        preview->setFace(face, charset);
        preview->setPointSize(12);
        const Figure notch = turnWheel(*preview);
        printRow(QStringLiteral("notch, ") + face, notch);
    }
    std::fflush(stdout);
    return 0;
}
