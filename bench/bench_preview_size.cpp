// The preview at the extremes of its size and of its text, offscreen, over the installed fonts:
//  - the main window made and painted with each stored PreviewSize, and a wheel notch there,
//    as the program draws it (at no more than PreviewEdit::MaximumPixelSize) and as Qt would
//    draw the real size (a bare QPlainTextEdit with the same text and font);
//  - a Preview.txt at the size limit, and lines around the length limit: loading, painting and
//    one key typed at the end of the longest line.
#include "BenchFigures.h"
#include "OffscreenMainWindow.h"
#include "PreviewEdit.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <limits>
#include <memory>

namespace {

constexpr int kRuns = 5;

void paint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
}

void turnWheel(PreviewEdit& preview)
{
    const QPointF at(preview.width() / 2.0, preview.height() / 2.0);
    QWheelEvent wheel(at, preview.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.viewport(), &wheel);
}

// The main window as the program starts it with `size` stored, until painted.
struct StartedWindow
{
    explicit StartedWindow(int size)
    {
        QFile settings(appDir.filePath(QStringLiteral("Kalmoria.ini")));
        if (settings.open(QIODevice::WriteOnly)) {
            settings.write("[Preview]\r\nPreviewSize=" + QByteArray::number(size) + "\r\n");
        }
        settings.close();
        window = std::make_unique<MainWindow>(fonts, appDir.path());
        window->show();
        paint(*window);
    }
    PreviewEdit& preview() const { return *window->findChild<PreviewEdit*>(); }

    QTemporaryDir appDir;
    FontconfigFamilySource fonts;
    std::unique_ptr<MainWindow> window;
};

void sizeRows()
{
    printHeading(QStringLiteral("Preview size: start-up until painted, and one wheel notch "
                                "until repainted (the program, drawing at most %1 px)")
                     .arg(PreviewEdit::MaximumPixelSize));
    const int sizes[] = {12,
                         999,
                         1000,
                         5000,
                         32767,
                         49151,
                         49152,
                         100000,
                         std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::min()};
    for (const int size : sizes) {
        std::unique_ptr<StartedWindow> started;
        const Figure start =
            measure(kRuns, [&] { started = std::make_unique<StartedWindow>(size); });
        PreviewEdit& preview = started->preview();
        const Figure notch = measure(kRuns, [&] {
            turnWheel(preview);
            paint(*preview.viewport());
        });
        const QString label = QStringLiteral("PreviewSize=%1: %2 px drawn, family %3")
                                  .arg(size)
                                  .arg(preview.font().pixelSize())
                                  .arg(QFontInfo(preview.font()).family());
        printRow(label + QStringLiteral(", start"), start);
        printRow(label + QStringLiteral(", notch"), notch);
    }
}

// What Qt does with the real size: the same text and face in a plain editor.
void uncappedRows()
{
    printHeading(QStringLiteral("Qt at the real size: a plain QPlainTextEdit, set and painted"));
    OffscreenMainWindow shown;
    const auto* preview = shown.child<PreviewEdit>("Preview");
    QPlainTextEdit plain;
    plain.setLineWrapMode(QPlainTextEdit::NoWrap);
    plain.resize(preview->size());
    plain.setPlainText(preview->toPlainText());
    plain.show();
    for (const int pixels : {16, 1333, 43689, 65535, 65536, 133333, 2147483647}) {
        QFont font = preview->font();
        font.setPixelSize(pixels);
        const Figure set = measure(kRuns, [&] {
            plain.setFont(font);
            paint(plain);
            font.setPixelSize(font.pixelSize() == pixels ? pixels - 1 : pixels);
        });
        const QFontInfo drawn(plain.font());
        printRow(QStringLiteral("%1 px: Qt draws %2 px of \"%3\"")
                     .arg(pixels)
                     .arg(drawn.pixelSize())
                     .arg(drawn.family()),
                 set);
    }
}

void textRows()
{
    printHeading(QStringLiteral("Preview text: loaded into the preview and painted; one key "
                                "typed at the end of its longest line"));
    OffscreenMainWindow shown;
    auto* preview = shown.child<PreviewEdit>("Preview");
    const QString ascii = QStringLiteral("ABC abc 1234567890 ");
    const QString kana = QStringLiteral("あいうえお　かきくけこ");
    struct Text
    {
        QString what;
        QString line;         // repeated to fill the lines
        qsizetype lineLength; // characters
        qsizetype total;      // characters
    } texts[] = {
        {QStringLiteral("8 MB of ASCII in lines of 80 (the limit)"), ascii, 80, 8 * 1024 * 1024},
        {QStringLiteral("8 MB of kana in lines of 40 (the limit)"), kana, 40, 4 * 1024 * 1024},
        {QStringLiteral("16 MB of ASCII in lines of 80 (refused)"), ascii, 80, 16 * 1024 * 1024},
        {QStringLiteral("one line of 16 K"), ascii, 16 * 1024, 16 * 1024},
        {QStringLiteral("one line of 64 K (the limit)"), ascii, 64 * 1024, 64 * 1024},
        {QStringLiteral("one line of 256 K (refused)"), ascii, 256 * 1024, 256 * 1024},
        {QStringLiteral("one line of 1 M (refused)"), ascii, 1024 * 1024, 1024 * 1024},
    };
    for (const Text& text : texts) {
        const QString& line = text.line;
        QString content;
        content.reserve(text.total + text.total / text.lineLength);
        const QString piece =
            line.repeated(text.lineLength / line.size() + 1).left(text.lineLength);
        while (content.size() < text.total) {
            content += piece;
            if (text.lineLength < text.total) {
                content += u'\n';
            }
        }
        const Figure load = measure(3, [&] {
            preview->setPlainText(content);
            paint(*preview->viewport());
        });
        preview->moveCursor(QTextCursor::End);
        const Figure key = measure(kRuns, [&] {
            preview->insertPlainText(QStringLiteral("x"));
            paint(*preview->viewport());
        });
        printRow(text.what + QStringLiteral(", load"), load);
        printRow(text.what + QStringLiteral(", a key"), key);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sizeRows();
    uncappedRows();
    textRows();
    std::fflush(stdout);
    return 0;
}
