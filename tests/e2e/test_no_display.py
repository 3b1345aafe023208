#!/usr/bin/python3
"""End to end: started where no display can be reached, the program says what is missing and
how to run it, and ends with status 1 (Qt alone prints a hint about plugins and aborts)."""
import os
import subprocess
import sys
import tempfile

import sessions

ROWS = [
    ("no DISPLAY at all", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
    ("DISPLAY names no server", {"DISPLAY": ":4242"}, 'nothing answers at DISPLAY=":4242"'),
]


def run(built, extra, said):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        environment.update(extra)
        result = subprocess.run([executable], cwd=folder, env=environment, timeout=60,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        stderr = result.stderr.decode(errors="replace")
        if result.returncode != 1:
            raise AssertionError("exit status %d, expected 1: %s" % (result.returncode, stderr))
        for words in (said, "DISPLAY=:0 kalmoria", "xvfb-run kalmoria"):
            if words not in stderr:
                raise AssertionError("%r is not said: %r" % (words, stderr))
        if sorted(os.listdir(folder)) != ["kalmoria"]:
            raise AssertionError("files were written: %r" % os.listdir(folder))


if __name__ == "__main__":
    sessions.run(ROWS, lambda row: run(sys.argv[1], row[1], row[2]), lambda row: row[0])
