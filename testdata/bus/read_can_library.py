#!/usr/bin/env python3
"""Reads a CAN library written by bus_tests (CanLibrarySample.Write) with the
reader of the text-database file image of testdata/project, and checks the
tables, their column types and the rows that the test wrote."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'project'))
from read_symbol_library import read_image, rows  # noqa: E402

TEXT, NUMBER = 6, 3


def main(path):
    with open(path, 'rb') as f:
        tables = read_image(f.read())
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append('%s: got %r, want %r' % (what, got, want))

    check('tables', [t[0] for t in tables], ['tProperties', 'tCanLib'])
    columns = dict(tables)
    check('tProperties columns', [(c[0], c[1]) for c in columns.get('tProperties', [])],
          [('Property', TEXT), ('Value', TEXT), ('ExtraInfo', TEXT)])
    check('tCanLib columns', [(c[0], c[1]) for c in columns.get('tCanLib', [])],
          [('Library', TEXT), ('VarName', TEXT), ('Direction', TEXT), ('MsgID', NUMBER), ('Offset', NUMBER),
           ('Length', NUMBER), ('Extended', NUMBER)])
    if not failures:
        check('tProperties', [(r['Property'], r['Value'], r['ExtraInfo']) for r in rows(tables, 'tProperties')],
              [('Version', '1', 'DB-Version'), ('CAN_PATH', 'O\u00b4Neil Motor', ''),
               ('CAN_PATH', 'Getriebe', 'Firma & S\u00f6hne')])
        check('tCanLib', [(r['Library'], r['VarName'], r['Direction'], r['MsgID'], r['Offset'], r['Length'],
                           r['Extended']) for r in rows(tables, 'tCanLib')],
              [('O\u00b4Neil Motor', 'Drehzahl', 'Tx', 0x12, 8, 16, 0),
               ('O\u00b4Neil Motor', 'K\u00fchlwasser', 'Rx', 0x1ABCDEF0, 3, 1, 1),
               ('Getriebe', 'Gang', 'Tx', 0x7FF, 60, 4, 0)])
    if failures:
        print('\n'.join(failures))
        return 1
    print('CAN library rows as expected')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
