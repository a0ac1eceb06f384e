#!/usr/bin/env python3
"""Compares the pages that "CAN-Eprom flashen" wrote into the simulated unit
with the pages the configuration-page fixtures' encoder computes for the
same projects (testdata/project/make_canpage_fixtures.py, node 5).

    check_can_eeprom.py FOLDER

FOLDER holds can_range.txt (the start of the unit's CAN range, one number)
and one <fixture>.dump per flashed project: the simulated unit's memory
dump right after the command ("BANK ADDRESS HEXBYTES" lines), each
flashed beside a unit at the ProgID the project is configured for, so that
its pages start at the CAN range. The project files place no bus symbols,
so the pages are computed without CAN ids in use.
Prints "CHECK OK" when every project's pages are in the unit as computed.
"""
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "project"))
import make_canpage_fixtures as encoder  # noqa: E402


def memory_of(path):
    pages = {}
    with open(path) as f:
        for line in f:
            bank, address, data = line.split()
            pages[(int(bank) << 16) | int(address, 16)] = bytes.fromhex(data)
    return pages


def main(folder):
    with open(os.path.join(folder, "can_range.txt")) as f:
        start = int(f.read().strip(), 0)
    dumps = sorted(glob.glob(os.path.join(folder, "*.dump")))
    if not dumps:
        print("no dump files in %s" % folder)
        return 1
    encoder.NODE_ID = 5
    failed = 0
    for dump in dumps:
        name = os.path.splitext(os.path.basename(dump))[0]
        memory = memory_of(dump)
        model = dict(encoder.FIXTURES[name], ids_in_use=[])
        expected = [p for p in encoder.pages_of(model) if p is not None]
        for number, page in enumerate(expected):
            address = start + 0x400 * number
            got = memory.get(address)
            if got is None:
                print("%s: page %d (0x%X) was never written" % (name, number, address))
                failed += 1
            elif got != bytes(page):
                first = next(i for i in range(len(page)) if got[i] != page[i])
                print("%s: page %d (0x%X) differs from byte %d on: %s against %s" %
                      (name, number, address, first, got[first:first + 8].hex(), bytes(page[first:first + 8]).hex()))
                failed += 1
            else:
                print("%s: page %d (0x%X) as computed" % (name, number, address))
    if failed:
        return 1
    print("CHECK OK: %d projects" % len(dumps))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
