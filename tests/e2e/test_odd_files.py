#!/usr/bin/python3
"""End to end: a FIFO where a file should be never hangs the program. At start-up it is
reported as a file that cannot be opened, the window comes up, and the close leaves the FIFO
as it is; one that appears while the program runs fails the close's save of that file alone,
and SIGTERM still ends the program (status 1: the save failed)."""
import os
import signal
import stat
import sys
import tempfile

import sessions
import x11

NAMES = ["Kalmoria.ini", "Preview.txt"]


def error_box(report, timeout=x11.DEFAULT_TIMEOUT):
    """The report entry of a shown message box (captioned "Kalmoria", not the main window)."""
    def box(r):
        for window in r.get("windows", []):
            if window["name"] != "KalmoriaMainForm" and window.get("title") == "Kalmoria":
                return window
        return None
    return box(report.wait(lambda r: box(r) is not None, timeout, "an error box"))


def ask_to_close(disp, window, report):
    """WM_DELETE_WINDOW, sent again every 0.3 s until an error box shows."""
    def sent_and_shown():
        sessions.send_close(disp, window)
        try:
            return error_box(report, timeout=0.3)
        except TimeoutError:
            return None
    return x11.wait_until(sent_and_shown, what="an error box after the close")


def is_fifo(path):
    return stat.S_ISFIFO(os.lstat(path).st_mode)


def fifo_at_start(built, disp, name):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        os.mkfifo(os.path.join(folder, name))
        process, report = x11.start_reporting(executable, folder)
        box = x11.window_by_id(disp, error_box(report)["id"])
        x11.focus_window(disp, box)
        x11.key(disp, "Return")
        main = report.wait_for_window("KalmoriaMainForm")
        code = x11.close_like_a_window_manager(disp, x11.window_by_id(disp, main["id"]), process)
        if code != 0:
            raise AssertionError("exit status %d" % code)
        if not is_fifo(os.path.join(folder, name)):
            raise AssertionError("the FIFO was replaced")
        other = NAMES[1 - NAMES.index(name)]
        if not os.path.isfile(os.path.join(folder, other)):
            raise AssertionError("%s was not saved" % other)


def fifo_while_running(built, disp):
    with tempfile.TemporaryDirectory() as folder:
        copy = sessions.Copy(disp, sessions.copy_program(built, folder), folder)
        copy.type_into_preview("zqzq")  # and a wheel notch: the settings change too
        settings = os.path.join(folder, "Kalmoria.ini")
        os.mkfifo(settings)
        ask_to_close(disp, copy.window, copy.report)  # refused: the box says why
        copy.process.send_signal(signal.SIGTERM)
        code = copy.process.wait(timeout=20)
        stderr = copy.stderr()
        if code != 1:
            raise AssertionError("exit status %d, expected 1: %s" % (code, stderr))
        if "ファイル %s は開けません" % settings not in stderr:
            raise AssertionError("the settings failure is not on stderr: %r" % stderr)
        if not is_fifo(settings) or b"zqzq" not in sessions.read(folder, "Preview.txt"):
            raise AssertionError("the FIFO was replaced, or the text not saved")


def main():
    built = sys.argv[1]
    disp = x11.open_display()
    for name in NAMES:
        try:
            fifo_at_start(built, disp, name)
        except Exception as failure:
            raise AssertionError("%s as a FIFO: %s" % (name, failure)) from failure
    fifo_while_running(built, disp)
    disp.close()
    print("%d passed, 0 failed" % (len(NAMES) + 1))


if __name__ == "__main__":
    main()
