/*
 * Compares the two colours' lightness and changes the copy only when the window is strictly
 * darker.
 */
#include "CheckBoxPalette.h"

#include <QPalette>

QPalette checkBoxPalette(const QPalette& palette)
{
    QPalette boxes = palette;
    const QColor text = boxes.color(QPalette::WindowText);
    if (boxes.color(QPalette::Window).lightness() < text.lightness()) {
        boxes.setColor(QPalette::Window, text);
    }
    return boxes;
}
