#!/usr/bin/env python3
"""The CAN-UART converter: a pseudo-terminal linked as a COM port on one
side, the socketcand bus (sim/canbus) on the other.

Serial side, as the converter speaks it:
  * setup frame, 20 bytes: AA 55 12 <speed code> 01 00.. 01 00.. <checksum =
    low 8 bits of the sum of bytes 2 to 18>; recorded (setup_frames, and one
    hex line each in the --setup-log file);
  * data frame: AA <info: C0 | 0x20 extended | 0x10 remote | length> <id, 2
    bytes or 4 when extended, low byte first> <data> 55, both directions.
The converter sizes frames by their information byte, so 0x55 inside a frame
is data.  Test conventions for frames from the bus: identifiers 0x3F0 to
0x3FF go to the serial side as 20-byte fixed frames, 0x3E0 gets the noise
bytes 00 13 in front, 0x3E1 is written in two parts 150 ms apart.
"""
import os
import select
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canbus"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "serialline"))
from canbus import RawBusClient, run_test_program  # noqa: E402


def datagram(ext, can_id, data, remote=False):
    ext = ext or can_id > 0x7FF
    info = 0xC0 | (0x20 if ext else 0) | (0x10 if remote else 0) | len(data)
    idb = can_id.to_bytes(4 if ext else 2, "little")
    return bytes([0xAA, info]) + idb + bytes(data) + b"\x55"


def fixed_frame(ext, can_id, data):
    f = bytearray(20)
    f[0], f[1], f[2], f[3] = 0xAA, 0x55, 0x01, 0x02 if ext else 0x01
    f[5:9] = can_id.to_bytes(4, "little")
    f[9] = len(data)
    f[10:10 + len(data)] = data
    f[19] = sum(f[2:19]) & 0xFF
    return bytes(f)


class ConverterSim:
    def __init__(self, pty_port, bus_port, setup_log=None):
        self.pty = pty_port
        self.bus = RawBusClient(bus_port)
        self.setup_frames = []
        self.setup_log = setup_log
        self.errors = []
        self._stop = threading.Event()
        self._wlock = threading.Lock()
        self._threads = [threading.Thread(target=self._serial_loop, daemon=True),
                         threading.Thread(target=self._bus_loop, daemon=True)]
        for t in self._threads:
            t.start()

    def close(self):
        self._stop.set()
        self.bus.close()
        for t in self._threads:
            t.join(1)

    def _write(self, data):
        with self._wlock:
            os.write(self.pty.master, data)

    def _bus_loop(self):
        while not self._stop.is_set():
            try:
                ext, cid, data = self.bus.recv()
            except (EOFError, OSError, AssertionError):
                return
            if 0x3F0 <= cid <= 0x3FF:
                self._write(fixed_frame(ext, cid, data))
            elif cid == 0x3E0:
                self._write(b"\x00\x13" + datagram(ext, cid, data))
            elif cid == 0x3E1:
                d = datagram(ext, cid, data)
                self._write(d[:3])
                time.sleep(0.15)
                self._write(d[3:])
            else:
                self._write(datagram(ext, cid, data))

    def _serial_loop(self):
        buf = b""
        while not self._stop.is_set():
            r, _, _ = select.select([self.pty.master], [], [], 0.05)
            if not r:
                continue
            try:
                buf += os.read(self.pty.master, 4096)
            except OSError:
                time.sleep(0.01)
                continue
            while True:
                start = buf.find(b"\xAA")
                if start < 0:
                    buf = b""
                    break
                buf = buf[start:]
                if len(buf) < 2:
                    break
                if buf[1] == 0x55:
                    if len(buf) < 20:
                        break
                    frame, buf = buf[:20], buf[20:]
                    if frame[19] != sum(frame[2:19]) & 0xFF:
                        self.errors.append("setup checksum " + frame.hex())
                    self.setup_frames.append(frame)
                    if self.setup_log:
                        with open(self.setup_log, "a") as f:
                            f.write(frame.hex().upper() + "\n")
                    continue
                info = buf[1]
                if info & 0xC0 != 0xC0:
                    buf = buf[1:]
                    continue
                ext = bool(info & 0x20)
                n = info & 0x0F
                size = 2 + (4 if ext else 2) + n + 1
                if len(buf) < size:
                    break
                frame, buf = buf[:size], buf[size:]
                if frame[-1] != 0x55 or n > 8:
                    self.errors.append("bad frame " + frame.hex())
                    continue
                idlen = 4 if ext else 2
                cid = int.from_bytes(frame[2:2 + idlen], "little")
                self.bus.send(ext, cid, frame[2 + idlen:2 + idlen + n])


def main():
    """with_converter: runs a command beside a bus and the converter."""
    import tempfile
    from canbus import CanBusServer
    from ptylink import link_pty
    cmd = sys.argv[1:]
    if cmd and cmd[0] == "--":
        cmd = cmd[1:]
    with tempfile.TemporaryDirectory(prefix="kelmio_uconv_") as tmp, CanBusServer(0) as bus, link_pty(10, 250) as p:
        log = os.path.join(tmp, "setup.txt")
        sim = ConverterSim(p, bus.port, log)
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port, KELMIO_UCONV_PORT=str(p.number),
                   KELMIO_UCONV_SETUP="Z:" + log.replace("/", "\\"))
        try:
            rc = run_test_program(cmd, env, 280)
        finally:
            sim.close()
        for e in sim.errors:
            print("converter:", e)
        return rc if not sim.errors else 1


if __name__ == "__main__":
    sys.exit(main())
