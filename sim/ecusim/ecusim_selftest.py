#!/usr/bin/env python3
"""Checks of the simulated unit's serial side on its own, without the product:
a hang-up in the middle of the page data leaves nothing of the old line for
the box of the new one."""
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ecusim  # noqa: E402


def read_exactly(fd, n, timeout=5.0):
    out = bytearray()
    end = time.time() + timeout
    while len(out) < n and time.time() < end:
        try:
            out += os.read(fd, n - len(out))
        except BlockingIOError:
            time.sleep(0.01)
    return bytes(out)


def open_box(port):
    fd = os.open(os.ttyname(port.slave), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    os.write(fd, bytes([0xFF]))
    time.sleep(0.05)
    os.write(fd, bytes([0xFE]))
    if read_exactly(fd, 2) != bytes([0xFB, 0xFC]):
        raise AssertionError("the box did not answer FB FC")
    os.write(fd, bytes([0x7E]) + ecusim.RELEASE)
    if read_exactly(fd, 1) != bytes([0x7D]):
        raise AssertionError("the box did not answer 7D")
    return fd


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="kelmio_ecuself_") as tmp:
        os.makedirs(os.path.join(tmp, "dosdevices"))
        os.environ["WINEPREFIX"] = tmp
        ctrl = os.path.join(tmp, "switches.txt")
        log = os.path.join(tmp, "log.txt")
        open(log, "w").close()
        with open(ctrl, "w") as f:
            f.write("cut=pipe\n")
        unit = ecusim.Unit(1, ctrl, log)
        with ecusim.link_pty(10, 250) as port:
            side = ecusim.SerialSide(unit, port)
            try:
                fd = open_box(port)
                # One write: the page follows the command at once, so the box
                # reads it in one piece. Its data hold the box's own bytes
                # right after the 16 the box takes before the line goes.
                page = bytes([0x11] * 16 + [0xFB, 0xFC, 0x7D] + [0x22] * (ecusim.PAGE - 19))
                os.write(fd, b"|" + page)
                end = time.time() + 5
                while "CUT" not in open(log).read() and time.time() < end:
                    time.sleep(0.05)
                if "CUT" not in open(log).read():
                    failures.append("the line was not cut")
                time.sleep(0.5)
                os.close(fd)
                if side.faults:
                    failures.append("bytes of the old line reached the new box: " + "; ".join(side.faults))
                # The new line works from the start.
                with open(ctrl, "w") as f:
                    f.write("\n")
                time.sleep(0.1)
                try:
                    open_box(port)
                except AssertionError as e:
                    failures.append("new line: " + str(e))
            finally:
                side.close()
    for f in failures:
        print("FAIL: " + f)
    print("ok" if not failures else "failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
