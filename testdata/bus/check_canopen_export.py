#!/usr/bin/env python3
"""Checks what the CANopen editor's EDS export writes beyond the format
(check_eds.py checks that): the file version "1" of a project without
history, the BaudRate keys of the project's ECU bit-rate code (code 2 is
250 kbit/s, 5 is 125 kbit/s, 3 is 100 kbit/s, which has no key), and that a
user entry that was never ticked has no section.

usage: check_canopen_export.py <folder with code2.eds, code3.eds, code5.eds>
"""
import configparser
import os
import sys

RATES = ['10', '20', '50', '125', '250', '500', '800', '1000']
EXPECTED = {2: {'250'}, 3: set(), 5: {'125'}}
failures = []

for code, supported in EXPECTED.items():
    path = os.path.join(sys.argv[1], 'code%d.eds' % code)
    parser = configparser.ConfigParser(strict=True, interpolation=None)
    parser.optionxform = str.lower
    with open(path, encoding='cp1252') as f:
        parser.read_file(f)
    if parser['FileInfo'].get('fileversion') != '1':
        failures.append('%s: FileVersion %r' % (path, parser['FileInfo'].get('fileversion')))
    if parser['DeviceInfo'].get('productname') != 'Pr\u00fcfstand':
        failures.append('%s: ProductName %r' % (path, parser['DeviceInfo'].get('productname')))
    for rate in RATES:
        value = parser['DeviceInfo'].get('baudrate_' + rate)
        want = '1' if rate in supported else '0'
        if value != want:
            failures.append('%s: BaudRate_%s=%r instead of %s' % (path, rate, value, want))
    if parser.has_section('2001'):
        failures.append('%s: the disabled entry 0x2001 has a section' % path)
    if not parser.has_section('2000'):
        failures.append('%s: the enabled entry 0x2000 has no section' % path)

for line in failures:
    print(line)
print('%d failures' % len(failures))
sys.exit(1 if failures else 0)
