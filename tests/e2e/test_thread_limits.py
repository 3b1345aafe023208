#!/usr/bin/python3
"""End to end: under a process limit that leaves the program's own thread check room enough but
may leave Qt none for its threads (the X event reader, the session bus, painting), the program
never waits without end: either it says what is missing and ends with status 1, or its window
comes and closes as usual. Root is exempt from the limit, so as root the program runs as
another user, as in test_no_threads.py."""
import os
import shutil
import subprocess
import sys
import tempfile

import sessions
import x11

NOBODY = 65534
# Room for this many tasks beyond what the user holds already, the program's first included:
# 2 is what the program's own check needs.
ROOM = [2, 3, 4, 5, 6]


def tasks_of(uid):
    """How many processes and threads the user has now."""
    listing = subprocess.run(["ps", "-U", str(uid), "-L", "--no-headers"],
                             stdout=subprocess.PIPE, check=False).stdout
    return listing.count(b"\n")


def limited(executable, room):
    if os.geteuid() != 0:
        # ps's own line stands for the program, which takes its place.
        return ["prlimit", "--nproc=%d" % (tasks_of(os.getuid()) + room - 1), executable]
    return ["prlimit", "--nproc=%d" % (tasks_of(NOBODY) + room), "setpriv",
            "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", executable]


def window_or_end(disp, process):
    """The program's window once it is up, or None once the program has ended."""
    def look():
        if process.poll() is not None:
            return "ended"
        for window in x11.top_level_windows(disp):
            try:
                if "Kalmoria" in x11.window_titles(disp, window):
                    return window
            except x11.error.XError:
                pass
        return None
    try:
        found = x11.wait_until(look, 30, "the window or the end")
    except TimeoutError:
        raise AssertionError("after 30 s neither a window nor an end: it waits for a thread")
    return None if found == "ended" else found


def never_waits(built, room):
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o777)
        executable = os.path.join(folder, "kalmoria")
        shutil.copy2(built, executable)
        environment = dict(os.environ)
        # The display's cookie, readable by the user the program runs as.
        if os.environ.get("XAUTHORITY"):
            cookie = os.path.join(folder, "Xauthority")
            shutil.copy(os.environ["XAUTHORITY"], cookie)
            os.chmod(cookie, 0o644)
            environment["XAUTHORITY"] = cookie
        environment["HOME"] = folder
        process = subprocess.Popen(limited(executable, room), cwd=folder, env=environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            disp = sessions.display()
            window = window_or_end(disp, process)
            if window is None:
                stderr = process.stderr.read().decode(errors="replace")
                if process.returncode != 1 or "no new thread can be made" not in stderr:
                    raise AssertionError("ended with status %d without saying why: %r"
                                         % (process.returncode, stderr))
                return
            code = x11.close_like_a_window_manager(disp, window, process)
            if code != 0:
                raise AssertionError("the window came, but closed with status %d: %s"
                                     % (code, process.stderr.read().decode(errors="replace")))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    BUILT = sys.argv[1]
    sessions.run(ROOM, lambda room: never_waits(BUILT, room),
                 lambda room: "room for %d tasks" % room)
