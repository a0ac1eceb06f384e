#!/usr/bin/env python3
"""Writes the CAN pane's pictures: the banners of SAE J1939, CANopen and the
serial line (canpane_j1939.bmp, canpane_canopen.bmp, canpane_uart.bmp,
200 x 50 pixels, 24 bits, a light-blue logo on the banner blue 0xFE7E3E;
the CAN banner is the message editor's logo, canmsg_logo.bmp; the drag
cursor is the hardware pane's, DragCursor.rc). The J1939
and CANopen editors show the same banners in their header bands."""
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
BANNER_BACK = (0x3E, 0x7E, 0xFE)
LIGHT = (0xC8, 0xDC, 0xFF)


def font(size):
    try:
        return ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', size)
    except OSError:
        return ImageFont.load_default()


def uart_banner():
    im = Image.new('RGB', (200, 50), BANNER_BACK)
    d = ImageDraw.Draw(im)
    # A serial line: start bit, eight data bits, stop bit.
    x, y = 8, 34
    for k, high in enumerate((0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1)):
        top = y - 14 if high else y
        d.rectangle([x, top, x + 7, y + 2], fill=LIGHT)
        x += 9
    d.text((118, 12), 'UART', fill=LIGHT, font=font(22))
    return im


def bus_banner(text, size):
    """A bus banner: two frames as bit lanes on the left, the bus's name."""
    im = Image.new('RGB', (200, 50), BANNER_BACK)
    d = ImageDraw.Draw(im)
    for row, y in enumerate((14, 32)):
        x = 6
        for k in range(6):
            w = 5 + ((k * 5 + row * 3) % 3) * 3
            high = (k + row) % 2 == 0
            d.rectangle([x, y - (6 if high else 0), x + w, y + 2], fill=LIGHT if high else (0x90, 0xB4, 0xFF))
            x += w + 2
    width = d.textlength(text, font=font(size)) if hasattr(d, 'textlength') else size * len(text) * 0.6
    d.text((196 - width, 25 - size * 0.6), text, fill=LIGHT, font=font(size))
    return im


if __name__ == '__main__':
    uart_banner().save(os.path.join(HERE, 'canpane_uart.bmp'))
    bus_banner('SAE J-1939', 20).save(os.path.join(HERE, 'canpane_j1939.bmp'))
    bus_banner('CAN OPEN', 22).save(os.path.join(HERE, 'canpane_canopen.bmp'))
