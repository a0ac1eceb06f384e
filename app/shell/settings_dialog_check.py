#!/usr/bin/env python3
"""The settings dialog's changes as the registry holds them, read from the
Linux side with "wine reg query".

    settings_dialog_check.py WINE SHELL_TESTS

Runs ScreenSettingsDialog.* of shell_tests with KELMIO_SETTINGS_DIALOG_KEY:
the dialog is driven by clicks and keys, the main window writes its
settings afterwards, and the key is left for this script, which reads and
removes it.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402


def query(wine, key):
    out = subprocess.run([wine, "reg", "query", "HKCU\\" + key], capture_output=True, timeout=120)
    values = {}
    for line in out.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1] == "REG_SZ":
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def main():
    wine, exe = sys.argv[1:3]
    key = "software\\KelmioTest\\SettingsDialog_%d" % os.getpid()
    env = dict(os.environ, KELMIO_SETTINGS_DIALOG_KEY=key, KELMIO_SCREEN_TESTS="1")
    try:
        run = kelmio_testprogram.run([wine, exe, "--gtest_filter=ScreenSettingsDialog.*"], env=env,
                                     cwd=os.path.dirname(exe), timeout=240)
        if run.returncode != 0:
            sys.exit("shell_tests.exe failed: %d" % run.returncode)
        changed = query(wine, key + "\\Changed")
        untouched = query(wine, key + "\\Untouched")
    finally:
        subprocess.run([wine, "reg", "delete", "HKCU\\" + key, "/f"], capture_output=True, timeout=120)
    expected = {
        "Changed": (changed, {
            "WorkPath": "D:\\Work", "SharedPath": "C:", "ControlPath": "C:\\alt\\vorlagen",
            "COM_Baud": "19200", "COM_Timing": "200", "COM_Port": "4", "PS_SUPPORT": "1",
        }),
        # A stored prescaler nobody touched keeps its text, so does the timing;
        # the port was chosen after a scan.
        "Untouched": (untouched, {"COM_Baud": "3", "COM_Timing": "150", "COM_Port": "4", "PS_SUPPORT": "0"}),
    }
    errors = []
    for sub, (values, want) in expected.items():
        for name, text in want.items():
            if values.get(name) != text:
                errors.append("%s\\%s: %r, expected %r" % (sub, name, values.get(name), text))
    # The canvas colour went in as a number of the palette, not the old one.
    canvas = changed.get("CRCanvas", "")
    if not canvas.lstrip("-").isdigit() or int(canvas) == 0xC08020:
        errors.append("Changed\\CRCanvas: %r" % canvas)
    for e in errors:
        print("FAIL:", e)
    print("%d failures" % len(errors))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
