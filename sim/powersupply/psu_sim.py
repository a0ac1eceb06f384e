#!/usr/bin/env python3
"""A laboratory power supply on a pseudo-terminal linked as a COM port.

    psu_sim.py [--switches TEXT] KIND STATEFILE -- COMMAND ARGS...

KIND is 0 (LABPS3005D), 1 (SSP-8160), 2 (EA-PS 2000 B), 3 (HCS-3202),
4 (LABPS3005DN), "silent" (reads, never answers), "garbage" (answers
every command with bytes no supply sends) or "refusing" (an SSP-8160 that
answers "ERR" to every "VOLT" and "SOUT" command and ignores "SESS" and
"ENDS", so that its voltage and its output stay as they are; "CURR" is
taken).  The port number goes to the
command in KELMIO_PSU_PORT, the kind in KELMIO_PSU_KIND.  After every
command the supply's state is written to STATEFILE as
"out1=0 out2=0 v1=.. i1=.. v2=.. i2=.. rx=N" so the test can see it; N
counts the bytes that reached the supply's connector (also while it is
unplugged), so that a test sees that a command was sent.

Switch file (KEY=VALUE lines, read again whenever it changes; named to the
command as a Z: path in KELMIO_PSU_SWITCHES, started with --switches TEXT,
lines separated by ";"):
  late=MS      every answer leaves MS milliseconds after the command that
               asked for it was taken (0: at once)
  unplugged=1  the cable is pulled: what is sent is lost, nothing is
               answered, answers still on their way are lost, the supply
               keeps its state; unplugged=0 (or no such line) plugs it in
               again

What each supply understands and answers:

LABPS3005D: "*IDN?", "VSET<c>:<volts>", "ISET<c>:<amperes>", "OUT<0|1>",
  "VSET<c>?", "ISET<c>?", "VOUT<c>?", "IOUT<c>?", "STATUS?", without a line
  end; a set command is not answered, a query is answered by its number (or
  the identity, or one status byte).  The LABPS3005DN understands the same
  texts followed by "/" "n" and nothing else; each kind ignores the other's
  form.  A text command ends with the start of the next one or with
  silence.
SSP-8160: commands end with CR.  "VOLT <c-1><volts*100, 4 digits>",
  "CURR <c-1><amperes*100, 4 digits>", "SOUT<1 on|0 off>" answer "OK";
  "GETS0" and "GETD" answer four digits of volts*100 and four of
  amperes*100 (set and measured values), "GALL" answers "OK", "GOUT"
  answers "1" while the output is on.  "SABC 0", "SESS" (output on) and
  "ENDS" (output off) are not answered.  A line without its CR is
  forgotten after 150 ms of silence (also for the HCS-3202).
HCS-3202: commands end with CR.  "VOLT<volts*10, 3 digits>",
  "CURR<amperes*10, 3 digits>", "SOUT<0 on|1 off>" answer "OK" CR;
  "GETS" and "GETD" answer three digits of volts*10 and three of
  amperes*10, CR, then "ok" CR (the supply answers in lower case).
EA-PS 2000 B, two channels (device node 0 and 1): telegrams
  SD node object [data] checksum, SD = (n-1) | 0x30 | 0x40 for a query of
  n answer bytes, | 0xC0 for a write of n data bytes; the checksum is the
  16-bit sum of the bytes before it, high byte first.  A query is answered
  by 0x80|(n-1), 00, the object, the n data bytes and the checksum.  A write
  is answered by the error telegram 80 00 FF <code> and its checksum on
  either channel, code 0 when the write was taken.  Set values (objects 50,
  51) and the output (object 54, mask 0x01) are refused (code 7) while the
  channel is not under remote control (object 54, mask 0x10), and a set
  value above the full scale is refused (code 6).  A telegram whose checksum
  does not add up is refused with code 3; an unknown object with code 8.
  Objects 71 and 72: state word (byte 0 bit 0 remote control, byte 1 bit 0
  output on), voltage word, current word; measured values are the set
  values while the output is on and 0 while it is off.
"""
import os
import re
import select
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "serialline"))
from ptylink import link_pty  # noqa: E402

