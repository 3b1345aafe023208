#!/usr/bin/python3
"""Launch to ready, several programs interleaved, with the CPU they took: wall time, CPU
user+sys of every thread and peak RSS, each read when the program reports ready.

Run under an X server of its own, e.g.:
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/launch_cpu.py \
        BUILD/bench-fonts/huge.conf 11 warm BUILD/bench/bench_floor_window BUILD/app/kalmoria

Each program is copied into a folder of its own (Kalmoria keeps Kalmoria.ini and Preview.txt
beside itself) and started with KALMORIA_TRACE=1, FONTCONFIG_FILE set to the set's conf and
XDG_CACHE_HOME set to a folder of its own: `warm` launches each once first, so that the font
list is remembered; `cold` empties that folder before every launch. Launch n of every program
comes before launch n+1 of any, so a machine's changing load falls on all alike. At the
"kalmoria: ready" line the process's utime+stime (/proc/PID/stat, every thread) is read; the
ready line gives the wall time from exec and VmHWM. The program is then sent SIGTERM.
Prints, per program, the medians and each launch's wall time."""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

READY = re.compile(rb'ready (\d+) ms, rss (\d+) KB, peak (\d+) KB')


def launch(executable, cache, conf, cold):
    if cold:
        shutil.rmtree(cache)
        os.mkdir(cache)
    env = dict(os.environ, XDG_CACHE_HOME=cache, KALMORIA_TRACE='1', FONTCONFIG_FILE=conf)
    process = subprocess.Popen([executable], env=env, cwd=os.path.dirname(executable),
                               stderr=subprocess.PIPE)
    figures = None
    for line in process.stderr:
        ready = READY.search(line)
        if ready:
            with open('/proc/%d/stat' % process.pid) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            cpu = (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf('SC_CLK_TCK')
            figures = (int(ready.group(1)), cpu, int(ready.group(3)) / 1024)
            break
    process.terminate()
    process.wait()
    return figures


def main():
    conf, runs, mode, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    places = {}
    for program in programs:
        executable = os.path.join(tempfile.mkdtemp(), os.path.basename(program))
        shutil.copy(program, executable)
        places[program] = (executable, tempfile.mkdtemp())
    if mode == 'warm':
        for program in programs:
            launch(*places[program], conf, False)
    results = {program: [] for program in programs}
    for _ in range(runs):
        for program in programs:
            results[program].append(launch(*places[program], conf, mode == 'cold'))
    print('%-44s %8s %8s %9s' % ('program (%s, %d launches)' % (mode, runs), 'wall ms', 'CPU ms',
                                 'peak MB'))
    for program in programs:
        kept = [r for r in results[program] if r]
        medians = [statistics.median(r[i] for r in kept) for i in range(3)]
        print('%-44s %8.0f %8.0f %9.1f   (wall %s)' % (program[-44:], *medians,
                                                      ' '.join(str(r[0]) for r in kept)))
    for executable, cache in places.values():
        shutil.rmtree(os.path.dirname(executable), ignore_errors=True)
        shutil.rmtree(cache, ignore_errors=True)


if __name__ == '__main__':
    main()
