#!/usr/bin/env python3
"""The vector item text form, written and read on the Linux side.

An independent writer and reader of the one-line item text (written from the
format's description, not from the library) exchange 1,000 random items each
way with draw_tests.exe under Wine:
  - this script writes its items (the plain form and a shuffled one: keys in
    another order, blanks around the segments, unknown keys); the library
    reads them and writes its fields and its own text of them back, which
    must be this script's fields and plain text;
  - the library writes 1,000 random items of its own with the fields it made
    them from; this script reads them to the same fields and writes the same
    text.
Fields are compared as lines: type, position, size, rotation (one decimal),
line width, line and fill colour (signed), face (UTF-8 hex), style, font
size, weight, text (UTF-8 hex), points, tab-separated.
Usage: vector_text_check.py <emulator> <draw_tests.exe> <work folder>
"""
import os
import random
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

BEL = "\x07"
KEYS = "TPERLBFfrswt"


def reset():
    return {"T": 0, "P": (0, 0), "E": (0, 0), "R": 0.0, "L": 1, "B": 0, "F": 0x00FFFFFF, "f": "Arial",
            "r": 0, "s": 12, "w": 700, "t": "", "l": []}


def value_text(item, key):
    v = item[key]
    if key in "PE":
        return "%d,%d" % v
    if key == "R":
        return "%.1f" % v
    if key in "ft":
        return BEL + v + BEL
    return "%d" % v


def write(item):
    text = "".join(k + value_text(item, k) + ";" for k in KEYS) + "l"
    return text + "".join("%d,%d;" % p for p in item["l"])


def write_shuffled(item, rnd):
    keys = list(KEYS)
    rnd.shuffle(keys)
    parts = []
    for k in keys:
        parts.append(rnd.choice(["", " ", "  ", "\t"]) + k + value_text(item, k) + rnd.choice(["", " "]) + ";")
        if rnd.random() < 0.3:
            parts.append("%s%d;" % (rnd.choice("XYZQabc"), rnd.randint(0, 99)))  # unknown keys
    points = item["l"]
    tail = "l"
    if points:
        tail += "%d,%d;" % points[0] + "".join(rnd.choice(["", " "]) + "%d,%d;" % p for p in points[1:])
    return "".join(parts) + tail + rnd.choice(["", "  "])


def atoi(s):
    s = s.lstrip(" \t")
    sign, i = 1, 0
    if s[:1] in "+-" and s[:1]:
        sign = -1 if s[0] == "-" else 1
        i = 1
    digits = ""
    while i < len(s) and s[i].isdigit():
        digits += s[i]
        i += 1
    return sign * int(digits) if digits else 0


def atof(s):
    s = s.lstrip(" \t")
    best = 0.0
    for end in range(len(s), 0, -1):
        try:
            best = float(s[:end])
            break
        except ValueError:
            continue
    return best


def point(s):
    if "," not in s:
        return (0, 0)
    a, b = s.split(",", 1)
    return (atoi(a), atoi(b))


def quoted(s):
    out, inside = [], False
    for c in s:
        if c == BEL:
            inside = not inside
        elif inside:
            out.append(c)
    return "".join(out)


def segments(text):
    while text:
        inside, end = False, len(text)
        for i, c in enumerate(text):
            if c == BEL:
                inside = not inside
            elif c == ";" and not inside:
                end = i + 1
                break
        seg, text = text[:end], text[end:]
        seg = seg.strip(" \t")
        if seg.endswith(";"):
            seg = seg[:-1]
        if seg:
            yield seg


def read(text):
    item, in_points = reset(), False
    for seg in segments(text):
        if in_points:
            item["l"].append(point(seg))
            continue
        key, value = seg[0], seg[1:]
        if key in "TLsw":
            item[key] = atoi(value)
        elif key in "BF":
            v = atoi(value) & 0xFFFFFFFF
            item[key] = v - (1 << 32) if v >= 1 << 31 else v
        elif key == "r":
            item[key] = atoi(value) & 0xFF
        elif key in "PE":
            item[key] = point(value)
        elif key == "R":
            item[key] = atof(value)
        elif key in "ft":
            item[key] = quoted(value)
        elif key == "l":
            in_points = True
            if value:
                item["l"].append(point(value))
    return item


