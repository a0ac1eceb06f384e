#!/usr/bin/env python3
"""Runs project_bench.exe under Wine: projects of 1,000, 5,000 and 10,000
placed symbols on 100 pages, each saved, loaded and generated (the best of
three runs per step), and prints the times, the growth from the smallest to
the largest size and whether they meet the targets: every step of the
largest project under 1 s, and at most 12 times the time of the smallest.

  source tools/setup.sh; kelmio_wine_env; bench/project_bench.py [build/bin] [--steps] [--repeat K] [sizes...]

--steps also prints the time of each section of saving and loading.
--repeat K runs the program K times (one after the other, each a fresh
process) and judges the median of the K tables, printing the range of the
growth seen as well: on a machine that other work shares, one run alone
says little about the 12x margin.
"""
import os
import re
import subprocess
import sys

STEPS = ("save", "load", "generate")
LIMIT_MS = 1000.0
GROWTH = 12.0


def run_once(bindir, flags, sizes):
    run = subprocess.run(["wine", os.path.join(bindir, "project_bench.exe")] + flags + [str(n) for n in sizes],
                         stdout=subprocess.PIPE, text=True, cwd=bindir)
    print(run.stdout, end="")
    rows = {}
    for line in run.stdout.splitlines():
        m = re.match(r"symbols (\d+) .*: save ([0-9.]+) ms load ([0-9.]+) ms generate ([0-9.]+) ms$", line)
        if m:
            rows[int(m.group(1))] = dict(zip(STEPS, map(float, m.group(2, 3, 4))))
    if run.returncode != 0 or sorted(rows) != sorted(sizes):
        sys.exit("bench failed")
    return rows


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2.0


def main():
    args = sys.argv[1:]
    repeat = 1
    if "--repeat" in args:
        at = args.index("--repeat")
        repeat = max(1, int(args[at + 1]))
        del args[at:at + 2]
    flags = [a for a in args if a == "--steps"]
    args = [a for a in args if a not in flags]
    bindir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bin")
    if args and not args[0].isdigit():
        bindir = args.pop(0)
    bindir = os.path.abspath(bindir)
    sizes = [int(a) for a in args] or [1000, 5000, 10000]
    small, large = min(sizes), max(sizes)
    runs = [run_once(bindir, flags, sizes) for _ in range(repeat)]
    rows = dict((n, dict((s, median([r[n][s] for r in runs])) for s in STEPS)) for n in sizes)
    print()
    if repeat > 1:
        print("median of %d runs" % repeat)
    print("%8s %12s %12s %12s" % (("symbols",) + tuple(s + " ms" for s in STEPS)))
    for n in sizes:
        print("%8d %12.1f %12.1f %12.1f" % ((n,) + tuple(rows[n][s] for s in STEPS)))
    growth = dict((s, rows[large][s] / max(rows[small][s], 1e-6)) for s in STEPS)
    print("%8s %12s %12s %12s" % (("growth",) + tuple("%.1fx" % growth[s] for s in STEPS)))
    if repeat > 1:
        seen = dict((s, [r[large][s] / max(r[small][s], 1e-6) for r in runs]) for s in STEPS)
        print("%8s %12s %12s %12s" % (("range",) + tuple("%.1f-%.1fx" % (min(seen[s]), max(seen[s]))
                                                          for s in STEPS)))
    misses = []
    for s in STEPS:
        if rows[large][s] >= LIMIT_MS:
            misses.append("%s of %d symbols takes %.0f ms (target under %.0f ms)" % (s, large, rows[large][s], LIMIT_MS))
        if growth[s] > GROWTH:
            misses.append("%s grows %.1fx from %d to %d symbols (target at most %.0fx)" % (s, growth[s], small, large,
                                                                                         GROWTH))
    print("targets: " + ("met" if not misses else "missed: " + "; ".join(misses)))


if __name__ == "__main__":
    main()
