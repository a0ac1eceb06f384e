#!/usr/bin/env python3
"""A simulated control unit: the unit's side of the ECU link's protocol on
the CAN bus (sim/canbus), and on a serial line (a pseudo-terminal linked as
a COM port) behind a simulated programming box.

    ecusim.py [--node N] [--dump FILE] [--switches TEXT] -- COMMAND ARGS...

runs COMMAND beside a bus and the unit and hands over, in the environment:
KELMIO_CANBUS (bus address), KELMIO_ECU_PORT (COM number of the serial
line), KELMIO_ECU_NODE (the unit's ProgID), KELMIO_ECU_CTRL (the switch
file) and KELMIO_ECU_LOG (the log), the last two as Z: paths.
--dump FILE keeps FILE up to date with every page written into the unit
(one line per page, "BANK ADDRESS HEXBYTES", in address order), so that a
check can compare the unit's memory with an image; pages not in the dump
were never written. --switches TEXT starts the switch file with TEXT
(KEY=VALUE lines, as below, or separated by ";"). The run fails (exit code
1, a "BOX FAULT:" line each) when the link broke the box's handshake.

Protocol constants (one fixed value each, shared with the link): guard
pattern 5A A5 3C C3, scan answer 4B 4D 53, box release 52 4C 53 45.

CAN (commands on 0x600 + node, answers on 0x580 + node):
  command frame   FF, command, two parameter bytes, the guard; '8' frames:
                  FF '8' code, two value bytes, guard bytes 2 to 4; the data
                  frames of a write: FF '|' address low, high, 4 page bytes.
  '9' target      selects the memory bank (no answer)
  '1' read        the page at the address of bytes 2, 3: 512 frames
                  FF '1' address low, high, 4 page bytes; then the checksum
                  (low 8 bits of the byte sum) as a single byte
  '|' write       opening frame with parameters 0 and data 0, answered '|';
                  after 2048 data bytes the checksum, then 55 (00 refused)
  'r' 's' 'x' 'y' 'z'   finishing commands, answered 55
  0x7F            leaves for the boot loader (no answer; target 0)
  '8' request     answered FF '8' code, value high, low (codes 0 to 4, 7
                  to 16: information; 5 and 6: the serial number's halves,
                  answered with the value written)
  single bytes go as frames of length 2 (FF, byte); the scan announcement
  is 4B 4D 53 node 00 00 4B 4D.

Serial line, the programming box: asleep until FF and FE come; it then
sends FB and FC on its own; the link sends 7E and the four release bytes,
the box answers 7D and passes the line through to the unit's serial boot
loader. FB, FC and 7D are the box's: a link that writes one of them (or
any other byte) during the handshake is at fault. FF at a command's start
wakes the box anew. The boot loader echoes 'n' and both address bytes,
echoes '1' and sends the page and its checksum, echoes '|' and takes 2048
bytes (then checksum and 55), takes 0x7F silently; what travels beyond
these (finishing commands: echo and 55; '8' code sub 00: the value, high
byte first) is this bench's choice. The link asks no '8' on the line (the
serial protocol has none); the bench answers one all the same, so that a
link that asks reads a value, and record=1 shows every byte it got.

Switch file (KEY=VALUE lines, read again whenever it changes):
  delay=MS           every answer goes out MS milliseconds after its
                     command came (each on its own; late=MS is the same)
  dup=MS             every answer to an information request goes out a
                     second time, MS milliseconds after the first
  split=MS           serial line: the second byte of an answer to an
                     information request goes out MS milliseconds after
                     the first (a box that passes the line on in pieces)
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
  bootloader=1       no answers to '8' (a unit in its boot loader)
  announce=1         the scan announcement every 300 ms
  stall=1            the serial side stops reading
  silent=1           the unit answers nothing on the bus (not connected)
  unplugged=1        the bus goes away for everybody but the unit: the
                     connections of the others end and new ones are closed
                     at once, until the switch is cleared (logged UNPLUGGED
                     and PLUGGED once done, within 300 ms of the change)
  logerase=1         a page written in the erased pattern is logged as
                     ERASE bank addr (in place of its WRITE line)
  word.N=VALUE       information word N (0 to 21)
  twin=1             a second unit at the same node on the bus: every answer
                     frame goes out twice, the second unit's right after
                     the first's (both units take the same pages)
  record=1           serial line: every byte the box gets is logged as
                     GOT hh hh ... (one line per read, in the order got)
Log (one line per event): LEAVE, TARGET t, READ bank addr, WRITE bank addr
sum, ERASE bank addr (with logerase=1), REFUSED bank addr, FINISH c, SERIAL
code value, INFO code, CUT, GOT bytes (with record=1). With --dump the environment also names the
dump file, as KELMIO_ECU_DUMP (a Z: path).
"""
import heapq
import itertools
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
ACK = 0x55
LEAVE = 0x7F
FINISH = b"rsxyz"

