#include "BevelLabel.h"
#include "FontsTestMain.h"
#include "PreviewEdit.h"
#include "SampleReference.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTest>

namespace {

const QString kLowLine = QStringLiteral("Kalmoria Low Line");
const QRgb kWhite = qRgb(255, 255, 255);

// `widget` painted on white at `ratio` device pixels per pixel.
QImage painted(QWidget& widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kWhite);
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// Ink a reader sees: a pixel darker than 70% grey inside the widget's frame.
bool hasInk(const QImage& image)
{
    const QRect inside = image.rect().adjusted(4, 4, -4, -4);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 176) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The face's "_" is a thin bar below its hhea descent whose instructions round both edges
// to one pixel line: what IPA Gothic's does at most sizes under full hinting, which is what
// fontconfig chooses when nothing configures it (the tests' fonts.conf).
class tst_ThinStrokes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void underscoreIsDrawn_data();
    void underscoreIsDrawn();
};

void tst_ThinStrokes::initTestCase()
{
    QVERIFY(QFontDatabase::addApplicationFont(SampleReference::kAppFonts +
                                              "/kalmoria-low-line.ttf") >= 0);
}

void tst_ThinStrokes::underscoreIsDrawn_data()
{
    QTest::addColumn<bool>("inPreview");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("preview, scale 1") << true << 1.0;
    QTest::newRow("preview, scale 2") << true << 2.0;
    QTest::newRow("caption, scale 1") << false << 1.0;
    QTest::newRow("caption, scale 2") << false << 2.0;
}

// GIVEN the face in the preview at its default size, or as a caption's font at the interface
// font's size WHEN "_" alone is drawn THEN it leaves ink.
void tst_ThinStrokes::underscoreIsDrawn()
{
    QFETCH(bool, inPreview);
    QFETCH(qreal, ratio);
    PreviewEdit preview;
    BevelLabel caption;
    QWidget* shown = &caption;
    if (inPreview) {
        preview.setFace(kLowLine, 0);
        preview.setPointSize(12);
        preview.setPlainText(QStringLiteral("_"));
        shown = &preview;
    } else {
        QFont font(kLowLine);
        font.setPixelSize(12);
        caption.setFont(font);
        caption.setText(QStringLiteral("_"));
    }
    shown->resize(120, 40);
    QVERIFY(hasInk(painted(*shown, ratio)));
}

KALMORIA_TEST_MAIN(tst_ThinStrokes)

#include "tst_ThinStrokes.moc"
