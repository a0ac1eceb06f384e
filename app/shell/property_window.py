#!/usr/bin/env python3
"""A property value typed into the property pane of the running program:
Kelmio_Core.exe started the way run.sh starts it, with a project named on
its command line; its user is WindowProperty.* of shell_tests.exe (real
input only).

    property_window.py --bin BIN --dir FOLDER

FOLDER receives the bench: the user installation of tools/setup.sh, the
project "Eigenschaften.vdp" (a counter feeding a lamp; the counter has the
integer property "Limit", 0x00FA, from 0 to 1000) and what the user saw
(steps.txt, pictures). The user selects the counter, double-clicks the
"Wert" cell of "Limit", types 300 and Enter, saves and closes the program.
The check: the saved project holds 300 as the counter's "Limit"; the user's
run passed; the program ended. Ends with "CHECK OK: property".
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
sys.path.insert(0, os.path.join(ROOT, "testdata", "shell"))
sys.path.insert(0, os.path.join(ROOT, "testdata", "project"))
import make_flash_project  # noqa: E402
from console_flash import program_ended, user_install, zpath  # noqa: E402
from read_symbol_library import read_image, rows  # noqa: E402

PROJECT = "Eigenschaften.vdp"
OLD, TYPED = 0x00FA, 300


def make_bench(bin_dir, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    with open(os.path.join(folder, PROJECT), "wb") as f:
        f.write(make_flash_project.project(properties=[(0, "Limit", OLD, 0, 1000)]))


def saved_limits(path):
    """The values of the properties named "Limit" in the saved project."""
    with open(path, "rb") as f:
        tables = read_image(f.read())
    return [r["ImageFile"] for r in rows(tables, "tProperties") if r["Name"] == "Limit"]


def run(a):
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    make_bench(bin_dir, folder)
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe", zpath(os.path.join(folder, PROJECT))],
                               cwd=bin_dir, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user = subprocess.Popen(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowProperty.*"],
                            cwd=bin_dir,
                            env=dict(os.environ, KELMIO_WINDOW_PROPERTY="1", KELMIO_ROAD_DIR=zpath(folder)),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out, _ = user.communicate(timeout=600)
    text = out.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    errors = []
    if not (user.returncode == 0 and "[  PASSED  ] 1 test" in text):
        errors.append("the user's run failed")
    if not ended:
        errors.append("the program did not end")
    try:
        limits = saved_limits(os.path.join(folder, PROJECT))
    except (OSError, ValueError, KeyError) as e:
        limits = None
        errors.append("the saved project cannot be read: %s" % e)
    if limits is not None and limits != [str(TYPED)]:
        errors.append("saved Limit %r, want [%r]" % (limits, str(TYPED)))
    steps = os.path.join(folder, "steps.txt")
    if os.path.exists(steps):
        with open(steps, encoding="utf-8", errors="replace") as f:
            sys.stdout.write(f.read())
    if errors:
        print("CHECK FAILED: " + "; ".join(errors))
        return 1
    print("CHECK OK: property")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    return run(ap.parse_args())


if __name__ == "__main__":
    sys.exit(main())
