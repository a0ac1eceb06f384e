#!/usr/bin/env python3
"""Writes the configuration-page fixtures of project_tests into a folder:
three project files (canpages_std.vdp, canpages_canopen.vdp,
canpages_j1939.vdp), the CAN ids that placed bus symbols use
(canpages_std.ids, one decimal a line) and the pages the unit must receive
(<name>.page0, <name>.page1; 2048 bytes each), computed here from the page
layout and not by any program of this repository.

Page words: 24-bit program words in 4 bytes (three data bytes, least
significant first, then a phantom byte 0x00); erased = FF FF FF 00. A value
is one word: low byte, high byte, 0x00. A dword is two words, high half
first (CANopen, J1939). The standard CAN page writes identifiers as
bits 0-15, then bits 16-31.

Generation runs with node id NODE_ID; CANopen pointer numbers count the
elements of every entry from index 0x2000 on, in dictionary order. A J1939
variable's pointer word is its running number over the PGN list (PGNs and
their variables in order), whatever number the file stores: the J1939
fixture stores others (5, 7 | 0, 2 | 9, 10, ...), so that a generation
that took the stored ones gives other pages.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_project_fixtures import SCHEMA, columns_of, image  # noqa: E402

NODE_ID = 5
PAGE = 2048
END = 0xCCCC

# ---- The fixture models ----------------------------------------------------

STD = {
    'config': {'ProgId': 0x21, 'EcuBaudCode': 3, 'CanProtocol': 0},
    # (Name, Type, ID, Length, Offset, CycleTime, Flags); Flags 1 29-bit, 2 rx, 4 tx
    'messages': [
        ('Status', 0, 0x181, 8, 0, 100, 4),
        ('Extended', 0, 0x18FF1234, 3, 0, 0x3032, 4 | 1),
        ('Unused', 0, 0x190, 8, 0, 20, 4),
        ('Command', 0, 0x201, 8, 0, 0, 2),
        ('Run', 3, 0x201, 1, 0, 0, 2),
        ('Level', 2, 0x202, 8, 8, 0, 2),
        ('Pressure', 1, 0x1CFF0002, 16, 16, 0, 2 | 1),
        ('Setpoint', 4, 0x201, 12, 20, 0, 2),
        ('Speed', 1, 0x181, 16, 0, 0, 4),
        ('Mode', 4, 0x190, 4, 4, 0, 4),
        ('Ready', 3, 0x18FF1234, 1, 63, 0, 4 | 1),
    ],
    'ids_in_use': [0x181, 0x18FF1234, 0x201],
}


def entry(index, name, enabled=True, otype=7, elements=()):
    # elements: (SubID, Value text, Type, Access, PDO)
    return {'index': index, 'name': name, 'enabled': enabled, 'otype': otype, 'elements': list(elements)}


CANOPEN = {
    'config': {'ProgId': 0x05, 'EcuBaudCode': 6, 'CanProtocol': 1},
    'dictionary': [
        entry(0x1000, 'Device type', elements=[(0, '0x00020191', 0x07, 1, 0)]),
        entry(0x1001, 'Error register', elements=[(0, '0', 0x05, 1, 0)]),
        entry(0x1005, 'COB-ID SYNC', elements=[(0, '0x80', 0x07, 3, 0)]),
        entry(0x1006, 'Communication cycle', enabled=False, elements=[(0, '1000', 0x07, 3, 0)]),
        entry(0x1007, 'Sync window', elements=[(0, '0x00012345', 0x07, 3, 0)]),
        entry(0x1008, 'Device name', elements=[(0, 'Kelmio Steuerger\u00e4t 12', 0x09, 0, 0)]),
        entry(0x1009, 'Hardware version', elements=[(0, 'HW 1.2', 0x09, 0, 0)]),
        entry(0x1014, 'COB-ID EMCY', elements=[(0, '$NODEID+0x80', 0x07, 3, 0)]),
        entry(0x1016, 'Consumer heartbeat', elements=[(0, '2', 0x05, 1, 0), (1, '0x00050064', 0x07, 3, 0),
                                                       (2, '0', 0x07, 3, 0)]),
        entry(0x1017, 'Producer heartbeat', elements=[(0, '500', 0x06, 3, 0)]),
        entry(0x1018, 'Identity', otype=9, elements=[(0, '4', 0x05, 1, 0), (1, '0x0000ABCD', 0x07, 1, 0),
                                                     (2, '0x12', 0x07, 1, 0), (3, '0x00010002', 0x07, 1, 0),
                                                     (4, '0x98765432', 0x07, 1, 0)]),
        entry(0x1019, 'Sync overflow', elements=[(0, '0x10', 0x05, 3, 0)]),
        entry(0x1028, 'Emergency consumer', elements=[(0, '2', 0x05, 1, 0), (1, '0x81', 0x07, 3, 0),
                                                      (2, '0', 0x07, 3, 0)]),
        entry(0x102A, 'Inhibit EMCY', elements=[(0, '10', 0x06, 3, 0)]),
        entry(0x1200, 'SDO server', otype=9, elements=[(0, '2', 0x05, 1, 0), (1, '$NODEID+0x600', 0x07, 1, 0),
                                                       (2, '$NODEID+0x580', 0x07, 1, 0)]),
        entry(0x1280, 'SDO client', otype=9, elements=[(0, '3', 0x05, 1, 0), (1, '0x620', 0x07, 3, 0),
                                                       (2, '0x5A0', 0x07, 3, 0), (3, '0x20', 0x05, 3, 0)]),
        entry(0x1400, 'RPDO 1', otype=9, elements=[(0, '5', 0x05, 1, 0), (1, '$NODEID+0x200', 0x07, 3, 0),
                                                   (2, '0xFF', 0x05, 3, 0), (5, '100', 0x06, 3, 0)]),
        entry(0x1401, 'RPDO 2', otype=9, elements=[(0, '5', 0x05, 1, 0), (1, '0x80000300', 0x07, 3, 0),
                                                   (2, '0xFF', 0x05, 3, 0)]),
        entry(0x1600, 'RPDO 1 mapping', otype=9, elements=[(0, '2', 0x05, 3, 0), (1, '0x20000108', 0x07, 3, 0),
                                                           (2, '0x20020210', 0x07, 3, 0)]),
        entry(0x1601, 'RPDO 2 mapping', otype=9, elements=[(0, '1', 0x05, 3, 0), (1, '0x20000108', 0x07, 3, 0)]),
        entry(0x1800, 'TPDO 1', otype=9, elements=[(0, '6', 0x05, 1, 0), (1, '$NODEID+0x180', 0x07, 3, 0),
                                                   (2, '1', 0x05, 3, 0), (5, '0', 0x06, 3, 0), (6, '0', 0x05, 3, 0)]),
        entry(0x1A00, 'TPDO 1 mapping', otype=9, enabled=False,
              elements=[(0, '1', 0x05, 3, 0), (1, '0x20020320', 0x07, 3, 0)]),
        entry(0x2000, 'Outputs', otype=9, elements=[(0, '2', 0x04, 1, 0), (1, 'Text', 0x24, 3, 1),
                                                    (2, '1', 0x01, 3, 1)]),
        entry(0x2001, 'Disabled', enabled=False, elements=[(0, '7', 0x07, 3, 0)]),
        entry(0x2002, 'Values', otype=8, elements=[(0, '0x1234', 0x07, 3, 1), (1, '0x7F', 0x19, 2, 0),
                                                   (2, '0x8001', 0x1C, 2, 0), (3, '0xFFFFFFF0', 0x1F, 3, 1),
                                                   (4, '$NODEID+0x10', 0x0A, 1, 0)]),
        entry(0x2003, 'Empty', elements=[]),
    ],
}

J1939 = {
    'config': {'ProgId': 0x30, 'EcuBaudCode': 2, 'CanProtocol': 2},
    'name': {'ArbitraryAdressCompatible': 1, 'IndustryGroup': 2, 'VehicleSystemInstance': 3, 'VehicleSystem': 4,
             'Function': 5, 'FunctionInstance': 6, 'ECU_Instance': 7, 'ManufacturerCode': 0x123,
             'IdentifyNumber': 0x001ABCDE, 'StartAddress': 0x80},
    # (PGN, Priority, DataSize, bTX, Cycle_time, Inhibit_time, SDNs: (VarName, MsgRefId, Offset, length,
    #  PointerIndex, Message_number))
    'pgns': [
        (0xFEF1, 6, 8, 1, 100, 0, [('Speed', 1, 0, 8, 5, 11), ('Brake', 1, 16, 8, 7, 12)]),
        (0x18FF00, 3, 8, 0, 0, 50, [('Temp', 2, 4, 12, 0, 21), ('Volt', 2, 16, 8, 2, 22)]),
        (0xFEF2, 7, 8, 0, 1000, 0, []),
        (0xFF10, 6, 8, 1, 20, 10, [('Bit%d' % i, 3, 2 * i, 1, 9 + i, 100 + i) for i in range(50)]),
    ],
}

FIXTURES = {'canpages_std': STD, 'canpages_canopen': CANOPEN, 'canpages_j1939': J1939}


# ---- Values as the generation sees them --------------------------------------------

def num_value(text):
    """The numeric value of an element's text after generation: $NODEID
    forms with the node id, hex or decimal numbers, otherwise 0."""
    if '$NODEID' in text:
        plus = text.find('+')
        return NODE_ID + (int(text[plus + 1:], 0) if plus >= 0 else 0)
    try:
        return int(text, 0)
    except ValueError:
        return 0


def pointer_numbers(dictionary):
    counter = 0
    numbers = {}
    for e in dictionary:
        for k, _ in enumerate(e['elements']):
            if e['index'] >= 0x2000:
                numbers[(id(e), k)] = counter
                counter += 1
            else:
                numbers[(id(e), k)] = 0
    return numbers


# ---- Page writing ----------------------------------------------------------------------

def erased():
    return bytearray(b'\xff\xff\xff\x00' * (PAGE // 4))


def word(page, offset, value):
    value &= 0xFFFF
    page[offset] = value & 0xFF
    page[offset + 1] = value >> 8
    page[offset + 2] = 0


def dword(page, offset, value):
    value &= 0xFFFFFFFF
    word(page, offset, value >> 16)
    word(page, offset + 4, value & 0xFFFF)


def header(page, config):
    word(page, 0x000, config['ProgId'])
    word(page, 0x004, 1)
    word(page, 0x008, 0xFF)
    word(page, 0x00C, config['EcuBaudCode'])


def standard_page(model):
    page = erased()
    header(page, model['config'])
    rows = model['messages']
    if not rows:
        word(page, 0x010, 0)
        word(page, 0x7F8, END)
        return page
    tx, rx, rxv, txv = [], [], [], []   # tx: [id, info]; rxv/txv: [info, id]
    for _, rtype, ident, length, offset, cycle, flags in rows:
        marked = ident | 0x80000000 if flags & 1 else ident
        if rtype == 0:
            if flags & 4 and len(tx) < 10:
                tx.append([marked, cycle if cycle & 0xF000 else cycle | 0x8000])
            continue
        bits = {3: 1, 2: 8, 1: 16}.get(rtype, length)
        info = 1 | (((bits - 1) & 0xF) << 6 if bits else 0) | ((offset & 0x3F) << 10)
        if flags & 2 and all((r & 0x7FFFFFFF) != (ident & 0x7FFFFFFF) for r in rx) and len(rx) < 20:
            rx.append(marked)
        if flags & 4:
            if flags & 1:
                for t in tx:
                    if (t[0] & 0x7FFFFFFF) == (ident & 0x7FFFFFFF):
                        t[0] |= 0x80000000
            if len(txv) < 40:
                txv.append([info, ident])
        elif flags & 2 and len(rxv) < 50:
            rxv.append([info, ident])
    for v in rxv:
        for n, r in enumerate(rx):
            if (r & 0x7FFFFFFF) == (v[1] & 0x7FFFFFFF):
                v[0] |= n << 1
                break
    for v in txv:
        for n, t in enumerate(tx):
            if (t[0] & 0x7FFFFFFF) == (v[1] & 0x7FFFFFFF):
                v[0] |= n << 1
                break
    used = {i & 0x7FFFFFFF for i in model['ids_in_use']}
    for n in range(20):
        ident = rx[n] if n < len(rx) else 0xFFFFFFFF
        word(page, 0x200 + 8 * n, ident & 0xFFFF)
        word(page, 0x204 + 8 * n, ident >> 16)
    for n in range(10):
        ident, info = tx[n] if n < len(tx) else (0xFFFFFFFF, 0)
        if (ident & 0x7FFFFFFF) not in used or n >= len(tx):
            ident, info = 0xFFFFFFFF, 0
        word(page, 0x300 + 12 * n, ident & 0xFFFF)
        word(page, 0x304 + 12 * n, ident >> 16)
        word(page, 0x308 + 12 * n, info)
    for n in range(50):
        word(page, 0x400 + 4 * n, rxv[n][0] if n < len(rxv) else 0)
    for n in range(40):
        word(page, 0x540 + 4 * n, txv[n][0] if n < len(txv) else 0)
    word(page, 0x7F8, END)
    return page


def ansi_text(page, offset, text, n):
    raw = text.encode('cp1252')[:n - 1].ljust(n, b'\0')
    for k in range(0, n, 2):
        word(page, offset + 2 * k, (raw[k] << 8) | raw[k + 1])


TYPE_CLASSES = [((0x03, 0x04, 0x05), 0x05), ((0x06, 0x07, 0x08), 0x08), (None, 0x0E),
                ((0x18, 0x19, 0x1A), 0x1A), ((0x1B, 0x1C, 0x1D), 0x1D), ((0x1E, 0x1F, 0x20), 0x20)]


def type_class(code):
    for number, (codes, written) in enumerate(TYPE_CLASSES):
        if codes and code in codes:
            return number, written
    return 2, 0x0E


def canopen_pages(model):
    p0, p1 = erased(), erased()
    dictionary = model['dictionary']
    pointers = pointer_numbers(dictionary)

    def find(index):
        for e in reversed(dictionary):
            if e['index'] == index:
                return e
        return {'index': index, 'enabled': False, 'elements': [], 'otype': 0}

    def value(e, sub):
        for el in reversed(e['elements']):
            if el[0] == sub:
                return num_value(el[1]) & 0xFFFFFFFF
        return 0xFFFFFFFF

    def present(index):
        return find(index)['enabled']

    header(p0, model['config'])
    word(p0, 0x010, 1)
    word(p0, 0x014, 0)
    word(p0, 0x018, 0)
    if present(0x1000):
        dword(p0, 0x014, value(find(0x1000), 0))
    for index, offset, form in ((0x1001, 0x01C, 'byte'), (0x1005, 0x020, 'dword'), (0x1006, 0x028, 'dword'),
                                (0x1007, 0x030, 'dword')):
        if present(index):
            v = value(find(index), 0)
            word(p0, offset, v & 0xFF) if form == 'byte' else dword(p0, offset, v)
    for index, offset in ((0x1008, 0x750), (0x1009, 0x778), (0x100A, 0x7A0)):
        if present(index):
            texts = [el[1] for el in find(index)['elements'] if el[0] == 0]
            ansi_text(p0, offset, texts[0] if texts else '', 20)
    if present(0x1014):
        dword(p0, 0x7F0, value(find(0x1014), 0))
    if present(0x1016):
        for k in range(1, 6):
            v = value(find(0x1016), k)
            if v:
                dword(p0, 0x038 + 8 * (k - 1), v)
    if present(0x1017):
        word(p0, 0x060, value(find(0x1017), 0))
    if present(0x1018):
        for k in range(1, 5):
            dword(p0, 0x064 + 8 * (k - 1), value(find(0x1018), k))
    if present(0x1019):
        word(p0, 0x030, value(find(0x1019), 0))
    if present(0x1028):
        for k in range(1, 6):
            v = value(find(0x1028), k)
            if v:
                dword(p0, 0x7C8 + 8 * (k - 1), v)
    if present(0x102A):
        word(p0, 0x7F8, value(find(0x102A), 0))
    if present(0x1200):
        dword(p0, 0x088, value(find(0x1200), 1))
        dword(p0, 0x090, value(find(0x1200), 2))
    for c in range(5):
        if present(0x1280 + c):
            e = find(0x1280 + c)
            dword(p1, 0x720 + 20 * c, value(e, 1))
            dword(p1, 0x728 + 20 * c, value(e, 2))
            word(p1, 0x730 + 20 * c, value(e, 3))
    for n in range(9):
        comm = find(0x1400 + n)
        if comm['enabled'] and value(comm, 1) < 0x80000000:
            dword(p0, 0x098 + 16 * n, value(comm, 1))
            word(p0, 0x0A0 + 16 * n, value(comm, 2))
            word(p0, 0x0A4 + 16 * n, value(comm, 5))
            mapping = find(0x1600 + n)
            word(p0, 0x138 + 68 * n, value(mapping, 0))
            for k in range(1, 9):
                dword(p0, 0x13C + 68 * n + 8 * (k - 1), value(mapping, k))
    for n in range(9):
        comm = find(0x1800 + n)
        if comm['enabled'] and value(comm, 1) < 0x80000000:
            dword(p0, 0x3E0 + 20 * n, value(comm, 1))
            word(p0, 0x3E8 + 20 * n, value(comm, 2))
            word(p0, 0x3EC + 20 * n, value(comm, 5))
            word(p0, 0x3F0 + 20 * n, value(comm, 6))
            mapping = find(0x1A00 + n)
            word(p0, 0x4A8 + 68 * n, value(mapping, 0))
            for k in range(1, 9):
                dword(p0, 0x4AC + 68 * n + 8 * (k - 1), value(mapping, k))
    taken, counts = [], [0] * 6
    for e in dictionary:
        if e['index'] >= 0x2000 and e['enabled'] and len(taken) < 30 and e['elements']:
            taken.append(e['index'])
            for el in e['elements']:
                counts[type_class(el[2])[0]] += 1
    word(p1, 0x000, len(taken))
    for c in range(6):
        word(p1, 0x004 + 4 * c, counts[c])
    n = 0
    for o, index in enumerate(taken):
        e = find(index)
        word(p1, 0x020 + 4 * o, index)
        word(p1, 0x098 + 4 * o, e['otype'])
        word(p1, 0x110 + 4 * o, len(e['elements']))
        for k, (sub, text, code, access, pdo) in enumerate(e['elements']):
            if n >= 50:
                break
            word(p1, 0x188 + 4 * n, sub)
            word(p1, 0x274 + 4 * n, type_class(code)[1])
            word(p1, 0x360 + 4 * n, access | 8 if pdo else access)
            word(p1, 0x44C + 4 * n, pointers[(id(e), k)])
            dword(p1, 0x538 + 8 * n, num_value(text))
            n += 1
    word(p1, 0x7F8, END)
    word(p1, 0x7FC, END)
    return p0, p1


def j1939_pages(model):
    p0, p1 = erased(), erased()
    header(p0, model['config'])
    word(p0, 0x010, 2)
    name = model['name']
    dword(p0, 0x014, name['IdentifyNumber'])
    for offset, key in ((0x01C, 'ManufacturerCode'), (0x020, 'ECU_Instance'), (0x024, 'FunctionInstance'),
                        (0x028, 'Function'), (0x02C, 'VehicleSystem'), (0x030, 'VehicleSystemInstance'),
                        (0x034, 'IndustryGroup'), (0x038, 'ArbitraryAdressCompatible'), (0x03C, 'StartAddress')):
        word(p0, offset, name[key])
    pgns = model['pgns']
    word(p0, 0x040, len(pgns))
    word(p0, 0x044, sum(len(p[6]) for p in pgns))

    def entry_words(s, flag, message, pointer, length):
        if s < 104:
            word(p0, 0x4C0 + 8 * s, flag)
            word(p0, 0x4C4 + 8 * s, message)
        else:
            word(p1, 8 * s - 0x340, flag)
            word(p1, 8 * s - 0x340 + 4, message)
        word(p1, 0x1C0 + 4 * s, pointer)
        word(p1, 0x440 + 4 * s, length)

    s = sdns = gaps = 0
    running = 0  # the pointer word: the variable's running number, not the stored one
    for p, (pgn, priority, _, btx, cycle, inhibit, variables) in enumerate(pgns[:33]):
        dword(p0, 0x060 + 8 * p, pgn)
        word(p0, 0x1A0 + 4 * p, 0x0100 if btx else 0)
        word(p0, 0x240 + 4 * p, len(variables))
        word(p0, 0x2E0 + 4 * p, cycle)
        word(p0, 0x380 + 4 * p, inhibit)
        word(p0, 0x420 + 4 * p, priority)
        expected = 0
        for _, _, offset, length, _, message in variables:
            pointer = running
            running += 1
            if sdns == 100:
                break
            if offset != expected:
                if gaps == 60:
                    break
                entry_words(s, 0x8000, message, 0xFFFF, offset - expected)
                s += 1
                gaps += 1
            entry_words(s, 0, message, pointer, length)
            s += 1
            sdns += 1
            expected = offset + length
    word(p1, 0x7F8, END)
    word(p1, 0x7FC, END)
    return p0, p1


def pages_of(model):
    protocol = model['config']['CanProtocol']
    if protocol == 1:
        return canopen_pages(model)
    if protocol == 2:
        return j1939_pages(model)
    return standard_page(model), None


# ---- Project files ---------------------------------------------------------------------------

def project_file(model):
    rows = {name: [] for name, _ in SCHEMA}
    cfg = model['config']
    rows['tPrivate'] = [{'Item': 'GLOBAL_PROJECT_VERSION', 'Value': '7'}, {'Item': 'PRO_VERSION', 'Value': '4'},
                        {'Item': 'PRO_NAME', 'Value': 'Pages'}, {'Item': 'PRO_DATE', 'Value': '2024-03-05 14:07:00'},
                        {'Item': 'P_CONF_PROG_ID', 'Value': '%d' % cfg['ProgId']},
                        {'Item': 'P_CONF_PROG_ECU_BAUD', 'Value': '%d' % cfg['EcuBaudCode']},
                        {'Item': 'P_CONF_CAN_PROTOK', 'Value': '%d' % cfg['CanProtocol']},
                        {'Item': 'P_CONF_PROG_INTERF', 'Value': '2'}]
    for name, rtype, ident, length, offset, cycle, flags in model.get('messages', []):
        rows['tCanMsgs'].append({'Name': name, 'Type': rtype, 'ID': ident, 'Length': length, 'Offset': offset,
                                 'CycleTime': cycle, 'Flags': flags})
    for e in model.get('dictionary', []):
        rows['tCanopenDictionary'].append({'EntryName': e['name'], 'EntryID': e['index'], 'ObjectType': e['otype'],
                                           'Enabled': 1 if e['enabled'] else 0})
        for sub, text, code, access, pdo in e['elements']:
            rows['tCanopenDictionary'].append({'EntryID': e['index'], 'ElementName': 'Sub%d' % sub, 'Value': text,
                                               'Access': access, 'Type': code, 'SubID': sub, 'PDO': pdo})
    for key, v in model.get('name', {}).items():
        rows['tPrivate'].append({'Item': 'SAE-J1939-Address_' + key, 'Value': '0x%X' % v})
    for pgn, priority, size, btx, cycle, inhibit, variables in model.get('pgns', []):
        rows['tSAEJ1939Dict'].append({'PGN': pgn, 'Priority': priority, 'DataSize': size, 'bTX': btx,
                                      'Cycle_time': cycle, 'Inhibit_time': inhibit})
        for var, ref, offset, length, pointer, message in variables:
            rows['tSAEJ1939Dict'].append({'PGN': pgn, 'VarName': var, 'MsgRefId': ref, 'Offset': offset,
                                          'length': length, 'PointerIndex': pointer, 'Message_number': message})
    tables = [(name, columns_of(definition, 7, name), rows[name]) for name, definition in SCHEMA]
    return image(tables)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, model in FIXTURES.items():
        with open(os.path.join(folder, name + '.vdp'), 'wb') as f:
            f.write(project_file(model))
        with open(os.path.join(folder, name + '.ids'), 'w') as f:
            f.write(''.join('%d\n' % i for i in model.get('ids_in_use', [])))
        for number, page in enumerate(pages_of(model)):
            if page is not None:
                with open(os.path.join(folder, '%s.page%d' % (name, number)), 'wb') as f:
                    f.write(bytes(page))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'canpages'))
