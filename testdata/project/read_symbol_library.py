#!/usr/bin/env python3
"""Reads a symbol library written by project_tests (SymbolLibrarySample.Write)
with a reader of the text-database file image of its own, and checks the rows
that the symbol tables must hold.

File image (all integers little-endian, no header): u32 table count; per
table: u32 name length, name bytes, u32 column count; per column: u32 name
length, name bytes (a fixed length appended as "|FL=n"), u8 type, u8 flags,
u32 value count, then per value u16 length and the value bytes.
Types: 1 byte, 2 double, 3 int64, 4 u32, 5 u16, 6 text (cp1252 + NUL),
7 data, 8 OLE date (double), 9 UTF-16LE + NUL unit.
"""
import struct
import sys

# The scrambler's alphabet pair of the code texts (a constant of the format).
PLAIN = ('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
         '!"#$%&()*+,-./:;<=>?@[]^_{|}')
STORED = '(>*YXIGp7/<@ZKt%-R=lU249dxqf}n8#ymLDJ6W).VbEh!3g_BM{Q,Po5CaA1r]$S[;H?|is+&"vTF^Owe:zNcu0jk'
MARKER = '[\x07]'


def read_image(data):
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise ValueError('image ends early at %d' % pos)
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    def u32():
        return struct.unpack('<I', take(4))[0]

    tables = []
    for _ in range(u32()):
        name = take(u32()).decode('cp1252')
        columns = []
        for _ in range(u32()):
            cname = take(u32()).decode('cp1252').split('|FL=')[0]
            ctype, flags = take(1)[0], take(1)[0]
            values = [take(struct.unpack('<H', take(2))[0]) for _ in range(u32())]
            columns.append((cname, ctype, flags, values))
        tables.append((name, columns))
    if pos != len(data):
        raise ValueError('%d bytes after the last table' % (len(data) - pos))
    return tables


def decode(ctype, raw):
    if ctype == 3:
        return struct.unpack('<q', raw)[0]
    if ctype in (2, 8):
        return struct.unpack('<d', raw)[0]
    if ctype == 6:
        return raw.split(b'\0')[0].decode('cp1252')
    if ctype == 7:
        return raw
    raise ValueError('unexpected type %d' % ctype)


def rows(tables, name):
    for tname, columns in tables:
        if tname == name:
            count = len(columns[0][3]) if columns else 0
            return [{c[0]: decode(c[1], c[3][i]) for c in columns} for i in range(count)]
    raise KeyError(name)


def unscramble(text):
    assert text.startswith(MARKER), text
    return ''.join(PLAIN[STORED.index(c)] if c in STORED else c for c in text[len(MARKER):])


