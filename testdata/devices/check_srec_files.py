#!/usr/bin/env python3
"""Reads the option-byte files the test program wrote with the S-record
tools (srecord): each file must end with exactly one zero byte after the
termination record; without it srec_info must accept the file and
srec_cat must read every record and checksum and give the expected bytes.

usage: check_srec_files.py <samples folder>
"""
import os
import re
import subprocess
import sys
import tempfile

# Sample folder -> (address 0, address 1, mask, option byte 0, option byte 1),
# the same cases as ProgrammerOptionBytesSamples.WriteSamples.
SAMPLES = {
    "default_00": (0xE00F, 0xE010, 0x02, 0x00, 0x00),
    "lite_f1a5": (0xFA0F, 0xFA10, 0x02, 0xF1, 0xA5),
    "f324_ff7e": (0xA020, 0xA030, 0x00, 0xFF, 0x7E),
}


def dump_bytes(path):
    out = subprocess.run(["srec_cat", path, "-Motorola", "-o", "-", "-hex-dump"],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"srec_cat refused {path}: {out.stderr.strip()}")
    data = {}
    for line in out.stdout.splitlines():
        m = re.match(r"([0-9A-F]{8}):(.*?)#", line)
        if not m:
            continue
        base = int(m.group(1), 16)
        cells = m.group(2)
        # Each byte cell is three characters wide: " XX" (or blanks).
        for i in range(16):
            cell = cells[i * 3:i * 3 + 3].strip()
            if cell:
                data[base + i] = int(cell, 16)
    return data


def main():
    folder = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for sample, (a0, a1, mask, b0, b1) in SAMPLES.items():
            expected_first = {"RPON.s19": b0 | mask, "RPOFF.s19": b0 & ~mask & 0xFF, "RPRES.s19": b0}
            for name, first in expected_first.items():
                path = os.path.join(folder, sample, name)
                raw = open(path, "rb").read()
                if not raw.endswith(b"S9030000FC\x00") or raw.endswith(b"\x00\x00"):
                    print(f"{sample}/{name}: does not end with the termination record and one zero byte: {raw!r}")
                    failures += 1
                    continue
                stripped = os.path.join(tmp, f"{sample}_{name}")
                with open(stripped, "wb") as f:
                    f.write(raw[:-1])
                info = subprocess.run(["srec_info", stripped, "-Motorola"], capture_output=True, text=True)
                if info.returncode != 0 or "Format: Motorola S-Record" not in info.stdout:
                    print(f"{sample}/{name}: srec_info refused it: {info.stdout} {info.stderr}")
                    failures += 1
                    continue
                got = dump_bytes(stripped)
                want = {a0: first, a1: b1}
                if got != want:
                    print(f"{sample}/{name}: bytes {got} instead of {want}")
                    failures += 1
                else:
                    print(f"{sample}/{name}: ok")
    if failures:
        raise SystemExit(f"{failures} file(s) failed")


if __name__ == "__main__":
    main()
