#!/usr/bin/env python3
"""Files chosen as the symbol library, on the Linux side.

Prepares a folder with a copy of the project fixture project_v7.vdp, a CAN
library canlib.kcl written here from the text-database file image (tables
tProperties and tCanLib with one row each) and an empty file neu.lib (what a
new database file is), keeps copies of the first two, runs
SymbolLibraryPaneSample.OpenForeignAndNewFiles of editors_tests.exe on it,
then compares the project and the CAN library byte for byte with their
copies and reads neu.lib back with the image reader of
testdata/project/read_symbol_library.py: the nine symbol tables, no symbol.
"""
import filecmp
import os
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')
sys.path.insert(0, os.path.join(ROOT, 'cmake', 'gtest'))
sys.path.insert(0, os.path.join(ROOT, 'testdata', 'project'))
import kelmio_testprogram  # noqa: E402
from read_symbol_library import read_image, rows  # noqa: E402

TEXT, NUMBER = 6, 3
SYMBOL_TABLES = ['tPrivate', 'tSymbolIndex', 'tInfo', 'tPorts', 'tProperties', 'tGfx', 'tBinary', 'tCode',
                 'tUserObjects']


def value(ctype, v):
    if ctype == TEXT:
        return v.encode('cp1252') + b'\0'
    return struct.pack('<q', v)


def image(tables):
    out = struct.pack('<I', len(tables))
    for name, columns in tables:
        out += struct.pack('<I', len(name)) + name.encode('cp1252') + struct.pack('<I', len(columns))
        for cname, ctype, values in columns:
            out += struct.pack('<I', len(cname)) + cname.encode('cp1252') + bytes((ctype, 0))
            out += struct.pack('<I', len(values))
            for v in values:
                raw = value(ctype, v)
                out += struct.pack('<H', len(raw)) + raw
    return out


def can_library():
    return image([
        ('tProperties', [('Property', TEXT, ['Version']), ('Value', TEXT, ['2']), ('ExtraInfo', TEXT, [''])]),
        ('tCanLib', [('Library', TEXT, ['Motor']), ('VarName', TEXT, ['Drehzahl']), ('Direction', TEXT, ['RX']),
                     ('MsgID', NUMBER, [0x181]), ('Offset', NUMBER, [0]), ('Length', NUMBER, [16]),
                     ('Extended', NUMBER, [0])]),
    ])


def main():
    emulator, exe, out_dir = sys.argv[1:4]
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(os.path.join(out_dir, 'orig'))
    shutil.copyfile(os.path.join(ROOT, 'testdata', 'project', 'project_v7.vdp'), os.path.join(out_dir, 'projekt.vdp'))
    with open(os.path.join(out_dir, 'canlib.kcl'), 'wb') as f:
        f.write(can_library())
    open(os.path.join(out_dir, 'neu.lib'), 'wb').close()
    for name in ('projekt.vdp', 'canlib.kcl'):
        shutil.copyfile(os.path.join(out_dir, name), os.path.join(out_dir, 'orig', name))

    env = dict(os.environ, KELMIO_LIBPANE_SAMPLE='Z:' + os.path.abspath(out_dir).replace('/', '\\'))
    run = kelmio_testprogram.run([emulator, exe, '--gtest_filter=SymbolLibraryPaneSample.OpenForeignAndNewFiles'],
                                 env=env, cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, timeout=240)
    if run.returncode != 0:
        sys.exit('editors_tests.exe failed: %d' % run.returncode)
    failures = []
    for name in ('projekt.vdp', 'canlib.kcl'):
        if not filecmp.cmp(os.path.join(out_dir, name), os.path.join(out_dir, 'orig', name), shallow=False):
            failures.append('%s was changed' % name)
    with open(os.path.join(out_dir, 'neu.lib'), 'rb') as f:
        tables = read_image(f.read())
    if [t[0] for t in tables] != SYMBOL_TABLES:
        failures.append('neu.lib tables: %r' % [t[0] for t in tables])
    else:
        if rows(tables, 'tSymbolIndex'):
            failures.append('neu.lib holds symbols')
        if [(r['Item'], r['Value']) for r in rows(tables, 'tPrivate')] != [('DB-Version', '1')]:
            failures.append('neu.lib tPrivate: %r' % rows(tables, 'tPrivate'))
    if failures:
        sys.exit('\n'.join(failures))
    print('foreign files unchanged, the new library holds the nine symbol tables')


if __name__ == '__main__':
    main()
