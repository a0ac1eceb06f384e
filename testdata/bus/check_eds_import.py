#!/usr/bin/env python3
"""Compares device files with what the CANopen editor exports after
importing them, both read by python's configparser: every object that the
original's object lists name (user and profile objects, of a data type the
project has) is in the export with the same sub-indexes, names, access
types (rww and rwr included), data types and default values; the objects
of the communication area that the export holds carry the values of the
original. Compact storage counts as its sub-objects one by one. The
import's message (<exported.eds>.txt) names every object that stands in the
original but was not taken over: one that no list names, and one that a
list names but the export lacks, by its section ("[1a00]") or, when its data
type was refused, by its index ("0x2008").

usage: check_eds_import.py <original.eds> <exported.eds> [...]
"""
import configparser
import re
import sys

KNOWN_TYPES = {1, 2, 3, 4, 5, 6, 7, 9}


def read(path):
    eds = configparser.ConfigParser(strict=True, interpolation=None)
    eds.optionxform = str.lower
    with open(path, encoding='cp1252') as f:
        eds.read_file(f)
    return eds, {s.upper(): s for s in eds.sections()}


def number(text):
    return int(text[:-1], 16) if text.lower().endswith('h') else int(text, 0)


def value_text(text):
    text = (text or '').strip()
    if '$NODEID' in text.upper():
        return text.upper().replace(' ', '')
    try:
        return str(number(text))
    except ValueError:
        return text


def listed(eds, names):
    out = []
    for name in ('MandatoryObjects', 'OptionalObjects', 'ManufacturerObjects'):
        if name.upper() not in names:
            continue
        sec = eds[names[name.upper()]]
        count = number(sec.get('supportedobjects', '0'))
        out += [number(sec[str(n)]) for n in range(1, count + 1) if str(n) in sec]
    return out


def sub_objects(eds, names, index):
    """{sub-index: (name, access, data type, default)} of one object."""
    sec = eds[names['%04X' % index]]
    kind = number(sec.get('objecttype', '7'))
    one = lambda s, name=None: (name or s.get('parametername'), s.get('accesstype', '').lower(),
                                number(s.get('datatype', '0')), value_text(s.get('defaultvalue')))
    compact = number(sec.get('compactsubobj', '0')) if kind == 8 else 0
    if compact:
        subs = {0: ('NrOfObjects', 'ro', 5, str(compact))}
        given_names = eds[names['%04XNAME' % index]] if '%04XNAME' % index in names else {}
        values = eds[names['%04XVALUE' % index]] if '%04XVALUE' % index in names else {}
        for k in range(1, compact + 1):
            name, access, data_type, default = one(sec, given_names.get(str(k)) or sec.get('parametername') + str(k))
            subs[k] = (name, access, data_type, value_text(values[str(k)]) if str(k) in values else default)
        return subs
    if kind in (8, 9):
        subs = {}
        for s in eds.sections():
            m = re.fullmatch(r'%04Xsub([0-9A-F]+)' % index, s, re.IGNORECASE)
            if m:
                subs[int(m.group(1), 16)] = one(eds[s])
        return subs
    return {0: one(sec)}


def object_sections(eds):
    """{index: [section names]} of the sections that describe objects."""
    out = {}
    for s in eds.sections():
        m = re.fullmatch(r'([0-9A-F]{4})(SUB[0-9A-F]{1,2}|NAME|VALUE)?', s, re.IGNORECASE)
        if m:
            out.setdefault(int(m.group(1), 16), []).append(s)
    return out


def unnamed_skips(original, onames, enames, message):
    """The objects of the original that were not taken over and that the
    message does not name."""
    listed_indexes = set(listed(original, onames))
    text = message.upper()
    out = []
    for index, names in sorted(object_sections(original).items()):
        if index in listed_indexes and '%04X' % index in enames:
            continue
        if ('[%04X' % index) not in text and ('0X%04X' % index) not in text:
            out.append('[%s]' % names[0])
    return out


def compare(original_path, exported_path):
    failures = []
    original, onames = read(original_path)
    exported, enames = read(exported_path)
    with open(exported_path + '.txt', encoding='cp1252') as f:
        message = f.read()
    for name in unnamed_skips(original, onames, enames, message):
        failures.append('%s: %s was not taken over, and the message does not name it' % (exported_path, name))
    checked = 0
    for index in listed(original, onames):
        if index in (0x1010, 0x1011):
            continue
        expected = sub_objects(original, onames, index)
        if any(t not in KNOWN_TYPES for _, _, t, _ in expected.values()):
            continue
        where = '%s: object %04X' % (exported_path, index)
        if '%04X' % index not in enames:
            if index >= 0x2000:
                failures.append(where + ' is missing')
            continue
        actual = sub_objects(exported, enames, index)
        for sub, (name, access, data_type, default) in sorted(expected.items()):
            if sub not in actual:
                failures.append('%s sub %d is missing' % (where, sub))
                continue
            got = actual[sub]
            if index >= 0x2000:
                if (name, access, data_type, default) != got:
                    failures.append('%s sub %d: %r, exported %r' % (where, sub, (name, access, data_type, default),
                                                                    got))
            elif default != got[3]:
                failures.append('%s sub %d: default %r, exported %r' % (where, sub, default, got[3]))
            checked += 1
        if index >= 0x2000 and sorted(actual) != sorted(expected):
            failures.append('%s: sub-indexes %r, exported %r' % (where, sorted(expected), sorted(actual)))
    for line in failures:
        print(line)
    print('%s: %d sub-objects as in %s' % (exported_path, checked, original_path))
    return 1 if failures or not checked else 0


if __name__ == '__main__':
    args = sys.argv[1:]
    results = [compare(args[i], args[i + 1]) for i in range(0, len(args) - 1, 2)]
    sys.exit(1 if not results or any(results) else 0)
