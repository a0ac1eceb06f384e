#!/usr/bin/env python3
"""Intel HEX fixtures for the image reader, made by independent tools.

The good images are written by srec_cat (extended linear address records)
and by objcopy (extended segment records below 1 MB, then linear ones) from
binary blobs this script writes; manifest.txt names each blob and its byte
address, so the test rebuilds the expected pages from the blobs alone.
The damaged images are the srec_cat image with one fault each; damaged.txt
names the file, the line (from 1) the reader must report and a word of the
reason.

usage: make_hex_fixtures.py OUTDIR
"""
import os
import random
import subprocess
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rng = random.Random(24)


def instructions(count):
    """count instructions of three bytes and the phantom byte 0x00."""
    data = bytearray()
    for _ in range(count):
        data += bytes(rng.randrange(256) for _ in range(3)) + b"\x00"
    return bytes(data)


def blob(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    return name


# Byte addresses are twice the word addresses of program memory.
blobs = [
    # logic from word 0x5C10 on, crossing two page borders
    (blob("logic.bin", instructions(1100)), 0x5C10 * 2),
    # a record at an odd byte address
    (blob("odd.bin", bytes([0x11, 0x22, 0x33])), 0x6C00 * 2 + 1),
    # bank 1, needs extended addresses
    (blob("bank1.bin", instructions(512)), 0x10400 * 2),
    # a bootloader page
    (blob("boot.bin", instructions(16)), 0x400 * 2),
    # the configuration registers the compiler writes into every image
    (blob("config.bin", instructions(2)), 0xF80000 * 2),
]
# only the low three bytes of each instruction: the phantom bytes stay erased
for i in range(8):
    blobs.append((blob("low3_%d.bin" % i, bytes([0xA0 + i, 0xB0 + i, 0xC0 + i])), (0x7000 + 2 * i) * 2))

srec_args = []
for name, addr in blobs:
    srec_args += [os.path.join(out, name), "-binary", "-offset", hex(addr)]


def run(cmd):
    subprocess.run(cmd, check=True)


run(["srec_cat"] + srec_args + ["-o", os.path.join(out, "linear.hex"), "-Intel"])
run(["srec_cat"] + srec_args + ["-o", os.path.join(out, "all.srec"), "-Motorola"])
run(["objcopy", "-I", "srec", "-O", "ihex", os.path.join(out, "all.srec"), os.path.join(out, "segment.hex")])
run(["srec_cat"] + srec_args + ["-o", os.path.join(out, "lower.hex"), "-Intel"])

# lower-case digits and CR LF line ends (srec_cat writes LF)
with open(os.path.join(out, "lower.hex")) as f:
    text = f.read()
with open(os.path.join(out, "lower.hex"), "w", newline="") as f:
    f.write(text.lower().replace("\n", "\r\n"))

with open(os.path.join(out, "segment.hex")) as f:
    assert ":02000002" in f.read(), "objcopy wrote no extended segment record"

with open(os.path.join(out, "manifest.txt"), "w") as f:
    for hexfile in ("linear.hex", "segment.hex", "lower.hex"):
        f.write(hexfile + " " + " ".join("%s@%x" % (n, a) for n, a in blobs) + "\n")


def record(count, address, rtype, data):
    body = bytes([count, address >> 8, address & 0xFF, rtype]) + bytes(data)
    return ":" + body.hex().upper() + "%02X" % ((-sum(body)) & 0xFF)


with open(os.path.join(out, "linear.hex")) as f:
    good = f.read().split("\n")
good = [l for l in good if l]
data_lines = [i for i, l in enumerate(good) if l[7:9] == "00"]
n = data_lines[3]  # a data record well inside the file (index from 0)

damaged = []


def damage(name, lines, line, word):
    with open(os.path.join(out, name), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    damaged.append("%s %d %s" % (name, line, word))


lines = list(good)
last = lines[n][-2:]
lines[n] = lines[n][:-2] + "%02X" % ((int(last, 16) + 1) & 0xFF)
damage("checksum.hex", lines, n + 1, "Checksummenfehler")

lines = list(good)
lines[n] = lines[n][:15] + "G" + lines[n][16:]
damage("badchar.hex", lines, n + 1, "Zeichen")

lines = list(good)
lines[n] = ";" + lines[n][1:]
damage("badstart.hex", lines, n + 1, "Startwert")

lines = list(good)
assert lines[-1] == ":00000001FF"
del lines[-1]
damage("noend.hex", lines, len(lines) + 1, "Endesatz")

lines = list(good)
lines.insert(n + 1, good[n])
damage("overlap.hex", lines, n + 2, "Überlappende")

lines = list(good)
# word 0x80000, beyond the controller's program memory
lines[-1:-1] = [record(2, 0, 4, [0x00, 0x10]), record(4, 0, 0, [1, 2, 3, 0])]
damage("outside.hex", lines, len(lines) - 1, "außerhalb")

lines = list(good)
lines.insert(n + 1, record(1, 0, 6, [0]))
damage("rectype.hex", lines, n + 2, "Satztyp")

lines = list(good)
lines[n] = lines[n][:-6]  # data and checksum cut short
damage("short.hex", lines, n + 1, "Dateiende")

with open(os.path.join(out, "damaged.txt"), "w", encoding="utf-8") as f:
    f.write("\n".join(damaged) + "\n")
