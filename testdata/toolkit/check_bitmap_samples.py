#!/usr/bin/env python3
"""Reads the bitmaps that draw_tests (DrawToolsSample.Write) wrote into
the folder given and checks each pixel against the test pattern:
pixel (x, y) of the 12 x 7 picture is R = x * 16, G = y * 32, B = (x + y) * 8,
each taken modulo 256."""
import os
import sys

from PIL import Image


def main():
    folder = sys.argv[1]
    failures = 0
    for name in ('dib.bmp', 'saved.png', 'saved.bmp'):
        image = Image.open(os.path.join(folder, name)).convert('RGB')
        if image.size != (12, 7):
            print(f'{name}: size {image.size}, expected (12, 7)')
            failures += 1
            continue
        for y in range(7):
            for x in range(12):
                want = ((x * 16) % 256, (y * 32) % 256, ((x + y) * 8) % 256)
                got = image.getpixel((x, y))
                if got != want:
                    print(f'{name}: pixel ({x}, {y}) is {got}, expected {want}')
                    failures += 1
        print(f'{name}: read, {image.size[0]} x {image.size[1]}')
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
