#!/usr/bin/python3
"""End to end under a Wayland compositor: the built program, a native Wayland client
(QT_QPA_PLATFORM=wayland, no DISPLAY), draws its rows, takes typed text into the preview
and saves it when its 終了 command closes the window; the hint of "always on top" says that
the compositor decides.

The compositor is weston. Its headless backend has no seat, so nothing could type into a
client; its X11 backend, a window on the test's Xvfb, gives it a keyboard and a mouse fed by
XTEST and shows its output where the test can read the pixels. The kiosk shell puts the
window at the output's origin, undecorated, so widget positions need no window placement.
usage: test_wayland.py <built kalmoria>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import x11

OUTPUT = (1000, 740)
FILE_MENU, OPTION_MENU = (30, 7), (100, 7)  # the menu bar's captions, at the output's top left
SOCKET = "kalmoria-e2e"


class Weston:
    """weston on the current X display, in a runtime folder of its own."""

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="kalmoria-wayland-")
        os.chmod(self.runtime, 0o700)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman",
             "--socket=" + SOCKET, "--idle-time=0",
             "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1]],
            env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        x11.wait_until(lambda: os.path.exists(os.path.join(self.runtime, SOCKET))
                       or self.process.poll() is not None, what="weston's socket")
        if self.process.poll() is not None:
            raise RuntimeError("weston did not start: %s" % self.process.stderr.read().decode())
        self.disp = x11.open_display()
        self.window = x11.find_window(self.disp, "Weston Compositor - screen0")
        return self

    def __exit__(self, *exception):
        self.disp.close()
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def client_environment(self, report):
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        environment.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET,
                           XDG_RUNTIME_DIR=self.runtime, KALMORIA_SCREEN_REPORT=report)
        return environment

    def output_point(self, point):
        """Where a point of the output (the client's window) is on the X screen."""
        origin = self.window.translate_coords(self.disp.screen().root, 0, 0)
        return -origin.x + point[0], -origin.y + point[1]

    def click(self, point):
        """Clicks at `point` of the output. The pointer first leaves and enters the window:
        weston takes the pointer as on its output only from an EnterNotify."""
        x11.move_mouse(self.disp, OUTPUT[0] + 10, OUTPUT[1] + 10)
        x11.move_mouse(self.disp, *self.output_point(point))
        time.sleep(0.1)
        x11.click(self.disp, *self.output_point(point))

    def keys(self, *chords):
        x11.focus_window(self.disp, self.window)
        x11.press_keys(self.disp, chords)


def in_window(report, rect):
    """`rect` of the report relative to the main window, which the kiosk shell puts at the
    output's origin."""
    window = x11.window_in(report, "KalmoriaMainForm")
    x, y, width, height = rect
    return x - window["rect"][0], y - window["rect"][1], width, height


def ink_rows(image):
    return [y for y in range(image.height)
            if any(x11.luminance(image.rgb(x, y)) < 128 for x in range(image.width))]


def check_rows_drawn(weston, report):
    rect = in_window(report.read(), report.widget("FontList")["rect"])
    x, y = weston.output_point(rect[:2])
    image = x11.wait_for_still_pixels(weston.disp, (x, y, rect[2], rect[3]))
    rows = ink_rows(image)
    if len(rows) < 20:
        image.write_ppm("wayland-list.ppm")
        raise AssertionError("the font list shows no rows (ink on %d lines)" % len(rows))


def check_stays_on_top_hint(weston, report):
    """The hint of 常に手前表示 says that the compositor decides, as the status bar shows it
    while the item is highlighted."""
    weston.click(OPTION_MENU)
    weston.keys((None, "Down"), (None, "Down"))
    hint = report.wait(lambda r: "Wayland" in (x11.widget_in(r, "StatusPanel0") or {})
                       .get("caption", ""), what="the hint of 常に手前表示")
    caption = x11.widget_in(hint, "StatusPanel0")["caption"]
    if "Alt+Space" not in caption:
        raise AssertionError("hint: %r" % caption)
    weston.keys((None, "Escape"))


def type_into_preview(weston, report):
    rect = in_window(report.read(), report.widget("Preview")["rect"])
    weston.click(x11.centre(rect))
    report.wait_for_focus("Preview")
    weston.keys(("Control_L", "Home"))
    x11.type_text(weston.disp, "wayland")


def main():
    built = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder, Weston() as weston:
        executable = os.path.join(folder, "kalmoria")
        shutil.copy2(built, executable)
        report = x11.ScreenReport(os.path.join(folder, "screen-report.json"))
        process = subprocess.Popen([executable], cwd=folder,
                                   env=weston.client_environment(report.path),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            report.wait_for_window("KalmoriaMainForm")
            check_rows_drawn(weston, report)
            type_into_preview(weston, report)
            check_stays_on_top_hint(weston, report)
            time.sleep(0.3)
            weston.click(FILE_MENU)
            weston.keys((None, "e"))  # 終了
            code = process.wait(timeout=x11.DEFAULT_TIMEOUT)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        stderr = process.stderr.read().decode(errors="replace")
        if code != 0:
            raise AssertionError("exit code %d: %s" % (code, stderr))
        with open(os.path.join(folder, "Preview.txt"), "rb") as f:
            text = f.read()
        if not text.startswith(b"wayland1234567890"):
            raise AssertionError("Preview.txt begins %r" % text[:40])
        if not os.path.exists(os.path.join(folder, "Kalmoria.ini")):
            raise AssertionError("Kalmoria.ini was not written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
