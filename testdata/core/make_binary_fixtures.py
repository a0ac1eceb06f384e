#!/usr/bin/env python3
"""Writes the typed binary fixtures of core_tests straight from the file
layout (little-endian, no padding, texts in code page 1252), independently
of the classes under test. With --check it compares instead of writing."""
import datetime, os, struct, sys

here = os.path.dirname(os.path.abspath(__file__))


def ole_date(d):
    """OLE automation date: days since 1899-12-30, the time as the fraction."""
    delta = d - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def cp(text):
    return text.encode('cp1252')


FILES = {
    # CXFile: byte, word, dword, 64-bit, float, three strings (the last
    # one a character outside the code page), lines and a byte sequence.
    'xfile_typed.bin': b''.join([
        struct.pack('<BHIQf', 0x12, 0xFEDC, 0x89ABCDEF, 0x0102030405060708, 1.5),
        cp('Ma\u00df') + b'\0', b'\0', b'?\0',
        cp('Gr\u00fc\u00dfe\r\n'), b'\r\n', cp(' ' * 8 + 'einger\u00fcckt\r\n'), b'x\r\n',
        bytes([0x01, 0xFF, 0xFF]),
    ]),
    # CXFile dates: a valid date and an invalid one, each as its double.
    'xfile_date.bin': struct.pack('<dd', ole_date(datetime.datetime(2024, 2, 29, 13, 45, 30)), -1.5),
    # CXMemFile: byte, short, word, int, dword, int, float, double, 64-bit
    # signed and unsigned, three bytes.
    'memfile_typed.bin': struct.pack('<BhHiIifdqQ', 1, -2, 0xABCD, -3, 0xDEADBEEF, 7, 2.5, -0.25, -5,
                                     0x1122334455667788) + b'xyz',
}


def main():
    check = '--check' in sys.argv
    bad = 0
    for name, data in FILES.items():
        path = os.path.join(here, name)
        if check:
            with open(path, 'rb') as f:
                if f.read() != data:
                    print('differs from the layout:', name)
                    bad += 1
        else:
            with open(path, 'wb') as f:
                f.write(data)
    sys.exit(1 if bad else 0)


main()
