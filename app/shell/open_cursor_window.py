#!/usr/bin/python3
"""The wait cursor of an open from the main window, as the display shows it:
Kelmio_Core.exe started the way run.sh starts it, from a fresh user
installation, and its user (WindowOpenCursor.* of shell_tests.exe, in a
process of its own, with real input only), who opens a project of 10,000
gates on 100 pages through "Datei" -> "Öffnen..." with the pointer on the
sheet. Beside them a watcher on the X display (XFixes cursor events, no
polling) records every change of the cursor the display shows, with the
time it heard of it.

    open_cursor_window.py --bin BIN --dir FOLDER

The cursor pictures are compared with what the display shows over two small
windows of the user whose class cursors are IDC_WAIT and IDC_ARROW, so the
check holds for any cursor theme. It passes when the arrow stands over the
sheet before the Return, the wait cursor comes after the Return while the
sheet still shows no gate and stays until the user has seen the sheet
without the project for the last time, and the arrow stands again once the
sheet shows it. FOLDER receives the bench: the user installation, the
project, what the user saw (steps.txt, open_times.txt, opened.bmp), the
watcher's log (cursor_log.txt) and every cursor picture it saw
(cursor_<name>.png). Ends with "CHECK OK: open cursor".
"""
import argparse
import hashlib
import os
import select
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib

from Xlib import display
from Xlib.ext import xfixes

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
from console_flash import program_ended, user_install, zpath  # noqa: E402

PROJECT = "Oeffnen_10000.vdp"
GATES = 10000


