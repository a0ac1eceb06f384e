#!/usr/bin/python3
"""Draws the main window's menu pictures.

menu_strip.bmp: the image strip of the menu items and toolbar buttons, 41
images of 16 x 16 pixels side by side (image n at x = 16 n) on pure green,
which the menu and the toolbar draw transparent. menu_file.ico, menu_edit.ico,
menu_view.ico, menu_project.ico, menu_hardware.ico, menu_help.ico: the 32 x 32
icons of the six top-level menus. Run from this folder to write them again.
"""
import os
import sys
from PIL import Image, ImageDraw

# The icon writer is the library's own (common/res/make_icons.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "res"))
from make_icons import save_ico  # noqa: E402

GREEN = (0, 255, 0)
BLUE = (24, 64, 140)
DARK = (20, 20, 20)
GREY = (110, 110, 110)
LIGHT = (215, 215, 215)
WHITE = (255, 255, 255)
YELLOW = (235, 190, 40)
RED = (200, 40, 40)
ORANGE = (230, 120, 20)
CYAN = (40, 150, 200)
LEAF = (40, 150, 60)

COUNT = 41


def sheet(d, x0=3, y0=1, x1=12, y1=14):
    d.polygon([(x0, y0), (x1 - 3, y0), (x1, y0 + 3), (x1, y1), (x0, y1)], fill=WHITE, outline=GREY)
    d.line([x1 - 3, y0, x1 - 3, y0 + 3, x1, y0 + 3], fill=GREY)


def folder(d):
    d.rectangle([1, 4, 6, 6], fill=YELLOW, outline=DARK)
    d.rectangle([1, 6, 14, 13], fill=YELLOW, outline=DARK)


def disk(d):
    d.rectangle([2, 2, 13, 13], fill=BLUE, outline=DARK)
    d.rectangle([4, 2, 11, 6], fill=WHITE)
    d.rectangle([5, 9, 10, 13], fill=LIGHT)


def printer(d):
    d.rectangle([4, 1, 11, 6], fill=WHITE, outline=GREY)
    d.rectangle([1, 6, 14, 11], fill=LIGHT, outline=DARK)
    d.rectangle([4, 10, 11, 14], fill=WHITE, outline=GREY)


def undo(d):
    d.arc([3, 4, 13, 14], 180, 90, fill=BLUE, width=2)
    d.polygon([(1, 9), (6, 9), (3, 5)], fill=BLUE)


def symbol(d):
    d.rectangle([4, 3, 11, 12], fill=WHITE, outline=BLUE)
    for y in (5, 10):
        d.line([1, y, 4, y], fill=BLUE)
    d.line([11, 7, 14, 7], fill=BLUE)


def chip(d, colour=GREY):
    d.rectangle([4, 4, 11, 11], fill=colour, outline=DARK)
    for k in (5, 7, 9):
        d.line([k, 1, k, 3], fill=DARK)
        d.line([k, 12, k, 14], fill=DARK)
        d.line([1, k, 3, k], fill=DARK)
        d.line([12, k, 14, k], fill=DARK)


def flash(d, colour=YELLOW):
    d.polygon([(9, 1), (3, 9), (7, 9), (5, 15), (12, 6), (8, 6)], fill=colour, outline=DARK)


def memory(d):
    d.rectangle([1, 4, 14, 11], fill=LEAF, outline=DARK)
    for x in (3, 6, 9, 12):
        d.rectangle([x, 6, x + 1, 9], fill=DARK)


def info(d):
    d.ellipse([1, 1, 14, 14], fill=BLUE)
    d.rectangle([7, 7, 8, 11], fill=WHITE)
    d.rectangle([7, 4, 8, 5], fill=WHITE)


def gear(d):
    d.ellipse([2, 2, 13, 13], fill=GREY, outline=DARK)
    d.ellipse([5, 5, 10, 10], fill=GREEN, outline=DARK)
    for box in ([7, 0, 8, 2], [7, 13, 8, 15], [0, 7, 2, 8], [13, 7, 15, 8]):
        d.rectangle(box, fill=DARK)


def bus(d):
    d.line([1, 8, 14, 8], fill=DARK, width=2)
    for x in (3, 8, 12):
        d.rectangle([x - 1, 3, x + 1, 6], fill=ORANGE, outline=DARK)
        d.line([x, 6, x, 8], fill=DARK)


def question(d):
    d.ellipse([1, 1, 14, 14], fill=CYAN)
    d.arc([5, 3, 10, 8], 180, 90, fill=WHITE, width=2)
    d.line([8, 8, 8, 10], fill=WHITE, width=2)
    d.rectangle([7, 12, 8, 13], fill=WHITE)


