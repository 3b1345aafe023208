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

import atspi
import sessions
import x11

NAMES = ["Kalmoria.ini", "Preview.txt"]


def error_box(screen, timeout=x11.DEFAULT_TIMEOUT):
    """A shown message box: captioned "Kalmoria" like the main window, but no frame."""
    return screen.window("Kalmoria", ("dialog", "alert"), timeout)


def ask_to_close(program):
    """WM_DELETE_WINDOW, sent again every 0.3 s until an error box shows."""
    def sent_and_shown():
        sessions.send_close(program.disp, program.window)
        try:
            return error_box(program.screen, timeout=0.3)
        except TimeoutError:
            return None
    return x11.wait_until(sent_and_shown, what="an error box after the close")


def is_fifo(path):
    return stat.S_ISFIFO(os.lstat(path).st_mode)


def fifo_at_start(built, name):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        os.mkfifo(os.path.join(folder, name))
        disp = sessions.display()
        process = x11.start(executable, folder)
        screen = atspi.Screen(process.pid)
        error_box(screen)
        x11.focus_window(disp, x11.find_window(disp, "Kalmoria"))  # the box, alone on the screen
        x11.key(disp, "Return")
        # Then the main window comes up, alone again.
        screen.window("Kalmoria", ("frame",))
        x11.wait_until(lambda: len(screen.windows()) == 1, what="the box to close")
        code = x11.close_like_a_window_manager(disp, x11.find_window(disp, "Kalmoria"), process)
        if code != 0:
            raise AssertionError("exit status %d" % code)
        if not is_fifo(os.path.join(folder, name)):
            raise AssertionError("the FIFO was replaced")
        other = NAMES[1 - NAMES.index(name)]
        if not os.path.isfile(os.path.join(folder, other)):
            raise AssertionError("%s was not saved" % other)


def fifo_while_running(built):
    with tempfile.TemporaryDirectory() as folder:
        copy = sessions.Program(sessions.copy_program(built, folder), folder)
        copy.type_into_preview("zqzq")  # and a wheel notch: the settings change too
        settings = os.path.join(folder, "Kalmoria.ini")
        os.mkfifo(settings)
        ask_to_close(copy)  # refused: the box says why
        copy.process.send_signal(signal.SIGTERM)
        code = copy.process.wait(timeout=20)
        stderr = copy.stderr()
        if code != 1:
            raise AssertionError("exit status %d, expected 1: %s" % (code, stderr))
        if "ファイル %s は開けません" % settings not in stderr:
            raise AssertionError("the settings failure is not on stderr: %r" % stderr)
        if not is_fifo(settings) or b"zqzq" not in sessions.read(folder, "Preview.txt"):
            raise AssertionError("the FIFO was replaced, or the text not saved")


if __name__ == "__main__":
    BUILT = sys.argv[1]
    sessions.run(NAMES + ["a FIFO while running"],
                 lambda case: fifo_at_start(BUILT, case) if case in NAMES else
                 fifo_while_running(BUILT),
                 lambda case: "%s as a FIFO" % case if case in NAMES else case)
