#include "FontsTestMain.h"
#include "KindGlyph.h"

#include <QImage>
#include <QTest>

namespace {

QImage imageOf(QIcon::Mode mode)
{
    return KindGlyph::icon().pixmap(QSize(16, 16), mode).toImage();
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
    QCOMPARE(KindGlyph::icon().availableSizes(mode), QList<QSize>{QSize(16, 16)});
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

KALMORIA_TEST_MAIN(tst_KindGlyph)
#include "tst_KindGlyph.moc"
