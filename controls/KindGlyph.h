#pragma once

#include <QIcon>

// The picture on the font-kind button: a circle, a cross and a triangle, with a grey
// outline of the same for the disabled button.
class KindGlyph
{
public:
    static QIcon icon();
};
