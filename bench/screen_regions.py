#!/usr/bin/python3
"""Where Kalmoria's font list and preview panel lie in its main window, as a screen reader
finds them (AT-SPI), and the first row below the first page and above row ROWS whose family
has "CJK" in its name and was not listed above it (with or without the "@" of its vertical
face). Starts PROGRAM with the accessibility bridge on, prints

    rows COUNT
    list X Y WIDTH HEIGHT
    preview X Y WIDTH HEIGHT
    cjk ROW            (-1 when there is none)

the places relative to the window's top-left corner, and ends the program. Run it as
`dbus-run-session -- screen_regions.py PROGRAM ROWS`, so that the bridge stays out of the
programs that are timed."""
import os
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

LIST = ("list", "フォント")
PREVIEW = ("text", "フォントのプレビュー(編集可)")


def wait_for(look, what, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = look()
        if found is not None:
            return found
        time.sleep(0.1)
    raise TimeoutError("no " + what)


def main_window(pid):
    def look():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is not None and app.get_process_id() == pid:
                for child in range(app.get_child_count()):
                    window = app.get_child_at_index(child)
                    if window is not None and window.get_role_name() == "frame":
                        return window
        return None
    return wait_for(look, "window of process %d" % pid)


def find(node, role, name):
    """The first node under `node` with `role` and accessible `name`, depth first."""
    if node.get_role_name() == role and node.get_name() == name:
        return node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        found = child and find(child, role, name)
        if found:
            return found
    return None


def extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def first_new_cjk_row(rows, first_page, last):
    seen = set()
    for index in range(min(rows.get_child_count(), last)):
        family = rows.get_child_at_index(index).get_name().lstrip("@")
        if index >= first_page and "CJK" in family and family not in seen:
            return index
        seen.add(family)
    return -1


def report(window, last):
    rows = wait_for(lambda: find(window, *LIST), "font list")
    wait_for(lambda: rows.get_child_count() or None, "row in the list")
    preview = wait_for(lambda: find(window, *PREVIEW), "preview").get_parent()
    left, top = extents(window)[:2]
    for what, node in (("list", rows), ("preview", preview)):
        x, y, width, height = extents(node)
        print(what, x - left, y - top, width, height)
    row_height = extents(rows.get_child_at_index(0))[3]
    print("rows", rows.get_child_count())
    first_page = -(-extents(rows)[3] // max(row_height, 1))  # a row cut at the edge is shown
    print("cjk", first_new_cjk_row(rows, first_page, last))


def main():
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], env=environment)
    try:
        report(main_window(program.pid), int(sys.argv[2]))
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait()


if __name__ == "__main__":
    main()
