"""Reads a text-database file in the layout of fixture_layout.py:

  u32 table count
  per table:  u32 name length, name bytes, u32 column count
  per column: u32 name length, name bytes ("Name|FL=n" for fixed length),
              u8 type, u8 flags, u32 value count
  per value:  u16 length, value bytes

read(path) gives {table: {column: [value, ...]}}: numbers (type 3) as int,
texts (type 6) as str decoded from cp1252 without a final zero byte, other
types as their bytes.
"""
import struct


def _take(data, pos, size):
    if pos + size > len(data):
        raise ValueError("file ends inside a record at %d" % pos)
    return data[pos:pos + size], pos + size


def _name(data, pos):
    raw, pos = _take(data, pos, 4)
    (n,) = struct.unpack("<I", raw)
    raw, pos = _take(data, pos, n)
    return raw.decode("cp1252"), pos


def _value(ctype, raw):
    if ctype == 3:
        return struct.unpack("<q", raw)[0] if len(raw) == 8 else None
    if ctype == 6:
        return raw.rstrip(b"\x00").decode("cp1252")
    return raw


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    raw, pos = _take(data, pos, 4)
    (tables,) = struct.unpack("<I", raw)
    out = {}
    for _ in range(tables):
        tname, pos = _name(data, pos)
        raw, pos = _take(data, pos, 4)
        (columns,) = struct.unpack("<I", raw)
        table = {}
        for _ in range(columns):
            cname, pos = _name(data, pos)
            raw, pos = _take(data, pos, 6)
            ctype, flags, count = struct.unpack("<BBI", raw)
            values = []
            for _ in range(count):
                raw, pos = _take(data, pos, 2)
                (n,) = struct.unpack("<H", raw)
                raw, pos = _take(data, pos, n)
                values.append(_value(ctype, raw))
            table[cname.split("|")[0]] = values
        out[tname] = table
    if pos != len(data):
        raise ValueError("%d bytes after the last table" % (len(data) - pos))
    return out
