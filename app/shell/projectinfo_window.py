#!/usr/bin/env python3
""""Projektinfo" finished by keyboard in the running program: Kelmio_Core.exe
started the way run.sh starts it (the user installation of tools/setup.sh)
with a CANopen fixture project of testdata/project/canpages on its command
line, and driven by its user (WindowDialogKeys.* of shell_tests.exe, in a
process of its own, real input only): Tab and Shift+Tab through every
control of the menu bar's dialogs "Neue ProgID:" and "Einstellungen" in reading
order, Escape and Enter in them; then the same in "Projektinfo", Escape and
Enter in its read-only hardware box.

    projectinfo_window.py --bin BIN --dir FOLDER

FOLDER receives the bench and what the user saw (steps.txt, pictures). The
check: the user's run passed and the program ended; it ends with
"CHECK OK: project info keys"."""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
from console_flash import program_ended, user_install, zpath  # noqa: E402

PROJECT = "canpages_canopen.vdp"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    bin_dir, folder = os.path.abspath(a.bin), os.path.abspath(a.dir)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    project = os.path.join(folder, PROJECT)
    shutil.copyfile(os.path.join(ROOT, "testdata", "project", "canpages", PROJECT), project)
    with open(project, "rb") as f:
        stored = f.read()
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe", zpath(project)], cwd=bin_dir,
                               stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(os.environ, KELMIO_ROAD_DIR=zpath(folder), KELMIO_WINDOW_DIALOGKEYS="1")
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"),
                               "--gtest_filter=WindowDialogKeys.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=800)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    errors = []
    if not (user.returncode == 0 and "[  PASSED  ] 2 tests" in text):
        errors.append("the user's run failed (exit code %d)" % user.returncode)
    if not ended:
        errors.append("the program did not end")
    with open(project, "rb") as f:
        if f.read() != stored:
            errors.append("the project file was written although the user did not save")
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: project info keys")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
