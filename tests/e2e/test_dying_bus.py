#!/usr/bin/python3
"""End to end: the session bus (and with it the accessibility bus it started) dies while the
program starts, at moments spread over its start-up. libdbus aborts the process on a failed
check unless told otherwise, and Qt's accessibility code trips one when the bus goes away
under it; the program must never end by SIGABRT (or any other crash) for that."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import sessions
import x11

DELAYS = [0.02 * step for step in range(11)]  # seconds from launch to the bus's death
CRASHES = {-signal.SIGABRT, -signal.SIGSEGV, -signal.SIGBUS, -signal.SIGILL, -signal.SIGFPE}


def shown(disp):
    """Whether a window captioned "Kalmoria" is on the screen."""
    try:
        x11.find_window(disp, "Kalmoria", timeout=0)
        return True
    except TimeoutError:
        return False


def start_once(disp, executable, folder, delay):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    address = bus.stdout.readline().decode().strip()
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DBUS_FATAL_WARNINGS", "AT_SPI_BUS_ADDRESS")}
    environment.update({"DBUS_SESSION_BUS_ADDRESS": address,
                        # on to the accessibility bus, whatever the desktop settings say
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    process = subprocess.Popen([executable], cwd=folder, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(delay)
    bus.kill()
    bus.wait()
    try:
        x11.wait_until(lambda: process.poll() is not None or shown(disp), timeout=15,
                       what="the window or the end")
    except TimeoutError:
        pass  # still starting: Qt waits on a call the dead bus never answers; not ours to end
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return "hung"
    return process.returncode, process.stderr.read().decode(errors="replace")


def never_crashes(built):
    disp = x11.open_display()
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)
        outcomes = []
        for delay in DELAYS:
            outcome = start_once(disp, executable, folder, delay)
            outcomes.append(outcome)
            if outcome != "hung" and outcome[0] in CRASHES:
                raise AssertionError("killed by signal %d when the bus died after %.2f s: %s"
                                     % (-outcome[0], delay, outcome[1][-600:]))
    disp.close()
    # Some are left waiting on the dead bus inside Qt: not ours to end.
    print("%d of %d left waiting on the dead bus" % (outcomes.count("hung"), len(DELAYS)))


if __name__ == "__main__":
    if not shutil.which("dbus-daemon"):
        raise SystemExit("dbus-daemon is missing: scripts/deps.sh installs it")
    sessions.run([sys.argv[1]], never_crashes,
                 lambda _: "the bus dying %d times during start-up" % len(DELAYS))
