"""Starts the program, waits until its window is painted, grabs the screen, closes it.
With "options", opens the options dialog over the window first (Alt+O, E)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11  # noqa: E402

executable, out = sys.argv[1], sys.argv[2]
options = len(sys.argv) > 3 and sys.argv[3] == "options"
disp = x11.open_display()
process = x11.start(executable, os.path.dirname(executable))
window = x11.find_window(disp, "Kalmoria")
time.sleep(1.0)  # let the first paint land
if options:
    x11.click_and_type(disp, window, 400, 250, "")  # no window manager gives the focus
    x11.press_keys(disp, [("Alt_L", "o"), (None, "e")])
    time.sleep(1.0)
# The dialog is a window of its own: take the whole screen for it, the main window alone else.
subprocess.run(["import", "-window", "root" if options else hex(window.id), out], check=True)
if options:
    x11.press_keys(disp, [(None, "Escape")])
    time.sleep(0.3)
x11.close_like_a_window_manager(disp, window, process)
