#!/usr/bin/python3
"""The title bars as the X server holds them (_NET_WM_NAME, which a window manager shows, and
WM_NAME) read exactly the captions: nothing appended to them."""
import sys

import sessions
import x11


def new_window(program, before):
    """The top-level X window that was not on the screen before."""
    def look():
        return next((w for w in x11.top_level_windows(program.disp) if w.id not in before), None)
    return x11.wait_until(look, what="a new window")


def open_options(program):
    x11.key(program.disp, "o", ["Alt_L"])
    x11.key(program.disp, "e")
    return program.screen.window("環境設定")


def open_prompt(program):
    x11.click(program.disp, *x11.centre(program.header_sections()[2]))
    return program.screen.window("Kalmoria", ("dialog",))


def open_error_box(program):
    # Copying the family name with no row selected raises the list's index error.
    x11.key(program.disp, "c")
    return program.screen.window("Kalmoria", ("dialog", "alert"))


# (what, how it opens, its caption, the key that closes it)
BOXES = [
    ("main window", None, "Kalmoria", None),
    ("options dialog", open_options, "環境設定", "Escape"),
    ("sample text prompt", open_prompt, "Kalmoria", "Escape"),
    ("error box", open_error_box, "Kalmoria", "Return"),
]


def wait_box_titles(program):
    """The titles of the wait box of a refresh (F5), read the moment it maps: it lives only
    as long as the refresh. A refresh too quick to be caught is tried again."""
    watcher = x11.MapWatcher()
    try:
        def caught():
            x11.key(program.disp, "F5")
            return x11.wait_until(lambda: [t for _, t in watcher.seen() if "情報" in str(t)],
                                  timeout=2, what="the wait box")
        for _ in range(20):
            try:
                return caught()[0]
            except TimeoutError:
                pass
        raise AssertionError("the wait box was never seen")
    finally:
        watcher.close()


def titled(program, box):
    what, opener, caption, closer = box
    if opener:
        before = [w.id for w in x11.top_level_windows(program.disp)]
        node = opener(program)
        window = new_window(program, before)
    else:
        node, window = program.main, program.window
    titles = x11.window_titles(program.disp, window)
    if closer:
        program.activate(node)
        x11.key(program.disp, closer)
        x11.wait_until(lambda: window.id not in
                       [w.id for w in x11.top_level_windows(program.disp)],
                       what="the %s to close" % what)
        program.activate(program.main)
    if titles != (caption, caption):
        return ["_NET_WM_NAME, WM_NAME are %r, expected %r both" % (titles, caption)]
    return []


def wait_box(program):
    titles = wait_box_titles(program)
    if titles != ("情報", "情報"):
        return ["_NET_WM_NAME, WM_NAME are %r, expected '情報' both" % (titles,)]
    return []


if __name__ == "__main__":
    with sessions.own_folder(sys.argv[1]) as running:
        sessions.run(BOXES + [("wait box",)],
                     lambda box: titled(running, box) if len(box) > 1 else wait_box(running),
                     lambda box: box[0])
