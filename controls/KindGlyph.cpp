#include "KindGlyph.h"

#include <QBitmap>
#include <QPixmap>

namespace {

// Two 16 by 16 images side by side, normal then disabled, in the 16 colours of a button
// glyph; olive, the colour of the bottom-left pixel, stands for transparent.
const char* const kindGlyphXpm[] = {
    "32 16 7 1",
    ". c #808000",
    "# c #000000",
    "r c #FF0000",
    "n c #000080",
    "y c #FFFF00",
    "b c #0000FF",
    "g c #808080",
    "..####...nnnnnnn..gggg...ggggggg",
    ".######..nnnynnn.g....g..g.....g",
    "##rrrr##.nnnynnng.gggg.g.g..g..g",
    "##rrrr##.nyyyyyng.g..g.g.g.ggg.g",
    "##rrrr##.nnnynnng.g..g.g.g..g..g",
    "##rrrr##.nnnynnng.gggg.g.g.....g",
    ".######..nnnnnnn.g....g..ggggggg",
    "..####............gggg..........",
    "................................",
    ".......bb..............gg.......",
    "......bbbb............g..g......",
    ".....bbbbbb..........g....g.....",
    "....bbbbbbbb........g......g....",
    "...bbbbbbbbbb......g........g...",
    "..bbbbbbbbbbbb....g..........g..",
    ".bbbbbbbbbbbbbb..gggggggggggggg.",
};

constexpr int imageSize = 16;

QPixmap cutImage(const QPixmap& glyph, int index, const QColor& transparent)
{
    QPixmap image = glyph.copy(index * imageSize, 0, imageSize, imageSize);
    image.setMask(image.createMaskFromColor(transparent));
    return image;
}

} // namespace

QIcon KindGlyph::icon()
{
    const QPixmap glyph(kindGlyphXpm);
    const QColor transparent = glyph.toImage().pixelColor(0, glyph.height() - 1);
    QIcon icon;
    icon.addPixmap(cutImage(glyph, 0, transparent), QIcon::Normal);
    icon.addPixmap(cutImage(glyph, 1, transparent), QIcon::Disabled);
    return icon;
}
