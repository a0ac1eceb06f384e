#!/usr/bin/python3
"""Draws the built-in logo of the main window's application area,
main_logo.bmp: 200 x 80, the word "Kelmio" beside a small logic symbol
with two wires, on pure green, the transparent colour (the frame takes the
colour of the top-left pixel). Drawn without smoothing, so that no edge
pixel lies between the picture and the transparent colour. Run from this
folder to write it again.
"""
import os
import sys
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "res"))
from make_icons import save_bmp  # noqa: E402

KEY = (0, 255, 0)
WHITE = (250, 250, 250)
ORANGE = (240, 130, 30)
LIGHT = (200, 200, 200)


def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    try:
        return ImageFont.truetype("/usr/share/fonts/truetype/dejavu/" + name, size)
    except OSError:
        return ImageFont.load_default()


def logo():
    image = Image.new("RGB", (200, 80), KEY)
    draw = ImageDraw.Draw(image)
    draw.fontmode = "1"
    # A block with two inputs and one output, as on the sheet.
    draw.rectangle([14, 22, 46, 58], outline=WHITE, width=3)
    for y in (31, 49):
        draw.line([2, y, 14, y], fill=WHITE, width=3)
    draw.line([46, 40, 60, 40], fill=ORANGE, width=3)
    draw.rectangle([58, 36, 65, 44], fill=ORANGE)
    draw.text((72, 14), "Kelmio", font=font(30), fill=WHITE)
    draw.text((74, 50), "Steuerlogik", font=font(13, False), fill=LIGHT)
    return image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    save_bmp(logo(), os.path.join(here, "main_logo.bmp"))


if __name__ == "__main__":
    main()