# Information words of the default unit (index: value).
DEFAULT_WORDS = {
    0: 0x05C0, 1: 0x4B05, 2: 3, 3: 0x00012345, 4: 0x4C02, 5: 0x0200,
    6: 0x00, 7: 0x54, 8: 0x5C, 9: 0x94, 10: 0xA0, 11: 0xA0, 12: 0x98, 13: 0x98,
    14: 0xA4, 15: 0xA4, 16: 0x00, 17: 0x00, 18: 0, 19: 1234, 20: 56, 21: 7,
}
# Request codes of '8' -> (word, half): half 0 the whole 16-bit word, 1 the
# high half, 2 the low half; code 10 takes the range word by its sub-index.
CODES = {0: (0, 0), 1: (1, 0), 2: (2, 0), 3: (3, 1), 4: (3, 2), 7: (4, 0), 8: (5, 0), 9: (18, 0),
         11: (19, 1), 12: (19, 2), 13: (20, 1), 14: (20, 2), 15: (21, 1), 16: (21, 2)}


class Unit:
    """Memory, information words, switches and log of the unit."""

    def __init__(self, node, ctrl_path, log_path, dump_path=None):
        self.node = node
        self.dump_path = dump_path
        self.written = {}  # (bank, page address) -> bytes written by a link
        self.ctrl_path = ctrl_path
        self.log_path = log_path
        self.ctrl_stamp = None
        self.switches = {}
        self.memory = {}  # (bank, page address) -> bytes
        self.words = dict(DEFAULT_WORDS)
        self.failed_reads = None
        self.lock = threading.RLock()
        # The two fixed pages that describe a unit without information words.
        p = bytearray(ERASED)
        p[0x7F8:0x7FA] = (0x05C0).to_bytes(2, "little")
        p[0x7F0:0x7F2] = (3).to_bytes(2, "little")
        self.memory[(0, 0xA800)] = bytes(p)
        p = bytearray(ERASED)
        p[0x7F8:0x7FA] = (0x4B05).to_bytes(2, "little")
        self.memory[(0, 0x5800)] = bytes(p)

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

    def has(self, key, what):
        return what in self.switches.get(key, "").split(",")

    def flag(self, key):
        return self.switches.get(key, "0") not in ("", "0")

    def ms(self, key):
        try:
            return int(self.switches.get(key, "0") or 0, 0)
        except ValueError:
            return 0

    def delay(self):
        """Seconds between a command and its answer."""
        return max(self.ms("delay"), self.ms("late")) / 1000.0

    def log(self, text):
        with open(self.log_path, "a") as f:
            f.write(text + "\n")

    def lose_this_read(self, bank, addr):
        if self.has("lose", "page"):
            return True
        f = self.failed_reads
        if f and bank == 0 and f[0] == addr and f[1] > 0:
            f[1] -= 1
            return True
        return False

    def page(self, bank, addr):
        return self.memory.get((bank, addr), ERASED)

    def store(self, bank, addr, data):
        """The end of a page write: (checksum, acknowledge) to answer."""
        s = sum(data) & 0xFF
        refused_at = self.switches.get("refuseat", "")
        if self.flag("refuse") or (refused_at and int(refused_at, 0) == (bank << 16) | addr):
            self.log("REFUSED %d %04X" % (bank, addr))
            return s, 0x00
        self.memory[(bank, addr)] = bytes(data)
        self.written[(bank, addr)] = bytes(data)
        if self.flag("logerase") and bytes(data) == ERASED:
            self.log("ERASE %d %04X" % (bank, addr))
        else:
            self.log("WRITE %d %04X %02X" % (bank, addr, s))
        self.dump()
        return s, ACK

    def dump(self):
        if not self.dump_path:
            return
        tmp = self.dump_path + ".tmp"
        with open(tmp, "w") as f:
            for (bank, addr) in sorted(self.written):
                f.write("%d %04X %s\n" % (bank, addr, self.written[(bank, addr)].hex().upper()))
        os.replace(tmp, self.dump_path)

    def info(self, code, b3, b4):
        """The value answering a '8' request, or None (no answer)."""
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
            return self.words.get(6 + b3, 0) & 0xFFFF if b3 < 12 else None
        if code not in CODES:
            return None
        word, half = CODES[code]
        v = self.words.get(word, 0)
        return (v >> 16) & 0xFFFF if half == 1 else v & 0xFFFF


