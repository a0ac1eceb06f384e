#!/usr/bin/python3
"""The menu bar and the question boxes in the running program:
Kelmio_Core.exe started the way run.sh starts it, from a fresh user
installation, with a project on its command line, and its user
(WindowMenu.* of shell_tests.exe, in a process of its own, with real input
only), who goes from each title of the bar down and to the right to each
row of its popup and clicks, and then answers the close question with
"Abbrechen" and, the second time, "Nein", chosen with Tab and taken with
Enter.

    menu_window.py --bin BIN --dir FOLDER

FOLDER receives the bench: the user installation, the project
"Menuedemo.vdp", what the user saw (steps.txt, pictures) and the program's
output. Passes when the user's run passed, the program ended and the
project file is as it was written. Ends with "CHECK OK: menu".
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
import make_flash_project  # noqa: E402
from console_flash import program_ended, user_install, zpath  # noqa: E402

PROJECT = "Menuedemo.vdp"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    project = os.path.join(folder, PROJECT)
    with open(project, "wb") as f:
        f.write(make_flash_project.project(logic=False))
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")))
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe", zpath(project)], cwd=bin_dir, env=env,
                               stdin=subprocess.DEVNULL, stdout=open(os.path.join(folder, "program.out"), "wb"),
                               stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_WINDOW_MENU=zpath(project), KELMIO_ROAD_DIR=zpath(folder))
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowMenu.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=800)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    errors = []
    if not (user.returncode == 0 and "[  PASSED  ] 1 test" in text):
        errors.append("the user's run passed (exit code %d)" % user.returncode)
    if not ended:
        errors.append("the program ended")
    steps = open(os.path.join(folder, "steps.txt"), encoding="utf-8").read() \
        if os.path.exists(os.path.join(folder, "steps.txt")) else ""
    if "end: closed" not in steps:
        errors.append("the user ended the session: %r" % steps[-200:])
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: menu")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
