#!/usr/bin/python3
"""The splitter dragged with the real mouse: the font panel takes the width at which the
divider is let go, from 30 pixels up, and closes at 30 or less; a later drag opens it again."""
import sys

import sessions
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


def layout(program):
    """(the splitter's rectangle, the font panel's width, the view panel's left edge): the
    panels are the containers of the font list and of the preview."""
    splitter = program.rect(program.find("split pane", ""))
    width = program.rect(program.find("list", "フォント").get_parent())[2] if shown(program) else 0
    view = program.rect(program.find("text", "フォントのプレビュー(編集可)").get_parent())
    return splitter, width, view[0]


def shown(program):
    """Whether the font panel is on the screen: QSplitter moves a closed panel out of sight."""
    try:
        panel = program.find("list", "フォント", timeout=0).get_parent()
    except TimeoutError:
        return False
    splitter = program.rect(program.find("split pane", ""))
    rect = program.rect(panel)
    return rect[1] == splitter[1] and rect[0] >= splitter[0] and rect[2] > 0


def dragged(program, release, expected):
    splitter, width, view = layout(program)
    # Grab the divider at its first pixel, right of the panel, halfway down.
    y = splitter[1] + splitter[3] // 2
    x11.drag(program.disp, (splitter[0] + width, y), (splitter[0] + release, y))
    try:
        x11.wait_until(lambda: layout(program)[2] != view, timeout=5,
                       what="the view panel to move")
    except TimeoutError:
        pass
    _, width, view = layout(program)
    if width != expected or view != splitter[0] + width + 2:
        return ["the panel is %d wide and the view starts at %d, expected %d and %d"
                % (width, view - splitter[0], expected, expected + 2)]
    return []


if __name__ == "__main__":
    with sessions.own_folder(sys.argv[1]) as running:
        sessions.run(DRAGS, lambda drag: dragged(running, *drag),
                     lambda drag: "let go at %d" % drag[0])
