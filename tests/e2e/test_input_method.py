#!/usr/bin/python3
"""Japanese typed as Japanese users type it, through a real input method (ibus with anthy):
romaji typed into the preview becomes kana being composed, drawn at the caret exactly as the
same kana are drawn once committed (in an "@" face each on its side, upright otherwise), and
Return commits them to Preview.txt in code page 932. The input method runs on a session bus
and in a home folder of its own; the program keeps the test's bus for its accessibility tree."""
import os
import subprocess
import sys
import tempfile

import sessions
import x11

PREVIEW = ("text", "フォントのプレビュー(編集可)")
LINE = "AB"  # the preview's text, the caret after it
TYPED = "aiu"
COMPOSED = "あいう"

# (the family's row, how many of the composed kana lie on their side)
CASES = [("カルモリア明朝", 0), ("@カルモリア明朝", 3)]


class InputMethod:
    """ibus-daemon with the anthy engine in hiragana. Its settings (dconf, written by a
    writer the bus starts with the bus's own environment), the daemon and the program must
    share one home folder, or the settings and the daemon's address are lost."""

    def __init__(self, home):
        self.home = home
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        NO_AT_BRIDGE="1",
                        # anthy is a Python script: Debian's python3, with its gi module
                        PATH="/usr/sbin:/usr/bin:/sbin:/bin")

    def __enter__(self):
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    env=self.env, stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
        # Anthy starts in Latin mode otherwise, and romaji passes through as letters.
        for schema, key, value in [("org.freedesktop.ibus.general", "preload-engines", "['anthy']"),
                                   ("org.freedesktop.ibus.engine.anthy.common", "input-mode", "0")]:
            subprocess.run(["gsettings", "set", schema, key, value], env=self.env, check=True)
        self.daemon = subprocess.Popen(
            ["ibus-daemon", "--xim", "--replace", "--panel=disable", "--emoji-extension=disable"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.address = x11.wait_until(self._address, what="ibus-daemon's address")
        x11.wait_until(self._anthy, what="the anthy engine")
        return self

    def __exit__(self, *exception):
        for process in (self.daemon, self.bus):
            process.terminate()
            process.wait()

    def _ibus(self, *arguments):
        return subprocess.run(["ibus", *arguments], env=self.env, capture_output=True,
                              text=True).stdout.strip()

    def _address(self):
        address = self._ibus("address")
        return address if address.startswith("unix:") else None

    def _anthy(self):
        self._ibus("engine", "anthy")  # fails after it worked: it runs setxkbmap too
        return self._ibus("engine") == "anthy"

    def program_env(self):
        return {"QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus", "IBUS_ADDRESS": self.address,
                "HOME": self.home}

    def wait_for_engine(self):
        """Until anthy has made an engine for the input context of the focused text: a key
        pressed before goes through as a letter."""
        def made():
            introspected = subprocess.run(
                ["gdbus", "introspect", "--address", self.address,
                 "--dest", "org.freedesktop.IBus.Anthy",
                 "--object-path", "/com/redhat/IBus/engines/Anthy/Engine/1"],
                env=self.env, capture_output=True, text=True).stdout
            return "org.freedesktop.IBus.Engine" in introspected
        x11.wait_until(made, what="anthy's engine for the preview")


def glyphs(image, ink=128):
    """The boxes [x0, y0, x1, y1) of the separate glyphs in `image`, left to right: runs of
    columns holding dark pixels. Narrower ones (a caret) are left out."""
    columns = [[y for y in range(image.height) if x11.luminance(image.rgb(x, y)) < ink]
               for x in range(image.width)]
    boxes, start = [], None
    for x in range(image.width + 1):
        if x < image.width and columns[x]:
            start = x if start is None else start
        elif start is not None:
            rows = [y for column in columns[start:x] for y in column]
            boxes.append([start, min(rows), x, max(rows) + 1])
            start = None
    return [box for box in boxes if box[2] - box[0] > 2]


def crop(image, box):
    return [image.rgb(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])]


def show_family(program, family):
    """Clicks the family's row and waits until the preview is drawn anew in it."""
    preview = program.rect(program.find(*PREVIEW))
    before = x11.wait_for_still_pixels(program.disp, preview)
    row = program.find("list item", family, within=program.find("list", "フォント"))
    x11.click(program.disp, *x11.centre(program.rect(row)))
    x11.wait_until(lambda: x11.grab(program.disp, preview) != before,
                   what="the preview drawn in %s" % family)


def changed(program, band, before, what):
    """The band's pixels once they differ from `before` and have settled."""
    x11.wait_until(lambda: x11.grab(program.disp, band) != before, what=what)
    return x11.wait_for_still_pixels(program.disp, band, interval=0.3)


def composed_at_the_caret(built, family, lying):
    failures = []
    with tempfile.TemporaryDirectory() as home, InputMethod(home) as method, \
            tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        with open(os.path.join(folder, "Kalmoria.ini"), "wb") as f:
            f.write(b"[Show]\r\nRowFont=1\r\n")  # the "@" faces listed
        with open(os.path.join(folder, "Preview.txt"), "wb") as f:
            f.write(LINE.encode("cp932"))
        program = sessions.Program(executable, folder, method.program_env())
        try:
            show_family(program, family)
            x, y, width, _ = program.rect(program.find(*PREVIEW))
            band = [x, y, width * 3 // 4, 48]  # the first line, clear of the scroll bars
            x11.click(program.disp, x + width * 3 // 4, y + 12)  # the caret after the line
            x11.wait_until(lambda: program.screen.focus_is(*PREVIEW), what="the focused preview")
            method.wait_for_engine()
            before = x11.wait_for_still_pixels(program.disp, band, interval=0.3)
            x11.type_text(program.disp, TYPED)
            composing = changed(program, band, before, "the kana being composed")
            x11.key(program.disp, "Return")
            committed = changed(program, band, composing, "the kana committed")
        finally:
            code = program.close()
        sessions.check("exit status", code, 0)
        sessions.check("Preview.txt", sessions.read(folder, "Preview.txt"),
                       (LINE + COMPOSED).encode("cp932"))
    kana = glyphs(committed)[len(LINE):]
    sessions.check("glyphs committed", len(kana), len(COMPOSED))
    sessions.check("kana on their side", sum(b[2] - b[0] > b[3] - b[1] for b in kana), lying)
    # The input method underlines what it composes, below the glyphs.
    if any(crop(composing, box) != crop(committed, box) for box in kana):
        where = tempfile.mkdtemp(prefix="input-method-")
        composing.write_ppm(os.path.join(where, "composing.ppm"))
        committed.write_ppm(os.path.join(where, "committed.ppm"))
        failures.append("the kana being composed differ from the committed ones (%s)" % where)
    return failures


if __name__ == "__main__":
    sessions.run(CASES, lambda case: composed_at_the_caret(sys.argv[1], *case),
                 lambda case: case[0])
