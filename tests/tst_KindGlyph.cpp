#include "FontsTestMain.h"
#include "KindGlyph.h"

#include <QImage>
#include <QTest>

namespace {

// Palettes as Qt derives them from a desktop's window colour.
QPalette lightPalette()
{
    return QPalette(QColor(0xEF, 0xEF, 0xEF));
}

QPalette darkPalette()
{
    return QPalette(QColor(0x32, 0x32, 0x32));
}

QImage imageOf(QIcon::Mode mode, const QPalette& palette = lightPalette())
{
    return KindGlyph::icon(palette).pixmap(QSize(16, 16), mode).toImage();
}

} // namespace

class tst_KindGlyph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothImagesAre16Square_data();
    void bothImagesAre16Square();
    void normalPicture_data();
    void normalPicture();
    void disabledPictureIsGrey();
    void edgedOnADarkWindow_data();
    void edgedOnADarkWindow();
    void drawnAtTwiceTheScale_data();
    void drawnAtTwiceTheScale();
};

void tst_KindGlyph::bothImagesAre16Square_data()
{
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::newRow("normal") << QIcon::Normal;
    QTest::newRow("disabled") << QIcon::Disabled;
}

void tst_KindGlyph::bothImagesAre16Square()
{
    QFETCH(QIcon::Mode, mode);
    QCOMPARE(KindGlyph::icon(lightPalette()).availableSizes(mode), QList<QSize>{QSize(16, 16)});
    const QImage image = imageOf(mode);
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(image.pixelColor(0, 15).alpha(), 0);
    QCOMPARE(image.pixelColor(15, 15).alpha(), 0);
}

void tst_KindGlyph::normalPicture_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("circle's edge") << QPoint(0, 3) << QColor(Qt::black);
    QTest::newRow("square in the circle") << QPoint(3, 3) << QColor(Qt::red);
    QTest::newRow("dark square's corner") << QPoint(15, 0) << QColor(0x00, 0x00, 0x80);
    QTest::newRow("cross's centre") << QPoint(12, 3) << QColor(Qt::yellow);
    QTest::newRow("triangle's base") << QPoint(8, 15) << QColor(Qt::blue);
    QTest::newRow("triangle's apex") << QPoint(7, 9) << QColor(Qt::blue);
}

void tst_KindGlyph::normalPicture()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QCOMPARE(imageOf(QIcon::Normal).pixelColor(at), colour);
}

void tst_KindGlyph::disabledPictureIsGrey()
{
    const QImage image = imageOf(QIcon::Disabled);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() != 0) {
                QCOMPARE(pixel, QColor(0x80, 0x80, 0x80));
                ++drawn;
            }
        }
    }
    QVERIFY(drawn > 0);
}

void tst_KindGlyph::edgedOnADarkWindow_data()
{
    // The parts that lie on the window and would not stand out from a dark one, the circle,
    // the dark square and the triangle, keep their colours inside an edge of the palette's
    // text colour, white here; the parts on them keep theirs.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("circle's edge") << QPoint(0, 3) << QColor(Qt::white);
    QTest::newRow("inside the circle's edge") << QPoint(1, 3) << QColor(Qt::black);
    QTest::newRow("square in the circle") << QPoint(3, 3) << QColor(Qt::red);
    QTest::newRow("dark square's corner") << QPoint(15, 0) << QColor(Qt::white);
    QTest::newRow("inside the dark square's edge") << QPoint(14, 1) << QColor(0x00, 0x00, 0x80);
    QTest::newRow("cross's centre") << QPoint(12, 3) << QColor(Qt::yellow);
    QTest::newRow("triangle's base") << QPoint(8, 15) << QColor(Qt::white);
    QTest::newRow("triangle's apex") << QPoint(7, 9) << QColor(Qt::white);
    QTest::newRow("inside the triangle's edge") << QPoint(8, 12) << QColor(Qt::blue);
    QTest::newRow("outside the picture") << QPoint(8, 0) << QColor(Qt::transparent);
}

void tst_KindGlyph::edgedOnADarkWindow()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QCOMPARE(imageOf(QIcon::Normal, darkPalette()).pixelColor(at), colour);
}

void tst_KindGlyph::drawnAtTwiceTheScale_data()
{
    // GIVEN a screen at twice the scale WHEN the 16-pixel picture is asked for THEN it comes
    // in 32 by 32 pixels: its straight edges as sharp as at 16, its circle rounder than the
    // bitmap's steps doubled.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("dark square's left edge") << QPoint(18, 6) << QColor(0x00, 0x00, 0x80);
    QTest::newRow("just left of the dark square") << QPoint(17, 6) << QColor(Qt::transparent);
    QTest::newRow("square in the circle") << QPoint(4, 11) << QColor(Qt::red);
    QTest::newRow("cross's arm") << QPoint(20, 7) << QColor(Qt::yellow);
    QTest::newRow("triangle's base") << QPoint(2, 31) << QColor(Qt::blue);
}

void tst_KindGlyph::drawnAtTwiceTheScale()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    const QPixmap pixmap = KindGlyph::icon(lightPalette()).pixmap(QSize(16, 16), 2.0);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    const QImage image = pixmap.toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixelColor(at), colour);
    // Where the bitmap steps from the circle's top row to the next, the circle's edge
    // passes through the pixel.
    const int alpha = image.pixelColor(3, 1).alpha();
    QVERIFY2(alpha > 0 && alpha < 255, qPrintable(QString::number(alpha)));
}

KALMORIA_TEST_MAIN(tst_KindGlyph)
#include "tst_KindGlyph.moc"
