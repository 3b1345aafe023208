/*
 * Checks the integer arithmetic behind font sizes: a multiplication followed by a rounded
 * division, the conversion between points and character heights built on it, and the wheel's
 * steps. The rows concentrate on rounding, signs and the ends of the int range, where a result
 * must be -1 or stay put instead of overflowing.
 */
#include "PointSize.h"

#include <QTest>

#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

} // namespace

class tst_PointSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mulDivAsTheDesktopDoes_data();
    void mulDivAsTheDesktopDoes();
    void pointsAndCharacterHeights_data();
    void pointsAndCharacterHeights();
    void stepped_data();
    void stepped();
};

void tst_PointSize::mulDivAsTheDesktopDoes_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("result");
    QTest::newRow("points to pixels") << 12 << 96 << 72 << 16;
    QTest::newRow("below a half rounds down") << 1 << 96 << 72 << 1;
    // 1 * 3 / 2 is 1.5 and gives 2; its negative gives -2, and 10 / -4 = -2.5 gives -3.
    QTest::newRow("a half rounds away from zero") << 1 << 3 << 2 << 2;
    QTest::newRow("a negative half too") << -1 << 3 << 2 << -2;
    QTest::newRow("negative divisor") << 10 << 1 << -4 << -3;
    // The product is 2^32, too large for an int, though the quotient 2^29 fits; the intermediate
    // value needs more than 32 bits.
    QTest::newRow("product beyond 32 bits") << (1 << 30) << 4 << 8 << (1 << 29);
    QTest::newRow("INT_MIN itself fits") << kMin << 1 << 1 << kMin;
    QTest::newRow("too large: -1") << kMax << 96 << 72 << -1;
    QTest::newRow("too small: -1") << kMin << 96 << 72 << -1;
    QTest::newRow("INT_MIN / -1 does not fit: -1") << kMin << 1 << -1 << -1;
    QTest::newRow("divisor 0: -1") << 5 << 5 << 0 << -1;
}

void tst_PointSize::mulDivAsTheDesktopDoes()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QTEST(PointSize::mulDiv(a, b, c), "result");
}

void tst_PointSize::pointsAndCharacterHeights_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("readBack");
    // 16 * 96 / 72 = 21.33 rounds to 21 and is negated; back, 21 * 72 / 96 = 15.75 rounds to 16.
    QTest::newRow("16 points at 96 dpi") << 16 << 96 << -21 << 16;
    QTest::newRow("9 points at 96 dpi: 12 pixels") << 9 << 96 << -12 << 9;
    QTest::newRow("1 point at 96 dpi: rounds to 1 pixel, 1 point") << 1 << 96 << -1 << 1;
    QTest::newRow("10 points at 120 dpi") << 10 << 120 << -17 << 10;
    QTest::newRow("0 points: the default height") << 0 << 96 << 0 << 0;
    QTest::newRow("-1 point: a cell height, kept") << -1 << 96 << 1 << -1;
    // The failed multiplication's -1 is negated to 1, which reads back as -1 point: the original
    // size is lost.
    QTest::newRow("INT_MAX does not fit: a cell one pixel high") << kMax << 96 << 1 << -1;
    QTest::newRow("INT_MIN does not fit either") << kMin << 96 << 1 << -1;
}

void tst_PointSize::pointsAndCharacterHeights()
{
    QFETCH(int, points);
    QFETCH(int, pixelsPerInch);
    QFETCH(int, height);
    QCOMPARE(PointSize::toCharacterHeight(points, pixelsPerInch), height);
    // Starts from the expected height, just found equal to the computed one.
    QTEST(PointSize::fromCharacterHeight(height, pixelsPerInch), "readBack");
}

void tst_PointSize::stepped_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("angleDelta");
    QTest::addColumn<int>("next");
    QTest::newRow("a notch towards the user: larger") << 16 << -120 << 17;
    QTest::newRow("a notch away: smaller") << 16 << 120 << 15;
    QTest::newRow("three notches at once") << 16 << 360 << 13;
    QTest::newRow("part of a notch: nothing") << 16 << 119 << 16;
    // -180 / 120 = -1.5 is cut toward zero, so only one step is taken and the half is dropped.
    QTest::newRow("a notch and a half: one") << 16 << -180 << 17;
    QTest::newRow("below 1 goes on") << 0 << 120 << -1;
    // One step further would overflow, so the size stays at the limit.
    QTest::newRow("INT_MAX stays") << kMax << -120 << kMax;
    QTest::newRow("INT_MIN stays") << kMin << 120 << kMin;
}

void tst_PointSize::stepped()
{
    QFETCH(int, points);
    QFETCH(int, angleDelta);
    QTEST(PointSize::stepped(points, angleDelta), "next");
}

QTEST_MAIN(tst_PointSize)
#include "tst_PointSize.moc"
