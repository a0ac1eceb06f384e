#!/usr/bin/env python3
"""The main road in the running program: Kelmio_Core.exe started the way
run.sh starts it, beside the simulated unit on the CAN bus, and driven by its
user (the test WindowRoad.* of shell_tests.exe, in a process of its own,
with real input only).

    window_flash.py --bin BIN --dir FOLDER [--case flash|silent|refused]

FOLDER receives the bench: the user installation of tools/setup.sh
(kelmio_user_install: templates, symbol library, adapter libraries, linker
files, the folder settings), the project "Fensterdemo.vdp" (the unit's
configuration and CAN variables, no logic: the user draws it), the unit's
memory dump and what the user saw (steps.txt, pictures). The prefix gets the
adapter the user chose (the stand-in PCAN adapter at 500 kbit/s); the
stand-in compiler tools come on the search path as run.sh puts them there.

Cases: flash (every command against the unit), silent (a unit that answers
nothing: each command names its failing step, nothing is written), refused
(the unit refuses the logic's second page: the run stops there, the flash
dialog names the page and the link's error under its failure text, the
output pane names only the first page as written, the CAN page of the run
is not written, the later commands still work). In every case the flash
dialog's busy ring stands still once the run has ended. The check
compares the unit's memory with the HEX image the build left (read by the
HEX reader of console_flash.py) and the CAN page of the page builder in
testdata/shell/make_flash_project.py; it ends with "CHECK OK: <case>".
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
from console_flash import (CAN_PAGE, ERASED, LOGIC_FLAG_PAGE, image_pages, program_ended, read_dump,  # noqa: E402
                           read_hex, user_install, wine_reg_add, zpath)

PROJECT = "Fensterdemo.vdp"
FIRST_LOGIC_PAGE = 0x5C00
# The page the unit refuses in the refused case: the logic's second.
REFUSED_PAGE = 0x6000
FAILURE = "Fehler: Programmierfehler."
# The simulated unit as a standard-CAN unit of type 5 (information word 0:
# the type in bits 8 to 15, bit 7 standard CAN), and that type as the
# project's device id.
UNIT_WORD0 = "word.0=0x0580"
UNIT_DEVICE_ID = "0x0580"


def make_bench(bin_dir, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "kept"))
    user = os.path.join(folder, "user")
    user_install(bin_dir, user)
    # The adapter the user chose in the settings.
    wine_reg_add("CanAdapterSelected", "PEAK PCan USB")
    wine_reg_add("CAN_Baud", "1")
    with open(os.path.join(folder, PROJECT), "wb") as f:
        f.write(make_flash_project.project(logic=False, device=UNIT_DEVICE_ID))


def inner(a):
    """Beside the unit: the program and its user."""
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")),
               KELMIO_XC16_KEEP=zpath(os.path.join(folder, "kept")),
               KELMIO_XC16_HOLD=zpath(os.path.join(folder, "compile.hold")))
    env.pop("KELMIO_XC16_FAIL", None)
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe"], cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_WINDOW_ROAD=a.case, KELMIO_ROAD_DIR=zpath(folder))
    # The user's standard error holds the harness's crash reports.
    user_err = os.path.join(folder, "user.err")
    with open(user_err, "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowRoad.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=1500)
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


def read_steps(folder):
    steps = []
    path = os.path.join(folder, "steps.txt")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8").read().splitlines():
            key, _, value = line.partition(": ")
            steps.append((key, value))
    return steps


def stamp_page(page, started):
    """The logic-flag page the window's flash run leaves: erased, but for its
    last three instructions, the build time (seconds since 1970, high word,
    then low word) and the end mark 0xCCCC. The page itself when its time
    lies within this bench's run, else the erased page (which then fails the
    comparison)."""
    if not page or len(page) != len(ERASED) or page[:-12] != ERASED[:-12]:
        return ERASED
    high, low, mark = (page[-12] | page[-11] << 8), (page[-8] | page[-7] << 8), (page[-4] | page[-3] << 8)
    tail_ok = page[-10:-8] == b"\xff\x00" and page[-6:-4] == b"\xff\x00" and page[-2:] == b"\xff\x00"
    stamp = high << 16 | low
    if mark == 0xCCCC and tail_ok and started - 5 <= stamp <= time.time() + 5:
        return page
    return ERASED


def check(case, rc, folder, started):
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    steps = read_steps(folder)
    step = {}
    for k, v in steps:
        step.setdefault(k, v)
    output = [v for k, v in steps if k == "output"]
    flash_output = [v for k, v in steps if k == "flash-output"]
    link_errors = [l for l in flash_output if l.startswith("ERROR")]
    # The pages the output pane names as written, and the flash dialog's
    # status lines.
    write_lines = [l for l in flash_output if l.startswith("Write: ")]
    status = step.get("flash", "").split("|")
    memory = read_dump(os.path.join(folder, "unit_memory.txt"))
    hexfile = os.path.join(folder, "kept", "CompiledLogic.hex")
    expect(rc == 0, "the user's run passed and the program ended (exit code %d)" % rc)
    # The build, the same in every case.
    expect(any("COMPILER STARTED" in l for l in output), "the output pane's start banner")
    expect(output and "COMPILER STOPPED" in output[-1] or any("COMPILER STOPPED" in l for l in output),
           "the output pane's stop banner")
    expect(sum(1 for l in output if "*** Success. ***" in l) == 3, "three tools succeeded in the output pane")
    expect(os.path.exists(hexfile), "the HEX converter's copy of the image")
    image = {}
    if os.path.exists(hexfile):
        data = read_hex(hexfile)
        ordered = [data[a] for a in sorted(data)]
        code = bytes(b for i, b in enumerate(ordered) if i % 4 != 3).rstrip(b"\0").decode("cp1252")
        # The two blocks drawn from the library and the wire between them.
        expect("os_iaRxVarValue[" in code, "the generated code holds the input block")
        expect("? 0 : 1;" in code, "the generated code holds the NOT block")
        image = {a: bytes(p) for a, p in image_pages(data).items()
                 if 0x4C00 <= a <= 0xAFFF and not 0x400 <= a <= 0x13FF}
    can_page = make_flash_project.can_page()
    if case == "flash":
        expect(step.get("flash") == "Aufgabe erfolgreich beendet.", "the flash run succeeded: %r" % step.get("flash"))
        expect(not link_errors, "no error line of the link: %r" % link_errors)
        expected = {(0, LOGIC_FLAG_PAGE): stamp_page(memory.get((0, LOGIC_FLAG_PAGE)), started),
                    (0, CAN_PAGE): can_page}
        for a, p in image.items():
            expected[(0, a)] = p
        expect(write_lines == ["Write: 0x%.2x%04x" % k for k in sorted(expected)],
               "the output pane names the pages written: %r" % write_lines)
        expect(sorted(memory) == sorted(expected),
               "pages in the unit %s, expected %s" % (["%X" % a for _, a in sorted(memory)],
                                                      ["%X" % a for _, a in sorted(expected)]))
        for k, v in expected.items():
            expect(memory.get(k) == v, "page %X differs" % k[1])
        expect("Verfügbare Hardware" in step.get("hardware-info", ""), "the hardware information dialog")
        expect("12345" in step.get("hardware-info", "").replace(" ", "") or "74565" in step.get("hardware-info", ""),
               "the unit's serial number shown: %r" % step.get("hardware-info"))
        expect(step.get("scan", "") != "", "the scan found the unit: %r" % step.get("scan"))
        expect("erfolgreich" in step.get("can-eeprom", ""), "the CAN-Eprom box: %r" % step.get("can-eeprom"))
    elif case == "silent":
        expect(step.get("flash", "") != "Aufgabe erfolgreich beendet.", "the flash run failed")
        expect(status[0] == FAILURE and status[1:2] == ["Page 1/3: 0x%06x" % FIRST_LOGIC_PAGE],
               "the flash dialog names its failure and the page: %r" % step.get("flash"))
        expect(link_errors, "the link's error line in the output pane: %r" % flash_output)
        expect(link_errors and status[2:] == link_errors[-1:],
               "the flash dialog names the link's error: %r, pane %r" % (step.get("flash"), link_errors))
        expect(not write_lines, "no page named as written: %r" % write_lines)
        expect("Fehler" in step.get("hardware-info", ""), "the hardware information fails: %r" % step.get("hardware-info"))
        expect(step.get("scan", "") == "", "the scan finds nothing: %r" % step.get("scan"))
        expect("fehlgeschlagen" in step.get("can-eeprom", ""), "the CAN-Eprom box: %r" % step.get("can-eeprom"))
        expect(not memory, "nothing written into a silent unit: %s" % ["%X" % a for _, a in sorted(memory)])
    elif case == "refused":
        # The failure text, under it the refused page (the second of the
        # two logic pages and the stamp page) and the link's error as the
        # output pane has it.
        expect(status == [FAILURE, "Page 2/3: 0x%06x" % REFUSED_PAGE, "ERROR: (17) Response error: No ACK"],
               "the flash run names its failure, the page and the cause: %r" % step.get("flash"))
        expect(link_errors == ["ERROR: (17) Response error: No ACK"],
               "the link's error line in the output pane: %r" % flash_output)
        expect(write_lines == ["Write: 0x%06x" % FIRST_LOGIC_PAGE],
               "only the page written is named as written: %r" % write_lines)
        # The first logic page, the refused page not kept, no later page,
        # and the CAN page only from the "CAN-Eprom flashen" command.
        allowed = {(0, LOGIC_FLAG_PAGE): ERASED, (0, CAN_PAGE): can_page,
                   (0, FIRST_LOGIC_PAGE): image.get(FIRST_LOGIC_PAGE)}
        for k, v in memory.items():
            expect(k in allowed, "page %X written after the refusal" % k[1])
            expect(k not in allowed or allowed[k] == v, "page %X written with other content" % k[1])
        expect((0, FIRST_LOGIC_PAGE) in memory, "the first logic page was written before the refusal")
        expect("erfolgreich" in step.get("can-eeprom", ""), "the CAN-Eprom box after the refusal: %r"
               % step.get("can-eeprom"))
        expect(step.get("scan", "") != "", "the scan still finds the unit")
    expect(step.get("ring") == "still", "the flash dialog's busy ring after the run: %r" % step.get("ring"))
    # The memory editor read the first logic page from the unit.
    unit_log = open(os.path.join(folder, "unit_log.txt")).read().splitlines() \
        if os.path.exists(os.path.join(folder, "unit_log.txt")) else []
    reads = [l for l in unit_log if l.startswith("READ 0 5C00")]
    if case == "silent":
        expect(step.get("memory-lamp") == "red", "the memory editor's lamp after a failed read: %r"
               % step.get("memory-lamp"))
    else:
        expect(reads, "the memory editor read page 5C00 from the unit")
        expect(step.get("memory-lamp") == "green", "the memory editor's lamp after the read: %r"
               % step.get("memory-lamp"))
    expect(step.get("exit", "") != "", "the session was ended by its user")
    expect(step.get("end") == "closed", "the window closed and the program's process ended")
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: %s" % case)
    return 1 if errors else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--case", default="flash", choices=["flash", "silent", "refused"])
    ap.add_argument("--inner", action="store_true")
    a = ap.parse_args()
    if a.inner:
        return inner(a)
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    make_bench(bin_dir, folder)
    cmd = [sys.executable, os.path.join(HERE, "ecusim.py"), "--dump", os.path.join(folder, "unit_memory.txt")]
    # The unit announces itself on the bus, so that a scan finds it.
    if a.case == "silent":
        cmd += ["--switches", "silent=1"]
    elif a.case == "refused":
        cmd += ["--switches", "announce=1;%s;refuseat=0x%X" % (UNIT_WORD0, REFUSED_PAGE)]
    else:
        cmd += ["--switches", "announce=1;" + UNIT_WORD0]
    cmd += ["--", sys.executable, os.path.abspath(__file__), "--inner", "--bin", bin_dir, "--dir", folder,
            "--case", a.case]
    started = time.time()
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, timeout=1700)
    print("window road %s: %.1f s" % (a.case, time.time() - started), flush=True)
    return check(a.case, p.returncode, folder, started)


if __name__ == "__main__":
    sys.exit(main())
