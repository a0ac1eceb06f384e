#!/usr/bin/env python3
"""Checks the grids' number sort of German amounts against Python's locale.atof.

grid_amounts_check.py <amounts.txt> <sorted.txt>

amounts.txt: the fixture, one amount a line (UTF-8), as German users write
them: group points, decimal commas, signs and currency signs. sorted.txt:
what GermanAmountsSample.Write wrote, each line "<family>\t<amount>" in the
order the grid shows after an ascending number sort, for the framework grid
("nox") and the grid control ("qor").

The expected order comes from the fixture alone: each amount without its
currency sign and blanks, read by locale.atof under de_DE.UTF-8, sorted by
that value; equal values keep the fixture's order (both grids sort stably)."""
import locale
import re
import sys


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail("usage: grid_amounts_check.py <amounts.txt> <sorted.txt>")
    try:
        locale.setlocale(locale.LC_NUMERIC, "de_DE.UTF-8")
    except locale.Error as e:
        fail("no de_DE.UTF-8 locale: %s" % e)
    with open(sys.argv[1], encoding="utf-8") as f:
        amounts = [line.rstrip("\n") for line in f if line.strip()]
    values = {}
    for amount in amounts:
        plain = re.sub(r"[\u20ac$\u00a3\u00a5\s]", "", amount)
        values[amount] = locale.atof(plain)
    expected = sorted(amounts, key=lambda a: values[a])
    try:
        with open(sys.argv[2], encoding="utf-8") as f:
            lines = [line.rstrip("\r\n") for line in f if line.strip()]
    except OSError as e:
        fail("the grids' order is missing: %s" % e)
    for family in ("nox", "qor"):
        shown = [line.split("\t", 1)[1] for line in lines if line.startswith(family + "\t")]
        if shown != expected:
            fail("%s grid sorted %r, locale.atof gives %r" % (family, shown, expected))
        print("%s grid: %d amounts in the order of locale.atof" % (family, len(shown)))


if __name__ == "__main__":
    main()
