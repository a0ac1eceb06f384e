#!/usr/bin/env python3
"""The CAN monitor of bus_tests on the bus of sim/canbus, python-can (Debian's
python3-can, socketcand interface) sending from the Linux side.

    canmon_live.py CASE [--seconds S] [--rate R] -- WINE TEST_PROGRAM

CASE tx: python-can receives what the monitor's transmit list sends: single
frames with edited data, one line every 100 ms for 10 s (between the markers
0x7FC and 0x7FB), five lines every 10 ms, and after the marker 0x7FB only
the frames of one restart that closing the window ends; identifier 0x800
must reach the bus server as an extended frame.  CASE txerr: one line every
50 ms; at the marker 0x7FA the bus drops the monitor's connection and
takes no new one (its adapter pulled out, which the adapter class would
otherwise open again at the next send), and
python-can must have seen the frames the monitor counted before its sends
were refused.  CASE rx: a few frames the receive view is checked against,
then after the monitor's 0x7F0 a burst of 10,000 frames and S seconds
(default 30) at about R frames per second over five identifiers, with the
tracked variable's 0x186 carrying 0 to 499 every 10 ms; the monitor's count
per identifier must equal what was sent.  CASE full: 10,000 frames over five identifiers as fast as python-can can
send them, then S seconds (default 30) at about R frames per second (default
8000, the limit of a 1 Mbit/s bus); the monitor's count per identifier must
equal what was sent, and its saved log must hold the last 1000 frames in the
order sent.  CASE stress: S seconds as fast as possible while the window
resets, resizes and saves its log; every saved log must be well formed, and
with WINEDEBUG=warn+heap Wine must report no heap fault.  CASE export: S
seconds at about R frames per second over five identifiers with the export
files on; every identifier's file must hold exactly its frames in the order
sent, the tracked variable (the first 16 bits of 0x181) one sample per frame,
and the monitor must report nothing dropped.

Exit code 0 when every check passed.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "sim", "canbus"))
from canbus import CanBusServer, finish_test_program  # noqa: E402

import can  # noqa: E402

READY_ID = 0x7FD
END_ID = 0x1FFFFFFE
IDS = [0x181, 0x182, 0x183, 0x184, 0x185]
LINE = re.compile(rb"(Rx|Tx) => Timestamp: [0-9a-f]{8}\tMSG: 0x([0-9A-F]{3}|[0-9A-F]{8})\t\tData:((?: 0x[0-9a-f]{2}){8})\r\n")
FAILS = []


def check(cond, text):
    if not cond:
        FAILS.append(text)
        print("FAIL:", text, flush=True)
    return cond


def frame(n):
    cid = IDS[n % len(IDS)]
    return cid, n.to_bytes(4, "little") + bytes([0x11, 0x22, 0x33, n & 0xFF])


def parse_log(path):
    data = open(path, "rb").read()
    pos, rows = 0, []
    for m in LINE.finditer(data):
        if m.start() != pos:
            return None, "text between lines at byte %d" % pos
        pos = m.end()
        rows.append((int(m.group(2), 16), bytes(int(x, 16) for x in m.group(3).split(b" 0x")[1:])))
    if pos != len(data):
        return None, "trailing bytes %r" % data[pos:pos + 8]
    return rows, None


def check_tx(received, bus_frames, counts_path):
    ids = [r[1] for r in received]
    check(END_ID in ids, "no end frame from the monitor")
    data = {}
    for _, cid, d in received:
        data.setdefault(cid, []).append(d)
    check(data.get(0x201, [])[:2] == [bytes([1, 2, 3, 0, 0, 0, 0, 0]), bytes([0, 7, 0, 0, 0, 0, 0, 0])],
          "0x201: %r" % data.get(0x201))
    check(data.get(0x202) == [bytes([0xF5, 0xAA, 0, 0, 0, 0, 0, 0])], "0x202: %r" % data.get(0x202))
    ext = [f[2] for f in bus_frames if f[3] == 0x800]
    check(ext == [True] or ext == [1], "0x800 at the bus server: extended flags %r" % ext)
    counts = {}
    if check(os.path.exists(counts_path), "no transmit counts written"):
        for line in open(counts_path):
            key, value = line.split()
            counts[key if key == "restart" else int(key, 16)] = int(value)
    try:
        start = ids.index(0x7FC)
        stop = ids.index(0x7FB)
    except ValueError:
        check(False, "markers missing")
        return
    slow = [t for t, cid, _ in received[start:stop] if cid == 0x210]
    check(len(slow) == counts.get(0x210), "0x210: python-can saw %d, the monitor sent %s" % (len(slow), counts.get(0x210)))
    if slow:
        # Window timers on a loaded machine, seen through the bus server:
        # every interval between 20 and 400 ms, on average between 90 and 200 ms; the
        # first after one period. Once in the 10 s the machine may hold the
        # whole process back for longer (a Windows timer drops the ticks it
        # missed): one interval of up to 1.5 s. A monitor that stalls its
        # timers stalls them more than once.
        t0 = received[start][0]
        first = (slow[0] - t0) * 1000
        gaps = [(b - a) * 1000 for a, b in zip(slow, slow[1:])]
        mean = sum(gaps) / len(gaps) if gaps else 0
        print("0x210: %d frames, first after %.0f ms, intervals %.0f..%.0f ms, mean %.1f ms" % (
            len(slow), first, min(gaps or [0]), max(gaps or [0]), mean), flush=True)
        check(60 <= first <= 400, "first 0x210 after %.0f ms" % first)
        late = [g for g in gaps if g > 400]
        # A tick held back past its period may be followed at once by the
        # next one, as long as the two together keep about two periods.
        short = [i for i, g in enumerate(gaps) if g < 20]
        caught_up = [i for i in short if i > 0 and gaps[i - 1] > 150 and gaps[i - 1] + gaps[i] >= 150]
        check(gaps and len(short) == len(caught_up) and len(short) <= 2,
              "0x210 intervals below 20 ms: %s" % ", ".join("%.0f after %.0f" % (gaps[i], gaps[i - 1] if i else 0)
                                                           for i in short))
        check(len(late) <= 1 and all(g <= 1500 for g in late), "0x210 intervals above 400 ms: %s" % (
            ", ".join("%.0f" % g for g in late)))
        check(90 <= mean <= 200, "0x210 mean interval %.1f ms" % mean)
        check(9.0 <= slow[-1] - slow[0] + 0.2 <= 12.0, "0x210 did not run for about 10 s")
    for cid in range(0x220, 0x225):
        n = sum(1 for c in ids[start:stop] if c == cid)
        check(n == counts.get(cid) and n > 0, "0x%X: python-can saw %d, the monitor sent %s" % (cid, n, counts.get(cid)))
    after = ids[stop + 1:]
    check(not any(0x220 <= c <= 0x224 for c in after), "a fast line sent after Stop")
    check(sum(1 for c in after if c == 0x210) == counts.get("restart"),
          "0x210 after Stop: %d, the monitor's restart sent %s" % (sum(1 for c in after if c == 0x210),
                                                                  counts.get("restart")))


def check_txerr(received, counts_path):
    counts = {}
    if check(os.path.exists(counts_path), "no transmit counts written"):
        for line in open(counts_path):
            key, value = line.split()
            counts[key] = int(value)
    seen = sum(1 for _, cid, _ in received if cid == 0x230)
    print("0x230: python-can saw %d, the monitor counted %s before the drop and %s in all" % (
        seen, counts.get("before"), counts.get("sent")), flush=True)
    check(0x7FA in [r[1] for r in received], "no drop marker")
    # Frames in flight when the connection went may be lost with it.
    check(counts.get("before", 1 << 30) <= seen <= counts.get("sent", -1),
          "0x230: python-can saw %d, the monitor counted %s before the drop, %s in all" % (
              seen, counts.get("before"), counts.get("sent")))


RECORD = re.compile(r"(\d+) ((?:0x[0-9a-f]{2} ){8}) (-?\d+)")


def export_header(cid):
    """The first line of an identifier's export file, with its variable
    named Wert<id>."""
    return "Timestamp Byte0 Byte1 Byte2 Byte3 Byte4 Byte5 Byte6 Byte7  Wert%X" % cid


def read_export_file(path):
    """One export file: its header, its records as (data bytes, value) and
    the number of lines that are no record."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    records, bad = [], 0
    for text in lines[1:]:
        m = RECORD.fullmatch(text)
        if not m:
            bad += 1
            continue
        records.append((bytes(int(b, 16) for b in m.group(2).split()), int(m.group(3))))
    return lines[0], records, bad


