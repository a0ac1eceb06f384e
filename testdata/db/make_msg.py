#!/usr/bin/env python3
"""Writes the .msg fixtures: compound files (version 3, 512-byte sectors,
64-byte mini sectors, cutoff 4096) holding MAPI property streams, and damaged
copies. Written from the public compound-file and message formats."""
import os, struct, sys

SECT, MINI, CUTOFF = 512, 64, 4096
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF

def filetime(y, mo, d, h=0, mi=0, s=0):
    import datetime
    t = datetime.datetime(y, mo, d, h, mi, s) - datetime.datetime(1601, 1, 1)
    return (t.days * 86400 + t.seconds) * 10000000

def u16(text):
    return text.encode('utf-16-le') + b'\0\0'

class Node:
    def __init__(self, name, data=None, children=None):
        self.name, self.data, self.children = name, data, children

def props(header_len, entries):
    out = b'\0' * header_len
    for tag, value in entries:
        out += struct.pack('<IIQ', tag, 6, value)
    return out

def build(root_children):
    entries = []  # [name, type, node]
    def add(node, type_):
        entries.append([node, type_])
        return len(entries) - 1
    root = Node('Root Entry', children=root_children)
    add(root, 5)
    links = {}
    def walk(node, idx):
        ids = []
        for c in node.children:
            ids.append(add(c, 1 if c.children is not None else 2))
        # children as a right-sibling chain below the parent
        links[idx] = ids
        for c, i in zip(node.children, ids):
            if c.children is not None:
                walk(c, i)
    walk(root, 0)
    left = [NOSTREAM] * len(entries); right = [NOSTREAM] * len(entries); child = [NOSTREAM] * len(entries)
    for p, ids in links.items():
        if ids:
            child[p] = ids[0]
            for a, b in zip(ids, ids[1:]):
                right[a] = b
    # place stream data
    ministream = b''; big = []
    start = [0] * len(entries); size = [0] * len(entries)
    for i, (n, t) in enumerate(entries):
        if t != 2:
            continue
        size[i] = len(n.data)
        if len(n.data) < CUTOFF:
            start[i] = len(ministream) // MINI if n.data else END
            ministream += n.data + b'\0' * (-len(n.data) % MINI)
        else:
            big.append(i)
    minifat = []
    for i, (n, t) in enumerate(entries):
        if t == 2 and 0 < len(n.data) < CUTOFF:
            k = (len(n.data) + MINI - 1) // MINI
            s0 = start[i]
            for j in range(k):
                minifat.append(s0 + j + 1 if j + 1 < k else END)
    sectors = []  # bytes of each sector
    fat = []
    def chain(data):
        first = len(sectors)
        k = max(1, (len(data) + SECT - 1) // SECT)
        for j in range(k):
            sectors.append(data[j * SECT:(j + 1) * SECT].ljust(SECT, b'\0'))
            fat.append(first + j + 1 if j + 1 < k else END)
        return first
    for i in big:
        start[i] = chain(entries[i][0].data)
    root_start = chain(ministream) if ministream else END
    start[0] = root_start; size[0] = len(ministream)
    mf = b''.join(struct.pack('<I', v) for v in minifat)
    mf += struct.pack('<I', FREE) * (-len(minifat) % (SECT // 4))
    minifat_start = chain(mf) if minifat else END
    n_minifat = len(mf) // SECT
    direc = b''
    for i, (n, t) in enumerate(entries):
        name = n.name.encode('utf-16-le') + b'\0\0'
        e = name.ljust(64, b'\0') + struct.pack('<HBB', len(name), t, 1)
        e += struct.pack('<III', left[i], right[i], child[i]) + b'\0' * 16 + b'\0' * 4 + b'\0' * 16
        e += struct.pack('<II', start[i], size[i]) + b'\0' * 4
        assert len(e) == 128
        direc += e
    direc += b'\0' * (-len(direc) % SECT)
    dir_start = chain(direc)
    # FAT sectors themselves
    nfat = 1
    while (len(fat) + nfat) > nfat * (SECT // 4):
        nfat += 1
    fat_first = len(sectors)
    fat += [FATSECT] * nfat
    fat += [FREE] * (nfat * (SECT // 4) - len(fat))
    fb = b''.join(struct.pack('<I', v) for v in fat)
    for j in range(nfat):
        sectors.append(fb[j * SECT:(j + 1) * SECT])
    difat = [fat_first + j for j in range(nfat)] + [FREE] * (109 - nfat)
    hdr = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + b'\0' * 16
    hdr += struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
    hdr += struct.pack('<IIIIIIII', 0, nfat, dir_start, 0, CUTOFF, minifat_start, n_minifat, END) + struct.pack('<I', 0)
    hdr += b''.join(struct.pack('<I', v) for v in difat)
    assert len(hdr) == 512
    return hdr + b''.join(sectors)

def S(pid, typ):
    return '__substg1.0_%04X%04X' % (pid, typ)

ATTACH_DATA = bytes((i * 7 + 3) % 256 for i in range(CUTOFF))

def sample():
    recips = []
    for n, (name, addr, kind) in enumerate([('Anna Berg', 'anna@example.com', 1),
                                            ('Carl Dorn', "'<carl@example.org>'", 2)]):
        recips.append(Node('__recip_version1.0_#%08X' % n, children=[
            Node(S(0x3001, 0x001F), u16(name)),
            Node(S(0x39FE, 0x001F), u16(addr)),
            Node('__properties_version1.0', props(8, [(0x0C150003, kind)])),
        ]))
    attach = Node('__attach_version1.0_#00000000', children=[
        Node(S(0x3704, 0x001F), u16('bericht.txt')),
        Node(S(0x3707, 0x001F), u16('Bericht 2024.txt')),
        Node(S(0x3701, 0x0102), ATTACH_DATA),
        Node('__properties_version1.0', props(8, [])),
    ])
    top = [
        Node(S(0x0037, 0x001F), u16('Angebot Nr. 42')),
        Node(S(0x003D, 0x001F), u16('AW: ')),
        Node(S(0x1000, 0x001F), u16('Guten Tag,\r\nanbei das Angebot.\r\n')),
        Node(S(0x1035, 0x001E), b'<42@example.com>\0'),
        Node(S(0x0065, 0x001F), u16('/O=EXAMPLE/OU=FIRST/CN=MUELLER')),
        Node(S(0x800A, 0x001F), u16("'<mueller@example.com>'")),
        Node(S(0x8005, 0x001F), u16('Follow Up')),
        Node('__properties_version1.0', props(32, [
            (0x00390040, filetime(2024, 3, 1, 12, 34, 56)),
            (0x0E060040, filetime(1999, 12, 31, 23, 59, 58)),
            (0x00300040, filetime(2001, 1, 1)),
        ])),
    ] + recips + [attach]
    return build(top)

def small():
    # A message with one property, no recipients and no attachments.
    return build([Node(S(0x0037, 0x001E), b'Nur Betreff\0'),
                  Node('__properties_version1.0', props(32, []))])

def embedded():
    # A message that forwards another as an attachment: the attached
    # message's subject, recipient and dates are not the outer message's.
    def recip(n, name, addr, kind):
        return Node('__recip_version1.0_#%08X' % n, children=[
            Node(S(0x3001, 0x001F), u16(name)),
            Node(S(0x39FE, 0x001F), u16(addr)),
            Node('__properties_version1.0', props(8, [(0x0C150003, kind)])),
        ])
    inner = Node(S(0x3701, 0x000D), children=[
        Node(S(0x0037, 0x001F), u16('Inneres')),
        Node(S(0x0065, 0x001F), u16('inner.sender@example.net')),
        Node('__properties_version1.0', props(24, [(0x00390040, filetime(2010, 5, 6, 7, 8, 9))])),
        recip(0, 'Inner Person', 'inner@example.net', 3),
    ])
    attach = Node('__attach_version1.0_#00000000', children=[
        Node(S(0x3707, 0x001F), u16('Inneres.msg')),
        Node('__properties_version1.0', props(8, [])),
        inner,
    ])
    return build([
        Node(S(0x0037, 0x001F), u16('Weitergeleitet')),
        Node(S(0x0C1A, 0x001F), u16('outer@example.com')),
        Node('__properties_version1.0', props(32, [(0x00390040, filetime(2024, 1, 2, 3, 4, 5))])),
        recip(0, 'Outer Person', 'to@example.com', 1),
        attach,
    ])

def main(out):
    good = sample()
    files = {'sample.msg': good, 'small.msg': small(), 'embedded.msg': embedded(),
             'truncated.msg': good[:300],
             'badsig.msg': b'\x00' + good[1:],
             'byteorder.msg': good[:28] + b'\xff\xfe' + good[30:],
             'version4.msg': good[:26] + struct.pack('<HHH', 4, 0xFFFE, 12) + good[32:]}
    # Hostile: the directory sector names itself in the FAT; the stream sizes
    # claim 4 GB; the first sibling links point back at the root.
    dir_start = struct.unpack_from('<I', good, 48)[0]
    fat_sector = struct.unpack_from('<I', good, 76)[0]
    loop = bytearray(good)
    struct.pack_into('<I', loop, 512 + fat_sector * SECT + dir_start * 4, dir_start)
    files['dirloop.msg'] = bytes(loop)
    huge = bytearray(good)
    cyc = bytearray(good)
    nentries = 0
    off = 512 + dir_start * SECT
    while off + 128 <= len(good) and good[off + 66] != 0:
        if good[off + 66] == 2:
            struct.pack_into('<I', huge, off + 120, 0xFFFFFFF0)
        if good[off + 66] in (1, 2):
            struct.pack_into('<I', cyc, off + 72, 0)  # right sibling: the root
            struct.pack_into('<I', cyc, off + 68, nentries)  # left sibling: itself
        nentries += 1
        off += 128
    files['hugesize.msg'] = bytes(huge)
    files['cycle.msg'] = bytes(cyc)
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)

if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'msg'))
