#!/usr/bin/python3
"""End to end: text typed into the preview survives SIGTERM, which saves as a close does."""
import os
import shutil
import signal
import sys
import tempfile
import time

import x11


def main():
    built = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        executable = os.path.join(folder, "kalmoria")
        shutil.copy2(built, executable)
        disp = x11.open_display()
        process = x11.start(executable, folder)
        window = x11.find_window(disp, "Kalmoria")
        time.sleep(0.5)
        # The preview fills the right half of the window, below its name strip.
        x11.click_and_type(disp, window, 400, 250, "zqzq")
        time.sleep(0.5)
        process.send_signal(signal.SIGTERM)
        code = process.wait(timeout=20)
        disp.close()
        if code != 0:
            raise AssertionError("exit code %d: %s" % (code, process.stderr.read().decode(errors="replace")))
        with open(os.path.join(folder, "Preview.txt"), "rb") as f:
            saved = f.read()
        if b"zqzq" not in saved:
            raise AssertionError("the typed text is not in Preview.txt: %r" % saved[:200])
        if not os.path.exists(os.path.join(folder, "Kalmoria.ini")):
            raise AssertionError("no settings file after SIGTERM")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
