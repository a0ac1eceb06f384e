#!/usr/bin/env python3
"""Writes the pictures of the CAN message editor: the logo of its header
band (canmsg_logo.bmp, 200 x 50 pixels) and the grid's "store in a library"
picture, a floppy disk (canmsg_store.bmp, 20 x 20 pixels, 24 bits, on pure
green, the colour the grid leaves transparent); the J1939 editor's tree icons
(j1939_group.ico, j1939_pgn.ico, j1939_variable.ico, 32 x 32)."""
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
GREEN = (0, 255, 0)
LOGO_BACK = (0x3E, 0x7E, 0xFE)   # the band's logo background 0xFE7E3E as RGB


def logo_picture():
    im = Image.new('RGB', (200, 50), LOGO_BACK)
    d = ImageDraw.Draw(im)
    # Two CAN frames drawn as bit lanes, and the word "CAN".
    for row, y in enumerate((12, 30)):
        x = 8
        for k in range(10):
            w = 6 + ((k * 7 + row * 3) % 3) * 4
            high = (k + row) % 2 == 0
            d.rectangle([x, y - (6 if high else 0), x + w, y + 2], fill=(255, 255, 255) if high else (200, 220, 255))
            x += w + 2
    try:
        font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 22)
    except OSError:
        font = ImageFont.load_default()
    d.text((128, 12), 'CAN', fill=(255, 255, 255), font=font)
    return im


def floppy_picture():
    im = Image.new('RGB', (20, 20), GREEN)
    d = ImageDraw.Draw(im)
    d.rectangle([3, 3, 16, 16], fill=(40, 70, 150), outline=(20, 30, 70))
    d.rectangle([6, 3, 13, 7], fill=(210, 210, 210))
    d.rectangle([11, 4, 12, 6], fill=(40, 70, 150))
    d.rectangle([5, 10, 14, 16], fill=(245, 245, 245))
    d.line([6, 12, 13, 12], fill=(150, 150, 150))
    d.line([6, 14, 13, 14], fill=(150, 150, 150))
    return im


def j1939_icon(kind):
    """The J1939 editor's tree icons: a group (two stacked frames), a PGN
    (one frame) and a variable (a bit field)."""
    im = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    if kind == 'group':
        d.rectangle([9, 4, 28, 18], fill=(250, 200, 80, 255), outline=(120, 80, 10, 255))
        d.rectangle([4, 12, 23, 27], fill=(250, 220, 120, 255), outline=(120, 80, 10, 255))
    elif kind == 'pgn':
        d.rectangle([4, 8, 27, 24], fill=(80, 140, 230, 255), outline=(20, 50, 120, 255))
        d.line([8, 16, 23, 16], fill=(255, 255, 255, 255), width=2)
    else:
        for k in range(4):
            d.rectangle([3 + 7 * k, 11, 8 + 7 * k, 21], fill=(60, 170, 60, 255) if k % 2 else (200, 240, 200, 255),
                        outline=(20, 80, 20, 255))
    return im


if __name__ == '__main__':
    for kind in ('group', 'pgn', 'variable'):
        j1939_icon(kind).save(os.path.join(HERE, 'j1939_%s.ico' % kind), sizes=[(32, 32)], bitmap_format='bmp')
    logo_picture().save(os.path.join(HERE, 'canmsg_logo.bmp'))
    floppy_picture().save(os.path.join(HERE, 'canmsg_store.bmp'))
