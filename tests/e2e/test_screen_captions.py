#!/usr/bin/python3
"""Every caption of the main window and of 環境設定 is drawn whole, with its accelerator
letter, at the default size and at twice the size (QT_SCALE_FACTOR=2): its ink lies inside
what its control shows, clear of the edges it would be cut at, touches no other control, and
is twice as wide at twice the size (a caption cut at one size is narrower there)."""
import collections
import sys

import atspi
import sessions
import x11

# (role, accessible name) of each captioned control; the status panels by their number.
MAIN_WINDOW = [("label", "フォント"), ("check box", "縦書(R)"), ("check box", "TrueType"),
               ("header", None), ("label", "ＭＳ Ｐゴシック"), ("menu item", "ファイル(F)"),
               ("menu item", "設定(O)"), ("status panel", 1), ("status panel", 3)]
OPTIONS_DIALOG = [("panel", "ミニプレビューの文章(S)"), ("check box", "フォント名を使用する(N)"),
                  ("panel", "プレビューのフォントサイズ(F)"), ("push button", "OK"),
                  ("push button", "キャンセル")]
SCALES = [1, 2]
GLYPH = 16  # no glyph of a 12-pixel caption is larger: longer ink is a frame or a line


def right(rect):
    return rect[0] + rect[2]


def intersect(a, b):
    x, y = max(a[0], b[0]), max(a[1], b[1])
    return [x, y, max(0, min(right(a), right(b)) - x), max(0, min(a[1] + a[3], b[1] + b[3]) - y)]


def control(program, window, role, name):
    if role == "status panel":
        return program.screen.status_panels(window)[name]
    if role == "header":
        return program.header()
    return program.find(role, name, window)


def ancestors(node):
    found = []
    while node is not None:
        found.append(node)
        node = node.get_parent()
    return found


def ink_parts(image, masked, ratio):
    """The connected parts of the ink of `image` (darker than its light end), leaving out the
    rectangles `masked` (image pixels): (glyph-sized boxes, pixels of longer lines such as
    frames). Boxes are [x0, y0, x1, y1], inclusive; specks of a pixel or two (a frame's
    smoothed corner) count as neither."""
    levels = sorted(x11.luminance(image.rgb(x, y))
                    for y in range(image.height) for x in range(image.width))
    dark = levels[len(levels) * 4 // 5] - 48

    def ink(x, y):
        return (x11.luminance(image.rgb(x, y)) < dark and
                not any(m[0] <= x < right(m) and m[1] <= y < m[1] + m[3] for m in masked))
    seen, glyphs, lines = set(), [], []
    for y in range(image.height):
        for x in range(image.width):
            if (x, y) in seen or not ink(x, y):
                continue
            seen.add((x, y))
            todo, part = [(x, y)], [(x, y)]
            while todo:
                px, py = todo.pop()
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if (0 <= nx < image.width and 0 <= ny < image.height and
                            (nx, ny) not in seen and ink(nx, ny)):
                        seen.add((nx, ny))
                        todo.append((nx, ny))
                        part.append((nx, ny))
            xs, ys = [p[0] for p in part], [p[1] for p in part]
            box = [min(xs), min(ys), max(xs), max(ys)]
            if box[2] - box[0] >= GLYPH * ratio or box[3] - box[1] >= GLYPH * ratio:
                lines += part
            elif len(part) > 2 * ratio:
                glyphs.append(box)
    return glyphs, lines


def caption_ink(image, masked, ratio):
    """The caption's ink box [x0, y0, x1, y1] and the columns where a line runs down most of
    its height: where a frame clips it."""
    glyphs, lines = ink_parts(image, masked, ratio)
    if not glyphs:
        return None, []
    box = [min(g[0] for g in glyphs), min(g[1] for g in glyphs),
           max(g[2] for g in glyphs), max(g[3] for g in glyphs)]
    down = collections.Counter(x for x, y in lines if box[1] <= y <= box[3])
    return box, sorted(x for x, rows in down.items() if 2 * rows >= box[3] - box[1] + 1)


def caption_problems(program, window, node):
    """What is wrong with the caption of `node`, and the width of its ink."""
    area = program.rect(node)
    for outer in ancestors(node)[1:]:
        if outer.get_role_name() != "application":
            area = intersect(area, program.rect(outer))
    lineage = ancestors(node)
    others = [program.rect(n) for n in atspi.walk(window) if n not in lineage and
              n.get_role_name() not in ("popup menu",)]
    others = [intersect(o, area) for o in others if o[2] and o[3] and
              intersect(o, area)[2] and intersect(o, area)[3] and intersect(o, area) != area]
    masked = [[o[0] - area[0], o[1] - area[1], o[2], o[3]] for o in others]
    box, lines = caption_ink(x11.wait_for_still_pixels(program.disp, area), masked,
                             program.ratio)
    if box is None:
        return ["nothing drawn"], 0
    problems = []
    # Clipped text runs into the edge or the frame it is clipped at: whole, a blank column
    # keeps it apart from either. A caption too wide runs out at its end, where the frame may
    # be drawn too light to count as ink: there it takes two. A check box's indicator, not
    # its caption, is at its left.
    left = max([x for x in lines if x < box[0]], default=-1)
    right_end = min([x for x in lines if x > box[2]], default=area[2])
    if box[0] - left < 2 and node.get_role_name() != "check box":
        problems.append("cut at the left, at %d" % (area[0] + left + 1))
    if right_end - box[2] < 3:
        problems.append("cut at the right, at %d" % (area[0] + right_end))
    touching = [m for m in masked if box[0] - 1 < right(m) and m[0] <= box[2] + 1 and
                box[1] - 1 < m[1] + m[3] and m[1] <= box[3] + 1]
    if touching:
        problems.append("runs into another control at %r" % ([area[0] + touching[0][0],
                                                               area[1] + touching[0][1]],))
    return problems, box[2] - box[0] + 1


def check_window(program, window, controls, widths):
    problems = []
    for role, name in controls:
        node = control(program, window, role, name)
        found, width = caption_problems(program, window, node)
        key = (role, name)
        if key in widths and width < widths[key] * program.ratio * 0.9 - 4:
            found.append("%d pixels wide, %d at the default size" % (width, widths[key]))
        widths.setdefault(key, width)
        problems += ["%s %r: %s" % (role, node.get_name() or name, p) for p in found]
    return problems


def captions_whole(scale, widths):
    with x11.Xvfb(2400, 1800) as screen:
        try:
            with sessions.own_folder(sys.argv[1], env={"QT_SCALE_FACTOR": str(scale)},
                                     display_name=screen) as program:
                problems = check_window(program, program.main, MAIN_WINDOW, widths)
                x11.key(program.disp, "o", ["Alt_L"])
                x11.key(program.disp, "e")
                dialog = program.screen.window("環境設定")
                problems += check_window(program, dialog, OPTIONS_DIALOG, widths)
                program.activate(dialog)
                x11.key(program.disp, "Escape")
                x11.wait_until(lambda: len(program.screen.windows()) == 1,
                               what="the dialog to close")
        finally:
            sessions.close_display(screen)
    return problems


if __name__ == "__main__":
    WIDTHS = {}
    sessions.run(SCALES, lambda scale: captions_whole(scale, WIDTHS),
                 lambda scale: "scale %d" % scale)
