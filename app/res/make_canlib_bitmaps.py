#!/usr/bin/env python3
"""Writes the CAN library dialog's grid pictures: a waste bin
(canlib_delete.bmp) and a pencil (canlib_edit.bmp), 20 x 20 pixels, 24 bits,
on pure green (the colour the grid leaves transparent)."""
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
GREEN = (0, 255, 0)


def bin_picture():
    im = Image.new('RGB', (20, 20), GREEN)
    d = ImageDraw.Draw(im)
    d.rectangle([4, 4, 15, 5], fill=(60, 60, 60))
    d.rectangle([8, 2, 11, 3], fill=(60, 60, 60))
    d.rectangle([5, 6, 14, 17], fill=(110, 110, 110), outline=(40, 40, 40))
    for x in (8, 11):
        d.line([x, 8, x, 15], fill=(220, 220, 220))
    return im


def pencil_picture():
    im = Image.new('RGB', (20, 20), GREEN)
    d = ImageDraw.Draw(im)
    d.polygon([(3, 16), (4, 13), (14, 3), (17, 6), (7, 16)], fill=(230, 170, 30), outline=(90, 60, 10))
    d.polygon([(3, 16), (4, 13), (6, 15)], fill=(40, 40, 40))
    d.line([14, 3, 17, 6], fill=(200, 60, 60), width=2)
    return im


if __name__ == '__main__':
    bin_picture().save(os.path.join(HERE, 'canlib_delete.bmp'))
    pencil_picture().save(os.path.join(HERE, 'canlib_edit.bmp'))
