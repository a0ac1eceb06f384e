#!/usr/bin/env python3
"""Reads the standard CAN page that bus_tests wrote for the messages its
main-road test entered into the CAN message editor's lists, and checks it
against those messages as the user entered them. The words are read with
the page reader of testdata/project/read_canpages.py (24-bit words in 4
bytes, a value as low byte, high byte, 0x00).

usage: check_canmsg_page.py <folder with canmsg_editor.page0>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'project'))
from read_canpages import Page  # noqa: E402

EXTENDED = 0x80000000

# (identifier, extended, cycle ms, data length, variables (name, bits, start bit))
TX = [
    (0x10, False, 50, 4, [('Rpm', 8, 8)]),
    (0x20, False, 100, 8, []),
    (0x123, True, 10, 8, [('Lamp', 1, 3)]),
]
RX = [
    (0x300, False, [('Temp', 16, 0), ('Door', 4, 16)]),
    (0x18FF0001, True, [('Gear', 8, 0)]),
]


def main(folder):
    page = Page(os.path.join(folder, 'canmsg_editor.page0'))
    failures = []

    def check(what, actual, expected):
        if actual != expected:
            failures.append('%s: %r instead of %r' % (what, actual, expected))

    check('ProgId', page.word(0x000), 0x21)
    check('bit rate code', page.word(0x00C), 3)
    check('end mark', page.word(0x7F8), 0xCCCC)
    for n in range(10):
        low, high, info = page.word(0x300 + 12 * n), page.word(0x304 + 12 * n), page.word(0x308 + 12 * n)
        if n >= len(TX):
            check('unused tx message %d' % n, (low, high, info), (0xFFFF, 0xFFFF, 0))
            continue
        ident, extended, cycle, length, _ = TX[n]
        # The length nibble 0 stands for 8 bytes: the page always holds 8.
        check('tx message 0x%X' % ident, (high << 16 | low, info),
              (ident | (EXTENDED if extended else 0), cycle | (length & 0xF) << 12))
    for n in range(20):
        low, high = page.word(0x200 + 8 * n), page.word(0x204 + 8 * n)
        expected = (0xFFFF, 0xFFFF)
        if n < len(RX):
            ident = RX[n][0] | (EXTENDED if RX[n][1] else 0)
            expected = (ident & 0xFFFF, ident >> 16)
        check('rx message %d' % n, (low, high), expected)

    def variables(base, count, messages):
        expected = [(m, bits, start) for m, msg in enumerate(messages) for _, bits, start in msg[-1]]
        names = [name for msg in messages for name, _, _ in msg[-1]]
        for n in range(count):
            info = page.word(base + 4 * n)
            if n >= len(expected):
                check('unused variable word 0x%03X' % (base + 4 * n), info, 0)
                continue
            check('variable %s' % names[n], (info & 1, (info >> 1) & 0x1F, ((info >> 6) & 0xF) + 1, info >> 10),
                  (1,) + expected[n])

    variables(0x400, 50, RX)
    variables(0x540, 40, TX)
    for line in failures:
        print(line)
    if failures:
        return 1
    print('standard CAN page read back: %d Tx and %d Rx messages as entered' % (len(TX), len(RX)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
