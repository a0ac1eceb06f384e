#!/usr/bin/env python3
"""The product's main road on the bench: a project file is built with the
stand-in compiler tools and flashed by the console programmer
(Kelmio_Core.exe -prog) over the CAN bus into the simulated unit.

    console_flash.py --bin BIN --dir FOLDER [--case CASE] [--check]

BIN is the build's bin folder (Kelmio_Core.exe, CADLL, xc16). FOLDER
receives the bench: the shared folder (the adapter libraries in "CADLL\\"
and the linker files of the three CAN protocols), the work folder, the
project "Flash demo.vdp" (testdata/shell/make_flash_project.py) and the
caller's batch file. The prefix (WINEPREFIX) gets "SharedPath" and
"WorkPath" under HKCU\\Software\\Kelmio; the stand-in tools come on the
search path through WINEPATH. The batch file starts the program as a
production-line script would:

    Kelmio_Core.exe -prog -open"<FOLDER>\\Flash demo.vdp"

and what the program prints is printed here; the exit code is the
program's.

Cases: flash (the default: build and flash), missing (a project file that
is not there), builderror (a project whose code the compiler rejects),
silent (a unit that does not answer), late (the flash run six times: the
unit answering 0, 25, 60, 100 and 400 ms late, and sending every answer to
an information request a second time, late; each run must flash, or fail
with the link's error code, and write no page but the image's, the
logic-flag page and the CAN page), j1939 (the SAE J1939 fixture project
testdata/project/canpages/canpages_j1939.vdp, whose file stores SDN pointer
numbers that are not the running ones, flashed into a unit at its ProgID
0x30 with a CAN range of two pages: the unit's CAN pages must be the
fixture's pages, those the window's "CAN-Eprom flashen" writes as well,
EcuLink.FlashCanEeprom.canpages_j1939). --check compares the console lines,
the exit code and the unit's memory with what the case must give, and ends
with 0 only when they match; it removes the two settings afterwards.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "testdata", "shell"))
import make_flash_project  # noqa: E402

PAGE_WORDS = 0x400
PAGE_BYTES = 2048
ERASED = bytes([0xFF, 0xFF, 0xFF, 0x00]) * (PAGE_BYTES // 4)
# Linker files of the shared folder: object, script, ORIGIN of "program".
LINK_FILES = [("PJT_globals.o", "p24HJ256GP610_Logic_0X5C00.gld", "0x5C00"),
              ("PJT_globals_CANOPEN.o", "p24HJ256GP610_Lnk_CANOPEN.gld", "0x10400"),
              ("PJT_globals_SAEJ1939.o", "p24HJ256GP610_Lnk_SAEJ1939.gld", "0x10800")]
# The simulated unit's ranges (its default information words).
LOGIC_FLAG_PAGE = 0x9400
CAN_PAGE = 0xA000
PROJECT = "Flash demo.vdp"
# The J1939 case: the fixture project, the unit at its ProgID with a CAN
# range of two pages (information word 11, the range's last page).
CANPAGES = os.path.join(ROOT, "testdata", "project", "canpages")
J1939_FIXTURE = "canpages_j1939"
J1939_NODE = 0x30
J1939_SWITCHES = "word.11=0xA4"


def zpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def user_install(bin_dir, user):
    """The user installation as run.sh makes it (kelmio_user_install of
    tools/setup.sh) in the folder user, for the build whose programs are in
    bin_dir."""
    env = dict(os.environ, BUILD_DIR=os.path.dirname(bin_dir))
    subprocess.run(["bash", "-c", 'source "$1/tools/setup.sh"; kelmio_user_install "$2"', "_", ROOT, user],
                   env=env, stdin=subprocess.DEVNULL, check=True, timeout=300)


def program_ended(program, seconds=60):
    """Whether the program (a Popen) ended within the seconds; one that did
    not is killed."""
    try:
        program.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        program.kill()
        return False


def wine_reg_add(name, value):
    """A string value under HKCU\\Software\\Kelmio of the prefix."""
    subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Kelmio", "/v", name, "/t", "REG_SZ", "/d", value, "/f"],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   timeout=120)


def make_bench(bin_dir, folder, case):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    shared = os.path.join(folder, "shared")
    work = os.path.join(folder, "work")
    kept = os.path.join(folder, "kept")
    for d in (shared, work, kept):
        os.makedirs(d)
    shutil.copytree(os.path.join(bin_dir, "CADLL"), os.path.join(shared, "CADLL"))
    for obj, script, origin in LINK_FILES:
        with open(os.path.join(shared, obj), "w") as f:
            f.write("globals\n")
        with open(os.path.join(shared, script), "w") as f:
            f.write("MEMORY\n{\n  program (xr) : ORIGIN = %s, LENGTH = 0x3C00\n}\n" % origin)
    project = os.path.join(folder, PROJECT)
    if case == "j1939":
        shutil.copyfile(os.path.join(CANPAGES, J1939_FIXTURE + ".vdp"), project)
    elif case != "missing":
        with open(project, "wb") as f:
            f.write(make_flash_project.project(broken=case == "builderror"))
    batch = os.path.join(folder, "flash.bat")
    with open(batch, "w", newline="") as f:
        f.write('@echo off\r\n"%s" -prog -open"%s"\r\nexit /b %%ERRORLEVEL%%\r\n'
                % (zpath(os.path.join(bin_dir, "Kelmio_Core.exe")), zpath(project)))
    for name, value in (("SharedPath", zpath(shared)), ("WorkPath", zpath(work))):
        wine_reg_add(name, value)
    return project, batch, kept


# The late runs: name and the unit's switches.
LATE_RUNS = [("delay0", "delay=0"), ("delay25", "delay=25"), ("delay60", "delay=60"), ("delay100", "delay=100"),
             ("delay400", "delay=400"), ("dup", "dup=70")]


def run(bin_dir, folder, case, switches=""):
    project, batch, kept = make_bench(bin_dir, folder, case)
    dump = os.path.join(folder, "unit_memory.txt")
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")), KELMIO_XC16_KEEP=zpath(kept))
    env.pop("KELMIO_XC16_FAIL", None)
    cmd = [sys.executable, os.path.join(HERE, "ecusim.py"), "--dump", dump]
    if case == "j1939":
        cmd += ["--node", str(J1939_NODE), "--switches", J1939_SWITCHES]
    elif case == "silent":
        cmd += ["--switches", "silent=1"]
    elif switches:
        cmd += ["--switches", switches]
    cmd += ["--", "wine", "cmd", "/c", zpath(batch)]
    p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       timeout=580)
    text = p.stdout.decode("cp1252", errors="replace")
    sys.stdout.write(text)
    sys.stdout.flush()
    lines = [l.rstrip("\r") for l in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return p.returncode, lines, project, dump, kept


# ---- an Intel HEX reader of its own, from the format -----------------------
def read_hex(path):
    """Byte address -> byte, from the data records."""
    data = {}
    upper = 0
    for raw in open(path).read().split():
        assert raw[0] == ":", raw
        rec = bytes.fromhex(raw[1:])
        assert sum(rec) & 0xFF == 0, "checksum: " + raw
        count, addr, kind = rec[0], (rec[1] << 8) | rec[2], rec[3]
        body = rec[4:4 + count]
        if kind == 0:
            for i, b in enumerate(body):
                data[upper + addr + i] = b
        elif kind == 4:
            upper = ((body[0] << 8) | body[1]) << 16
        elif kind == 1:
            break
    return data


def image_pages(data):
    """Word-address page -> 2048 bytes, as the unit holds program memory:
    word address = byte address / 2, four bytes an instruction."""
    pages = {}
    for byte_addr, value in data.items():
        page = (byte_addr // 2) & ~(PAGE_WORDS - 1)
        buf = pages.setdefault(page, bytearray(ERASED))
        buf[byte_addr - page * 2] = value
    return pages


def read_dump(path):
    pages = {}
    if os.path.exists(path):
        for line in open(path).read().splitlines():
            bank, addr, data = line.split()
            pages[(int(bank), int(addr, 16))] = bytes.fromhex(data)
    return pages


def debug_trace():
    """The lines of the program's debug trace in the prefix's common
    documents folder."""
    prefix = os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")
    path = os.path.join(prefix, "drive_c", "users", "Public", "Documents", "KM_DebugTrace.txt")
    try:
        with open(path, "rb") as f:
            return f.read().decode("cp1252", errors="replace").splitlines()
    except OSError:
        return []


def check(case, rc, lines, project, dump, kept, may_fail=False):
    """may_fail: a run that ends with the link's error code passes as well,
    when it wrote no page but the image's, the logic-flag page and the CAN
    page, each with its own content."""
    errors = []
    memory = read_dump(dump)
    if may_fail and any(l.startswith("FAIL") for l in lines):
        fails = [l for l in lines if l.startswith("FAIL: Errorcode ")]
        if not (rc in (111, 242, 243) and fails and all(not l.startswith("FAIL: Errorcode 0:") for l in fails)):
            errors.append("a failed run ends with the link's error code (exit code %d)" % rc)
        case = "flash-failed"

    def expect(cond, what):
        if not cond:
            errors.append(what)

    def index(line, start=0):
        try:
            return lines.index(line, start)
        except ValueError:
            return -1

    expect(lines and lines[0].startswith("Kelmio programmer V "), "first line is the banner")
    if case == "missing":
        expect(rc == 244, "exit code %d, expected 244" % rc)
        expect(lines[1:] == ["... missing or inaccessable hex-file!", "EXIT-CODE: 244"], "lines after the banner")
        expect(not memory, "nothing written into the unit")
    elif case == "builderror":
        expect(rc == 248, "exit code %d, expected 248" % rc)
        expect(lines[1:5] == ["... open project: " + zpath(project), "... import project data",
                              "... compiling code", ""], "lines up to the build")
        expect(any(": error: " in l for l in lines), "the compiler's error line")
        expect("Process terminated with Code 1." in lines, "the compiler's exit code")
        expect("Choosing linker files..." not in lines, "no link after a compiler error")
        expect(lines[-2:] == ["... FAILED", "EXIT-CODE: 248"], "the run ends with the failure")
        expect(not memory, "nothing written into the unit")
    elif case == "silent":
        # The preparation fails; the CAN page is still tried and fails as well.
        expect(rc == 242, "exit code %d, expected 242" % rc)
        fail = [l for l in lines if l.startswith("FAIL: Errorcode ")]
        expect(len(fail) == 1, "one failed write of the preparation")
        expect(not any(l.startswith("flash page ") for l in lines), "no image page after a failed preparation")
        expect(lines[-3:] == ["Flash CAN-Eprom", "FAIL", "EXIT-CODE: 242"], "the CAN page fails last")
        expect(not memory, "nothing written into the unit")
    elif case == "j1939":
        expect(rc == 0, "exit code %d, expected 0" % rc)
        expect(not any(l.startswith("EXIT-CODE") or l.startswith("FAIL") or l.startswith("ERROR") for l in lines),
               "no failure line")
        expect("Flash CAN-Eprom" in lines and lines[-1:] == ["OK"], "the CAN pages are flashed last, OK")
        for number in (0, 1):
            with open(os.path.join(CANPAGES, "%s.page%d" % (J1939_FIXTURE, number)), "rb") as f:
                want = f.read()
            got = memory.get((0, CAN_PAGE + 0x400 * number))
            if got is None:
                expect(False, "CAN page %d (0x%X) was never written" % (number, CAN_PAGE + 0x400 * number))
            elif got != want:
                first = next(i for i in range(len(want)) if got[i] != want[i])
                expect(False, "CAN page %d differs from the fixture's from byte 0x%X on: %s against %s"
                       % (number, first, got[first:first + 8].hex(), want[first:first + 8].hex()))
    elif case == "flash-failed":
        hexfile = os.path.join(kept, "CompiledLogic.hex")
        allowed = {(0, LOGIC_FLAG_PAGE): ERASED, (0, CAN_PAGE): make_flash_project.can_page()}
        if os.path.exists(hexfile):
            for a, p in image_pages(read_hex(hexfile)).items():
                allowed[(0, a)] = bytes(p)
        for k, v in memory.items():
            expect(k in allowed, "page %X written outside the image, the logic-flag and the CAN page" % k[1])
            expect(k not in allowed or allowed[k] == v, "page %X written with other content" % k[1])
    else:
        expect(rc == 0, "exit code %d, expected 0" % rc)
        expect(lines[1:4] == ["... open project: " + zpath(project), "... import project data",
                              "... compiling code"], "lines up to the build")
        for line in ("Linking against standard definition...", "Generate KMW", "*** SUCCESS. ***"):
            expect(line in lines, "line %r" % line)
        expect(lines.count("*** Success. ***") == 3, "three tools succeeded")
        expect(not any(l.startswith("EXIT-CODE") or l.startswith("FAIL") or l.startswith("ERROR") for l in lines),
               "no failure line")
        hexfile = os.path.join(kept, "CompiledLogic.hex")
        expect(os.path.exists(hexfile), "the HEX converter's copy of the image")
        if os.path.exists(hexfile):
            data = read_hex(hexfile)
            # The stand-ins pack the C source as instructions: three bytes of
            # text and the phantom byte; the flashed image is the generated code.
            ordered = [data[a] for a in sorted(data)]
            text = bytes(b for i, b in enumerate(ordered) if i % 4 != 3).rstrip(b"\0").decode("cp1252")
            expect(text.startswith("// CodeTimestamp:"), "the image holds the generated code")
            for piece in ("Out_5 = Out_5 + 1;", "Lit_6 = In_6 > 100;", "In_6 \t= Out_5;"):
                expect(piece in text, "generated code holds %r" % piece)
            pages = {a: p for a, p in image_pages(data).items()
                     if 0x4C00 <= a <= 0xAFFF and not 0x400 <= a <= 0x13FF}
            n = len(pages)
            start = index("... open comunication interface and initialize tranceiver")
            want = ["... open comunication interface and initialize tranceiver", "... reading ECU information",
                    "... read HEX-FILE", "Preparing ECU, clearing logik OK flags."]
            for i in range(n):
                want += ["flash page %d/%d" % (i + 1, n), "OK"]
            want += ["Flash CAN-Eprom", "OK"]
            expect(start > 0 and lines[start:] == want, "flash lines:\n  " + "\n  ".join(want))
            # The unit holds the erased logic-flag page, the image's pages and
            # the CAN configuration page, and nothing else.
            expected = {(0, LOGIC_FLAG_PAGE): ERASED}
            for a, p in pages.items():
                expected[(0, a)] = bytes(p)
            got = {k: v for k, v in memory.items() if k != (0, CAN_PAGE)}
            expect(sorted(got) == sorted(expected),
                   "pages in the unit %s, expected %s" % (["%X" % a for _, a in sorted(got)],
                                                          ["%X" % a for _, a in sorted(expected)]))
            for k in expected:
                if k in got and got[k] != expected[k]:
                    expect(False, "page %X differs from the image" % k[1])
            expect(memory.get((0, CAN_PAGE)) == make_flash_project.can_page(),
                   "the unit's CAN page is the project's configuration page")
        if not may_fail:
            # The code generation was handed the record the unit gave (its
            # default information words), as the program's trace tells.
            trace = debug_trace()
            want = ("ECU information for the code generation: valid 1, words 1, word 0 0x05C0, word 1 0x4B05, "
                    "serial 74565")
            expect(any(l.endswith(want) for l in trace), "trace line %r" % want)
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: %s" % case)
    return 1 if errors else 0


def remove_settings():
    # A check leaves the prefix's settings as it found them: other tests
    # run the program in the same prefix.
    for name in ("SharedPath", "WorkPath"):
        subprocess.run(["wine", "reg", "delete", "HKCU\\Software\\Kelmio", "/v", name, "/f"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--case", default="flash", choices=["flash", "missing", "builderror", "silent", "late", "j1939"])
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    if a.case == "late":
        failed = 0
        for name, switches in LATE_RUNS:
            print("=== %s (%s)" % (name, switches), flush=True)
            rc, lines, project, dump, kept = run(os.path.abspath(a.bin), os.path.join(os.path.abspath(a.dir), name),
                                                 "flash", switches)
            if a.check:
                failed += check("flash", rc, lines, project, dump, kept, may_fail=True) != 0
            else:
                failed += rc != 0
        if a.check:
            remove_settings()
            print("CHECK OK: late" if not failed else "CHECK FAILED: %d of %d late runs" % (failed, len(LATE_RUNS)))
        return 1 if failed else 0
    rc, lines, project, dump, kept = run(os.path.abspath(a.bin), os.path.abspath(a.dir), a.case)
    if a.check:
        remove_settings()
        return check(a.case, rc, lines, project, dump, kept)
    return rc


if __name__ == "__main__":
    sys.exit(main())
