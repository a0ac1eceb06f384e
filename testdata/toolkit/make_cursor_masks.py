#!/usr/bin/env python3
"""Writes cursor_masks.txt: text pictures of a 32 x 32 cursor and the AND and
XOR masks a cursor of each must have, three lines a case (the picture, then
the AND mask and the XOR mask as 256 hex digits each, rows from the top).

The picture rule: one character a pixel, 32 to a row; "." transparent (AND 1,
XOR 0), "A" black (0, 0), "*" white (0, 1), any other character inverts the
screen (1, 1). Eight pixels make a byte, the first in the highest bit. Only
the first 1,024 characters count, an incomplete last group of fewer than
eight is left out, and every pixel not taken from the picture is transparent.
"""
import os
import sys


def masks(picture):
    pixels = [(1, 0)] * 1024
    usable = min(len(picture), 1024)
    usable -= usable % 8
    for i in range(usable):
        ch = picture[i]
        pixels[i] = {'.': (1, 0), 'A': (0, 0), '*': (0, 1)}.get(ch, (1, 1))
    and_bytes, xor_bytes = bytearray(128), bytearray(128)
    for i, (a, x) in enumerate(pixels):
        if a:
            and_bytes[i // 8] |= 0x80 >> (i % 8)
        if x:
            xor_bytes[i // 8] |= 0x80 >> (i % 8)
    return and_bytes.hex().upper(), xor_bytes.hex().upper()


def pictures():
    # A fixed pseudo-random mixture of all four kinds of character.
    seed = 12345
    chars = []
    for _ in range(1030):
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        chars.append('.A*x'[(seed >> 16) % 4])
    mixed = ''.join(chars)
    # The last six characters are black: they lie past the 1,024 pixels.
    yield mixed[:1024] + 'AAAAAA'
    # 21 black characters: two whole groups, the five after them left out.
    yield 'A' * 21
    # An arrow-like picture of 32 rows with an inverting core.
    rows = []
    for y in range(32):
        row = ['.'] * 32
        for x in range(min(y, 16)):
            row[x] = 'A' if x in (0, y - 1) else ('*' if y < 16 else 'x')
        rows.append(''.join(row))
    yield ''.join(rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, 'cursor_masks.txt'), 'w', newline='\n') as f:
        for picture in pictures():
            a, x = masks(picture)
            f.write(picture + '\n' + a + '\n' + x + '\n')


if __name__ == '__main__':
    main()
