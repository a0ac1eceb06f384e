#!/usr/bin/env python3
"""Checks the project that bus_tests generated with the CAN pane's transmit
symbol for the variable "Lamp" in the transmitted message 0x20: the trigger
index that the generated C assigns is the position of 0x20 among the
transmitted messages of the standard CAN page (read with the page reader of
testdata/project/read_canpages.py), and the variable index that of Lamp
among the transmitted variables.

usage: check_canpane_trigger.py <folder with canpane_trigger.c / .page0>
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'project'))
from read_canpages import Page  # noqa: E402

MESSAGE = 0x20


def main(folder):
    page = Page(os.path.join(folder, 'canpane_trigger.page0'))
    with open(os.path.join(folder, 'canpane_trigger.c'), encoding='utf-8') as f:
        source = f.read()
    ids = []
    for n in range(10):
        low, high = page.word(0x300 + 12 * n), page.word(0x304 + 12 * n)
        if (low, high) == (0xFFFF, 0xFFFF):
            break
        ids.append(high << 16 | low)
    failures = []
    if MESSAGE not in ids:
        failures.append('0x%X not among the transmitted messages %r' % (MESSAGE, ids))
    triggers = re.findall(r'os_F_TriggerTx_os\._F_TRIGGER_TX\[(\d+)\] = Trigger\w*;', source)
    if len(triggers) != 1:
        failures.append('%d trigger assignments instead of 1' % len(triggers))
    elif MESSAGE in ids and int(triggers[0]) != ids.index(MESSAGE):
        failures.append('trigger index %s, the page has 0x%X at %d' % (triggers[0], MESSAGE, ids.index(MESSAGE)))
    # Lamp is the second transmitted variable (after Rpm in 0x10).
    if not re.search(r'_iaTxVarValue_os\[1\] = In\w*;', source):
        failures.append('the value is not written to the second transmitted variable')
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
