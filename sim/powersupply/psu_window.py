#!/usr/bin/env python3
"""The bench supply's panel in the running program: Kelmio_Core.exe started
the way run.sh starts it, beside the simulated SSP-8160 of psu_sim.py; its
user is WindowPowerSupply.* of shell_tests.exe (real input only), which
plugs the supply's USB bridge in, opens "Hardware" -> "Netzteile" ->
"SSP-8160", makes the supply answer every command 400 ms late from then on
(the simulator's switch "late"), clicks "voltage up" twice and the switch,
pulls the cable (the simulator's switch "unplugged"), clicks the
switch and "voltage up", plugs it in again and clicks the switch.

    psu_window.py --bin BIN --dir FOLDER

FOLDER receives the bench: the user installation of tools/setup.sh, the
supply's state file and what the user saw (steps.txt, a picture of the
panel and of its voltage read-out after every step). The prefix gets the
user's choice of the supply menu ("PS_SUPPORT" = 1). The check: after every
step the read-out, read from its picture by tesseract, is the voltage the
supply then held, and the switch shows the output's state the supply last
reported, with the error mark exactly while the supply was unplugged; the
window and the program closed. Ends with "CHECK OK: supply panel".
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
from console_flash import program_ended, user_install, wine_reg_add, zpath  # noqa: E402
from window_flash import read_steps  # noqa: E402

SSP8160 = "1"
STEPS = ["start", "up1", "up2", "on", "unplugged_switch", "unplugged_up", "replugged_off"]
# What the switch must show after each step: the state the supply reported.
SWITCH = {"start": "OFF", "up1": "OFF", "up2": "OFF", "on": "ON", "unplugged_switch": "ON", "unplugged_up": "ON",
          "replugged_off": "OFF"}
ERROR = {"unplugged_switch": "ERROR", "unplugged_up": "ERROR"}


def make_bench(bin_dir, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    # The user switched the supply menu on in the settings.
    wine_reg_add("PS_SUPPORT", "1")


def inner(a):
    """Beside the supply: the program and its user."""
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")))
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe"], cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_WINDOW_PSU="1", KELMIO_ROAD_DIR=zpath(folder),
                    KELMIO_PSU_STATE=zpath(os.path.join(folder, "psu_state.txt")))
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowPowerSupply.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=540)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    passed = user.returncode == 0 and "[  PASSED  ] 1 test" in text
    print("USER %s" % ("PASSED" if passed else "FAILED (exit code %d)" % user.returncode), flush=True)
    return 0 if passed and ended else 1


def read_out(folder, name):
    """The voltage read-out of a step's picture as tesseract reads it (the
    digits and the decimal comma), at two scales; the set of texts read."""
    picture = os.path.join(folder, "psu_%s_reading.bmp" % name)
    texts = set()
    if not os.path.exists(picture):
        return texts
    for scale in (100, 200):
        png = os.path.join(folder, "psu_%s_reading_%d.png" % (name, scale))
        subprocess.run(["convert", picture, "-resize", "%d%%" % scale, "-colorspace", "Gray", "-bordercolor", "white",
                        "-border", "20", png], check=True)
        run = subprocess.run(["tesseract", png, "stdout", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789,"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        text = "".join(run.stdout.decode("utf-8", "replace").split())
        if run.returncode == 0 and text:
            texts.add(text)
    return texts


def check(rc, folder):
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    expect(rc == 0, "the user's run passed and the program ended (exit code %d)" % rc)
    step = dict(read_steps(folder))
    for name in STEPS:
        supply = step.get(name + "-supply", "")
        m = re.search(r"\bv1=([0-9.]+)", supply)
        out = re.search(r"\bout1=([01])", supply)
        expect(m is not None, "%s: the supply's state %r" % (name, supply))
        if not m:
            continue
        held = "%.2f" % float(m.group(1))
        shown = read_out(folder, name)
        print("%s: the supply holds %s V, output %s; the panel reads %r, the switch %s, error mark %s" % (
            name, held, out.group(1) if out else "?", sorted(shown), step.get(name + "-switch"),
            step.get(name + "-error")), flush=True)
        expect(held.replace(".", ",") in shown, "%s: the panel reads %r, the supply holds %s V" % (name, sorted(shown),
                                                                                                 held))
        expect(step.get(name + "-switch") == SWITCH[name], "%s: the switch shows %r" % (name, step.get(name + "-switch")))
        reported = "ON" if out and out.group(1) == "1" else "OFF"
        expect(step.get(name + "-switch") == reported,
               "%s: the switch shows %r, the supply's output is %s" % (name, step.get(name + "-switch"), reported))
        expect(step.get(name + "-error") == ERROR.get(name, "none"),
               "%s: the error mark %r" % (name, step.get(name + "-error")))
    expect(step.get("end") == "closed", "the window closed and the program's process ended")
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: supply panel")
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
    cmd = [sys.executable, os.path.join(HERE, "psu_sim.py"), SSP8160,
           os.path.join(folder, "psu_state.txt"), "--", sys.executable, os.path.abspath(__file__), "--inner",
           "--bin", bin_dir, "--dir", folder]
    started = time.time()
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, timeout=600)
    print("supply panel: %.1f s" % (time.time() - started), flush=True)
    return check(p.returncode, folder)


if __name__ == "__main__":
    sys.exit(main())
