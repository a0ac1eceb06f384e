#!/usr/bin/env python3
"""Decodes the CANopen configuration pages that bus_tests generated for an
edited default master dictionary (model.json beside the pages) with the
page decoder of testdata/project: every enabled communication object, the
PDOs with their mappings and the manufacturer objects are read back from
the pages and compared with the model.

usage: read_canopen_pages.py <folder with canpages_canopen.page0/1 and model.json>
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'project'))
import make_canpage_fixtures  # noqa: E402
import read_canpages  # noqa: E402


def main(folder):
    with open(os.path.join(folder, 'model.json'), encoding='utf-8') as f:
        model = json.load(f)
    node_id = model.pop('node_id')
    dictionary = []
    for e in model['dictionary']:
        dictionary.append({'index': e['index'], 'name': e['name'], 'enabled': e['enabled'], 'otype': e['otype'],
                           'elements': [tuple(el) for el in e['elements']]})
    model['dictionary'] = dictionary
    # The decoder reads its model and node id from these two modules.
    make_canpage_fixtures.NODE_ID = node_id
    read_canpages.NODE_ID = node_id
    read_canpages.CANOPEN = model
    read_canpages.read_canopen(folder)
    user = [e for e in dictionary if e['index'] >= 0x2000 and e['enabled']]
    if not user:
        read_canpages.failures.append('no manufacturer object in the model')
    for line in read_canpages.failures:
        print(line)
    print('%d objects, %d failures' % (len(dictionary), len(read_canpages.failures)))
    return 1 if read_canpages.failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
