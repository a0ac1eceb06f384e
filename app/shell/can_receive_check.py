#!/usr/bin/env python3
"""The main window's CAN receive dispatch against python-can on a bus.

    can_receive_check.py -- WINE TEST_PROGRAM

Starts the bus of sim/canbus, runs LiveMainWindowCan.* of the test program
beside it and sends the batches it asks for: the program writes ready_N
into a folder of this script, the script sends batch N through python-can,
waits until the bus has passed every frame on and answers with sent_N.
Exit code: the test program's.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "sim", "canbus"))
from canbus import CanBusServer, finish_test_program  # noqa: E402

import can  # noqa: E402

# (project frames, other frames) per batch; project frames cycle through the
# identifiers 0x181 to 0x185, the others are 0x700.
BATCHES = [(25, 0), (25, 0), (3, 2), (25, 0), (3, 0), (21, 0)]


def sender(bus, port, folder, stop):
    py = can.Bus(interface="socketcand", host="127.0.0.1", port=port, channel="can0")
    try:
        for n, (project, other) in enumerate(BATCHES):
            ready = os.path.join(folder, "ready_%d" % n)
            while not os.path.exists(ready):
                if stop.is_set():
                    return
                time.sleep(0.05)
            before = len(bus.frames)
            for i in range(project):
                py.send(can.Message(arbitration_id=0x181 + i % 5, is_extended_id=False,
                                    data=bytes([n, i, 0x55, 0xAA])))
            for i in range(other):
                py.send(can.Message(arbitration_id=0x700, is_extended_id=False, data=bytes([n, i])))
            end = time.monotonic() + 20
            while len(bus.frames) < before + project + other and time.monotonic() < end:
                time.sleep(0.02)
            time.sleep(0.2)
            with open(os.path.join(folder, "sent_%d" % n), "w") as f:
                f.write("%d %d\n" % (project, other))
    finally:
        py.shutdown()


def main():
    cmd = sys.argv[1:]
    if cmd and cmd[0] == "--":
        cmd = cmd[1:]
    wine, program = cmd[0], cmd[1]
    with tempfile.TemporaryDirectory(prefix="kelmio_canrx_") as folder, CanBusServer(0) as bus:
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port,
                   KELMIO_CANRX_DIR="Z:" + folder.replace("/", "\\"))
        stop = threading.Event()
        thread = threading.Thread(target=sender, args=(bus, bus.port, folder, stop), daemon=True)
        thread.start()
        run = [wine, program, "--gtest_filter=LiveMainWindowCan.*"]
        try:
            p = subprocess.run(run, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=240, cwd=os.path.dirname(program) or None)
            rc = finish_test_program(run, p.returncode, p.stdout)
        except subprocess.TimeoutExpired as e:
            rc = finish_test_program(run, 1, e.output)
        stop.set()
        thread.join(5)
        return rc


if __name__ == "__main__":
    sys.exit(main())
