#!/usr/bin/env python3
"""Checks a workbook written by the library with tools of the Linux side.

xlsx_check.py package|openpyxl|libreoffice|characters-openpyxl|characters-libreoffice
              <sample.xlsx> <work folder>

The characters modes read characters.xlsx beside the sample.

The expected cells are written down here from what the test program puts
into the sample, independently of the code that writes it."""
import csv
import os
import shutil
import subprocess
import sys
import zipfile

ROWS = [
    ["Name", "Wert", "Text"],
    ["A & B", 3.5, "<tag>"],
    ["\u00e9 und \u20ac", 42, "\u00c4pfel \u00d6l \u00dcbel \u00e4\u00f6\u00fc \u00df"],
    ["Grad 5\u00b0", -1.25, "\u00b5-Wert"],
    ["A & B", "", "a'b\"c"],
]
SHEET = "Blatt & <1>"
MEMBERS = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
           "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"}


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def check_package(path, work):
    r = subprocess.run(["unzip", "-t", path], capture_output=True, text=True, timeout=60)
    print(r.stdout)
    if r.returncode != 0 or "No errors detected" not in r.stdout:
        fail("unzip -t reports errors")
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        if names != MEMBERS:
            fail("members %s, expected %s" % (sorted(names), sorted(MEMBERS)))
        if z.testzip() is not None:
            fail("a member's CRC is wrong")
        for name in sorted(names):
            data = z.read(name)
            part = os.path.join(work, "part.xml")
            with open(part, "wb") as f:
                f.write(data)
            r = subprocess.run(["xmllint", "--noout", "--encode", "UTF-8", part], capture_output=True, text=True,
                               timeout=60)
            if r.returncode != 0:
                fail("xmllint on %s: %s" % (name, r.stderr))
            data.decode("utf-8")  # every part is UTF-8
            print("well-formed:", name)


def same(got, want):
    if isinstance(want, float) or isinstance(want, int):
        return isinstance(got, (int, float)) and abs(got - want) < 1e-9
    return (got if got is not None else "") == want


def check_openpyxl(path, work):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    if wb.sheetnames != [SHEET]:
        fail("sheet names %s" % wb.sheetnames)
    ws = wb[SHEET]
    for r, row in enumerate(ROWS):
        for c, want in enumerate(row):
            got = ws.cell(row=r + 1, column=c + 1).value
            if not same(got, want):
                fail("cell (%d, %d): %r, expected %r" % (c, r, got, want))
    if ws.freeze_panes != "A2":
        fail("frozen panes %r" % ws.freeze_panes)
    if abs(ws.column_dimensions["A"].width - 20.5) > 1e-6 or abs(ws.column_dimensions["C"].width - 30) > 1e-6:
        fail("column widths %r %r" % (ws.column_dimensions["A"].width, ws.column_dimensions["C"].width))
    head = ws["A1"]
    if not head.font.b or head.font.name != "Arial & <Co>" or head.fill.fgColor.rgb != "FFFF0000":
        fail("header style: bold %r font %r fill %r" % (head.font.b, head.font.name, head.fill.fgColor.rgb))
    if head.border.bottom.style != "thick":
        fail("header border %r" % head.border.bottom.style)
    if ws["A2"].font.b:
        fail("a body cell is bold")
    print("openpyxl reads every cell")


def check_libreoffice(path, work):
    soffice = shutil.which("soffice")
    if not soffice:
        fail("soffice is missing")
    profile = os.path.join(work, "lo_profile")
    out = os.path.join(work, "csv")
    os.makedirs(out, exist_ok=True)
    cmd = [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
           "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, path]
    try:
        # A locale of its own: numbers come out with a decimal point.
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="")
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=240, env=env)
    except subprocess.TimeoutExpired:
        fail("LibreOffice took longer than 240 s")
    print(r.stdout, r.stderr)
    name = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".csv")
    if not os.path.exists(name):
        fail("LibreOffice wrote no CSV")
    with open(name, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    want = [[("%g" % v) if isinstance(v, (int, float)) else v for v in row] for row in ROWS]
    if rows != want:
        fail("LibreOffice read %r, expected %r" % (rows, want))
    print("LibreOffice reads every cell")


def character(code):
    """The character of a code page 1252 byte; the five bytes the code page
    leaves undefined stand for the control characters of the same number, as
    Windows converts them."""
    try:
        return bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(code)


def character_texts():
    """The texts of characters.xlsx, as the test program writes them."""
    texts = [" %sx%s " % (character(c), character(c)) for c in range(1, 256)]
    texts.append("".join(character(c) for c in range(1, 256)))
    texts.append("  _x0041_ and _x ")
    return texts


def check_characters_openpyxl(path, work):
    import openpyxl
    source = os.path.join(os.path.dirname(path), "characters.xlsx")
    with zipfile.ZipFile(source) as z:
        for name in sorted(z.namelist()):
            part = os.path.join(work, "part.xml")
            with open(part, "wb") as f:
                f.write(z.read(name))
            r = subprocess.run(["xmllint", "--noout", part], capture_output=True, text=True, timeout=60)
            if r.returncode != 0:
                fail("xmllint on %s: %s" % (name, r.stderr))
    from openpyxl.utils.escape import unescape
    ws = openpyxl.load_workbook(source).active
    for r, want in enumerate(character_texts()):
        got = ws.cell(row=r + 1, column=1).value
        # openpyxl (3.0) takes the escaped underscore (_x005F_) back, but
        # leaves the escapes of control characters in the cell text; its own
        # unescape() decodes them.
        if "_x" not in want:
            got = unescape(got or "")
        if got != want:
            fail("row %d: %r, expected %r" % (r + 1, got, want))
    print("openpyxl opens the workbook and reads every character")


def check_characters_libreoffice(path, work):
    soffice = shutil.which("soffice")
    if not soffice:
        fail("soffice is missing")
    source = os.path.join(os.path.dirname(path), "characters.xlsx")
    out = os.path.join(work, "csv")
    os.makedirs(out, exist_ok=True)
    # Tab-separated, every text quoted, UTF-8 (76).
    cmd = [soffice, "-env:UserInstallation=file://" + os.path.join(work, "lo_profile"), "--headless",
           "--norestore", "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,true", "--outdir", out,
           source]
    try:
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="")
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=240, env=env)
    except subprocess.TimeoutExpired:
        fail("LibreOffice took longer than 240 s")
    print(r.stdout, r.stderr)
    name = os.path.join(out, "characters.csv")
    if not os.path.exists(name):
        fail("LibreOffice wrote no CSV")
    with open(name, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    want = character_texts()
    got = [row[0] if row else "" for row in rows]
    if len(got) != len(want):
        fail("LibreOffice read %d rows, expected %d" % (len(got), len(want)))
    for r, (g, w) in enumerate(zip(got, want)):
        # LibreOffice keeps the lines of a cell apart by line feeds: in a text
        # that holds a line feed, a carriage return comes out as one too (a
        # text with carriage returns alone keeps them).
        if "\n" in w:
            w = w.replace("\r", "\n")
        if g != w:
            fail("row %d: LibreOffice read %r, expected %r" % (r + 1, g, w))
    print("LibreOffice reads every character")


def main():
    mode, path, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    if not os.path.exists(path):
        fail("no sample at %s" % path)
    {"package": check_package, "openpyxl": check_openpyxl, "libreoffice": check_libreoffice,
     "characters-openpyxl": check_characters_openpyxl,
     "characters-libreoffice": check_characters_libreoffice}[mode](path, work)


if __name__ == "__main__":
    main()
