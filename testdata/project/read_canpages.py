#!/usr/bin/env python3
"""Reads the configuration pages that project_tests wrote for the fixture
projects of make_canpage_fixtures.py back into CAN messages and variables,
CANopen objects and J1939 parameter groups, and checks them against the
fixture models. Written from the page layout (24-bit words in 4 bytes, a
value as low byte, high byte, 0x00; erased FF FF FF 00), independent of the
program and of the encoder in make_canpage_fixtures.py.

usage: read_canpages.py <folder with <name>.page0 / .page1>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_canpage_fixtures import CANOPEN, J1939, NODE_ID, STD, num_value  # noqa: E402

ERASED = None
failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append('%s: %r instead of %r' % (what, actual, expected))


class Page:
    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        if len(self.data) != 2048:
            raise SystemExit('%s: %d bytes' % (path, len(self.data)))
        for o in range(3, 2048, 4):
            if self.data[o] != 0:
                raise SystemExit('%s: phantom byte at 0x%03X is not 0' % (path, o))

    def word(self, offset):
        b = self.data[offset:offset + 3]
        if b == b'\xff\xff\xff':
            return ERASED
        if b[2] != 0:
            raise SystemExit('third byte of the word at 0x%03X is not 0' % offset)
        return b[0] | b[1] << 8

    def dword(self, offset):
        high, low = self.word(offset), self.word(offset + 4)
        if high is ERASED and low is ERASED:
            return ERASED
        return (high << 16) | low

    def text(self, offset, n):
        raw = bytearray()
        for k in range(n // 2):
            w = self.word(offset + 4 * k)
            raw += bytes([w >> 8, w & 0xFF])
        return raw.split(b'\0')[0].decode('cp1252')


def at(items, index):
    return items[index] if index < len(items) else -1


def header(page, config, protocol):
    check('ProgId', page.word(0x000), config['ProgId'])
    check('header 1', page.word(0x004), 1)
    check('header FF', page.word(0x008), 0xFF)
    check('bit rate code', page.word(0x00C), config['EcuBaudCode'])
    if protocol is not None:
        check('protocol', page.word(0x010), protocol)


def read_standard(folder):
    page = Page(os.path.join(folder, 'canpages_std.page0'))
    model = STD
    header(page, model['config'], None)
    rx = []
    for n in range(20):
        low, high = page.word(0x200 + 8 * n), page.word(0x204 + 8 * n)
        if (low, high) != (0xFFFF, 0xFFFF):
            rx.append(high << 16 | low)
    tx = []
    for n in range(10):
        low, high, info = page.word(0x300 + 12 * n), page.word(0x304 + 12 * n), page.word(0x308 + 12 * n)
        tx.append(None if (low, high, info) == (0xFFFF, 0xFFFF, 0) else (high << 16 | low, info))
    rxv = [page.word(0x400 + 4 * n) for n in range(50)]
    txv = [page.word(0x540 + 4 * n) for n in range(40)]
    check('end mark', page.word(0x7F8), 0xCCCC)

    used = set(model['ids_in_use'])
    rows = model['messages']
    # Transmitted messages: the message rows in order, sent only when in use.
    tx_rows = [r for r in rows if r[1] == 0 and r[6] & 4]
    extended_by_variables = {r[2] for r in rows if r[1] != 0 and r[6] & 4 and r[6] & 1}
    for n, r in enumerate(tx_rows):
        _, _, ident, _, _, cycle, flags = r
        if ident not in used:
            check('tx message %d' % n, tx[n], None)
            continue
        extended = flags & 1 or ident in extended_by_variables
        length = cycle >> 12 or 8
        check('tx message %d' % n, tx[n], (ident | (0x80000000 if extended else 0),
                                             (cycle & 0x0FFF) | (length & 0xF) << 12))
    tx_ids = [r[2] for r in tx_rows]

    def variable(info):
        return {'message': (info >> 1) & 0x1F, 'bits': ((info >> 6) & 0xF) + 1, 'start': info >> 10,
                'mark': info & 1}

    def expected_bits(r):
        return {3: 1, 2: 8, 1: 16}.get(r[1], r[3])

    rx_rows = [r for r in rows if r[1] != 0 and r[6] & 2 and not r[6] & 4]
    tx_var_rows = [r for r in rows if r[1] != 0 and r[6] & 4]
    # Received messages are the identifiers of the received variables, in order.
    rx_expected = []
    for r in rows:
        if r[1] != 0 and r[6] & 2 and r[2] not in [i & 0x7FFFFFFF for i in rx_expected]:
            rx_expected.append(r[2] | (0x80000000 if r[6] & 1 else 0))
    check('rx messages', rx, rx_expected)
    for n, r in enumerate(rx_rows):
        v = variable(rxv[n])
        check('rx variable %s' % r[0], (at(rx, v['message']) & 0x7FFFFFFF, v['bits'], v['start'], v['mark']),
              (r[2], expected_bits(r), r[4] & 0x3F, 1))
    check('unused rx variables', set(rxv[len(rx_rows):]), {0})
    for n, r in enumerate(tx_var_rows):
        v = variable(txv[n])
        check('tx variable %s' % r[0], (at(tx_ids, v['message']), v['bits'], v['start'], v['mark']),
              (r[2], expected_bits(r), r[4] & 0x3F, 1))
    check('unused tx variables', set(txv[len(tx_var_rows):]), {0})


def read_canopen(folder):
    p0 = Page(os.path.join(folder, 'canpages_canopen.page0'))
    p1 = Page(os.path.join(folder, 'canpages_canopen.page1'))
    model = CANOPEN
    header(p0, model['config'], 1)
    objects = {}
    for e in model['dictionary']:
        objects[e['index']] = e

    def value(index, sub):
        e = objects.get(index)
        for el in e['elements'] if e else []:
            if el[0] == sub:
                return num_value(el[1])
        return 0xFFFFFFFF

    def enabled(index):
        return index in objects and objects[index]['enabled']

    check('0x1000', p0.dword(0x014), value(0x1000, 0) if enabled(0x1000) else 0)
    check('0x1001', p0.word(0x01C), value(0x1001, 0) & 0xFF)
    check('0x1005', p0.dword(0x020), value(0x1005, 0))
    check('0x1006 (disabled)', p0.dword(0x028), ERASED)
    # The overflow value of 0x1019 sits in the high word of 0x1007's slot.
    check('0x1019', p0.word(0x030), value(0x1019, 0))
    check('0x1007 low word', p0.word(0x034), value(0x1007, 0) & 0xFFFF)
    check('0x1008', p0.text(0x750, 20), objects[0x1008]['elements'][0][1][:19])
    check('0x1009', p0.text(0x778, 20), objects[0x1009]['elements'][0][1])
    check('0x100A (absent)', p0.word(0x7A0), ERASED)
    check('0x1014', p0.dword(0x7F0), NODE_ID + 0x80)
    check('0x1016', [p0.dword(0x038 + 8 * k) for k in range(5)],
          [v if v else ERASED for v in [value(0x1016, k) for k in range(1, 6)]])
    check('0x1017', p0.word(0x060), value(0x1017, 0))
    check('0x1018', [p0.dword(0x064 + 8 * k) for k in range(4)], [value(0x1018, k) for k in range(1, 5)])
    check('0x1200', (p0.dword(0x088), p0.dword(0x090)), (NODE_ID + 0x600, NODE_ID + 0x580))
    check('0x1028', [p0.dword(0x7C8 + 8 * k) for k in range(5)],
          [v if v else ERASED for v in [value(0x1028, k) for k in range(1, 6)]])
    check('0x102A', p0.word(0x7F8), value(0x102A, 0))
    check('0x1280', (p1.dword(0x720), p1.dword(0x728), p1.word(0x730)),
          (value(0x1280, 1), value(0x1280, 2), value(0x1280, 3)))
    for c in range(1, 5):
        check('0x%X (absent)' % (0x1280 + c), p1.dword(0x720 + 20 * c), ERASED)

    for n in range(9):
        comm = p0.dword(0x098 + 16 * n)
        index = 0x1400 + n
        valid = enabled(index) and value(index, 1) < 0x80000000
        if not valid:
            check('RPDO %d' % n, (comm, p0.word(0x138 + 68 * n)), (ERASED, ERASED))
            continue
        check('RPDO %d' % n, (comm, p0.word(0x0A0 + 16 * n), p0.word(0x0A4 + 16 * n)),
              (value(index, 1), value(index, 2) & 0xFFFF, value(index, 5) & 0xFFFF))
        check('RPDO %d mapping' % n, [p0.word(0x138 + 68 * n)] + [p0.dword(0x13C + 68 * n + 8 * k) for k in range(8)],
              [value(0x1600 + n, 0) & 0xFFFF] + [value(0x1600 + n, k) for k in range(1, 9)])
    for n in range(9):
        comm = p0.dword(0x3E0 + 20 * n)
        index = 0x1800 + n
        valid = enabled(index) and value(index, 1) < 0x80000000
        if not valid:
            check('TPDO %d' % n, (comm, p0.word(0x4A8 + 68 * n)), (ERASED, ERASED))
            continue
        check('TPDO %d' % n, (comm, p0.word(0x3E8 + 20 * n), p0.word(0x3EC + 20 * n), p0.word(0x3F0 + 20 * n)),
              (value(index, 1), value(index, 2) & 0xFFFF, value(index, 5) & 0xFFFF, value(index, 6) & 0xFFFF))
        check('TPDO %d mapping' % n, [p0.word(0x4A8 + 68 * n)] + [p0.dword(0x4AC + 68 * n + 8 * k) for k in range(8)],
              [value(0x1A00 + n, 0) & 0xFFFF] + [value(0x1A00 + n, k) for k in range(1, 9)])

    # Manufacturer objects back into (index, object type, elements).
    count = p1.word(0x000)
    decoded, e = [], 0
    for o in range(count):
        index, otype, n = p1.word(0x020 + 4 * o), p1.word(0x098 + 4 * o), p1.word(0x110 + 4 * o)
        elements = []
        for _ in range(n):
            access = p1.word(0x360 + 4 * e)
            elements.append((p1.word(0x188 + 4 * e), p1.word(0x274 + 4 * e), access & 7, bool(access & 8),
                             p1.word(0x44C + 4 * e), p1.dword(0x538 + 8 * e)))
            e += 1
        decoded.append((index, otype, elements))
    classes = {0x05: (3, 4, 5), 0x08: (6, 7, 8), 0x1A: (0x18, 0x19, 0x1A), 0x1D: (0x1B, 0x1C, 0x1D),
               0x20: (0x1E, 0x1F, 0x20)}

    def page_type(code):
        for written, codes in classes.items():
            if code in codes:
                return written
        return 0x0E

    expected, pointer = [], 0
    for ent in model['dictionary']:
        if ent['index'] < 0x2000:
            continue
        elements = []
        for sub, text, code, access, pdo in ent['elements']:
            elements.append((sub, page_type(code), access, bool(pdo), pointer, num_value(text) & 0xFFFFFFFF))
            pointer += 1
        if ent['enabled'] and elements:
            expected.append((ent['index'], ent['otype'], elements))
    check('manufacturer objects', decoded, expected)
    all_codes = [page_type(el[1]) for _, _, els in expected for el in els]
    counts = [p1.word(0x004 + 4 * c) for c in range(6)]
    check('class counters', counts, [all_codes.count(c) for c in (0x05, 0x08, 0x0E, 0x1A, 0x1D, 0x20)])
    check('end marks', (p1.word(0x7F8), p1.word(0x7FC)), (0xCCCC, 0xCCCC))


def read_j1939(folder):
    p0 = Page(os.path.join(folder, 'canpages_j1939.page0'))
    p1 = Page(os.path.join(folder, 'canpages_j1939.page1'))
    model = J1939
    header(p0, model['config'], 2)
    name = model['name']
    check('IdentifyNumber', p0.dword(0x014), name['IdentifyNumber'])
    fields = ['ManufacturerCode', 'ECU_Instance', 'FunctionInstance', 'Function', 'VehicleSystem',
              'VehicleSystemInstance', 'IndustryGroup', 'ArbitraryAdressCompatible', 'StartAddress']
    check('NAME', {f: p0.word(0x01C + 4 * k) for k, f in enumerate(fields)}, {f: name[f] for f in fields})
    pgns = model['pgns']
    check('PGN count', p0.word(0x040), len(pgns))
    check('SDN count', p0.word(0x044), sum(len(p[6]) for p in pgns))

    def entry(s):
        if s < 104:
            flag, message = p0.word(0x4C0 + 8 * s), p0.word(0x4C4 + 8 * s)
        else:
            flag, message = p1.word(8 * s - 0x340), p1.word(8 * s - 0x340 + 4)
        return flag, message, p1.word(0x1C0 + 4 * s), p1.word(0x440 + 4 * s)

    # A variable's pointer word is its running number over the list, not
    # the number the fixture's file stores.
    s, running = 0, 0
    for p, (pgn, priority, _, btx, cycle, inhibit, variables) in enumerate(pgns):
        record = (p0.dword(0x060 + 8 * p), p0.word(0x1A0 + 4 * p), p0.word(0x240 + 4 * p), p0.word(0x2E0 + 4 * p),
                  p0.word(0x380 + 4 * p), p0.word(0x420 + 4 * p))
        check('PGN record %d' % p, record, (pgn, 0x0100 if btx else 0, len(variables), cycle, inhibit, priority))
        # Walk the entries of this record: gaps move the offset on.
        offset, decoded = 0, []
        while len(decoded) < len(variables):
            flag, message, pointer, length = entry(s)
            s += 1
            if flag == 0x8000:
                check('gap pointer word', pointer, 0xFFFF)
                offset += length
                continue
            check('SDN flag', flag, 0)
            decoded.append((offset, length, pointer, message))
            offset += length
        check('SDNs of PGN 0x%X' % pgn, decoded,
              [(v[2], v[3], running + k, v[5]) for k, v in enumerate(variables)])
        running += len(variables)
    check('entries after the last', entry(s)[0], ERASED)
    check('end marks', (p1.word(0x7F8), p1.word(0x7FC)), (0xCCCC, 0xCCCC))
    return s


def main(folder):
    read_standard(folder)
    read_canopen(folder)
    entries = read_j1939(folder)
    if entries <= 104:
        failures.append('the J1939 fixture does not reach the second page (%d entries)' % entries)
    for line in failures:
        print(line)
    if failures:
        return 1
    print('configuration pages read back: standard CAN, CANopen, SAE J1939')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
