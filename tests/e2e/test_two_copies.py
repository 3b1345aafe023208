#!/usr/bin/python3
"""End to end: two copies started from one folder. A types and closes, saving its text; B,
closed untouched afterwards, writes nothing over A's files."""
import sys
import tempfile

import sessions


def later_close_keeps(built):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        sessions.open_and_close(executable, folder)

        a = sessions.Program(executable, folder)
        a.type_into_preview("zqzq")
        b = sessions.Program(executable, folder)
        sessions.check("A's exit status", a.close(), 0)
        preview, settings = (sessions.read(folder, name) for name in ("Preview.txt", "Kalmoria.ini"))
        if b"zqzq" not in preview or b"PreviewSize=13\r\n" not in settings:
            raise AssertionError("A's text and size were not saved")

        sessions.check("B's exit status", b.close(), 0)
        sessions.check("Preview.txt after B", sessions.read(folder, "Preview.txt"), preview)
        sessions.check("Kalmoria.ini after B", sessions.read(folder, "Kalmoria.ini"), settings)


if __name__ == "__main__":
    sessions.run([sys.argv[1]], later_close_keeps, lambda _: "B closed after A")
