#!/usr/bin/env python3
"""The table selection's CSV export read back: iconv turns the code page
1252 bytes into UTF-8, python's csv module (delimiter ";") reads the fields.

usage: check_table_csv.py <folder holding export.csv>
"""
import csv
import io
import subprocess
import sys

path = sys.argv[1] + "/export.csv"
text = subprocess.run(["iconv", "-f", "CP1252", "-t", "UTF-8", path], check=True,
                      stdout=subprocess.PIPE).stdout.decode("utf-8")
rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
expected = [["Größe", "Text"], ["a;b", "Zeile 1\r\nZeile 2"], ['sagt "hallo"', "ä"]]
if rows != expected:
    print("read %r\nexpected %r" % (rows, expected))
    sys.exit(1)
print("%d lines read back" % len(rows))
