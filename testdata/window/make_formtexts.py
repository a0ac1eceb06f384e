#!/usr/bin/env python3
"""Writes formatted texts of the formatted edit from the format-tag grammar.

A formatted text is a sequence of lines separated by "\\n"; every run of a
line is a tag followed by its text. A tag is BEL "{" and nine fields joined
by ":" and "}" BEL:

    text colour : background : face : height : width : weight : italic :
    underline : strike-out

text colour: decimal 0x00BBGGRR; background: -1 for none, else the decimal
colour (the value 1 also reads as none, so it is never written here); face:
the face name (no ":"); height, width, weight: signed decimals; the three
flags 1 or 0.

For every case N the script writes case_NNN.fmt (the bytes of the formatted
text) and case_NNN.runs: one line per run, tab separated: line index, text
colour, background as read (0xFF000000 = 4278190080 for none), face, height,
width, weight, italic, underline, strike-out and the run's text as the edit
holds it (the last run of a line ends with "\\n"), in hex.
"""
import os
import random
import sys

BEL = b"\x07"
NONE = 0xFF000000
FACES = ["Arial", "Times New Roman", "Courier New", "Liberation Sans"]
# Printable 8-bit characters a run may hold: no BEL, no line break.
CHARS = [c for c in range(0x20, 0x100) if c not in (0x7F,)]


def tag(fmt):
    colour, back, face, height, width, weight, italic, underline, strike = fmt
    fields = [str(colour), "-1" if back == NONE else str(back), face, str(height), str(width), str(weight),
              str(italic), str(underline), str(strike)]
    return BEL + b"{" + ":".join(fields).encode("latin-1") + b"}" + BEL


def random_format(rnd):
    back = NONE
    if rnd.random() < 0.5:
        back = rnd.choice([0, 2, 0xFFFFFF, rnd.randrange(3, 1 << 24)])
    return (rnd.randrange(0, 1 << 24), back, rnd.choice(FACES), rnd.randrange(-40, -6), rnd.choice([0, 0, 5]),
            rnd.choice([400, 700, 100, 900]), rnd.randrange(2), rnd.randrange(2), rnd.randrange(2))


def random_text(rnd):
    return bytes(rnd.choice(CHARS) for _ in range(rnd.randrange(1, 12)))


def make_case(rnd, fixed=None):
    lines = fixed or []
    if not lines:
        for _ in range(rnd.randrange(1, 5)):
            runs = []
            for _ in range(rnd.randrange(1, 5)):
                runs.append((random_format(rnd), random_text(rnd)))
            lines.append(runs)
    body = b"\n".join(b"".join(tag(f) + t for f, t in runs) for runs in lines)
    rows = []
    for l, runs in enumerate(lines):
        for k, (f, t) in enumerate(runs):
            held = t + (b"\n" if k == len(runs) - 1 else b"")
            colour, back, face, height, width, weight, italic, underline, strike = f
            rows.append("\t".join(str(v) for v in (l, colour, back, face, height, width, weight, italic, underline,
                                                   strike)) + "\t" + held.hex() + "\n")
    return body, "".join(rows)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(4711)
    plain = (0, NONE, "Arial", -12, 0, 400, 0, 0, 0)
    fixed = [
        [[(plain, b"ab")]],
        [[(plain, b"a")], [(plain, b"b")]],
        [[(plain, b"Hallo "), ((0, NONE, "Arial", -12, 0, 700, 0, 0, 0), b"Welt")],
         [((255, 2, "Courier New", -14, 0, 400, 1, 0, 0), b"zweite Zeile")]],
        [[(plain, b"gleich"), (plain, b"gleich")]],
        [[((0x0000FF, 0x00FFFF, "Times New Roman", -20, 0, 400, 0, 1, 1), b"\xe4\xf6\xfc \xdf")]],
    ]
    cases = [make_case(rnd, f) for f in fixed] + [make_case(rnd) for _ in range(60)]
    for i, (body, rows) in enumerate(cases):
        with open(os.path.join(out, "case_%03d.fmt" % i), "wb") as f:
            f.write(body)
        with open(os.path.join(out, "case_%03d.runs" % i), "w") as f:
            f.write(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
