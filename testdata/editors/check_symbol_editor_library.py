#!/usr/bin/env python3
"""Reads the libraries the symbol editor's sample cases (editors_tests,
SymbolEditorSample.*) wrote, with the library reader of the project tests
(testdata/project/read_symbol_library.py), and checks what the editor's
commands did to them: a new symbol from a base symbol, an exported and
imported symbol, a deleted symbol and a moved one. Every library starts
as the same fixture: AndGate and OrGate in "Logic", Timer'On in "Timers",
Root at the root."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'project'))
from read_symbol_library import read_image, rows  # noqa: E402


def load(folder, name):
    with open(os.path.join(folder, name), 'rb') as f:
        return read_image(f.read())


def index(tables):
    return {(r['SymbolName'], r['SymbolPath']): r['SymbolID'] for r in rows(tables, 'tSymbolIndex')}


def ports(tables, symbol):
    return [(r['Name'], r['Type'], r['Port']) for r in rows(tables, 'tPorts') if r['SymbolIndex'] == symbol]


def main(folder):
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append('%s: got %r, want %r' % (what, got, want))

    and_ports = [('A', 'BOOL', 'IN'), ('B', 'BOOL', 'IN'), ('Q', 'BOOL', 'OUT')]
    fixture = {('AndGate', 'Logic'), ('OrGate', 'Logic'), ('Timer{\u00b4}On', 'Timers'), ('Root', '')}

    new = load(folder, 'new.lib')
    ids = index(new)
    check('new: entries', set(ids), fixture | {('AndCopy', 'Logic')})
    if ('AndCopy', 'Logic') in ids:
        check('new: ports of the copy', ports(new, ids[('AndCopy', 'Logic')]), and_ports)
        check('new: a row of its own', ids[('AndCopy', 'Logic')] != ids[('AndGate', 'Logic')], True)

    exported = load(folder, 'exported.sym')
    check('export: ports in the file', sorted(p for p in
                                              [(r['Name'], r['Type'], r['Port']) for r in rows(exported, 'tPorts')]),
          and_ports)
    check('export: no other name', os.path.exists(os.path.join(folder, 'exported')), False)
    imported = load(folder, 'import.lib')
    ids = index(imported)
    check('import: entries', set(ids), fixture | {('AndGate', 'Timers')})
    if ('AndGate', 'Timers') in ids:
        check('import: ports', ports(imported, ids[('AndGate', 'Timers')]), and_ports)

    deleted = load(folder, 'delete.lib')
    ids = index(deleted)
    check('delete: entries', set(ids), fixture - {('OrGate', 'Logic')})
    before = index(new)
    gone = before.get(('OrGate', 'Logic'))
    for table in ('tPorts', 'tGfx', 'tInfo'):
        check('delete: rows of %s' % table, [r for r in rows(deleted, table) if r['SymbolIndex'] == gone], [])

    moved = load(folder, 'move.lib')
    ids = index(moved)
    check('move: entries', set(ids), fixture - {('Root', '')} | {('Moved', 'Neu\\Ordner')})
    check('move: same row', ids.get(('Moved', 'Neu\\Ordner')), before.get(('Root', '')))

    if failures:
        print('\n'.join(failures))
        return 1
    print('symbol editor libraries as expected')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
