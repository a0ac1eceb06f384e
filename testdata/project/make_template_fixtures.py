#!/usr/bin/env python3
"""Writes the hardware-template fixtures of project_tests: XML texts
enciphered with the data-file key "Wexlor" by the independent cipher of
common/db/crypt_check.py, followed by the trailer "{MD5}" + the MD5 of the
enciphered body (lower-case hex) + "{MD5}".

  plain.exf      without the XML declaration, names in mixed case
  declared.exf   with the declaration and entity forms in the texts
  damaged.exf    as declared.exf, with a trailer digest that does not match
  ecu.exf        a control unit with data logging, a web data sheet and ports
                 of all three kinds, one of them excluding two others
"""
import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'db'))
from crypt_check import cipher_map  # noqa: E402

KEY = 'Wexlor'

PLAIN = ('<DEVICE Ext="TRUE" ID="0x00FF" dataLog="2" Date="2021/03/07" Name="Plain">'
         '<description>a[br]b</description>'
         '<inputs><other name="I1"><symbol name="S1"/></other>'
         '<input name="I2"><mutes name="M"/></input></inputs>'
         '<moduls><modul name="M1"/></moduls></DEVICE>')

DECLARED = ('<?xml version="1.0" encoding="UTF-16"?>\r\n'
            '<device ext="false" id="0x1234" date="2020/12/31" version="V 1.0" '
            'name="Ger&#228;t &amp; &quot;Co&quot;" DataLog="0" URL="http://x.invalid/?a=1&amp;b=2" '
            'ImageFile="bild.png">\r\n'
            '   <description>Zeile &amp; &amp;#228;[br]Ende </description>\r\n'
            '   <inputs>\r\n      <input name="Eing&#228;nge">\r\n         <mutes name="A&amp;B"/>\r\n'
            '         <symbol name="DigIn"/>\r\n      </input>\r\n   </inputs>\r\n'
            '   <outputs>\r\n   </outputs>\r\n   <moduls>\r\n   </moduls>\r\n</device>\r\n')

ECU = ('<?xml version="1.0" encoding="UTF-16"?>\r\n'
       '<device ext="false" id="0xabc" date="2023/04/05" version="V 2.1" name="Steuerger&#228;t 12" '
       'DataLog="1" URL="https://example.invalid/datenblatt.pdf" ImageFile="">\r\n'
       '   <description>Zwei Eing&#228;nge[br]ein Ausgang</description>\r\n'
       '   <inputs>\r\n'
       '      <input name="Taster"><mutes name="AnaIn"/><mutes name="Frequenz"/><symbol name="DigIn"/></input>\r\n'
       '      <input name="Poti"><symbol name="AnaIn"/></input>\r\n'
       '   </inputs>\r\n'
       '   <outputs>\r\n      <output name="Lampe"><symbol name="DigOut"/></output>\r\n   </outputs>\r\n'
       '   <moduls>\r\n      <modul name="Display"><mutes name="DigOut"/><symbol name="CanDisplay"/></modul>\r\n'
       '   </moduls>\r\n</device>\r\n')


def encipher(text):
    table = cipher_map(KEY)
    return bytes(table[b] for b in text.encode('cp1252'))


def framed(text, damaged=False):
    body = encipher(text)
    digest = hashlib.md5(body).hexdigest()
    if damaged:
        digest = ('1' if digest[0] == '0' else '0') + digest[1:]
    return body + b'{MD5}' + digest.encode('ascii') + b'{MD5}'


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in (('plain.exf', framed(PLAIN)), ('declared.exf', framed(DECLARED)),
                       ('damaged.exf', framed(DECLARED, damaged=True)), ('ecu.exf', framed(ECU))):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'templates'))
