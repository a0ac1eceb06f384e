#!/usr/bin/env python3
"""Writes the symbol editor's pictures (its tree takes the symbol library
pane's images, library_tree.bmp): the drawing tools of the graphic page (symedit_tools.bmp, eleven 16 x 16 images
on green: line, text, box, filled box, ellipse, filled ellipse, half
circle, filled half circle, triangle, filled triangle, spacer) and the menu
icons (symedit_new.ico, symedit_delete.ico, symedit_move.ico, 32 x 32)."""
import os
import sys
from PIL import Image, ImageDraw

# The icon writer is the library's own (common/res/make_icons.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'res'))
from make_icons import save_ico  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# The tool bar leaves pure green transparent.
GREEN = (0, 255, 0)
INK = (30, 30, 30)
FILL = (70, 120, 200)
FOLDER = (230, 180, 60)


def tool_strip():
    im = Image.new('RGB', (176, 16), GREEN)
    d = ImageDraw.Draw(im)

    def at(i):
        return 16 * i
    x = at(0)
    d.line([x + 2, 13, x + 13, 2], fill=INK, width=2)
    x = at(1)
    d.line([x + 3, 3, x + 12, 3], fill=INK, width=2)
    d.line([x + 7, 3, x + 7, 13], fill=INK, width=2)
    for i, filled in ((2, False), (3, True)):
        x = at(i)
        d.rectangle([x + 2, 3, x + 13, 12], fill=FILL if filled else None, outline=INK)
    for i, filled in ((4, False), (5, True)):
        x = at(i)
        d.ellipse([x + 1, 3, x + 14, 12], fill=FILL if filled else None, outline=INK)
    for i, filled in ((6, False), (7, True)):
        x = at(i)
        d.pieslice([x + 1, 3, x + 14, 18], 180, 360, fill=FILL if filled else None, outline=INK)
    for i, filled in ((8, False), (9, True)):
        x = at(i)
        d.polygon([(x + 8, 2), (x + 14, 13), (x + 1, 13)], fill=FILL if filled else None, outline=INK)
    d.line([at(10) + 7, 2, at(10) + 7, 13], fill=(150, 150, 150))
    return im


def icon(kind):
    im = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    if kind == 'new':
        d.rectangle([6, 3, 24, 28], fill=(255, 255, 255, 255), outline=INK + (255,))
        d.rectangle([18, 16, 29, 27], fill=(60, 170, 60, 255))
        d.line([23, 18, 23, 25], fill=(255, 255, 255, 255), width=2)
        d.line([20, 21, 27, 21], fill=(255, 255, 255, 255), width=2)
    elif kind == 'delete':
        d.rectangle([8, 8, 23, 28], fill=(150, 150, 150, 255), outline=INK + (255,))
        d.rectangle([6, 5, 25, 8], fill=(90, 90, 90, 255))
        d.rectangle([13, 2, 18, 5], fill=(90, 90, 90, 255))
        for x in (12, 16, 20):
            d.line([x, 11, x, 25], fill=(230, 230, 230, 255))
    else:
        d.rectangle([3, 9, 16, 24], fill=FOLDER + (255,), outline=(120, 80, 10, 255))
        d.polygon([(17, 12), (24, 12), (24, 7), (31, 16), (24, 25), (24, 20), (17, 20)],
                  fill=(60, 120, 210, 255), outline=INK + (255,))
    return im


if __name__ == '__main__':
    tool_strip().save(os.path.join(HERE, 'symedit_tools.bmp'))
    for kind in ('new', 'delete', 'move'):
        save_ico(icon(kind), os.path.join(HERE, 'symedit_%s.ico' % kind))
