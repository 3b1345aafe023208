#!/usr/bin/python3
"""End to end: a request to end that comes while the program starts never waits on anyone. With
a start-up error box open, SIGTERM or SIGINT closes it, later errors go to stderr instead of
boxes, and the program saves and ends as it would with its window up; while the start waits
on a session bus that never answers, the program ends within a few seconds, by the signal,
with nothing typed to lose."""
import os
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

import atspi
import sessions
import x11

SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGINT", signal.SIGINT)]


def catches(process, number):
    """Whether the process has a handler for the signal (its SigCgt mask in /proc)."""
    try:
        with open("/proc/%d/status" % process.pid, encoding="ascii") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16) & (1 << (number - 1)) != 0
    except FileNotFoundError:
        pass
    return False


def ends_within(process, seconds):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError("still running %d s after the signal" % seconds)


def error_box_closes(built, number):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        for name in ("Kalmoria.ini", "Preview.txt"):
            os.mkfifo(os.path.join(folder, name))
        process = x11.start(executable, folder)
        atspi.Screen(process.pid).window("Kalmoria", ("dialog", "alert"))  # Kalmoria.ini's box
        process.send_signal(number)
        code = ends_within(process, 20)
        stderr = process.stderr.read().decode(errors="replace")
        if code != 0:
            raise AssertionError("exit status %d: %s" % (code, stderr))
        preview = os.path.join(folder, "Preview.txt")
        if "ファイル %s は開けません" % preview not in stderr:
            raise AssertionError("the next error is not on stderr: %r" % stderr)
        for name in ("Kalmoria.ini", "Preview.txt"):
            if not stat.S_ISFIFO(os.lstat(os.path.join(folder, name)).st_mode):
                raise AssertionError("%s was replaced" % name)


def stuck_start_ends(built):
    with tempfile.TemporaryDirectory() as folder:
        # A session bus that takes connections and never answers them.
        bus = socket.socket(socket.AF_UNIX)
        bus.bind(os.path.join(folder, "bus"))
        bus.listen(16)
        executable = sessions.copy_program(built, folder)
        process = x11.start(executable, folder, {
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(folder, "bus")})
        try:
            x11.wait_until(lambda: catches(process, signal.SIGTERM), what="a SIGTERM handler")
            time.sleep(0.5)  # well into the wait for the bus
            process.send_signal(signal.SIGTERM)
            code = ends_within(process, 15)
        finally:
            bus.close()
        stderr = process.stderr.read().decode(errors="replace")
        if code != -signal.SIGTERM:
            raise AssertionError("exit status %d, expected the end by SIGTERM: %s" % (code, stderr))
        if "asked to end while starting" not in stderr:
            raise AssertionError("why it ended unsaved is not said: %r" % stderr)


if __name__ == "__main__":
    BUILT = sys.argv[1]
    sessions.run(SIGNALS + [("a start that waits on the session bus", None)],
                 lambda case: error_box_closes(BUILT, case[1]) if case[1] else
                 stuck_start_ends(BUILT),
                 lambda case: "%s with an error box open" % case[0] if case[1] else case[0])
