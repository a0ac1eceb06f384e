#!/usr/bin/env python3
"""The text database side by side with SQLite on the same work, and both
against what the disk allows.

Writes one work script per size (1,000, 10,000, 100,000 and 300,000 rows)
that holds the statement texts of both sides, and runs it
  - on the engine with textdb_sqlite_bench.exe under Wine,
  - on SQLite through its C interface with textdb_sqlite_c (a Linux program
    built here from bench/textdb_sqlite_c.c against the system's SQLite),
  - on SQLite through python's sqlite3 module (a second column, for
    comparison with the earlier tables: fetchall makes an object per value).
Each side times itself and reads every value of every result row. SQLite
keeps its defaults (synchronous FULL, journal DELETE). Its "reopen" is the
open plus its first statement (the schema is read there: "select * from T
limit 1"); the engine's open reads the whole file. "first select all" is
the first read after that open, timed on its own; "reopen + select all" an
open and its first read together; "select all" the same read once more.
The date column is filled with date literals.
Two physical anchors are measured in the same run: the engine's file size
after a commit written to a new file and flushed once (the disk's limit for
that commit), and one plain read of a file of the database's size into a new
buffer (the limit for an open); both by textdb_sqlite_c, natively, each the
best of three tries (a limit is what the disk can do; one try may meet the
write-back of other work).
The sides run interleaved (their order alternates), every run on fresh files;
each time is the median of five runs. A first run at 1,000 rows warms up and
is not shown.

Prints per size and step: the times, the engine's ratio to SQLite's C
interface, to python's sqlite3, to the anchor, and whether the step meets its
target; then the growth of each operation from 100,000 to 300,000 rows.

  source tools/setup.sh; kelmio_wine_env; bench/textdb_sqlite_bench.py [build/bin] [--sizes 1000,10000] [--runs 5]
"""
import argparse
import datetime
import os
import random
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = [1000, 10000, 100000, 300000]
RUNS = 5

ENGINE_TABLE = "create table T rows ID number, Name text, Note text, Flags dword, Value float, Stamp date"
# SQLite has no date type: it keeps the date literal as the text it is.
SQLITE_TABLE = "create table T (ID integer, Name text, Note text, Flags integer, Value real, Stamp text)"
ENGINE_UNIQUE = "create table U rows Code text unique, N number"
SQLITE_UNIQUE = "create table U (Code text unique, N integer)"

READS = ["first select all", "select all", "where number", "like text", "order 1 key", "order 2 keys"]
COMMITS = ["commit", "commit 2", "commit 3"]
# Targets, engine / SQLite's C interface.
SQLITE_TARGETS = dict([(r, 1.0) for r in READS] + [("insert", 1.0), ("insert unique", 1.0),
                                                     ("reopen + select all", 2.0)])
# Targets, engine / the anchor.
ANCHOR_TARGETS = dict([(c, 1.25) for c in COMMITS] + [("reopen", 1.5)])
GROWTH_TARGET = 3.5


# The stamps: one a minute from 15 March 2023 on, as date literals (the
# engine reads them into its date values, SQLite keeps them as text).
FIRST_STAMP = datetime.datetime(2023, 3, 15)


def inserts(n):
    rnd = random.Random(n)
    for i in range(n):
        stamp = FIRST_STAMP + datetime.timedelta(minutes=i)
        yield ("insert into T (ID, Name, Note, Flags, Value, Stamp) values "
               "(%d, 'Item %06d', 'note %d', %d, %.2f, '%s')"
               % (i, rnd.randrange(1000000), i % 97, rnd.randrange(10),
                  rnd.randrange(400000) * 0.25, stamp.strftime("%Y-%m-%d %H:%M:%S")))


def unique_inserts(n):
    codes = list(range(n))
    random.Random(n + 1).shuffle(codes)
    for i, code in enumerate(codes):
        yield "insert into U (Code, N) values ('K%07d', %d)" % (code, i)


