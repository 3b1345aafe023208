#!/usr/bin/python3
"""End to end: a program folder whose name is not valid UTF-8 (a Shift_JIS name from an
archive) cannot be named by Qt. The program says so, keeps its files in the user's
configuration folder, and writes nothing beside itself or anywhere else (as root, it once
wrote them into "/")."""
import os
import sys
import tempfile

import sessions

FOLDER = "フォント".encode("shift_jis")  # b"\x83t\x83H\x83\x93\x83g": no UTF-8


def kept_in_configuration(built):
    in_root = [name for name in ("/Kalmoria.ini", "/Preview.txt") if os.path.exists(name)]
    with tempfile.TemporaryDirectory() as base:
        folder = os.path.join(base.encode(), FOLDER)
        os.mkdir(folder)
        executable = os.path.join(folder, b"kalmoria")
        with open(built, "rb") as original, open(executable, "wb") as copy:
            copy.write(original.read())
        os.chmod(executable, 0o755)
        beside = b"[Preview]\r\nPreviewSize=20\r\n"
        with open(os.path.join(folder, b"Kalmoria.ini"), "wb") as f:
            f.write(beside)
        config = os.path.join(base, "config")
        environment = {"XDG_CONFIG_HOME": config}

        stderr = sessions.open_and_close(executable, base, environment)
        if "not valid UTF-8" not in stderr or config + "/Kalmoria/" not in stderr:
            raise AssertionError("no note on stderr: %r" % stderr)
        kept = os.path.join(config, "Kalmoria")
        sessions.check("files in the configuration folder", sorted(os.listdir(kept)),
                       ["Kalmoria.ini", "Preview.txt"])
        sessions.check("files beside the program", sorted(os.listdir(folder)),
                       [b"Kalmoria.ini", b"kalmoria"])
        sessions.check("the settings beside the program", sessions.read(folder, b"Kalmoria.ini"),
                       beside)
    now_in_root = [name for name in ("/Kalmoria.ini", "/Preview.txt") if os.path.exists(name)]
    sessions.check("files in /", now_in_root, in_root)


if __name__ == "__main__":
    sessions.run([sys.argv[1]], kept_in_configuration, lambda _: "a folder name Qt cannot name")
