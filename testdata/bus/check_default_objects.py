#!/usr/bin/env python3
"""Checks the default object dictionaries that bus_tests wrote as EDS files
against the communication objects of the CANopen application layer (CiA
301), written down here by hand: index, object code, and per sub-index the
data type and the access. The slave file is the default as filled (only
the mandatory objects enabled); the master file has every object enabled.

usage: check_default_objects.py <folder with slave.eds and master.eds>
"""
import configparser
import os
import sys

VAR, ARRAY, RECORD = 7, 8, 9
U8, U16, U32, VSTR = 5, 6, 7, 9

# index: (object code, {sub-index: (data type, access)}); sub None for a VAR.
# The access is checked for the mandatory objects; that of the optional
# ones is left to the device (None).
MANDATORY = {
    0x1000: (VAR, {None: (U32, 'ro')}),                       # device type
    0x1001: (VAR, {None: (U8, 'ro')}),                        # error register
    0x1017: (VAR, {None: (U16, 'rw')}),                       # producer heartbeat time
    0x1018: (RECORD, {0: (U8, 'ro'), 1: (U32, 'ro'), 2: (U32, 'ro'),
                      3: (U32, 'ro'), 4: (U32, 'ro')}),       # identity object
    0x1200: (RECORD, {0: (U8, 'ro'), 1: (U32, 'ro'), 2: (U32, 'ro')}),   # SDO server
}


def pdo_comm(tx):
    subs = {0: (U8, None), 1: (U32, None), 2: (U8, None), 5: (U16, None)}
    if tx:
        subs[6] = (U8, None)
    return (RECORD, subs)


def pdo_map():
    subs = {0: (U8, None)}
    subs.update({k: (U32, None) for k in range(1, 9)})
    return (RECORD, subs)


OPTIONAL = {
    0x1005: (VAR, {None: (U32, None)}),    # COB-ID SYNC
    0x1006: (VAR, {None: (U32, None)}),    # communication cycle period
    0x1007: (VAR, {None: (U32, None)}),    # synchronous window length
    0x1008: (VAR, {None: (VSTR, None)}),   # manufacturer device name
    0x1009: (VAR, {None: (VSTR, None)}),   # manufacturer hardware version
    0x100A: (VAR, {None: (VSTR, None)}),   # manufacturer software version
    0x1014: (VAR, {None: (U32, None)}),    # COB-ID EMCY
    0x1016: (ARRAY, dict([(0, (U8, None))] + [(k, (U32, None)) for k in range(1, 6)])),
    0x1019: (VAR, {None: (U8, None)}),     # synchronous counter overflow value
    0x1028: (ARRAY, dict([(0, (U8, None))] + [(k, (U32, None)) for k in range(1, 6)])),
    0x102A: (VAR, {None: (U16, None)}),    # NMT inhibit time
}
for n in range(5):
    OPTIONAL[0x1280 + n] = (RECORD, {0: (U8, None), 1: (U32, None), 2: (U32, None), 3: (U8, None)})
for n in range(9):
    OPTIONAL[0x1400 + n] = pdo_comm(False)
    OPTIONAL[0x1600 + n] = pdo_map()
    OPTIONAL[0x1800 + n] = pdo_comm(True)
    OPTIONAL[0x1A00 + n] = pdo_map()

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append('%s: %r instead of %r' % (what, actual, expected))


def read(path):
    parser = configparser.ConfigParser(strict=True, interpolation=None)
    parser.optionxform = str.lower
    with open(path, encoding='cp1252') as f:
        parser.read_file(f)
    return parser


def listed(parser, section):
    s = parser[section]
    return [int(s[str(k)], 0) for k in range(1, int(s['supportedobjects']) + 1)]


def number(text):
    return int(text.strip(), 0)


def check_object(parser, name, index, expected):
    code, subs = expected
    section = '%04X' % index
    if not parser.has_section(section):
        failures.append('%s: no section [%s]' % (name, section))
        return
    s = parser[section]
    check('%s %s ObjectType' % (name, section), number(s.get('objecttype', '7')), code)
    if None in subs:
        check('%s %s DataType' % (name, section), number(s['datatype']), subs[None][0])
        if subs[None][1]:
            check('%s %s AccessType' % (name, section), s['accesstype'].lower(), subs[None][1])
        return
    for sub, (dtype, access) in subs.items():
        name_sub = '%04Xsub%X' % (index, sub)
        if not parser.has_section(name_sub):
            failures.append('%s: no section [%s]' % (name, name_sub))
            continue
        t = parser[name_sub]
        check('%s %s DataType' % (name, name_sub), number(t['datatype']), dtype)
        if access:
            check('%s %s AccessType' % (name, name_sub), t['accesstype'].lower(), access)


def main(folder):
    slave = read(os.path.join(folder, 'slave.eds'))
    check('slave mandatory list', sorted(listed(slave, 'MandatoryObjects')), sorted(MANDATORY))
    check('slave optional list', listed(slave, 'OptionalObjects'), [])
    for index, expected in MANDATORY.items():
        check_object(slave, 'slave', index, expected)

    master = read(os.path.join(folder, 'master.eds'))
    check('master mandatory list', sorted(listed(master, 'MandatoryObjects')), sorted(MANDATORY))
    check('master optional list', sorted(listed(master, 'OptionalObjects')), sorted(OPTIONAL))
    for table in (MANDATORY, OPTIONAL):
        for index, expected in table.items():
            check_object(master, 'master', index, expected)
    for line in failures:
        print(line)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