def steps(n):
    """(name, lines): script lines; "E " marks the engine's own, "L " SQLite's."""
    select_all = "Q select * from T"
    return [
        ("insert", ["E S " + ENGINE_TABLE, "L S begin", "L S " + SQLITE_TABLE]
         + ["S " + t for t in inserts(n)]),
        ("commit", ["S commit"]),
        ("reopen", ["O", "L Q select * from T limit 1"]),
        # The first read after the open above, on its own: SQLite has read
        # the schema, the engine the whole file.
        ("first select all", [select_all]),
        ("reopen + select all", ["O", select_all]),
        ("select all", [select_all]),
        ("where number", ["Q select ID, Name from T where Flags = 3"]),
        ("like text", ["Q select ID, Name from T where Name like '%12%'"]),
        ("order 1 key", ["Q select ID, Name from T order by Name"]),
        ("order 2 keys", ["Q select ID, Name, Flags from T order by Flags, Name"]),
        # The engine's update names the table with "update table".
        ("update 10%", ["E S update table T set Note = 'changed' where Flags = 7",
                        "L S begin", "L S update T set Note = 'changed' where Flags = 7"]),
        ("delete 10%", ["S delete from T where Flags = 5"]),
        ("commit 2", ["S commit"]),
        ("insert unique", ["E S " + ENGINE_UNIQUE, "L S begin", "L S " + SQLITE_UNIQUE]
         + ["S " + t for t in unique_inserts(n)]),
        ("commit 3", ["S commit"]),
    ]


STEP_NAMES = [name for name, _ in steps(0)]


def write_script(path, n):
    with open(path, "w", encoding="cp1252", newline="\n") as f:
        f.write("N %d\n" % n)
        for name, lines in steps(n):
            f.write("T %s\n" % name)
            for line in lines:
                f.write(line + "\n")


def run_engine(exe, script, db):
    run = subprocess.run(["wine", exe, script, "Z:" + db.replace("/", "\\")],
                         stdout=subprocess.PIPE, text=True, cwd=os.path.dirname(exe))
    out = {}
    for line in run.stdout.splitlines():
        if line.startswith("STEP "):
            head, ms, count, size = line[5:].rsplit(" ", 3)
            name = head.rsplit(" ", 1)[0]
            out[name] = (float(ms), int(count), int(size))
    if run.returncode != 0 or len(out) != len(STEP_NAMES):
        sys.exit("engine failed:\n" + run.stdout)
    return out


def run_sqlite_c(prog, script, db):
    run = subprocess.run([prog, "run", script, db], stdout=subprocess.PIPE, text=True)
    out = {}
    for line in run.stdout.splitlines():
        if line.startswith("STEP "):
            head, ms, count, size = line[5:].rsplit(" ", 3)
            name = head.rsplit(" ", 1)[0]
            out[name] = (float(ms), int(count), int(size))
    if run.returncode != 0 or len(out) != len(STEP_NAMES):
        sys.exit("SQLite C side failed:\n" + run.stdout)
    return out


def run_sqlite_py(n, db):
    """The SQLite lines through python's sqlite3, fetchall for every query."""
    for p in (db, db + "-journal"):
        if os.path.exists(p):
            os.remove(p)
    con = sqlite3.connect(db, isolation_level=None)
    out = {}
    for name, lines in steps(n):
        rows = 0
        t0 = time.perf_counter()
        for line in lines:
            if line.startswith("E "):
                continue
            if line.startswith("L "):
                line = line[2:]
            if line == "O":
                con.close()
                con = sqlite3.connect(db, isolation_level=None)
            elif line.startswith("Q "):
                rows += len(con.execute(line[2:]).fetchall())
            else:
                con.execute(line[2:])
        out[name] = ((time.perf_counter() - t0) * 1000.0, rows, os.path.getsize(db))
    con.close()
    os.remove(db)
    return out


def anchor(prog, *args):
    run = subprocess.run([prog] + list(args), stdout=subprocess.PIPE, text=True)
    if run.returncode != 0 or not run.stdout.startswith("ANCHOR "):
        sys.exit("anchor failed:\n" + run.stdout)
    return float(run.stdout.split()[3])


def run_anchors(prog, work, engine):
    """Per commit: its bytes written to a new file and flushed once; for the
    reopen: one read of a file of the database's size."""
    path = os.path.join(work, "anchor.bin")
    out = {}
    for name in COMMITS:
        out[name] = anchor(prog, "write", path, str(engine[name][2]))
    anchor(prog, "write", path, str(engine["reopen"][2]))
    out["reopen"] = anchor(prog, "read", path)
    os.remove(path)
    return out


def build_c(here, outdir):
    prog = os.path.join(outdir, "textdb_sqlite_c")
    src = os.path.join(here, "textdb_sqlite_c.c")
    if not os.path.exists(prog) or os.path.getmtime(prog) < os.path.getmtime(src):
        os.makedirs(outdir, exist_ok=True)
        subprocess.run(["cc", "-O2", "-std=c11", "-o", prog, src, "-lsqlite3"], check=True)
    return prog


