#!/usr/bin/python3
"""Launch to ready, Kalmoria beside Fontmatrix, one font set, both drawing on one X server.

Run under an X server of its own, e.g.:
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" /usr/bin/python3 launch_vs_fontmatrix.py \
        --kalmoria BUILD/app/kalmoria --fonts-conf BUILD/bench-fonts/medium.conf

Per launch:
  * exec of `nice -n 0 PROGRAM` with FONTCONFIG_FILE set to the set's conf and HOME,
    XDG_CACHE_HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR inside a folder of the
    series' own (Kalmoria: a copy of the executable in that folder too, as it keeps
    Kalmoria.ini and Preview.txt beside itself);
  * a DAMAGE object on the root window (report level NonEmpty, re-armed with DamageSubtract
    after each event) says when any pixel of the screen is drawn; MapNotify on the root says
    when a top-level window is mapped; its _NET_WM_PID and _NET_WM_WINDOW_TYPE tell the
    program's main window (type NORMAL) from its splash screen or dialogs;
  * ready = the last screen change after the main window was mapped, once the screen has then
    stayed still for QUIET seconds (the time reported is that of the last change, from exec);
  * at every screen change the process's CPU (sum of the first field of
    /proc/PID/task/*/schedstat, ns on a CPU, all threads) and VmHWM are read; the figures
    kept are those read at the last change. Xvfb's own CPU over the launch is noted too;
  * Kalmoria is also started with KALMORIA_TRACE=1 and the time its "kalmoria: ready" line
    reaches stderr is noted;
  * /proc/loadavg before each launch; a screenshot of the root (`import -window root`) after
    ready; then the main window is sent WM_DELETE_WINDOW (a user closing it), SIGTERM after
    5 s, SIGKILL after 5 s more.
Fontmatrix 0.9.100 (Debian 12) needs no wizard and no import step: with a HOME of its own it
shows its splash screen, takes fontconfig's font folders (FcConfigGetFontDirs), walks them
for *.otf, *.pfb, *.ttf, *.ttc files (one entry per file, face 0 of a collection), adds them
to ~/.Fontmatrix/Data.sql (SQLite) and shows its main window; later launches read the
database and walk the folders again. Its splash screen is a top-level window of type SPLASH,
so it is not taken for the main window.
Order: a first, untimed launch of each program leaves its warm series' files; then warm
launches interleaved K, F, K, F, ...; then cold launches (a new folder each, nothing
remembered) interleaved the same way.
"""

import argparse
import glob
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display
from Xlib.ext import damage
from Xlib.protocol import event as xevent

CLK_TCK = os.sysconf("SC_CLK_TCK")


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def process_cpu_ns(pid):
    """Sum over the threads of time spent on a CPU, ns (schedstat), or None."""
    total = 0
    found = False
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        text = read(path)
        if text:
            total += int(text.split()[0])
            found = True
    return total if found else None


def process_cpu_ticks_ms(pid):
    """utime+stime from /proc/PID/stat (all threads), ms."""
    text = read(f"/proc/{pid}/stat")
    if not text:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / CLK_TCK


def vm_hwm_kb(pid):
    text = read(f"/proc/{pid}/status")
    if not text:
        return None
    m = re.search(r"^VmHWM:\s+(\d+) kB", text, re.M)
    return int(m.group(1)) if m else None


def children_of(pid):
    kids = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        text = read(stat)
        if text:
            fields = text[text.rindex(")") + 2:].split()
            if int(fields[1]) == pid:
                kids.append(int(stat.split("/")[2]))
    return kids


def xvfb_pid(display_name):
    number = display_name.split(":")[1].split(".")[0]
    for cmdline in glob.glob("/proc/[0-9]*/cmdline"):
        text = read(cmdline)
        if not text:
            continue
        args = text.split("\0")
        if os.path.basename(args[0]) == "Xvfb" and f":{number}" in args:
            return int(cmdline.split("/")[2])
    return None


def loadavg():
    return " ".join(read("/proc/loadavg").split()[:3])


