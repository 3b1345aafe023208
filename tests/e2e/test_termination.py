#!/usr/bin/python3
"""End to end: SIGTERM, SIGHUP and SIGINT (Ctrl+C in the terminal) save the typed text as a
close does and end the program with status 0; a save that fails there is said on stderr and
ends it with status 1."""
import os
import shutil
import signal
import sys
import tempfile

import sessions

SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP),
           ("SIGINT", signal.SIGINT)]


def saves_and_ends(built, number):
    with tempfile.TemporaryDirectory() as folder:
        copy = sessions.Program(sessions.copy_program(built, folder), folder)
        copy.type_into_preview("zqzq")
        copy.process.send_signal(number)
        code = copy.process.wait(timeout=20)
        if code != 0:
            raise AssertionError("exit status %d: %s" % (code, copy.stderr()))
        if b"zqzq" not in sessions.read(folder, "Preview.txt"):
            raise AssertionError("the typed text is not in Preview.txt")
        if b"PreviewSize=13\r\n" not in sessions.read(folder, "Kalmoria.ini"):
            raise AssertionError("the size is not in Kalmoria.ini")


def failed_save_is_said(built):
    with tempfile.TemporaryDirectory() as base:
        folder = os.path.join(base, "program")
        os.mkdir(folder)
        copy = sessions.Program(sessions.copy_program(built, folder), folder)
        copy.type_into_preview("zqzq")
        # The folder goes, deleted, and a plain file takes its name: nothing can be made in
        # the folder the program holds open, nor under its name.
        os.rename(folder, folder + ".moved")
        shutil.rmtree(folder + ".moved")
        open(folder, "wb").close()
        copy.process.send_signal(signal.SIGTERM)
        code = copy.process.wait(timeout=20)
        stderr = copy.stderr()
        if code != 1:
            raise AssertionError("exit status %d, expected 1: %s" % (code, stderr))
        if "ファイル %s/Preview.txt を作成できません" % folder not in stderr:
            raise AssertionError("the failure is not on stderr: %r" % stderr)


if __name__ == "__main__":
    BUILT = sys.argv[1]
    sessions.run(SIGNALS + [("a failed save", None)],
                 lambda case: saves_and_ends(BUILT, case[1]) if case[1] else
                 failed_save_is_said(BUILT), lambda case: case[0])
