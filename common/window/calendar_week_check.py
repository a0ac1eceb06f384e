#!/usr/bin/env python3
"""Checks the calendar's week selector from the Linux side.

Runs the export test of window_tests.exe under Wine, which writes for the
years 2015 to 2035 every item of the week selector (year, command id, text)
and the Monday of the week the item moves the calendar to; then checks that
the ids run from 1021 without a gap, that 2020 has 53 weeks and 2024 52, and
that each item's text is the ISO week that `date +%V` gives for its Monday.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "weeks.txt")
    if os.path.exists(path):
        os.remove(path)
    env = dict(os.environ, KELMIO_CALWEEK_EXPORT="Z:" + os.path.abspath(path).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=CalendarWeekExport.*"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("window_tests.exe failed: %d" % run.returncode)
    rows = [line.split() for line in open(path, encoding="ascii").read().splitlines()]
    mondays = [r[3] for r in rows]
    weeks = subprocess.run(["date", "-f", "-", "+%V"], input="\n".join(mondays) + "\n", capture_output=True,
                           text=True, check=True, env=dict(os.environ, TZ="UTC")).stdout.split()
    errors, per_year = [], {}
    for (year, ident, text, monday), week in zip(rows, weeks):
        items = per_year.setdefault(int(year), [])
        items.append(int(ident))
        if int(text) != int(week):
            errors.append("%s: item %s shows %s, date +%%V of %s gives %s" % (year, ident, text, monday, week))
        if int(text) != int(ident) - 1020:
            errors.append("%s: item %s shows %s" % (year, ident, text))
    for year, ids in per_year.items():
        if ids != list(range(1021, 1021 + len(ids))):
            errors.append("%d: ids %s" % (year, ids))
    for year, count in ((2020, 53), (2024, 52)):
        if len(per_year.get(year, [])) != count:
            errors.append("%d: %d weeks, expected %d" % (year, len(per_year.get(year, [])), count))
    if len(per_year) != 21:
        errors.append("years: %s" % sorted(per_year))
    for e in errors[:30]:
        print(e)
    print("%d items of %d years checked, %d errors" % (len(rows), len(per_year), len(errors)))
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
