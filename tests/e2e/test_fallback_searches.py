#!/usr/bin/python3
"""A start-up asks fontconfig to sort the installed fonts (the fallback search, slow with
thousands of fonts) only once, for the interface font's own choice: every widget is laid out in
a font that has its characters. The count comes from a library that stands in front of
fontconfig's FcFontSort (LD_PRELOAD) and says each call on stderr."""
import os
import signal
import subprocess
import sys
import tempfile

import sessions


def main():
    built, counter = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        # A sanitized build's runtime must come first among the libraries unless told not to.
        asan = os.environ.get("ASAN_OPTIONS", "")
        env = dict(os.environ, KALMORIA_TRACE="1", LD_PRELOAD=counter,
                   ASAN_OPTIONS=(asan + ":" if asan else "") + "verify_asan_link_order=0",
                   XDG_CACHE_HOME=os.path.join(folder, "cache"))
        process = subprocess.Popen([executable], cwd=folder, env=env, stderr=subprocess.PIPE)
        sorts = []
        try:
            for line in process.stderr:
                text = line.decode(errors="replace").rstrip("\n")
                if text.startswith("FcFontSort: "):
                    sorts.append(text)
                elif ": ready " in text:
                    break
            else:
                raise AssertionError("the program ended before it was ready")
        finally:
            process.send_signal(signal.SIGTERM)
            process.wait(timeout=20)
    if len(sorts) != 1:
        raise AssertionError("%d fallback searches before the window was ready, expected "
                             "only the interface font's: %r" % (len(sorts), sorts))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