EA_FULL = 25600        # full-scale count of the EA's set and measured values
EA_NOMINAL_V = 84.0    # what the EA reports as its nominal voltage (object 2)
EA_NOMINAL_I = 10.0    # its nominal current
EA_TEXTS = {0: b"PS 2084-10 B", 1: b"2300123456", 6: b"39200123", 8: b"EA Elektro-Automatik",
            9: b"V2.04", 19: b"PS 2000 B Triple"}
EA_OK, EA_BAD_CHECKSUM, EA_OUT_OF_RANGE, EA_NOT_REMOTE, EA_UNKNOWN_OBJECT = 0, 3, 6, 7, 8

VELLEMAN_COMMAND = re.compile(
    rb"(\*IDN\?|STATUS\?|[VI]SET\d:[0-9.]+|[VI]SET\d\?|[VI]OUT\d\?|OUTPUT[01]|OUT[01])(/n)?")


def ea_checksum(data):
    s = sum(data) & 0xFFFF
    return bytes([s >> 8, s & 0xFF])


def ea_error(code):
    t = bytes([0x80, 0x00, 0xFF, code])
    return t + ea_checksum(t)


def ea_answer(obj, data):
    t = bytes([0x80 | ((len(data) - 1) & 0x0F), 0x00, obj]) + data
    return t + ea_checksum(t)


