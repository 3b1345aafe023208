#pragma once

class QPalette;

// The palette for a check box on a window of `palette`. Fusion frames a box a shade darker
// than the window colour, which on a dark window leaves an unframed dark square: there the box
// takes the text colour for its window colour, so that the frame is a shade darker than the
// text.
QPalette checkBoxPalette(const QPalette& palette);
