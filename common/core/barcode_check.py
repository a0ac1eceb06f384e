#!/usr/bin/env python3
"""Decodes the bar codes that core_tests.exe draws into memory DCs.

core_tests writes each code as a BMP with a manifest of the texts they must
give; zbarimg reads every picture and its result is compared with the text.
"""
import os
import struct
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)


def zbar(path):
    return subprocess.run(["zbarimg", "--quiet", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          stdin=subprocess.DEVNULL).stdout.decode("utf-8", "replace").strip()


def enlarged(path, factor):
    """The 32-bit top-down BMP enlarged by whole pixels (nearest neighbour):
    zbarimg misses some codes whose modules are one pixel wide."""
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    height = abs(height)
    rows = []
    for y in range(height):
        row = data[offset + y * width * 4: offset + (y + 1) * width * 4]
        wide = b"".join(row[x * 4: x * 4 + 4] * factor for x in range(width))
        rows += [wide] * factor
    pixels = b"".join(rows)
    w2, h2 = width * factor, height * factor
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w2, -h2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    out = path[:-4] + "_x%d.bmp" % factor
    with open(out, "wb") as f:
        f.write(header + info + pixels)
    return out


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    env = dict(os.environ, KELMIO_BARCODE_DIR="Z:" + os.path.abspath(out).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=BarCodeExport.Pictures"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("core_tests.exe failed: %d" % run.returncode)
    errors, count = 0, 0
    with open(os.path.join(out, "expected.txt"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            picture, expected = line.split("\t", 1)
            count += 1
            path = os.path.join(out, picture)
            got, note = zbar(path), ""
            if got != expected:
                got, note = zbar(enlarged(path, 3)), " (enlarged 3x)"
            status = ("ok" if got == expected else "DIFFERS") + note
            errors += got != expected
            print("%s: zbarimg %r, expected %r %s" % (picture, got, expected, status))
    if errors or not count:
        sys.exit("%d of %d pictures differ" % (errors, count))


if __name__ == "__main__":
    main()
