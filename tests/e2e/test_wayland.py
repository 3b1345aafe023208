#!/usr/bin/python3
"""End to end under a Wayland compositor, weston: the built program as a native Wayland
client (QT_QPA_PLATFORM=wayland, no DISPLAY).

First under weston's headless backend, as on a machine with no screen at all: the window
comes up, weston's screenshooter shows its rows drawn, and SIGTERM saves both files. That
backend has no seat, so nothing can type there; the rest runs under weston's X11 backend, a
window on the test's Xvfb that gives the compositor a keyboard and a mouse fed by XTEST and
shows its output where the test reads the pixels: text typed into the preview is saved when
the 終了 command closes the window, and the hint of "always on top" says that the compositor
decides. The kiosk shell puts the window at the output's origin, undecorated, so widget
positions need no window placement. Controls are found through the accessibility tree
(atspi.py), which is on the session bus under Wayland as under X11; their places there are
relative to the window, since a Wayland client does not know where its window is.
usage: test_wayland.py <built kalmoria>"""
import glob
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from Xlib import X
from Xlib.ext import xtest

import atspi
import x11

OUTPUT = (1000, 740)
FILE_MENU, OPTION_MENU = (30, 7), (100, 7)  # the menu bar's captions, at the output's top left
SOCKET = "kalmoria-e2e"
PREVIEW = "フォントのプレビュー(編集可)"  # the preview's accessible name
PANEL_HEIGHT = 32  # the desktop shell's panel at the top of the output
# The kiosk shell shows nothing on the headless backend's screenshots; the desktop shell does.
BACKENDS = {"headless": ["--backend=headless-backend.so", "--shell=desktop-shell.so",
                         "--use-pixman", "--debug"],
            "x11": ["--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman"]}


def read_png(path):
    """An 8-bit RGB or RGBA PNG, as weston's screenshooter writes it, as an x11.Image."""
    with open(path, "rb") as f:
        data = f.read()
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unexpected PNG: depth %d, colour type %d" % (depth, colour))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
        rows.append(line)
        previous = line
    pixels = bytearray()
    for line in rows:
        for x in range(width):
            red, green, blue = line[x * channels:x * channels + 3]
            pixels += bytes((blue, green, red, 0))
    return x11.Image(0, 0, width, height, bytes(pixels))


class Weston:
    """weston with the kiosk shell, in a runtime folder of its own: "headless", or "x11" as a
    window on the current X display."""

    def __init__(self, backend):
        self.backend = backend

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="kalmoria-wayland-")
        os.chmod(self.runtime, 0o700)
        log = os.path.join(self.runtime, "weston.log")  # a pipe nobody reads could fill up
        self.process = subprocess.Popen(
            ["weston", "--socket=" + SOCKET, "--idle-time=0", "--log=" + log]
            + BACKENDS[self.backend] + ["--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1]],
            env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x11.wait_until(lambda: os.path.exists(os.path.join(self.runtime, SOCKET))
                       or self.process.poll() is not None, what="weston's socket")
        if self.process.poll() is not None:
            with open(log, errors="replace") as f:
                raise RuntimeError("weston did not start: %s" % f.read())
        if self.backend == "x11":
            self.disp = x11.open_display()
            self.window = x11.find_window(self.disp, "Weston Compositor - screen0")
            x11.focus_window(self.disp, self.window)  # weston's seat takes the X keyboard
        return self

    def __exit__(self, *exception):
        if self.backend == "x11":
            self.disp.close()
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def client_environment(self):
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        environment.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET,
                           XDG_RUNTIME_DIR=self.runtime)
        if self.backend == "headless":  # the window's surface is its widgets alone
            environment["QT_WAYLAND_DISABLE_WINDOWDECORATION"] = "1"
        return environment

    def screenshot(self, folder):
        """The whole output, taken by weston's screenshooter (the headless backend)."""
        for old in glob.glob(os.path.join(folder, "wayland-screenshot-*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], cwd=folder, timeout=x11.DEFAULT_TIMEOUT,
                       env=dict(os.environ, WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=self.runtime),
                       check=True)
        return read_png(glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))[0])

    def output_point(self, point):
        """Where a point of the output (the client's window) is on the X screen."""
        origin = self.window.translate_coords(self.disp.screen().root, 0, 0)
        return -origin.x + point[0], -origin.y + point[1]

    def click(self, point):
        """Clicks at `point` of the output. The pointer first leaves and enters the window:
        weston takes the pointer as on its output only from an EnterNotify."""
        x11.move_mouse(self.disp, OUTPUT[0] + 10, OUTPUT[1] + 10)
        x11.move_mouse(self.disp, *self.output_point(point))
        time.sleep(0.2)
        # A hand's press and release, apart: a menu opened and released at once may close.
        xtest.fake_input(self.disp, X.ButtonPress, 1)
        self.disp.sync()
        time.sleep(0.1)
        xtest.fake_input(self.disp, X.ButtonRelease, 1)
        self.disp.sync()
        time.sleep(0.2)

    def keys(self, *chords):
        x11.press_keys(self.disp, chords)


def in_window(client, node):
    """Where the accessible control `node` is in the main window, which the kiosk shell puts
    at the output's origin."""
    x, y, width, height = atspi.rect(node)
    window = atspi.rect(client.main)
    return x - window[0], y - window[1], width, height


def ink_rows(image):
    return [y for y in range(image.height)
            if any(x11.luminance(image.rgb(x, y)) < 128 for x in range(image.width))]


def font_list_rect(client):
    """Inside the list's frame and the dotted focus rectangle's sides, which are dark on
    every line even when the list is empty."""
    x, y, width, height = in_window(client, client.screen.find("list", "フォント"))
    return x + 6, y + 3, width - 12, height - 6


