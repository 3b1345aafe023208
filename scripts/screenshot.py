"""Starts the program, waits until its window is painted, grabs the screen, closes it."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11  # noqa: E402

executable, out = sys.argv[1], sys.argv[2]
disp = x11.open_display()
process = x11.start(executable, os.path.dirname(executable))
window = x11.find_window(disp, "Kalmoria")
time.sleep(1.0)  # let the first paint land
subprocess.run(["import", "-window", "root", out], check=True)
x11.close_like_a_window_manager(disp, window, process)
