#!/usr/bin/env python3
"""Writes the database images that the insert and query tests of db_tests
compare against, straight from the file layout (see fixture_layout.py)."""
import struct, sys
sys.dont_write_bytecode = True
from fixture_layout import column, table, image, save

def utf16z(s):
    return s.encode('utf-16-le') + b'\0\0'

# What these statements leave after "commit":
#   create table G rows ID number primary_key, Name text fixlength 4,
#     Flags dword, Wide unicode, Blob data, Due date, Ratio float,
#     Small byte, Half word
#   insert into G (Name, Flags, Wide, Blob, Due, Ratio, Small, Half) values
#     ('abcdef', 6, 'A\x00e4B', '0a,FF', '2024-02-29 10:00:00', 0.1, 300, 65537)
#   insert into G (Name) values ('ab')
#   insert into G (Name, Wide) values ('\u20ac\u00e9', 'caf\u00e9')
q = lambda v: struct.pack('<q', v)
d = lambda v: struct.pack('<d', v)
save('inserted.db', image([table('G', [
    column('ID', 3, 0x06, [q(0), q(1), q(2)]),
    column('Name|FL=4', 6, 0x08, [b'abcd\0', b'ab\0\0\0', b'\x80\xe9\0\0\0']),
    column('Flags', 4, 0, [struct.pack('<I', 6), b'\0' * 4, b'\0' * 4]),
    column('Wide', 9, 0, [utf16z('A\u00e4B'), b'\0\0', utf16z('caf\u00e9')]),
    column('Blob', 7, 0, [b'\x0a\xff', b'\0', b'\0']),
    column('Due', 8, 0, [d(float('45351.416667')), d(0), d(0)]),
    column('Ratio', 2, 0, [d(0.1), d(0), d(0)]),
    column('Small', 1, 0, [b'\x2c', b'\0', b'\0']),
    column('Half', 5, 0, [b'\x01\0', b'\0\0', b'\0\0']),
])]))
