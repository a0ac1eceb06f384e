#!/usr/bin/env python3
"""Writes the window tests' BMP fixtures straight from the file format
(BITMAPFILEHEADER, BITMAPINFOHEADER, bottom-up rows padded to 4 bytes)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp24(width, height, pixel):
    """pixel(x, y) -> (r, g, b) with y counted from the top."""
    rows = []
    for y in range(height - 1, -1, -1):
        row = b''.join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        row += b'\0' * ((4 - len(row) % 4) % 4)
        rows.append(row)
    bits = b''.join(rows)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(bits), 0, 0, 54)
    return head + info + bits


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


# 4 x 2: top row red, bottom row blue.
write('red_over_blue.bmp', bmp24(4, 2, lambda x, y: (255, 0, 0) if y == 0 else (0, 0, 255)))
# 6 x 3 with a green key colour in the left column.
write('green_key.bmp', bmp24(6, 3, lambda x, y: (0, 255, 0) if x == 0 else (10, 20, 30)))
