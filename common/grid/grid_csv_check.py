#!/usr/bin/env python3
"""Reads the grid's CSV sample back with tools of the Linux side.

grid_csv_check.py python|libreoffice <sample.csv> <work folder>

python: iconv turns the code page 1252 bytes into UTF-8, Python's csv
module (delimiter ";") reads the records. libreoffice: LibreOffice headless
imports the file as CSV (";" separated, '"' quoted, Western Europe 1252) and
converts it to a UTF-8 CSV, which the csv module reads. Either way every
cell must come back as the test program put it in.

The expected cells are written down here from what GridCsvSample.Write puts
into the grid, independently of the code that writes the file."""
import csv
import io
import os
import shutil
import subprocess
import sys

# Each record starts with the separator: an empty first field.
ROWS = [
    ["", "Name", "Wert", "Notiz"],
    ["", "x;y", "zwei\r\nZeilen", 'Zoll 3" "lang"'],
    ["", "\u00d6ldruck", "5 \u20ac", "a, b 'c'"],
]


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def check_python(path, work):
    with open(path, "rb") as f:
        raw = f.read()
    if not raw.startswith(b";Name;") or raw.count(b"\r\n") != 4 or not raw.endswith(b"\r\n"):
        fail("not three records in CR LF, each after a separator: %r" % raw)
    r = subprocess.run(["iconv", "-f", "CP1252", "-t", "UTF-8", path], capture_output=True, timeout=60)
    if r.returncode != 0:
        fail("iconv: %s" % r.stderr.decode("utf-8", "replace"))
    rows = list(csv.reader(io.StringIO(r.stdout.decode("utf-8"), newline=""), delimiter=";"))
    if rows != ROWS:
        fail("csv read %r, expected %r" % (rows, ROWS))
    print("Python's csv module reads every cell")


def check_libreoffice(path, work):
    soffice = shutil.which("soffice")
    if not soffice:
        fail("soffice is missing")
    profile = os.path.join(work, "lo_profile")
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    source = os.path.join(work, "grid_sample.csv")
    shutil.copyfile(path, source)
    # Import: separator 59 (";"), text delimiter 34 ('"'), character set 1
    # (Windows-1252), from line 1. Export: separator 44, delimiter 34, UTF-8.
    cmd = [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
           "--infilter=CSV:59,34,1,1", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
           "--outdir", out, source]
    try:
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="")
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=240, env=env)
    except subprocess.TimeoutExpired:
        fail("LibreOffice took longer than 240 s")
    print(r.stdout, r.stderr)
    name = os.path.join(out, "grid_sample.csv")
    if not os.path.exists(name):
        fail("LibreOffice wrote no CSV")
    with open(name, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    # A cell's line break comes out of LibreOffice as LF alone.
    want = [[cell.replace("\r\n", "\n") for cell in row] for row in ROWS]
    got = [[cell.replace("\r\n", "\n") for cell in row] for row in rows]
    if got != want:
        fail("LibreOffice read %r, expected %r" % (rows, want))
    print("LibreOffice reads every cell")


def main():
    mode, path, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    if not os.path.exists(path):
        fail("no sample %s" % path)
    {"python": check_python, "libreoffice": check_libreoffice}[mode](path, work)


if __name__ == "__main__":
    main()
