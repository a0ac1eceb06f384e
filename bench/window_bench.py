#!/usr/bin/env python3
"""The window benchmark: Kelmio_Core.exe started the way run.sh starts it,
from a fresh user installation, in a session of its own (Xvfb display, Wine
prefix: cmake/gtest/own-session.sh), and its user window_bench.exe --drive,
with real input only. For projects of 1,000 and 10,000 gates on 100 pages,
wired in rows (window_bench.exe --make), it times from the input to the
finished picture of the sheet: open from the menu ("Datei", "Öffnen..."),
page switches (pages shown for the first time), zoom to 50 % and back to
100 % ("Ansicht", "Zoom"), dragging a gate (from its last step), and undo
("Rückgängig" in the toolbar); beside them the headless load of the same file in the same
run. Prints median, min and max of each action and whether they meet the
targets: under 0.1 s (1,000) and 0.2 s (10,000) for the clicks, under 1 s and
1.5 s for the open.

  source tools/setup.sh; kelmio_wine_env; bench/window_bench.py [build/bin] [--runs R] [--repeat K]
      [--program NAME.exe] [sizes...]

--runs R starts the program R times per size (default 3; the open is timed
once per start), --repeat K times every other action K times per start
(default 5). --program starts another build of the program lying in the
same folder (say a copy of an older Kelmio_Core.exe), for a comparison. The pictures and steps of each start stay in
build/windowbench/<size>_<run>.
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
from console_flash import user_install, zpath  # noqa: E402

ACTIONS = ("open", "page switch", "zoom 50 %", "zoom 100 %", "drag", "undo")
TARGETS = {1000: (1000.0, 100.0), 10000: (1500.0, 200.0)}


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2.0


def run_size(bin_dir, folder, n, runs, repeat, program_name):
    project = os.path.join(folder, "Fensterbench_%d.vdp" % n)
    bench = os.path.join(bin_dir, "window_bench.exe")
    subprocess.run(["wine", bench, "--make", zpath(project), str(n)], cwd=bin_dir, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    loads = []
    samples = dict((a, []) for a in ACTIONS)
    failed = []
    for run in range(runs):
        load = subprocess.run(["wine", bench, "--load", zpath(project)], cwd=bin_dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, text=True)
        m = re.search(r"headless load \d+ symbols: ([0-9.]+) ms", load.stdout)
        if m:
            loads.append(float(m.group(1)))
        steps = os.path.join(folder, "%d_%d" % (n, run))
        os.makedirs(steps, exist_ok=True)
        env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")))
        program = subprocess.Popen(["wine", "./" + program_name], cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                                   stdout=open(os.path.join(steps, "program.out"), "wb"), stderr=subprocess.STDOUT)
        user = subprocess.run(["wine", bench, "--drive", zpath(project), str(repeat)], cwd=bin_dir,
                              env=dict(env, KELMIO_ROAD_DIR=zpath(steps)), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, text=True, timeout=1200)
        with open(os.path.join(steps, "user.out"), "w") as f:
            f.write(user.stdout)
        for line in user.stdout.splitlines():
            m = re.match(r"action (.+?): (.*)$", line)
            if m and m.group(1) in samples:
                for t in m.group(2).split():
                    (samples[m.group(1)] if float(t) >= 0 else failed).append(float(t))
        if user.returncode != 0:
            failed.append("run %d of %d symbols: %s" % (run, n, user.stdout.strip().splitlines()[-1:]))
        # The program and the user end with the session's Wine.
        subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], stdin=subprocess.DEVNULL)
        program.wait()
    return loads, samples, failed


def in_session(args):
    runs, repeat = 3, 5
    program_name = "Kelmio_Core.exe"
    if "--program" in args:
        at = args.index("--program")
        program_name = args[at + 1]
        del args[at:at + 2]
    for flag in ("--runs", "--repeat"):
        if flag in args:
            at = args.index(flag)
            value = max(1, int(args[at + 1]))
            del args[at:at + 2]
            if flag == "--runs":
                runs = value
            else:
                repeat = value
    bin_dir = os.path.join(ROOT, "build", "bin")
    if args and not args[0].isdigit():
        bin_dir = args.pop(0)
    bin_dir = os.path.abspath(bin_dir)
    sizes = [int(a) for a in args] or [1000, 10000]
    folder = os.path.join(os.path.dirname(bin_dir), "windowbench")
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    results = {}
    for n in sizes:
        results[n] = run_size(bin_dir, folder, n, runs, repeat, program_name)
    print()
    print("%d starts per size, %d times each action per start; ms from the input to the finished picture"
          % (runs, repeat))
    header = "%-14s" % "action"
    for n in sizes:
        header += " | %7s %7s %7s" % ("median", "min", "max") + " @%d" % n
    print(header)
    misses = []
    for a in ACTIONS:
        line = "%-14s" % a
        for n in sizes:
            values = results[n][1][a]
            if values:
                line += " | %7.0f %7.0f %7.0f" % (median(values), min(values), max(values)) + " " * (len(str(n)) + 2)
                limit = TARGETS.get(n, (None, None))[0 if a == "open" else 1]
                if limit is not None and median(values) >= limit:
                    misses.append("%s at %d symbols: %.0f ms (target under %.0f ms)" % (a, n, median(values), limit))
            else:
                line += " | %23s" % "no result" + " " * (len(str(n)) + 2)
                misses.append("%s at %d symbols: no result" % (a, n))
        print(line)
    line = "%-14s" % "headless load"
    for n in sizes:
        loads = results[n][0]
        line += (" | %7.0f %7.0f %7.0f" % (median(loads), min(loads), max(loads)) if loads else " | %23s" % "-") \
            + " " * (len(str(n)) + 2)
    print(line)
    for n in sizes:
        for f in results[n][2]:
            print("FAILED: %s" % f)
    for m in misses:
        print("MISS: %s" % m)
    print("window bench %s" % ("within the targets" if not misses else "misses %d targets" % len(misses)))
    return 0


def main():
    args = sys.argv[1:]
    if "--in-session" in args:
        args.remove("--in-session")
        return in_session(args)
    # A display, prefix and wineserver of its own, as the screen cases have.
    session = os.path.join(ROOT, "cmake", "gtest", "own-session.sh")
    return subprocess.run([session, sys.executable, os.path.abspath(__file__), "--in-session"] + args).returncode


if __name__ == "__main__":
    sys.exit(main())
