#!/usr/bin/env python3
"""Checks the CANopen configuration page and the generated C that bus_tests
wrote for its CANopen symbol project (CanOpenSymbolProjectSample.Write):
the object 0x2005 sub-index 1 has on the page the slot that the C
addresses in os_CanOpenPointer.

The project: a disabled object 0x2002 of two elements, an enabled array
0x2003, the object 0x2005 (sub-indexes 0 and 1). Slots go over the elements
of every object from 0x2000 on, in dictionary order, so 0x2005 sub 1 has
2 + (elements of 0x2003) + 1.

Pages are read with the page reader of testdata/project/read_canpages.py.

usage: check_canopen_symbol.py <folder>
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'project'))
from read_canpages import Page  # noqa: E402


def main(folder):
    p1 = Page(os.path.join(folder, 'canopen_symbol.page1'))
    failures = []
    count = p1.word(0x000)
    slots, e = {}, 0
    elements_of = {}
    for o in range(count):
        index, n = p1.word(0x020 + 4 * o), p1.word(0x110 + 4 * o)
        elements_of[index] = n
        for _ in range(n):
            slots[(index, p1.word(0x188 + 4 * e))] = p1.word(0x44C + 4 * e)
            e += 1
    if sorted(elements_of) != [0x2003, 0x2005]:
        failures.append('objects on the page: %s' % ['0x%X' % i for i in sorted(elements_of)])
    slot = slots.get((0x2005, 1))
    expected = 2 + elements_of.get(0x2003, 0) + 1
    if slot != expected:
        failures.append('slot of 0x2005/1 on the page: %r instead of %d' % (slot, expected))
    with open(os.path.join(folder, 'canopen_symbol.c'), encoding='utf-8') as f:
        code = f.read()
    used = [int(n) for n in re.findall(r'os_CanOpenPointer\[(\d+)\]', code)]
    if not used:
        failures.append('the C addresses no slot')
    elif set(used) != {slot}:
        failures.append('the C addresses slots %s, the page gives %r' % (sorted(set(used)), slot))
    for line in failures:
        print(line)
    if failures:
        return 1
    print('slot %d of 0x2005/1: page and C agree' % slot)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
