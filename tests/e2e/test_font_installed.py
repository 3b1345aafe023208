#!/usr/bin/python3
"""A font installed while the program runs: copied into a font folder of the program's
fontconfig file, F5 at once (long before fontconfig's own 30-second rescan interval) lists it,
and its row and its preview look exactly as they do after a fresh start, with the font there
from the beginning: drawn in its own face, not in a stand-in."""
import os
import shutil
import sys
import tempfile

import sessions
import x11

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
LATE_FONT = os.path.join(FIXTURES, "app-fonts", "kalmoria-late.ttf")
# The interface draws Japanese captions with it, as in the other tests.
JAPANESE_FONTS = "/usr/share/fonts/opentype/ipafont-gothic"


def write_fonts_conf(folder):
    """A fontconfig file listing the fixture fonts and an empty folder to install into."""
    watched = os.path.join(folder, "fonts")
    os.makedirs(watched)
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n")
        for directory in (os.path.join(FIXTURES, "fonts"), JAPANESE_FONTS, watched):
            f.write("  <dir>%s</dir>\n" % os.path.realpath(directory))
        f.write("  <cachedir>%s</cachedir>\n</fontconfig>\n" % os.path.join(folder, "cache"))
    return conf, watched


# The list and the preview by role and accessible name.
CONTROLS = {"FontList": ("list", "フォント"), "Preview": ("text", "フォントのプレビュー(編集可)")}


def rect_of(program, name):
    return program.rect(program.find(*CONTROLS[name]))


def last_ink_line(image, frame=4):
    """The lowest pixel line that differs from the empty lines above the list's frame at the
    bottom (the list is shorter than its view)."""
    background = image.row(image.height - frame)
    return max(y for y in range(image.height - frame) if image.row(y) != background)


def first_differing_row(before, after, row_height=24):
    """The index of the first list row whose pixels differ: where a row was put in."""
    for y in range(after.height):
        if y >= before.height or before.row(y) != after.row(y):
            return y // row_height
    return None


def select_row(program, list_rect, row, row_height=24):
    x, y, width, _ = list_rect
    x11.click(program.disp, x + width // 2, y + 2 + row * row_height + row_height // 2)


def drawn_as_at_start(built):
    with tempfile.TemporaryDirectory() as folder:
        conf, watched = write_fonts_conf(folder)
        env = {"FONTCONFIG_FILE": conf}

        with sessions.own_folder(built, env=env) as running:
            list_rect = rect_of(running, "FontList")
            before = x11.wait_for_still_pixels(running.disp, list_rect)
            shutil.copy(LATE_FONT, watched)
            x11.key(running.disp, "F5")
            # The list ends a row lower once the refresh is done; the wait box it shows
            # meanwhile changes other pixels of the list.
            below = last_ink_line(before) + 24
            try:
                x11.wait_until(lambda: x11.grab(running.disp, list_rect).row(below)
                               != before.row(below), timeout=10, what="the new family's row")
            except TimeoutError:
                raise AssertionError("F5 did not list the font installed a moment before")
            after = x11.wait_for_still_pixels(running.disp, list_rect)
            row = first_differing_row(before, after)
            select_row(running, list_rect, row)
            x11.wait_until(lambda: x11.grab(running.disp, list_rect) != after,
                           what="the row to be selected")
            running_list = x11.wait_for_still_pixels(running.disp, list_rect)
            running_preview = x11.wait_for_still_pixels(running.disp,
                                                         rect_of(running, "Preview"))

        with sessions.own_folder(built, env=env) as fresh:
            if rect_of(fresh, "FontList") != list_rect:
                raise AssertionError("the fresh start's list is elsewhere: %r, %r"
                                     % (rect_of(fresh, "FontList"), list_rect))
            fresh_unselected = x11.wait_for_still_pixels(fresh.disp, list_rect)
            select_row(fresh, list_rect, row)
            x11.wait_until(lambda: x11.grab(fresh.disp, list_rect) != fresh_unselected,
                           what="the row to be selected")
            fresh_list = x11.wait_for_still_pixels(fresh.disp, list_rect)
            fresh_preview = x11.wait_for_still_pixels(fresh.disp, rect_of(fresh, "Preview"))

        failures = []
        if after != fresh_unselected:
            failures.append("the list after F5 differs from a fresh start's")
        if running_list != fresh_list:
            failures.append("the selected new row differs from a fresh start's")
        if running_preview != fresh_preview:
            failures.append("the preview of the new family differs from a fresh start's")
        if failures:
            for name, image in (("after-f5", running_list), ("fresh", fresh_list),
                                ("preview-after-f5", running_preview),
                                ("preview-fresh", fresh_preview)):
                image.write_ppm(os.path.join(tempfile.gettempdir(),
                                             "kalmoria-font-installed-%s.ppm" % name))
        return failures


if __name__ == "__main__":
    sessions.run([sys.argv[1]], drawn_as_at_start, lambda _: "a font installed while running")
