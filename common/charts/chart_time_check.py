#!/usr/bin/env python3
"""Checks the chart's time helpers against python's datetime.

charts_tests.exe (ChartTimeTable.Write) writes a table of time stamps
YYYYMMDDhhmmss with what the chart made of them; this script works each
line out again from the rules of the label format and the time range:

  F format stamp text       the stamp written in the format: a run of n
                            equal letters Y, M, D, h, m, s is the field with
                            at least n digits, cut to its last n digits
  S from to seconds         whole seconds from the first stamp to the
                            second, as an unsigned 32-bit value
  T start seconds stamp     the start plus the seconds
  D format flag             the format has a date letter and a time letter
  P format text date time   the label split into its date and time line
"""
import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402

FIELDS = {"Y": (0, 4), "M": (4, 2), "D": (6, 2), "h": (8, 2), "m": (10, 2), "s": (12, 2)}
DATE, TIME = set("YMD"), set("hms")


def stamp_to_datetime(stamp):
    return datetime.datetime(int(stamp[0:4]), int(stamp[4:6]), int(stamp[6:8]),
                             int(stamp[8:10]), int(stamp[10:12]), int(stamp[12:14]))


def format_stamp(fmt, stamp):
    when = stamp_to_datetime(stamp)
    values = {"Y": when.year, "M": when.month, "D": when.day, "h": when.hour, "m": when.minute, "s": when.second}
    out, i = [], 0
    while i < len(fmt):
        c = fmt[i]
        if c not in FIELDS:
            out.append(c)
            i += 1
            continue
        n = 1
        while i + n < len(fmt) and fmt[i + n] == c:
            n += 1
        out.append(str(values[c]).rjust(n, "0")[-n:])
        i += n
    return "".join(out)


def seconds_between(a, b):
    span = stamp_to_datetime(b) - stamp_to_datetime(a)
    return int(span.total_seconds()) % (1 << 32)


def add_seconds(start, seconds):
    return (stamp_to_datetime(start) + datetime.timedelta(seconds=seconds)).strftime("%Y%m%d%H%M%S")


def split_label(fmt, text):
    letters = [i for i, c in enumerate(fmt) if c in DATE or c in TIME]
    first = fmt[letters[0]]
    other = TIME if first in DATE else DATE
    p = next((i for i in letters if fmt[i] in other), None)
    if p is None:
        return (text, "") if first in DATE else ("", text)
    head, tail = text[:p - 1], text[p:]
    return (head, tail) if first in DATE else (tail, head)


def check(lines):
    errors, counts = [], {}
    for line in lines:
        parts = line.split("\t")
        kind = parts[0]
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "F":
            want = format_stamp(parts[1], parts[2])
            got = parts[3]
        elif kind == "S":
            want, got = str(seconds_between(parts[1], parts[2])), parts[3]
        elif kind == "T":
            want, got = add_seconds(parts[1], int(parts[2])), parts[3]
        elif kind == "D":
            fmt = parts[1]
            want = "1" if (set(fmt) & DATE and set(fmt) & TIME) else "0"
            got = parts[2]
        elif kind == "P":
            want = "\t".join(split_label(parts[1], parts[2]))
            got = "\t".join(parts[3:5])
        else:
            errors.append("unknown line %r" % line)
            continue
        if want != got:
            errors.append("%s: chart %r, datetime %r" % (line, got, want))
    return errors, counts


def main():
    emulator, exe, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    table = os.path.join(out_dir, "chart_times.txt")
    if os.path.exists(table):
        os.remove(table)
    env = dict(os.environ, KELMIO_CHART_TIME_TABLE="Z:" + table.replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=ChartTimeTable.Write"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, timeout=240)
    if run.returncode != 0 or not os.path.exists(table):
        sys.exit("charts_tests.exe wrote no table (exit code %d)" % run.returncode)
    with open(table, encoding="ascii") as f:
        lines = [l.rstrip("\n") for l in f if l.strip()]
    # The cases the chart's users know by heart, worked out here as well.
    fixed = [
        ("F\tDD.MM.YYYY\t20011231235959\t31.12.2001", format_stamp("DD.MM.YYYY", "20011231235959")),
        ("F\tYY-M\t20011231235959\t01-2", format_stamp("YY-M", "20011231235959")),
        ("S\t86400", str(seconds_between("20010101000000", "20010102000000"))),
        ("T\t20010102010101", add_seconds("20010101000000", 90061)),
    ]
    errors, counts = check(lines)
    for expected, got in fixed:
        if expected.split("\t")[-1] != got:
            errors.append("rule check %r gave %r" % (expected, got))
    for kind, least in (("F", 2000), ("S", 300), ("T", 300), ("D", 5), ("P", 5)):
        if counts.get(kind, 0) < least:
            errors.append("only %d lines of kind %s" % (counts.get(kind, 0), kind))
    for e in errors[:40]:
        print(e)
    print("%d lines checked, %d differences" % (len(lines), len(errors)))
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