def shows_rows(image):
    """Several lines of names and samples on the list's light face: more than the focus
    rectangle of an empty list, and not the black of an output not drawn yet."""
    levels = sorted(x11.luminance(image.rgb(x, y))
                    for y in range(0, image.height, 4) for x in range(0, image.width, 4))
    return levels[len(levels) // 2] > 200 and len(ink_rows(image)) >= 20


def changed_box(before, after):
    """The smallest rectangle that holds every pixel that differs between the two images,
    below the desktop shell's panel (its clock changes)."""
    rows = [y for y in range(PANEL_HEIGHT, after.height) if before.row(y) != after.row(y)]
    if not rows:
        return None
    columns = [x for x in range(after.width)
               if any(before.rgb(x, y) != after.rgb(x, y) for y in rows[::8])]
    return columns[0], rows[0], columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1


def crop(image, rect):
    x, y, width, height = rect
    pixels = bytearray()
    for row in range(y, y + height):
        at = (row * image.width + x) * 4
        pixels += image._data[at:at + width * 4]
    return x11.Image(x, y, width, height, bytes(pixels))


def check_stays_on_top_hint(weston, client):
    """The hint of 常に手前表示 says that the compositor decides, as the status bar shows it
    while the item is highlighted."""
    weston.click(OPTION_MENU)

    def highlighted():  # Down steps through the menu's two items once its popup has the keys
        weston.keys((None, "Down"))
        shown = client.screen.status_panels(client.main)[0].get_name() or ""
        return shown if "Wayland" in shown else None
    try:
        caption = x11.wait_until(highlighted, what="the hint of 常に手前表示", interval=0.3)
    except TimeoutError:
        x11.grab(weston.disp, weston.output_point((0, 0)) + OUTPUT).write_ppm("wayland-hint.ppm")
        raise
    if "Alt+Space" not in caption:
        raise AssertionError("hint: %r" % caption)
    weston.keys((None, "Escape"))


def type_into_preview(weston, client):
    preview = client.screen.find("text", PREVIEW)
    rect = in_window(client, preview)

    def focused():  # a click while the window is still being activated can be lost
        weston.click(x11.centre(rect))
        return client.screen.focus_is("text", PREVIEW)
    x11.wait_until(focused, what="the keyboard focus on the preview", interval=0.5)
    weston.keys(("Control_L", "Home"))
    x11.type_text(weston.disp, "wayland")


class Client:
    """A copy of the built program in a folder of its own, a client of `weston`."""

    def __init__(self, built, folder, weston):
        executable = os.path.join(folder, "kalmoria")
        shutil.copy2(built, executable)
        self.folder = folder
        self.process = subprocess.Popen([executable], cwd=folder,
                                        env=weston.client_environment(),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.screen = atspi.Screen(self.process.pid)
        self.main = self.screen.window("Kalmoria", ("frame",))
        # The wait box of the first refresh is a window of its own, with text in it.
        x11.wait_until(lambda: [atspi.describe(w) for w in self.screen.windows()]
                       == [atspi.describe(self.main)], what="the main window alone")

    def ended(self):
        """Waits for the end; raises unless the status is 0."""
        try:
            code = self.process.wait(timeout=x11.DEFAULT_TIMEOUT)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
        if code != 0:
            raise AssertionError("exit code %d: %s" % (
                code, self.process.stderr.read().decode(errors="replace")))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()


def headless_run(built):
    """The desktop shell places the window where it likes: it is found as what changed on
    the output when it came."""
    with tempfile.TemporaryDirectory() as folder, Weston("headless") as weston:
        shots = [None]

        def desktop_drawn():
            """The output is black until the shell has drawn its background, which then
            fades in: it is drawn once two screenshots agree below the panel."""
            before, output = shots[0], weston.screenshot(folder)
            shots[0] = output
            return (output if any(output.row(output.height // 2)[0]) and before and
                    changed_box(before, output) is None else None)
        desktop = x11.wait_until(desktop_drawn, what="the desktop shell's background",
                                 interval=0.3)
        client = Client(built, folder, weston)
        try:
            def list_shown():
                x, y, width, height = font_list_rect(client)
                output = weston.screenshot(folder)
                window = changed_box(desktop, output)
                return window and shows_rows(crop(output, (window[0] + x, window[1] + y,
                                                           width, height)))
            x11.wait_until(list_shown, what="the font list's rows in weston's screenshot")
            client.process.send_signal(signal.SIGTERM)
            client.ended()
        finally:
            client.kill()
        for name in ("Kalmoria.ini", "Preview.txt"):
            if not client.read(name):
                raise AssertionError("%s is empty" % name)


def typing_run(built):
    with tempfile.TemporaryDirectory() as folder, Weston("x11") as weston:
        client = Client(built, folder, weston)
        try:
            def list_shown():
                x, y, width, height = font_list_rect(client)
                return shows_rows(x11.grab(weston.disp,
                                           weston.output_point((x, y)) + (width, height)))
            x11.wait_until(list_shown, what="the font list's rows on the X11 backend's output")
            type_into_preview(weston, client)
            check_stays_on_top_hint(weston, client)
            time.sleep(0.3)
            weston.click(FILE_MENU)
            weston.keys((None, "e"))  # 終了
            client.ended()
        finally:
            client.kill()
        text = client.read("Preview.txt")
        if not text.startswith(b"wayland1234567890"):
            raise AssertionError("Preview.txt begins %r" % text[:40])
        client.read("Kalmoria.ini")


def main():
    headless_run(sys.argv[1])
    typing_run(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
