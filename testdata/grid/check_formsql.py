#!/usr/bin/env python3
"""Runs the update statements a form grid wrote (statements.sql) with the
sqlite3 shell on a scratch database and checks that exactly the intended
row changed, quotes and a trailing backslash kept inside their literals.

usage: check_formsql.py <folder with statements.sql>
"""
import os
import sqlite3
import subprocess
import sys

folder = sys.argv[1]
db = os.path.join(folder, "scratch.db")
if os.path.exists(db):
    os.remove(db)
with sqlite3.connect(db) as c:
    c.execute("create table T (ID text, F text, G text, C text)")
    c.execute("create table X (A text)")
    for key in ("7", "O'Brien", "O", "O''Brien"):
        c.execute("insert into T values (?, 'alt', 'alt', 'ja')", (key,))

with open(os.path.join(folder, "statements.sql"), "rb") as f:
    script = f.read()
lines = [l for l in script.decode("utf-8").splitlines() if l.strip()]
if len(lines) != 3:
    sys.exit("expected three statements, got %r" % lines)
run = subprocess.run(["sqlite3", "-bail", db], input=script, capture_output=True)
if run.returncode != 0:
    sys.exit("sqlite3 failed: %s" % run.stderr.decode("utf-8", "replace"))

with sqlite3.connect(db) as c:
    rows = {r[0]: r[1:] for r in c.execute("select ID, F, G, C from T")}
    tables = {r[0] for r in c.execute("select name from sqlite_master where type = 'table'")}
want = {
    "7": ("alt", "alt", "ja"),
    "O'Brien": ("it's", "C:\\temp\\", "isn't"),
    "O": ("alt", "alt", "ja"),
    "O''Brien": ("alt", "alt", "ja"),
}
failed = False
for key, values in want.items():
    if rows.get(key) != values:
        print("row %r: %r, expected %r" % (key, rows.get(key), values))
        failed = True
if tables != {"T", "X"}:
    print("tables: %r" % sorted(tables))
    failed = True
print("statements:", *lines, sep="\n  ")
sys.exit(1 if failed else 0)
