// The preview in a vertical "@" face beside the same family upright, offscreen: 520 lines of
// 1,000 characters, and one line of 64 K (the longest a Preview.txt may hold), edited as a
// user edits, each step timed until the preview is painted again. Over the test fonts:
//   FONTCONFIG_FILE=BUILD/tests/fonts-fixtures.conf BUILD/bench/bench_vertical_preview 5
// runs each step 5 times; a second argument names another Japanese family.
#include "BenchFigures.h"
#include "Charsets.h"
#include "FontconfigFamilySource.h"
#include "PreviewEdit.h"
#include "PreviewPanel.h"
#include "VerticalFace.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWheelEvent>

#include <cstdio>
#include <functional>

namespace {

// Kana, kanji, Latin and digits, as Japanese text mixes them.
const QString kPiece =
    QStringLiteral("あいうえお　かきくけこ日本語のテキスト ABC abc 0123 アイウ ");

// Joins with newlines between lines and none at the end, so a count of 1 gives a text without a
// line break.
QString lines(int count, int length)
{
    // The division rounds down, so one more piece is added before the cut. With the 37 characters
    // of kPiece, 1,000 / 37 = 27 pieces give 999, the 28th makes 1,036, and left() trims that to
    // exactly 1,000.
    const QString line = kPiece.repeated(length / kPiece.size() + 1).left(length);
    QStringList all;
    for (int i = 0; i < count; ++i) {
        all.append(line);
    }
    return all.join(u'\n');
}

// Delivers the press straight to the widget and returns once it is handled, so the event can live
// on the stack. No release follows.
void sendKey(PreviewEdit& preview, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&preview, &press);
}

// A delta of 120 is one notch in Qt's angle units. The pixel delta stays empty, and the event goes
// to the viewport, where a scroll area receives its wheel input.
void turnWheel(PreviewEdit& preview, int delta)
{
    const QPointF at(preview.width() / 2.0, preview.height() / 2.0);
    QWheelEvent wheel(at, preview.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.viewport(), &wheel);
}

// Matches the name exactly. An unknown family yields a default SampleFace, which main() detects
// with isNull().
SampleFace sampleOf(const QString& family)
{
    FontconfigFamilySource fonts;
    for (const FontFamilyRecord& record : fonts.families()) {
        if (record.name == family) {
            return record.sample;
        }
    }
    return {};
}

struct Step
{
    QString what;
    std::function<void(PreviewEdit&)> run;
};

// One round of editing, which leaves the text as it found it but for one typed character.
QList<Step> editing()
{
    // The order matters: each undo takes back the step just before it, and the second wheel notch
    // reverses the first. Moving a step would make an undo act on something else.
    return {
        {QStringLiteral("a wheel notch"), [](PreviewEdit& p) { turnWheel(p, -120); }},
        {QStringLiteral("a wheel notch back"), [](PreviewEdit& p) { turnWheel(p, 120); }},
        {QStringLiteral("a key typed"),
         [](PreviewEdit& p) { sendKey(p, Qt::Key_unknown, QStringLiteral("あ")); }},
        {QStringLiteral("a paste of 100,000 characters (lines of 1,000)"),
         [](PreviewEdit& p) { p.paste(); }},
        {QStringLiteral("undo of the paste"), [](PreviewEdit& p) { p.undo(); }},
        {QStringLiteral("select all + delete"),
         [](PreviewEdit& p) {
             p.selectAll();
             sendKey(p, Qt::Key_Delete);
         }},
        {QStringLiteral("undo of the delete (the whole text back)"),
         [](PreviewEdit& p) { p.undo(); }},
    };
}

// The face shown and painted, then `runs` rounds of editing: a figure per step.
QList<Figure> measureFace(PreviewPanel& panel, const QString& face, const SampleFace& sample,
                          const QString& text, int runs)
{
    PreviewEdit& preview = *panel.preview();
    // Times the work together with the events it queues and a forced paint. repaint() paints at
    // once, where update() would only schedule it outside the measured span.
    const auto painted = [&](const std::function<void()>& work) {
        return timed([&] {
            work();
            QApplication::processEvents();
            preview.viewport()->repaint();
        });
    };
    // The counterpart face: upright for an "@" face, "@" for an upright one.
    const QString other = VerticalFace::isVertical(face) ? VerticalFace::baseFamily(face)
                                                         : VerticalFace::nameOf(face);
    preview.setPlainText(text);
    preview.setPointSize(12);
    preview.setFocus();
    std::vector<double> chosen;
    for (int run = 0; run < runs; ++run) {
        // Switching away first, untimed, makes the timed call a real change of face in every run.
        panel.showFamily(other, SHIFTJIS_CHARSET, sample);
        chosen.push_back(painted([&] { panel.showFamily(face, SHIFTJIS_CHARSET, sample); }));
    }
    // The choice of face comes first, then the steps in editing() order; main() pairs these
    // figures with its captions by index.
    QList<Figure> figures{figureOf(chosen)};
    const QList<Step> steps = editing();
    std::vector<std::vector<double>> samples(steps.size());
    for (int run = 0; run < runs; ++run) {
        // Each round starts from the top, untimed, so typing and pasting happen at the same place
        // whatever the last undo did to the cursor.
        preview.moveCursor(QTextCursor::Start);
        for (qsizetype s = 0; s < steps.size(); ++s) {
            samples[s].push_back(painted([&] { steps[s].run(preview); }));
        }
    }
    for (auto& stepSamples : samples) {
        figures.append(figureOf(std::move(stepSamples)));
    }
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must precede QApplication, which picks its platform plugin on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1 run; 5 applies only when the
    // argument is absent.
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString family =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("カルモリア明朝");
    const SampleFace sample = sampleOf(family);
    if (sample.isNull()) {
        std::fprintf(stderr, "No family \"%s\" is installed.\n", qPrintable(family));
        return 1;
    }
    PreviewPanel panel;
    panel.resize(640, 480);
    // The panel has to be visible, as repaint() does nothing on a hidden widget.
    panel.show();
    QApplication::processEvents();
    // 100 lines of 1,000 plus 99 newlines make 100,099 characters; the cut leaves the last line
    // with 901.
    QApplication::clipboard()->setText(lines(100, 1000).left(100000));

    // Must keep the order of measureFace()'s result, since both are read with the same index.
    QStringList what{QStringLiteral("the face chosen")};
    for (const Step& step : editing()) {
        what.append(step.what);
    }
    const struct
    {
        QString name;
        QString text;
    } texts[] = {{QStringLiteral("520 lines of 1,000 characters"), lines(520, 1000)},
                 {QStringLiteral("one line of 64 K"), lines(1, 64 * 1024)}};
    for (const auto& [name, text] : texts) {
        printHeading(QStringLiteral("%1, each step until painted (%2 runs): %3 upright, then "
                                    "its \"@\" face against it")
                         .arg(name)
                         .arg(runs)
                         .arg(family));
        const QList<Figure> upright = measureFace(panel, family, sample, text, runs);
        for (qsizetype i = 0; i < what.size(); ++i) {
            printRow(what[i], upright[i]);
        }
        // Shows the upright rows before the next long measurement begins.
        std::fflush(stdout);
        const QList<Figure> turned =
            measureFace(panel, VerticalFace::nameOf(family), sample, text, runs);
        for (qsizetype i = 0; i < what.size(); ++i) {
            // The upright figure of the same step is passed as the one to compare against.
            printRow(QStringLiteral("\"@\" ") + what[i], turned[i], "ms", &upright[i]);
        }
        std::fflush(stdout);
    }
    return 0;
}
