#!/usr/bin/python3
"""End to end: started where no new thread can be made (the user's process limit reached),
the program says what is missing and ends with status 1, instead of waiting without end for a
thread that never comes. Root is exempt from the limit, so as root the program runs as
another user."""
import os
import shutil
import subprocess
import sys
import tempfile

NOBODY = 65534


def tasks_of(uid):
    """How many processes and threads the user has now."""
    listing = subprocess.run(["ps", "-U", str(uid), "-L", "--no-headers"],
                             stdout=subprocess.PIPE, check=False).stdout
    return listing.count(b"\n")


def limited(executable):
    """The command that runs `executable` with room for no thread but its first: the limit is
    what the user holds already, counting the program itself."""
    if os.geteuid() != 0:
        # ps's own line stands for the program, which takes its place.
        return ["prlimit", "--nproc=%d" % tasks_of(os.getuid()), executable]
    return ["prlimit", "--nproc=%d" % (tasks_of(NOBODY) + 1), "setpriv", "--reuid=%d" % NOBODY,
            "--regid=%d" % NOBODY, "--clear-groups", executable]


def main():
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o777)
        executable = os.path.join(folder, "kalmoria")
        shutil.copy2(sys.argv[1], executable)
        environment = dict(os.environ)
        # The display's cookie, readable by the user the program runs as.
        if os.environ.get("XAUTHORITY"):
            cookie = os.path.join(folder, "Xauthority")
            shutil.copy(os.environ["XAUTHORITY"], cookie)
            os.chmod(cookie, 0o644)
            environment["XAUTHORITY"] = cookie
        environment["HOME"] = folder
        try:
            result = subprocess.run(limited(executable), cwd=folder, env=environment, timeout=30,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program still runs after 30 s: it waits for a thread")
        stderr = result.stderr.decode(errors="replace")
        if result.returncode != 1:
            raise AssertionError("exit status %d, expected 1: %s" % (result.returncode, stderr))
        if "no new thread can be made" not in stderr:
            raise AssertionError("what is missing is not said: %r" % stderr)
        written = sorted(set(os.listdir(folder)) - {"kalmoria", "Xauthority"})
        if written:
            raise AssertionError("files were written: %r" % written)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
