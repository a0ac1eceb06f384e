#!/usr/bin/env python3
"""The CAN monitor in the running program: Kelmio_Core.exe started the way
run.sh starts it, with a project named on its command line, beside the bus
of sim/canbus; its user is WindowMonitor.* of shell_tests.exe (real input
only); python-can (socketcand interface) sends from the Linux side.

    canmon_window.py --bin BIN --dir FOLDER [--seconds S] [--rate R]

FOLDER receives the bench: the user installation of tools/setup.sh, the
project "Monitordemo.vdp" with a 16-bit variable on each of the five
identifiers 0x181 to 0x185, the export files (in the work folder) and what
the user saw (steps.txt, pictures). The prefix gets the adapter the user
chose and the export switch "SUPPLY_TempEdit" = 1.

Once the user says the monitor is open (the file "monitor_open"),
python-can sends S seconds (default 10) at about R frames per second
(default 8000) over the five identifiers, waits until the export files hold
still and says so (the file "frames_sent"). The check: every identifier's
export file holds exactly its frames in the order sent, each record with its
variable's value; no overload banner in the output pane; the window closed.
The user tracks "Wert181" (the first 16 bits of 0x181) before the frames
come; the plot labels the smallest and the largest of its last 1000
samples, and those labels, read from the picture of its drawing area by
tesseract, are the smallest and the largest value of the last 1000 frames
of 0x181: one sample per frame, the last frame among them.
Ends with "CHECK OK: monitor".
"""
import argparse
import collections
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "canbus"))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
sys.path.insert(0, os.path.join(ROOT, "testdata", "shell"))
from canbus import CanBusServer  # noqa: E402
from canmon_live import IDS, export_header, read_export_file, send_paced  # noqa: E402
import make_flash_project  # noqa: E402
from console_flash import program_ended, user_install, wine_reg_add, zpath  # noqa: E402
from window_flash import read_steps  # noqa: E402

import can  # noqa: E402

PROJECT = "Monitordemo.vdp"
TRACKED = 0x181
# The plot keeps this many samples; its labels give their range.
PLOT_SAMPLES = 1000
# (Name, Type, ID, Length, Offset, CycleTime, Flags): the first 16 bits of
# each identifier, received by the monitor.
MESSAGES = [("Wert%X" % cid, 1, cid, 16, 0, 0, 4) for cid in IDS]


def frame(n):
    cid = IDS[n % len(IDS)]
    k = n // len(IDS)
    return cid, bytes([k & 0xFF, (k >> 8) & 0xFF, (k >> 16) & 0xFF, n & 0xFF, 0x5A, cid & 0xFF, 0xA5, 0x3C])


