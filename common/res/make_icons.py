#!/usr/bin/python3
"""Draws the library's 32 x 32 icons of the print preview's page commands.

first.ico, previous.ico, next.ico, last.ico: dark blue arrows (a bar before
the first, after the last); print.ico: a printer with a sheet. Transparent
outside the drawing. logo.bmp: the library's 80 x 80 logo on the frame's
transparent green. Run from this folder to write the .ico files again.
"""
import os
import struct
from PIL import Image, ImageDraw

BLUE = (24, 64, 140, 255)
EDGE = (10, 30, 70, 255)
GREY = (110, 110, 110, 255)
LIGHT = (200, 200, 200, 255)
WHITE = (255, 255, 255, 255)


def canvas():
    return Image.new("RGBA", (32, 32), (0, 0, 0, 0))


def arrow(draw, tip_left, x0, x1):
    # A triangle from x0 to x1 (tip on the left or right), 6 .. 25 high.
    if tip_left:
        points = [(x0, 16), (x1, 6), (x1, 26)]
    else:
        points = [(x1, 16), (x0, 6), (x0, 26)]
    draw.polygon(points, fill=BLUE, outline=EDGE)


def first():
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.rectangle([6, 6, 9, 26], fill=BLUE, outline=EDGE)
    arrow(draw, True, 10, 25)
    return image


def previous():
    image = canvas()
    draw = ImageDraw.Draw(image)
    arrow(draw, True, 8, 23)
    return image


def next_page():
    return previous().transpose(Image.FLIP_LEFT_RIGHT)


def last():
    return first().transpose(Image.FLIP_LEFT_RIGHT)


def printer():
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.rectangle([9, 3, 22, 13], fill=WHITE, outline=GREY)  # sheet going in
    draw.rectangle([3, 12, 28, 24], fill=LIGHT, outline=EDGE)  # body
    draw.rectangle([7, 20, 24, 29], fill=WHITE, outline=GREY)  # sheet coming out
    for y in (23, 26):
        draw.line([10, y, 21, y], fill=BLUE)
    draw.rectangle([23, 15, 25, 17], fill=(40, 160, 60, 255))  # lamp
    return image


def logo():
    # The library's logo, 80 x 80: a dark blue ring around a white field with
    # three orange bars rising to the right, on pure green (the transparent
    # key colour of the frame's logo). Hard edges only, so no pixel comes
    # near the key colour.
    image = Image.new("RGB", (80, 80), (0, 255, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([4, 4, 75, 75], fill=(24, 64, 140))
    draw.ellipse([14, 14, 65, 65], fill=(255, 255, 255))
    for i, height in enumerate((14, 24, 34)):
        x = 24 + i * 11
        draw.rectangle([x, 56 - height, x + 7, 56], fill=(230, 120, 20))
    return image


def save_bmp(image, path):
    # 24 bits per pixel, rows bottom-up, each padded to four bytes.
    w, h = image.size
    pixels = image.load()
    stride = (w * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = pixels[x, y]
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        data += row
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0))
        f.write(data)


def save_ico(image, path):
    # One 32-bit BMP-format image (colour rows bottom-up, then the AND mask).
    w, h = image.size
    pixels = image.load()
    xor = bytearray()
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = 0
        row = bytearray()
        for x in range(w):
            r, g, b, a = pixels[x, y]
            xor += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
            if x % 8 == 7:
                row.append(bits)
                bits = 0
        row += b"\0" * ((4 - len(row) % 4) % 4)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    data = header + bytes(xor) + bytes(mask)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(data), 6 + 16))
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in (("first", first), ("previous", previous), ("next", next_page), ("last", last),
                       ("print", printer)):
        save_ico(make(), os.path.join(here, name + ".ico"))
    save_bmp(logo(), os.path.join(here, "logo.bmp"))


if __name__ == "__main__":
    main()
