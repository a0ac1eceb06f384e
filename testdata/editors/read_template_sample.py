#!/usr/bin/env python3
"""Reads the hardware template that the editor test TemplateEditorSample.Write
saved, without the program's code: the enciphered body followed by the
trailer "{MD5}" + the MD5 of the body (lower-case hex) + "{MD5}"; the body
deciphered with the data-file key "Wexlor" by the independent cipher of
common/db/crypt_check.py, read as ANSI (code page 1252) text, the XML
declaration cut off and the rest parsed with xml.etree. The description
holds the entity forms of the template format; they are turned back here
from the format's table.

Usage: read_template_sample.py <sample.exf>
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'db'))
from crypt_check import cipher_map  # noqa: E402

KEY = 'Wexlor'

# The entity table of the format, in its order: (entity form, plain text).
ENTITIES = [('&amp;', '&'), ('&lt;', '<'), ('&gt;', '>'), ('&quot;', '"'), ('&apos;', "'"),
            ('&amp;#196;', '\u00c4'), ('&amp;#214;', '\u00d6'), ('&amp;#215;', '\u00dc'), ('&amp;#223;', '\u00df'),
            ('&amp;#228;', '\u00e4'), ('&amp;#246;', '\u00f6'), ('&amp;#252;', '\u00fc'),
            ('&amp;#13;', '\n'), ('&amp;#10;', '\r')]

# What the test set through the editor.
EXPECTED = {
    'name': 'Pr\u00fcfstand 7',
    'id': '0x1A2B',
    'version': '2.1',
    'url': 'https://example.invalid/p7.pdf',
    'imagefile': '',
    'datalog': '0',
    'ext': 'false',
    'description': '\u00dcbersicht: Ein- & Ausg\u00e4nge[br]<zweite> Zeile',
    'inputs': [('Taster', 'DigIn', ['DigOut', 'Modul']), ('Schalter', 'DigIn', [])],
    'outputs': [('Lampe', 'DigOut', [])],
    'moduls': [('Anzeige', 'Modul', ['DigIn'])],
}


def plain(text):
    for form, char in reversed(ENTITIES):
        text = text.replace(form, char)
    for form, char in reversed(ENTITIES):
        text = text.replace(form.replace('amp;', '', 1), char)
    return text


def fail(message):
    print('template sample: ' + message)
    sys.exit(1)


def main(path):
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 42 or data[-5:] != b'{MD5}' or data[-42:-37] != b'{MD5}':
        fail('no digest trailer')
    body, digest = data[:-42], data[-37:-5].decode('ascii')
    out = subprocess.run(['md5sum'], input=body, stdout=subprocess.PIPE, check=True).stdout
    if out.split()[0].decode('ascii') != digest:
        fail('trailer %s, md5sum %s' % (digest, out.split()[0].decode('ascii')))
    table = cipher_map(KEY)
    inverse = bytearray(256)
    for plain_byte, cipher_byte in enumerate(table):
        inverse[cipher_byte] = plain_byte
    text = bytes(inverse[b] for b in body).decode('cp1252')
    if not text.startswith('<?xml'):
        fail('no declaration: %r' % text[:40])
    declaration, rest = text.split('>', 1)
    if 'version="1.0"' not in declaration or 'encoding="UTF-16"' not in declaration:
        fail('declaration %r' % declaration)
    device = ET.fromstring(rest.strip())
    if device.tag != 'device':
        fail('top element %s' % device.tag)
    attributes = {k.lower(): v for k, v in device.attrib.items()}
    if list(device.attrib) != ['ext', 'id', 'date', 'version', 'name', 'DataLog', 'URL', 'ImageFile']:
        fail('attributes %r' % list(device.attrib))
    problems = []
    for key in ('name', 'id', 'version', 'url', 'imagefile', 'datalog', 'ext'):
        if attributes.get(key) != EXPECTED[key]:
            problems.append('%s: %r, expected %r' % (key, attributes.get(key), EXPECTED[key]))
    date = attributes.get('date', '')
    if len(date) != 10 or date[4] != '/' or date[7] != '/':
        problems.append('date %r' % date)
    children = [c.tag for c in device]
    if children != ['description', 'inputs', 'outputs', 'moduls']:
        problems.append('children %r' % children)
    description = plain((device.find('description').text or '').strip())
    if description != EXPECTED['description']:
        problems.append('description %r, expected %r' % (description, EXPECTED['description']))
    entry_names = {'inputs': 'input', 'outputs': 'output', 'moduls': 'modul'}
    for listname, entryname in entry_names.items():
        ports = []
        for entry in device.find(listname):
            if entry.tag != entryname:
                problems.append('%s holds %s' % (listname, entry.tag))
            mutes = [m.get('name') for m in entry if m.tag == 'mutes']
            symbols = [s.get('name') for s in entry if s.tag == 'symbol']
            if [c.tag for c in entry][-1:] != ['symbol'] or len(symbols) != 1:
                problems.append('%s: the symbol is not the one last child' % entry.get('name'))
            ports.append((entry.get('name'), symbols[0] if symbols else None, mutes))
        if ports != EXPECTED[listname]:
            problems.append('%s %r, expected %r' % (listname, ports, EXPECTED[listname]))
    if problems:
        fail('; '.join(problems))
    print('template sample: read as expected')


if __name__ == '__main__':
    main(sys.argv[1])
