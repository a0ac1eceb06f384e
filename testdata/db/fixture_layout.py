"""Byte-layout writer shared by the fixture scripts of db_tests. The file
layout (little-endian, no header):

  u32 table count
  per table:  u32 name length, name bytes, u32 column count
  per column: u32 name length, name bytes ("Name|FL=n" for fixed length),
              u8 type, u8 flags, u32 value count
  per value:  u16 length, value bytes
"""
import struct, os

def name(s):
    b = s.encode('cp1252')
    return struct.pack('<I', len(b)) + b

def column(cname, ctype, flags, values):
    out = name(cname) + struct.pack('<BBI', ctype, flags, len(values))
    for v in values:
        out += struct.pack('<H', len(v)) + v
    return out

def table(tname, columns):
    return name(tname) + struct.pack('<I', len(columns)) + b''.join(columns)

def image(tables):
    return struct.pack('<I', len(tables)) + b''.join(tables)

here = os.path.dirname(os.path.abspath(__file__))
def save(fname, data):
    with open(os.path.join(here, fname), 'wb') as f:
        f.write(data)
