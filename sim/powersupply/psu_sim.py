#!/usr/bin/env python3
"""A laboratory power supply on a pseudo-terminal linked as a COM port.

    psu_sim.py KIND STATEFILE -- COMMAND ARGS...

KIND is 0 (LABPS3005D), 1 (SSP-8160), 2 (EA-PS 2000 B), 3 (HCS-3202),
4 (LABPS3005DN), "silent" (reads, never answers) or "garbage" (answers
every command with bytes no supply sends).  The port number goes to the
command in KELMIO_PSU_PORT, the kind in KELMIO_PSU_KIND.  After every
command the supply's state (set values, output per channel) is written to
STATEFILE as "out1=0 out2=0 v1=.. i1=.." so the test can see it.
Text commands without a terminator end after 50 ms of silence.
"""
import os
import select
import struct
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "serialline"))
from ptylink import link_pty  # noqa: E402

FULL = 25600
NOMINAL_V = 84.0  # what the EA reports as its nominal voltage
MAX_I = 10.0


class Supply:
    def __init__(self, kind, statefile):
        self.kind = kind
        self.statefile = statefile
        self.v = [0.0, 0.0]
        self.i = [0.0, 0.0]
        self.out = [0, 0]
        self.remote = [0, 0]
        self.save()

    def save(self):
        with open(self.statefile + ".tmp", "w") as f:
            f.write("out1=%d out2=%d v1=%.3f i1=%.3f v2=%.3f i2=%.3f\n" %
                    (self.out[0], self.out[1], self.v[0], self.i[0], self.v[1], self.i[1]))
        os.replace(self.statefile + ".tmp", self.statefile)

    # --- text kinds ---------------------------------------------------------
    def velleman(self, cmd):
        dn = self.kind == 4
        if dn:
            if not cmd.endswith("/n"):
                return None
            cmd = cmd[:-2]
        elif cmd.endswith("/n"):
            return None
        if cmd == "*IDN?":
            return "VELLEMAN LABPS3005D%s V2.0" % ("N" if dn else "")
        if cmd.startswith("VSET1:"):
            self.v[0] = float(cmd[6:])
            return ""
        if cmd.startswith("ISET1:"):
            self.i[0] = float(cmd[6:])
            return ""
        if cmd in ("VSET1?", "VOUT1?"):
            return "%05.2f" % self.v[0]
        if cmd in ("ISET1?", "IOUT1?"):
            return "%05.3f" % self.i[0]
        if cmd == "STATUS?":
            return chr(0x40 if self.out[0] else 0)
        if (not dn and cmd in ("OUT0", "OUT1")) or (dn and cmd in ("OUTPUT0", "OUTPUT1")):
            self.out[0] = int(cmd[-1])
            return ""
        return None

    def ssp(self, cmd):
        vi = "%04d%04d\r" % (round(self.v[0] * 100), round(self.i[0] * 100))
        if cmd == "GOUT":
            return "%d\rOK\r" % self.out[0]
        if cmd in ("GETS0", "GETD"):
            return vi + "OK\r"
        if cmd == "GALL":
            return "OK\r"
        if cmd.startswith("VOLT ") and len(cmd) == 10 and cmd[5:].isdigit() and cmd[5] == "0":
            self.v[0] = int(cmd[6:]) / 100.0
            return "OK\r"
        if cmd.startswith("CURR ") and len(cmd) == 10 and cmd[5:].isdigit() and cmd[5] == "0":
            self.i[0] = int(cmd[6:]) / 100.0
            return "OK\r"
        if cmd in ("SOUT0", "SOUT1"):
            self.out[0] = int(cmd[-1])
            return "OK\r"
        return None

    def hcs(self, cmd):
        if cmd in ("GETS", "GETD"):
            return "%03d%03d\rok\r" % (round(self.v[0] * 10), round(self.i[0] * 10))
        if cmd.startswith("VOLT") and len(cmd) == 7 and cmd[4:].isdigit():
            self.v[0] = int(cmd[4:]) / 10.0
            return "OK\r"
        if cmd.startswith("CURR") and len(cmd) == 7 and cmd[4:].isdigit():
            self.i[0] = int(cmd[4:]) / 10.0
            return "OK\r"
        if cmd in ("SOUT0", "SOUT1"):
            self.out[0] = 1 if cmd == "SOUT0" else 0  # 0 switches on
            return "OK\r"
        return None

    # --- EA telegrams -------------------------------------------------------
    def ea(self, t):
        """Returns (answer bytes, bytes used) or (None, 0) when incomplete."""
        sd = t[0]
        n = (sd & 0x0F) + 1
        query = (sd & 0xC0) == 0x40
        write = (sd & 0xC0) == 0xC0
        if not (query or write) or (sd & 0x30) != 0x30:
            return b"", 1
        if len(t) < 5:
            return None, 0
        size = 5 if query else n + 5
        if len(t) < size:
            return None, 0
        tel = t[:size]
        node, obj = tel[1], tel[2]
        if (sum(tel[:-2]) & 0xFFFF) != (tel[-2] << 8 | tel[-1]):
            return err(node, 3), size  # checksum error
        ch = 1 if node == 1 else 0
        if query:
            texts = {0: b"PS 2084-10 B", 1: b"2300123456", 6: b"39200123", 8: b"EA Elektro-Automatik",
                     9: b"V2.04", 19: b"PS 2000 B Triple"}
            if obj in texts:
                data = (texts[obj][:16] + b"\0" * 16)[:n]
            elif obj == 2:
                data = struct.pack(">f", NOMINAL_V)[:n]
            elif obj in (71, 72):
                state = (0x0100 if self.remote[ch] else 0) | (0x01 if self.out[ch] else 0)
                words = [state, round(self.v[ch] / NOMINAL_V * FULL), round(self.i[ch] / MAX_I * FULL)]
                data = b"".join(struct.pack(">H", w) for w in words)[:n]
            else:
                return err(node, 8), size
            return answer(node, obj, data), size
        data = tel[3:-2]
        if MODE_REJECT:
            return err(node, 7), size
        if obj == 54:
            mask, value = data[0], data[1]
            if mask & 0x10:
                self.remote[ch] = 1 if value & 0x10 else 0
            if mask & 0x01:
                self.out[ch] = 1 if value & 0x01 else 0
        elif obj == 50:
            self.v[ch] = round((data[0] << 8 | data[1]) * NOMINAL_V / FULL, 3)
        elif obj == 51:
            self.i[ch] = round((data[0] << 8 | data[1]) * MAX_I / FULL, 3)
        else:
            return err(node, 8), size
        return err(node, 0), size


