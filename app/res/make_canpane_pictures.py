#!/usr/bin/env python3
"""Writes the CAN pane's pictures: the UART banner (canpane_uart.bmp,
200 x 50 pixels, 24 bits, a light-blue logo on the banner blue 0xFE7E3E) and
the drag cursor (canpane_drag.cur, 32 x 32, hot spot at the arrow's tip).
The banners of the buses themselves (164 CAN, 165 SAE J-1939, 166 CAN OPEN)
are the bus editors' header logos."""
import io
import os
import struct
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
BANNER_BACK = (0x3E, 0x7E, 0xFE)
LIGHT = (0xC8, 0xDC, 0xFF)


def uart_banner():
    im = Image.new('RGB', (200, 50), BANNER_BACK)
    d = ImageDraw.Draw(im)
    # A serial line: start bit, eight data bits, stop bit.
    x, y = 8, 34
    for k, high in enumerate((0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1)):
        top = y - 14 if high else y
        d.rectangle([x, top, x + 7, y + 2], fill=LIGHT)
        x += 9
    try:
        font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 22)
    except OSError:
        font = ImageFont.load_default()
    d.text((118, 12), 'UART', fill=LIGHT, font=font)
    return im


def drag_cursor():
    """An arrow with a small symbol box below right of it, as a .cur file:
    the .ico layout with type 2 and the hot spot in the directory entry."""
    im = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.polygon([(0, 0), (0, 16), (4, 12), (7, 19), (9, 18), (6, 11), (11, 11)], fill=(255, 255, 255, 255),
              outline=(0, 0, 0, 255))
    d.rectangle([14, 16, 30, 28], fill=(0xA0, 0xFF, 0xD0, 255), outline=(0, 0, 0, 255))
    d.line([10, 20, 14, 20], fill=(0, 0, 0, 255))
    d.line([30, 22, 31, 22], fill=(0, 0, 0, 255))
    buf = io.BytesIO()
    im.save(buf, format='ICO', sizes=[(32, 32)], bitmap_format='bmp')
    data = bytearray(buf.getvalue())
    struct.pack_into('<H', data, 2, 2)          # resource type: cursor
    struct.pack_into('<HH', data, 6 + 4, 0, 0)  # hot spot x, y
    return bytes(data)


if __name__ == '__main__':
    uart_banner().save(os.path.join(HERE, 'canpane_uart.bmp'))
    with open(os.path.join(HERE, 'canpane_drag.cur'), 'wb') as f:
        f.write(drag_cursor())
