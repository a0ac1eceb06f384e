#!/usr/bin/env python3
"""A simulated control unit: the unit's side of the ECU link's protocol,
on the CAN bus (sim/canbus) and on a serial line (a pseudo-terminal linked
as a COM port, behind a simulated programming box).

    ecusim.py [--node N] [--dump FILE] [--switches TEXT] -- COMMAND ARGS...

runs COMMAND beside a bus and the unit and hands over, in the environment:
KELMIO_CANBUS (bus address), KELMIO_ECU_PORT (COM number of the serial
line), KELMIO_ECU_NODE (the unit's ProgID), KELMIO_ECU_CTRL (the switch
file) and KELMIO_ECU_LOG (the log), the last two as Z: paths.
--dump FILE keeps FILE up to date with every page written into the unit
(one line per page, "BANK ADDRESS HEXBYTES", in address order), so that a
check can compare the unit's memory with an image; --switches TEXT starts
the switch file with TEXT (KEY=VALUE lines, as below).

The protocol constants are those of the link (CBusCom::PROTOCOL defaults):
guard pattern 5A A5 3C C3, scan answer 4B 4D 53, box release 52 4C 53 45.

CAN: command frames come on 0x600 + node (8 bytes: FF, command,
parameters, guard); answers go on 0x580 + node: one byte as a frame of
length 2 (FF, byte), page data as frames of length 8 with four bytes from
byte 4, information values as frames of length 5 (FF '8' code high low).

Serial line: the programming box's handshake (FF FE, FB and FC echoed, 7E,
the release sequence, 7D echoed), then the unit echoes every command byte
and the two address bytes of 'n', sends a page after '1' (2048 bytes, then
the checksum), takes 2048 bytes after '|' (then checksum and 55), answers
the finishing commands with their echo and 55 and '8' requests (command,
code, two value bytes) with two bytes, high first.

Switch file (KEY=VALUE lines, read again whenever it changes):
  lose=WHAT[,WHAT]   answers not sent: pipe (the answer to '|'), page (page
                     data after 100 frames), checksum, writechecksum, ack,
                     finishack, info (all '8' requests), info21 (codes 15
                     and 16), serial, echo-n, echo-addr, echo-1 (serial line)
  corrupt=WHAT[,..]  wrong answers: checksum (read), pipe, writechecksum,
                     serial
  refuse=1           page writes answered with 00 instead of the acknowledge
  refuseat=ADDR      only the page write at ADDR (bank in bits 16 to 23) refused
  failreads=ADDR:N   the next N reads of page ADDR (bank 0) stop after 100
                     frames (counted afresh whenever the switch file changes)
  cut=pipe           serial line: after the answer to '|' and 16 page bytes
                     the line hangs up; a fresh one takes the same COM number
  late=MS            every answer comes MS milliseconds late
  bootloader=1       no answers to '8' (a unit in its boot loader)
  announce=1         the scan announcement every 300 ms
  stall=1            the serial side stops reading
  silent=1           the unit answers nothing on the bus (not connected)
  word.N=VALUE       information word N (0 to 21)
Log (one line per event): LEAVE, TARGET t, READ bank addr, WRITE bank addr
sum, REFUSED bank addr, FINISH c, SERIAL value, INFO code, CUT.
"""
import os
import select
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "canbus"))
sys.path.insert(0, os.path.join(HERE, "..", "serialline"))
from canbus import CanBusServer, RawBusClient, run_test_program  # noqa: E402
from ptylink import link_pty  # noqa: E402

