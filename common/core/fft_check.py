#!/usr/bin/env python3
"""Compares the library's FFT with numpy's on seeded random 64-point data.

Writes the input, runs the FFT test of core_tests.exe under Wine, and checks
the forward transform against numpy.fft.fft and the inverse against the
input, both within 1e-9.
"""
import os
import subprocess
import sys

import numpy
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    rng = numpy.random.default_rng(20241215)
    worst = 0.0
    for n, scale in ((64, 1.0), (64, 1000.0), (16, 1.0), (2, 1.0)):
        data = (rng.uniform(-1, 1, n) + 1j * rng.uniform(-1, 1, n)) * scale
        src, dst = os.path.join(out, "in.txt"), os.path.join(out, "out.txt")
        with open(src, "w") as f:
            f.writelines("%r %r\n" % (v.real, v.imag) for v in data)
        if os.path.exists(dst):
            os.remove(dst)
        to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
        env = dict(os.environ, KELMIO_FFT_IN=to_win(src), KELMIO_FFT_OUT=to_win(dst))
        run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=PhysicMathProgram.FftOfFile"], env=env,
                                     cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
        if run.returncode != 0:
            sys.exit("core_tests.exe failed: %d" % run.returncode)
        with open(dst) as f:
            rows = [complex(float(a), float(b)) for a, b in (line.split() for line in f if line.strip())]
        if len(rows) != 2 * n:
            sys.exit("%d values written for %d points" % (len(rows), n))
        forward, back = numpy.array(rows[:n]), numpy.array(rows[n:])
        d1 = numpy.max(numpy.abs(forward - numpy.fft.fft(data))) / scale
        d2 = numpy.max(numpy.abs(back - data)) / scale
        print("n=%d scale=%g: forward %.3g, inverse %.3g" % (n, scale, d1, d2))
        worst = max(worst, d1, d2)
    if worst > 1e-9:
        sys.exit("difference %.3g above 1e-9" % worst)


if __name__ == "__main__":
    main()
