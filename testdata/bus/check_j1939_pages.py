#!/usr/bin/env python3
"""Reads the SAE J1939 pages that bus_tests wrote for the list its main-road
test handed over through the J1939 editor's checks, and checks them against
the parameter groups and variables as the user entered them. The words are
read with the page reader of testdata/project/read_canpages.py.

usage: check_j1939_pages.py <folder with j1939_editor.page0 / .page1>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'project'))
from read_canpages import ERASED, Page  # noqa: E402

# NAME fields as typed (hexadecimal, masked to their widths).
NAME = {0x014: 0x12345, 0x01C: 0x7FF, 0x034: 0x2, 0x038: 1, 0x03C: 0x80}
# (PGN, Tx, cycle, inhibit, priority, variables (SDN number, first bit, bits))
PGNS = [
    (0x0FEC0, True, 100, 10, 6, [(1, 0, 16), (2, 16, 4)]),
    (0x0FEF1, True, 50, 0, 3, [(5, 8, 16)]),
    (0x18FEE, False, 0, 0, 7, [(9, 0, 8), (10, 32, 8)]),
]


def main(folder):
    p0 = Page(os.path.join(folder, 'j1939_editor.page0'))
    p1 = Page(os.path.join(folder, 'j1939_editor.page1'))
    failures = []

    def check(what, actual, expected):
        if actual != expected:
            failures.append('%s: %r instead of %r' % (what, actual, expected))

    check('protocol', p0.word(0x010), 2)
    check('identity number', p0.dword(0x014), NAME[0x014])
    for offset in (0x01C, 0x034, 0x038, 0x03C):
        check('NAME word 0x%03X' % offset, p0.word(offset), NAME[offset])
    check('PGN count', p0.word(0x040), len(PGNS))
    check('SDN count', p0.word(0x044), sum(len(p[5]) for p in PGNS))

    def entry(s):
        if s < 104:
            flag, message = p0.word(0x4C0 + 8 * s), p0.word(0x4C4 + 8 * s)
        else:
            flag, message = p1.word(8 * s - 0x340), p1.word(8 * s - 0x340 + 4)
        return flag, message, p1.word(0x1C0 + 4 * s), p1.word(0x440 + 4 * s)

    s, pointer = 0, 0
    for p, (pgn, tx, cycle, inhibit, priority, variables) in enumerate(PGNS):
        record = (p0.dword(0x060 + 8 * p), p0.word(0x1A0 + 4 * p), p0.word(0x240 + 4 * p), p0.word(0x2E0 + 4 * p),
                  p0.word(0x380 + 4 * p), p0.word(0x420 + 4 * p))
        check('PGN record %d' % p, record, (pgn, 0x0100 if tx else 0, len(variables), cycle, inhibit, priority))
        expected_bit = 0
        for number, first, bits in variables:
            if first != expected_bit:
                check('gap before SDN %d' % number, entry(s), (0x8000, number, 0xFFFF, first - expected_bit))
                s += 1
            check('SDN %d' % number, entry(s), (0, number, pointer, bits))
            s += 1
            pointer += 1
            expected_bit = first + bits
    check('entry after the last', entry(s)[0], ERASED)
    for line in failures:
        print(line)
    if failures:
        return 1
    print('J1939 pages read back: %d PGNs and %d variables as entered' % (len(PGNS), pointer))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
