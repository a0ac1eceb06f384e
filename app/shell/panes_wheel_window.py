#!/usr/bin/env python3
"""The panes and the wheel of the main window in the running program:
Kelmio_Core.exe started the way run.sh starts it (the user installation of
tools/setup.sh), with a project on its command line, beside the simulated
unit; its user (WindowPanesWheel.* of shell_tests, in a process of its
own, real input only) drags two split bars and turns the wheel over the
sheet, with and without Shift.

    panes_wheel_window.py --bin BIN --dir FOLDER

FOLDER receives the bench and what the user saw (steps.txt, pictures). The
check: the user's run passed and the program ended; it ends with
"CHECK OK: panes wheel"."""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
from console_flash import program_ended, user_install, zpath  # noqa: E402

FIXTURE = os.path.join(ROOT, "testdata", "project", "canpages", "canpages_canopen.vdp")
NODE = 0x05


def inner(a):
    """Beside the unit: the program and its user."""
    bin_dir, folder = os.path.abspath(a.bin), os.path.abspath(a.dir)
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")))
    project = zpath(os.path.join(folder, os.path.basename(FIXTURE)))
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe", project], cwd=bin_dir, env=env,
                               stdin=subprocess.DEVNULL, stdout=open(os.path.join(folder, "program.out"), "wb"),
                               stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_PANES_WHEEL="1", KELMIO_ROAD_DIR=zpath(folder))
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowPanesWheel.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=600)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    passed = user.returncode == 0 and "[  PASSED  ] 1 test" in text
    print("USER %s" % ("PASSED" if passed else "FAILED (exit code %d)" % user.returncode), flush=True)
    return 0 if passed and ended else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--inner", action="store_true")
    a = ap.parse_args()
    if a.inner:
        return inner(a)
    bin_dir, folder = os.path.abspath(a.bin), os.path.abspath(a.dir)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    shutil.copyfile(FIXTURE, os.path.join(folder, os.path.basename(FIXTURE)))
    cmd = [sys.executable, os.path.join(ROOT, "sim", "ecusim", "ecusim.py"), "--node", str(NODE), "--",
           sys.executable, os.path.abspath(__file__), "--inner", "--bin", bin_dir, "--dir", folder]
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, timeout=900)
    if p.returncode != 0:
        print("CHECK FAILED: the user's run passed and the program ended (exit code %d)" % p.returncode)
        return 1
    print("CHECK OK: panes wheel")
    return 0


if __name__ == "__main__":
    sys.exit(main())
