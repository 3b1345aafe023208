#!/usr/bin/python3
"""Tab from the font list goes to TrueType, 縦書 and then the preview, where typed text lands:
the kind button, a speed button, never takes the keyboard focus."""
import sys

import x11

TAB_ORDER = ["ShowTrueTypeOnly", "ShowRowFont", "Preview"]


def main():
    with x11.Program(sys.argv[1]) as program:
        program.report.wait_for_focus("FontList")
        for expected in TAB_ORDER:
            x11.key(program.disp, "Tab")
            try:
                program.report.wait_for_focus(expected, timeout=5)
            except TimeoutError:
                raise AssertionError("Tab led to %r, expected %r"
                                     % (program.report.focus(), expected))
        # What is typed now goes into the preview, and the kind stays as it was.
        x11.type_text(program.disp, "zqzq")
    if b"zqzq" not in program.files["Preview.txt"]:
        raise AssertionError("the typed text is not in Preview.txt")
    if b"Type=0" not in program.files["Kalmoria.ini"]:
        raise AssertionError("the kind changed: %r" % program.files["Kalmoria.ini"])
    print("%d passed, 0 failed" % len(TAB_ORDER))


if __name__ == "__main__":
    main()
