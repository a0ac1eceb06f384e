#!/usr/bin/env python3
"""Checks a CAN monitor log written after 1005 received frames: frame i
(0..1003) of 0x181 carries i in its first two bytes (little endian) and the
time stamp 0x10000 + i; the last frame is 0x123, the identifier of a Tx line,
with the bytes 01 to 08 and time stamp 0.

    check_can_log.py LOG

The file is code page 1252 text; each line is
"<dir> => Timestamp: <8 hex>\\tMSG: 0x<3 or 8 HEX>\\t\\tData: 0x.. (8 times)\\r\\n",
where <dir> is "Rx" for identifiers of the monitor's own Tx lines and "Tx"
for all others. The last 1000 frames, oldest first, no trailing zero byte.
"""
import re
import sys

LINE = re.compile(r"(Rx|Tx) => Timestamp: ([0-9a-f]{8})\tMSG: 0x([0-9A-F]{3}|[0-9A-F]{8})\t\tData:((?: 0x[0-9a-f]{2}){8})\r\n")


def main():
    raw = open(sys.argv[1], "rb").read()
    if b"\0" in raw:
        print("a zero byte in the log")
        return 1
    text = raw.decode("cp1252")
    pos, rows = 0, []
    for m in LINE.finditer(text):
        if m.start() != pos:
            print("text between lines at %d: %r" % (pos, text[pos:pos + 40]))
            return 1
        pos = m.end()
        rows.append(m)
    if pos != len(text):
        print("trailing text %r" % text[pos:pos + 40])
        return 1
    if len(rows) != 1000:
        print("%d lines, not 1000" % len(rows))
        return 1
    for k, m in enumerate(rows[:-1]):
        i = k + 5
        data = [int(x, 16) for x in m.group(4).split(" 0x")[1:]]
        want = ("Tx", "%08x" % (0x10000 + i), "181", [i & 0xFF, i >> 8, 0xE4, 0xDF, 0, 0, 0, 0])
        if (m.group(1), m.group(2), m.group(3), data) != want:
            print("line %d: %r, expected %r" % (k, m.group(0), want))
            return 1
    last = "Rx => Timestamp: 00000000\tMSG: 0x123\t\tData: 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08\r\n"
    if rows[-1].group(0) != last:
        print("last line %r" % rows[-1].group(0))
        return 1
    print("1000 lines, oldest first, no zero byte")
    return 0


if __name__ == "__main__":
    sys.exit(main())
