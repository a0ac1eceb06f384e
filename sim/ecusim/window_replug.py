#!/usr/bin/env python3
"""The CAN adapter's bus drops and comes back in the running program:
Kelmio_Core.exe started the way run.sh starts it (the project on its
command line), beside the simulated unit on the CAN bus, with the stand-in
PCAN adapter the user chose (500 kbit/s), and driven by its user (the test
WindowReplug.* of shell_tests.exe, in a process of its own, real input
only).

    window_replug.py --bin BIN --dir FOLDER

The user reads "HW Informationen auslesen", lets the bus go away for the
adapter (the unit's switch unplugged=1: the bus ends the adapter's
connection and refuses new ones), reads again, lets the bus come back and
reads once more, without choosing the adapter in the menu. FOLDER receives
the user installation, the project "Replugdemo.vdp", the adapter's call
record, the unit's log and what the user saw (steps.txt, pictures). The
check ends with "CHECK OK: replug".
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "testdata", "shell"))
sys.path.insert(0, HERE)
import make_flash_project  # noqa: E402
from console_flash import program_ended, user_install, wine_reg_add, zpath  # noqa: E402
from window_flash import UNIT_DEVICE_ID, UNIT_WORD0, read_steps  # noqa: E402

PROJECT = "Replugdemo.vdp"
LOST = "CAN-Adapter getrennt: Adapter anstecken bzw. CAN-Bus prüfen, dann den Befehl wiederholen"


def make_bench(bin_dir, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    # The adapter the user chose.
    wine_reg_add("CanAdapterSelected", "PEAK PCan USB")
    wine_reg_add("CAN_Baud", "1")
    with open(os.path.join(folder, PROJECT), "wb") as f:
        f.write(make_flash_project.project(logic=False, device=UNIT_DEVICE_ID))


def inner(a):
    """Beside the unit: the program and its user."""
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    env = dict(os.environ, KELMIO_CANSTANDIN_LOG=zpath(os.path.join(folder, "adapter_calls.txt")))
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe", zpath(os.path.join(folder, PROJECT))], cwd=bin_dir,
                               env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_WINDOW_ROAD="replug", KELMIO_ROAD_DIR=zpath(folder))
    user_err = os.path.join(folder, "user.err")
    with open(user_err, "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowReplug.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=900)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    if user.returncode != 0:
        for line in open(user_err, encoding="utf-8", errors="replace").read().splitlines():
            if not line.startswith(("wine:", "fixme:", "err:", "warn:")) and "fixme:" not in line:
                print("user: %s" % line)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    unit_log = os.environ.get("KELMIO_ECU_LOG", "")
    if unit_log.startswith("Z:"):
        unit_log = unit_log[2:].replace("\\", "/")
        if os.path.exists(unit_log):
            shutil.copy(unit_log, os.path.join(folder, "unit_log.txt"))
    passed = user.returncode == 0 and "[  PASSED  ] 1 test" in text
    print("USER %s" % ("PASSED" if passed else "FAILED (exit code %d)" % user.returncode), flush=True)
    return 0 if passed and ended else 1


def check(rc, folder):
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    steps = read_steps(folder)
    step = {}
    for k, v in steps:
        step.setdefault(k, v)

    def lines(key):
        return [v for k, v in steps if k == key]

    def shows_the_unit(text):
        return "Verfügbare Hardware" in text and ("12345" in text.replace(" ", "") or "74565" in text)

    expect(rc == 0, "the user's run passed and the program ended (exit code %d)" % rc)
    expect(any(l == "CAN-Adapter: Started [PEAK PCan USB] @ 500 KBit/s" for l in lines("start-output")),
           "the chosen adapter started: %r" % lines("start-output"))
    expect(shows_the_unit(step.get("info-before", "")), "the unit's information before the drop: %r"
           % step.get("info-before"))
    expect(not [l for l in lines("output-before") if l.startswith("ERROR")], "no error before the drop")
    gone = lines("output-gone")
    expect("ERROR: (4) SEND failed" in gone, "the failed send in the output pane: %r" % gone)
    expect(LOST in gone, "the output pane says that the adapter is gone: %r" % gone)
    expect("Fehler" in step.get("info-gone", ""), "the command fails while the bus is gone: %r"
           % step.get("info-gone"))
    back = lines("output-back")
    expect(shows_the_unit(step.get("info-back", "")), "the unit's information once the bus is back: %r"
           % step.get("info-back"))
    expect(not [l for l in back if l.startswith("ERROR") or l.startswith("CAN-Adapter")],
           "no error and no new start of the adapter once the bus is back: %r" % back)
    calls = open(os.path.join(folder, "adapter_calls.txt")).read().splitlines() \
        if os.path.exists(os.path.join(folder, "adapter_calls.txt")) else []
    inits = [l for l in calls if l.startswith("CAN_Initialize")]
    # The start, the tries while the bus was gone, the one that found it back.
    expect(len(inits) >= 3, "the adapter was set up anew by the program itself: %r" % inits)
    expect("BUS LOST" in calls, "the stand-in lost its bus")
    expect(step.get("end") == "closed", "the window closed and the program's process ended")
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: replug")
    return 1 if errors else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--inner", action="store_true")
    a = ap.parse_args()
    if a.inner:
        return inner(a)
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    make_bench(bin_dir, folder)
    cmd = [sys.executable, os.path.join(HERE, "ecusim.py"), "--switches", "announce=1;" + UNIT_WORD0, "--",
           sys.executable, os.path.abspath(__file__), "--inner", "--bin", bin_dir, "--dir", folder]
    started = time.time()
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, timeout=1200)
    print("window replug: %.1f s" % (time.time() - started), flush=True)
    return check(p.returncode, folder)


if __name__ == "__main__":
    sys.exit(main())