def send_paced(send, n, seconds, rate):
    """Frames n, n + 1, ... through send(k) at about rate frames a second
    for the given seconds; the next frame number and the time taken."""
    first = n
    start = time.monotonic()
    while True:
        now = time.monotonic() - start
        if now >= seconds:
            break
        due = first + int(now * rate)
        while n < due:
            send(n)
            n += 1
        time.sleep(0.001)
    return n, time.monotonic() - start


def check_export(out, per_id, sent):
    """The export files and the tracked samples against what was sent."""
    path = os.path.join(out, "export_result.txt")
    if not check(os.path.exists(path), "no export result written"):
        return
    tracked, counts, files, samples = None, {}, [], []
    for line in open(path, encoding="latin-1"):
        kind, _, rest = line.strip().partition(" ")
        if kind == "tracked":
            tracked = int(rest, 16)
        elif kind == "count":
            cid, c = rest.split()
            counts[int(cid, 16)] = int(c)
        elif kind == "file":
            files.append(rest)
        elif kind == "sample":
            samples.append(int(rest))
    for cid in IDS:
        check(counts.get(cid) == sent[cid], "0x%X: the monitor counted %s, python-can sent %d" % (
            cid, counts.get(cid), sent[cid]))
        name = [f for f in os.listdir(out) if f.endswith("_Export_TX_0x%03x.txt" % cid)]
        if not check(len(name) == 1, "0x%X: %d export files" % (cid, len(name))):
            continue
        header, records, bad = read_export_file(os.path.join(out, name[0]))
        check(header == export_header(cid), "0x%X: header %r" % (cid, header))
        rows = [data for data, _ in records]
        bad += sum(1 for data, value in records if value != int.from_bytes(data[:2], "little"))
        check(bad == 0, "0x%X: %d records not well formed" % (cid, bad))
        check(rows == per_id[cid], "0x%X: the file holds %d records, python-can sent %d frames%s" % (
            cid, len(rows), len(per_id[cid]), "" if len(rows) != len(per_id[cid]) else " (other order or data)"))
        print("0x%X: %d records of %d frames, in the order sent: %s" % (
            cid, len(rows), len(per_id[cid]), rows == per_id[cid]), flush=True)
    if check(tracked in per_id, "tracked identifier %r" % tracked):
        expected = [int.from_bytes(d[:2], "little") for d in per_id[tracked]]
        # The monitor keeps the last 1000 samples.
        check(len(expected) >= 1000 and samples == expected[-1000:],
              "tracked 0x%X: %d samples kept, the last 1000 of %d frames expected" % (
                  tracked, len(samples), len(expected)))
        print("tracked 0x%X: the last %d samples are the last frames' values: %s" % (
            tracked, len(samples), samples == expected[-1000:]), flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case", choices=["full", "stress", "tx", "txerr", "rx", "export"])
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--rate", type=float, default=8000)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    cmd = args.command[1:] if args.command and args.command[0] == "--" else args.command
    wine, program = cmd[0], cmd[1]
    test = {"full": "LiveCanMonitor.FullSpeedNoFrameLost", "stress": "LiveCanMonitor.StressResetResizeSave",
            "tx": "LiveCanMonitorTx.SendsOnceCyclicallyAndStops",
            "txerr": "LiveCanMonitorTx.RefusedSendShowsErr",
            "rx": "LiveCanMonitorRx.ReceivesWhatPythonCanSends",
            "export": "LiveCanMonitorExport.EveryFrameInItsFileAndOneSampleEach"}[args.case]
    with tempfile.TemporaryDirectory(prefix="kelmio_canmon_") as out, CanBusServer(0) as bus:
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port,
                   KELMIO_CANMON_OUT="Z:" + out.replace("/", "\\"))
        run = [wine, program, "--gtest_filter=" + test]
        proc = subprocess.Popen(run, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, cwd=os.path.dirname(program) or None)
        py = can.Bus(interface="socketcand", host="127.0.0.1", port=bus.port, channel="can0")
        ready = False
        end = time.monotonic() + 90
        while not ready and time.monotonic() < end and proc.poll() is None:
            m = py.recv(0.5)
            ready = m is not None and m.arbitration_id == READY_ID
        received = []  # (time, id, data) of every frame after the ready frame
        sent = {cid: 0 for cid in IDS}
        rates = []
        history = []
        per_id = {cid: [] for cid in IDS}  # every frame's data, per identifier, in the order sent
        n = 0
        if check(ready, "the monitor did not announce itself"):
            def send(k):
                cid, data = frame(k)
                py.send(can.Message(arbitration_id=cid, is_extended_id=False, data=data))
                sent[cid] += 1
                per_id[cid].append(data)
                history.append((cid, data))
                if len(history) > 2000:
                    del history[:1000]

            if args.case in ("tx", "txerr"):
                end = time.monotonic() + 200
                while time.monotonic() < end:
                    m = py.recv(0.5)
                    if m is None:
                        if proc.poll() is not None:
                            break
                        continue
                    received.append((time.monotonic(), m.arbitration_id, bytes(m.data)))
                    if m.arbitration_id == END_ID:
                        break
                    if args.case == "txerr" and m.arbitration_id == 0x7FA:
                        senders = [f[0] for f in list(bus.frames) if f[3] == 0x7FA]
                        check(senders and bus.unplug(numbers=[senders[-1]]), "the monitor's connection not found")
            elif args.case == "rx":
                def send_raw(cid, data, ext=False):
                    py.send(can.Message(arbitration_id=cid, is_extended_id=ext, data=data))
                    sent[cid] = sent.get(cid, 0) + 1

                send_raw(0x181, bytes([0x11, 0x22, 0x33]))
                send_raw(0x800, bytes([1]), True)
                for cid in (0x301, 0x302, 0x303):
                    send_raw(cid, bytes([1]))
                checked = False
                end = time.monotonic() + 90
                while not checked and time.monotonic() < end and proc.poll() is None:
                    m = py.recv(0.5)
                    checked = m is not None and m.arbitration_id == 0x7F0
                if check(checked, "the monitor did not check the first frames"):
                    for cid in (0x301, 0x302, 0x303):
                        send_raw(cid, bytes([4]))
                    t0 = time.monotonic()
                    for _ in range(10000):
                        send(n)
                        n += 1
                    t1 = time.monotonic()
                    rates.append("burst: 10000 frames in %.3f s (%.0f frames/s)" % (
                        t1 - t0, 10000 / max(t1 - t0, 1e-9)))
                    # The monitor makes one record per identifier of a batch of
                    # 21 frames, and the plot one sample per record: 50 other
                    # frames at least between two of 0x186.
                    paced0, track, last = n, 0, n - 50
                    start = time.monotonic()
                    while True:
                        now = time.monotonic() - start
                        if now >= args.seconds:
                            break
                        due = paced0 + int(now * args.rate)
                        while n < due:
                            send(n)
                            n += 1
                        if track < 500 and now >= track * 0.01 and n - last >= 50:
                            send_raw(0x186, track.to_bytes(2, "little"))
                            track += 1
                            last = n
                        time.sleep(0.001)
                    while track < 500:
                        for _ in range(50):
                            send(n)
                            n += 1
                        send_raw(0x186, track.to_bytes(2, "little"))
                        track += 1
                    t2 = time.monotonic()
                    rates.append("paced: %d frames in %.1f s (%.0f frames/s, aimed at %.0f)" % (
                        n - paced0, t2 - start, (n - paced0) / max(t2 - start, 1e-9), args.rate))
                    time.sleep(0.3)
                    for cid in (0x301, 0x302, 0x303):
                        send_raw(cid, bytes([5]))
                    for r in rates:
                        print(r, flush=True)
            elif args.case == "export":
                n, took = send_paced(send, n, args.seconds, args.rate)
                print("paced: %d frames in %.1f s (%.0f frames/s, aimed at %.0f)" % (
                    n, took, n / max(took, 1e-9), args.rate), flush=True)
            elif args.case == "full":
                t0 = time.monotonic()
                for _ in range(10000):
                    send(n)
                    n += 1
                t1 = time.monotonic()
                print("burst: 10000 frames in %.3f s (%.0f frames/s)" % (t1 - t0, 10000 / max(t1 - t0, 1e-9)),
                      flush=True)
                paced0 = n
                n, took = send_paced(send, n, args.seconds, args.rate)
                paced = n - paced0
                print("paced: %d frames in %.1f s (%.0f frames/s, aimed at %.0f); "
                      "a 1 Mbit/s bus carries about 8000 standard 8-byte frames/s" % (
                          paced, took, paced / max(took, 1e-9), args.rate), flush=True)
            else:
                start = time.monotonic()
                while time.monotonic() - start < args.seconds:
                    send(n)
                    n += 1
                print("stress: %d frames in %.1f s" % (n, time.monotonic() - start), flush=True)
            if args.case not in ("tx", "txerr"):
                time.sleep(0.5)
                py.send(can.Message(arbitration_id=END_ID, is_extended_id=True, data=b"E"))
        try:
            output, _ = proc.communicate(timeout=300)
            rc = proc.returncode
        except subprocess.TimeoutExpired:
            proc.kill()
            output, _ = proc.communicate()
            rc = 1
        py.shutdown()
        rc = finish_test_program(run, rc, output)
        check(rc == 0, "%s exit code %d" % (test, rc))
        heap = [l for l in (output or b"").decode("latin-1").splitlines() if "heap" in l and ("warn" in l or "err" in l)]
        check(not heap, "heap warnings: %s" % heap[:3])
        if args.case == "full" and ready:
            counts = {}
            if check(os.path.exists(os.path.join(out, "counts.txt")), "no counts written"):
                for line in open(os.path.join(out, "counts.txt")):
                    cid, c = line.split()
                    counts[int(cid, 16)] = int(c)
            for cid in IDS:
                check(counts.get(cid) == sent[cid], "0x%X: the monitor counted %s, python-can sent %d" % (
                    cid, counts.get(cid), sent[cid]))
            print("counts:", ", ".join("0x%X %d/%d" % (c, counts.get(c, 0), sent[c]) for c in IDS), flush=True)
            path = os.path.join(out, "full_log.txt")
            if check(os.path.exists(path), "no log saved"):
                rows, err = parse_log(path)
                check(rows is not None, "log not well formed: %s" % err)
                if rows is not None:
                    check(rows == history[-1000:], "the log is not the last 1000 frames in the order sent "
                          "(%d lines)" % len(rows))
        if args.case == "tx" and ready:
            check_tx(received, bus.frames, os.path.join(out, "tx_counts.txt"))
        if args.case == "rx" and ready:
            counts = {}
            if check(os.path.exists(os.path.join(out, "rx_counts.txt")), "no counts written"):
                for line in open(os.path.join(out, "rx_counts.txt")):
                    cid, c = line.split()
                    counts[int(cid, 16)] = int(c)
            for cid in IDS + [0x186, 0x800]:
                check(counts.get(cid) == sent.get(cid), "0x%X: the monitor counted %s, python-can sent %s" % (
                    cid, counts.get(cid), sent.get(cid)))
            print("counts:", ", ".join("0x%X %d/%d" % (c, counts.get(c, 0), sent.get(c, 0))
                                       for c in IDS + [0x186]), flush=True)
            ext = sorted(set(f[2] for f in bus.frames if f[3] == 0x800))
            check(ext == [True], "0x800 at the bus server: extended flags %r" % ext)
        if args.case == "export" and ready:
            check_export(out, per_id, sent)
        if args.case == "txerr" and ready:
            check_txerr(received, os.path.join(out, "txerr_counts.txt"))
        if args.case == "stress":
            logs = [f for f in os.listdir(out) if f.startswith("stress_log_")]
            check(len(logs) > 0, "no log saved during the stress")
            for f in logs:
                rows, err = parse_log(os.path.join(out, f))
                check(rows is not None and len(rows) <= 1000, "%s: %s" % (f, err or "%d lines" % len(rows)))
    print("%d failures" % len(FAILS))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
