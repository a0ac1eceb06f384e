#!/usr/bin/env python3
"""Reads the error text of a failed save from the Linux side of the display.

editors_tests.exe saves a project whose CANopen writer fails and answers the
failure box with "Ja"; the error text must then be on the clipboard exactly,
as xclip reads it from the X display.
"""
import os
import shutil
import subprocess
import sys
import time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

EXPECTED = "Error writing CanOpen data"


def xclip_text():
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10)
    return out.stdout.decode("utf-8", "replace") if out.returncode == 0 else None


def main():
    emulator, exe, out_dir = sys.argv[1:4]
    # A fresh folder: the backups of an earlier run must not be there.
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    # Something else on the clipboard first, so that an old text cannot pass.
    offer = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    offer.stdin.write("vorher".encode("utf-8"))
    offer.stdin.close()
    time.sleep(0.5)
    offer.kill()
    offer.wait(timeout=10)

    env = dict(os.environ, KELMIO_SAVE_CLIPBOARD="Z:" + os.path.abspath(out_dir).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=ProjectSaveClipboard.FailingCanOpenWriter"],
                                 env=env, cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, timeout=240)
    if run.returncode != 0:
        sys.exit("editors_tests.exe failed: %d" % run.returncode)
    # The display's clipboard follows the Windows clipboard a moment later.
    seen = None
    for _ in range(50):
        seen = xclip_text()
        if seen == EXPECTED:
            print("the failed save's error text is on the clipboard")
            return
        time.sleep(0.1)
    sys.exit("xclip read %r, expected %r" % (seen, EXPECTED))


if __name__ == "__main__":
    main()
