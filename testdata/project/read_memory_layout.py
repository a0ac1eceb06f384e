#!/usr/bin/env python3
"""Reads the three projects of ProjectMemorySample.Write with the file-image
reader of read_symbol_library.py (no program of this repository) and checks
the logic memory item of each: memory0.vdp "0x4c00", memory1.vdp "0x5c00",
memory2.vdp "0x6000", each exactly once in tPrivate.

    read_memory_layout.py FOLDER
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import read_symbol_library  # noqa: E402
from read_symbol_library import read_image  # noqa: E402

EXPECTED = {0: '0x4c00', 1: '0x5c00', 2: '0x6000'}


def decode(ctype, raw):
    if ctype == 1:
        return raw[0] if raw else 0
    if ctype == 4:
        return struct.unpack('<I', raw)[0]
    if ctype == 5:
        return struct.unpack('<H', raw)[0]
    return read_symbol_library.decode(ctype, raw)


def private_items(tables):
    for name, columns in tables:
        if name == 'tPrivate':
            by_name = {c[0]: c for c in columns}
            items, values = by_name['Item'], by_name['Value']
            return [(decode(items[1], items[3][i]), decode(values[1], values[3][i]))
                    for i in range(len(items[3]))]
    raise KeyError('tPrivate')


def main(folder):
    failures = []
    for index, want in EXPECTED.items():
        path = os.path.join(folder, 'memory%d.vdp' % index)
        with open(path, 'rb') as f:
            tables = read_image(f.read())
        got = [v for item, v in private_items(tables) if item == 'P_CONF_MEMORY']
        if got != [want]:
            failures.append('%s: P_CONF_MEMORY %r, want [%r]' % (os.path.basename(path), got, want))
    for line in failures:
        print(line)
    if failures:
        return 1
    print('memory layouts as expected')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
