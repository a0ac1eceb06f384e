#!/usr/bin/env python3
"""The CAN monitor's cost in the running program: app/bus/canmon_window.py
(Kelmio_Core.exe with the monitor opened from the toolbar by its user,
python-can sending 8,000 frames/s for 10 s over five identifiers with the
export files on), each run in a session of its own
(cmake/gtest/own-session.sh), and the program's and the wineserver's share
of a core while the frames come, as the script measures them (user and
system time of the session's processes over the time of sending).

  source tools/setup.sh; kelmio_wine_env; bench/canmon_bench.py [--rounds N] [--seconds S] [--rate R] [BIN ...]

BIN (default build/bin) may be given more than once, e.g. a build before a
change beside the one after it: the folders take turns, N rounds (default
3), so that both see the same load of the machine. Prints each run and then
per folder the median shares, the frames sent, whether every run's export
files held exactly their frames in the order sent (the script's "CHECK OK")
and whether the program and the wineserver together stay under 0.3 of a
core.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
SCRIPT = os.path.join(ROOT, "app", "bus", "canmon_window.py")
SESSION = os.path.join(ROOT, "cmake", "gtest", "own-session.sh")
# python-can is Debian's package: the system's interpreter, as ctest runs it.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
TARGET = 0.3


def run_once(bin_dir, folder, seconds, rate):
    cmd = [SESSION, PYTHON, SCRIPT, "--bin", bin_dir, "--dir", folder, "--seconds", str(seconds), "--rate", str(rate)]
    try:
        out = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=900).stdout.decode("utf-8", errors="replace")
    except subprocess.TimeoutExpired:
        out = ""
    with open(folder + ".log", "w") as f:
        f.write(out)
    row = {"ok": "CHECK OK: monitor" in out}
    m = re.search(r"^paced: (\d+) frames in ([0-9.]+) s \(([0-9]+) frames/s", out, re.M)
    if m:
        row["frames"], row["seconds"], row["rate"] = int(m.group(1)), float(m.group(2)), int(m.group(3))
    for name, key in (("Kelmio_Core.exe", "program"), ("wineserver", "server")):
        m = re.search(r"^cpu %s: [0-9.]+ s in [0-9.]+ s, ([0-9.]+) of a core" % re.escape(name), out, re.M)
        if m:
            row[key] = float(m.group(1))
    if "program" in row and "server" in row:
        row["both"] = row["program"] + row["server"]
    return row


def median(values):
    values = sorted(values)
    if not values:
        return float("nan")
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--rate", type=float, default=8000)
    ap.add_argument("bins", nargs="*")
    a = ap.parse_args()
    if not os.environ.get("WINEPREFIX"):
        sys.exit("the Wine variables are not set: source tools/setup.sh; kelmio_wine_env")
    bins = [os.path.abspath(b) for b in (a.bins or [os.path.join(ROOT, "build", "bin")])]
    rows = {b: [] for b in bins}
    for r in range(a.rounds):
        for k, b in enumerate(bins):
            folder = os.path.join(os.path.dirname(b), "canmonbench", "run%d_%d" % (k, r))
            row = run_once(b, folder, a.seconds, a.rate)
            rows[b].append(row)
            print("round %d %s: %s frames at %s frames/s, program %s, wineserver %s, export %s" % (
                r + 1, b, row.get("frames", "?"), row.get("rate", "?"), row.get("program", "?"),
                row.get("server", "?"), "complete" if row["ok"] else "FAILED (see %s.log)" % folder), flush=True)
    print()
    print("%-50s %8s %8s %8s %8s %7s  %s" % ("bin folder", "frames", "program", "server", "both", "export",
                                             "under %.1f" % TARGET))
    failed = False
    for b in bins:
        runs = rows[b]
        shares = {k: median([r[k] for r in runs if k in r]) for k in ("program", "server", "both")}
        frames = median([r["frames"] for r in runs if "frames" in r])
        ok = all(r["ok"] for r in runs) and len(runs) > 0
        meets = shares["both"] < TARGET
        failed |= not ok
        print("%-50s %8.0f %8.2f %8.2f %8.2f %7s  %s" % (b[-50:], frames, shares["program"], shares["server"],
                                                         shares["both"], "ok" if ok else "FAILED",
                                                         "yes" if meets else "no"))
    print("(medians of %d rounds; shares of one core over the %.0f s of sending at %.0f frames/s)" % (
        a.rounds, a.seconds, a.rate))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