def one_run(k, n, exe, prog, work, script):
    sides = {}
    order = ["engine", "c", "py"]
    if k % 2:
        order.reverse()
    for side in order:
        if side == "engine":
            sides["engine"] = run_engine(exe, script, os.path.join(work, "engine.db"))
        elif side == "c":
            sides["c"] = run_sqlite_c(prog, script, os.path.join(work, "sqlite_c.db"))
        else:
            sides["py"] = run_sqlite_py(n, os.path.join(work, "sqlite_py.db"))
    sides["anchor"] = run_anchors(prog, work, sides["engine"])
    return sides


def ratio(a, b):
    return a / b if b else float("inf")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("bindir", nargs="?", default=os.path.join(here, "..", "build", "bin"))
    ap.add_argument("--sizes", default=",".join(str(s) for s in SIZES))
    ap.add_argument("--runs", type=int, default=RUNS)
    args = ap.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    bindir = os.path.abspath(args.bindir)
    exe = os.path.join(bindir, "textdb_sqlite_bench.exe")
    prog = build_c(here, os.path.join(bindir, "..", "host"))

    times = {}  # (side, step, n) -> [ms]
    counts = {}
    sizes_of = {}
    with tempfile.TemporaryDirectory() as work:
        scripts = {}
        for n in sorted(set(sizes + [1000])):
            scripts[n] = os.path.join(work, "work%d.txt" % n)
            write_script(scripts[n], n)
        one_run(0, 1000, exe, prog, work, scripts[1000])  # warm-up
        for k in range(args.runs):
            for n in sizes:
                sides = one_run(k, n, exe, prog, work, scripts[n])
                for side, result in sides.items():
                    for name, value in result.items():
                        ms = value if side == "anchor" else value[0]
                        times.setdefault((side, name, n), []).append(ms)
                        if side != "anchor":
                            counts[(side, name, n)] = value[1]
                            sizes_of[(side, name, n)] = value[2]

    med = {key: statistics.median(v) for key, v in times.items()}
    misses = []
    print("median of %d runs; ms; ratios are the engine's time over the other's" % args.runs)
    print("%-20s %7s %10s %10s %6s %10s %6s %9s %6s  %s"
          % ("step", "rows", "engine", "SQLite C", "/C", "py sqlite3", "/py", "anchor", "/anch", "target"))
    for n in sizes:
        for name in STEP_NAMES:
            e, c, p = med[("engine", name, n)], med[("c", name, n)], med[("py", name, n)]
            a = med.get(("anchor", name, n))
            target = ""
            if name in SQLITE_TARGETS:
                ok = ratio(e, c) <= SQLITE_TARGETS[name]
                target = "/C <= %.2f %s" % (SQLITE_TARGETS[name], "ok" if ok else "MISS")
            elif name in ANCHOR_TARGETS:
                ok = ratio(e, a) <= ANCHOR_TARGETS[name]
                target = "/anch <= %.2f %s" % (ANCHOR_TARGETS[name], "ok" if ok else "MISS")
            else:
                ok = True
            if not ok:
                misses.append("%s at %d" % (name, n))
            note = ""
            if name not in ("reopen",) and counts[("engine", name, n)] != counts[("c", name, n)]:
                note = "  (result rows differ: %d / %d)" % (counts[("engine", name, n)], counts[("c", name, n)])
            print("%-20s %7d %10.2f %10.2f %6.2f %10.2f %6.2f %9s %6s  %s%s"
                  % (name, n, e, c, ratio(e, c), p, ratio(e, p),
                     "%.2f" % a if a is not None else "", "%.2f" % ratio(e, a) if a is not None else "",
                     target, note))
        print("%-20s %7d  engine file %d bytes, SQLite file %d bytes (after commit)"
              % ("", n, sizes_of[("engine", "commit", n)], sizes_of[("c", "commit", n)]))
    if len(sizes) >= 2:
        lo, hi = sizes[-2], sizes[-1]
        print()
        print("growth from %d to %d rows (target <= %.1f for the engine)" % (lo, hi, GROWTH_TARGET))
        print("%-20s %8s %9s %8s %8s" % ("step", "engine", "SQLite C", "anchor", "target"))
        for name in STEP_NAMES:
            g = ratio(med[("engine", name, hi)], med[("engine", name, lo)])
            gc = ratio(med[("c", name, hi)], med[("c", name, lo)])
            ga = ""
            if ("anchor", name, hi) in med:
                ga = "%.2f" % ratio(med[("anchor", name, hi)], med[("anchor", name, lo)])
            ok = g <= GROWTH_TARGET
            if not ok:
                misses.append("growth of %s" % name)
            print("%-20s %8.2f %9.2f %8s %8s" % (name, g, gc, ga, "ok" if ok else "MISS"))
    print()
    print("targets missed: " + (", ".join(misses) if misses else "none"))


if __name__ == "__main__":
    main()
