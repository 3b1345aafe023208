#!/usr/bin/python3
"""The title bars as the X server holds them (_NET_WM_NAME, which a window manager shows, and
WM_NAME) read exactly the captions: nothing appended to them."""
import sys

import x11


def window_holding(program, widget):
    """The X window of the shown top-level window that holds the widget named `widget`."""
    report = program.report.wait(lambda r: x11.widget_in(r, widget) is not None,
                                 what="a window holding %r" % widget)
    for window in report["windows"]:
        if any(w["name"] == widget for w in window["widgets"]):
            return x11.window_by_id(program.disp, window["id"])
    raise AssertionError("no window holds %r" % widget)


def open_options(program):
    x11.key(program.disp, "o", ["Alt_L"])
    x11.key(program.disp, "e")
    return window_holding(program, "OKBtn")


def open_prompt(program):
    section = program.report.widget("FontsHeader.2")
    x11.click(program.disp, *x11.centre(section["rect"]))
    return window_holding(program, "Prompt")


def open_error_box(program):
    # Copying the family name with no row selected raises the list's index error.
    x11.key(program.disp, "c")
    return window_holding(program, "qt_msgbox_label")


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


def main():
    failures = []
    with x11.Program(sys.argv[1]) as program:
        for what, opener, caption, closer in BOXES:
            window = opener(program) if opener else program.window
            titles = x11.window_titles(program.disp, window)
            if titles != (caption, caption):
                failures.append("%s: _NET_WM_NAME, WM_NAME are %r, expected %r both"
                                % (what, titles, caption))
            if closer:
                program.activate(window)
                x11.key(program.disp, closer)
                x11.wait_until(lambda: window.id not in
                               [w.id for w in x11.top_level_windows(program.disp)],
                               what="the %s to close" % what)
                program.activate(program.window)
        titles = wait_box_titles(program)
        if titles != ("情報", "情報"):
            failures.append("wait box: _NET_WM_NAME, WM_NAME are %r, expected '情報' both"
                            % (titles,))
    if failures:
        raise AssertionError("\n".join(failures))
    print("%d passed, 0 failed" % (len(BOXES) + 1))


if __name__ == "__main__":
    main()
