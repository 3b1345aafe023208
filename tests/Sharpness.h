#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Whether the upright left side of a shape filled with `inner`, drawn over `outer`, is sharp
// in `area` of `image`: in the middle one of the rows that hold `inner`, its leftmost pixel
// borders a pixel of `outer`. A picture drawn at the screen's scale puts such a side between
// two device pixels; one drawn in fewer pixels and scaled up smoothly blends the two colours
// over a pixel or more.
inline bool sharpLeftSide(const QImage& image, const QRect& area, const QColor& inner,
                          const QColor& outer)
{
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == inner) {
                rows.append(y);
                break;
            }
        }
    }
    if (rows.isEmpty()) {
        return false;
    }
    const int y = rows[rows.size() / 2];
    for (int x = area.left() + 1; x <= area.right(); ++x) {
        if (image.pixelColor(x, y) == inner) {
            return image.pixelColor(x - 1, y) == outer;
        }
    }
    return false;
}
