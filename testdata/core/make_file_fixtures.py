#!/usr/bin/env python3
"""Writes the byte-exact fixtures of the file helpers, the text protocol and
the dated text list from their file formats (not from the code under test).
Run from this folder: python3 make_file_fixtures.py"""
import struct

def write(name, data):
    with open(name, "wb") as f:
        f.write(data)

# CNoxFile typed writes, little-endian, no padding:
# byte 0x12, word 0xFEDC, dword 0x89ABCDEF, double 1.5, time as signed
# 64-bit unix seconds (2001-09-09 01:46:40), an encoded string with a sharp
# s and a degree sign (numeric references), a line with CR LF.
typed = b""
typed += struct.pack("<B", 0x12)
typed += struct.pack("<H", 0xFEDC)
typed += struct.pack("<I", 0x89ABCDEF)
typed += struct.pack("<d", 1.5)
typed += struct.pack("<q", 1000000000)
typed += "Maß 5°<".encode("cp1252").replace("ß".encode("cp1252"), b"&#223;").replace("°".encode("cp1252"), b"&#176;")
typed += b"Zeile\r\n"
write("noxfile_typed.bin", typed)

# The dated text list as written: the stamp (here a placeholder the test
# puts in place of the time of writing), ">", the entry, CR LF; code page 1252.
STAMP = "0000-00-00 00:00:00"
entries = ["erste Zeile", "a>b", "Grüße € und µ", ""]
write("blacklist_written.txt", b"".join((STAMP + ">" + e + "\r\n").encode("cp1252") for e in entries))

# A list to read: kept, too old, without separator, with a second ">".
lines = [
    "2020-01-01 00:00:00>behalten ä€",
    "1999-01-01 00:00:00>zu alt",
    "ohne Trenner",
    "2020-01-01 12:00:00>x>y",
]
write("blacklist_read.txt", b"".join((l + "\r\n").encode("cp1252") for l in lines))

# The text protocol: an unstamped line, a stamped one (placeholder for the
# time), then the file wrapper's closing zero byte.
PSTAMP = "00.00.0000 00:00:00"
protocol = "erste Zeile\r\n" + PSTAMP + " > zweite Zeile mit ä\r\n"
write("protocol_saved.txt", protocol.encode("cp1252") + b"\x00")