def database(d):
    d.rectangle([3, 3, 12, 12], fill=LIGHT, outline=DARK)
    d.ellipse([3, 1, 12, 5], fill=WHITE, outline=DARK)
    d.arc([3, 10, 12, 14], 0, 180, fill=DARK)


def wire(d):
    d.line([2, 12, 6, 12, 6, 3, 13, 3], fill=BLUE, width=2)
    d.rectangle([1, 11, 3, 13], fill=RED)
    d.rectangle([12, 2, 14, 4], fill=RED)


def pointer(d):
    d.polygon([(3, 1), (3, 13), (6, 10), (9, 15), (11, 14), (8, 9), (12, 9)], fill=WHITE, outline=DARK)


def settings(d):
    gear(d)
    d.line([9, 9, 14, 14], fill=BLUE, width=2)


def separator(d):
    d.line([7, 1, 7, 14], fill=GREY)
    d.line([8, 1, 8, 14], fill=WHITE)


def download(d):
    d.rectangle([6, 1, 9, 7], fill=LEAF)
    d.polygon([(3, 7), (12, 7), (7, 12)], fill=LEAF)
    d.line([2, 14, 13, 14], fill=DARK, width=2)


def hwinfo(d):
    chip(d, CYAN)
    d.rectangle([7, 6, 8, 9], fill=WHITE)


def canflash(d):
    memory(d)
    flash(d)


def mail(d):
    d.rectangle([1, 3, 14, 12], fill=WHITE, outline=DARK)
    d.line([1, 3, 7, 8, 14, 3], fill=DARK)


def new_sheet(d):
    sheet(d)
    d.ellipse([9, 9, 15, 15], fill=YELLOW, outline=DARK)


def canpage(d):
    bus(d)
    flash(d, ORANGE)


def failure(d):
    d.ellipse([1, 1, 14, 14], fill=RED, outline=DARK)
    d.line([5, 5, 10, 10], fill=WHITE, width=2)
    d.line([5, 10, 10, 5], fill=WHITE, width=2)


def success(d):
    d.ellipse([1, 1, 14, 14], fill=LEAF, outline=DARK)
    d.line([4, 8, 7, 11, 11, 4], fill=WHITE, width=2)


DRAW = {
    0: new_sheet, 1: folder, 2: disk, 3: printer, 4: undo, 8: symbol, 9: chip, 10: flash, 11: memory, 12: info,
    13: gear, 14: lambda d: (chip(d), flash(d, ORANGE)), 16: bus, 18: question, 19: database, 20: wire,
    21: pointer, 22: settings, 26: separator, 34: download, 36: hwinfo, 39: canflash, 40: mail,
    # the flashing dialogs' status: the CAN configuration, a failure, success
    15: canpage, 37: failure, 38: success,
}


def strip():
    image = Image.new("RGB", (16 * COUNT, 16), GREEN)
    for n, draw in DRAW.items():
        cell = Image.new("RGB", (16, 16), GREEN)
        draw(ImageDraw.Draw(cell))
        image.paste(cell, (16 * n, 0))
    return image


def icon(draw):
    # A small picture drawn at twice its size, on a transparent ground.
    cell = Image.new("RGB", (16, 16), GREEN)
    draw(ImageDraw.Draw(cell))
    big = cell.resize((32, 32), Image.NEAREST).convert("RGBA")
    pixels = big.load()
    for y in range(32):
        for x in range(32):
            if pixels[x, y][:3] == GREEN:
                pixels[x, y] = (0, 0, 0, 0)
    return big


def edit_icon(d):
    sheet(d)
    d.line([6, 12, 14, 4], fill=ORANGE, width=3)


def view_icon(d):
    d.ellipse([1, 1, 10, 10], fill=WHITE, outline=DARK, width=2)
    d.line([9, 9, 14, 14], fill=DARK, width=3)


def project_icon(d):
    sheet(d, 1, 1, 14, 14)
    d.rectangle([3, 5, 6, 8], fill=BLUE)
    d.rectangle([9, 9, 12, 12], fill=BLUE)
    d.line([6, 6, 10, 6, 10, 9], fill=DARK)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    strip().save(os.path.join(here, "menu_strip.bmp"))
    for name, draw in (("file", folder), ("edit", edit_icon), ("view", view_icon), ("project", project_icon),
                       ("hardware", chip), ("help", question)):
        save_ico(icon(draw), os.path.join(here, "menu_" + name + ".ico"))


if __name__ == "__main__":
    main()
