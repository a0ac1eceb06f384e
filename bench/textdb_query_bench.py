#!/usr/bin/env python3
"""Runs textdb_query_bench.exe under Wine and the same selects in sqlite3 on
the same rows; prints both times and their ratio.

  source tools/setup.sh; kelmio_wine_env; bench/textdb_query_bench.py [build/bin]
"""
import os
import re
import subprocess
import sys
import tempfile

RUNS = 20


def main():
    bindir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin")
    bindir = os.path.abspath(bindir)
    exe = os.path.join(bindir, "textdb_query_bench.exe")
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "rows.sql")
        win = "Z:" + os.path.abspath(data).replace("/", "\\")
        run = subprocess.run(["wine", exe, win], stdout=subprocess.PIPE, text=True, cwd=bindir)
        lines = [l for l in run.stdout.splitlines() if " ms " in l]
        if run.returncode != 0 or not lines:
            sys.exit("bench failed:\n" + run.stdout)
        engine = [(float(l.split()[0]), l.split("rows", 1)[1].strip()) for l in lines]
        db = os.path.join(work, "rows.sqlite")
        with open(data) as f:
            subprocess.run(["sqlite3", db], stdin=f, check=True)
        print("%-70s %10s %10s %7s" % ("query", "engine ms", "sqlite ms", "ratio"))
        for ms, query in engine:
            script = ".timer on\n" + "".join("%s;\n" % query for _ in range(RUNS))
            out = subprocess.run(["sqlite3", db], input=script, stdout=subprocess.PIPE, text=True).stdout
            times = [float(t) for t in re.findall(r"Run Time: real ([0-9.]+)", out)]
            theirs = sum(times) / len(times) * 1000.0 if times else float("nan")
            print("%-70s %10.3f %10.3f %7.1f" % (query, ms, theirs, ms / theirs if theirs else float("inf")))


if __name__ == "__main__":
    main()
