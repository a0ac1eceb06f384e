#!/usr/bin/env python3
"""Writes messagebox_scripts.txt: the dialog-template scripts the framework
message box must generate for a set of flag cases, worked out from the
box's layout rules (icon 5,5-37,37; text left 42 or 5; buttons at least
76 x 24, 5 apart, built from the right; row below the text 30, check box 30 more).
Every case uses the text of a single line feed, which takes no height, so
that no text measurement enters the expected scripts. A button is as wide
as its caption plus 4 pixels on each side, 76 at the least: the captions
wider than 68 pixels in the font the cases are measured with (the test
prefix's default font of a screen DC) are listed in WIDE_CAPTIONS with their
widths, all others take 76."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
COMMON = ["OK", "Abbrechen", "Wiederholen", "Ja", "Nein", "Ignorieren"]
SETS = {0: [(0, 1)], 1: [(0, 1), (1, 2)], 2: [(1, 3), (2, 4), (5, 5)], 3: [(3, 6), (4, 7), (1, 2)],
        4: [(3, 6), (4, 7)], 5: [(2, 4), (1, 2)]}
WIDE_CAPTIONS = {"Wiederholen": 73}
ICONS = {0x10: 32513, 0x20: 32514, 0x30: 32515, 0x40: 32516, 0x10000000: 32518, 0x20000000: 32512}


def quote(text):
    return '["' + text.replace('"', '""') + '"]'


def script(caption, flags, buttons=None, colors=None, align=0, check=None, common=COMMON):
    if buttons is None:
        buttons = [(common[c], v) for c, v in SETS.get(flags & 0xF, SETS[0])]
    n = len(buttons)
    default = (flags & 0x300) >> 8
    if default >= n:
        default = 0
    icon = ICONS.get(flags & 0xF00000F0, 0)
    left = 42 if icon else 5
    widths = [max(76, WIDE_CAPTIONS.get(b[0], 0) + 8) for b in buttons]
    width = max(0, sum(widths) + 5 * (n - 1) - left)  # the text itself is no wider
    height = 0
    text = (left, 5, left + width, height + 5)
    content = left + width + 5
    row = max(height + 5, 42 if icon else 0) + 30 + (30 if check is not None else 0)
    out = ["TITLE " + quote(caption) + ";\n"]
    ident = 3150
    if icon:
        out.append("ICON TRUE, 0, %d, (5, 5, 37, 37), %d;\n" % (icon, ident))
        ident += 1
    if colors:
        out.append("COLOR BK (%d, %d, %d), TEXT (%d, %d, %d);\n" % (colors[0] + colors[1]))
    style = {1: 0x800, 2: 0x8}.get(align, 0)
    out.append("STATIC " + quote("\n") + ", (%d, %d, %d, %d), %d, %d;\n" % (text + (style, ident)))
    ident += 1
    x = text[2] + 5
    focus = 0
    for i in range(n - 1, -1, -1):
        if i == default:
            focus = ident
        out.append("BUTTON " + quote(buttons[i][0]) + ", (%d, %d, %d, %d), TRUE, %d, %d;\n"
                   % (x - widths[i], row - 24, x, row, ident, buttons[i][1]))
        ident += 1
        x -= widths[i] + 5
    out.append("POS (0, 0, %d, %d), TRUE;\n" % (content + 5, row + 5))
    if check is not None:
        out.append("CHECKBOX " + quote(check[0]) + ", (5, %d, %d, %d), %s, 0, TRUE, %d;\n"
                   % (row - 53, content, row - 29, "TRUE" if check[1] else "FALSE", ident))
        ident += 1
    out.append("SETFOCUS %d;" % focus)
    return "".join(out)


CASES = [
    ("ok", script("Titel", 0)),
    ("okcancel_hand", script("Titel", 0x11)),
    ("abort_retry_ignore_exclamation", script("Titel", 0x32)),
    ("yesnocancel_question", script("Titel", 0x23)),
    ("yesnocancel_second_default", script("Titel", 0x103)),
    ("yesnocancel_fourth_default", script("Titel", 0x303)),
    ("yesno_question", script("Titel", 0x24)),
    ("retrycancel_asterisk", script("Titel", 0x45)),
    ("shield", script("Titel", 0x10000000)),
    ("icon_combination_is_none", script("Titel", 0x10000010)),
    ("custom_buttons", script("Titel", 0, buttons=[("Speichern", 10), ("Verwerfen", 11), ("Zur\xfcck", 12)])),
    ("custom_buttons_mismatch", script("Titel", 4)),
    ("colours_right_aligned", script("Titel", 0, colors=((255, 255, 255), (0, 0, 128)), align=2)),
    ("check_box", script("Titel", 1, check=("Nicht mehr fragen", True))),
    ("common_text_replaced", script("Titel", 1, common=["Okay"] + COMMON[1:])),
    ("caption_with_semicolon_and_quotes", script('Datei "a;b".txt', 0)),
]

with open(os.path.join(HERE, "messagebox_scripts.txt"), "w", encoding="cp1252", newline="\n") as f:
    for name, text in CASES:
        f.write("== %s\n%s\n" % (name, text))
