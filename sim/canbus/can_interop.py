#!/usr/bin/env python3
"""python-can (Debian's python3-can, socketcand interface) against the
adapter class under Wine, through the bus of canbus.py.

    can_interop.py [--load N] -- WINE TEST_PROGRAM

For each adapter kind (1 PCAN, 2 Ginkgo):
  * the test program sends a table of frames (LiveInterop.Send); python-can
    must receive the identifiers, lengths and data in order, and the bus
    must have seen the extended ones as extended;
  * python-can sends the table to the test program, which receives through
    the FIFO and through the callback (LiveInterop.Receive);
  * the load test: python-can sends N frames (default 10000) as fast as it
    can; the receive side must get all of them in order.  The rates go to
    stdout beside the limit of a 1 Mbit/s bus.

Exit code 0 when every check passed.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canbus import CanBusServer, finish_test_program  # noqa: E402

import can  # noqa: E402

END_ID = 0x1FFFFFFE
READY_ID = 0x7FD

# (extended, id, data): standard and extended identifiers, every length.
TABLE = [
    (0, 0x123, bytes([0x11, 0x22])),
    (0, 0x7FF, b""),
    (0, 0x000, bytes([0x00])),
    (1, 0x800, bytes(range(1, 9))),
    (1, 0x1ABCDE0F, bytes([0xFF, 0x38, 0x55])),
    (0, 0x585, bytes([0xFF, 0x38, 0x00, 0x04, 0x80])),
    (1, 0x18FEF100, bytes([0xA5, 0x5A, 0x00, 0xFF, 0x01, 0x02, 0x03])),
    (0, 0x001, bytes([1, 2, 3, 4])),
    (0, 0x7E0, bytes([9, 8, 7, 6, 5, 4])),
]

FAILS = []


def check(cond, text):
    if not cond:
        FAILS.append(text)
        print("FAIL:", text, flush=True)
    return cond


def run_test(wine, program, name, env, timeout=120):
    cmd = [wine, program, "--gtest_filter=LiveInterop." + name]
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, cwd=os.path.dirname(program) or None)
    proc.cmd = cmd
    return proc


def wait_test(proc, timeout):
    try:
        out, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, _ = proc.communicate()
        return finish_test_program(proc.cmd, 1, out)
    return finish_test_program(proc.cmd, proc.returncode, out)


def pycan(port):
    return can.Bus(interface="socketcand", host="127.0.0.1", port=port, channel="can0")


def send_direction(wine, program, bus, port, kind, tmp):
    inp = os.path.join(tmp, "send_%d.txt" % kind)
    with open(inp, "w") as f:
        for ext, cid, data in TABLE:
            f.write("%d %X %d %s\n" % (ext, cid, len(data), data.hex().upper()))
    py = pycan(port)
    before = len(bus.frames)
    env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % port, KELMIO_INTEROP_KIND=str(kind),
               KELMIO_INTEROP_IN="Z:" + inp.replace("/", "\\"))
    proc = run_test(wine, program, "Send", env)
    got = []
    end = time.monotonic() + 60
    while len(got) < len(TABLE) and time.monotonic() < end:
        m = py.recv(0.5)
        if m is not None:
            got.append(m)
    rc = wait_test(proc, 120)
    py.shutdown()
    check(rc == 0, "kind %d: LiveInterop.Send exit code %d" % (kind, rc))
    check(len(got) == len(TABLE), "kind %d: python-can received %d of %d frames" % (kind, len(got), len(TABLE)))
    for (ext, cid, data), m in zip(TABLE, got):
        check(m.arbitration_id == cid and bytes(m.data) == data and m.dlc == len(data),
              "kind %d: python-can got %X %s, expected %X %s" % (kind, m.arbitration_id, bytes(m.data).hex(),
                                                                  cid, data.hex()))
    # python-can marks every frame extended: the flag is checked at the bus.
    seen = bus.frames[before:before + len(TABLE)]
    for (ext, cid, data), (client, name, bext, bid, bdata) in zip(TABLE, seen):
        check(bool(ext) == bext and cid == bid and data == bdata,
              "kind %d: bus saw ext=%d %X, expected ext=%d %X" % (kind, bext, bid, ext, cid))


def receive_direction(wine, program, port, kind, mode, frames, tmp, pace=0.0):
    out = os.path.join(tmp, "recv_%d_%s_%d.txt" % (kind, mode, len(frames)))
    py = pycan(port)
    env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % port, KELMIO_INTEROP_KIND=str(kind),
               KELMIO_INTEROP_MODE=mode, KELMIO_INTEROP_OUT="Z:" + out.replace("/", "\\"))
    proc = run_test(wine, program, "Receive", env)
    ready = False
    end = time.monotonic() + 60
    while not ready and time.monotonic() < end and proc.poll() is None:
        m = py.recv(0.5)
        ready = m is not None and m.arbitration_id == READY_ID
    if not check(ready, "kind %d %s: the test program did not announce itself" % (kind, mode)):
        proc.kill()
        wait_test(proc, 10)
        py.shutdown()
        return None
    t0 = time.monotonic()
    for ext, cid, data in frames:
        py.send(can.Message(arbitration_id=cid, is_extended_id=bool(ext), data=data))
        if pace:
            time.sleep(pace)
    t1 = time.monotonic()
    py.send(can.Message(arbitration_id=END_ID, is_extended_id=True, data=b"E"))
    rc = wait_test(proc, 180)
    py.shutdown()
    check(rc == 0, "kind %d %s: LiveInterop.Receive exit code %d" % (kind, mode, rc))
    if not os.path.exists(out):
        check(False, "kind %d %s: no result file" % (kind, mode))
        return None
    lines = open(out).read().split("\n")
    times = [l for l in lines if l.startswith("T ")]
    rows = [l.split(" ") for l in lines if l and not l.startswith("T ")]
    got = []
    for r in rows:
        got.append((int(r[0]), int(r[1], 16), bytes.fromhex(r[3]) if len(r) > 3 else b""))
    expected = [(1 if cid > 0x7FF else 0, cid, data) for ext, cid, data in frames] + [(1, END_ID, b"E")]
    # python-can sends extended identifiers below 0x800 as standard ones, so
    # the flag expected is that of the identifier's size.
    lost = len(expected) - len(got)
    check(got == expected, "kind %d %s: received %d frames, expected %d; first difference at %s" % (
        kind, mode, len(got), len(expected),
        next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))))
    first, last = (float(x) for x in times[0].split()[1:3]) if times else (0.0, 0.0)
    return {"sent_s": t1 - t0, "recv_s": last - first, "lost": lost, "count": len(frames)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--load", type=int, default=10000)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    cmd = args.command[1:] if args.command and args.command[0] == "--" else args.command
    wine, program = cmd[0], cmd[1]
    with tempfile.TemporaryDirectory(prefix="kelmio_interop_") as tmp, CanBusServer(0) as bus:
        port = bus.port
        for kind in (1, 2):
            send_direction(wine, program, bus, port, kind, tmp)
            for mode in ("queue", "callback"):
                receive_direction(wine, program, port, kind, mode, TABLE, tmp)
        load = [(0, 0x100 + (i % 0x600), i.to_bytes(4, "little") + bytes([i & 0xFF, 0x55, 0xAA, i >> 8 & 0xFF]))
                for i in range(args.load)]
        for kind, mode in ((1, "callback"), (2, "callback"), (1, "queue")):
            r = receive_direction(wine, program, port, kind, mode, load, tmp)
            if r:
                print("load kind %d %s: %d frames, python-can sent them in %.3f s (%.0f frames/s), "
                      "received first to last in %.3f s (%.0f frames/s), lost %d; "
                      "a 1 Mbit/s bus carries about 8000 standard 8-byte frames/s" % (
                          kind, mode, r["count"], r["sent_s"], r["count"] / max(r["sent_s"], 1e-9),
                          r["recv_s"], r["count"] / max(r["recv_s"], 1e-9), r["lost"]), flush=True)
    print("%d failures" % len(FAILS))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
