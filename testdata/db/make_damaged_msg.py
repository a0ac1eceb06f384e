#!/usr/bin/env python3
"""Writes damaged copies of msg/sample.msg whose header counts, stream sizes,
chains or directory links point past what the file holds; each is refused
before the structured storage is asked to open it.

    make_damaged_msg.py          (writes into msg_damaged/ beside this script)
"""
import os, struct

BASE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(BASE, 'msg')
HERE = os.path.join(BASE, 'msg_damaged')
SECT = 512

def patch(data, offset, value):
    data[offset:offset + 4] = struct.pack('<I', value)

def main():
    sample = bytearray(open(os.path.join(SOURCE, 'sample.msg'), 'rb').read())
    directory = (struct.unpack_from('<I', sample, 48)[0] + 1) * SECT
    fat = (struct.unpack_from('<I', sample, 76)[0] + 1) * SECT
    root_start = struct.unpack_from('<I', sample, directory + 116)[0]
    cases = {
        # The header claims two billion FAT sectors.
        'fatcount.msg': [(44, 0x7FFFFFFF)],
        # ... and as many mini FAT and DIFAT sectors.
        'minifatcount.msg': [(64, 0x7FFFFFFF)],
        'difatcount.msg': [(72, 0x7FFFFFFF)],
        # A stream two gigabytes long in a file of ten kilobytes.
        'streamsize.msg': [(directory + 128 + 120, 0x7FFFFFF0)],
        # The root's mini stream goes on to a sector far past the end.
        'chainleaves.msg': [(fat + root_start * 4, 0x00FFFFFF)],
        # A directory entry names a sibling that is not there.
        'dirlink.msg': [(directory + 128 + 72, 0x00FFFFF0)],
    }
    for name, patches in cases.items():
        data = bytearray(sample)
        for offset, value in patches:
            patch(data, offset, value)
        open(os.path.join(HERE, name), 'wb').write(bytes(data))

if __name__ == '__main__':
    main()
