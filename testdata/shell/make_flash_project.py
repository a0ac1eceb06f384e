#!/usr/bin/env python3
"""Writes the project that the console programmer builds and flashes into
the simulated unit: programming over CAN (interface 2), the unit's node 5,
standard CAN, the logic at 0x5C00. Written straight from the file format of
the text database by the writer of the project fixtures (no program of this
repository involved).

    make_flash_project.py OUT.vdp [--broken]

--broken gives a symbol whose body the compiler rejects (an unclosed
brace), for the build error of the console run.

The logic: a counter feeds a lamp; the lamp is the sink, so the counter's
block comes first in the generated code. The CAN variables make the
standard CAN configuration page; can_page() computes the page the unit must
receive with the page encoder of the configuration-page fixtures.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "project"))
from make_canpage_fixtures import standard_page  # noqa: E402
from make_project_fixtures import SCHEMA, columns_of, image, scramble  # noqa: E402

NODE = 5
BAUD_CODE = 2  # 250 kBit/s
# (Name, Type, ID, Length, Offset, CycleTime, Flags); Flags 1 29-bit, 2 rx, 4 tx
MESSAGES = [
    ('Command', 0, 0x205, 8, 0, 0, 2),
    ('Setpoint', 1, 0x205, 16, 0, 0, 2),
    ('Enable', 3, 0x205, 1, 16, 0, 2),
    ('Remote', 2, 0x18FF0105, 8, 8, 0, 2 | 1),
    ('Status', 0, 0x185, 8, 0, 100, 4),
    ('Count', 1, 0x185, 16, 0, 0, 4),
]
MODEL = {'config': {'ProgId': NODE, 'EcuBaudCode': BAUD_CODE, 'CanProtocol': 0}, 'messages': MESSAGES,
         'ids_in_use': []}


def can_page():
    """The 2048 bytes of the standard CAN page at 0xA000."""
    return bytes(standard_page(MODEL))


def project(broken=False, logic=True, device=None, messages=None, properties=None):
    """logic=False: the configuration and the CAN variables only, a page
    without symbols (the window case draws its logic itself). device: the
    hardware's device id (the unit type in bits 8 to 15), checked by the
    window's flash run against the unit. messages: other CAN variables
    (rows as MESSAGES). properties: integer properties of the symbols, rows
    (SymbolIndex, Name, value, vMin, vMax)."""
    rows = {name: [] for name, _ in SCHEMA}
    rows['tPrivate'] = [
        {'Item': 'GLOBAL_PROJECT_VERSION', 'Value': '7'},
        {'Item': 'PRO_VERSION', 'Value': '4'}, {'Item': 'PRO_NAME', 'Value': 'Flash demo'},
        {'Item': 'PRO_INFO', 'Value': 'Counter and lamp'}, {'Item': 'PRO_DATE', 'Value': '2026-12-15 10:00:00'},
        {'Item': 'APP_VERSION', 'Value': '1.0.0.0'}, {'Item': 'PRO_PAGE_00', 'Value': 'Main'},
        {'Item': 'P_CONF_NAME', 'Value': 'Demo unit'}, {'Item': 'P_CONF_PROG_INTERF', 'Value': '2'},
        {'Item': 'P_CONF_PROG_ECU_BAUD', 'Value': str(BAUD_CODE)}, {'Item': 'P_CONF_PROG_ID', 'Value': str(NODE)},
        {'Item': 'P_CONF_CAN_PROTOK', 'Value': '0'}, {'Item': 'P_CONF_MEMORY', 'Value': '0x5c00'},
    ]
    if device:
        rows['tPrivate'].append({'Item': 'P_CONF_DEVICEID', 'Value': device})
    symbols = [
        ('Counter', 5, [('Out', 'INT', 'OUT')], 'Out = Out + 1;'),
        ('Lamp', 6, [('In', 'INT', 'IN'), ('Lit', 'BOOL', 'LOCAL')],
         'Lit = In > 100;' + (' if (Lit) {' if broken else '')),
    ]
    if not logic:
        symbols = []
    for index, (name, local, ports, body) in enumerate(symbols):
        for item, value in (('Vendor', 'Pevrin'), ('Product', 'Vandrel'), ('Content', 'Symbol'),
                            ('Version', '1'), ('Name', name), ('Description', 'Demo symbol')):
            rows['tInfo'].append({'SymbolIndex': index, 'Item': item, 'Value': value})
        for port, ptype, kind in ports:
            rows['tPorts'].append({'SymbolIndex': index, 'Name': port, 'Type': ptype, 'Port': kind,
                                   'Negated': 'N', 'WireFix': 'N', 'WireInit': 0})
        rows['tGfx'].append({'SymbolIndex': index, 'Type': 'BOX', 'Pos1': '0,0', 'Pos2': '40,30',
                             'LineWeight': 1, 'Orientation': 0.0})
        rows['tCode'].append({'SymbolIndex': index, 'Type': 'INIT', 'Code': scramble('')})
        rows['tCode'].append({'SymbolIndex': index, 'Type': 'BODY', 'Code': scramble(body)})
        rows['tLocalIDs'].append({'SymbolID': index, 'LocalID': local, 'PageRefId': 0, 'PageRefName': '',
                                  'PageRef': 0, 'Position': '%d|40' % (30 + 60 * index), 'BelongsToPage': 0})
    for index, name, value, low, high in properties or []:
        rows['tProperties'].append({'SymbolIndex': index, 'Name': name, 'Type': 'INT', 'vInit': value, 'vMin': low,
                                    'vMax': high, 'Desc': 'Demo property', 'ImageFile': str(value), 'Digits': 0,
                                    'Static': 0})
    for name, rtype, ident, length, offset, cycle, flags in (MESSAGES if messages is None else messages):
        rows['tCanMsgs'].append({'Name': name, 'Type': rtype, 'ID': ident, 'Length': length, 'Offset': offset,
                                 'CycleTime': cycle, 'Flags': flags})
    rows['tWireData'] = [{'StartSymbolLID': 5, 'OutName': 'Out', 'EndSymbolLID': 6, 'InName': 'In',
                          'RoutingInfo': ''}] if logic else []
    tables = [(name, columns_of(definition, 7, name), rows[name]) for name, definition in SCHEMA]
    return image(tables)


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    with open(argv[0], 'wb') as f:
        f.write(project('--broken' in argv[1:]))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
