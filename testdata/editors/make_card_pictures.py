#!/usr/bin/env python3
"""Writes the pictures that the symbol information card tests attach.

narrow.png: 400 x 120, one red colour (200, 30, 30), narrower than the
card's 924-pixel column, so it is drawn at its own size, centred.
wide.png: 1848 x 240, one blue colour (30, 30, 200), twice the column, so it
is drawn at half size.
half.png: 400 x 120 with an alpha channel, the left half opaque red
(200, 30, 30), the right half the same red at alpha 128, so that the card
shows it blended with its white.
keyed.png: 400 x 120 with two palette colours, the left half green
(0, 160, 0), the right half magenta (255, 0, 255) marked as the transparent
colour, so that the card shows its white there.
"""
import os
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    Image.new("RGB", (400, 120), (200, 30, 30)).save(os.path.join(HERE, "narrow.png"))
    Image.new("RGB", (1848, 240), (30, 30, 200)).save(os.path.join(HERE, "wide.png"))
    half = Image.new("RGBA", (400, 120), (200, 30, 30, 255))
    half.paste((200, 30, 30, 128), (200, 0, 400, 120))
    half.save(os.path.join(HERE, "half.png"))
    keyed = Image.new("P", (400, 120), 0)
    keyed.putpalette([0, 160, 0, 255, 0, 255] + [0, 0, 0] * 254)
    keyed.paste(1, (200, 0, 400, 120))
    keyed.save(os.path.join(HERE, "keyed.png"), transparency=1)


if __name__ == "__main__":
    main()
