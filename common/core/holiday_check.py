#!/usr/bin/env python3
"""Checks the library's holidays, ISO weeks and work days from the Linux side.

Runs the export test of core_tests.exe under Wine, which writes for the years
1583 to 4099 both holiday lists, the ISO weeks of the days around the year
end, the week counts and the work days from December 20 to January 10, then
recomputes all of it with dateutil's Easter (western) and Python's calendar.
"""
import datetime
import os
import subprocess
import sys

from dateutil.easter import easter, EASTER_WESTERN
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

# id: (offset from Easter) or (month, day); the table order of each list.
RULES = {1: 0, 2: 1, 3: -2, 4: (12, 25), 5: (12, 26), 6: (1, 1), 7: (1, 6), 8: (5, 1),
         9: 39, 10: 50, 11: 60, 12: (10, 3), 13: (11, 1)}
NOX_ORDER = [1, 2, 3, 4, 5, 7, 9, 10, 11, 13, 6, 8, 12]
PROJECT_ORDER = list(range(1, 14))
RELIGIOUS = {1, 2, 3, 4, 5, 7, 9, 10, 11, 13}


def holiday(year, hid):
    rule = RULES[hid]
    if isinstance(rule, tuple):
        return datetime.date(year, *rule)
    return easter(year, EASTER_WESTERN) + datetime.timedelta(days=rule)


def work_days(first, last, off, saturday):
    n, d = 0, first
    while d <= last:
        wd = d.isoweekday()  # 7 Sunday
        if wd != 7 and (wd != 6 or saturday) and d not in off:
            n += 1
        d += datetime.timedelta(days=1)
    return n


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "holidays.txt")
    if os.path.exists(path):
        os.remove(path)
    env = dict(os.environ, KELMIO_HOLIDAY_EXPORT="Z:" + os.path.abspath(path).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=HolidayExport.Years1583To4099"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("core_tests.exe failed: %d" % run.returncode)
    errors, years = [], set()
    with open(path, encoding="ascii") as f:
        for line in f.read().splitlines():
            kind, rest = line.split(" ", 1)
            if kind == "N":
                parts = rest.split()
                year = int(parts[0])
                years.add(year)
                want = ["%d:%s:%d" % (h, holiday(year, h).isoformat(), 3 if h in RELIGIOUS else 4)
                        for h in NOX_ORDER]
                if parts[1:] != want:
                    errors.append("holidays %d: %s, expected %s" % (year, parts[1:], want))
            elif kind == "P":
                parts = rest.split()
                year = int(parts[0])
                want = ["%s:1" % holiday(year, h).isoformat() for h in PROJECT_ORDER]
                if parts[1:] != want:
                    errors.append("project holidays %d: %s, expected %s" % (year, parts[1:], want))
            elif kind == "W":
                day, a, b = rest.split()
                week = datetime.date.fromisoformat(day).isocalendar()[1]
                if int(a) != week or int(b) != week:
                    errors.append("week of %s: %s %s, expected %d" % (day, a, b, week))
            elif kind == "Y":
                year, a, b = map(int, rest.split())
                weeks = datetime.date(year, 12, 28).isocalendar()[1]
                if a != weeks or b != weeks:
                    errors.append("weeks of %d: %d %d, expected %d" % (year, a, b, weeks))
            elif kind == "D":
                year, a, b = map(int, rest.split())
                first, last = datetime.date(year, 12, 20), datetime.date(year + 1, 1, 10)
                off = {holiday(y, h) for y in (year, year + 1) for h in PROJECT_ORDER}
                want = (work_days(first, last, off, False), work_days(first, last, off, True))
                if (a, b) != want:
                    errors.append("work days %d: %d %d, expected %s" % (year, a, b, want))
    if years != set(range(1583, 4100)):
        errors.append("years missing: %d listed" % len(years))
    for e in errors[:20]:
        print(e)
    if errors:
        sys.exit("%d differences" % len(errors))
    print("holidays, weeks and work days of %d years agree" % len(years))


if __name__ == "__main__":
    main()
