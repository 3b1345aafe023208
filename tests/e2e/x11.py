"""Small X11 helpers for driving the built program under Xvfb (python3-xlib)."""
import os
import subprocess
import time

from Xlib import X, display, protocol


def find_window(disp, title, timeout=20.0):
    """The first top-level window whose WM_NAME is `title`."""
    root = disp.screen().root
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for window in root.query_tree().children:
            try:
                if window.get_wm_name() == title and window.get_attributes().map_state == X.IsViewable:
                    return window
            except Exception:  # windows come and go while we look
                pass
        time.sleep(0.1)
    raise TimeoutError("no window titled %r" % title)


def close_like_a_window_manager(disp, window, process, timeout=20.0):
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


def start(executable, folder, env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    return subprocess.Popen([executable], cwd=folder, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def open_display():
    return display.Display()


def click_and_type(disp, window, x, y, text):
    """Clicks at (x, y) inside `window` and types `text` (plain ASCII letters) with XTEST."""
    from Xlib import XK
    from Xlib.ext import xtest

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
    from Xlib import XK
    from Xlib.ext import xtest

    def code(name):
        return disp.keysym_to_keycode(XK.string_to_keysym(name))

    for modifier, key in chords:
        if modifier:
            xtest.fake_input(disp, X.KeyPress, code(modifier))
        xtest.fake_input(disp, X.KeyPress, code(key))
        xtest.fake_input(disp, X.KeyRelease, code(key))
        if modifier:
            xtest.fake_input(disp, X.KeyRelease, code(modifier))
        disp.sync()
        time.sleep(0.2)
