#!/usr/bin/env python3
"""Compares an older project file with the file that the program wrote from it
on its first save (ProjectUpgradeSample.Write), table by table, with the
file-image reader of read_symbol_library.py (no program of this repository).

    check_project_upgrade.py OLD NEW [OLD NEW ...]

Every value of every row of the old file must stand in a row of the same
table of the new file (the new file may have more columns). Rows are matched
without their primary keys, which the engine numbers anew. Values are compared
as what they mean: a number written as text compares by its value ("0x4C00"
and "19456"), a date by its day and minute. Expected differences: the version
item (now "7"), the version history of the program (the running version
appended) and the one changed body code of the second symbol.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import struct  # noqa: E402

import read_symbol_library  # noqa: E402
from read_symbol_library import read_image, unscramble  # noqa: E402

CHANGED_BODY = 'Out = !In; // changed'
DATE_FORMS = (re.compile(r'^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d)(?::\d\d)?$'),
              re.compile(r'^(\d\d)\.(\d\d)\.(\d{4}) (\d\d):(\d\d)(?::\d\d)?$'))


def decode(ctype, raw):
    # The small integer types of the project's J1939 tables beside those of
    # the symbol tables.
    if ctype == 1:
        return raw[0] if raw else 0
    if ctype == 4:
        return struct.unpack('<I', raw)[0]
    if ctype == 5:
        return struct.unpack('<H', raw)[0]
    return read_symbol_library.decode(ctype, raw)


def meaning(value):
    if isinstance(value, str):
        text = value.strip()
        m = DATE_FORMS[0].match(text)
        if m:
            return ('date',) + tuple(int(g) for g in m.groups())
        m = DATE_FORMS[1].match(text)
        if m:
            d, mo, y, h, mi = (int(g) for g in m.groups())
            return ('date', y, mo, d, h, mi)
        try:
            return int(text, 0)
        except ValueError:
            pass
        if re.fullmatch(r'0[0-9]+', text):
            return int(text, 10)
        return value
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


# Values that the program reads by a rule of its own, compared by that rule:
# the memory layout is 0 only for the text "0x4c00" exactly (so the old
# "0x4C00" means layout 1, which is written "0x5c00"); a port flag is set only
# by "Y" (an empty text and "N" both mean not set).
def program_meaning(table, row):
    row = dict(row)
    if table == 'tPrivate' and row.get('Item') == 'P_CONF_MEMORY':
        row['Value'] = 0 if row['Value'] == 0x4c00 and row.get('_text') == '0x4c00' else 1
    if table == 'tPorts':
        for flag in ('Negated', 'WireFix'):
            if flag in row:
                row[flag] = row[flag] == 'Y'
    row.pop('_text', None)
    return row


def table_rows(tables):
    out = {}
    for name, columns in tables:
        keys = [c[0] for c in columns if c[2] & 0x04]
        count = len(columns[0][3]) if columns else 0
        rows = []
        for i in range(count):
            row = {c[0]: meaning(decode(c[1], c[3][i])) for c in columns if c[0] not in keys}
            if name == 'tPrivate':
                row['_text'] = decode(6, columns[[c[0] for c in columns].index('Value')][3][i])
            rows.append(program_meaning(name, row))
        out[name] = (set(keys), rows)
    return out


def compare(old_path, new_path):
    failures = []
    with open(old_path, 'rb') as f:
        old = table_rows(read_image(f.read()))
    with open(new_path, 'rb') as f:
        new = table_rows(read_image(f.read()))
    for table, (_keys, rows) in old.items():
        if table not in new:
            failures.append('%s: table missing' % table)
            continue
        left = list(new[table][1])
        for row in rows:
            want = dict(row)
            if table == 'tPrivate' and want.get('Item') in ('GLOBAL_PROJECT_VERSION', 'APP_VERSION'):
                # Checked below.
                continue
            if table == 'tCode' and want.get('SymbolIndex') == 1 and want.get('Type') == 'BODY':
                continue
            match = None
            for candidate in left:
                if all(candidate.get(k, object()) == v for k, v in want.items()):
                    match = candidate
                    break
            if match is None:
                failures.append('%s: no row holds %r' % (table, want))
            else:
                left.remove(match)
    private = {r['Item']: r['Value'] for r in new['tPrivate'][1]}
    if private.get('GLOBAL_PROJECT_VERSION') != 7:
        failures.append('version item: %r' % private.get('GLOBAL_PROJECT_VERSION'))
    old_private = {r['Item']: r['Value'] for r in old['tPrivate'][1]}
    old_app = str(old_private.get('APP_VERSION'))
    if not str(private.get('APP_VERSION', '')).startswith(old_app):
        failures.append('program versions: %r does not begin with %r' % (private.get('APP_VERSION'), old_app))
    bodies = [r['Code'] for r in new['tCode'][1] if r['SymbolIndex'] == 1 and r['Type'] == 'BODY']
    if [unscramble(b) for b in bodies] != [CHANGED_BODY]:
        failures.append('changed body code: %r' % [unscramble(b) for b in bodies])
    return failures


def main(args):
    if not args or len(args) % 2:
        print(__doc__)
        return 2
    failed = False
    for old_path, new_path in zip(args[0::2], args[1::2]):
        failures = compare(old_path, new_path)
        for f in failures:
            print('%s: %s' % (os.path.basename(new_path), f))
        failed = failed or bool(failures)
        if not failures:
            print('%s keeps every value of %s' % (new_path, old_path))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
