#!/usr/bin/env python3
"""The text database side by side with SQLite on the same work.

Writes one work script for 1,000, 10,000 and 100,000 rows, runs it with
textdb_sqlite_bench.exe under Wine (timed inside the program with the
performance counter, every result row read) and does the same statements in
process with python's sqlite3 on a file on disk (timed with perf_counter,
every result row fetched). Steps that only read run three times on both
sides and keep the best; the whole sequence runs three times on fresh files,
so that the steps that change the data (insert, the commits, update, delete)
keep the best of three as well; a first pass at 1,000 rows warms both up and
is not shown. Prints: step, rows, engine ms, SQLite ms, ratio, and the growth of
each side from 10,000 to 100,000 rows.

  source tools/setup.sh; kelmio_wine_env; bench/textdb_sqlite_bench.py [build/bin]
"""
import os
import random
import sqlite3
import subprocess
import sys
import tempfile
import time

SIZES = [1000, 10000, 100000]
READ_RUNS = 3
PASSES = 3

ENGINE_TABLE = "create table T rows ID number, Name text, Note text, Flags dword, Value float, Stamp date"
SQLITE_TABLE = "create table T (ID integer, Name text, Note text, Flags integer, Value real, Stamp real)"
ENGINE_UNIQUE = "create table U rows Code text unique, N number"
SQLITE_UNIQUE = "create table U (Code text unique, N integer)"


def inserts(n):
    rnd = random.Random(n)
    for i in range(n):
        yield ("insert into T (ID, Name, Note, Flags, Value, Stamp) values "
               "(%d, 'Item %06d', 'note %d', %d, %.2f, %.6f)"
               % (i, rnd.randrange(1000000), i % 97, rnd.randrange(10),
                  rnd.randrange(400000) * 0.25, 45000 + i / 1440.0))


def unique_inserts(n):
    codes = list(range(n))
    random.Random(n + 1).shuffle(codes)
    for i, code in enumerate(codes):
        yield "insert into U (Code, N) values ('K%07d', %d)" % (code, i)


def steps(n):
    """(name, repeated, engine actions, SQLite actions); an action is
    ('S', statement), ('Q', query) or ('O',) for close and reopen."""
    ins = list(inserts(n))
    uni = list(unique_inserts(n))
    q = lambda s: ("Q", s)
    s = lambda t: ("S", t)
    both = lambda *a: (list(a), list(a))
    out = [
        ("insert", False, [s(ENGINE_TABLE)] + [s(t) for t in ins],
         [s("begin"), s(SQLITE_TABLE)] + [s(t) for t in ins]),
        ("commit", False) + both(s("commit")),
        # SQLite's open reads nothing: its reopen reads every row as well.
        ("reopen", False, [("O",)], [("O",), q("select * from T")]),
        ("select all", True) + both(q("select * from T")),
        ("where number", True) + both(q("select ID, Name from T where Flags = 3")),
        ("like text", True) + both(q("select ID, Name from T where Name like '%12%'")),
        ("order 1 key", True) + both(q("select ID, Name from T order by Name")),
        ("order 2 keys", True) + both(q("select ID, Name, Flags from T order by Flags, Name")),
        # The engine's update names the table with "update table".
        ("update 10%", False, [s("update table T set Note = 'changed' where Flags = 7")],
         [s("begin"), s("update T set Note = 'changed' where Flags = 7")]),
        ("delete 10%", False) + both(s("delete from T where Flags = 5")),
        ("commit 2", False) + both(s("commit")),
        ("fill unique", False, [s(ENGINE_UNIQUE)] + [s(t) for t in uni] + [s("commit")],
         [s("begin"), s(SQLITE_UNIQUE)] + [s(t) for t in uni] + [s("commit")]),
    ]
    return out


def write_script(path, work, sizes):
    with open(path, "w", encoding="cp1252", newline="\n") as f:
        for k, n in enumerate(sizes):
            f.write("N %d %s\n" % (n, "Z:" + os.path.join(work, "engine%d.db" % k).replace("/", "\\")))
            for name, repeat, engine, _ in steps(n):
                f.write("%s %s\n" % ("R" if repeat else "T", name))
                for a in engine:
                    f.write("O\n" if a[0] == "O" else "%s %s\n" % a)


def run_engine(exe, script):
    run = subprocess.run(["wine", exe, script], stdout=subprocess.PIPE, text=True,
                         cwd=os.path.dirname(exe))
    result = []
    for line in run.stdout.splitlines():
        if line.startswith("STEP "):
            name, size, ms, count = line[5:].rsplit(" ", 3)
            result.append((name, int(size), float(ms), int(count)))
    if run.returncode != 0:
        sys.exit("engine failed:\n" + run.stdout)
    return result


def run_sqlite(work, sizes):
    result = []
    for k, n in enumerate(sizes):
        path = os.path.join(work, "sqlite%d.db" % k)
        con = sqlite3.connect(path, isolation_level=None)
        for name, repeat, _, actions in steps(n):
            best = None
            for _ in range(READ_RUNS if repeat else 1):
                rows = 0
                t0 = time.perf_counter()
                for a in actions:
                    if a[0] == "O":
                        con.close()
                        con = sqlite3.connect(path, isolation_level=None)
                    elif a[0] == "Q":
                        rows += len(con.execute(a[1]).fetchall())
                    else:
                        con.execute(a[1])
                ms = (time.perf_counter() - t0) * 1000.0
                best = ms if best is None else min(best, ms)
            result.append((name, n, best, rows))
        con.close()
    return result


def main():
    bindir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin")
    exe = os.path.join(os.path.abspath(bindir), "textdb_sqlite_bench.exe")
    sizes = [SIZES[0]] + SIZES * PASSES  # the first pass warms up and is dropped
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "work.txt")
        write_script(script, work, sizes)
        engine = run_engine(exe, script)
        theirs = run_sqlite(work, sizes)
    skip = len(steps(1))
    engine, theirs = engine[skip:], theirs[skip:]
    if len(engine) != len(theirs):
        sys.exit("engine and SQLite ran different steps")
    best = {}
    for (name, n, mine, count), (_, _, other, other_count) in zip(engine, theirs):
        if (name, n) in best:
            b = best[(name, n)]
            best[(name, n)] = (min(b[0], mine), min(b[1], other), b[2], b[3])
        else:
            best[(name, n)] = (mine, other, count, other_count)
    ms = {}
    print("%-14s %8s %12s %12s %7s" % ("step", "rows", "engine ms", "SQLite ms", "ratio"))
    for n in SIZES:
        for name, *_ in steps(1):
            mine, other, count, other_count = best[(name, n)]
            ms[(name, n)] = (mine, other)
            note = "" if count == other_count or name == "reopen" else "  (result rows differ: %d / %d)" % (count, other_count)
            print("%-14s %8d %12.2f %12.2f %7.2f%s" % (name, n, mine, other, mine / other if other else float("inf"), note))
    print()
    print("growth from %d to %d rows" % (SIZES[1], SIZES[2]))
    print("%-14s %10s %10s" % ("step", "engine", "SQLite"))
    for name, *_ in steps(1):
        a, b = ms[(name, SIZES[1])], ms[(name, SIZES[2])]
        print("%-14s %10.1f %10.1f" % (name, b[0] / a[0] if a[0] else float("inf"), b[1] / a[1] if a[1] else float("inf")))


if __name__ == "__main__":
    main()
