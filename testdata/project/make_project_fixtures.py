#!/usr/bin/env python3
"""Writes the project files project_v1.vdp, project_v3.vdp, project_v6.vdp and
project_v7.vdp of project_tests, straight from the file format of the text
database (no program of this repository involved).

File image (little-endian, no header): u32 table count; per table u32 name
length, name bytes, u32 column count; per column u32 name length, name bytes,
u8 type, u8 flags, u32 value count, then per value u16 length and the bytes.
Types: 1 byte/bool, 2 double, 3 int64, 4 u32, 5 u16, 6 text (cp1252 + NUL),
7 data, 8 OLE date. Flag 0x06 marks a primary key (numbered from 0).

The files differ as the project file did over its versions: version 1 has no
version item and no BelongsToPage column, versions 1 and 3 have no SubID,
Enabled and PDO columns in tCanopenDictionary, version 6 has them.
"""
import os
import struct
import sys

TYPES = {'bool': 1, 'byte': 1, 'float': 2, 'number': 3, 'dword': 4, 'word': 5, 'text': 6, 'data': 7, 'date': 8}

SCHEMA = [
    ('tPrivate', 'ID number primary_key, Item text, Value text'),
    ('tSymbolIndex', 'SymbolID number primary_key, SymbolName text, SymbolPath text, LocalID number'),
    ('tInfo', 'id number primary_key, SymbolIndex number, Item text, Value text, DateValue date, BinID number'),
    ('tPorts', 'id number primary_key, SymbolIndex number, Name text, Type text, Port text, Negated text, '
               'WireFix text, WireInit number'),
    ('tProperties', 'id number primary_key, SymbolIndex number, Name text, Type text, vInit number, vMin number, '
                    'vMax number, Desc text, ImageFile text, Digits number, Static number'),
    ('tGfx', 'id number primary_key, SymbolIndex number, Type text, Pos1 text, Pos2 text, Col1 number, '
             'Col2 number, Orientation float, Page number, Titel text, FontFace text, FontSize number, '
             'FontFlags number, LineWeight number, UTag text, UValue text, BitmapRef number'),
    ('tBinary', 'SymbolIndex number, BinID number, ChunkID number, TotalChunks number, TotalDataLen number, '
                'DataLen number, Data data'),
    ('tCode', 'id number primary_key, SymbolIndex number, Type text, Code text'),
    ('tUserObjects', 'id number primary_key, SymbolIndex number, Type text, BinaryID number, ObjectName text, '
                     'Comment text'),
    ('tHistory', 'id number primary_key, Name text, Version text, ChangeName text, Date text'),
    ('tConfigModul', 'id number primary_key, TYPE text, Flags number, Name text, SymbolFile text, SymbolName text, '
                     'RefID number, MuteModules text, AlternateNames text, AlternateSymbols text'),
    ('tCanMsgs', 'id number primary_key, Name text, Type number, ID number, Length number, Offset number, '
                 'CycleTime number, Flags number'),
    ('tCanopenDictionary', 'id number primary_key, EntryName text, EntryID number, ObjectType number, '
                           'ElementName text, Value text, Access number, Type number, SubID number, '
                           'Enabled number, PDO number'),
    ('tLocalIDs', 'SymbolID number, LocalID number, PageRefId number, PageRefName text, PageRef number, '
                  'Position text, BelongsToPage number'),
    ('tWireData', 'id number primary_key, StartSymbolLID number, OutName text, EndSymbolLID number, InName text, '
                  'RoutingInfo text'),
    ('tSAEJ1939Dict', 'id number primary_key, PGN dword, Priority byte, DataSize byte, bTX bool, Cycle_time dword, '
                      'Inhibit_time word, VarName text, MsgRefId word, Offset byte, length byte, PointerIndex byte, '
                      'Message_number word'),
    ('tSAEJ1939Msgs', 'id number primary_key, PGN dword, Priority byte, DataSize byte, DestinationAddress byte, '
                      'bTX bool'),
    ('tSAEJ1939Vars', 'id number primary_key, VarName text, MsgRefId byte, Offset byte, length byte'),
]

