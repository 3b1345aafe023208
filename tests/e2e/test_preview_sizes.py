#!/usr/bin/python3
"""End to end: every stored PreviewSize, the extremes included, starts with the window up and
answering the wheel, and the status bar shows the size as the desktop's arithmetic gives it
(a height that does not fit in an int gives -1 points, never an overflowed number)."""
import sys
import tempfile

import sessions

# stored PreviewSize, the size status after start-up
SIZES = [(-2147483648, -1), (2147483647, -1), (0, 0), (-1, -1), (1, 1), (999, 999),
         (1000, 1000), (5000, 5000), (32767, 32767), (100000, 100000)]


def start_and_turn(built, stored, shown):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        with open(folder + "/Kalmoria.ini", "wb") as f:
            f.write(b"[Preview]\r\nPreviewSize=%d\r\n" % stored)
        copy = sessions.Program(executable, folder)
        sessions.check("size status", copy.status_panel(3), "ﾌｫﾝﾄｻｲｽﾞ:%d" % shown)
        copy.type_into_preview("")  # a wheel notch, answered with a new size status
        sessions.check("size status after a notch", copy.status_panel(3),
                       "ﾌｫﾝﾄｻｲｽﾞ:%d" % (shown + 1))
        sessions.check("exit status", copy.close(), 0)
        settings = sessions.read(folder, "Kalmoria.ini")
        if b"PreviewSize=%d\r\n" % (shown + 1) not in settings:
            raise AssertionError("the size was not saved: %r" % settings)


if __name__ == "__main__":
    sessions.run(SIZES, lambda size: start_and_turn(sys.argv[1], *size),
                 lambda size: "PreviewSize=%d" % size[0])
