"""Helpers for driving the built program under Xvfb and checking what the screen shows
(python3-xlib only): windows and their titles as the X server holds them, the pixels of a
rectangle, the real mouse and keyboard (XTEST) and which X window has the keyboard focus.
Waits poll a condition until a deadline; nothing relies on a fixed delay alone."""
import os
import subprocess
import threading
import time

from Xlib import X, XK, Xatom, display, error, protocol
from Xlib.ext import xtest

DEFAULT_TIMEOUT = 20.0


def wait_until(condition, timeout=DEFAULT_TIMEOUT, what="the condition", interval=0.05):
    """Polls `condition` until it returns something true, and returns that; raises
    TimeoutError naming `what` when the deadline passes first."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for %s" % what)
        time.sleep(interval)


# --- the program --------------------------------------------------------------------------

def start(executable, folder, env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    return subprocess.Popen([executable], cwd=folder, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def open_display(name=None):
    return display.Display(name)


class Xvfb:
    """An X server of its own, for a screen larger than the one the test runs under:
        with x11.Xvfb(2400, 1800) as name:
            disp = x11.open_display(name); x11.start(..., env={"DISPLAY": name})"""

    def __init__(self, width, height):
        self.size = "%dx%dx24" % (width, height)

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:  # the server writes its number once it listens
            number = announced.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        return ":" + number

    def __exit__(self, *exception):
        self.process.terminate()
        self.process.wait()


# --- windows and their titles -------------------------------------------------------------

def _decode_compound_text(data):
    """COMPOUND_TEXT (what Xlib writes for WM_NAME when the text is not Latin-1) as str:
    ASCII and Latin-1, JIS X 0208, GB 2312, KS C 5601, JIS X 0201 kana, UTF-8 segments."""
    codecs = {b"$(B": ("euc_jp", 2, 0x80), b"$)B": ("euc_jp", 2, 0),
              b"$(A": ("gb2312", 2, 0x80), b"$)A": ("gb2312", 2, 0),
              b"$(C": ("euc_kr", 2, 0x80), b"$)C": ("euc_kr", 2, 0),
              b"(B": ("ascii", 1, 0), b"(J": ("ascii", 1, 0), b"-A": ("latin-1", 1, 0),
              b")I": ("kana", 1, 0), b"(I": ("kana", 1, 0x80)}
    g0, g1 = ("ascii", 1, 0), ("latin-1", 1, 0)
    out, i = [], 0
    while i < len(data):
        if data[i] < 0x20 and data[i] != 0x1B:  # newline and tab stand for themselves
            out.append(chr(data[i]))
            i += 1
            continue
        if data[i] == 0x1B:
            if data[i + 1:i + 3] == b"%G":
                end = data.find(b"\x1b%@", i + 3)
                end = len(data) if end < 0 else end
                out.append(data[i + 3:end].decode("utf-8", "replace"))
                i = end + 3
                continue
            for sequence, codec in codecs.items():
                if data[i + 1:i + 1 + len(sequence)] == sequence:
                    if sequence[-2:-1] == b"(":
                        g0 = codec
                    else:
                        g1 = codec
                    i += 1 + len(sequence)
                    break
            else:
                raise ValueError("unknown COMPOUND_TEXT escape %r" % data[i:i + 5])
            continue
        name, width, high = g1 if data[i] & 0x80 else g0
        chunk = bytes(b | high for b in data[i:i + width])
        if name == "kana":
            out.append(chr(0xFF61 + (chunk[0] & 0x7F) - 0x21))
        else:
            out.append(chunk.decode(name, "replace"))
        i += width
    return "".join(out)


def window_titles(disp, window):
    """(_NET_WM_NAME, WM_NAME) as the X server holds them, each decoded to str, None when the
    window has no such property. A window manager shows the first, older tools the second."""
    utf8 = disp.intern_atom("UTF8_STRING")
    compound = disp.intern_atom("COMPOUND_TEXT")

    def read(atom):
        prop = window.get_full_property(atom, X.AnyPropertyType)
        if prop is None or prop.format != 8:
            return None
        raw = bytes(prop.value) if not isinstance(prop.value, str) else prop.value.encode()
        if prop.property_type == utf8:
            return raw.decode("utf-8")
        if prop.property_type == compound:
            return _decode_compound_text(raw)
        if prop.property_type == Xatom.STRING:
            return raw.decode("latin-1")
        return raw.decode("utf-8", "replace")

    return read(disp.intern_atom("_NET_WM_NAME")), read(Xatom.WM_NAME)


def top_level_windows(disp):
    """The viewable children of the root window (no window manager: these are the program's
    top-level windows)."""
    found = []
    for window in disp.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable:
                found.append(window)
        except error.XError:  # windows come and go while we look
            pass
    return found


def find_window(disp, title, timeout=DEFAULT_TIMEOUT):
    """The first viewable top-level window whose WM_NAME or _NET_WM_NAME is `title`."""
    def look():
        for window in top_level_windows(disp):
            try:
                if title in window_titles(disp, window):
                    return window
            except error.XError:
                pass
        return None
    return wait_until(look, timeout, "a window titled %r" % title)


class MapWatcher:
    """Records the titles of every top-level window mapped while it runs, read the moment
    its MapNotify arrives, for boxes that live only as long as some work does (the wait box
    of a refresh). Uses a display connection of its own on a thread of its own."""

    def __init__(self):
        self._disp = display.Display()
        self._seen = []
        self._lock = threading.Lock()
        self._stop = False
        self._disp.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._disp.sync()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop:
            if not self._disp.pending_events():
                time.sleep(0.001)
                continue
            event = self._disp.next_event()
            if event.type != X.MapNotify:
                continue
            try:
                titles = window_titles(self._disp, event.window)
            except error.XError:  # gone before we could read it
                continue
            with self._lock:
                self._seen.append((event.window.id, titles))

    def seen(self):
        """[(window id, (_NET_WM_NAME, WM_NAME))] in the order the windows were mapped."""
        with self._lock:
            return list(self._seen)

    def close(self):
        self._stop = True
        self._thread.join()
        self._disp.close()


def close_like_a_window_manager(disp, window, process, timeout=DEFAULT_TIMEOUT):
    """Sends WM_DELETE_WINDOW every 0.3 s until the process ends: one sent the moment the
    window maps can be lost."""
    protocols = disp.intern_atom("WM_PROTOCOLS")
    delete = disp.intern_atom("WM_DELETE_WINDOW")
    deadline = time.monotonic() + timeout
    while process.poll() is None:
        if time.monotonic() > deadline:
            process.kill()
            raise TimeoutError("the program did not close")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        try:
            window.send_event(event)
            disp.flush()
        except Exception:
            pass
        time.sleep(0.3)
    return process.returncode


# --- pixels -------------------------------------------------------------------------------

class Image:
    """Pixels grabbed from the screen: rgb(x, y) with x, y relative to the grabbed rectangle."""

    def __init__(self, x, y, width, height, data):
        self.x, self.y, self.width, self.height = x, y, width, height
        self._data = data

    def rgb(self, x, y):
        at = (y * self.width + x) * 4
        blue, green, red = self._data[at], self._data[at + 1], self._data[at + 2]
        return red, green, blue

    def row(self, y):
        return [self.rgb(x, y) for x in range(self.width)]

    def __eq__(self, other):
        return (self.width, self.height, self._data) == (other.width, other.height, other._data)

    def write_ppm(self, path):
        """Saves the pixels as a binary PPM, to look at a failure."""
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (self.width, self.height))
            out.write(bytes(c for y in range(self.height) for p in self.row(y) for c in p))


def grab(disp, rect):
    """The pixels of `rect` (x, y, width, height in screen pixels) as the screen shows them."""
    x, y, width, height = rect
    reply = disp.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    if disp.screen().root_depth not in (24, 32):
        raise RuntimeError("grab() reads 32-bit pixels; run Xvfb with -screen 0 WxHx24")
    return Image(x, y, width, height, bytes(reply.data))


def luminance(rgb):
    red, green, blue = rgb
    return (299 * red + 587 * green + 114 * blue) // 1000


def ink_columns(image, contrast=48):
    """The columns of `image` that hold ink: a pixel darker by `contrast` than the image's
    background, taken as the light end of its pixels (text drawn dark on a light face, which
    may be shaded; the faint edges of smoothed strokes count)."""
    levels = sorted(luminance(image.rgb(x, y))
                    for y in range(image.height) for x in range(image.width))
    dark = levels[len(levels) * 4 // 5] - contrast
    return [x for x in range(image.width)
            if any(luminance(image.rgb(x, y)) < dark for y in range(image.height))]


def wait_for_still_pixels(disp, rect, timeout=DEFAULT_TIMEOUT, interval=0.1):
    """The pixels of `rect` once two grabs `interval` apart agree: the area is painted."""
    previous = [grab(disp, rect)]

    def settled():
        time.sleep(interval)
        current = grab(disp, rect)
        same = current == previous[0]
        previous[0] = current
        return current if same else None
    return wait_until(settled, timeout, "the pixels of %r to settle" % (rect,), interval=0)


# --- the mouse and the keyboard -----------------------------------------------------------

def move_mouse(disp, x, y):
    """Moves the pointer to (x, y) on the screen."""
    xtest.fake_input(disp, X.MotionNotify, x=x, y=y)
    disp.sync()


def drag(disp, start_point, end_point, steps=8, button=1):
    """Presses `button` at `start_point`, moves in `steps` to `end_point` and releases
    there, as a hand on the mouse does (screen pixels)."""
    move_mouse(disp, *start_point)
    xtest.fake_input(disp, X.ButtonPress, button)
    disp.sync()
    (x0, y0), (x1, y1) = start_point, end_point
    for step in range(1, steps + 1):
        move_mouse(disp, x0 + (x1 - x0) * step // steps, y0 + (y1 - y0) * step // steps)
    xtest.fake_input(disp, X.ButtonRelease, button)
    disp.sync()


def click(disp, x, y, button=1):
    """Clicks `button` at (x, y) on the screen."""
    move_mouse(disp, x, y)
    xtest.fake_input(disp, X.ButtonPress, button)
    xtest.fake_input(disp, X.ButtonRelease, button)
    disp.sync()


def key(disp, name, modifiers=()):
    """Presses and releases the key of keysym `name` ("Tab", "a", "F5") with `modifiers`
    ("Control_L", "Shift_L", "Alt_L") held."""
    def code(keysym_name):
        return disp.keysym_to_keycode(XK.string_to_keysym(keysym_name))

    for modifier in modifiers:
        xtest.fake_input(disp, X.KeyPress, code(modifier))
    xtest.fake_input(disp, X.KeyPress, code(name))
    xtest.fake_input(disp, X.KeyRelease, code(name))
    for modifier in reversed(modifiers):
        xtest.fake_input(disp, X.KeyRelease, code(modifier))
    disp.sync()


def type_text(disp, text):
    """Types plain ASCII letters and digits."""
    for character in text:
        key(disp, character)


def focus_window(disp, window):
    """Gives `window` the keyboard focus, as a window manager would on a click (Xvfb has
    none)."""
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    disp.sync()


def input_focus(disp):
    """The X window that has the keyboard focus."""
    return disp.get_input_focus().focus


def click_and_type(disp, window, x, y, text):
    """Clicks at (x, y) inside `window` and types `text` (plain ASCII letters) with XTEST."""
    origin = window.translate_coords(disp.screen().root, 0, 0)
    xtest.fake_input(disp, X.MotionNotify, x=-origin.x + x, y=-origin.y + y)
    xtest.fake_input(disp, X.ButtonPress, 1)
    xtest.fake_input(disp, X.ButtonRelease, 1)
    disp.sync()
    time.sleep(0.2)
    for character in text:
        keycode = disp.keysym_to_keycode(XK.string_to_keysym(character))
        xtest.fake_input(disp, X.KeyPress, keycode)
        xtest.fake_input(disp, X.KeyRelease, keycode)
    disp.sync()


def press_keys(disp, chords):
    """Presses each (modifier or None, key) chord, by keysym names, with XTEST."""
    for modifier, name in chords:
        key(disp, name, (modifier,) if modifier else ())
        time.sleep(0.2)


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2