def make_bench(bin_dir, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    wine_reg_add("CanAdapterSelected", "PEAK PCan USB")
    wine_reg_add("CAN_Baud", "1")
    wine_reg_add("SUPPLY_TempEdit", "1")
    with open(os.path.join(folder, PROJECT), "wb") as f:
        f.write(make_flash_project.project(logic=False, messages=MESSAGES))


def cpu_seconds(names):
    """User and system CPU seconds of this session's processes (those of its
    Wine prefix) whose command line holds one of the names (the program
    under Wine, the wineserver)."""
    total = 0.0
    tick = os.sysconf("SC_CLK_TCK")
    prefix = ("WINEPREFIX=" + os.environ.get("WINEPREFIX", "")).encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode("utf-8", errors="replace")
            if not any(n in cmd for n in names):
                continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if prefix not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            continue
    return total


def read_pgm(path):
    """Width, height and the grey bytes of a binary PGM as convert writes it."""
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(None, 4)
    if fields[0] != b"P5" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PGM: %s" % path)
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[len(data) - w * h:]


def plot_labels(folder):
    """The two range labels of the plot's drawing area (tracking.bmp) as
    tesseract reads them: (top, low), each the set of digit texts read at
    the scales 1 to 5 (no one scale reads this small font right every
    time: 4 took an 8 for a 6, 2 dropped zeros). The top label stands at the
    left edge 5 pixels under the frame's top line, the low one right above
    the base line 10 pixels over the bottom; each is cut out with a margin,
    its ink (what differs from the background) made black on white, scaled
    and framed in 20 white pixels for the reader."""
    picture = os.path.join(folder, "tracking.bmp")
    if not os.path.exists(picture):
        return set(), set()
    grey = os.path.join(folder, "tracking.pgm")
    subprocess.run(["convert", picture, "-colorspace", "Gray", "-depth", "8", grey], check=True)
    w, h, pixels = read_pgm(grey)
    background = collections.Counter(pixels).most_common(1)[0][0]
    out = []
    for name, top, bottom in (("top", 2, 26), ("low", h - 32, h - 11)):
        cw, pad, texts = min(w, 100), 20, set()
        ink = [bytes(0 if abs(pixels[y * w + x] - background) > 60 else 255 for x in range(cw))
               for y in range(max(top, 0), bottom)]
        for scale in range(1, 6):
            blank = b"\xff" * (cw * scale + 2 * pad)
            rows = [blank] * pad
            for line in ink:
                rows += [b"\xff" * pad + bytes(b for b in line for _ in range(scale)) + b"\xff" * pad] * scale
            rows += [blank] * pad
            path = os.path.join(folder, "label_%s_%d.pgm" % (name, scale))
            with open(path, "wb") as f:
                f.write(b"P5 %d %d 255\n" % (len(blank), len(rows)) + b"".join(rows))
            run = subprocess.run(["tesseract", path, "stdout", "--psm", "7", "-c",
                                  "tessedit_char_whitelist=0123456789"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            text = "".join(run.stdout.decode("utf-8", "replace").split())
            if run.returncode == 0 and text:
                texts.add(text)
        out.append(texts)
    return out[0], out[1]


def export_files(work):
    return {cid: [os.path.join(work, f) for f in sorted(os.listdir(work))
                  if f.endswith("_Export_TX_0x%03x.txt" % cid)] for cid in IDS}


def sizes(work):
    return {f: os.path.getsize(os.path.join(work, f)) for f in os.listdir(work) if "_Export_" in f}


def run(a):
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    work = os.path.join(folder, "user", "work")
    make_bench(bin_dir, folder)
    per_id = {cid: [] for cid in IDS}
    with CanBusServer(0) as bus:
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port)
        program = subprocess.Popen(["wine", "./Kelmio_Core.exe", zpath(os.path.join(folder, PROJECT))],
                                   cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                                   stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
        user = subprocess.Popen(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowMonitor.*"],
                                cwd=bin_dir, env=dict(env, KELMIO_WINDOW_MONITOR="1", KELMIO_ROAD_DIR=zpath(folder)),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 240
        while not os.path.exists(os.path.join(folder, "monitor_open")) and time.monotonic() < end \
                and user.poll() is None:
            time.sleep(0.1)
        opened = os.path.exists(os.path.join(folder, "monitor_open"))
        n = 0
        if opened:
            py = can.Bus(interface="socketcand", host="127.0.0.1", port=bus.port, channel="can0")
            cpu0 = {n: cpu_seconds([n]) for n in ("Kelmio_Core.exe", "wineserver")}
            def send(k):
                cid, data = frame(k)
                py.send(can.Message(arbitration_id=cid, is_extended_id=False, data=data))
                per_id[cid].append(data)

            n, took = send_paced(send, 0, a.seconds, a.rate)
            print("paced: %d frames in %.1f s (%.0f frames/s, aimed at %.0f)" % (n, took, n / took, a.rate),
                  flush=True)
            for name, before in cpu0.items():
                used = cpu_seconds([name]) - before
                print("cpu %s: %.2f s in %.1f s, %.2f of a core" % (name, used, took, used / took), flush=True)
            # The monitor has taken what it will take when its files hold
            # still for two seconds.
            last, still = None, time.monotonic()
            end = time.monotonic() + 120
            while time.monotonic() < end:
                now_sizes = sizes(work)
                if now_sizes != last:
                    last, still = now_sizes, time.monotonic()
                elif time.monotonic() - still > 2.0:
                    break
                time.sleep(0.2)
            py.shutdown()
            with open(os.path.join(folder, "frames_sent"), "w") as f:
                f.write("%d\n" % n)
        out, _ = user.communicate(timeout=600)
        text = out.decode("utf-8", errors="replace")
        sys.stdout.write(text)
        ended = program_ended(program)
    return check(folder, work, opened, per_id, user.returncode == 0 and "[  PASSED  ] 1 test" in text, ended)


def check(folder, work, opened, per_id, passed, ended):
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    expect(opened, "the user did not open the monitor")
    expect(passed, "the user's run passed")
    expect(ended, "the program ended")
    files = export_files(work)
    for cid in IDS:
        if len(files[cid]) != 1:
            expect(False, "0x%X: %d export files" % (cid, len(files[cid])))
            continue
        header, records, bad = read_export_file(files[cid][0])
        expect(header == export_header(cid), "0x%X: header %r" % (cid, header))
        rows = [data for data, _ in records]
        # The variable's value: its 16 bits, read signed or not.
        bad += sum(1 for data, value in records
                   if value not in (int.from_bytes(data[:2], "little"), int.from_bytes(data[:2], "little", signed=True)))
        expect(bad == 0, "0x%X: %d records not well formed or with another value" % (cid, bad))
        expect(rows == per_id[cid], "0x%X: the file holds %d records, python-can sent %d frames%s" % (
            cid, len(rows), len(per_id[cid]), "" if len(rows) != len(per_id[cid]) else " (other order or data)"))
        print("0x%X: %d records of %d frames, in the order sent: %s" % (cid, len(rows), len(per_id[cid]),
                                                                        rows == per_id[cid]), flush=True)
    # The tracked variable: the plot's range is that of the last frames.
    values = [int.from_bytes(data[:2], "little") for data in per_id[TRACKED]][-PLOT_SAMPLES:]
    if values:
        low, high = min(values), max(values)
        expected = (str(high if high != low else low + 1), str(low))
        labels = plot_labels(folder)
        expect(expected[0] in labels[0] and expected[1] in labels[1],
               "the plot of Wert181 is labelled %r (top, low; read at five scales), the last %d frames of 0x%X "
               "give %r" % (labels, len(values), TRACKED, expected))
        print("plot of Wert181: labels %r (read at five scales), last %d frames of 0x%X %r" % (
            labels, len(values), TRACKED, expected), flush=True)
    steps = read_steps(folder)
    expect(("tracking", "Wert181") in steps, "the user tracked Wert181")
    output = [v for k, v in steps if k == "output"]
    expect(not any("Too many messages" in l for l in output), "an overload banner: %r" % output)
    expect(("end", "closed") in steps, "the window closed at the end")
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: monitor")
    return 1 if errors else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--rate", type=float, default=8000)
    return run(ap.parse_args())


if __name__ == "__main__":
    sys.exit(main())
