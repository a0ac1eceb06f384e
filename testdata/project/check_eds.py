#!/usr/bin/env python3
"""Reads an EDS file that project_tests exported with python's configparser
(strict: no section or key twice) and checks what CiA 306 asks of an
electronic data sheet: the FileInfo, DeviceInfo, DummyUsage and Comments
sections with their keys, the three object lists with a section for every
listed object, the keys of every object and sub-object section, and the
time and date forms (hh:mm(AM|PM), mm-dd-yyyy).

usage: check_eds.py <file.eds>...
"""
import configparser
import re
import sys

ACCESS = {'ro', 'wo', 'rw', 'rwr', 'rww', 'const'}
failures = []


def need(condition, text):
    if not condition:
        failures.append(text)


def number(text):
    text = text.strip()
    if '$NODEID' in text.upper():
        return 0
    if text.lower().endswith('h'):
        return int(text[:-1], 16)
    return int(text, 0)


def main(path):
    eds = configparser.ConfigParser(strict=True, interpolation=None)
    eds.optionxform = str.lower   # CiA 306: keys are not case-sensitive
    with open(path, encoding='cp1252') as f:
        eds.read_file(f)
    sections = {s.upper(): s for s in eds.sections()}

    def section(name):
        return eds[sections[name.upper()]] if name.upper() in sections else None

    info = section('FileInfo')
    need(info is not None, 'no [FileInfo]')
    if info is not None:
        for key in ('FileName', 'FileVersion', 'FileRevision', 'EDSVersion', 'Description', 'CreationTime',
                    'CreationDate', 'CreatedBy', 'ModificationTime', 'ModificationDate', 'ModifiedBy'):
            need(key.lower() in info, '[FileInfo] without %s' % key)
        need(info.get('edsversion') == '4.0', 'EDSVersion is not 4.0')
        for key in ('creationtime', 'modificationtime'):
            m = re.fullmatch(r'(\d\d):(\d\d)(AM|PM)', info.get(key, ''))
            need(m and 1 <= int(m.group(1)) <= 12 and int(m.group(2)) < 60, '%s not hh:mm(AM|PM)' % key)
        for key in ('creationdate', 'modificationdate'):
            m = re.fullmatch(r'(\d\d)-(\d\d)-(\d{4})', info.get(key, ''))
            need(m and 1 <= int(m.group(1)) <= 12 and 1 <= int(m.group(2)) <= 31, '%s not mm-dd-yyyy' % key)

    device = section('DeviceInfo')
    need(device is not None, 'no [DeviceInfo]')
    if device is not None:
        for key in ('VendorName', 'VendorNumber', 'ProductName', 'ProductNumber', 'RevisionNumber', 'OrderCode',
                    'BaudRate_10', 'BaudRate_20', 'BaudRate_50', 'BaudRate_125', 'BaudRate_250', 'BaudRate_500',
                    'BaudRate_800', 'BaudRate_1000', 'SimpleBootUpMaster', 'SimpleBootUpSlave', 'Granularity',
                    'DynamicChannelsSupported', 'GroupMessaging', 'NrOfRxPDO', 'NrOfTxPDO', 'LSS_Supported'):
            need(key.lower() in device, '[DeviceInfo] without %s' % key)
        for key in [k for k in device if k.startswith('baudrate_')]:
            need(device[key] in ('0', '1'), '%s is neither 0 nor 1' % key)

    dummy = section('DummyUsage')
    need(dummy is not None, 'no [DummyUsage]')
    if dummy is not None:
        for n in range(1, 8):
            need('dummy%04d' % n in dummy, '[DummyUsage] without Dummy%04d' % n)
    comments = section('Comments')
    need(comments is not None and 'lines' in comments, 'no [Comments] with Lines')

    listed = []
    for name in ('MandatoryObjects', 'OptionalObjects', 'ManufacturerObjects'):
        objects = section(name)
        need(objects is not None, 'no [%s]' % name)
        if objects is None:
            continue
        count = number(objects.get('supportedobjects', '-1'))
        need(count >= 0, '[%s] without SupportedObjects' % name)
        for n in range(1, count + 1):
            need(str(n) in objects, '[%s] without entry %d' % (name, n))
            if str(n) in objects:
                listed.append(number(objects[str(n)]))
        need(len([k for k in objects if k != 'supportedobjects']) == max(count, 0),
             '[%s]: entries and SupportedObjects differ' % name)
    for index in (0x1000, 0x1001, 0x1018):
        need(index in listed, 'mandatory object %04X not listed' % index)
    need(len(listed) == len(set(listed)), 'an object is listed twice')

    def check_variable(sec, where):
        for key in ('ParameterName', 'ObjectType', 'DataType', 'AccessType', 'PDOMapping', 'DefaultValue'):
            need(key.lower() in sec, '[%s] without %s' % (where, key))
        need(sec.get('accesstype', '').lower() in ACCESS, '[%s] AccessType %r' % (where, sec.get('accesstype')))
        need(sec.get('pdomapping') in ('0', '1'), '[%s] PDOMapping %r' % (where, sec.get('pdomapping')))
        need(1 <= number(sec.get('datatype', '0')) <= 0x1B, '[%s] DataType %r' % (where, sec.get('datatype')))

    for index in listed:
        sec = section('%04X' % index)
        need(sec is not None, 'listed object %04X has no section' % index)
        if sec is None:
            continue
        need('parametername' in sec and 'objecttype' in sec, '[%04X] without ParameterName/ObjectType' % index)
        kind = number(sec.get('objecttype', '7'))
        if kind == 7:
            check_variable(sec, '%04X' % index)
            continue
        need(kind in (8, 9), '[%04X] ObjectType %d' % (index, kind))
        subs = [s for s in eds.sections() if re.fullmatch(r'%04Xsub[0-9A-F]+' % index, s, re.IGNORECASE)]
        need(number(sec.get('subnumber', '-1')) == len(subs), '[%04X] SubNumber and sub-sections differ' % index)
        for s in subs:
            check_variable(eds[s], s)

    for line in failures:
        print('%s: %s' % (path, line))
    if failures:
        return 1
    print('%s: %d objects, every required section and key present' % (path, len(listed)))
    return 0


if __name__ == '__main__':
    results = []
    for name in sys.argv[1:]:
        failures = []
        results.append(main(name))
    sys.exit(1 if not results or any(results) else 0)
