#!/usr/bin/env python3
"""Writes the database viewer's fixtures of grid_tests straight from the file
format of the text database (no program of this repository involved):

  viewer.db  two tables, tPrivate (ID number primary_key, Item text, Value
             text) with six rows and tUnits (ID number primary_key, Name
             text, Factor float) with two rows;
  not_a_database.txt  a text file that is no database.

File image (little-endian, no header): u32 table count; per table u32 name
length, name bytes, u32 column count; per column u32 name length, name bytes,
u8 type, u8 flags, u32 value count, then per value u16 length and the bytes.
Types: 2 double, 3 int64, 6 text (code page 1252 + NUL). Flag 0x06 marks a
primary key (numbered from 0).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

PRIVATE = [('PRO_VERSION', '4'), ('PRO_NAME', 'Pr\u00fcfstand S\u00fcd'), ('PRO_INFO', 'Gr\u00f6\u00dfe 3'),
           ('APP_VERSION', '1.2.3.4'), ('PROFIL', 'Stra\u00dfe'), ('P_CONF_MEMORY', '0x4C00')]
UNITS = [('Meter', 1.0), ('Zoll', 0.0254)]


def text(s):
    return s.encode('cp1252')


def column(name, ctype, flags, values):
    out = struct.pack('<I', len(text(name))) + text(name) + struct.pack('<BBI', ctype, flags, len(values))
    for v in values:
        out += struct.pack('<H', len(v)) + v
    return out


def table(name, columns):
    return struct.pack('<I', len(text(name))) + text(name) + struct.pack('<I', len(columns)) + b''.join(columns)


def number(v):
    return struct.pack('<q', v)


def main():
    private = table('tPrivate', [
        column('ID', 3, 0x06, [number(i) for i in range(len(PRIVATE))]),
        column('Item', 6, 0, [text(item) + b'\0' for item, _ in PRIVATE]),
        column('Value', 6, 0, [text(value) + b'\0' for _, value in PRIVATE]),
    ])
    units = table('tUnits', [
        column('ID', 3, 0x06, [number(i) for i in range(len(UNITS))]),
        column('Name', 6, 0, [text(name) + b'\0' for name, _ in UNITS]),
        column('Factor', 2, 0, [struct.pack('<d', f) for _, f in UNITS]),
    ])
    with open(os.path.join(HERE, 'viewer.db'), 'wb') as f:
        f.write(struct.pack('<I', 2) + private + units)
    with open(os.path.join(HERE, 'not_a_database.txt'), 'wb') as f:
        f.write(b'Kein Datenbankinhalt, nur Text.\r\n')


if __name__ == '__main__':
    main()
