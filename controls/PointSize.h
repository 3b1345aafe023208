#pragma once

// The preview's size arithmetic, as the desktop's font dialogs of old did it: points and
// character heights (negative: pixels) converted through mulDiv at the screen's resolution.
class PointSize
{
public:
    // a * b / c rounded to the nearest integer, halves away from zero, computed in 64 bits; -1
    // when c is 0 or the result does not fit in an int, as the Windows function of that name
    // returns.
    static int mulDiv(int a, int b, int c);
    // Points as read back from a character height, rounded.
    static int fromCharacterHeight(int height, int pixelsPerInch);
    // The character height of `points`. No bounds: 0 and negative sizes are kept as they are;
    // a size whose pixel height does not fit in an int gives a cell one pixel high, from the -1
    // that mulDiv returns then.
    static int toCharacterHeight(int points, int pixelsPerInch);
    // A point smaller for each notch turned towards the user (`angleDelta` in eighths of a
    // degree, 120 a notch), a point larger for each notch away; a part of a notch changes
    // nothing. Kept to an int.
    static int stepped(int points, int angleDelta);
};