GUARD = bytes([0x5A, 0xA5, 0x3C, 0xC3])
SCAN = bytes([0x4B, 0x4D, 0x53])
RELEASE = bytes([0x52, 0x4C, 0x53, 0x45])
PAGE = 2048
ERASED = bytes([0xFF, 0xFF, 0xFF, 0x00]) * (PAGE // 4)

# Information words of the default unit (index: value).
DEFAULT_WORDS = {
    0: 0x05C0, 1: 0x4B05, 2: 3, 3: 0x00012345, 4: 0x4C02, 5: 0x0200,
    6: 0x00, 7: 0x54, 8: 0x5C, 9: 0x94, 10: 0xA0, 11: 0xA0, 12: 0x98, 13: 0x98,
    14: 0xA4, 15: 0xA4, 16: 0x00, 17: 0x00, 18: 0, 19: 1234, 20: 56, 21: 7,
}
# Request codes of '8' -> (word, half): half 0 the whole 16-bit word, 1 high, 2 low.
CODES = {0: (0, 0), 1: (1, 0), 2: (2, 0), 3: (3, 1), 4: (3, 2), 7: (4, 0), 8: (5, 0), 9: (18, 0),
         11: (19, 1), 12: (19, 2), 13: (20, 1), 14: (20, 2), 15: (21, 1), 16: (21, 2)}


class Unit:
    def __init__(self, node, ctrl_path, log_path, dump_path=None):
        self.node = node
        self.dump_path = dump_path
        self.written = {}  # (bank, page address) -> bytes, pages written by a link
        self.ctrl_path = ctrl_path
        self.log_path = log_path
        self.ctrl_stamp = None
        self.switches = {}
        self.memory = {}  # (bank, page address) -> bytes
        self.words = dict(DEFAULT_WORDS)
        self.failed_reads = None
        self.lock = threading.RLock()
        # Page data of the fallback pages (unit without information words).
        p = bytearray(ERASED)
        p[0x7F8:0x7FA] = (0x05C0).to_bytes(2, "little")
        p[0x7F0:0x7F2] = (3).to_bytes(2, "little")
        self.memory[(0, 0xA800)] = bytes(p)
        p = bytearray(ERASED)
        p[0x7F8:0x7FA] = (0x4B05).to_bytes(2, "little")
        self.memory[(0, 0x5800)] = bytes(p)

    # -- switches and log ------------------------------------------------
    def refresh(self):
        try:
            st = os.stat(self.ctrl_path)
            stamp = (st.st_mtime_ns, st.st_size)
        except OSError:
            stamp = None
        if stamp == self.ctrl_stamp:
            return
        self.ctrl_stamp = stamp
        sw = {}
        words = dict(DEFAULT_WORDS)
        if stamp:
            for line in open(self.ctrl_path, errors="replace").read().splitlines():
                if "=" not in line:
                    continue
                k, v = (x.strip() for x in line.split("=", 1))
                if k.startswith("word."):
                    words[int(k[5:])] = int(v, 0)
                else:
                    sw[k] = v
        self.switches = sw
        self.words = words
        self.failed_reads = None
        if ":" in sw.get("failreads", ""):
            addr, count = sw["failreads"].split(":", 1)
            self.failed_reads = [int(addr, 0), int(count, 0)]

    def lose_this_read(self, bank, addr):
        """Whether this page read breaks off (lose=page, or failreads)."""
        if self.has("lose", "page"):
            return True
        f = self.failed_reads
        if f and bank == 0 and f[0] == addr and f[1] > 0:
            f[1] -= 1
            return True
        return False

    def has(self, key, what):
        return what in self.switches.get(key, "").split(",")

    def flag(self, key):
        return self.switches.get(key, "0") not in ("", "0")

    def log(self, text):
        with open(self.log_path, "a") as f:
            f.write(text + "\n")

    def late(self):
        ms = int(self.switches.get("late", "0") or 0)
        if ms:
            time.sleep(ms / 1000.0)

    # -- shared behaviour --------------------------------------------------
    def page(self, bank, addr):
        return self.memory.get((bank, addr), ERASED)

    def store(self, bank, addr, data):
        """The end of a page write: (checksum to send, acknowledge to send)."""
        s = sum(data) & 0xFF
        refused_at = self.switches.get("refuseat", "")
        if self.flag("refuse") or (refused_at and int(refused_at, 0) == (bank << 16) | addr):
            self.log("REFUSED %d %04X" % (bank, addr))
            return s, 0x00
        self.memory[(bank, addr)] = bytes(data)
        self.written[(bank, addr)] = bytes(data)
        self.log("WRITE %d %04X %02X" % (bank, addr, s))
        self.dump()
        return s, 0x55

    def dump(self):
        if not self.dump_path:
            return
        tmp = self.dump_path + ".tmp"
        with open(tmp, "w") as f:
            for (bank, addr) in sorted(self.written):
                f.write("%d %04X %s\n" % (bank, addr, self.written[(bank, addr)].hex().upper()))
        os.replace(tmp, self.dump_path)

    def info(self, code, b3, b4):
        """Answer value of a '8' request, or None."""
        if self.flag("bootloader") or self.has("lose", "info"):
            return None
        if code in (15, 16) and self.has("lose", "info21"):
            return None
        if code in (5, 6):
            if self.has("lose", "serial"):
                return None
            value = (b3 << 8) | b4
            w = self.words.get(3, 0)
            w = (w & 0xFFFF) | (value << 16) if code == 5 else (w & 0xFFFF0000) | value
            self.words[3] = w
            self.log("SERIAL %d %04X" % (code, value))
            return value ^ 0x0101 if self.has("corrupt", "serial") else value
        self.log("INFO %d" % code)
        if code == 10:
            return self.words.get(6 + b3, 0) & 0xFFFF
        if code not in CODES:
            return None
        word, half = CODES[code]
        v = self.words.get(word, 0)
        return (v >> 16) & 0xFFFF if half == 1 else v & 0xFFFF


class CanSide:
    def __init__(self, unit, bus_port):
        self.unit = unit
        self.bus = RawBusClient(bus_port)
        self.target = 0
        self.writing = None  # (address, bytearray) while a page comes in
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=self.loop, daemon=True),
                        threading.Thread(target=self.announce, daemon=True)]
        for t in self.threads:
            t.start()

    def close(self):
        self.stop.set()
        self.bus.close()

    def answer(self, data):
        self.bus.send(False, 0x580 + self.unit.node, bytes(data))

    def byte(self, b):
        self.answer([0xFF, b & 0xFF])

    def announce(self):
        while not self.stop.is_set():
            time.sleep(0.3)
            with self.unit.lock:
                self.unit.refresh()
                on = self.unit.flag("announce")
            if on:
                n = self.unit.node
                try:
                    self.answer([SCAN[0], SCAN[1], SCAN[2], n, 0, 0, SCAN[0], SCAN[1]])
                except OSError:
                    return

    def loop(self):
        while not self.stop.is_set():
            try:
                ext, cid, data = self.bus.recv()
            except (EOFError, OSError):
                return
            if ext or cid != 0x600 + self.unit.node or len(data) != 8:
                continue
            with self.unit.lock:
                self.unit.refresh()
                if not self.unit.flag("silent"):
                    self.frame(data)

    def frame(self, d):
        u = self.unit
        cmd = d[1]
        if cmd == ord("|"):
            if self.writing is None:
                if any(d[2:8]):
                    return
                self.writing = (None, bytearray())
                u.late()
                if u.has("lose", "pipe"):
                    return
                self.byte(0x00 if u.has("corrupt", "pipe") else ord("|"))
                return
            addr, buf = self.writing
            addr = d[2] | (d[3] << 8)
            buf += d[4:8]
            self.writing = (addr, buf)
            if len(buf) >= PAGE:
                self.writing = None
                s, ack = u.store(self.target, addr, buf[:PAGE])
                u.late()
                if not u.has("lose", "writechecksum"):
                    self.byte(s ^ 0xFF if u.has("corrupt", "writechecksum") else s)
                if not u.has("lose", "ack"):
                    self.byte(ack)
            return
        if d[4:8] != GUARD and cmd != ord("8"):
            return
        if cmd == ord("8"):
            if d[5:8] != GUARD[1:]:
                return
            v = u.info(d[2], d[3], d[4])
            if v is not None:
                u.late()
                self.answer([0xFF, ord("8"), d[2], v >> 8, v & 0xFF])
            return
        if cmd == ord("9"):
            self.target = d[2]
            u.log("TARGET %d" % self.target)
        elif cmd == 0x7F:
            self.writing = None
            self.target = 0
            u.log("LEAVE")
        elif cmd == ord("1"):
            addr = d[2] | (d[3] << 8)
            u.log("READ %d %04X" % (self.target, addr))
            page = u.page(self.target, addr)
            u.late()
            lost = u.lose_this_read(self.target, addr)
            frames = 100 if lost else PAGE // 4
            for i in range(frames):
                self.answer([0xFF, ord("1"), d[2], d[3]] + list(page[4 * i:4 * i + 4]))
            if lost or u.has("lose", "checksum"):
                return
            s = sum(page) & 0xFF
            self.byte(s + 1 if u.has("corrupt", "checksum") else s)
        elif chr(cmd) in "rsxyz":
            u.log("FINISH %s" % chr(cmd))
            u.late()
            if not u.has("lose", "finishack"):
                self.byte(0x55)


