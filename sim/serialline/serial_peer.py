#!/usr/bin/env python3
"""Runs a command with two COM ports whose other ends echo.

    serial_peer.py -- COMMAND ARGS...

Links one pseudo-terminal as a COM port from 10 on and one below 10 (see
ptylink.py), hands their numbers over in KELMIO_COMPORT and
KELMIO_COMPORT_LOW, and echoes every byte that arrives on either.  The text
"HOLD" makes the peer stop reading that port for 3 seconds (so that the
other side's writes back up).
Exits with the command's exit code.
"""
import os
import select
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptylink import link_pty  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canbus"))
from canbus import run_test_program  # noqa: E402


def echo(port, stop):
    tail = b""
    while not stop.is_set():
        r, _, _ = select.select([port.master], [], [], 0.05)
        if not r:
            continue
        try:
            data = os.read(port.master, 4096)
        except OSError:
            time.sleep(0.01)
            continue
        tail = (tail + data)[-8:]
        if data:
            os.write(port.master, data)
        if b"HOLD" in tail:
            tail = b""
            time.sleep(3)


def main():
    cmd = sys.argv[1:]
    if cmd and cmd[0] == "--":
        cmd = cmd[1:]
    high = link_pty(10, 250)
    low = link_pty(5, 9)
    stop = threading.Event()
    threads = [threading.Thread(target=echo, args=(p, stop), daemon=True) for p in (high, low)]
    for t in threads:
        t.start()
    try:
        env = dict(os.environ, KELMIO_COMPORT=str(high.number), KELMIO_COMPORT_LOW=str(low.number))
        return run_test_program(cmd, env, 280)
    finally:
        stop.set()
        for t in threads:
            t.join(1)
        high.close()
        low.close()


if __name__ == "__main__":
    sys.exit(main())
