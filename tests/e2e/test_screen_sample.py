#!/usr/bin/python3
"""The sample column shows what the settings file says from the first paint on: its pixels at
start-up are those that the options dialog's OK (which sets the same values again) leaves."""
import os
import sys
import tempfile

import sessions
import x11

SETTINGS = ("[Show]\r\nRowFont=0\r\nTrueTypeOnly=0\r\nType=0\r\n\r\n"
            "[Window]\r\nTopMost=0\r\n\r\n"
            "[Preview]\r\nMiniPrev=%s\r\nMiniPrevUseFont=%d\r\nPreviewSize=12\r\n\r\n")

# (what, MiniPrev, MiniPrevUseFont)
CASES = [
    ("stored sample text", "012 +-&", 0),
    ("each family's own name", "ABC abc", 1),
]


def sample_column(program):
    """The rows' sample column on the screen: the header's third section, down the list."""
    section = program.header_sections()[2]
    rows = program.rect(program.find("list", "フォント"))
    return section[0], rows[1], section[2], rows[3]


def confirm_options(program):
    """Opens 環境設定 and presses OK without changing anything."""
    x11.key(program.disp, "o", ["Alt_L"])
    x11.key(program.disp, "e")
    program.activate(program.screen.window("環境設定"))
    x11.key(program.disp, "Return")
    # The refresh that OK runs shows its wait box; both are gone when it is done.
    x11.wait_until(lambda: [w.get_name() for w in program.screen.windows()] == ["Kalmoria"],
                   what="the refresh after OK")
    program.activate(program.main)


def same_after_ok(case):
    _, sample, use_font = case
    failures = []
    settings = (SETTINGS % (sample, use_font)).encode("cp932")
    with sessions.own_folder(sys.argv[1], settings=settings) as program:
        column = sample_column(program)
        at_start = x11.wait_for_still_pixels(program.disp, column, interval=0.3)
        if not x11.ink_columns(at_start):
            failures.append("nothing is drawn in the sample column")
        confirm_options(program)
        after_ok = x11.wait_for_still_pixels(program.disp, column, interval=0.3)
    if at_start != after_ok:
        folder = tempfile.mkdtemp(prefix="sample-column-")
        at_start.write_ppm(os.path.join(folder, "at-start.ppm"))
        after_ok.write_ppm(os.path.join(folder, "after-ok.ppm"))
        failures.append("the sample column changed after OK (pixels in %s)" % folder)
    return failures


if __name__ == "__main__":
    sessions.run(CASES, same_after_ok, lambda case: case[0])
