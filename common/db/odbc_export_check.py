#!/usr/bin/env python3
"""Decodes the ODBC front end's binary select-results export on the Linux side.

Runs the export test of db_tests.exe under Wine against the test data source
with a database file of its own, then reads the file by its format (row
count, then per row the column count and per column the name and the value
with 32-bit lengths, code page 1252) and compares it with what Python's
sqlite3 module reads from the same database.
"""
import os
import sqlite3
import struct
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)


def decode(data):
    (rows,), pos, out = struct.unpack_from("<I", data, 0), 4, []
    for _ in range(rows):
        (cols,) = struct.unpack_from("<H", data, pos)
        pos += 2
        row = []
        for _ in range(cols):
            (n,) = struct.unpack_from("<I", data, pos)
            name = data[pos + 4:pos + 4 + n].decode("cp1252")
            pos += 4 + n
            (m,) = struct.unpack_from("<I", data, pos)
            value = data[pos + 4:pos + 4 + m].decode("cp1252")
            pos += 4 + m
            row.append((name, value))
        out.append(row)
    if pos != len(data):
        sys.exit("%d bytes after the last row" % (len(data) - pos))
    return out


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    db, export = os.path.join(out, "export.db"), os.path.join(out, "export.bin")
    for p in (db, export):
        if os.path.exists(p):
            os.remove(p)
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    env = dict(os.environ, KELMIO_ODBC_EXPORT=to_win(export), KELMIO_ODBC_EXPORT_DB=os.path.abspath(db))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=QorDBProgram.ExportSelectResults"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("db_tests.exe failed: %d" % run.returncode)
    with open(export, "rb") as f:
        got = decode(f.read())
    con = sqlite3.connect(db)
    cur = con.execute("select id, name, city as Stadt from E order by id")
    names = [d[0] for d in cur.description]
    want = [[(n, "" if v is None else str(v)) for n, v in zip(names, r)] for r in cur.fetchall()]
    if got != want:
        sys.exit("export differs:\n%s\nexpected:\n%s" % (got, want))
    print("%d rows agree" % len(got))


if __name__ == "__main__":
    main()
