#!/usr/bin/env python3
""""CAN-Eprom flashen" in the running program on a project that was opened
and not built: Kelmio_Core.exe started the way run.sh starts it, beside
the simulated unit at the project's ProgID, and driven by its user (the
test WindowRoad.CanEepromOfAnOpenedProject of shell_tests.exe, in a process
of its own, with real input only).

    window_caneeprom.py --bin BIN --dir FOLDER --fixture NAME

NAME is a fixture of testdata/project/canpages with two pages
(canpages_canopen: "$NODEID" values and pointer numbers that only a
generation gives; canpages_j1939: a file whose SDN pointer numbers are not
the running ones). FOLDER receives the bench: the user installation of
tools/setup.sh, a copy of the project, the unit's memory dump and what the
user saw (steps.txt, pictures). The unit reports a CAN range of two pages.
The check compares the two pages at the start of the unit's CAN range with
the fixture's pages (those of the configuration-page fixtures' own
encoder, and those the console programmer writes for the same file,
MainRoad.flash_j1939) and ends with "CHECK OK: <fixture>".
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from console_flash import CAN_PAGE, program_ended, read_dump, user_install, wine_reg_add, zpath  # noqa: E402

CANPAGES = os.path.join(ROOT, "testdata", "project", "canpages")
# The fixture projects' ProgIDs (the unit's node).
NODES = {"canpages_canopen": 0x05, "canpages_j1939": 0x30}
SWITCHES = "word.11=0xA4"


def inner(a):
    """Beside the unit: the program and its user."""
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe"], cwd=bin_dir, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(os.environ, KELMIO_ROAD_DIR=zpath(folder),
                    KELMIO_WINDOW_CANEEPROM=zpath(os.path.join(folder, a.fixture + ".vdp")))
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"),
                               "--gtest_filter=WindowRoad.CanEepromOfAnOpenedProject"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=900)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    passed = user.returncode == 0 and "[  PASSED  ] 1 test" in text
    print("USER %s" % ("PASSED" if passed else "FAILED (exit code %d)" % user.returncode), flush=True)
    return 0 if passed and ended else 1


def check(fixture, rc, folder):
    errors = []
    steps = {}
    path = os.path.join(folder, "steps.txt")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8").read().splitlines():
            key, _, value = line.partition(": ")
            steps.setdefault(key, value)
    if rc != 0:
        errors.append("the user's run passed and the program ended (exit code %d)" % rc)
    # The box's texts, "|"-separated: the message and the button.
    if "Das Flashen des CAN-Eproms war erfolgreich." not in steps.get("can-eeprom", "").split("|"):
        errors.append("the CAN-Eprom box: %r" % steps.get("can-eeprom"))
    memory = read_dump(os.path.join(folder, "unit_memory.txt"))
    for number in (0, 1):
        with open(os.path.join(CANPAGES, "%s.page%d" % (fixture, number)), "rb") as f:
            want = f.read()
        got = memory.get((0, CAN_PAGE + 0x400 * number))
        if got is None:
            errors.append("CAN page %d (0x%X) was never written" % (number, CAN_PAGE + 0x400 * number))
        elif got != want:
            first = next(i for i in range(len(want)) if got[i] != want[i])
            errors.append("CAN page %d differs from the fixture's from byte 0x%X on: %s against %s"
                          % (number, first, got[first:first + 8].hex(), want[first:first + 8].hex()))
    others = sorted("%X" % a for b, a in memory if (b, a) not in ((0, CAN_PAGE), (0, CAN_PAGE + 0x400)))
    if others:
        errors.append("pages written besides the CAN pages: %s" % others)
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: %s" % fixture)
    return 1 if errors else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--fixture", required=True, choices=sorted(NODES))
    ap.add_argument("--inner", action="store_true")
    a = ap.parse_args()
    if a.inner:
        return inner(a)
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    wine_reg_add("CanAdapterSelected", "PEAK PCan USB")
    wine_reg_add("CAN_Baud", "1")
    shutil.copyfile(os.path.join(CANPAGES, a.fixture + ".vdp"), os.path.join(folder, a.fixture + ".vdp"))
    cmd = [sys.executable, os.path.join(HERE, "ecusim.py"), "--node", str(NODES[a.fixture]),
           "--dump", os.path.join(folder, "unit_memory.txt"), "--switches", SWITCHES,
           "--", sys.executable, os.path.abspath(__file__), "--inner", "--bin", bin_dir, "--dir", folder,
           "--fixture", a.fixture]
    started = time.time()
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, timeout=1000)
    print("window CAN-Eprom %s: %.1f s" % (a.fixture, time.time() - started), flush=True)
    return check(a.fixture, p.returncode, folder)


if __name__ == "__main__":
    sys.exit(main())
