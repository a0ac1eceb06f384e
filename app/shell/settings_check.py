#!/usr/bin/env python3
"""Checks the main window's settings table in the registry from the Linux side.

shell_tests.exe (SettingsRegistry.*) writes values under a key of its own,
reads them as the start-up does and writes the table back; the key is then
read with "wine reg query": the text forms written, and that a start-up
stopped at an empty template folder left every later value as it was.
"""
import os
import shutil
import subprocess
import sys
import tempfile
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


def export(wine, key, folder):
    """The key's text values as "reg export" writes them. "reg query" prints
    a REG_SZ of no bytes (the form the registry helper writes an empty text
    in) with the previous value's text, so empty values are read here."""
    path = os.path.join(folder, "export.reg")
    if os.path.exists(path):
        os.remove(path)
    subprocess.run([wine, "reg", "export", "HKCU\\" + key, "Z:" + path.replace("/", "\\"), "/y"],
                   capture_output=True, timeout=120)
    values = {}
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    for line in text.splitlines():
        if line.startswith('"') and '"="' in line:
            name, value = line[1:].split('"="', 1)
            values[name] = value[:-1].replace("\\\\", "\\")
    return values


def main():
    wine, exe = sys.argv[1:3]
    key = "software\\KelmioTest\\Settings_%d" % os.getpid()
    env = dict(os.environ, KELMIO_SETTINGS_KEY=key)
    try:
        run = kelmio_testprogram.run([wine, exe, "--gtest_filter=SettingsRegistry.*"], env=env,
                                     cwd=os.path.dirname(exe), timeout=200)
        if run.returncode != 0:
            sys.exit("shell_tests.exe failed: %d" % run.returncode)
        table = query(wine, key + "\\Table")
        stopped = query(wine, key + "\\Stopped")
        folder = tempfile.mkdtemp()
        for values, sub in ((table, "Table"), (stopped, "Stopped")):
            for name, value in export(wine, key + "\\" + sub, folder).items():
                if value == "":
                    values[name] = ""
        shutil.rmtree(folder)
    finally:
        subprocess.run([wine, "reg", "delete", "HKCU\\" + key, "/f"], capture_output=True, timeout=120)
    expected_table = {
        "CRCanvas": "16777215", "CRGrid": "16777215", "CRActive": "16777215",
        "ShowTipOfDay": "true", "LandscapeMode": "FALSE", "PropsInt": "Y",
        # never written, the blanks stay; the serial values keep their forms
        "AppName": "   ", "COM_Timing": "0", "COM_Baud": "3", "ControlPath": "C:\\templates",
        "CE_COL_5": "", "CanAdapterSelected": "",
    }
    expected_stopped = {
        "WorkPath": "C:\\work", "ControlPath": "", "CRCanvas": "0x10", "Language": "English",
        "ShowTipOfDay": "false", "COM_Baud": "19200", "CanAdapterSelected": "PCAN",
    }
    errors = []
    for name, want in expected_table.items():
        got = table.get(name)
        # "reg query" prints a value of blanks without them
        if name == "AppName" and got is not None and got.strip() == "":
            continue
        if got != want:
            errors.append("Table %s: %r, expected %r" % (name, got, want))
    for name, want in expected_stopped.items():
        if stopped.get(name) != want:
            errors.append("Stopped %s: %r, expected %r" % (name, stopped.get(name), want))
    # rows after the template folder were never read, so none was written
    for name in ("LandscapeMode", "CE_FACE", "PropsInt", "CurTipOfDay"):
        if name in stopped:
            errors.append("Stopped %s was written: %r" % (name, stopped[name]))
    for e in errors:
        print(e)
    if errors:
        sys.exit(1)
    print("settings ok")


if __name__ == "__main__":
    main()