def main(path):
    with open(path, 'rb') as f:
        tables = read_image(f.read())
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append('%s: got %r, want %r' % (what, got, want))

    check('tables', [t[0] for t in tables],
          ['tPrivate', 'tSymbolIndex', 'tInfo', 'tPorts', 'tProperties', 'tGfx', 'tBinary', 'tCode',
           'tUserObjects'])
    check('tGfx columns', [c[0] for c in dict(tables)['tGfx']],
          ['id', 'SymbolIndex', 'Type', 'Pos1', 'Pos2', 'Col1', 'Col2', 'Orientation', 'Page', 'Titel',
           'FontFace', 'FontSize', 'FontFlags', 'LineWeight', 'UTag', 'UValue', 'BitmapRef'])
    check('primary key flags', [c[2] for c in dict(tables)['tSymbolIndex']], [6, 0, 0])
    check('tPrivate', [(r['Item'], r['Value']) for r in rows(tables, 'tPrivate')], [('DB-Version', '1')])
    check('tSymbolIndex', [(r['SymbolID'], r['SymbolName'], r['SymbolPath']) for r in rows(tables, 'tSymbolIndex')],
          [(0, 'Timer{\u00b4}On', 'Timers'), (1, 'Second', 'Basic')])
    check('tInfo', [(r['SymbolIndex'], r['Item'], r['Value']) for r in rows(tables, 'tInfo')][:6],
          [(0, 'Vendor', 'Pevrin'), (0, 'Product', 'Vandrel'), (0, 'Content', 'Symbol'), (0, 'Version', '3'),
           (0, 'Name', 'Timer{\u00b4}On'), (0, 'Description', 'Delays a rising edge \u00e4\u00f6\u00fc')])
    check('tPorts', [(r['SymbolIndex'], r['Name'], r['Type'], r['Port']) for r in rows(tables, 'tPorts')],
          [(0, 'In', 'BOOL', 'IN'), (0, 'Out', 'BOOL', 'OUT'), (0, 'Count', 'INT', 'LOCAL'),
           (0, 'Reset', 'INT', 'IN'), (1, 'Q', 'INT', 'OUT')])
    check('tProperties', [(r['Name'], r['Type'], r['vInit'], r['vMin'], r['vMax'], r['Desc'], r['ImageFile'],
                           r['Digits'], r['Static']) for r in rows(tables, 'tProperties')],
          [('Delay', 'INT', 100, -5, 60000, 'Delay{\u00b4}s length in ms', '-12', 4, 1),
           ('Enabled', 'BOOL', 0, 0, 0, '', '1', 0, 0),
           ('Label', 'TXT', 0, 0, 0, '', 'O{\u00b4}Neil{\u00b4}s timer', 0, 0)])
    gfx = rows(tables, 'tGfx')
    check('tGfx', [(r['Type'], r['Pos1'], r['Pos2'], r['Col1'], r['Col2'], r['Orientation'], r['Page'],
                    r['Titel'], r['BitmapRef']) for r in gfx],
          [('BOX', '-10,20', '110,220', 0xFF00FF, -1, 90.5, 2, '', 1),
           ('TEXT', '0,0', '0,0', 0, 0, 0.0, 0, 'T{\u00b4}on', 0),
           ('TAG', '0,0', '0,0', 0, 0, 0.0, 0, '', 2)])
    code = {(r['SymbolIndex'], r['Type']): r['Code'] for r in rows(tables, 'tCode')}
    check('INIT code', unscramble(code[(0, 'INIT')]), "Count = 0; /* it{\u00b4}s {\u00b4}init{\u00b4} */")
    check('BODY code', unscramble(code[(0, 'BODY')]),
          'if (In) { Count++; }\r\nOut = Count > Delay; // "quoted" {braces}')
    check('empty code', (code[(1, 'INIT')], code[(1, 'BODY')]), (MARKER, MARKER))
    check('tUserObjects', [(r['Type'], r['BinaryID'], r['ObjectName'], r['Comment'])
                           for r in rows(tables, 'tUserObjects')],
          [('DAT', 3, 'notes{\u00b4}.txt', 'Jack\u00b4\u00b4s notes'), ('DAT', 4, 'big.bin', '')])

    objects = {}
    for r in rows(tables, 'tBinary'):
        objects.setdefault((r['SymbolIndex'], r['BinID']), []).append(r)
    for key, chunks in objects.items():
        chunks.sort(key=lambda r: r['ChunkID'])
        total = chunks[0]['TotalDataLen']
        check('chunk ids %r' % (key,), [c['ChunkID'] for c in chunks], list(range(1, len(chunks) + 1)))
        check('chunk count %r' % (key,), {c['TotalChunks'] for c in chunks}, {(total + 59999) // 60000})
        check('chunk sizes %r' % (key,), [c['DataLen'] for c in chunks],
              [min(60000, total - 60000 * i) for i in range(len(chunks))])
        check('chunk bytes %r' % (key,), [len(c['Data']) for c in chunks], [c['DataLen'] for c in chunks])
    joined = {k: b''.join(c['Data'] for c in v) for k, v in objects.items()}
    check('binary ids', sorted(joined), [(0, 1), (0, 2), (0, 3), (0, 4)])
    check('DAT bytes', joined[(0, 3)], bytes([0, 1, 2, 0x27, 0xFF, 0x80, 10, 13]))
    check('big bytes', joined[(0, 4)], bytes(i % 251 for i in range(60001)))
    for binid, (w, h, bpp) in ((1, (5, 3, 32)), (2, (3, 2, 24))):
        blob = joined[(0, binid)]
        size, _type, width, height, wbytes, planes, bits, _ptr = struct.unpack('<BiiiiHHI', blob[:25])
        check('bitmap %d header' % binid, (size, width, height, planes, bits), (24, w, h, 1, bpp))
        check('bitmap %d pixel bytes' % binid, len(blob) - 25, wbytes * height)
    if failures:
        print('\n'.join(failures))
        return 1
    print('symbol library rows as expected')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