class LineCut(Exception):
    pass


class SerialSide:
    """The programming box and, behind it, the unit's serial boot loader."""

    def __init__(self, unit, pty):
        self.unit = unit
        self.pty = pty
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def close(self):
        self.stop.set()
        self.thread.join(1)

    def write(self, data):
        os.write(self.pty.master, bytes(data))

    def bytes_in(self):
        """Generator of received bytes; None after each idle 50 ms."""
        while not self.stop.is_set():
            with self.unit.lock:
                self.unit.refresh()
                stalled = self.unit.flag("stall")
            if stalled:
                time.sleep(0.05)
                continue
            r, _, _ = select.select([self.pty.master], [], [], 0.05)
            if not r:
                yield None
                continue
            try:
                data = os.read(self.pty.master, 4096)
            except OSError:
                time.sleep(0.01)
                continue
            for b in data:
                yield b

    def loop(self):
        u = self.unit
        stream = self.bytes_in()
        ready = False
        recent = b""
        for b in stream:
            if b is None:
                continue
            if ready and b == 0xFF:
                # The link wakes the box again: a new connection.
                ready = False
                recent = b""
            if not ready:
                recent = (recent + bytes([b]))[-5:]
                if b in (0xFB, 0xFC):
                    self.write([b])
                elif b == 0x7D and recent[:4] == RELEASE:
                    self.write([b])
                    ready = True
                continue
            with u.lock:
                try:
                    self.command(b, stream)
                except TimeoutError:
                    pass  # the link gave up half-way; wait for the next command
                except LineCut:
                    ready = False  # the box of the new line starts unwoken
                    recent = b""

    @staticmethod
    def get(stream):
        """The next byte of a command; a pause of 300 ms ends the command."""
        for _ in range(6):
            b = next(stream)
            if b is not None:
                return b
        raise TimeoutError

    def command(self, b, stream):
        u = self.unit
        stream_get = self.get
        echo = lambda what, x: None if u.has("lose", what) else self.write([x])  # noqa: E731
        if b == ord("n"):
            echo("echo-n", b)
            lo = stream_get(stream)
            echo("echo-addr", lo)
            hi = stream_get(stream)
            echo("echo-addr", hi)
            self.addr = lo | (hi << 8)
        elif b == ord("1"):
            addr = getattr(self, "addr", 0)
            u.log("READ 0 %04X" % addr)
            echo("echo-1", b)
            page = u.page(0, addr)
            u.late()
            if u.lose_this_read(0, addr):
                self.write(page[:400])
                return
            self.write(page)
            if not u.has("lose", "checksum"):
                s = sum(page) & 0xFF
                self.write([(s + 1) & 0xFF if u.has("corrupt", "checksum") else s])
        elif b == ord("|"):
            if not u.has("lose", "pipe"):
                self.write([0x00 if u.has("corrupt", "pipe") else b])
            buf = bytearray()
            while len(buf) < PAGE:
                buf.append(stream_get(stream))
                if len(buf) == 16 and u.has("cut", "pipe"):
                    u.log("CUT")
                    self.pty.renew()
                    raise LineCut
            s, ack = u.store(0, getattr(self, "addr", 0), buf)
            u.late()
            if not u.has("lose", "writechecksum"):
                self.write([s ^ 0xFF if u.has("corrupt", "writechecksum") else s])
            if not u.has("lose", "ack"):
                self.write([ack])
        elif b == 0x7F:
            u.log("LEAVE")
        elif chr(b) in "rsxyz":
            u.log("FINISH %s" % chr(b))
            self.write([b])
            if not u.has("lose", "finishack"):
                self.write([0x55])
        elif b == ord("8"):
            code, b3, b4 = stream_get(stream), stream_get(stream), stream_get(stream)
            v = u.info(code, b3, b4)
            if v is not None:
                u.late()
                self.write([v >> 8, v & 0xFF])


