"""Running copies of the built program as a user does: each in a folder of its own (its files
live beside it), its windows and controls found through the accessibility tree (atspi.py) and
seen and driven through the X server (x11.py); and the one runner every script ends with."""
import contextlib
import os
import shutil
import tempfile
import traceback

from Xlib import X, protocol

import atspi
import x11


def copy_program(built, folder):
    """A copy of the executable in `folder`, where its files will live."""
    executable = os.path.join(folder, "kalmoria")
    shutil.copy2(built, executable)
    return executable


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def check(what, actual, expected):
    if actual != expected:
        raise AssertionError("%s:\n  got      %r\n  expected %r" % (what, actual, expected))


_displays = {}


def display(name=None):
    """One connection to each X server for the whole test: Xvfb starts afresh (and drops its
    other clients) when its last client leaves."""
    if name not in _displays:
        _displays[name] = x11.open_display(name)
    return _displays[name]


def close_display(name):
    _displays.pop(name).close()


class Program:
    """One running copy: its process, its accessible windows, its main window shown and
    active. Rectangles are in screen pixels (the tree gives them in the program's own pixels,
    which differ from the screen's under QT_SCALE_FACTOR)."""

    def __init__(self, executable, folder, env=None, display_name=None,
                 timeout=x11.DEFAULT_TIMEOUT):
        self.folder = folder
        environment = dict(env or {})
        if display_name:
            environment["DISPLAY"] = display_name
        self.disp = display(display_name)
        self.process = x11.start(executable, folder, environment)
        self.screen = atspi.Screen(self.process.pid)
        self.main = self.screen.window("Kalmoria", ("frame",), timeout)
        self.window = self._x_window_at(atspi.rect(self.main), timeout)
        self.ratio = self.window.get_geometry().width / atspi.rect(self.main)[2]
        x11.wait_for_still_pixels(self.disp, self.rect(self.main))
        self.activate(self.main)

    def _x_window_at(self, logical, timeout):
        """The top-level X window of this process (_NET_WM_PID) that covers the accessible
        window's rectangle."""
        pid = self.disp.intern_atom("_NET_WM_PID")

        def look():
            for window in x11.top_level_windows(self.disp):
                try:
                    owner = window.get_full_property(pid, x11.X.AnyPropertyType)
                    geometry = window.get_geometry()
                    origin = window.translate_coords(self.disp.screen().root, 0, 0)
                except x11.error.XError:
                    continue
                if owner is None or owner.value[0] != self.process.pid:
                    continue
                ratio = geometry.width / max(1, logical[2])
                if [-origin.x, -origin.y, geometry.height] == [
                        round(logical[0] * ratio), round(logical[1] * ratio),
                        round(logical[3] * ratio)]:
                    return window
            return None
        return x11.wait_until(look, timeout, "the X window at %r" % (logical,))

    def x_window(self, node):
        """The X window of the accessible window `node`."""
        return self._x_window_at(atspi.rect(node), x11.DEFAULT_TIMEOUT)

    def rect(self, node):
        return [round(v * self.ratio) for v in atspi.rect(node)]

    def find(self, role, name, within=None, timeout=x11.DEFAULT_TIMEOUT):
        return self.screen.find(role, name, within, timeout)

    def activate(self, node):
        """Gives the accessible window `node` the keyboard focus, as a window manager does on
        a click, and waits until the program has taken it."""
        x11.focus_window(self.disp, self.x_window(node))
        self.screen.wait_for_active(node)

    def header(self):
        """The font list's header: a control with no name of its own (Qt does not show its
        sections to a screen reader), the one right above the list."""
        font_list = self.find("list", "フォント")
        top = atspi.rect(font_list)[1]
        return next(n for n in atspi.children(font_list.get_parent())
                    if n.get_role_name() == "filler" and sum(atspi.rect(n)[1::2]) == top)

    def header_sections(self):
        """The font list's header sections on the screen, left to right: the header is the
        control right above the list, and each section ends with a line down its height."""
        header = self.rect(self.header())
        image = x11.wait_for_still_pixels(self.disp, header)
        background = sorted(x11.luminance(p) for p in image.row(0))[image.width // 2]
        lines = [x for x in range(image.width)
                 if sum(x11.luminance(image.rgb(x, y)) < background - 16
                        for y in range(image.height)) >= image.height - 2]
        starts = [0] + [x + 1 for x in lines]
        ends = [x + 1 for x in lines] + [image.width]
        return [[header[0] + start, header[1], end - start, header[3]]
                for start, end in zip(starts, ends) if end > start]

    def status_panel(self, number):
        return self.screen.status_panels(self.main)[number].get_name()

    def type_into_preview(self, text):
        """Clicks into the preview, types `text`, then turns the wheel a notch there: once the
        size status shows the new size, the keys before the wheel have been read too."""
        preview = self.find("text", "フォントのプレビュー(編集可)")
        x, y = x11.centre(self.rect(preview))
        x11.click(self.disp, x, y)
        self.screen.wait_for_focus("text", preview.get_name())
        before = self.status_panel(3)
        x11.type_text(self.disp, text)
        x11.click(self.disp, x, y, button=5)  # a notch towards the user: one point larger
        x11.wait_until(lambda: self.status_panel(3) != before,
                       what="the size status after the wheel")

    def close(self, timeout=x11.DEFAULT_TIMEOUT):
        """Closes the window as a window manager does; the exit status."""
        return x11.close_like_a_window_manager(self.disp, self.window, self.process, timeout)

    def kill(self):
        self.process.kill()
        self.process.wait()

    def stderr(self):
        return self.process.stderr.read().decode(errors="replace")

    def read(self, name):
        return read(self.folder, name)


@contextlib.contextmanager
def own_folder(built, settings=None, env=None, display_name=None):
    """A copy of the program in a new folder, with `settings` as its Kalmoria.ini when given,
    closed on leaving the block (killed after a failure: a box left open would refuse the
    close); its files stay readable in `program.files` (name: bytes):
        with sessions.own_folder(sys.argv[1]) as program: ..."""
    with tempfile.TemporaryDirectory() as folder:
        executable = copy_program(built, folder)
        if settings is not None:
            with open(os.path.join(folder, "Kalmoria.ini"), "wb") as f:
                f.write(settings)
        program = Program(executable, folder, env, display_name)
        try:
            yield program
        except BaseException:
            program.kill()
            raise
        code = program.close()
        if code != 0:
            raise AssertionError("exit code %d: %s" % (code, program.stderr()))
        program.files = {name: program.read(name) for name in ("Kalmoria.ini", "Preview.txt")
                         if os.path.exists(os.path.join(folder, name))}


def open_and_close(executable, folder, env=None):
    """Starts the program in `folder`, closes it untouched and returns its stderr; fails
    unless it ends with status 0."""
    program = Program(executable, folder, env)
    code = program.close()
    stderr = program.stderr()
    if code != 0:
        raise AssertionError("exit code %d: %s" % (code, stderr))
    return stderr


def send_close(disp, window):
    """One WM_DELETE_WINDOW, as a window manager sends for the close box."""
    event = protocol.event.ClientMessage(
        window=window, client_type=disp.intern_atom("WM_PROTOCOLS"),
        data=(32, [disp.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    disp.flush()


def run(cases, check_case, name=str):
    """Runs `check_case(case)` for each case; it raises, or returns a list of what is wrong.
    Prints the tally and fails with every problem found, each under its case's name."""
    failures, failed = [], 0
    for case in cases:
        try:
            problems = check_case(case) or []
        except Exception as failure:  # the next case still runs
            traceback.print_exc()
            problems = [str(failure) or type(failure).__name__]
        failed += bool(problems)
        failures += ["%s: %s" % (name(case), problem) for problem in problems]
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    if failures:
        raise SystemExit("\n".join(failures))
