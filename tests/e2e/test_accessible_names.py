#!/usr/bin/python3
"""What a screen reader finds in the main window and in 環境設定: every control that takes the
keyboard focus or a click has a name to speak (a glyph, a list or a text field says nothing
by itself), and a role that says what it is."""
import sys

import atspi
import sessions
import x11

# Roles of controls that are clicked or typed into. Scroll bars and the size grip are spoken
# by their role and value; the panels around the controls take no click of their own.
CLICKED = {"push button", "check box", "radio button", "toggle button", "menu item",
           "check menu item", "radio menu item", "list", "list item", "text", "spin button",
           "combo box", "column header", "page tab", "slider"}


def nameless(window):
    """The controls of `window` (menus included) that take the focus or a click but have no
    name, or only the role "unknown"."""
    problems = []
    for node in atspi.walk_all(window):
        focusable = atspi.has_state(node, atspi.Atspi.StateType.FOCUSABLE)
        role = node.get_role_name()
        if not (focusable or role in CLICKED):
            continue
        if not node.get_name().strip():
            problems.append("%s at %r has no name" % (role, atspi.rect(node)))
        elif role in ("unknown", "filler", "panel"):
            problems.append("%r says no role" % node.get_name())
    return problems


def named(built):
    with sessions.own_folder(built) as program:
        problems = ["main window: " + p for p in nameless(program.main)]
        x11.key(program.disp, "o", ["Alt_L"])
        x11.key(program.disp, "e")
        dialog = program.screen.window("環境設定")
        problems += ["環境設定: " + p for p in nameless(dialog)]
        program.activate(dialog)
        x11.key(program.disp, "Escape")
        x11.wait_until(lambda: len(program.screen.windows()) == 1, what="the dialog to close")
    return problems


if __name__ == "__main__":
    sessions.run([sys.argv[1]], named, lambda _: "the main window and 環境設定")