# The code scrambler's alphabet pair (a constant of the symbol tables).
PLAIN = ('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
         '!"#$%&()*+,-./:;<=>?@[]^_{|}')
STORED = '(>*YXIGp7/<@ZKt%-R=lU249dxqf}n8#ymLDJ6W).VbEh!3g_BM{Q,Po5CaA1r]$S[;H?|is+&"vTF^Owe:zNcu0jk'


def scramble(code):
    code = code.replace("'", '{\u00b4}')
    return '[\x07]' + ''.join(STORED[PLAIN.index(c)] if c in PLAIN else c for c in code)


def value_bytes(ctype, value):
    if value is None:
        return {1: b'\0', 2: b'\0' * 8, 3: b'\0' * 8, 4: b'\0' * 4, 5: b'\0' * 2, 6: b'\0', 7: b'\0', 8: b'\0' * 8}[ctype]
    if ctype == 1:
        return struct.pack('<B', value)
    if ctype in (2, 8):
        return struct.pack('<d', value)
    if ctype == 3:
        return struct.pack('<q', value)
    if ctype == 4:
        return struct.pack('<I', value)
    if ctype == 5:
        return struct.pack('<H', value)
    if ctype == 6:
        return value.encode('cp1252') + b'\0'
    return bytes(value)


def image(tables):
    out = [struct.pack('<I', len(tables))]
    for name, columns, rows in tables:
        out += [struct.pack('<I', len(name)), name.encode('cp1252'), struct.pack('<I', len(columns))]
        for cname, ctype, flags in columns:
            out += [struct.pack('<I', len(cname)), cname.encode('cp1252'), bytes([ctype, flags]),
                    struct.pack('<I', len(rows))]
            for number, row in enumerate(rows):
                value = number if flags & 0x04 else row.get(cname)
                raw = value_bytes(ctype, value)
                out += [struct.pack('<H', len(raw)), raw]
    return b''.join(out)


def columns_of(definition, version, table):
    columns = []
    for part in definition.split(','):
        words = part.split()
        name, ctype = words[0], TYPES[words[1].lower()]
        if version < 2 and table == 'tLocalIDs' and name == 'BelongsToPage':
            continue
        if version < 6 and table == 'tCanopenDictionary' and name in ('SubID', 'Enabled', 'PDO'):
            continue
        columns.append((name, ctype, 0x06 if 'primary_key' in words else 0))
    return columns


