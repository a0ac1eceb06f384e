#!/usr/bin/env python3
"""Writes the exchange-file fixtures of bus_tests from the hand-written XML
files beside this script: their bytes enciphered with the data-file key
"Wexlor" by the independent cipher of common/db/crypt_check.py, followed by
the trailer "{MD5}" + the MD5 of the enciphered body (lower-case hex) +
"{MD5}".

  library.exf     library.xml with its trailer
  no_trailer.exf  library.xml without a trailer
  damaged.exf     library.exf with one byte of the trailer's digest flipped
  wrong_root.exf  wrong_root.xml (root "device") with its trailer
"""
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'common', 'db'))
from crypt_check import cipher_map  # noqa: E402

KEY = 'Wexlor'


def encipher(data):
    table = cipher_map(KEY)
    return bytes(table[b] for b in data)


def framed(body):
    return body + b'{MD5}' + hashlib.md5(body).hexdigest().encode('ascii') + b'{MD5}'


def read(name):
    with open(os.path.join(HERE, name), 'rb') as f:
        return f.read()


def main(folder):
    os.makedirs(folder, exist_ok=True)
    body = encipher(read('library.xml'))
    damaged = bytearray(framed(body))
    at = len(body) + 5 + 10            # a digit inside the digest
    damaged[at] = ord('1') if damaged[at] == ord('0') else ord('0')
    files = (('library.exf', framed(body)), ('no_trailer.exf', body), ('damaged.exf', bytes(damaged)),
             ('wrong_root.exf', framed(encipher(read('wrong_root.xml')))))
    for name, data in files:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else HERE)
