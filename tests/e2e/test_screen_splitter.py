#!/usr/bin/python3
"""The splitter dragged with the real mouse: the font panel takes the width at which the
divider is let go, from 30 pixels up, and closes at 30 or less; a later drag opens it again."""
import sys

import x11

# (where the divider is let go, in pixels from the window's left edge; the panel's width)
DRAGS = [
    (50, 50),
    (31, 31),
    (150, 150),
    (30, 0),
    (120, 120),
    (20, 0),
]


def layout(report):
    """(the splitter's rectangle, the font panel's width, the view panel's left edge)."""
    splitter = x11.widget_in(report, "Splitter")["rect"]
    panel = x11.widget_in(report, "FontPanel")
    # QSplitter moves a closed panel out of its sight instead of hiding it.
    shown = panel and panel["rect"][1] == splitter[1] and panel["rect"][0] >= splitter[0]
    return splitter, panel["rect"][2] if shown else 0, x11.widget_in(report, "ViewPanel")["rect"][0]


def main():
    failures = []
    with x11.Program(sys.argv[1]) as program:
        for release, expected in DRAGS:
            splitter, width, view = layout(program.report.read())
            # Grab the divider at its first pixel, right of the panel, halfway down.
            y = splitter[1] + splitter[3] // 2
            x11.drag(program.disp, (splitter[0] + width, y), (splitter[0] + release, y))
            try:
                report = program.report.wait(lambda r: layout(r)[2] != view, timeout=5,
                                             what="the view panel to move")
            except TimeoutError:
                report = program.report.read()
            _, width, view = layout(report)
            if width != expected or view != splitter[0] + width + 2:
                failures.append("let go at %d: the panel is %d wide and the view starts at "
                                "%d, expected %d and %d"
                                % (release, width, view - splitter[0], expected, expected + 2))
    if failures:
        raise AssertionError("\n".join(failures))
    print("%d passed, 0 failed" % len(DRAGS))


if __name__ == "__main__":
    main()