class Outbox:
    """Answer frames, each sent at its own time, in order of time and then
    of queueing, from a thread of its own."""

    def __init__(self, send):
        self.send = send
        self.heap = []
        self.seq = itertools.count()
        self.cv = threading.Condition()
        self.stopped = False
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def put(self, after, data):
        with self.cv:
            heapq.heappush(self.heap, (time.monotonic() + after, next(self.seq), bytes(data)))
            self.cv.notify()

    def loop(self):
        while True:
            with self.cv:
                while not self.stopped and (not self.heap or self.heap[0][0] > time.monotonic()):
                    self.cv.wait(None if not self.heap else max(0.0, self.heap[0][0] - time.monotonic()))
                if self.stopped:
                    return
                _, _, data = heapq.heappop(self.heap)
            try:
                self.send(data)
            except OSError:
                return

    def close(self):
        with self.cv:
            self.stopped = True
            self.cv.notify()


class CanSide:
    def __init__(self, unit, bus_port, server=None):
        self.unit = unit
        self.server = server
        self.unplugged = False
        self.bus = RawBusClient(bus_port)
        self.send_lock = threading.Lock()
        self.target = 0
        self.writing = None  # bytearray while a page comes in
        self.write_addr = 0
        self.stop = threading.Event()
        self.outbox = Outbox(self.send)
        self.threads = [threading.Thread(target=self.loop, daemon=True),
                        threading.Thread(target=self.announce, daemon=True)]
        for t in self.threads:
            t.start()

    def close(self):
        self.stop.set()
        self.outbox.close()
        self.bus.close()

    def send(self, data):
        with self.send_lock:
            self.bus.send(False, 0x580 + self.unit.node, data)

    def answer(self, data, extra=0.0):
        self.outbox.put(self.unit.delay() + extra, data)
        if self.unit.flag("twin"):
            self.outbox.put(self.unit.delay() + extra, data)

    def byte(self, b):
        self.answer([0xFF, b & 0xFF])

    def announce(self):
        while not self.stop.is_set():
            time.sleep(0.3)
            with self.unit.lock:
                self.unit.refresh()
                on = self.unit.flag("announce")
                unplug = self.unit.flag("unplugged")
            if self.server and unplug != self.unplugged:
                self.unplugged = unplug
                if unplug:
                    gone = self.server.unplug(keep=[self.bus.sock.getsockname()])
                    self.unit.log("UNPLUGGED %d" % len(gone))
                else:
                    self.server.plug()
                    self.unit.log("PLUGGED")
            if on:
                n = self.unit.node
                try:
                    self.send([SCAN[0], SCAN[1], SCAN[2], n, 0, 0, SCAN[0], SCAN[1]])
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
                    self.command(data)

    def command(self, d):
        u = self.unit
        cmd = d[1]
        if cmd == ord("|"):
            self.pipe(d)
            return
        if cmd == ord("8"):
            if d[5:8] != GUARD[1:]:
                return
            v = u.info(d[2], d[3], d[4])
            if v is None:
                return
            frame = [0xFF, ord("8"), d[2], v >> 8, v & 0xFF]
            self.answer(frame)
            if d[2] not in (5, 6) and u.ms("dup"):
                self.answer(frame, u.ms("dup") / 1000.0)
            return
        if d[4:8] != GUARD:
            return
        if cmd == ord("9"):
            self.target = d[2]
            u.log("TARGET %d" % self.target)
        elif cmd == LEAVE:
            self.writing = None
            self.target = 0
            u.log("LEAVE")
        elif cmd == ord("1"):
            self.read(d[2], d[3])
        elif cmd in FINISH:
            u.log("FINISH %s" % chr(cmd))
            if not u.has("lose", "finishack"):
                self.byte(ACK)

    def read(self, lo, hi):
        u = self.unit
        addr = lo | (hi << 8)
        u.log("READ %d %04X" % (self.target, addr))
        page = u.page(self.target, addr)
        lost = u.lose_this_read(self.target, addr)
        for i in range(100 if lost else PAGE // 4):
            self.answer([0xFF, ord("1"), lo, hi] + list(page[4 * i:4 * i + 4]))
        if lost or u.has("lose", "checksum"):
            return
        s = sum(page) & 0xFF
        self.byte((s + 1) & 0xFF if u.has("corrupt", "checksum") else s)

    def pipe(self, d):
        u = self.unit
        if self.writing is None:
            # The opening frame: parameters 0 and data 0.
            if any(d[2:8]):
                return
            self.writing = bytearray()
            if not u.has("lose", "pipe"):
                self.byte(0x00 if u.has("corrupt", "pipe") else ord("|"))
            return
        self.write_addr = d[2] | (d[3] << 8)
        self.writing += d[4:8]
        if len(self.writing) < PAGE:
            return
        data, self.writing = bytes(self.writing[:PAGE]), None
        s, ack = u.store(self.target, self.write_addr, data)
        if not u.has("lose", "writechecksum"):
            self.byte(s ^ 0xFF if u.has("corrupt", "writechecksum") else s)
        if not u.has("lose", "ack"):
            self.byte(ack)


class LineCut(Exception):
    pass


class SerialSide:
    """The programming box and, behind it, the unit's serial boot loader."""

    def __init__(self, unit, pty):
        self.unit = unit
        self.pty = pty
        self.faults = []
        self.addr = 0
        self.line = 0  # counts the hang-ups
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def close(self):
        self.stop.set()
        self.thread.join(1)

    def write(self, data):
        os.write(self.pty.master, bytes(data))

    def fault(self, text):
        self.faults.append(text)
        self.unit.log("BOXFAULT " + text)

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
            with self.unit.lock:
                # The switches as they are when the bytes came, not as they
                # were at the last idle look.
                self.unit.refresh()
                if data and self.unit.flag("record"):
                    self.unit.log("GOT " + " ".join("%02X" % b for b in data))
            line = self.line
            for b in data:
                # What the old line had sent beyond a hang-up is gone with it.
                if self.line != line:
                    break
                yield b

    def loop(self):
        # Box states: asleep, woke (FF came), open (FB FC sent, 7E awaited),
        # release (7E came, n release bytes came), ready (passing through).
        state, n = "asleep", 0
        self.stream = self.bytes_in()
        for b in self.stream:
            if b is None:
                continue
            if b == 0xFF:
                state = "woke"  # a new connection
                continue
            if state == "asleep":
                if b in (0xFB, 0xFC, 0x7D):
                    self.fault("the link wrote %02X to the sleeping box" % b)
                continue
            if state == "woke":
                if b == 0xFE:
                    self.write([0xFB, 0xFC])
                    state = "open"
                else:
                    self.fault("the link wrote %02X after FF instead of FE" % b)
                    state = "asleep"
                continue
            if state == "open":
                if b == 0x7E:
                    state, n = "release", 0
                else:
                    self.fault("the link wrote %02X where the box awaits 7E" % b)
                    state = "asleep"
                continue
            if state == "release":
                if b != RELEASE[n]:
                    self.fault("the link wrote %02X as release byte %d" % (b, n + 1))
                    state = "asleep"
                    continue
                n += 1
                if n == len(RELEASE):
                    self.write([0x7D])
                    state = "ready"
                continue
            with self.unit.lock:
                try:
                    self.command(b)
                except TimeoutError:
                    pass  # the link gave up half-way; wait for the next command
                except LineCut:
                    state = "asleep"  # the box of the new line starts asleep

    def get(self):
        """The next byte of a command; a pause of 300 ms ends the command."""
        for _ in range(6):
            b = next(self.stream)
            if b is not None:
                return b
        raise TimeoutError

    def late(self):
        d = self.unit.delay()
        if d:
            time.sleep(d)

    def command(self, b):
        u = self.unit

        def echo(what, x):
            if not u.has("lose", what):
                self.write([x])

        if b == ord("n"):
            self.late()
            echo("echo-n", b)
            lo = self.get()
            echo("echo-addr", lo)
            hi = self.get()
            echo("echo-addr", hi)
            self.addr = lo | (hi << 8)
        elif b == ord("1"):
            u.log("READ 0 %04X" % self.addr)
            self.late()
            echo("echo-1", b)
            page = u.page(0, self.addr)
            if u.lose_this_read(0, self.addr):
                self.write(page[:400])
                return
            self.write(page)
            if not u.has("lose", "checksum"):
                s = sum(page) & 0xFF
                self.write([(s + 1) & 0xFF if u.has("corrupt", "checksum") else s])
        elif b == ord("|"):
            self.late()
            if not u.has("lose", "pipe"):
                self.write([0x00 if u.has("corrupt", "pipe") else b])
            buf = bytearray()
            while len(buf) < PAGE:
                buf.append(self.get())
                if len(buf) == 16 and u.has("cut", "pipe"):
                    u.log("CUT")
                    self.pty.renew()
                    self.line += 1
                    raise LineCut
            s, ack = u.store(0, self.addr, buf)
            self.late()
            if not u.has("lose", "writechecksum"):
                self.write([s ^ 0xFF if u.has("corrupt", "writechecksum") else s])
            if not u.has("lose", "ack"):
                self.write([ack])
        elif b == LEAVE:
            u.log("LEAVE")
        elif b in FINISH:
            u.log("FINISH %s" % chr(b))
            self.late()
            self.write([b])
            if not u.has("lose", "finishack"):
                self.write([ACK])
        elif b == ord("8"):
            code, b3, b4 = self.get(), self.get(), self.get()
            v = u.info(code, b3, b4)
            if v is not None:
                self.late()
                gap = u.ms("split") / 1000.0
                if gap:
                    self.write([v >> 8])
                    time.sleep(gap)
                    self.write([v & 0xFF])
                else:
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
        can_side = CanSide(unit, bus.port, bus)
        serial_side = SerialSide(unit, p)
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port, KELMIO_ECU_PORT=str(p.number),
                   KELMIO_ECU_NODE=str(node), KELMIO_ECU_CTRL="Z:" + ctrl.replace("/", "\\"),
                   KELMIO_ECU_LOG="Z:" + log.replace("/", "\\"))
        if dump:
            env["KELMIO_ECU_DUMP"] = "Z:" + dump.replace("/", "\\")
        try:
            rc = run_test_program(args, env, 580)
        finally:
            can_side.close()
            serial_side.close()
        for text in serial_side.faults:
            print("BOX FAULT: " + text, flush=True)
        return rc if rc or not serial_side.faults else 1


if __name__ == "__main__":
    sys.exit(main())
