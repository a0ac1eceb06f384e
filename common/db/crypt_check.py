#!/usr/bin/env python3
"""Checks the library's enciphered files from the Linux side.

Runs the golden-file test of db_tests.exe under Wine with an export folder,
then checks what it wrote:
  md5sum  - the trailer digest is what md5sum says of the enciphered body;
  cipher  - an independent re-implementation of the cipher gives the same
            bytes as the library, for the plain fixtures.
"""
import os
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

TRAILER = 42


def ror(b, n):          # towards the low bit
    n %= 8
    return ((b >> n) | (b << (8 - n))) & 0xFF if n else b


def key_terms(key):
    return [((k if j % 2 == 0 else ~k & 0xFF) + j) & 0xFF for j, k in enumerate(key)]


def transform(v, key):
    b = ~ror(~v & 0xFF, len(key)) & 0xFF
    for m in key_terms(key):
        b = ~((b + m) & 0xFF) & 0xFF
    return ror(b, 3)


def cipher_map(text):
    key = [ord(c) & 0xFF for c in text]
    grown, index = list(key), 0
    while True:
        table = [transform(i, grown) for i in range(256)]
        if sum(1 for i in range(256) if table[table[i]] != i) >= 128:
            break
        grown.append(grown[index])
        index = 0 if index == len(key) else index + 1
    return bytes(table[transform(v, key)] for v in range(256))


def md5sum(data):
    out = subprocess.run(["md5sum"], input=data, stdout=subprocess.PIPE, check=True).stdout
    return out.split()[0].decode("ascii")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    mode, emulator, exe, testdata, out = sys.argv[1:6]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    env = dict(os.environ, KELMIO_CRYPT_EXPORT="Z:" + os.path.abspath(out).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=CryptFile.GoldenFixtures"],
                                 env=env, cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        print("db_tests.exe failed:", run.returncode)
        return 1

    # (key, plain fixture, enciphered file, with trailer)
    cases = [("Wexlor", "crypt_plain.xml", "crypt_plain.exf", True),
             ("D", "crypt_bytes.bin", "crypt_bytes_D.bin", False)]
    failures = 0
    for key, plain_name, name, with_md5 in cases:
        written = read(os.path.join(out, name))
        golden = read(os.path.join(testdata, name))
        for label, data in (("written", written), ("golden", golden)):
            body = data[:-TRAILER] if with_md5 else data
            if mode == "md5sum" and with_md5:
                trailer = data[-TRAILER:]
                expected = b"{MD5}" + md5sum(body).encode("ascii") + b"{MD5}"
                ok = trailer == expected
                print(f"{label} {name}: trailer {trailer!r} {'agrees' if ok else 'DIFFERS from ' + repr(expected)}")
                failures += not ok
            elif mode == "cipher":
                table = cipher_map(key)
                mine = bytes(table[b] for b in read(os.path.join(testdata, plain_name)))
                ok = mine == body
                print(f"{label} {name}: {len(body)} bytes {'agree' if ok else 'DIFFER'}")
                failures += not ok
    if mode == "md5sum" and not any(c[3] for c in cases):
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
