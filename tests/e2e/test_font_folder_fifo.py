#!/usr/bin/python3
"""A FIFO in a font folder, where fontconfig would open it as a font and wait for a writer
forever: the program still comes up with one there from the start, F5 still returns with one
made a moment before, and SIGTERM at either moment still ends the program with the text saved."""
import os
import signal
import sys
import tempfile

import sessions
import x11

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
JAPANESE_FONTS = "/usr/share/fonts/opentype/ipafont-gothic"


def write_fonts_conf(folder):
    """A fontconfig file listing the fixture fonts and a folder of the test's own, whose
    fontconfig cache is not made yet."""
    watched = os.path.join(folder, "fonts")
    os.makedirs(watched)
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<fontconfig>\n')
        for directory in (os.path.join(FIXTURES, "fonts"), JAPANESE_FONTS, watched):
            f.write("  <dir>%s</dir>\n" % os.path.realpath(directory))
        f.write("  <cachedir>%s</cachedir>\n</fontconfig>\n" % os.path.join(folder, "cache"))
    return conf, watched


class Case:
    """A copy of the program in a folder of its own, with its own fonts and caches."""

    def __init__(self, built, base):
        self.folder = os.path.join(base, "program")
        os.mkdir(self.folder)
        self.executable = sessions.copy_program(built, self.folder)
        conf, self.watched = write_fonts_conf(base)
        self.env = {"FONTCONFIG_FILE": conf, "XDG_CACHE_HOME": os.path.join(base, "xdg-cache")}

    def add_fifo(self, name="stuck.ttf"):
        os.mkfifo(os.path.join(self.watched, name))

    def ends_saved(self, process, *texts):
        code = process.wait(timeout=30)
        stderr = process.stderr.read().decode(errors="replace")
        if code != 0:
            raise AssertionError("exit status %d: %s" % (code, stderr))
        saved = sessions.read(self.folder, "Preview.txt")
        for text in texts:
            if text.encode() not in saved:
                raise AssertionError("%r is not in Preview.txt" % text)


def comes_up_with_a_fifo(built):
    with tempfile.TemporaryDirectory() as base:
        case = Case(built, base)
        case.add_fifo()
        program = sessions.Program(case.executable, case.folder, env=case.env)
        program.type_into_preview("zqzq")
        program.process.send_signal(signal.SIGTERM)
        case.ends_saved(program.process, "zqzq")


def catches_sigterm(process):
    """Whether the process has a handler for SIGTERM (its SigCgt mask in /proc)."""
    try:
        with open("/proc/%d/status" % process.pid, encoding="ascii") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)) != 0
    except FileNotFoundError:
        pass
    return False


def sigterm_while_starting(built):
    """SIGTERM as soon as the program can take it, while it is still starting: kept until the
    window can save, then it ends with status 0."""
    with tempfile.TemporaryDirectory() as base:
        case = Case(built, base)
        case.add_fifo()
        with open(os.path.join(case.folder, "Preview.txt"), "wb") as f:
            f.write(b"kept\r\n")
        process = x11.start(case.executable, case.folder, case.env)
        x11.wait_until(lambda: catches_sigterm(process), what="a SIGTERM handler")
        process.send_signal(signal.SIGTERM)
        case.ends_saved(process, "kept")


def f5_returns_with_a_new_fifo(built):
    with tempfile.TemporaryDirectory() as base:
        case = Case(built, base)
        program = sessions.Program(case.executable, case.folder, env=case.env)
        case.add_fifo("late.otf")
        x11.key(program.disp, "F5")
        # Read only once the program's loop turns again after the refresh.
        program.type_into_preview("zqzq")
        program.process.send_signal(signal.SIGTERM)
        case.ends_saved(program.process, "zqzq")


def main():
    built = sys.argv[1]
    sessions.run([comes_up_with_a_fifo, sigterm_while_starting, f5_returns_with_a_new_fifo],
                 lambda check: check(built), name=lambda check: check.__name__)


if __name__ == "__main__":
    main()
