#include "PointSize.h"

#include <QtGlobal>

#include <limits>

namespace {

// -value without overflow: INT_MIN stays as it is, as two's complement negation leaves it.
int negated(int value)
{
    return value == std::numeric_limits<int>::min() ? value : -value;
}

} // namespace

int PointSize::mulDiv(int a, int b, int c)
{
    if (c == 0) {
        return -1;
    }
    // |a * b| < 2^62 and |c| <= 2^31: every step below fits in 64 bits.
    const qint64 product = qint64(a) * b;
    const qint64 divisor = c;
    const qint64 magnitude =
        ((product < 0 ? -product : product) + (divisor < 0 ? -divisor : divisor) / 2) /
        (divisor < 0 ? -divisor : divisor);
    const qint64 result = (product < 0) != (divisor < 0) ? -magnitude : magnitude;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max()) {
        return -1;
    }
    return int(result);
}

int PointSize::fromCharacterHeight(int height, int pixelsPerInch)
{
    return negated(mulDiv(height, 72, pixelsPerInch));
}

int PointSize::toCharacterHeight(int points, int pixelsPerInch)
{
    return negated(mulDiv(points, pixelsPerInch, 72));
}

int PointSize::stepped(int points, int angleDelta)
{
    const qint64 next = qint64(points) - angleDelta / 120;
    return int(qBound(qint64(std::numeric_limits<int>::min()), next,
                      qint64(std::numeric_limits<int>::max())));
}
