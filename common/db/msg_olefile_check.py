#!/usr/bin/env python3
"""Compares the message reader's own compound-file parser with python3-olefile.

Runs db_tests.exe under Wine: first the program test that makes a compound
file with the platform's structured storage (StgCreateDocfile), then the one
that lists every non-empty stream of that file and of the .msg fixtures with
the message reader's parser (path, size, MD5 of the bytes). The same files
are listed with olefile and the listings compared.
"""
import hashlib
import os
import subprocess
import sys

import olefile
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)


def run(emulator, exe, test, env):
    r = kelmio_testprogram.run([emulator, exe, "--gtest_filter=" + test], env=env, cwd=os.path.dirname(exe),
                               stdin=subprocess.DEVNULL)
    if r.returncode != 0:
        sys.exit("%s failed: %d" % (test, r.returncode))


def olefile_listing(path):
    ole = olefile.OleFileIO(path)
    out = []
    for entry in ole.listdir(streams=True, storages=False):
        data = ole.openstream(entry).read()
        if data:
            out.append(("/".join(entry), str(len(data)), hashlib.md5(data).hexdigest()))
    return sorted(out)


def main():
    emulator, exe, msgdir, out = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    made, listing, cfblist = (os.path.join(out, n) for n in ("made.cfb", "listing.txt", "cfb.txt"))
    for p in (made, listing, cfblist):
        if os.path.exists(p):
            os.remove(p)
    run(emulator, exe, "CFBFReaderProgram.WriteAndList",
        dict(os.environ, KELMIO_CFBF_FILE=to_win(made), KELMIO_CFBF_LIST=to_win(cfblist)))
    files = [made] + [os.path.join(msgdir, n) for n in ("sample.msg", "small.msg", "embedded.msg")]
    run(emulator, exe, "OutlookMsgReaderProgram.ListStreams",
        dict(os.environ, KELMIO_MSG_FILES="|".join(to_win(f) for f in files), KELMIO_MSG_LIST=to_win(listing)))
    ours, current = {}, None
    with open(listing, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("== "):
                current = ours.setdefault(line[3:], [])
            elif line:
                current.append(tuple(line.split("\t")))
    if len(ours) != len(files):
        sys.exit("listed %d files of %d" % (len(ours), len(files)))
    for f, (name, rows) in zip(files, ours.items()):
        theirs = olefile_listing(f)
        if sorted(rows) != theirs or not theirs:
            sys.exit("%s: listings differ:\nours    %s\nolefile %s" % (f, sorted(rows), theirs))
        print("%s: %d streams agree" % (os.path.basename(f), len(theirs)))


if __name__ == "__main__":
    main()
