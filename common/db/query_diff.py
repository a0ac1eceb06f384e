#!/usr/bin/env python3
"""Differential check of the text database's select against sqlite3.

Builds one table of seeded pseudo-random rows, runs the same selects through
the query program of db_tests.exe under Wine and through sqlite3 on the
Linux side, and compares the rows. Only selects whose meaning is the same in
both are used: equality and comparison conditions joined by "and", order by
with lower-case asc and desc on keys that leave no ties, distinct and count.
"""
import os
import random
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

NAMES = ["alpha", "beta", "gamma", "delta", "Epsilon", "zeta", "eta_2", "Theta"]

# (engine statement, sqlite statement or None for the same, rows ordered?)
QUERIES = [
    ("select ID, Name from T where Grp = 3 order by ID asc", None, True),
    ("select ID from T where Score > 1000000 and Grp <> 2 order by ID desc", None, True),
    ("select Name, ID from T where Val <= 0 and Name = 'beta' order by ID", None, True),
    ("select ID, Grp from T where ID >= 10 and ID < 120 order by Grp desc, ID asc", None, True),
    ("select ID, Name, Grp, Score, Val from T where Score >= 1500000000 order by Score desc, ID asc",
     None, True),
    ("select Name, Grp, ID from T where Grp < 3 order by Name asc, ID desc", None, True),
    ("select ID from T where Name > 'beta' and Name <= 'eta_2' order by ID", None, True),
    ("select ID from T where Name = 'gamma' and Grp = 4", None, False),
    ("select Val, ID from T where Val > -100000000 and Val < 300000000", None, False),
    ("select ID from T where Grp = 2 and Val > 0 and Score < 2000000000 order by ID desc", None, True),
    ("select distinct Name from T where Grp = 1", None, False),
    ("select distinct Grp from T order by Grp", None, True),
    ("select distinct Name, Grp from T where Score < 1000000000", None, False),
    ("select ID from T where ID = 99999", None, True),
    ("select count() from T", "select count(*) from T", True),
    ("select * from T where ID = 7", None, True),
]


def make_rows(n=400, seed=20241215):
    rng = random.Random(seed)
    rows = []
    for i in range(n):
        rows.append((i * 3 + rng.randint(0, 2), rng.choice(NAMES), rng.randint(0, 5),
                     rng.randint(0, 2**31 - 1), rng.randint(-2**31, 2**31 - 1)))
    return rows


def inserts(rows):
    return ["insert into T (ID, Name, Grp, Score, Val) values (%d, '%s', %d, %d, %d)" % r
            for r in rows]


def engine_rows(emulator, exe, out, script_lines):
    script = os.path.join(out, "script.txt")
    result = os.path.join(out, "engine.txt")
    with open(script, "w", newline="\n") as f:
        f.write("\n".join(script_lines) + "\n")
    if os.path.exists(result):
        os.remove(result)
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    env = dict(os.environ, KELMIO_DBQUERY_SCRIPT=to_win(script), KELMIO_DBQUERY_OUT=to_win(result))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=TextDBQueryProgram.RunScript"],
                                 env=env, cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("db_tests.exe failed: %d" % run.returncode)
    answers, current = [], None
    with open(result, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("#"):
                current = []
                answers.append(current)
            elif line.startswith("!"):
                if current is None:
                    sys.exit("statement failed before the queries: " + line)
                current.append(line)
            else:
                current.append(line)
    return answers


def sqlite_rows(out, rows, statements):
    path = os.path.join(out, "check.sqlite")
    if os.path.exists(path):
        os.remove(path)
    load = ["create table T (ID integer, Name text, Grp integer, Score integer, Val integer);",
            "begin;"] + [s + ";" for s in inserts(rows)] + ["commit;"]
    subprocess.run(["sqlite3", path], input="\n".join(load), text=True, check=True)
    answers = []
    for statement in statements:
        run = subprocess.run(["sqlite3", "-batch", "-noheader", "-separator", "|", path, statement],
                             stdout=subprocess.PIPE, text=True, check=True)
        answers.append(run.stdout.splitlines())
    return answers


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    rows = make_rows()
    script = ["create table T rows ID number, Name text, Grp word, Score dword, Val number"]
    script += inserts(rows) + [q[0] for q in QUERIES]
    mine = engine_rows(emulator, exe, out, script)
    theirs = sqlite_rows(out, rows, [q[1] or q[0] for q in QUERIES])
    if len(mine) != len(QUERIES):
        sys.exit("expected %d answers, got %d" % (len(QUERIES), len(mine)))
    failures = 0
    for (statement, _, ordered), a, b in zip(QUERIES, mine, theirs):
        same = a == b if ordered else sorted(a) == sorted(b)
        print("%-8s %4d rows  %s" % ("agree" if same else "DIFFER", len(a), statement))
        if not same:
            failures += 1
            print("  engine:", a[:10])
            print("  sqlite:", b[:10])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
