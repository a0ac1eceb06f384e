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
"WorkPath" under HKCU\\Software\\Kelmio for the run; the values found
there before are put back at its end, also when it fails or is interrupted
(SIGINT, SIGTERM, SIGHUP), and values that were unset are removed again.
The stand-in tools come on the search path through WINEPATH. The batch
file starts the program as a production-line script would:

    Kelmio_Core.exe -prog -open"<FOLDER>\\Flash demo.vdp"

and what the program prints is printed here; the exit code is the
program's (an interrupted run prints "... interrupted" and ends with 128
and the signal's number).

Cases: flash (the default: build and flash), missing (a project file that
is not there), builderror (a project whose code the compiler rejects),
silent (a unit that does not answer), late (the flash run six times: the
unit answering 0, 25, 60, 100 and 400 ms late, and sending every answer to
an information request a second time, late; each run must flash, or fail
with the link's error code, and write no page but the image's, the
logic-flag page and the CAN page; the run with the repeated answers, which
read as a second unit's, must stop with 251 and write nothing), refused (a
unit that refuses the preparation's page: 111, nothing written after it),
twin (a second unit at the ProgID: 251 before anything is written),
j1939onepage and j1939twopages (the SAE J1939 project of
testdata/project/canpages, whose configuration takes two pages, into a unit
whose CAN range holds one page, refused with 250 before anything is
written, or two, both written at the range's pages), j1939 (the SAE J1939
fixture project testdata/project/canpages/canpages_j1939.vdp, whose file
stores SDN pointer numbers that are not the running ones, flashed into a
unit at its ProgID 0x30 with a CAN range of two pages at 0xA000: the unit's
CAN pages must be the fixture's pages, those the window's "CAN-Eprom
flashen" writes as well, EcuLink.FlashCanEeprom.canpages_j1939), damagedqhx
(a page text "Pages.qhx" flashed directly, then the same file with one damaged
word, which is refused with its line and writes nothing). --check compares
the console lines, the exit code and the unit's memory with what the case
must give, and ends with 0 only when they match.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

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
# The SAE J1939 project of the configuration-page fixtures: its node, and
# the unit's CAN range of one page or of two (the range words 10 and 11) at
# 0x14000, where the project's two pages belong.
CANPAGES = os.path.join(ROOT, "testdata", "project", "canpages")
J1939_NODE = 0x30
J1939_RANGES = {"j1939onepage": "word.10=0x140;word.11=0x140", "j1939twopages": "word.10=0x140;word.11=0x144"}
# The unit's switches of the cases with a faulty unit.
CASE_SWITCHES = {"silent": "silent=1", "refused": "refuseat=0x%X" % LOGIC_FLAG_PAGE, "twin": "twin=1"}
# The J1939 case: the fixture project, the unit at its ProgID with a CAN
# range of two pages at 0xA000 (information word 11, the range's last page).
J1939_FIXTURE = "canpages_j1939"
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


# ---- the user's settings, as the run found them ---------------------------
SETTINGS_KEY = "HKCU\\Software\\Kelmio"
SETTINGS = ("SharedPath", "WorkPath")


class SettingsError(Exception):
    pass


def _reg(*args):
    return subprocess.run(["wine", "reg"] + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=120).returncode


def read_settings():
    """{name: its line of a registry export, or None when unset} of the two
    settings the bench sets. Read from an export of the key ("reg query"
    shows an empty value with stale text); the line keeps the value's type
    and text exactly. A key that cannot be exported although it is there
    is an error: nothing is changed then."""
    for _ in range(3):
        fd, path = tempfile.mkstemp(suffix=".reg")
        os.close(fd)
        os.remove(path)
        try:
            if _reg("export", SETTINGS_KEY, zpath(path), "/y") == 0 and os.path.exists(path):
                with open(path, "rb") as f:
                    text = f.read().decode("utf-16")
                # A value continued over lines ends each but its last with "\".
                text = re.sub(r"\\\r?\n[ \t]*", "", text)
                found = dict.fromkeys(SETTINGS)
                for line in text.splitlines():
                    m = re.match(r'"([^"]*)"=', line)
                    for name in SETTINGS:
                        if m and m.group(1).lower() == name.lower():
                            found[name] = line
                return found
        finally:
            if os.path.exists(path):
                os.remove(path)
        if _reg("query", SETTINGS_KEY) != 0:
            return dict.fromkeys(SETTINGS)  # no key: nothing set
    raise SettingsError("the settings under %s could not be read" % SETTINGS_KEY)


def restore_settings(saved):
    """Puts the values found before back and removes those that were unset;
    what "reg" leaves undone now and then is done again, up to three
    rounds. False when they could not be put back."""
    for _ in range(3):
        lines = [saved[n] for n in SETTINGS if saved[n] is not None]
        if lines:
            fd, path = tempfile.mkstemp(suffix=".reg")
            os.close(fd)
            try:
                with open(path, "wb") as f:
                    f.write(("\ufeffWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kelmio]\r\n"
                             + "\r\n".join(lines) + "\r\n\r\n").encode("utf-16-le"))
                _reg("import", zpath(path))
            finally:
                os.remove(path)
        for name in SETTINGS:
            if saved[name] is None:
                _reg("delete", SETTINGS_KEY, "/v", name, "/f")
        try:
            if read_settings() == saved:
                return True
        except SettingsError:
            pass
    return False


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
    if case in ("qhx", "damagedqhx"):
        project = os.path.join(folder, QHX_FILE)
        with open(project, "wb") as f:
            f.write(page_text(QHX_PAGES, damaged=case == "damagedqhx"))
    elif case in J1939_RANGES or case == "j1939":
        shutil.copyfile(os.path.join(CANPAGES, "canpages_j1939.vdp"), project)
    elif case != "missing":
        with open(project, "wb") as f:
            f.write(make_flash_project.project(broken=case == "builderror"))
    batch = os.path.join(folder, "flash.bat")
    with open(batch, "w", newline="") as f:
        # A file flashed directly names the unit's ProgID (the simulated
        # unit's node) on the command line.
        progid = " -cep_set_progid 5" if case in ("qhx", "damagedqhx") else ""
        f.write('@echo off\r\n"%s" -prog%s -open"%s"\r\nexit /b %%ERRORLEVEL%%\r\n'
                % (zpath(os.path.join(bin_dir, "Kelmio_Core.exe")), progid, zpath(project)))
    for name, value in (("SharedPath", zpath(shared)), ("WorkPath", zpath(work))):
        wine_reg_add(name, value)
    return project, batch, kept


# The page text flashed directly: its pages and the line of the damaged word.
QHX_FILE = "Pages.qhx"
QHX_PAGES = (0x5C00, 0x6000)
QHX_DAMAGED_LINE = 70


def qhx_page(address):
    return bytes((i * 7 + (address >> 8)) & 0xFF for i in range(PAGE_BYTES))


def page_text(addresses, damaged=False):
    """The page export's format: a block a page, then "EOF". damaged: word
    4 of line QHX_DAMAGED_LINE gets five digits."""
    lines = []
    for a in addresses:
        data = qhx_page(a)
        lines.append("PAGE: 0x%06x" % a)
        for row in range(64):
            lines.append(" ".join("0x%02X%02X" % (data[2 * k + 1], data[2 * k]) for k in range(row * 16, row * 16 + 16)))
        lines.append("")
    lines.append("EOF")
    if damaged:
        words = lines[QHX_DAMAGED_LINE - 1].split(" ")
        words[3] = "0x1" + words[3][2:]
        lines[QHX_DAMAGED_LINE - 1] = " ".join(words)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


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
    elif case in J1939_RANGES:
        cmd += ["--node", str(J1939_NODE), "--switches", J1939_RANGES[case]]
    elif case in CASE_SWITCHES:
        cmd += ["--switches", CASE_SWITCHES[case]]
    elif switches:
        cmd += ["--switches", switches]
    cmd += ["--", "wine", "cmd", "/c", zpath(batch)]
    # The unit, the bus and the program in a group of their own, which ends
    # whole when this run is interrupted.
    p = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    try:
        out, _ = p.communicate(timeout=580)
    except BaseException:
        end_group(p)
        raise
    text = out.decode("cp1252", errors="replace")
    sys.stdout.write(text)
    sys.stdout.flush()
    lines = [l.rstrip("\r") for l in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return p.returncode, lines, project, dump, kept


def end_group(p):
    """Ends the process group of p: first asked, then killed."""
    for sig, seconds in ((signal.SIGTERM, 20), (signal.SIGKILL, 20)):
        try:
            os.killpg(p.pid, sig)
        except ProcessLookupError:
            break
        try:
            p.wait(timeout=seconds)
            break
        except subprocess.TimeoutExpired:
            pass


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
    direct = ["... open comunication interface and initialize tranceiver", "... reading ECU information",
              "... read HEX-FILE"]
    if case == "qhx":
        expect(rc == 0, "exit code %d, expected 0" % rc)
        want = direct + ["Preparing ECU, clearing logik OK flags."]
        for i in range(len(QHX_PAGES)):
            want += ["flash page %d/%d" % (i + 1, len(QHX_PAGES)), "OK"]
        expect(lines[1:1 + len(want)] == want, "flash lines:\n  " + "\n  ".join(want))
        for a in QHX_PAGES:
            expect(memory.get((0, a)) == qhx_page(a), "page %X in the unit is the file's" % a)
        expect(not [k for k in memory if k[1] not in QHX_PAGES + (LOGIC_FLAG_PAGE,)],
               "no page written but the file's and the logic-flag page")
    elif case == "damagedqhx":
        expect(rc == 249, "exit code %d, expected 249" % rc)
        expect(lines[1:] == direct + ["Error: Zeile %d: Ung\u00fcltiges Datenwort in Seitendatei." % QHX_DAMAGED_LINE,
                                      "... no pages to flash", "EXIT-CODE: 249"], "lines after the banner")
        expect(not memory, "nothing written into the unit")
    elif case == "missing":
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
    elif case in ("silent", "refused"):
        # The preparation fails, and nothing more is written: no image page,
        # no CAN page.
        expect(rc == 111, "exit code %d, expected 111" % rc)
        fail = [l for l in lines if l.startswith("FAIL")]
        expect(len(fail) == 1, "one failed write, the preparation's")
        expect(lines[-2:-1] == ["Preparing ECU, clearing logik OK flags."] and lines[-1:] == fail[:1],
               "the run ends with the failed preparation")
        if case == "refused":
            expect(fail == ["FAIL: Errorcode 17: Response error: No ACK"], "the refusal's error code and text")
        expect(not any(l.startswith("flash page ") or l.startswith("Flash CAN-Eprom") for l in lines),
               "no image or CAN page after a failed preparation")
        expect(not memory, "nothing written into the unit")
    elif case in ("twin", "dup"):
        # Two units answer at the ProgID (or one answers twice, which reads
        # the same): the flash step's information read stops the run.
        expect(rc == 251, "exit code %d, expected 251" % rc)
        expect(lines[-3:] == ["... reading ECU information", "Error: more than one ECU answers at ProgID %d"
                              % make_flash_project.NODE, "EXIT-CODE: 251"], "the run stops after the information read")
        expect(not memory, "nothing written into the unit")
    elif case == "j1939onepage":
        expect(rc == 250, "exit code %d, expected 250" % rc)
        expect(lines[-3:] == ["... read HEX-FILE", "Error: CAN configuration needs 2 pages, the ECU's CAN range holds 1",
                              "EXIT-CODE: 250"], "the run stops before the preparation")
        expect(not any(l == "OK" or l.startswith("FAIL") for l in lines), "no OK and no FAIL line")
        expect(not memory, "nothing written into the unit")
    elif case == "j1939twopages":
        expect(rc == 0, "exit code %d, expected 0" % rc)
        expect(lines[-4:] == ["Flash CAN-Eprom", "Flash CAN-Eprom 1/2", "Flash CAN-Eprom 2/2", "OK"],
               "both CAN pages written")
        expect(not any(l.startswith("FAIL") or l.startswith("EXIT-CODE") for l in lines), "no failure line")
        # The two pages at the range's start in memory bank 1: the fixture's.
        first = open(os.path.join(CANPAGES, "canpages_j1939.page0"), "rb").read()
        second = open(os.path.join(CANPAGES, "canpages_j1939.page1"), "rb").read()
        expect(memory.get((1, 0x4000)) == first, "the unit's CAN page 0x14000 is the project's first page")
        expect(memory.get((1, 0x4400)) == second, "the unit's CAN page 0x14400 is the project's second page")
        expect((0, LOGIC_FLAG_PAGE) in memory, "the logic-flag page cleared")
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


class Interrupted(BaseException):
    def __init__(self, signum):
        BaseException.__init__(self, signum)
        self.signum = signum


def _interrupted(signum, _frame):
    raise Interrupted(signum)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--case", default="flash", choices=["flash", "missing", "builderror", "silent", "late", "qhx",
                                                        "damagedqhx", "refused", "twin", "j1939onepage",
                                                        "j1939twopages", "j1939"])
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, _interrupted)
    try:
        saved = read_settings()
    except (SettingsError, Interrupted) as e:
        print("ERROR: %s" % e, flush=True)
        return 1
    rc = 1
    try:
        rc = run_case(a)
    except Interrupted as e:
        print("... interrupted", flush=True)
        rc = 128 + e.signum
    finally:
        # Whatever ends the run, the user's settings are put back first.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        if not restore_settings(saved):
            print("ERROR: the settings SharedPath and WorkPath under %s could not be put back" % SETTINGS_KEY,
                  flush=True)
            rc = rc or 1
    return rc


