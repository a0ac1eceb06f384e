#!/usr/bin/env python3
"""Checks the clipboard texts from the Linux side of the display.

core_tests.exe puts a Unicode text and a code-page-1252 text on the Windows
clipboard; xclip reads each from the X clipboard. Then xclip offers a text
with characters outside code page 1252 and core_tests.exe reads it back.
"""
import os
import subprocess
import sys
import time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

UNICODE_SAMPLE = "Gr\u00fc\u00dfe \u20ac 5 \u03a9mega \u65e5\u672c"
ANSI_SAMPLE = "Gr\u00fc\u00dfe \u20ac 5"
OFFERED = "\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c \u00fc\u00df"


def run_step(emulator, exe, step, extra=None):
    env = dict(os.environ, KELMIO_CLIPBOARD_STEP=step)
    env.update(extra or {})
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=ClipboardLinux.Step"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, timeout=120)
    if run.returncode != 0:
        sys.exit("core_tests.exe step %s failed: %d" % (step, run.returncode))


def xclip_read():
    # The display's clipboard follows the Windows clipboard a moment later.
    last = None
    for _ in range(50):
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10)
        if out.returncode == 0:
            last = out.stdout.decode("utf-8", "replace")
            yield last
        time.sleep(0.1)


def expect_on_x(expected, what):
    seen = None
    for text in xclip_read():
        seen = text
        if text == expected:
            return []
    return ["%s: xclip read %r, expected %r" % (what, seen, expected)]


def main():
    emulator, exe, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    errors = []

    run_step(emulator, exe, "putW")
    errors += expect_on_x(UNICODE_SAMPLE, "CopyToClipboardW")
    run_step(emulator, exe, "putA")
    errors += expect_on_x(ANSI_SAMPLE, "CopyToClipboardA")

    out = os.path.join(out_dir, "clipboard_read.txt")
    if os.path.exists(out):
        os.remove(out)
    offer = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        offer.stdin.write(OFFERED.encode("utf-8"))
        offer.stdin.close()
        time.sleep(0.5)
        run_step(emulator, exe, "read", {"KELMIO_CLIPBOARD_OUT": "Z:" + os.path.abspath(out).replace("/", "\\")})
    finally:
        offer.kill()
        offer.wait(timeout=10)
    with open(out, encoding="utf-8") as f:
        got = f.read()
    if got != OFFERED:
        errors.append("GetTextFromClipboard read %r, expected %r" % (got, OFFERED))

    for e in errors:
        print(e)
    if errors:
        sys.exit(1)
    print("clipboard texts agree on both sides")


if __name__ == "__main__":
    main()
