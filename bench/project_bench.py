#!/usr/bin/env python3
"""Runs project_bench.exe under Wine (a project of 1,000 placed symbols and
1,500 wires saved and loaded through the project file), then saves the same
rows into an SQLite file and loads them with the same per-symbol selects in
python's sqlite3, and prints both times and their ratio.

  source tools/setup.sh; kelmio_wine_env; bench/project_bench.py [build/bin]
"""
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

PER_SYMBOL = [
    "select Item, Value from tInfo where SymbolIndex = ?",
    "select id, Name, Type, Port from tPorts where SymbolIndex = ?",
    "select * from tProperties where SymbolIndex = ?",
    "select * from tGfx where SymbolIndex = ? order by id",
    "select Type, Code from tCode where SymbolIndex = ?",
    "select * from tUserObjects where SymbolIndex = ?",
    "select * from tLocalIDs where SymbolID = ?",
    "select Negated, WireFix, WireInit, Name, Port from tPorts where SymbolIndex = ?",
]


def main():
    bindir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin")
    bindir = os.path.abspath(bindir)
    with tempfile.TemporaryDirectory() as work:
        rows = os.path.join(work, "rows.sql")
        win = "Z:" + os.path.abspath(rows).replace("/", "\\")
        run = subprocess.run(["wine", os.path.join(bindir, "project_bench.exe"), win], stdout=subprocess.PIPE,
                             text=True, cwd=bindir)
        print(run.stdout, end="")
        times = re.findall(r"^(save|load) .* ([0-9.]+) ms$", run.stdout, re.M)
        if run.returncode != 0 or len(times) != 2:
            sys.exit("bench failed")
        ours = dict((k, float(v)) for k, v in times)
        with open(rows, encoding="utf-8") as f:
            script = f.read()
        db_path = os.path.join(work, "rows.sqlite")
        t0 = time.perf_counter()
        db = sqlite3.connect(db_path)
        db.executescript("BEGIN;" + script + "COMMIT;")
        db.close()
        t1 = time.perf_counter()
        db = sqlite3.connect(db_path)
        db.execute("select Item, Value from tPrivate where Item like 'PRO_%'").fetchall()
        indexes = [r[0] for r in db.execute("select distinct SymbolIndex from tInfo")]
        for k in indexes:
            for query in PER_SYMBOL:
                db.execute(query, (k,)).fetchall()
        db.execute("select * from tWireData order by id").fetchall()
        db.close()
        t2 = time.perf_counter()
        theirs = {"save": (t1 - t0) * 1000.0, "load": (t2 - t1) * 1000.0}
        print("%-6s %12s %12s %8s" % ("", "project ms", "sqlite ms", "ratio"))
        for step in ("save", "load"):
            print("%-6s %12.1f %12.1f %8.1f" % (step, ours[step], theirs[step], ours[step] / theirs[step]))


if __name__ == "__main__":
    main()