def run_case(a):
    if a.case == "damagedqhx":
        # The good file first, so that the refusal is the damage's alone.
        rc, lines, project, dump, kept = run(os.path.abspath(a.bin), os.path.join(os.path.abspath(a.dir), "good"),
                                             "qhx")
        if a.check and check("qhx", rc, lines, project, dump, kept) != 0:
            return 1
    if a.case == "late":
        failed = 0
        for name, switches in LATE_RUNS:
            print("=== %s (%s)" % (name, switches), flush=True)
            rc, lines, project, dump, kept = run(os.path.abspath(a.bin), os.path.join(os.path.abspath(a.dir), name),
                                                 "flash", switches)
            if a.check:
                # Repeated answers read as a second unit's: that run stops.
                failed += check(name if name == "dup" else "flash", rc, lines, project, dump, kept,
                                may_fail=name != "dup") != 0
            else:
                failed += rc != 0
        if a.check:
            print("CHECK OK: late" if not failed else "CHECK FAILED: %d of %d late runs" % (failed, len(LATE_RUNS)))
        return 1 if failed else 0
    rc, lines, project, dump, kept = run(os.path.abspath(a.bin), os.path.abspath(a.dir), a.case)
    if a.check:
        return check(a.case, rc, lines, project, dump, kept)
    return rc


if __name__ == "__main__":
    sys.exit(main())
