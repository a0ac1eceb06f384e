#!/usr/bin/env python3
"""Recomputes the frame's left-hand logo shape from its formula and compares
it with the point list the window tests use (logo_polygon_left.inc).

The logo rectangle is (0, 0)-(220, 100). The corner points are the running
sums of 3*sin and 3*cos over the angles 90, 95, ... 130 degrees, where the
angle table starts at 0.087266461 rad and grows by adding that step, and
each sum is truncated toward zero."""
import math
import re
import sys

STEP = 0.087266461


def polygon(left, top, right, bottom):
    sines, cosines = [], []
    angle = STEP
    for _ in range(72):
        sines.append(math.sin(angle))
        cosines.append(math.cos(angle))
        angle += STEP
    points = [(left, top), (left, bottom), (right, bottom)]
    sx = sy = 0.0
    for i in range(17, 26):
        sx += 3 * sines[i]
        sy += 3 * cosines[i]
        points.append((right + math.trunc(sx), bottom + math.trunc(sy)))
    points.append((right + (bottom - top), 0))
    return points


def main():
    path = sys.argv[1]
    text = open(path, encoding="utf-8").read()
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    listed = [(int(x), int(y)) for x, y in re.findall(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", text)]
    computed = polygon(0, 0, 220, 100)
    if listed != computed:
        print("listed:  ", listed)
        print("computed:", computed)
        return 1
    print("logo polygon matches:", computed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
