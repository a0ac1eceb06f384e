#!/usr/bin/env python3
"""A reader of the page text format (*.qhx), written from the format alone,
and the check of the flash-device dialog's page text copy against the
simulated unit's memory.

    read_page_text.py COPY.QHX UNIT_MEMORY.TXT

The format: 8-bit text (code page 1252), CR LF lines. Optional header
lines up to the first empty line; then one block per page: "PAGE: 0x" and
six lower-case hexadecimal digits (the word address), exactly 64 lines of
16 words ("0x" and four upper-case hexadecimal digits, single blanks), one
empty line. Word k of a page is the 16-bit little-endian value of buffer
bytes 2k and 2k + 1. A file may end with "EOF".

UNIT_MEMORY.TXT is the unit's dump (sim/ecusim/ecusim.py --dump): one line
"BANK ADDRESS HEXBYTES" per written page. The check: the copy has the
header of the flash-device dialog (eleven lines, then an empty line), no
"EOF", at least the image page, the time-stamp page (0x9400, stamp
0x12345678) and the CAN page, each equal to the unit's page, and the
stamp page is the last page before the CAN pages.
"""
import re
import sys

HEADER_KEYS = ["PROJECT  ", "TIMESTAMP", "DATE     ", "VERSION  ", "RELEASED ", "REMARKS  ", "DEVICE   ",
               "DEVICE_ID", "BAUD_RATE", "PROTOCOLE", "PROG_ID  "]
PAGE_LINE = re.compile(r"^PAGE: 0x([0-9a-f]{6})$")
WORD = re.compile(r"^0x[0-9A-F]{4}$")


class FormatError(Exception):
    pass


def read_page_text(data):
    """(header lines, [(address, bytes)], has_eof) of the file's bytes."""
    text = data.decode("cp1252")
    if "\n" in text.replace("\r\n", ""):
        raise FormatError("a line not ended by CR LF")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    header, pages, eof = [], [], False
    i = 0
    if lines and not PAGE_LINE.match(lines[0]):
        while i < len(lines) and lines[i] != "":
            header.append(lines[i])
            i += 1
        i += 1
    while i < len(lines):
        line = lines[i]
        if line == "EOF":
            eof = True
            i += 1
            if i != len(lines):
                raise FormatError("lines after EOF")
            break
        m = PAGE_LINE.match(line)
        if not m:
            raise FormatError("line %d: %r is no page line" % (i + 1, line))
        block = lines[i + 1:i + 65]
        if len(block) != 64:
            raise FormatError("page 0x%s: %d data lines" % (m.group(1), len(block)))
        buf = bytearray()
        for n, row in enumerate(block):
            words = row.split(" ")
            if len(words) != 16 or not all(WORD.match(w) for w in words):
                raise FormatError("page 0x%s, data line %d: %r" % (m.group(1), n + 1, row))
            for w in words:
                v = int(w, 16)
                buf += bytes([v & 0xFF, v >> 8])
        if i + 65 >= len(lines) or lines[i + 65] != "":
            raise FormatError("page 0x%s: no empty line after the block" % m.group(1))
        pages.append((int(m.group(1), 16), bytes(buf)))
        i += 66
    return header, pages, eof


def read_dump(path):
    memory = {}
    for line in open(path).read().splitlines():
        bank, addr, data = line.split()
        memory[(int(bank) << 16) | int(addr, 16)] = bytes.fromhex(data)
    return memory


def main():
    copy_path, dump_path = sys.argv[1], sys.argv[2]
    errors = []
    header, pages, eof = read_page_text(open(copy_path, "rb").read())
    memory = read_dump(dump_path)
    if [h.split(":", 1)[0] for h in header] != HEADER_KEYS:
        errors.append("header keys %r" % [h.split(":", 1)[0] for h in header])
    values = {h.split(":", 1)[0].strip(): h.split(":", 1)[1] for h in header if ":" in h}
    for key, want in (("TIMESTAMP", " 305419896"), ("BAUD_RATE", " 500kbits/s"), ("PROTOCOLE", " STD_CAN"),
                      ("DEVICE_ID", " 0x05"), ("DATE", " ")):
        if values.get(key) != want:
            errors.append("%s is %r, expected %r" % (key, values.get(key), want))
    if eof:
        errors.append("the copy ends with EOF")
    addresses = [a for a, _ in pages]
    if 0x9400 not in addresses or len(pages) < 3:
        errors.append("pages %s" % ["%X" % a for a in addresses])
    else:
        k = addresses.index(0x9400)
        stamp = pages[k][1]
        if stamp[0x7F4:] != bytes([0x34, 0x12, 0xFF, 0x00, 0x78, 0x56, 0xFF, 0x00, 0xCC, 0xCC, 0xFF, 0x00]):
            errors.append("time-stamp page tail %s" % stamp[0x7F4:].hex())
        if addresses[k + 1:] != [0xA000]:
            errors.append("after the stamp page: %s" % ["%X" % a for a in addresses[k + 1:]])
    for address, data in pages:
        if memory.get(address) != data:
            errors.append("page %X differs from the unit's" % address)
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: %d pages" % len(pages))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