def make_bench(bin_dir, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    # The project as the window benchmark writes it: gates with a yellow
    # body, wired in rows.
    subprocess.run(["wine", os.path.join(bin_dir, "window_bench.exe"), "--make", zpath(os.path.join(folder, PROJECT)),
                    str(GATES)], cwd=bin_dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                   timeout=300)


def write_png(path, width, height, argb, scale=4):
    """A cursor picture on a grey ground, each pixel scale x scale."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            p = argb[y * width + x]
            a, r, g, b = p >> 24 & 255, p >> 16 & 255, p >> 8 & 255, p & 255
            # Premultiplied over grey 128.
            px = bytes(min(255, c + (255 - a) * 128 // 255) for c in (r, g, b))
            row += px * scale
        rows += [bytes(row)] * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width * scale, height * scale, 8, 2, 0,
                                                                   0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


class CursorWatcher(threading.Thread):
    """Every change of the shown cursor, as (time heard, X cursor serial);
    the pictures by serial; and the answers to the user's questions
    (ask_<what>_<n> in the folder).

    A cursor that moves (the wait cursor here) is a cycle of pictures, each
    with a serial of its own, that the display shows in turn: a sample of
    it is the cycle, once the last changes are the same cycle twice over. A
    cursor that stands is one picture: a sample of it is that picture, once
    two questions in a row find it with no change between them."""

    def __init__(self, folder):
        super().__init__(daemon=True)
        self.folder = folder
        self.d = display.Display()
        self.d.xfixes_query_version()
        self.notify = self.d.extension_event.DisplayCursorNotify
        self.d.xfixes_select_cursor_input(self.d.screen().root, xfixes.XFixesDisplayCursorNotifyMask)
        self.names = {}      # picture digest -> name
        self.pictures = {}   # name -> (width, height, xhot, yhot, argb)
        self.serials = {}    # cursor serial -> name
        self.events = []     # (time heard, serial)
        self.samples = {}    # what -> set of names
        self.asked = {}      # what -> changes before its first question, (changes, name shown) at its last
        self.answered = set()
        self.waiting = {}    # tag -> deadline
        self.stop = threading.Event()
        self.failure = None
        self.current = self.fetch()

    def fetch(self):
        """The name of the picture shown now, read from the display."""
        image = self.d.xfixes_get_cursor_image(self.d.screen().root)
        pixels = list(image.cursor_image)
        digest = hashlib.sha1(struct.pack("<4H", image.width, image.height, image.xhot, image.yhot)
                              + struct.pack("<%dI" % len(pixels), *pixels)).hexdigest()
        name = self.names.get(digest)
        if name is None:
            name = "c%d" % (len(self.names) + 1)
            self.names[digest] = name
            self.pictures[name] = (image.width, image.height, image.xhot, image.yhot, pixels)
        self.serials[image.cursor_serial] = name
        return name

    def name_of(self, serial):
        """A serial's picture, or None when the display had gone on to
        another before it could be read (a later round reads it)."""
        return self.serials.get(serial)

    def changes(self, since=0):
        return [(t, self.name_of(serial)) for t, serial in self.events[since:]]

    def answer(self, tag, text):
        path = os.path.join(self.folder, "seen_" + tag)
        with open(path + ".tmp", "w") as f:
            f.write(text + "\n")
        os.replace(path + ".tmp", path)

    def sample(self, what):
        shown = self.fetch()
        count = len(self.events)
        state = self.asked.setdefault(what, {"first": count, "last": None})
        names = [n for _, n in self.changes(state["first"])]
        last, state["last"] = state["last"], (count, shown)
        # A cycle: the last 2L changes are the same L pictures twice.
        for length in range(2, len(names) // 2 + 1):
            cycle = names[-length:]
            if None not in cycle and len(set(cycle)) == length and names[-2 * length:-length] == cycle:
                self.samples[what] = set(cycle)
                return "stable cycle %s" % " ".join(cycle)
        if last == (count, shown):
            self.samples[what] = {shown}
            return "stable %s" % shown
        return "again %s" % shown

    def questions(self):
        for entry in os.listdir(self.folder):
            if not entry.startswith("ask_") or entry.endswith(".tmp") or entry in self.answered:
                continue
            self.answered.add(entry)
            tag = entry[4:]
            what = tag.rsplit("_", 1)[0]
            if what == "after":
                self.waiting[tag] = time.time() + 60
            else:
                self.answer(tag, self.sample(what))
        for tag, deadline in list(self.waiting.items()):
            arrow = self.samples.get("arrow", set())
            shown = self.fetch()
            if shown in arrow or time.time() > deadline:
                del self.waiting[tag]
                self.current = shown
                self.answer(tag, "%s %s" % ("arrow" if shown in arrow else "timeout", shown))

    def run(self):
        try:
            while not self.stop.is_set():
                select.select([self.d], [], [], 0.05)
                while self.d.pending_events():
                    ev = self.d.next_event()
                    if (ev.type, getattr(ev, "sub_code", None)) != self.notify:
                        continue
                    self.events.append((time.time(), ev.cursor_serial))
                    if ev.cursor_serial not in self.serials:
                        self.fetch()
                self.questions()
        except Exception as e:  # noqa: BLE001 - reported by the check
            self.failure = repr(e)

    def save(self, origin):
        with open(os.path.join(self.folder, "cursor_log.txt"), "w") as f:
            f.write("# ms after the Return, cursor picture, X cursor serial\n")
            for t, serial in self.events:
                f.write("%9.1f %-6s %d\n" % ((t - origin) * 1000.0, self.name_of(serial) or "?", serial))
            for what, names in sorted(self.samples.items()):
                f.write("sample %s: %s\n" % (what, " ".join(sorted(names, key=lambda n: int(n[1:])))))
        for name, (w, h, xhot, yhot, argb) in self.pictures.items():
            write_png(os.path.join(self.folder, "cursor_%s.png" % name), w, h, argb)


def read_times(folder):
    times = {}
    path = os.path.join(folder, "open_times.txt")
    if os.path.exists(path):
        for line in open(path).read().splitlines():
            key, *values = line.split()
            times[key] = [float(v) / 1000.0 for v in values] if key != "looks" else [int(values[0])]
    return times


def check(watcher, times, passed, ended):
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    def listed(changes):
        return ", ".join("%s at %.0f ms" % (n or "?", (t - returned) * 1000) for t, n in changes) or "none"

    expect(passed, "the user's run passed")
    expect(ended, "the program ended")
    expect(watcher.failure is None, "the watcher failed: %s" % watcher.failure)
    wait = watcher.samples.get("wait", set())
    arrow = watcher.samples.get("arrow", set())
    expect(len(arrow) == 1 and wait and not wait & arrow,
           "the samples show the arrow and the wait cursor apart: arrow %s, wait %s" % (sorted(arrow), sorted(wait)))
    before = watcher.samples.get("before", set())
    expect(before and before == arrow, "over the sheet before the Return the arrow %s, seen %s" % (
        sorted(arrow), sorted(before)))
    if not all(k in times for k in ("return", "last-empty", "first-shown")) or errors:
        expect(False, "the user's times of the open: %r" % times)
        return errors
    returned, empty, shown = times["return"][0], times["last-empty"][0], times["first-shown"]
    after_return = [(t, n) for t, n in watcher.changes() if t > returned]
    first_wait = next((t for t, n in after_return if n in wait), None)
    expect(first_wait is not None, "the wait cursor after the Return: cursors %s" % listed(after_return))
    if first_wait is None:
        return errors
    # Shown while the user still saw no gate on the sheet, and held until
    # the user's last look at the empty sheet. A change whose picture the
    # display had replaced before it could be read is a step of the moving
    # wait cursor: a cursor that stands is always read.
    expect(first_wait < empty, "the wait cursor came at %.0f ms, after the last look at the empty sheet at %.0f ms"
           % ((first_wait - returned) * 1000, (empty - returned) * 1000))
    early = [(t, n) for t, n in after_return if first_wait < t <= empty and n is not None and n not in wait]
    expect(not early, "the cursor changed before the sheet showed the project: %s" % listed(early))
    later = [(t, n) for t, n in after_return if t > first_wait and n is not None and n not in wait]
    back = next((t for t, n in later if n in arrow), None)
    expect(back is not None, "the arrow again after the wait cursor: %s" % listed(later))
    expect(watcher.current in arrow, "the arrow at the end, seen %s" % watcher.current)
    unread = sum(1 for t, n in after_return if n is None)
    print("open: wait cursor from %.0f ms to %.0f ms after the Return (%d changes, %d not read); the sheet empty "
          "at %.0f ms, gates at %.0f-%.0f ms (%d looks)" % (
              (first_wait - returned) * 1000, ((back or returned) - returned) * 1000, len(after_return), unread,
              (empty - returned) * 1000, (shown[0] - returned) * 1000, (shown[1] - returned) * 1000,
              times.get("looks", [0])[0]), flush=True)
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    make_bench(bin_dir, folder)
    watcher = CursorWatcher(folder)
    watcher.start()
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")))
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe"], cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_OPEN_CURSOR=zpath(os.path.join(folder, PROJECT)), KELMIO_ROAD_DIR=zpath(folder))
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowOpenCursor.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=700)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    watcher.stop.set()
    watcher.join(10)
    times = read_times(folder)
    watcher.save(times.get("return", [time.time()])[0])
    errors = check(watcher, times, user.returncode == 0 and "[  PASSED  ] 1 test" in text, ended)
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: open cursor")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
