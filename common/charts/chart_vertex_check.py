#!/usr/bin/env python3
"""Checks the pie's turn and tilt (VertexCalc) against python's math.

charts_tests.exe (ChartPieVertexTable.Write) writes lines
  x y z angle tilt x' y' z'
with what the chart made of the point; this script works each out again:
the turn by angle + 270 degrees in the plane, then, for a tilt other than
0, the tilt by tilt + 90 degrees about the horizontal axis."""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402


def vertex(x, y, z, angle, tilt):
    a = math.radians(angle + 270.0)
    x1 = x * math.sin(a) - y * math.cos(a)
    y1 = x * math.cos(a) + y * math.sin(a)
    if tilt != 0.0:
        b = math.radians(tilt + 90.0)
        y1, z = z * math.cos(b) + y1 * math.sin(b), z * math.sin(b) - y1 * math.cos(b)
    return x1, y1, z


def main():
    emulator, exe, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    table = os.path.join(out_dir, "chart_vertices.txt")
    if os.path.exists(table):
        os.remove(table)
    env = dict(os.environ, KELMIO_CHART_VERTEX_TABLE="Z:" + table.replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=ChartPieVertexTable.Write"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, timeout=240)
    if run.returncode != 0 or not os.path.exists(table):
        sys.exit("charts_tests.exe wrote no table (exit code %d)" % run.returncode)
    errors, lines = [], 0
    with open(table, encoding="ascii") as f:
        for line in f:
            if not line.strip():
                continue
            lines += 1
            v = [float(t) for t in line.split("\t")]
            want = vertex(*v[:5])
            for got, exp, name in zip(v[5:], want, "xyz"):
                if abs(got - exp) > 1e-9 * max(1.0, abs(exp)):
                    errors.append("%s: %s chart %r, python %r" % (line.strip(), name, got, exp))
    # Known points: angle 0 on the far edge, 90 degrees to the left of the
    # centre after the projection of the pie (x = 0, y = -r).
    x, y, _ = vertex(0.0, -100.0, 0.0, 90.0, 0.0)
    if abs(x - 100.0) > 1e-9 or abs(y) > 1e-9:
        errors.append("rule check of 90 degrees gave %r %r" % (x, y))
    if lines < 1000:
        errors.append("only %d lines" % lines)
    for e in errors[:40]:
        print(e)
    print("%d lines checked, %d differences" % (lines, len(errors)))
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
