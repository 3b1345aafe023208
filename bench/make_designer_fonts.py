#!/usr/bin/python3
"""Writes COUNT small TrueType fonts, one family each, as a type designer's machine holds
its drafts: a few Latin glyphs, ANSI code page bits, a distinct family name per file.

    make_designer_fonts.py OUT_DIR COUNT
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

CHARS = [ord(c) for c in "ABCabc 0123456789"]
SYLLABLES = ["ka", "sa", "ta", "na", "ha", "ma", "ya", "ra", "wa", "ki",
             "shi", "chi", "ni", "mi", "ri", "ku", "su", "tsu", "nu", "mu"]


def family_name(k):
    """'Kasata Draft', 'Sakana Draft', ...: distinct, spread over the alphabet."""
    word = ""
    n = k
    for _ in range(4):
        word += SYLLABLES[n % len(SYLLABLES)]
        n //= len(SYLLABLES)
    return word.capitalize() + " Draft"


def glyph(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def build(path, family):
    names = [".notdef"] + ["g%04X" % c for c in CHARS]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({c: "g%04X" % c for c in CHARS})
    fb.setupGlyf({n: glyph(600) for n in names})
    fb.setupHorizontalMetrics({n: (600, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                ulCodePageRange1=1)
    fb.setupPost()
    fb.save(path)


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    for k in range(count):
        build(os.path.join(out, "draft-%05d.ttf" % k), family_name(k))
        if (k + 1) % 2000 == 0:
            print("  %d of %d written" % (k + 1, count), flush=True)


if __name__ == "__main__":
    main()
