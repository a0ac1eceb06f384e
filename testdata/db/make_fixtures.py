#!/usr/bin/env python3
"""Writes the database images that db_tests compare against, straight from
the file layout (see fixture_layout.py)."""
import struct, os, sys
sys.dont_write_bytecode = True
from fixture_layout import name, column, table, image, here, save

# One table T, one number column n, one row holding 5 (34 bytes).
one_row = image([table('T', [column('n', 3, 0, [struct.pack('<q', 5)])])])
assert len(one_row) == 34
save('one_row.db', one_row)

save('empty.db', b'')

# What the statements
#   create table Person rows ID number primary_key, Code text fixlength 20,
#                            Born date stamp_insert
#   create table Empty rows
#   create table Café rows Größe word
# give before any row exists.
save('schema.db', image([
    table('Person', [column('ID', 3, 0x06, []),
                     column('Code|FL=20', 6, 0x08, []),
                     column('Born', 8, 0x11, [])]),
    table('Empty', []),
    table('Caf\u00e9', [column('Gr\u00f6\u00dfe', 5, 0, [])]),
]))

# Every type, two rows.
save('all_types.db', image([table('Types', [
    column('b', 1, 0, [b'\x01', b'\xff']),
    column('f', 2, 0, [struct.pack('<d', 0.1), struct.pack('<d', -2.5)]),
    column('n', 3, 0x06, [struct.pack('<q', 5000000000), struct.pack('<q', -1)]),
    column('dw', 4, 0, [struct.pack('<I', 4294967295), struct.pack('<I', 7)]),
    column('w', 5, 0, [struct.pack('<H', 65535), struct.pack('<H', 0)]),
    column('t|FL=4', 6, 0x08, [b'abcd\x00', b'ab\x00\x00\x00']),
    column('d', 7, 0, [b'\x0a\xff', b'']),
    column('dt', 8, 0x11, [struct.pack('<d', 45000.5), struct.pack('<d', 0.0)]),
    column('u', 9, 0, ['A\u00e4B'.encode('utf-16-le') + b'\x00\x00', b'\x00\x00']),
])]))

# Damaged and foreign files.
full = open(os.path.join(here, 'all_types.db'), 'rb').read()
save('truncated.db', full[:len(full) - 7])
save('huge_count.db', struct.pack('<I', 1000000) + name('T') + struct.pack('<I', 0))
save('trailing.db', one_row + b'\x00')
save('foreign.db', b'Just a text file, no database.\r\n')
# A stored name longer than any statement can make.
save('long_name.db', image([table('T' * 1024, [])]))
# A fixed-length column whose stored name lacks the "|FL=" suffix and is so
# long that writing it back with the suffix would pass the 1,023-byte limit.
save('fixlength_long_name.db', image([table('T', [column('c' * 1019, 6, 0x08, [b'ab\x00'])])]))
# A stored name with a zero byte inside, on a fixed-length column.
save('zero_in_name.db', image([table('T', [column('a\x00b|FL=2', 6, 0x08, [b'x\x00\x00'])])]))