VELLEMAN_RE = __import__("re").compile(
    r"(\*IDN\?|STATUS\?|[VI]SET\d[:?][0-9.]*|[VI]OUT\d\?|OUTPUT\d|OUT\d)(/n)?")
MODE_REJECT = os.environ.get("PSU_SIM_REJECT") == "1"


def answer(node, obj, data):
    b = bytes([0x80 | 0x30 | ((len(data) - 1) & 0x0F), node, obj]) + data
    s = sum(b) & 0xFFFF
    return b + bytes([s >> 8, s & 0xFF])


def err(node, code):
    b = bytes([0x80, node, 0xFF, code])
    s = sum(b) & 0xFFFF
    return b + bytes([s >> 8, s & 0xFF])


def serve(port, kind, supply, stop):
    buf = b""
    while not stop.is_set():
        r, _, _ = select.select([port.master], [], [], 0.05)
        if r:
            try:
                buf += os.read(port.master, 4096)
            except OSError:
                continue
            if kind != 2:
                continue  # a text command ends with silence or its terminator
        if not buf:
            continue
        if kind == "silent":
            buf = b""
            continue
        if kind == "garbage":
            buf = b""
            os.write(port.master, b"\x15?!#")
            continue
        if kind == 2:
            while buf:
                ans, used = supply.ea(buf)
                if ans is None:
                    break
                buf = buf[used:]
                if ans:
                    os.write(port.master, ans)
            supply.save()
            continue
        text = buf.decode("latin-1")
        buf = b""
        if kind in (1, 3):
            cmds = [c for c in text.split("\r") if c]
        else:
            # Commands without a terminator that follow each other closely.
            cmds = ["".join(m) for m in VELLEMAN_RE.findall(text)] or [text]
        for cmd in cmds:
            handler = {0: supply.velleman, 4: supply.velleman, 1: supply.ssp, 3: supply.hcs}[kind]
            try:
                reply = handler(cmd)
            except ValueError:
                reply = None
            if reply:
                os.write(port.master, reply.encode("latin-1"))
        supply.save()


def main():
    kind = sys.argv[1]
    statefile = sys.argv[2]
    cmd = sys.argv[3:]
    if cmd and cmd[0] == "--":
        cmd = cmd[1:]
    kind = int(kind) if kind.isdigit() else kind
    supply = Supply(kind, statefile)
    port = link_pty(10, 250)
    stop = threading.Event()
    t = threading.Thread(target=serve, args=(port, kind, supply, stop), daemon=True)
    t.start()
    try:
        env = dict(os.environ, KELMIO_PSU_PORT=str(port.number), KELMIO_PSU_KIND=str(kind))
        return subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, timeout=280).returncode
    finally:
        stop.set()
        t.join(1)
        port.close()


if __name__ == "__main__":
    sys.exit(main())
