#!/usr/bin/env python3
"""Draws the program's icon (resource 130): a blue tile with a white
logic gate and two wires, at 16, 32 and 48 pixels.

    make_app_icon.py OUT.ico"""
import sys
from PIL import Image, ImageDraw


def tile(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32.0
    d.rounded_rectangle([0, 0, size - 1, size - 1], radius=int(6 * s), fill=(22, 86, 160, 255))
    w = max(1, int(2 * s))
    d.line([(4 * s, 11 * s), (11 * s, 11 * s)], fill="white", width=w)
    d.line([(4 * s, 21 * s), (11 * s, 21 * s)], fill="white", width=w)
    d.line([(23 * s, 16 * s), (28 * s, 16 * s)], fill="white", width=w)
    d.rectangle([11 * s, 7 * s, 23 * s, 25 * s], outline="white", width=w)
    d.line([(15 * s, 12 * s), (15 * s, 20 * s)], fill=(255, 200, 40, 255), width=w)
    d.line([(15 * s, 20 * s), (20 * s, 20 * s)], fill=(255, 200, 40, 255), width=w)
    return img


if __name__ == "__main__":
    # Uncompressed entries: every loader reads them.
    tile(48).save(sys.argv[1], sizes=[(16, 16), (32, 32), (48, 48)], bitmap_format="bmp")
