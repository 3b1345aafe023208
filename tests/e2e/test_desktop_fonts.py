#!/usr/bin/python3
"""The program on a stock desktop: with the machine's own fontconfig configuration (no
FONTCONFIG_FILE or FONTCONFIG_PATH) and the fonts installed in its folders, the texts Qt draws
in the main window are glyphs, not missing-glyph boxes (glyphs.py tells them apart), at the
default size on 1024x768 and at twice the size (QT_SCALE_FACTOR=2) on 1280x1024; and at
either size the window is whole on the screen and centred on it."""
import contextlib
import os
import sys
import tempfile

import glyphs
import sessions
import x11

# (QT_SCALE_FACTOR, the screen: None for the one the test runs on, else a size of its own)
CASES = [(1, None), (2, (1280, 1024))]


class OnScreen(sessions.Program):
    """A copy whose rectangles are cut at the screen's edges, so that a window that does not
    fit can still be seen (the X server gives no pixels off the screen)."""

    def rect(self, node):
        x, y, width, height = super().rect(node)
        screen = self.disp.screen()
        left, top = max(x, 0), max(y, 0)
        return [left, top, max(0, min(x + width, screen.width_in_pixels) - left),
                max(0, min(y + height, screen.height_in_pixels) - top)]


@contextlib.contextmanager
def running(built, scale, display_name):
    with tempfile.TemporaryDirectory() as folder:
        program = OnScreen(sessions.copy_program(built, folder), folder,
                           {"QT_SCALE_FACTOR": str(scale)}, display_name)
        try:
            yield program
        except BaseException:
            program.kill()
            raise
        code = program.close()
        if code != 0:
            raise AssertionError("exit code %d: %s" % (code, program.stderr()))


def placement(program):
    """What is wrong with where the window is: off the screen, or off its centre (by more
    than half a pixel of the program's)."""
    geometry = program.window.get_geometry()
    origin = program.window.translate_coords(program.disp.screen().root, 0, 0)
    x, y, width, height = -origin.x, -origin.y, geometry.width, geometry.height
    screen = program.disp.screen()
    screen_width, screen_height = screen.width_in_pixels, screen.height_in_pixels
    problems = []
    if x < 0 or y < 0 or x + width > screen_width or y + height > screen_height:
        problems.append("the window, %dx%d at %d,%d, is not whole on the %dx%d screen" %
                        (width, height, x, y, screen_width, screen_height))
    # Twice the distance between the centres.
    off = [2 * x + width - screen_width, 2 * y + height - screen_height]
    if any(abs(d) > program.ratio for d in off):
        problems.append("the window's centre is %.1f, %.1f pixels off the screen's" %
                        (off[0] / 2, off[1] / 2))
    return problems


def desktop_fonts(case):
    scale, size = case
    if size is None:
        return check(scale, None)
    with x11.Xvfb(*size) as screen:
        try:
            return check(scale, screen)
        finally:
            sessions.close_display(screen)


def check(scale, display_name):
    with running(sys.argv[1], scale, display_name) as program:
        return glyphs.missing_glyphs(program) + placement(program)


if __name__ == "__main__":
    for variable in ("FONTCONFIG_FILE", "FONTCONFIG_PATH"):
        os.environ.pop(variable, None)
    sessions.run(CASES, desktop_fonts, lambda case: "scale %d" % case[0])
