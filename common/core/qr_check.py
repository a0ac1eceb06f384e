#!/usr/bin/env python3
"""Compares the library's QR encoder with Debian's qrencode, module by module.

Builds a table of texts, error-correction levels, versions (0 = automatic,
else the minimum) and modes (8-bit, Kanji), hands it to core_tests.exe under
Wine, which writes the module matrix of every case, and compares each matrix
with `qrencode -t ASCII -m 0` of the same bytes.

  qr_check.py EMULATOR CORE_TESTS OUTDIR    run the comparison
  qr_check.py --fixture FILE                write the small reference table
                                            that core_tests checks by itself
"""
import os
import random
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

LEVELS = "LMQH"
MODE_8, MODE_KANJI = 2, 3


def qrencode(data, level, version, mode):
    args = ["qrencode", "-t", "ASCII", "-m", "0", "-l", LEVELS[level], "-o", "-"]
    if version:
        args += ["-v", str(version)]
    if mode == MODE_KANJI:
        args.append("-k")
    run = subprocess.run(args, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        return ["NULL"]
    rows = run.stdout.decode("ascii").splitlines()
    width = max(len(r) for r in rows) // 2
    return ["".join("1" if r.ljust(width * 2)[2 * i] == "#" else "0" for i in range(width)) for r in rows]


def table():
    cases = [
        (b"ABC", 0, 0, MODE_8),
        (b"0123456789012345", 1, 0, MODE_8),
        (b"HELLO WORLD", 2, 0, MODE_8),
        (b"Hello, World!", 3, 0, MODE_8),
        (b"http://127.0.0.1/label?id=4711&lot=A-17", 1, 0, MODE_8),
        (b"Gr\xfc\xdfe aus K\xf6ln", 0, 0, MODE_8),
        (b"ABC", 0, 5, MODE_8),
        (b"ABC", 3, 7, MODE_8),
        (b"12345ABCDE12345abcde", 2, 10, MODE_8),
        (b"x" * 300, 0, 0, MODE_8),
        (b"9" * 3000, 0, 0, MODE_8),
        (b"A" * 200, 3, 2, MODE_8),
        (b"\x88\x9f\x88\xa0abc\x93\xfa\x96\x7b", 1, 0, MODE_KANJI),
        (b"\xe0\x40\xeb\xbf\x81\x40", 2, 0, MODE_KANJI),
        (b"\x88\x9f\x88\xa0abc", 0, 0, MODE_8),
    ]
    cases.append((b"x" * 3000, 3, 0, MODE_8))  # too long for version 40: no symbol
    # Capacity edges: longer than one count field of the small versions, the
    # most that version 40 holds, and one more.
    cases += [(b"x" * 256, 1, 0, MODE_8), (b"x" * 2953, 0, 0, MODE_8), (b"x" * 2954, 0, 0, MODE_8),
              (b"7" * 7089, 0, 0, MODE_8), (b"7" * 7090, 0, 0, MODE_8), (b"x" * 1273, 3, 0, MODE_8)]
    rnd = random.Random(4711)
    chars = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:abcdefxyz!?#\xe4\xfc\xdf"
    for version in range(1, 41):
        n = rnd.choice([1, 5, 20, 60, 150])
        cases.append((bytes(rnd.choice(chars) for _ in range(n)), version % 4, version, MODE_8))
    for _ in range(60):
        n = rnd.choice([2, 9, 33, 80, 250, 700, 1400])
        cases.append((bytes(rnd.choice(chars) for _ in range(n)), rnd.randrange(4), 0, MODE_8))
    return cases


def write_list(path, cases):
    with open(path, "w", newline="\n") as f:
        for data, level, version, mode in cases:
            f.write("%d %d %d %s\n" % (level, version, mode, data.hex()))


def read_matrices(path):
    out, current = [], None
    with open(path) as f:
        for line in f.read().splitlines():
            if line.startswith("case"):
                current = []
                out.append(current)
            else:
                current.append(line)
    return out


def fixture(path):
    cases = table()[:15]
    with open(path, "w", newline="\n") as f:
        f.write("# QR module matrices made by qrencode -t ASCII -m 0 (qr_check.py --fixture)\n")
        for data, level, version, mode in cases:
            f.write("case %d %d %d %s\n" % (level, version, mode, data.hex()))
            for row in qrencode(data, level, version, mode):
                f.write(row + "\n")


def main():
    if sys.argv[1] == "--fixture":
        fixture(sys.argv[2])
        return
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    cases = table()
    listing, result = os.path.join(out, "cases.txt"), os.path.join(out, "matrices.txt")
    write_list(listing, cases)
    if os.path.exists(result):
        os.remove(result)
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    env = dict(os.environ, KELMIO_QR_CASES=to_win(listing), KELMIO_QR_OUT=to_win(result))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=QrEncodeExport.Matrices"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("core_tests.exe failed: %d" % run.returncode)
    ours = read_matrices(result)
    if len(ours) != len(cases):
        sys.exit("%d matrices for %d cases" % (len(ours), len(cases)))
    errors = 0
    for (data, level, version, mode), mine in zip(cases, ours):
        theirs = qrencode(data, level, version, mode)
        if mine != theirs:
            errors += 1
            print("DIFFERS: %r level %s version %d mode %d: ours %d rows, qrencode %d rows"
                  % (data[:40], LEVELS[level], version, mode, len(mine), len(theirs)))
    print("%d cases, %d differ" % (len(cases), errors))
    if errors:
        sys.exit(1)


if __name__ == "__main__":
    main()
