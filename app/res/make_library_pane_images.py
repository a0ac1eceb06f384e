#!/usr/bin/env python3
"""Writes the pictures of the symbol library and hardware panes:

  library_tree.bmp   three tree images of 16 x 15 pixels side by side on
                     magenta (the colour the image list leaves transparent):
                     0 a folder, 1 a page with an arrow, 2 a page with lines
  hardware_drag.cur  the 32 x 32 cursor shown while a hardware entry is
                     dragged: an arrow with a small symbol box, hot spot (0, 0)
"""
import os
import struct
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
MAGENTA = (255, 0, 255)


def tree_images():
    im = Image.new('RGB', (48, 15), MAGENTA)
    d = ImageDraw.Draw(im)
    # 0: folder
    d.rectangle([1, 3, 6, 4], fill=(200, 150, 30), outline=(120, 80, 0))
    d.rectangle([1, 5, 14, 13], fill=(240, 200, 60), outline=(120, 80, 0))
    # 1: page with an arrow
    x = 16
    d.rectangle([x + 3, 1, x + 12, 13], fill=(255, 255, 255), outline=(80, 80, 80))
    d.line([x + 5, 7, x + 10, 7], fill=(0, 120, 0))
    d.polygon([(x + 8, 4), (x + 11, 7), (x + 8, 10)], fill=(0, 120, 0))
    # 2: page with lines
    x = 32
    d.rectangle([x + 3, 1, x + 12, 13], fill=(255, 255, 255), outline=(80, 80, 80))
    for y in (4, 6, 8, 10):
        d.line([x + 5, y, x + 10, y], fill=(0, 70, 160))
    return im


def drag_cursor():
    """A cursor file: ICONDIR (type 2), one entry with the hot spot, then a
    32-bit DIB of 32 x 64 (colour rows, then the AND mask)."""
    size = 32
    pixels = [[None] * size for _ in range(size)]
    # arrow outline and fill
    for y in range(16):
        for x in range(y // 1 + 1):
            if x <= y and x < 11:
                pixels[y][x] = (255, 255, 255)
    for y in range(16):
        if y < 11:
            pixels[y][0] = (0, 0, 0)
            pixels[y][min(y, 10)] = (0, 0, 0)
    for x in range(11):
        pixels[min(15, 10)][x] = (0, 0, 0)
    # the symbol box below right of the arrow
    for y in range(16, 28):
        for x in range(12, 28):
            edge = y in (16, 27) or x in (12, 27)
            pixels[y][x] = (0, 0, 0) if edge else (255, 230, 120)
    xor = b''
    andmask = b''
    for y in reversed(range(size)):
        row_bits = 0
        for x in range(size):
            p = pixels[y][x]
            if p is None:
                xor += b'\0\0\0\0'
                row_bits |= 1 << (31 - x)
            else:
                xor += bytes((p[2], p[1], p[0], 255))
        andmask += struct.pack('>I', row_bits)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + xor + andmask
    icondir = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, 0, 0, len(image), 6 + 16)
    return icondir + entry + image


if __name__ == '__main__':
    tree_images().save(os.path.join(HERE, 'library_tree.bmp'))
    with open(os.path.join(HERE, 'hardware_drag.cur'), 'wb') as f:
        f.write(drag_cursor())
