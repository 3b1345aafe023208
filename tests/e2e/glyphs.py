"""Whether the texts of the main window are drawn in glyphs or in missing-glyph boxes, told
from their pixels alone, whatever fonts the machine has.

A character that no font can draw comes out as a box, the same for every character: Qt's
own rectangle or the font's glyph 0, alone or sharing a wall with the next box. Its ink is
a rectangle's outline (all of its bounding box but a smoothed pixel or two) round a
rectangular hole at least half as tall. Real glyphs have rounded corners (o, 0, D, the
circles of %) or low compartments (日, #, e), and a square one (口, ロ) stands among other
shapes. So a text whose ink holds two such holes of one height, give or take a pixel, shows
boxes."""
import collections

import atspi
import x11

FOUR = ((1, 0), (-1, 0), (0, 1), (0, -1))
EIGHT = FOUR + ((1, 1), (1, -1), (-1, 1), (-1, -1))
SMOOTHED = 2  # pixels of a box's bounding box that a smoothed wall may leave blank


def ink_mask(image, contrast=48):
    """Which pixels are ink: darker by `contrast` than the light end of the image (the
    faint edges of smoothed strokes count), as rows of booleans."""
    levels = [[x11.luminance(image.rgb(x, y)) for x in range(image.width)]
              for y in range(image.height)]
    ordered = sorted(v for row in levels for v in row)
    dark = ordered[len(ordered) * 4 // 5] - contrast
    return [[v < dark for v in row] for row in levels]


def regions(cells, neighbours):
    """The connected regions of the set of (x, y) `cells`."""
    left, found = set(cells), []
    while left:
        region = [left.pop()]
        todo = list(region)
        while todo:
            x, y = todo.pop()
            for dx, dy in neighbours:
                near = (x + dx, y + dy)
                if near in left:
                    left.remove(near)
                    region.append(near)
                    todo.append(near)
        found.append(region)
    return found


def bounds(cells):
    xs, ys = [c[0] for c in cells], [c[1] for c in cells]
    return min(xs), min(ys), max(xs), max(ys)


def box_holes(mask):
    """The heights of the holes of the missing-glyph boxes in `mask`."""
    ink = {(x, y) for y, row in enumerate(mask) for x, v in enumerate(row) if v}
    heights = []
    for part in regions(ink, EIGHT):
        x0, y0, x1, y1 = bounds(part)
        if y1 - y0 < 3 or x1 - x0 < 2:
            continue
        background = {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)} - set(part)
        holes, outside = [], 0
        for area in regions(background, FOUR):
            hx0, hy0, hx1, hy1 = bounds(area)
            if hx0 == x0 or hx1 == x1 or hy0 == y0 or hy1 == y1:
                outside += len(area)
            elif len(area) == (hx1 - hx0 + 1) * (hy1 - hy0 + 1):
                holes.append(hy1 - hy0 + 1)
        if outside <= SMOOTHED:
            heights += [h for h in holes if 2 * h >= y1 - y0 + 1]
    return heights


def boxes(image):
    """How many missing-glyph boxes of one height `image` shows, when it shows two or more;
    0 otherwise."""
    heights = collections.Counter(box_holes(ink_mask(image)))
    most = max((heights[h] + heights[h + 1] for h in heights), default=0)
    return most if most >= 2 else 0


def texts(program):
    """(what, screen rectangle) of each text of the main window that Qt draws: the menu bar's
    captions, the list's title (up to its check boxes, whose indicators are boxes of another
    kind) and header, the check boxes, the family's label, the preview's text and the status
    panels that say something."""
    main = program.main
    vertical, truetype = (program.find("check box", name, main)
                          for name in ("縦書(R)", "TrueType"))
    preview = program.find("text", "フォントのプレビュー(編集可)", main)
    title = program.rect(program.find("label", "フォント", main))
    title[2] = program.rect(vertical)[0] - title[0]
    found = [("menu item %r" % name, program.rect(program.find("menu item", name, main)))
             for name in ("ファイル(F)", "設定(O)")]
    found += [("label 'フォント'", title), ("the list's header", program.rect(program.header()))]
    found += [("check box %r" % node.get_name(), program.rect(node))
              for node in (vertical, truetype)]
    family = next(n for n in atspi.children(preview.get_parent())
                  if n.get_role_name() == "label")
    found.append(("the family's label %r" % family.get_name(), program.rect(family)))
    # The viewport: the largest of the preview's parts (the others hold its scroll bars).
    viewport = max(atspi.children(preview), key=lambda n: atspi.rect(n)[2] * atspi.rect(n)[3])
    found.append(("the preview's text", program.rect(viewport)))
    found += [("status panel %r" % panel.get_name(), program.rect(panel))
              for panel in program.screen.status_panels(main) if panel.get_name()]
    return found


def missing_glyphs(program):
    """What is wrong: each text of the main window that shows missing-glyph boxes."""
    problems = []
    for what, rect in texts(program):
        if rect[2] > 0 and rect[3] > 0:
            found = boxes(x11.wait_for_still_pixels(program.disp, rect))
            if found:
                problems.append("%s shows %d missing-glyph boxes" % (what, found))
    return problems
