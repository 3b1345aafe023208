#!/usr/bin/python3
"""Every caption of the main window and of 環境設定 is drawn whole, with its accelerator
letter, at the default size and at twice the size (QT_SCALE_FACTOR=2): laid out inside what
its control shows, covered by no control, and on the screen as wide as the font makes it,
not cut at an edge."""
import sys

import x11

MAIN_WINDOW = ["Label1", "ShowRowFont", "ShowTrueTypeOnly", "FontsHeader.1", "FontsHeader.2",
               "FontNameLabel", "FileMenu", "OptionMenu", "StatusPanel1", "StatusPanel3"]
OPTIONS_DIALOG = ["MiniPreviewString", "MiniPreviewFontName", "FontSize", "OKBtn", "CancelBtn"]
SCALES = [1, 2]


def right(rect):
    return rect[0] + rect[2]


def intersect(a, b):
    x, y = max(a[0], b[0]), max(a[1], b[1])
    return [x, y, max(0, min(right(a), right(b)) - x), max(0, min(a[1] + a[3], b[1] + b[3]) - y)]


def caption_problems(disp, window, name):
    """What is wrong with the caption of `name` in the report entry `window`, as text."""
    widget = next(w for w in window["widgets"] if w["name"] == name)
    ratio = window["ratio"]
    caption, area = widget["captionRect"], intersect(widget["textArea"], widget["clip"])
    problems = []
    if caption[0] < area[0] or right(caption) > right(area):
        problems.append("laid out at %r, beyond the %r it shows" % (caption, area))
    for sibling in widget.get("above") or []:
        cover = next(w for w in window["widgets"] if w["name"] == sibling)["rect"]
        if intersect(caption, cover)[2] and intersect(caption, cover)[3]:
            problems.append("covered by %s" % sibling)
    # On the screen: the ink across the caption's line, a little beyond either end, as wide
    # as the font's glyphs (hinting, smoothing and rounded advances make it a few pixels more
    # or less; a cut letter takes more).
    pad = tolerance = 3 * ratio
    x0, x1 = max(area[0], caption[0] - pad), min(right(area), right(caption) + pad)
    band = intersect([x0, caption[1], x1 - x0, caption[3]], area)
    ink = x11.ink_columns(x11.wait_for_still_pixels(disp, band))
    if not ink:
        problems.append("nothing drawn")
    else:
        drawn = ink[-1] - ink[0] + 1
        if drawn < widget["inkWidth"] - tolerance:
            problems.append("drawn %d pixels wide of %d" % (drawn, widget["inkWidth"]))
        if x1 == right(area) and ink[-1] == band[2] - 1:
            problems.append("cut at the edge of its control")
    return ["%s %r: %s" % (name, widget["caption"], p) for p in problems]


def check_window(disp, window, names, scale):
    problems = []
    for name in names:
        problems += ["scale %d, %s" % (scale, p) for p in caption_problems(disp, window, name)]
    return problems


def main():
    failures = []
    for scale in SCALES:
        with x11.Xvfb(2400, 1800) as screen:
            with x11.Program(sys.argv[1], env={"QT_SCALE_FACTOR": str(scale)},
                             display_name=screen) as program:
                failures += check_window(program.disp, program.main_window(), MAIN_WINDOW, scale)
                x11.key(program.disp, "o", ["Alt_L"])
                x11.key(program.disp, "e")
                dialog = program.report.wait_for_window("OptionDialog")
                failures += check_window(program.disp, dialog, OPTIONS_DIALOG, scale)
                program.activate(x11.window_by_id(program.disp, dialog["id"]))
                x11.key(program.disp, "Escape")
                program.report.wait(lambda r: not x11.window_in(r, "OptionDialog"),
                                    what="the dialog to close")
    if failures:
        raise AssertionError("\n".join(failures))
    print("%d passed, 0 failed" % (len(SCALES) * (len(MAIN_WINDOW) + len(OPTIONS_DIALOG))))


if __name__ == "__main__":
    main()
