#!/usr/bin/env python3
"""Writes the zip fixtures of the archive layer with Python's zipfile (not
with the code under test). Run from this folder: python3 make_zip_fixtures.py"""
import io
import zipfile


class Unseekable(io.RawIOBase):
    """A stream zipfile cannot seek back in: it then writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)

    def seekable(self):
        return False


# Stored and deflated members, one of them behind a data descriptor, a
# member name with an umlaut (UTF-8 flag) and an empty member.
raw = Unseekable()
with zipfile.ZipFile(raw, "w") as z:
    z.writestr(zipfile.ZipInfo("stored.txt"), b"stored bytes\r\n", compress_type=zipfile.ZIP_STORED)
    z.writestr(zipfile.ZipInfo("deflated/lines.txt"), b"line\n" * 2000, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo("gr\u00fc\u00dfe.txt"), "\u00e4\u00f6\u00fc".encode("utf-8"), compress_type=zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo("empty.txt"), b"", compress_type=zipfile.ZIP_DEFLATED)
with open("zip_members.zip", "wb") as f:
    f.write(raw.data)

# Member names that climb out of the folder or name a drive or a root.
with zipfile.ZipFile("zip_traversal.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for name in ["../evil.txt", "ok/good.txt", "a/../../b.txt", "C:/drive.txt", "/root.txt", "..\\back.txt"]:
        z.writestr(name, b"x")

# A small archive that unpacks to 40 MiB of blanks.
with zipfile.ZipFile("zip_bomb.zip", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr("xl/worksheets/sheet1.xml", b" " * (40 * 1024 * 1024))

# A member whose directory entry claims 100 bytes for 1 MiB of data.
buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("liar.bin", b"\0" * (1024 * 1024))
data = bytearray(buf.getvalue())
cd = data.rfind(b"PK\x01\x02")
data[cd + 24:cd + 28] = (100).to_bytes(4, "little")
with open("zip_liar.zip", "wb") as f:
    f.write(data)

# A damaged archive: the central directory cut off.
with open("zip_truncated.zip", "wb") as f:
    f.write(bytes(data[:cd]))

# A workbook whose only worksheet member climbs out of the folder.
SHEET = (b'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
         b'<sheetData><row r="1"><c r="A1" t="n"><v>1</v></c></row></sheetData></worksheet>')
with zipfile.ZipFile("xlsx_traversal.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("../xl/worksheets/sheet1.xml", SHEET)
