#!/usr/bin/python3
"""The sample column shows what the settings file says from the first paint on: its pixels at
start-up are those that the options dialog's OK (which sets the same values again) leaves."""
import os
import sys
import tempfile

import x11

SETTINGS = ("[Show]\r\nRowFont=0\r\nTrueTypeOnly=0\r\nType=0\r\n\r\n"
            "[Window]\r\nTopMost=0\r\n\r\n"
            "[Preview]\r\nMiniPrev=%s\r\nMiniPrevUseFont=%d\r\nPreviewSize=12\r\n\r\n")

# (what, MiniPrev, MiniPrevUseFont)
CASES = [
    ("stored sample text", "012 +-&", 0),
    ("each family's own name", "ABC abc", 1),
]


def sample_column(report):
    """The rows' sample column on the screen: section 2 of the header, down the list."""
    section = x11.widget_in(report, "FontsHeader.2")["clip"]
    rows = x11.widget_in(report, "FontList")["clip"]
    return section[0], rows[1], section[2], rows[3]


def confirm_options(program):
    """Opens 環境設定 and presses OK without changing anything."""
    x11.key(program.disp, "o", ["Alt_L"])
    x11.key(program.disp, "e")
    dialog = program.report.wait_for_window("OptionDialog")
    program.activate(x11.window_by_id(program.disp, dialog["id"]))
    x11.key(program.disp, "Return")
    # The refresh that OK runs shows its wait box; both are gone when it is done.
    program.report.wait(lambda r: not x11.window_in(r, "OptionDialog") and
                        not x11.window_in(r, "MessageDialog"), what="the refresh after OK")
    program.activate(program.window)


def main():
    failures = []
    for what, sample, use_font in CASES:
        settings = (SETTINGS % (sample, use_font)).encode("cp932")
        with x11.Program(sys.argv[1], settings=settings) as program:
            column = sample_column(program.report.read())
            at_start = x11.wait_for_still_pixels(program.disp, column, interval=0.3)
            if not x11.ink_columns(at_start):
                failures.append("%s: nothing is drawn in the sample column" % what)
            confirm_options(program)
            after_ok = x11.wait_for_still_pixels(program.disp, column, interval=0.3)
        if at_start != after_ok:
            folder = tempfile.mkdtemp(prefix="sample-column-")
            at_start.write_ppm(os.path.join(folder, "at-start.ppm"))
            after_ok.write_ppm(os.path.join(folder, "after-ok.ppm"))
            failures.append("%s: the sample column changed after OK (pixels in %s)"
                            % (what, folder))
    if failures:
        raise AssertionError("\n".join(failures))
    print("%d passed, 0 failed" % len(CASES))


if __name__ == "__main__":
    main()
