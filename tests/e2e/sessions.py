"""Copies of the built program in folders the test prepares (odd files, two copies, signals),
and typing into the preview with a way to know that the program has read every key."""
import os
import shutil

from Xlib import X, protocol

import x11


def copy_program(built, folder):
    """A copy of the executable in `folder`, where its files will live."""
    executable = os.path.join(folder, "kalmoria")
    shutil.copy2(built, executable)
    return executable


class Copy:
    """One running copy: its process, screen report and main window, shown and active."""

    def __init__(self, disp, executable, folder, env=None, timeout=x11.DEFAULT_TIMEOUT,
                 report_name="screen-report.json"):
        self.disp = disp
        # Each copy its own report, so that two copies in one folder can run side by side.
        path = os.path.join(folder, report_name)
        environment = dict(env or {})
        environment["KALMORIA_SCREEN_REPORT"] = path
        self.process = x11.start(executable, folder, environment)
        self.report = x11.ScreenReport(path)
        main = self.report.wait_for_window("KalmoriaMainForm", timeout)
        self.window = x11.window_by_id(disp, main["id"])
        x11.focus_window(disp, self.window)
        self.report.wait_for_active(self.window)

    def size_status(self):
        return (x11.widget_in(self.report.read() or {}, "StatusPanel3") or {}).get("caption")

    def type_into_preview(self, text):
        """Clicks into the preview, types `text`, then turns the wheel a notch there: once the
        size status shows the new size, the keys before the wheel have been read too."""
        x, y = x11.centre(self.report.widget("Preview")["rect"])
        x11.click(self.disp, x, y)
        self.report.wait_for_focus("Preview")
        before = self.size_status()
        x11.type_text(self.disp, text)
        x11.click(self.disp, x, y, button=5)  # a notch towards the user: one point larger
        self.report.wait(lambda r: (x11.widget_in(r, "StatusPanel3") or {}).get("caption")
                         not in (None, before), what="the size status after the wheel")

    def close(self, timeout=x11.DEFAULT_TIMEOUT):
        """Closes the window as a window manager does; the exit status."""
        return x11.close_like_a_window_manager(self.disp, self.window, self.process, timeout)

    def stderr(self):
        return self.process.stderr.read().decode(errors="replace")


def send_close(disp, window):
    """One WM_DELETE_WINDOW, as a window manager sends for the close box."""
    event = protocol.event.ClientMessage(
        window=window, client_type=disp.intern_atom("WM_PROTOCOLS"),
        data=(32, [disp.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    disp.flush()


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def check(what, actual, expected):
    if actual != expected:
        raise AssertionError("%s:\n  got      %r\n  expected %r" % (what, actual, expected))
