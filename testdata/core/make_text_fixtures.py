#!/usr/bin/env python3
"""Writes the text fixtures of core_tests from their formats, independently
of the classes under test; with --check it compares the files in the tree
instead of writing them.

- stringtable_exchange.txt: the string tables' exchange text (per column
  its name, BEL, each value followed by BEL, then VT), code page 1252.
- stringtable_text_*.txt: the text-file export: rule lines of width dashes
  and a blank per column, cells padded to the width (a longer text cut to
  width - 4 characters and "... ") and followed by a blank, CR LF, 1252.
- dates.txt: date-times with their unix seconds, weekday (0 = Sunday) and
  ISO week, computed with Python's datetime. The date-times themselves were
  chosen once (edge days of the calendar, then random ones) and are read
  from the file; every other column is computed here.
- xml_sheet.xml, xml_shared_strings.xml: inputs of the small XML reader
  written by hand (a worksheet and its shared strings), checked here with
  xml.etree as well.
"""
import datetime
import os
import sys
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))


def exchange(columns):
    out = ""
    for name, values in columns:
        out += name + "\x07" + "".join(v + "\x07" for v in values) + "\x0b"
    return out.encode("cp1252")


def fit(text, width):
    return text.ljust(width) if len(text) <= width else text[:width - 4] + "... "


def text_export(columns, width, header, row_lines):
    widths = [width if width >= 0 else max([len(n)] + [len(v) for v in values]) for n, values in columns]
    rule = "".join("-" * w + " " for w in widths) + "\r\n"
    line = lambda cells: "".join(fit(c, w) + " " for c, w in zip(cells, widths)) + "\r\n"
    out = ""
    if header or row_lines:
        out += rule
    if header:
        out += line([n for n, _ in columns])
    elif row_lines:
        out += rule
    if header or row_lines:
        out += rule
    for r in range(len(columns[0][1])):
        out += line([values[r] for _, values in columns])
        if row_lines:
            out += rule
    return out.encode("cp1252")


def dates():
    epoch = datetime.datetime(1970, 1, 1)
    lines = ["# date time;unix seconds;weekday (0 = Sunday);ISO week\n"]
    with open(os.path.join(here, "dates.txt"), encoding="ascii") as f:
        stamps = [l.split(";")[0] for l in f if l.strip() and not l.startswith("#")]
    for stamp in stamps:
        t = datetime.datetime.strptime(stamp, "%Y-%m-%d %H:%M:%S")
        delta = t - epoch
        seconds = delta.days * 86400 + delta.seconds
        lines.append("%s;%d;%d;%d\n" % (stamp, seconds, t.isoweekday() % 7, t.isocalendar()[1]))
    return "".join(lines).encode("ascii")


SHARED_STRINGS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                  '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">\n'
                  '  <si><t>Name</t></si>\n'
                  '  <si><t>Gr\u00f6\u00dfe &amp; Menge</t></si>\n'
                  '</sst>\n').encode("utf-8")
SHEET = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
         '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
         'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">\n'
         '  <dimension ref="A1:B2"/>\n'
         '  <sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>\n'
         '  <sheetData>\n'
         '    <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>42</v></c></row>\n'
         '    <row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>3.5</v></c></row>\n'
         '  </sheetData>\n'
         '</worksheet>\n').encode("utf-8")


def files():
    return {
        "stringtable_exchange.txt": exchange([("Name", ["\u00d6l", "Ma\u00df"]), ("Wert", ["1", "2"])]),
        "stringtable_text_w6.txt": text_export([("Name", ["Zeilenwert"])], 6, True, False),
        "stringtable_text_auto.txt": text_export([("Name", ["\u00d6l", "Zeilenwert"]), ("Wert", ["1", "22"])],
                                                 -1, True, True),
        "dates.txt": dates(),
        "xml_shared_strings.xml": SHARED_STRINGS,
        "xml_sheet.xml": SHEET,
    }


def main():
    check = "--check" in sys.argv
    bad = 0
    # The reader inputs must be XML that an independent parser takes.
    strings = ET.fromstring(SHARED_STRINGS)
    ns = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    if [t.text for t in strings.iter(ns + "t")] != ["Name", "Gr\u00f6\u00dfe & Menge"]:
        print("shared strings do not read back")
        bad += 1
    sheet = ET.fromstring(SHEET)
    if [v.text for v in sheet.iter(ns + "v")] != ["0", "42", "1", "3.5"]:
        print("sheet does not read back")
        bad += 1
    for name, data in files().items():
        path = os.path.join(here, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print("differs from the format:", name)
                    bad += 1
        else:
            with open(path, "wb") as f:
                f.write(data)
    sys.exit(1 if bad else 0)


main()