class Supply:
    def __init__(self, kind, statefile, refusing=False):
        self.kind = kind
        self.refusing = refusing
        self.statefile = statefile
        self.v = [0.0, 0.0]
        self.i = [0.0, 0.0]
        self.out = [0, 0]
        self.remote = [0, 0]
        self.rx = 0
        self.save()

    def save(self):
        with open(self.statefile + ".tmp", "w") as f:
            f.write("out1=%d out2=%d v1=%.3f i1=%.3f v2=%.3f i2=%.3f rx=%d\n" %
                    (self.out[0], self.out[1], self.v[0], self.i[0], self.v[1], self.i[1], self.rx))
        os.replace(self.statefile + ".tmp", self.statefile)

    def measured(self, ch):
        return (self.v[ch], self.i[ch]) if self.out[ch] else (0.0, 0.0)

    # --- LABPS3005D / LABPS3005DN ---------------------------------------------
    def velleman(self, command, suffixed):
        """One command of the Velleman grammar; the answer bytes or None."""
        if suffixed != (self.kind == 4):
            return None  # the other kind's form
        c = command.decode("latin-1")
        if c == "*IDN?":
            return ("VELLEMAN LABPS3005D%s V2.0" % ("N" if self.kind == 4 else "")).encode()
        if c == "STATUS?":
            return bytes([0x40 if self.out[0] else 0x00])
        if c.startswith("OUT"):
            self.out[0] = int(c[-1])
            return b""
        ch = int(c[4]) - 1
        if ch != 0:
            return None  # a single channel
        if c[5] == ":":
            value = float(c[6:])
            if c[0] == "V":
                self.v[0] = value
            else:
                self.i[0] = value
            return b""
        v, i = (self.v[0], self.i[0]) if c[1:4] == "SET" else self.measured(0)
        return (("%05.2f" % v) if c[0] == "V" else ("%05.3f" % i)).encode()

    # --- SSP-8160 --------------------------------------------------------------
    def ssp(self, c):
        if c in ("GETS0", "GETD"):
            v, i = (self.v[0], self.i[0]) if c == "GETS0" else self.measured(0)
            return "%04d%04d\rOK\r" % (round(v * 100), round(i * 100))
        if c == "GALL":
            return "OK\r"
        if c == "GOUT":
            return "%d\rOK\r" % self.out[0]
        if self.refusing and (c.startswith("VOLT") or c.startswith("SOUT")):
            return "ERR\r"
        if self.refusing and c in ("SESS", "ENDS"):
            return None
        m = re.fullmatch(r"(VOLT|CURR) 0(\d{4})", c)
        if m:
            value = int(m.group(2)) / 100.0
            if m.group(1) == "VOLT":
                self.v[0] = value
            else:
                self.i[0] = value
            return "OK\r"
        if c in ("SOUT0", "SOUT1"):
            self.out[0] = int(c[-1])
            return "OK\r"
        if c in ("SESS", "ENDS"):
            self.out[0] = 1 if c == "SESS" else 0
        return None  # "SABC 0", "SESS", "ENDS" and unknown commands: no answer

    # --- HCS-3202 --------------------------------------------------------------
    def hcs(self, c):
        if c in ("GETS", "GETD"):
            v, i = (self.v[0], self.i[0]) if c == "GETS" else self.measured(0)
            return "%03d%03d\rok\r" % (round(v * 10), round(i * 10))
        m = re.fullmatch(r"(VOLT|CURR)(\d{3})", c)
        if m:
            value = int(m.group(2)) / 10.0
            if m.group(1) == "VOLT":
                self.v[0] = value
            else:
                self.i[0] = value
            return "OK\r"
        if c in ("SOUT0", "SOUT1"):
            self.out[0] = 1 if c == "SOUT0" else 0  # 0 switches on
            return "OK\r"
        return None

    # --- EA-PS 2000 B ----------------------------------------------------------
    def ea(self, buf):
        """The first telegram of buf: (answer bytes, bytes used); (None, 0)
        while it is incomplete. A byte that starts no telegram is dropped."""
        sd = buf[0]
        if (sd & 0xF0) not in (0x70, 0xF0):
            return b"", 1
        query = (sd & 0xF0) == 0x70
        n = (sd & 0x0F) + 1
        size = 5 if query else n + 5
        if len(buf) < size:
            return None, 0
        t = buf[:size]
        if ea_checksum(t[:-2]) != t[-2:]:
            return ea_error(EA_BAD_CHECKSUM), size
        node, obj = t[1], t[2]
        if node not in (0, 1):
            return b"", size  # no such channel: nobody answers
        ch = node
        if query:
            if obj in EA_TEXTS:
                data = EA_TEXTS[obj][:16].ljust(16, b"\0")
            elif obj == 2:
                data = struct.pack(">f", EA_NOMINAL_V)
            elif obj in (71, 72):
                v, i = (self.v[ch], self.i[ch]) if obj == 72 else self.measured(ch)
                data = bytes([0x01 if self.remote[ch] else 0x00, 0x01 if self.out[ch] else 0x00])
                data += struct.pack(">HH", round(v / EA_NOMINAL_V * EA_FULL), round(i / EA_NOMINAL_I * EA_FULL))
            else:
                return ea_error(EA_UNKNOWN_OBJECT), size
            return ea_answer(obj, data[:n].ljust(n, b"\0")), size
        data = t[3:-2]
        if obj == 54 and n == 2:
            mask, value = data
            if mask & 0x01 and not (self.remote[ch] or (mask & 0x10 and value & 0x10)):
                return ea_error(EA_NOT_REMOTE), size
            if mask & 0x10:
                self.remote[ch] = 1 if value & 0x10 else 0
            if mask & 0x01:
                self.out[ch] = 1 if value & 0x01 else 0
            return ea_error(EA_OK), size
        if obj in (50, 51) and n == 2:
            if not self.remote[ch]:
                return ea_error(EA_NOT_REMOTE), size
            word = data[0] << 8 | data[1]
            if word > EA_FULL:
                return ea_error(EA_OUT_OF_RANGE), size
            if obj == 50:
                self.v[ch] = round(word * EA_NOMINAL_V / EA_FULL, 3)
            else:
                self.i[ch] = round(word * EA_NOMINAL_I / EA_FULL, 3)
            return ea_error(EA_OK), size
        return ea_error(EA_UNKNOWN_OBJECT), size


def text_commands(kind, buf):
    """Splits what arrived into commands: (list, rest still incomplete)."""
    if kind in (1, 3):
        *done, rest = buf.split(b"\r")
        return [c.decode("latin-1") for c in done if c], rest
    return [(m.group(1), m.group(2) is not None) for m in VELLEMAN_COMMAND.finditer(buf)], b""


def quiet_enough(kind, buf, silent_ms):
    """A Velleman command has no terminator: it ends with silence. A query
    of the plain kind may still get the other kind's "/n", a number more
    digits; the DN kind's texts are complete with their "/n"."""
    if kind in (1, 3):
        return True
    if buf.endswith(b"/n"):
        return True
    return silent_ms >= (50 if buf.endswith(b"?") else 150)


