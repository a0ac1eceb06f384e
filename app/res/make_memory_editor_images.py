#!/usr/bin/python3
"""Draws the memory editor's pictures.

memory_editor_logo.bmp: the editor's 64 x 64 logo (a memory chip with its
pins and a grid of cells) on pure green, the frame's transparent colour.
memory_save.ico: the 32 x 32 icon of "In Datei" (a sheet with an arrow
into it). Run from this folder to write them again.
"""
import os
import sys
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "res"))
from make_icons import save_bmp, save_ico  # noqa: E402

BLUE = (24, 64, 140)
DARK = (20, 20, 20)
WHITE = (255, 255, 255)
ORANGE = (230, 120, 20)


def logo():
    image = Image.new("RGB", (64, 64), (0, 255, 0))
    draw = ImageDraw.Draw(image)
    for i in range(6):
        y = 12 + i * 8
        draw.rectangle([4, y, 11, y + 3], fill=DARK)
        draw.rectangle([52, y, 59, y + 3], fill=DARK)
    draw.rectangle([10, 6, 53, 57], fill=BLUE, outline=DARK)
    for row in range(4):
        for col in range(3):
            x, y = 16 + col * 11, 12 + row * 11
            draw.rectangle([x, y, x + 8, y + 8], fill=ORANGE if (row + col) % 3 == 0 else WHITE)
    return image


def save_icon():
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle([6, 3, 25, 29], fill=WHITE + (255,), outline=DARK + (255,))
    for y in (8, 12, 16):
        draw.line([9, y, 22, y], fill=BLUE + (255,))
    draw.rectangle([14, 18, 17, 24], fill=ORANGE + (255,))
    draw.polygon([(10, 23), (21, 23), (15, 29)], fill=ORANGE + (255,))
    return image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    save_bmp(logo(), os.path.join(here, "memory_editor_logo.bmp"))
    save_ico(save_icon(), os.path.join(here, "memory_save.ico"))


if __name__ == "__main__":
    main()
