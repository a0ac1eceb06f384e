#!/usr/bin/env python3
"""Reads a dump file of the memory editor, written from the record form:
128 records, each "0x%.6x: " (the address of its first cell), then for each
of eight 16-bit cells "0x%.2x 0x%.2x " (high byte, low byte), then CR LF,
ended by a zero byte.

    read_memory_dump.py DUMP EXPECTED

EXPECTED holds the page address and the 1024 cells as hexadecimal words,
one line each. Prints "CHECK OK" when the dump holds exactly those."""
import re
import sys

RECORD = re.compile(r"^0x([0-9a-f]{6}): ((?:0x[0-9a-f]{2} 0x[0-9a-f]{2} ){8})\r\n$")


def read_dump(path):
    data = open(path, "rb").read()
    if not data.endswith(b"\0"):
        sys.exit("the last record is not ended by a zero byte")
    records = data[:-1].split(b"\0")
    if len(records) != 128:
        sys.exit("%d records" % len(records))
    first, cells = None, []
    for i, raw in enumerate(records):
        m = RECORD.match(raw.decode("ascii"))
        if not m:
            sys.exit("record %d: %r" % (i + 1, raw))
        address = int(m.group(1), 16)
        if first is None:
            first = address
        if address != first + 8 * i:
            sys.exit("record %d has the address 0x%x" % (i + 1, address))
        values = [int(v, 16) for v in m.group(2).split()]
        cells += [(values[k] << 8) | values[k + 1] for k in range(0, 16, 2)]
    return first, cells


def main():
    first, cells = read_dump(sys.argv[1])
    lines = open(sys.argv[2]).read().split()
    expected_first = int(lines[0], 16)
    expected = [int(v, 16) for v in lines[1:]]
    if first != expected_first:
        sys.exit("page 0x%x, expected 0x%x" % (first, expected_first))
    if cells != expected:
        bad = next(i for i in range(len(expected)) if i >= len(cells) or cells[i] != expected[i])
        sys.exit("cell %d differs" % bad)
    print("CHECK OK")


if __name__ == "__main__":
    main()
