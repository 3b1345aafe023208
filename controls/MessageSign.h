#pragma once

#include <QMessageBox>

class QPalette;

// The signs of the program's message boxes, drawn from their shapes at the screen's scale: the
// style's own are bitmaps of one size, which a larger scale blurs. On a grid of 16 units, their
// upright strokes fall on whole pixels at the style's sizes.
class MessageSign
{
public:
    // The sign of `icon` (Information, Warning or Critical), `size` pixels square at `ratio`
    // device pixels to the pixel; the information sign in the highlight colours of `palette`.
    // Null for any other icon.
    static QPixmap pixmap(QMessageBox::Icon icon, int size, qreal ratio, const QPalette& palette);
    // Shows the sign of `box`'s icon, drawn at its scale, in place of the style's.
    static void replaceIcon(QMessageBox* box);
};
