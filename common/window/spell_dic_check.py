#!/usr/bin/env python3
"""Reads and saves the distribution's German word list with the spell checker.

Runs the word-list test of window_tests.exe under Wine with the .dic file of
hunspell-de-de as input and a file under OUTDIR as output, then compares the
saved lines with the file's lines (the saved file ends its lines with CR LF;
the CRs are removed first). The lines up to the file's first empty line are
what the checker reads, so the comparison stops there too.
"""
import os
import shutil
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

DIC = "/usr/share/hunspell/de_DE.dic"


def main():
    emulator, exe, out = sys.argv[1:4]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    saved = os.path.join(out, "de_DE_saved.dic")
    env = dict(os.environ, KELMIO_DIC_IN="Z:" + DIC.replace("/", "\\"),
               KELMIO_DIC_OUT="Z:" + saved.replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=NoxSpellCheckerDic.*"], env=env,
                                 cwd=os.path.dirname(exe), stdout=subprocess.PIPE, timeout=240)
    output = run.stdout.decode("utf-8", "replace")
    print(output)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in output:
        sys.exit("window_tests.exe failed: %d" % run.returncode)
    with open(DIC, "rb") as f:
        lines = f.read().split(b"\n")
    if b"" in lines:
        lines = lines[:lines.index(b"")]
    with open(saved, "rb") as f:
        data = f.read()
    if not data.endswith(b"\r\n"):
        sys.exit("the saved file does not end with CR LF")
    got = data.replace(b"\r", b"").split(b"\n")[:-1]
    print("%d lines read, %d saved" % (len(lines), len(got)))
    if got != lines:
        for i, (a, b) in enumerate(zip(lines, got)):
            if a != b:
                sys.exit("line %d differs: %r saved as %r" % (i + 1, a, b))
        sys.exit("%d lines in the file, %d saved" % (len(lines), len(got)))
    os.remove(saved)


if __name__ == "__main__":
    main()