class Screen:
    """The root window's DAMAGE and top-level map events."""

    def __init__(self):
        self.d = display.Display()
        if not self.d.has_extension("DAMAGE"):
            sys.exit("the X server has no DAMAGE extension")
        self.d.damage_query_version()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.damage = self.root.damage_create(damage.DamageReportNonEmpty)
        self.damage_event = self.d.extension_event.DamageNotify
        if isinstance(self.damage_event, tuple):
            self.damage_event = self.damage_event[0]
        self.atom = {n: self.d.intern_atom(n) for n in (
            "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
            "WM_PROTOCOLS", "WM_DELETE_WINDOW")}
        self.geometry = self.root.get_geometry()
        self.d.sync()

    def pointer_away(self):
        # Xvfb runs no window manager and the focus follows the pointer; a pointer over a
        # window could give a text field the focus and a blinking cursor.
        self.root.warp_pointer(self.geometry.width - 1, self.geometry.height - 1)
        self.d.sync()

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()
        self.d.damage_subtract(self.damage)
        self.d.sync()
        while self.d.pending_events():
            self.d.next_event()

    def window_pid_type(self, window):
        try:
            p = window.get_full_property(self.atom["_NET_WM_PID"], X.AnyPropertyType)
            t = window.get_full_property(self.atom["_NET_WM_WINDOW_TYPE"], X.AnyPropertyType)
        except Exception:
            return None, None
        pid = int(p.value[0]) if p and len(p.value) else None
        kind = [int(v) for v in t.value] if t else []
        return pid, kind

    def atom_name(self, atom):
        try:
            return self.d.get_atom_name(atom)
        except Exception:
            return str(atom)

    def close(self, window):
        data = (32, [self.atom["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0])
        ev = xevent.ClientMessage(window=window, client_type=self.atom["WM_PROTOCOLS"],
                                  data=data)
        try:
            window.send_event(ev, event_mask=0)
            self.d.sync()
        except Exception:
            pass


def launch(screen, argv, env, cwd, quiet_s, timeout_s, shot_path, xvfb, trace):
    """One launch; returns a dict of figures."""
    screen.pointer_away()
    screen.drain()
    result = {"load": loadavg(), "ready_ms": None, "trace_ms": None, "cpu_ms": None,
              "cpu_tick_ms": None, "hwm_mb": None, "main_map_ms": None,
              "first_map_ms": None, "changes": 0, "note": "", "maps": []}
    xvfb_cpu0 = process_cpu_ns(xvfb) if xvfb else None
    stderr_lines = []
    t0 = time.monotonic()
    proc = subprocess.Popen(["nice", "-n", "0"] + argv, env=env, cwd=cwd,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    pid = proc.pid

    def read_stderr():
        for raw in proc.stderr:
            now = time.monotonic()
            line = raw.decode("utf-8", "replace").rstrip()
            stderr_lines.append(line)
            if trace and result["trace_ms"] is None and "kalmoria: ready" in line:
                result["trace_ms"] = (now - t0) * 1000
    reader = threading.Thread(target=read_stderr, daemon=True)
    reader.start()

    main_window = None
    last_change = None
    sample = None
    fd = screen.d.fileno()
    while True:
        now = time.monotonic()
        if now - t0 > timeout_s:
            result["note"] = "timed out"
            break
        if proc.poll() is not None:
            result["note"] = f"exited with {proc.returncode}"
            break
        if main_window is not None and last_change is not None and now - last_change >= quiet_s:
            break
        if main_window is not None and last_change is None and now - main_map >= quiet_s:
            last_change = main_map  # mapped and never drawn after: ready at the map
            break
        wait = 0.05
        if last_change is not None and main_window is not None:
            wait = max(0.0, min(wait, quiet_s - (now - last_change)))
        if not screen.d.pending_events():
            select.select([fd], [], [], wait)
        changed = False
        while screen.d.pending_events():
            ev = screen.d.next_event()
            t = time.monotonic()
            if ev.type == X.MapNotify:
                if result["first_map_ms"] is None:
                    result["first_map_ms"] = (t - t0) * 1000
                wpid, kind = screen.window_pid_type(ev.window)
                # The first type named is the one meant (a Qt splash screen names SPLASH,
                # then NORMAL as a fallback).
                result["maps"].append(f"{(t - t0) * 1000:.0f}ms {ev.window.id:#x} pid {wpid}"
                                      f" type {screen.atom_name(kind[0]) if kind else None} override {ev.override}")
                if (main_window is None and wpid == pid and not ev.override and kind
                        and kind[0] == screen.atom["_NET_WM_WINDOW_TYPE_NORMAL"]):
                    main_window = ev.window
                    main_map = t
                    result["main_map_ms"] = (t - t0) * 1000
                    changed = True
            elif ev.type == screen.damage_event:
                changed = True
        if changed:
            screen.d.damage_subtract(screen.damage)
            screen.d.flush()
            t = time.monotonic()
            if main_window is not None:
                result["changes"] += 1
                last_change = t
                sample = (process_cpu_ns(pid), process_cpu_ticks_ms(pid), vm_hwm_kb(pid))
    if main_window is not None and last_change is not None:
        result["ready_ms"] = (last_change - t0) * 1000
        if sample and sample[0] is not None:
            result["cpu_ms"] = sample[0] / 1e6
            result["cpu_tick_ms"] = sample[1]
            result["hwm_mb"] = sample[2] / 1024
        kids = children_of(pid)
        if kids:
            result["note"] += f" children {kids}"
        if shot_path:
            subprocess.run(["import", "-window", "root", shot_path],
                           stderr=subprocess.DEVNULL)
        if xvfb:
            result["xvfb_cpu_ms"] = (process_cpu_ns(xvfb) - xvfb_cpu0) / 1e6
        screen.close(main_window)
    # The program ends: asked politely (WM_DELETE_WINDOW), then SIGTERM, then SIGKILL.
    for sig, grace in ((None, 5), (signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        if sig is not None and proc.poll() is None:
            proc.send_signal(sig)
        try:
            proc.wait(grace)
            break
        except subprocess.TimeoutExpired:
            if sig is not None:
                result["note"] += f" needed {signal.Signals(sig).name}"
            continue
    reader.join(2)
    if result["ready_ms"] is None:
        result["note"] += " | " + " / ".join(stderr_lines[-5:])
    return result


class Series:
    def __init__(self, work, name, program, kind, conf):
        self.folder = tempfile.mkdtemp(prefix=f"{name}-", dir=work)
        self.kind = kind
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        if kind == "K":
            self.program = os.path.join(self.folder, "app", "kalmoria")
            os.makedirs(os.path.dirname(self.program))
            shutil.copy2(program, self.program)
        else:
            self.program = program
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "XDG_", "KALMORIA"))}
        env.update({
            "FONTCONFIG_FILE": conf,
            "HOME": home,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_RUNTIME_DIR": runtime,
        })
        if kind == "K":
            env["KALMORIA_TRACE"] = "1"
        self.env = env


def median_range(values, fmt="{:.0f}"):
    values = [v for v in values if v is not None]
    if not values:
        return "—"
    return (fmt.format(statistics.median(values)) + " (" + fmt.format(min(values)) + "–"
            + fmt.format(max(values)) + ")")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kalmoria", default="build/app/kalmoria")
    ap.add_argument("--fontmatrix", default="/usr/bin/fontmatrix")
    ap.add_argument("--fonts-conf", default="build/bench-fonts/medium.conf")
    ap.add_argument("--warm", type=int, default=11)
    ap.add_argument("--cold", type=int, default=3)
    ap.add_argument("--quiet", type=float, default=1.0)
    ap.add_argument("--timeout", type=float, default=120.0)
    ap.add_argument("--work", default=None, help="folder for the series' files and screenshots")
    args = ap.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("no DISPLAY: run under xvfb-run")
    work = args.work or tempfile.mkdtemp(prefix="run-", dir=os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(work, exist_ok=True)
    screen = Screen()
    xvfb = xvfb_pid(os.environ["DISPLAY"])
    programs = {"K": args.kalmoria, "F": args.fontmatrix}
    names = {"K": "Kalmoria", "F": "Fontmatrix"}
    results = {(k, c): [] for k in "KF" for c in ("warm", "cold")}
    print(f"# {time.strftime('%Y-%m-%d %H:%M:%S %Z')}  work {work}  DISPLAY {os.environ['DISPLAY']}"
          f"  fonts {args.fonts_conf}  load {loadavg()}", flush=True)
    header = (f"{'run':<10} {'load 1/5/15':<16} {'ready':>7} {'trace':>7} {'cpu':>7} {'cpu(stat)':>9}"
              f" {'hwm MB':>7} {'map':>7} {'Xvfb cpu':>8} {'chg':>4}  note")
    print(header, flush=True)

    def show(label, r):
        if os.environ.get("BENCH_DEBUG"):
            print("   maps:", "; ".join(r["maps"]))
        f = lambda v, w=7: (f"{v:{w}.0f}" if isinstance(v, (int, float)) else f"{'—':>{w}}")
        print(f"{label:<10} {r['load']:<16} {f(r['ready_ms'])} {f(r['trace_ms'])} {f(r['cpu_ms'])}"
              f" {f(r['cpu_tick_ms'], 9)} {f(r['hwm_mb'])} {f(r['main_map_ms'])}"
              f" {f(r.get('xvfb_cpu_ms'), 8)} {r['changes']:>4}  {r['note'].strip()}", flush=True)

    warm = {k: Series(work, f"warm-{k}", programs[k], k, args.fonts_conf) for k in "KF"}
    for k in "KF":  # leaves the files a user has after a first run
        r = launch(screen, [warm[k].program], warm[k].env, warm[k].folder, args.quiet,
                   args.timeout, os.path.join(work, f"{k}-first.png"), xvfb, k == "K")
        show(f"{k} first", r)
    for i in range(args.warm):
        for k in "KF":
            r = launch(screen, [warm[k].program], warm[k].env, warm[k].folder, args.quiet,
                       args.timeout, os.path.join(work, f"{k}-warm-{i + 1}.png"), xvfb, k == "K")
            results[(k, "warm")].append(r)
            show(f"{k} warm {i + 1}", r)
    for i in range(args.cold):
        for k in "KF":
            s = Series(work, f"cold{i + 1}-{k}", programs[k], k, args.fonts_conf)
            r = launch(screen, [s.program], s.env, s.folder, args.quiet, args.timeout,
                       os.path.join(work, f"{k}-cold-{i + 1}.png"), xvfb, k == "K")
            results[(k, "cold")].append(r)
            show(f"{k} cold {i + 1}", r)

    print()
    print("Medians (min–max); ms from exec; CPU = the process's threads at the last screen change")
    print(f"{'':<20} {'ready (last change)':>22} {'CPU ms':>20} {'peak RSS MB':>18}"
          f" {'Kalmoria trace ms':>20}")
    for c in ("warm", "cold"):
        for k in "KF":
            rs = results[(k, c)]
            print(f"{names[k] + ', ' + c:<20} {median_range([r['ready_ms'] for r in rs]):>22}"
                  f" {median_range([r['cpu_ms'] for r in rs]):>20}"
                  f" {median_range([r['hwm_mb'] for r in rs]):>18}"
                  f" {median_range([r['trace_ms'] for r in rs]) if k == 'K' else '':>20}")
        med = lambda k, key: statistics.median(
            [r[key] for r in results[(k, c)] if r[key] is not None] or [float("nan")])
        print(f"{'K/F ratio, ' + c:<20} {med('K', 'ready_ms') / med('F', 'ready_ms'):>22.2f}"
              f" {med('K', 'cpu_ms') / med('F', 'cpu_ms'):>20.2f}"
              f" {med('K', 'hwm_mb') / med('F', 'hwm_mb'):>18.2f}")
    loads = [float(r["load"].split()[0]) for rs in results.values() for r in rs]
    print(f"load average (1 min) before the timed launches: {min(loads):.2f}–{max(loads):.2f},"
          f" median {statistics.median(loads):.2f}; now {loadavg()}")


if __name__ == "__main__":
    main()
