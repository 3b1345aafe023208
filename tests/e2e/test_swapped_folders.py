#!/usr/bin/python3
"""End to end: the folders the program keeps files in are opened once, at start. One moved
away while the program runs, and a link to another folder put in its place, changes nothing:
Kalmoria.ini and Preview.txt go to the program's folder where it now is, the remembered font
list to the cache folder where it now is, and nothing into the folder the link names. So a
user cannot send root's writes into a folder of root's by swapping their own folder for a
link while root runs the program from it."""
import os
import shutil
import sys
import tempfile

import sessions
import x11

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
LATE_FONT = os.path.join(FIXTURES, "app-fonts", "kalmoria-late.ttf")
JAPANESE_FONTS = "/usr/share/fonts/opentype/ipafont-gothic"
NOBODY = 65534
ROOTS_SETTINGS = b"[Window]\r\nTopMost=1\r\n"


def swap(folder, target):
    """Moves `folder` away and puts a link to `target` in its place; where it went."""
    moved = folder + ".moved"
    os.rename(folder, moved)
    os.symlink(target, folder)
    return moved


def expect(what, condition):
    if not condition:
        raise AssertionError(what)


def program_folder(built, users):
    """The program's folder swapped for a link to another folder: one of the same user's, or,
    when `users` (root only), a folder of the user's for a link to one only root may enter,
    where root keeps a Kalmoria.ini of its own."""
    with tempfile.TemporaryDirectory() as base:
        folder = os.path.join(base, "program")
        os.mkdir(folder)
        elsewhere = os.path.join(base, "elsewhere")
        os.mkdir(elsewhere, 0o700)
        if users:
            os.chown(folder, NOBODY, NOBODY)
            with open(os.path.join(elsewhere, "Kalmoria.ini"), "wb") as f:
                f.write(ROOTS_SETTINGS)
        before = sorted(os.listdir(elsewhere))
        program = sessions.Program(sessions.copy_program(built, folder), folder)
        try:
            program.type_into_preview("zqzq")  # and a wheel notch: the settings change too
            moved = swap(folder, elsewhere)
        except BaseException:
            program.kill()
            raise
        code = program.close()
        expect("exit status %d: %s" % (code, program.stderr()), code == 0)
        expect("written into the folder the link names: %r" % sorted(os.listdir(elsewhere)),
               sorted(os.listdir(elsewhere)) == before)
        if users:
            expect("root's own settings changed",
                   sessions.read(elsewhere, "Kalmoria.ini") == ROOTS_SETTINGS)
        expect("the text is not where the folder went",
               b"zqzq" in sessions.read(moved, "Preview.txt"))
        expect("the settings are not where the folder went",
               b"PreviewSize=13\r\n" in sessions.read(moved, "Kalmoria.ini"))
        if users:
            owners = {os.lstat(os.path.join(moved, name)).st_uid
                      for name in ("Kalmoria.ini", "Preview.txt")}
            expect("the user's files are not theirs: %r" % owners, owners == {NOBODY})


def write_fonts_conf(base):
    """A fontconfig file over the fixture fonts and a folder to install one into."""
    watched = os.path.join(base, "fonts")
    os.makedirs(watched)
    conf = os.path.join(base, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<fontconfig>\n')
        for directory in (os.path.join(FIXTURES, "fonts"), JAPANESE_FONTS, watched):
            f.write("  <dir>%s</dir>\n" % os.path.realpath(directory))
        f.write("  <cachedir>%s</cachedir>\n</fontconfig>\n" % os.path.join(base, "fc-cache"))
    return conf, watched


def cache_folder(built):
    """The cache folder swapped for a link; then a font installed and F5, so that the list is
    written anew."""
    with tempfile.TemporaryDirectory() as base:
        conf, watched = write_fonts_conf(base)
        cache = os.path.join(base, "cache")
        elsewhere = os.path.join(base, "elsewhere")
        os.mkdir(elsewhere)
        env = {"FONTCONFIG_FILE": conf, "XDG_CACHE_HOME": cache}
        with sessions.own_folder(built, env=env) as program:
            kalmoria = os.path.join(cache, "kalmoria")
            first = x11.wait_until(
                lambda: os.path.exists(os.path.join(kalmoria, "families")) and
                sessions.read(kalmoria, "families"), what="the remembered list")
            moved = swap(kalmoria, elsewhere)
            shutil.copy(LATE_FONT, watched)
            x11.key(program.disp, "F5")
            try:
                x11.wait_until(lambda: sessions.read(moved, "families") != first, timeout=10,
                               what="the list written anew")
            except TimeoutError:
                raise AssertionError("the list was not written anew where the folder went")
        expect("written into the folder the link names: %r" % os.listdir(elsewhere),
               "families" not in os.listdir(elsewhere))


CASES = [("the program's folder swapped for a link", lambda built: program_folder(built, False)),
         ("the cache folder swapped for a link", cache_folder)]
ROOT_CASES = [("root in a user's program folder, swapped for a link to root's own folder",
               lambda built: program_folder(built, True))]


if __name__ == "__main__":
    BUILT = sys.argv[1]
    sessions.run(CASES + (ROOT_CASES if os.geteuid() == 0 else []),
                 lambda case: case[1](BUILT), lambda case: case[0])
