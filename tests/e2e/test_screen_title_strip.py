#!/usr/bin/python3
"""The font panel's title strip in the widest Japanese interface font Debian has, Noto Sans CJK
JP, with no narrower one installed, at the default size and at twice the size: its caption
and the check boxes' captions drawn whole and apart, and the kind button whole inside the
panel; so again after the splitter is dragged narrower and back; and, dragged to the width
the layout was drawn for, narrower than this font needs, the check boxes and the kind button
still whole, drawn as they were."""
import os
import sys
import tempfile

import sessions
import x11
from test_screen_captions import caption_problems
from test_screen_splitter import layout

NOTO = "/usr/share/fonts/opentype/noto"
SCALES = [1, 2]
DESIGN_WIDTH = 199  # the panel's width as the layout was drawn
CAPTIONS = [("label", "フォント"), ("check box", "縦書(R)"), ("check box", "TrueType")]
KIND_BUTTON = ("push button", "フォントの種類")


def write_fonts_conf(folder):
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n"
                % (NOTO, os.path.join(folder, "fontconfig")))
    return conf


def drag_divider(program, release):
    """Drags the divider from where it is to `release` screen pixels from the window's left
    edge, as the splitter test does."""
    splitter, width, view = layout(program)
    y = splitter[1] + splitter[3] // 2
    x11.drag(program.disp, (splitter[0] + width, y), (splitter[0] + release, y))
    x11.wait_until(lambda: layout(program)[2] != view, timeout=5, what="the view panel to move")


def controls_drawn(program, controls):
    """The pixels of each control, by (role, name)."""
    return {control: x11.wait_for_still_pixels(program.disp, program.rect(program.find(*control)))
            for control in controls}


def strip_problems(program, captions):
    """What is wrong with the strip: captions cut or touching another control, the kind
    button reaching out of the panel or onto its frame."""
    problems = []
    for role, name in captions:
        found, _ = caption_problems(program, program.main, program.find(role, name))
        problems += ["%s %r: %s" % (role, name, p) for p in found]
    splitter, width, _ = layout(program)
    button = program.rect(program.find(*KIND_BUTTON))
    inner_right = splitter[0] + width - program.ratio  # the panel's frame
    if button[0] < splitter[0] or button[0] + button[2] > inner_right:
        problems.append("the kind button spans %d to %d, the panel %d to %d" % (
            button[0], button[0] + button[2], splitter[0], inner_right))
    return problems


def changed(program, before):
    return ["%s %r is drawn otherwise than at the start" % control
            for control, pixels in controls_drawn(program, before).items()
            if pixels != before[control]]


def strip_whole(scale, fonts_conf):
    design = DESIGN_WIDTH * scale  # screen pixels
    with x11.Xvfb(2400, 1800) as screen:
        try:
            with sessions.own_folder(sys.argv[1], display_name=screen,
                                     env={"QT_SCALE_FACTOR": str(scale),
                                          "FONTCONFIG_FILE": fonts_conf}) as program:
                problems = ["at the start: " + p for p in strip_problems(program, CAPTIONS)]
                whole = controls_drawn(program, CAPTIONS[1:] + [KIND_BUTTON])
                opened = layout(program)[1]
                drag_divider(program, opened // 2)
                drag_divider(program, opened)
                problems += ["dragged narrower and back: " + p
                             for p in strip_problems(program, CAPTIONS) + changed(program, whole)]
                drag_divider(program, design)
                problems += ["at %d pixels: %s" % (DESIGN_WIDTH, p)
                             for p in strip_problems(program, CAPTIONS[1:]) +
                             changed(program, whole)]
        finally:
            sessions.close_display(screen)
    return problems


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        conf = write_fonts_conf(folder)
        sessions.run(SCALES, lambda scale: strip_whole(scale, conf),
                     lambda scale: "scale %d" % scale)