class Switches:
    """The switch file, read again whenever it changes."""

    def __init__(self, path):
        self.path = path
        self.seen = None
        self.values = {}

    def refresh(self):
        try:
            st = os.stat(self.path)
            seen = (st.st_mtime_ns, st.st_size)
        except OSError:
            seen = None
        if seen == self.seen:
            return
        self.seen = seen
        values = {}
        if seen is not None:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                for line in f.read().splitlines():
                    key, eq, value = line.strip().partition("=")
                    if eq and not key.startswith("#"):
                        values[key.strip()] = value.strip()
        self.values = values

    def number(self, key):
        try:
            return int(self.values.get(key, "0") or 0, 0)
        except ValueError:
            return 0


def serve(port, kind, supply, stop, switches):
    buf = b""
    last = time.monotonic()
    pending = []  # (due time, answer bytes) of late answers
    while not stop.is_set():
        r, _, _ = select.select([port.master], [], [], 0.01)
        data = b""
        if r:
            try:
                data = os.read(port.master, 4096)
            except OSError:
                data = b""
        # After the read: a switch written before the bytes were sent
        # holds for them.
        switches.refresh()
        if data:
            supply.rx += len(data)
        if switches.number("unplugged"):
            buf, pending = b"", []
            if data:
                supply.save()
            continue
        if data:
            buf += data
            last = time.monotonic()
        now = time.monotonic()
        while pending and pending[0][0] <= now:
            os.write(port.master, pending.pop(0)[1])
        if not buf:
            continue
        silent_ms = (time.monotonic() - last) * 1000
        if kind == "silent":
            buf = b""
            continue
        if kind == "garbage":
            if silent_ms >= 50:
                buf = b""
                os.write(port.master, b"\x15?!#")
            continue
        answers = []
        if kind == 2:
            while buf:
                answer, used = supply.ea(buf)
                if answer is None:
                    if silent_ms > 200:
                        buf = buf[1:]  # a torn telegram: look for the next one
                        continue
                    break
                buf = buf[used:]
                answers.append(answer)
        else:
            if not quiet_enough(kind, buf, silent_ms):
                continue
            commands, buf = text_commands(kind, buf)
            if kind in (1, 3) and silent_ms >= 150:
                buf = b""  # a line that never ended: forgotten
            for command in commands:
                if kind in (0, 4):
                    answer = supply.velleman(*command)
                else:
                    answer = (supply.ssp if kind == 1 else supply.hcs)(command)
                    answer = answer.encode("latin-1") if answer is not None else None
                if answer:
                    answers.append(answer)
        supply.save()
        late = switches.number("late") / 1000.0
        for answer in answers:
            if answer and late > 0:
                pending.append((time.monotonic() + late, answer))
            elif answer:
                os.write(port.master, answer)


def main():
    args = sys.argv[1:]
    initial = ""
    if len(args) >= 2 and args[0] == "--switches":
        initial, args = args[1], args[2:]
    kind = args[0]
    statefile = args[1]
    cmd = args[2:]
    if cmd and cmd[0] == "--":
        cmd = cmd[1:]
    named = kind
    refusing = kind == "refusing"
    kind = 1 if refusing else int(kind) if kind.isdigit() else kind
    supply = Supply(kind, statefile, refusing)
    switch_file = os.path.abspath(statefile) + ".switches"
    with open(switch_file, "w") as f:
        f.write(initial.replace(";", "\n") + "\n" if initial else "")
    switches = Switches(switch_file)
    port = link_pty(10, 250)
    stop = threading.Event()
    t = threading.Thread(target=serve, args=(port, kind, supply, stop, switches), daemon=True)
    t.start()
    try:
        env = dict(os.environ, KELMIO_PSU_PORT=str(port.number), KELMIO_PSU_KIND=named,
                   KELMIO_PSU_SWITCHES="Z:" + switch_file.replace("/", "\\"))
        return subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, timeout=580).returncode
    finally:
        stop.set()
        t.join(1)
        port.close()


if __name__ == "__main__":
    sys.exit(main())