def fields(item):
    hexs = lambda s: s.encode("utf-8").hex()
    return "\t".join(["%d" % item["T"], "%d,%d" % item["P"], "%d,%d" % item["E"], "%.1f" % item["R"],
                      "%d" % item["L"], "%d" % item["B"], "%d" % item["F"], hexs(item["f"]), "%d" % item["r"],
                      "%d" % item["s"], "%d" % item["w"], hexs(item["t"]),
                      " ".join("%d,%d" % p for p in item["l"])])


LETTERS = "abcXYZ 019;,.-_äöüÄÖÜß€lTPR\t"


def random_item(rnd):
    text = lambda n: "".join(rnd.choice(LETTERS) for _ in range(rnd.randint(0, n)))
    signed = lambda: rnd.randint(-2 ** 31, 2 ** 31 - 1)
    return {"T": rnd.randint(1, 7), "P": (rnd.randint(-5000, 5000), rnd.randint(-5000, 5000)),
            "E": (rnd.randint(-3000, 3000), rnd.randint(-3000, 3000)), "R": rnd.randint(-7200, 7200) / 10.0,
            "L": rnd.randint(0, 40), "B": signed(), "F": signed(), "f": text(31), "r": rnd.randint(0, 255),
            "s": rnd.randint(-10, 200), "w": rnd.randint(0, 1000), "t": text(40),
            "l": [(rnd.randint(-999, 999), rnd.randint(-999, 999)) for _ in range(rnd.randint(0, 6))]}


def lines(path):
    with open(path, encoding="utf-8", newline="\n") as f:
        return f.read().split("\n")[:-1]


def put(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(r + "\n" for r in rows))


def compare(label, got, expected):
    if got == expected:
        print("%s: %d lines agree" % (label, len(expected)))
        return 0
    print("%s: %d against %d lines" % (label, len(got), len(expected)))
    for i, (g, e) in enumerate(zip(got, expected)):
        if g != e:
            print("  first difference in line %d:\n    got      %r\n    expected %r" % (i + 1, g, e))
            break
    return 1


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    rnd = random.Random(4913)
    items = [random_item(rnd) for _ in range(1000)]
    plain = [write(i) for i in items]
    shuffled = [write_shuffled(i, rnd) for i in items]
    expected_fields = [fields(i) for i in items]
    failures = 0
    # The script's own reader on its own texts first.
    failures += compare("script reads its plain texts", [fields(read(t)) for t in plain], expected_fields)
    failures += compare("script reads its shuffled texts", [fields(read(t)) for t in shuffled], expected_fields)
    put(os.path.join(out, "py_items.txt"), plain)
    put(os.path.join(out, "py_shuffled.txt"), shuffled)

    env = dict(os.environ, KELMIO_VECTOR_EXCHANGE="Z:" + os.path.abspath(out).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=VectorTextExchange.WithTheScript"], env=env,
                                 cwd=os.path.dirname(exe))
    if run.returncode != 0:
        print("draw_tests.exe failed:", run.returncode)
        return 1
    for name in ("py_items", "py_shuffled"):
        failures += compare("library reads " + name, lines(os.path.join(out, "cpp_read_%s.txt" % name)),
                            expected_fields)
        failures += compare("library writes " + name, lines(os.path.join(out, "cpp_rewritten_%s.txt" % name)),
                            plain)
    theirs = lines(os.path.join(out, "cpp_items.txt"))
    their_fields = lines(os.path.join(out, "cpp_fields.txt"))
    if len(theirs) != 1000:
        print("the library wrote %d items, expected 1000" % len(theirs))
        failures += 1
    read_back = [read(t) for t in theirs]
    failures += compare("script reads the library's items", [fields(i) for i in read_back], their_fields)
    failures += compare("script writes the library's items", [write(i) for i in read_back], theirs)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