def main():
    args = sys.argv[1:]
    node = 5
    dump = None
    switches = ""
    while len(args) >= 2 and args[0] in ("--node", "--dump", "--switches"):
        if args[0] == "--node":
            node = int(args[1], 0)
        elif args[0] == "--dump":
            dump = os.path.abspath(args[1])
        else:
            switches = args[1]
        args = args[2:]
    if args and args[0] == "--":
        args = args[1:]
    with tempfile.TemporaryDirectory(prefix="kelmio_ecu_") as tmp, CanBusServer(0) as bus, link_pty(10, 250) as p:
        ctrl = os.path.join(tmp, "switches.txt")
        log = os.path.join(tmp, "log.txt")
        open(log, "w").close()
        if switches:
            with open(ctrl, "w") as f:
                f.write(switches.replace(";", "\n") + "\n")
        if dump:
            open(dump, "w").close()
        unit = Unit(node, ctrl, log, dump)
        can_side = CanSide(unit, bus.port)
        serial_side = SerialSide(unit, p)
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port, KELMIO_ECU_PORT=str(p.number),
                   KELMIO_ECU_NODE=str(node), KELMIO_ECU_CTRL="Z:" + ctrl.replace("/", "\\"),
                   KELMIO_ECU_LOG="Z:" + log.replace("/", "\\"))
        try:
            return run_test_program(args, env, 580)
        finally:
            can_side.close()
            serial_side.close()


if __name__ == "__main__":
    sys.exit(main())
