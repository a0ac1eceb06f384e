#!/usr/bin/env python3
"""Compares the compound-file reader's stream listing with python3-olefile's.

Runs the program test of db_tests.exe under Wine, which makes a compound file
with the platform's structured storage and lists its top-level streams with
the library's reader, then lists the same file's non-empty top-level streams
with olefile (names, sizes, MD5 of the bytes) and compares the two.
"""
import hashlib
import os
import subprocess
import sys

import olefile
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    cfb, listing = os.path.join(out, "made.cfb"), os.path.join(out, "listing.txt")
    for p in (cfb, listing):
        if os.path.exists(p):
            os.remove(p)
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    env = dict(os.environ, KELMIO_CFBF_FILE=to_win(cfb), KELMIO_CFBF_LIST=to_win(listing))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=CFBFReaderProgram.WriteAndList"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("db_tests.exe failed: %d" % run.returncode)
    with open(listing, encoding="utf-8") as f:
        ours = sorted(tuple(line.split("\t")) for line in f.read().splitlines() if line)
    ole = olefile.OleFileIO(cfb)
    theirs = []
    for entry in ole.listdir(streams=True, storages=False):
        if len(entry) != 1:
            continue
        data = ole.openstream(entry).read()
        if data:
            theirs.append((entry[0], str(len(data)), hashlib.md5(data).hexdigest()))
    theirs.sort()
    if ours != theirs or not ours:
        sys.exit("listings differ:\nours   %s\nolefile %s" % (ours, theirs))
    print("%d streams agree" % len(ours))


if __name__ == "__main__":
    main()
