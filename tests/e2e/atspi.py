"""The program's windows and controls as a screen reader finds them: its accessibility tree
over AT-SPI (python3-pyatspi's GObject bindings). Controls are found by role and accessible
name ("check box", "縦書(R)"), their places are their extents on the screen, and the focus,
the checks and the active window are their states. The tree is read afresh on every call (no
cache): waits poll it until a deadline."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import x11  # noqa: E402

# Roles of the windows a program shows.
WINDOW_ROLES = ("frame", "dialog", "alert", "window")

Atspi.init()


def application(pid, timeout=x11.DEFAULT_TIMEOUT):
    """The accessible application of the process `pid`, once it shows a window."""
    def look():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count():
                    app.set_cache_mask(Atspi.Cache.NONE)
                    return app
            except gi.repository.GLib.Error:  # an application leaving the bus
                pass
        return None
    return x11.wait_until(look, timeout, "process %d on the accessibility bus" % pid)


def children(node):
    found = []
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            found.append(child)
    return found


def walk(node):
    """`node` and everything under it that is on the screen, depth first."""
    yield node
    for child in children(node):
        if has_state(child, Atspi.StateType.SHOWING):
            yield from walk(child)


def walk_all(node):
    """`node` and everything under it, shown or not (the items of closed menus too)."""
    yield node
    for child in children(node):
        yield from walk_all(child)


def has_state(node, state):
    return node.get_state_set().contains(state)


def rect(node):
    """Where `node` is on the screen: [x, y, width, height] in screen pixels."""
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    return [extents.x, extents.y, extents.width, extents.height]


def describe(node):
    return "%s %r" % (node.get_role_name(), node.get_name())


class Screen:
    """The accessible windows of one running process."""

    def __init__(self, pid):
        self.pid = pid
        self.app = application(pid)

    def windows(self):
        """The top-level windows on the screen (menus aside)."""
        shown = []
        for window in children(self.app):
            try:
                if (window.get_role_name() in WINDOW_ROLES and
                        has_state(window, Atspi.StateType.SHOWING)):
                    shown.append(window)
            except gi.repository.GLib.Error:  # closed while we looked
                pass
        return shown

    def window(self, name, roles=WINDOW_ROLES, timeout=x11.DEFAULT_TIMEOUT):
        """The window captioned `name` with one of `roles`, once it is on the screen."""
        def look():
            return next((w for w in self.windows()
                         if w.get_name() == name and w.get_role_name() in roles), None)
        return x11.wait_until(look, timeout, "a window %r on the screen" % name)

    def find(self, role, name, within=None, timeout=x11.DEFAULT_TIMEOUT):
        """The first control on the screen with `role` and accessible `name` (a string, or a
        predicate on the name), in the window `within` or in any."""
        matches = name if callable(name) else (lambda n: n == name)

        def look():
            for window in [within] if within else self.windows():
                for node in walk(window):
                    if node.get_role_name() == role and matches(node.get_name()):
                        return node
            return None
        return x11.wait_until(look, timeout, "%s %r" % (role, name))

    def focus(self):
        """The control that has the keyboard focus, or None. A list's current row says it is
        focused even while the list is not: it counts only within a focused list."""
        for window in self.windows():
            for node in walk(window):
                if has_state(node, Atspi.StateType.FOCUSED):
                    parent = node.get_parent()
                    if (node.get_role_name() != "list item" or
                            has_state(parent, Atspi.StateType.FOCUSED)):
                        return node
        return None

    def focus_is(self, role, name):
        node = self.focus()
        return node is not None and (node.get_role_name(), node.get_name()) == (role, name)

    def wait_for_focus(self, role, name, timeout=x11.DEFAULT_TIMEOUT):
        return x11.wait_until(lambda: self.focus_is(role, name), timeout,
                              "the keyboard focus on %s %r" % (role, name))

    def wait_for_active(self, window, timeout=x11.DEFAULT_TIMEOUT):
        """Waits until the accessible window `window` is the program's active window."""
        return x11.wait_until(lambda: has_state(window, Atspi.StateType.ACTIVE), timeout,
                              "%s to be active" % describe(window))

    def status_panels(self, window):
        """The panels of `window`'s status bar, from the left."""
        bar = next(n for n in walk(window) if n.get_role_name() == "status bar")
        return sorted((n for n in children(bar) if n.get_role_name() == "label"),
                      key=lambda n: rect(n)[0])
