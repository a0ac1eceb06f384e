#!/usr/bin/env python3
"""Compiles the class library's resource script with windres, decompiles the
result (windres -O rc) and compares the database viewer's template 1014 with
its table: size, caption, font, and per control the id, the rectangle, the
class and the style bits that matter.

  check_dbviewer_template.py <windres> <PevrinCmnClasses.rc>
"""
import os
import re
import subprocess
import sys
import tempfile

WS_POPUP, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MAXIMIZEBOX = 0x80000000, 0x00C00000, 0x00080000, 0x00040000, 0x00010000
WS_VISIBLE, WS_CHILD, WS_BORDER, WS_VSCROLL, WS_TABSTOP = 0x10000000, 0x40000000, 0x00800000, 0x00200000, 0x00010000
DS_SETFONT = 0x40
CBS_DROPDOWNLIST, CBS_SORT = 0x3, 0x100
SS_BLACKFRAME = 0x7
ES_MULTILINE, ES_AUTOVSCROLL, ES_AUTOHSCROLL, ES_WANTRETURN = 0x4, 0x40, 0x80, 0x1000

# id: (class, rectangle, bits that must be set, bits that must be clear,
#      (mask, value) of the kind field)
EXPECTED = {
    -1: ('STATIC', (6, 6, 21, 8), WS_CHILD | WS_VISIBLE, 0, (0x1F, 0x0)),
    1021: ('COMBOBOX', (30, 6, 174, 138), WS_CHILD | WS_VISIBLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0,
           (0x3, CBS_DROPDOWNLIST)),
    1022: ('STATIC', (0, 24, 429, 180), WS_CHILD, WS_VISIBLE, (0x1F, SS_BLACKFRAME)),
    1024: ('EDIT', (0, 204, 429, 48),
           WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_BORDER |
           WS_TABSTOP, 0, (0, 0)),
}
KEYWORD_CLASS = {'LTEXT': 'STATIC', 'RTEXT': 'STATIC', 'CTEXT': 'STATIC', 'COMBOBOX': 'COMBOBOX', 'EDITTEXT': 'EDIT',
                 'PUSHBUTTON': 'BUTTON', 'DEFPUSHBUTTON': 'BUTTON', 'LISTBOX': 'LISTBOX'}


def number(token):
    return int(token, 0)


def decompiled(windres, script):
    with tempfile.TemporaryDirectory() as tmp:
        res = os.path.join(tmp, 'lib.res')
        subprocess.run([windres, '-I', os.path.dirname(os.path.abspath(script)), '-i', script, '-O', 'res',
                        '-o', res], check=True)
        return subprocess.run([windres, '-i', res, '-O', 'rc'], check=True, capture_output=True,
                              text=True, encoding='latin-1').stdout


def template(text, ident):
    match = re.search(r'^%d DIALOGEX[^\n]*?(\d+), (\d+), (\d+), (\d+)\n(.*?)^END' % ident, text, re.S | re.M)
    if not match:
        sys.exit('template %d not found' % ident)
    return tuple(int(v) for v in match.groups()[:4]), match.group(5)


def parse_controls(body):
    controls = {}
    for line in body.splitlines():
        line = line.strip()
        m = re.match(r'CONTROL "([^"]*)", (-?\w+), "([^"]*)", (0x[0-9a-fA-F]+), (-?\d+), (-?\d+), (\d+), (\d+)', line)
        if m:
            controls[number(m.group(2))] = (m.group(3).upper(), tuple(int(v) for v in m.groups()[4:8]),
                                            number(m.group(4)), m.group(1))
            continue
        m = re.match(r'(\w+) (?:"([^"]*)", )?(-?\w+), (-?\d+), (-?\d+), (\d+), (\d+), (0x[0-9a-fA-F]+)', line)
        if m and m.group(1) in KEYWORD_CLASS:
            controls[number(m.group(3))] = (KEYWORD_CLASS[m.group(1)], tuple(int(v) for v in m.groups()[3:7]),
                                            number(m.group(8)), m.group(2) or '')
    return controls


def main():
    windres, script = sys.argv[1], sys.argv[2]
    text = decompiled(windres, script)
    (x, y, w, h), body = template(text, 1014)
    failures = []
    if (x, y, w, h) != (0, 0, 429, 254):
        failures.append('size %r' % ((x, y, w, h),))
    style = re.search(r'^STYLE (0x[0-9a-fA-F]+)', body, re.M)
    wanted = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX
    if not style or number(style.group(1)) & wanted != wanted:
        failures.append('dialog style %s' % (style.group(1) if style else None))
    if '\nCAPTION "CQorFileDB-Viewer"' not in '\n' + body:
        failures.append('caption')
    if '\nFONT 8, "MS Shell Dlg"' not in '\n' + body:
        failures.append('font')
    controls = parse_controls(body)
    if sorted(controls) != sorted(EXPECTED):
        failures.append('control ids %r' % sorted(controls))
    for ident, (cls, rect, on, off, (mask, kind)) in EXPECTED.items():
        if ident not in controls:
            continue
        got_cls, got_rect, got_style, caption = controls[ident]
        if got_cls != cls:
            failures.append('%d: class %s' % (ident, got_cls))
        if got_rect != rect:
            failures.append('%d: rectangle %r' % (ident, got_rect))
        if got_style & on != on or got_style & off:
            failures.append('%d: style 0x%08x' % (ident, got_style))
        if mask and got_style & mask != kind:
            failures.append('%d: kind 0x%x' % (ident, got_style & mask))
        if ident == -1 and caption != 'Table:':
            failures.append('-1: text %r' % caption)
    if failures:
        print('template 1014 differs:\n  ' + '\n  '.join(failures))
        return 1
    print('template 1014 matches: %d controls' % len(controls))
    return 0


if __name__ == '__main__':
    sys.exit(main())
