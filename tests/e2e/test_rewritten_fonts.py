#!/usr/bin/python3
"""Font files that Qt draws with, changed in place while the program runs: the interface font
in the user's own font folder and a previewed font too large to be copied into memory, each
cut short (truncate) and written over (cp onto it: the same file, new bytes). The program
goes on drawing, typing, opening menus and refreshing, and closes with the text saved."""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

import atspi
import sessions
import x11

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
LATE_FONT = os.path.join(FIXTURES, "app-fonts", "kalmoria-late.ttf")
# IPA P Gothic, the interface font when it is the only Japanese font installed.
INTERFACE_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
# What is written over a font: another font of the same kind, as an update brings.
OTHER_FONTS = {"interface": "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
               "big": os.path.join(FIXTURES, "fonts", "kalmoria-western.ttf")}
# Just past the largest file the preview copies into memory.
BIG_SIZE = 48 * 1024 * 1024 + 64 * 1024
BIG_FAMILY = "Kalmoria Late"
PREVIEW = ("text", "フォントのプレビュー(編集可)")


def write_big_font(path):
    """Kalmoria Late with zeros between its table directory and its tables: a file past
    BIG_SIZE whose glyphs lie beyond its first pages, as a large font's do (a file cut short
    or written over with a small font no longer reaches them)."""
    with open(LATE_FONT, "rb") as f:
        font = f.read()
    tables = struct.unpack(">H", font[4:6])[0]
    directory_end = 12 + 16 * tables
    padding = (BIG_SIZE - len(font) + 3) // 4 * 4  # tables stay 4-byte aligned
    directory = bytearray(font[:directory_end])
    for entry in range(12, directory_end, 16):
        offset = struct.unpack(">I", directory[entry + 8:entry + 12])[0]
        directory[entry + 8:entry + 12] = struct.pack(">I", offset + padding)
    with open(path, "wb") as f:
        f.write(directory)
        f.truncate(directory_end + padding)
        f.seek(directory_end + padding)
        f.write(font[directory_end:])


def write_fonts(base):
    """A fontconfig file over two folders: the fixture fonts with a big one, and the user's
    own with a copy of the interface font; returns the conf and the paths of the two copies
    that will change."""
    fonts = os.path.join(base, "fonts")
    user_fonts = os.path.join(base, "home", ".local", "share", "fonts")
    os.makedirs(fonts)
    os.makedirs(user_fonts)
    for name in os.listdir(os.path.join(FIXTURES, "fonts")):
        shutil.copy(os.path.join(FIXTURES, "fonts", name), fonts)
    big = os.path.join(fonts, "kalmoria-late.ttf")
    write_big_font(big)
    interface = os.path.join(user_fonts, "ipagp.ttf")
    shutil.copy(INTERFACE_FONT, interface)
    conf = os.path.join(base, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n  <dir>%s</dir>\n  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n"
                "</fontconfig>\n" % (fonts, user_fonts, os.path.join(base, "fontconfig")))
    return conf, {"big": big, "interface": interface}


def fc_list(conf, *arguments):
    return subprocess.run(["fc-list", *arguments], env=dict(os.environ, FONTCONFIG_FILE=conf),
                          check=True, capture_output=True, text=True).stdout.split("\n")[:-1]


def check_installed(conf, files):
    if BIG_FAMILY not in fc_list(conf, "-f", "%{family}\n"):
        raise AssertionError("fontconfig does not list the padded %r" % BIG_FAMILY)
    sessions.check("the Japanese fonts", fc_list(conf, ":lang=ja", "-f", "%{file}\n"),
                   [files["interface"]])


def cut_short(path, _other):
    os.truncate(path, 1024)


def written_over(path, other):
    """As `cp other path` does: the same file emptied, then written."""
    with open(other, "rb") as f:
        data = f.read()
    with open(path, "r+b") as f:
        f.truncate(0)
        f.write(data)


def ending(program):
    """How the program ended, or None while it runs."""
    code = program.process.poll()
    if code is None:
        return None
    if code < 0:
        return "killed by %s" % signal.Signals(-code).name
    return "ended with status %d" % code


def wait(program, condition, what):
    """Waits for `condition` while the program runs; its end fails at once, saying how."""
    def look():
        ended = ending(program)
        if ended:
            raise AssertionError("the program was %s while waiting for %s" % (ended, what))
        return condition()
    return x11.wait_until(look, what=what)


def label_over_preview(program):
    view = program.find(*PREVIEW).get_parent()
    return next(n for n in atspi.children(view) if n.get_role_name() == "label")


def show_big_family(program):
    """Clicks the big family's row; returns once the preview is drawn in it."""
    preview = program.rect(program.find(*PREVIEW))
    before = x11.wait_for_still_pixels(program.disp, preview)
    row = program.find("list item", BIG_FAMILY, within=program.find("list", "フォント"))
    x11.click(program.disp, *x11.centre(program.rect(row)))
    label = label_over_preview(program)
    wait(program, lambda: label.get_name() == BIG_FAMILY, "the preview's name strip")
    wait(program, lambda: x11.grab(program.disp, preview) != before,
         "the preview drawn in %s" % BIG_FAMILY)
    x11.wait_for_still_pixels(program.disp, preview)


def type_and_turn(program, text, notches):
    """Types `text` into the preview, then turns the wheel there `notches` notches towards
    the user, each a point larger: a size Qt draws the preview's glyphs at anew."""
    preview = program.find(*PREVIEW)
    x, y = x11.centre(program.rect(preview))
    x11.click(program.disp, x, y)
    wait(program, lambda: program.screen.focus_is(*PREVIEW), "the focus in the preview")
    x11.type_text(program.disp, text)
    for _ in range(notches):
        before = program.status_panel(3)
        x11.click(program.disp, x, y, button=5)
        wait(program, lambda: program.status_panel(3) != before, "the size status")


def open_and_close_file_menu(program):
    x11.key(program.disp, "f", ["Alt_L"])
    item = wait(program, lambda: program.find("menu item", "更新(R)"), "the ファイル(F) menu")
    x11.key(program.disp, "Escape")
    wait(program, lambda: not atspi.has_state(item, atspi.Atspi.StateType.SHOWING),
         "the menu to close")


def goes_on(built, font, change):
    with tempfile.TemporaryDirectory() as base:
        conf, files = write_fonts(base)
        check_installed(conf, files)
        env = {"FONTCONFIG_FILE": conf, "XDG_CACHE_HOME": os.path.join(base, "cache")}
        with sessions.own_folder(built, env=env) as program:
            show_big_family(program)
            change(files[font], OTHER_FONTS[font])
            type_and_turn(program, "zqxj", 3)
            open_and_close_file_menu(program)
            x11.key(program.disp, "F5")
            # Read only once the refresh is over.
            type_and_turn(program, "vkwy", 1)
            x11.wait_for_still_pixels(program.disp, program.rect(program.main))
            if ending(program):
                raise AssertionError("the program was %s after the window was drawn" % ending(program))
        saved = program.files.get("Preview.txt", b"")
        for text in ("zqxj", "vkwy"):
            if text.encode("cp932") not in saved:
                raise AssertionError("%r is not in Preview.txt" % text)


CASES = [("interface", cut_short, "the interface font cut short"),
         ("interface", written_over, "the interface font written over"),
         ("big", cut_short, "the previewed font over 48 MB cut short"),
         ("big", written_over, "the previewed font over 48 MB written over")]


if __name__ == "__main__":
    sessions.run(CASES, lambda case: goes_on(sys.argv[1], *case[:2]), lambda case: case[2])
