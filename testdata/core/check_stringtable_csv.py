#!/usr/bin/env python3
"""Reads the string tables' CSV exports back with Python's csv module and
compares them cell for cell with the tables the core tests export."""
import csv
import os
import sys

NAMES = ["Name", "Wert;Einheit", "Notiz"]
ROWS = [["Öl", "1;5 l", 'sagt "hallo"'], ["Maß", "2", "Zeile1\r\nZeile2"], ["plain", "", "x"]]


def read(path):
    with open(path, encoding="cp1252", newline="") as f:
        return list(csv.reader(f, delimiter=";"))


def main(folder):
    expected = [NAMES] + ROWS
    failed = False
    got = read(os.path.join(folder, "stringtable_qor.csv"))
    if got != expected:
        print("stringtable_qor.csv:", got, "!=", expected)
        failed = True
    # Every item of this export is followed by the separator, so each line
    # ends in one more, empty, field.
    got = read(os.path.join(folder, "stringtable_nox.csv"))
    if any(line[-1] != "" for line in got) or [line[:-1] for line in got] != expected:
        print("stringtable_nox.csv:", got, "!=", expected)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
