#!/usr/bin/python3
"""End to end: two copies started from one folder. A types and closes, saving its text; B,
closed untouched afterwards, writes nothing over A's files."""
import sys
import tempfile

import sessions
import x11


def main():
    built = sys.argv[1]
    disp = x11.open_display()
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        first = sessions.Copy(disp, executable, folder)
        sessions.check("the first run's exit status", first.close(), 0)

        a = sessions.Copy(disp, executable, folder, report_name="a.json")
        a.type_into_preview("zqzq")
        b = sessions.Copy(disp, executable, folder, report_name="b.json")
        sessions.check("A's exit status", a.close(), 0)
        preview, settings = (sessions.read(folder, name) for name in ("Preview.txt", "Kalmoria.ini"))
        if b"zqzq" not in preview or b"PreviewSize=13\r\n" not in settings:
            raise AssertionError("A's text and size were not saved")

        sessions.check("B's exit status", b.close(), 0)
        sessions.check("Preview.txt after B", sessions.read(folder, "Preview.txt"), preview)
        sessions.check("Kalmoria.ini after B", sessions.read(folder, "Kalmoria.ini"), settings)
    disp.close()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
