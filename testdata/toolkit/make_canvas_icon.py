#!/usr/bin/env python3
"""Writes canvas_icon.ico, the icon resource of the toolkit tests, straight
from the icon file format: one 16 x 16 image of 32 bits, a green square with
a transparent border of 2 pixels (AND mask set there)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
N = 16


def inside(x, y):
    return 2 <= x < N - 2 and 2 <= y < N - 2


def main():
    xor = b"".join(bytes((0, 200, 0, 255)) if inside(x, y) else bytes(4)
                   for y in range(N - 1, -1, -1) for x in range(N))
    rows = []
    for y in range(N - 1, -1, -1):
        bits = 0
        for x in range(N):
            if not inside(x, y):
                bits |= 1 << (31 - x)
        rows.append(struct.pack(">I", bits))
    mask = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", N, N, 0, 0, 1, 32, len(image), 6 + 16)
    with open(os.path.join(HERE, "canvas_icon.ico"), "wb") as f:
        f.write(head + image)


if __name__ == "__main__":
    main()
