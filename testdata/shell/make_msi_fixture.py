#!/usr/bin/env python3
"""Writes a small installer package: a compound file (version 3, 512-byte
sectors) holding one stream of the given size, written from the compound
file format alone (header, one FAT sector, one directory sector, the
stream's sectors; the stream is at least 4096 bytes, so no mini stream).

    make_msi_fixture.py OUT SIZE [SEED]

The stream's bytes are (i * 7 + seed) % 251. As a module: write(path, size, seed)."""
import struct
import sys

SECTOR = 512
FREESECT, ENDOFCHAIN, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF


def _entry(name, kind, start, size, child=NOSTREAM, left=NOSTREAM, right=NOSTREAM):
    raw = name.encode("utf-16-le") + b"\0\0"
    e = raw.ljust(64, b"\0")
    e += struct.pack("<HBB", len(raw), kind, 1)          # name length, object type, colour black
    e += struct.pack("<III", left, right, child)
    e += b"\0" * 16                                        # class id
    e += struct.pack("<I", 0)                              # state bits
    e += b"\0" * 16                                        # creation and modification times
    e += struct.pack("<IQ", start, size)
    assert len(e) == 128
    return e


def build(size, seed=0):
    if size < 4096:
        raise ValueError("the stream must be at least 4096 bytes")
    data = bytes((i * 7 + seed) % 251 for i in range(size))
    n = (size + SECTOR - 1) // SECTOR
    if n + 2 > SECTOR // 4:
        raise ValueError("one FAT sector only")
    fat = [FATSECT, ENDOFCHAIN] + [2 + i + 1 for i in range(n - 1)] + [ENDOFCHAIN]
    fat += [FREESECT] * (SECTOR // 4 - len(fat))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
    header += b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", FREESECT) * 108   # DIFAT: the FAT is sector 0
    assert len(header) == SECTOR
    directory = _entry("Root Entry", 5, ENDOFCHAIN, 0, child=1) + _entry("Payload", 2, 2, size)
    directory += (b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", NOSTREAM, NOSTREAM, NOSTREAM)
                  + b"\0" * 48) * 2
    assert len(directory) == SECTOR
    body = data + b"\0" * (n * SECTOR - size)
    return header + struct.pack("<%dI" % (SECTOR // 4), *fat) + directory + body


def write(path, size, seed=0):
    with open(path, "wb") as f:
        f.write(build(size, seed))


if __name__ == "__main__":
    write(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) > 3 else 0)