def project(version):
    rows = {name: [] for name, _ in SCHEMA}
    private = rows['tPrivate']
    if version >= 2:
        private.append({'Item': 'GLOBAL_PROJECT_VERSION', 'Value': str(version)})
    private += [{'Item': 'PRO_VERSION', 'Value': '4'}, {'Item': 'PRO_NAME', 'Value': 'O~\u00b4Neil v%d' % version},
                {'Item': 'PRO_INFO', 'Value': 'Fixture'}, {'Item': 'PRO_DATE', 'Value': '2024-03-05 14:07:00'},
                {'Item': 'APP_VERSION', 'Value': '1.2.3.4'},
                {'Item': 'PRO_PAGE_00', 'Value': 'Main'}, {'Item': 'PRO_PAGE_01', 'Value': 'Outputs'},
                {'Item': 'P_CONF_PROG_ID', 'Value': '0x20'}, {'Item': 'P_CONF_MEMORY', 'Value': '0x4C00'},
                {'Item': 'CAN_OPEN_DeviceName', 'Value': 'Dev'},
                {'Item': 'CAN_OPEN_HeartbeatTimer', 'Value': '0x64'},
                {'Item': 'SAE-J1939-Address_IndustryGroup', 'Value': '7'},
                {'Item': 'SAE-J1939-Address_IdentifyNumber', 'Value': '0x0001ABCD'}]
    rows['tHistory'] = [{'Name': 'First', 'Version': '1.0', 'ChangeName': 'Jo', 'Date': '2020'}]
    rows['tConfigModul'] = [{'TYPE': 'INPUT', 'Flags': 3, 'Name': 'In1', 'RefID': 2},
                            {'TYPE': 'OUTPUTS', 'Flags': 1, 'Name': 'Skipped'}]
    rows['tCanMsgs'] = [{'Name': 'Msg', 'Type': 0, 'ID': 0x181, 'Length': 8, 'Offset': 0, 'CycleTime': 100,
                         'Flags': 4}]
    dictionary = rows['tCanopenDictionary']
    dictionary.append({'EntryName': 'Heartbeat', 'EntryID': 0x1017, 'ObjectType': 0, 'Enabled': 1})
    dictionary.append({'EntryID': 0x1017, 'ElementName': 'Time', 'Value': '0x1F', 'Access': 3, 'Type': 6,
                       'SubID': 7, 'PDO': 1})
    dictionary.append({'EntryID': 0x1017, 'ElementName': 'Node', 'Value': "$NODEID+1", 'Access': 1, 'Type': 5,
                       'SubID': 9, 'PDO': 0})
    # Two placed symbols, written as symbol 0 (LocalID 5) and symbol 1 (LocalID 6).
    for index, (name, local) in enumerate((('And', 5), ('Not', 6))):
        for item, value in (('Vendor', 'Pevrin'), ('Product', 'Vandrel'), ('Content', 'Symbol'), ('Version', '2'),
                            ('Name', name), ('Description', 'Fixture symbol')):
            rows['tInfo'].append({'SymbolIndex': index, 'Item': item, 'Value': value})
        rows['tPorts'].append({'SymbolIndex': index, 'Name': 'In', 'Type': 'BOOL', 'Port': 'IN', 'Negated': 'Y',
                               'WireFix': 'N', 'WireInit': 1})
        rows['tPorts'].append({'SymbolIndex': index, 'Name': 'Out', 'Type': 'BOOL', 'Port': 'OUT'})
        rows['tGfx'].append({'SymbolIndex': index, 'Type': 'BOX', 'Pos1': '0,0', 'Pos2': '40,30', 'LineWeight': 1,
                             'Orientation': 0.0})
        rows['tCode'].append({'SymbolIndex': index, 'Type': 'INIT', 'Code': scramble('')})
        rows['tCode'].append({'SymbolIndex': index, 'Type': 'BODY', 'Code': scramble("Out = !In; // it's %s" % name)})
        rows['tLocalIDs'].append({'SymbolID': index, 'LocalID': local, 'PageRefId': 0, 'PageRefName': '',
                                  'PageRef': 0, 'Position': '%d|%d' % (30 + index, 40), 'BelongsToPage': 1})
    rows['tWireData'] = [{'StartSymbolLID': 5, 'OutName': 'Out', 'EndSymbolLID': 6, 'InName': 'In',
                          'RoutingInfo': 'r'}]
    rows['tSAEJ1939Dict'] = [{'PGN': 0xFEF1, 'Priority': 6, 'DataSize': 8, 'bTX': 1, 'Cycle_time': 100,
                              'Inhibit_time': 0},
                             {'PGN': 0xFEF1, 'VarName': 'Speed', 'MsgRefId': 1, 'Offset': 8, 'length': 16,
                              'PointerIndex': 2, 'Message_number': 3}]
    tables = [(name, columns_of(definition, version, name), rows[name]) for name, definition in SCHEMA]
    return image(tables)


def main(folder):
    for version in (1, 3, 6, 7):
        with open(os.path.join(folder, 'project_v%d.vdp' % version), 'wb') as f:
            f.write(project(version))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
