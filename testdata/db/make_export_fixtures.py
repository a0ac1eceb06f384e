#!/usr/bin/env python3
"""Writes the database images that the export and row-change tests of
db_tests compare against (layout as in make_fixtures.py)."""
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

def q(v): return struct.pack('<q', v)
def d(v): return struct.pack('<d', v)

here = os.path.dirname(os.path.abspath(__file__))
def save(fname, data):
    with open(os.path.join(here, fname), 'wb') as f:
        f.write(data)

# One table T, one number column n, one row holding 5: 34 bytes.
one = image([table('T', [column('n', 3, 0, [q(5)])])])
assert len(one) == 34
save('export_one_number.db', one)

# A keyed table with a fixed-length text, a data and a stamped date column,
# and a table without columns.
save('export_two_tables.db', image([
    table('Parts', [
        column('ID', 3, 0x06, [q(0), q(1)]),
        column('Name|FL=4', 6, 0x08, [b'ab\0\0\0', b'wxyz\0']),
        column('Blob', 7, 0, [b'\x0a\xff', b'']),
        column('When', 8, 0x11, [d(45000.5), d(45001.25)]),
    ]),
    table('Empty', []),
]))
