#!/usr/bin/python3
"""Draws the project information dialog's logo, project_info_logo.bmp:
64 x 64, a sheet with a round "i" badge on pure green, the band's
transparent colour. Run from this folder to write it again.
"""
import os
import sys
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "res"))
from make_icons import save_bmp  # noqa: E402

DARK = (20, 20, 20)
WHITE = (255, 255, 255)
BLUE = (24, 64, 140)
ORANGE = (230, 120, 20)


def logo():
    image = Image.new("RGB", (64, 64), (0, 255, 0))
    draw = ImageDraw.Draw(image)
    draw.polygon([(10, 4), (42, 4), (52, 14), (52, 60), (10, 60)], fill=WHITE, outline=DARK)
    draw.line([(42, 4), (42, 14), (52, 14)], fill=DARK)
    for y in (20, 27, 34):
        draw.line([16, y, 40, y], fill=BLUE, width=2)
    draw.ellipse([28, 36, 58, 62], fill=ORANGE, outline=DARK)
    draw.rectangle([41, 47, 45, 58], fill=WHITE)
    draw.rectangle([41, 40, 45, 44], fill=WHITE)
    return image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    save_bmp(logo(), os.path.join(here, "project_info_logo.bmp"))


if __name__ == "__main__":
    main()
