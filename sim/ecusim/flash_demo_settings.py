#!/usr/bin/env python3
"""The flash demo (./run.sh --flash-demo, which is console_flash.py without
--check) points "SharedPath" and "WorkPath" under HKCU\\Software\\Kelmio at
its bench only for its run: afterwards the user's own values are there as
they were, of the same type, and values that were unset are unset again;
also when the run fails or is interrupted.

    flash_demo_settings.py --bin BIN --dir FOLDER

Runs: known values and a project file that is not there (the run fails
with 244); both values unset and the same run; known values and a flash
whose compiler is held (KELMIO_XC16_HOLD) until the run has pointed the
settings at its bench, then SIGINT, and once more with SIGTERM. The values
are read from an export of the key, by a reader of the .reg format of its
own. Prints "CHECK OK: settings" when every run left them as they were.
"""
import argparse
import os
import re
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "console_flash.py")
KEY = "HKCU\\Software\\Kelmio"
NAMES = ("SharedPath", "WorkPath")
# A user's own values: a folder with blanks and an umlaut, and one with a
# variable (REG_EXPAND_SZ).
KNOWN = {"SharedPath": ("REG_SZ", "Z:\\Daten\\Meine Ablage\\Kelmio geteilt\\"),
         "WorkPath": ("REG_EXPAND_SZ", "%USERPROFILE%\\Arbeit M\u00fcller")}


def zpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def reg(*args):
    return subprocess.run(["wine", "reg"] + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=120).returncode


def reg_string(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append(text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def settings(work):
    """{name: (type, value) or None} of the two settings."""
    path = os.path.join(work, "settings.reg")
    for _ in range(3):
        if os.path.exists(path):
            os.remove(path)
        if reg("export", KEY, zpath(path), "/y") == 0 and os.path.exists(path):
            break
        if reg("query", KEY) != 0:
            return dict.fromkeys(NAMES)
    else:
        raise RuntimeError("the key could not be exported")
    text = open(path, "rb").read().decode("utf-16")
    text = re.sub(r"\\\r?\n[ \t]*", "", text)
    found = dict.fromkeys(NAMES)
    for line in text.splitlines():
        m = re.match(r'"([^"]*)"=(.*)$', line)
        if not m or m.group(1) not in NAMES:
            continue
        data = m.group(2)
        if data.startswith('"') and data.endswith('"'):
            found[m.group(1)] = ("REG_SZ", reg_string(data[1:-1]))
        elif data.startswith("hex(2):"):
            raw = bytes(int(b, 16) for b in data[7:].split(",") if b)
            found[m.group(1)] = ("REG_EXPAND_SZ", raw.decode("utf-16-le").rstrip("\0"))
        else:
            found[m.group(1)] = ("other", data)
    return found


def set_settings(values, work):
    for _ in range(3):
        for name in NAMES:
            if values[name] is None:
                reg("delete", KEY, "/v", name, "/f")
            else:
                reg("add", KEY, "/v", name, "/t", values[name][0], "/d", values[name][1], "/f")
        if settings(work) == values:
            return
    raise RuntimeError("the settings could not be set: %r" % settings(work))


def demo(a, name, case, env=None):
    cmd = [sys.executable, DEMO, "--bin", a.bin, "--dir", os.path.join(a.dir, name), "--case", case]
    return subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    a.bin, a.dir = os.path.abspath(a.bin), os.path.abspath(a.dir)
    work = os.path.join(a.dir, "check")
    os.makedirs(work, exist_ok=True)
    errors = []

    def after(what, p, rc_wanted, values):
        out, _ = p.communicate(timeout=600)
        sys.stdout.write("=== %s: exit code %d\n%s" % (what, p.returncode, out.decode("utf-8", errors="replace")))
        if p.returncode != rc_wanted:
            errors.append("%s: exit code %d, expected %d" % (what, p.returncode, rc_wanted))
        now = settings(work)
        if now != values:
            errors.append("%s: the settings are %r, they were %r" % (what, now, values))

    unset = dict.fromkeys(NAMES)
    set_settings(KNOWN, work)
    after("known values, a run that fails", demo(a, "missing", "missing"), 244, KNOWN)
    set_settings(unset, work)
    after("unset values, a run that fails", demo(a, "unset", "missing"), 244, unset)

    for sig in (signal.SIGINT, signal.SIGTERM):
        name = "held_%d" % sig
        set_settings(KNOWN, work)
        hold = os.path.join(a.dir, name + ".hold")
        open(hold, "w").close()
        p = demo(a, name, "flash", dict(os.environ, KELMIO_XC16_HOLD=zpath(hold)))
        bench = {"SharedPath": ("REG_SZ", zpath(os.path.join(a.dir, name, "shared"))),
                 "WorkPath": ("REG_SZ", zpath(os.path.join(a.dir, name, "work")))}
        # Until the run has pointed both settings at its bench.
        while p.poll() is None and settings(work) != bench:
            pass
        if p.poll() is not None:
            errors.append("signal %d: the run ended before the settings pointed at its bench" % sig)
        else:
            p.send_signal(sig)
        os.remove(hold)
        after("known values, a run interrupted by signal %d" % sig, p, 128 + sig, KNOWN)

    set_settings(unset, work)
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: settings")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
