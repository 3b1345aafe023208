#!/usr/bin/python3
"""Tab from the font list goes to TrueType, 縦書 and then the preview, where typed text lands:
the kind button, a speed button, never takes the keyboard focus."""
import sys

import atspi
import sessions
import x11

# The controls, by role and accessible name, in the order Tab visits them.
TAB_ORDER = [("check box", "TrueType"), ("check box", "縦書(R)"),
             ("text", "フォントのプレビュー(編集可)")]


def tab_order(built):
    with sessions.own_folder(built) as program:
        program.screen.wait_for_focus("list", "フォント")
        for role, name in TAB_ORDER:
            x11.key(program.disp, "Tab")
            try:
                program.screen.wait_for_focus(role, name, timeout=5)
            except TimeoutError:
                focus = program.screen.focus()
                raise AssertionError("Tab led to %s, expected %s %r"
                                     % (atspi.describe(focus) if focus else None, role, name))
        # What is typed now goes into the preview, and the kind stays as it was.
        x11.type_text(program.disp, "zqzq")
    if b"zqzq" not in program.files["Preview.txt"]:
        raise AssertionError("the typed text is not in Preview.txt")
    if b"Type=0" not in program.files["Kalmoria.ini"]:
        raise AssertionError("the kind changed: %r" % program.files["Kalmoria.ini"])


if __name__ == "__main__":
    sessions.run([sys.argv[1]], tab_order, lambda _: "list, TrueType, 縦書, preview")
