#!/usr/bin/env python3
"""Writes calendar_iso_weeks.txt: for every day of 1 to 7 January and 25 to 31
December of the years 2000 to 2040, the date, its ISO week-year and week, and
the Mondays of week 1 and of the last week of that week-year, as Python's
date.isocalendar and date.fromisocalendar give them.

One line per day: "date weekyear week monday1 lastweek mondaylast", the dates
as YYYY-MM-DD.
"""
import datetime
import os


def main():
    lines = []
    for year in range(2000, 2041):
        days = [datetime.date(year, 1, d) for d in range(1, 8)] + [datetime.date(year, 12, d) for d in range(25, 32)]
        for day in days:
            week_year, week, _ = day.isocalendar()
            last = datetime.date(week_year, 12, 28).isocalendar()[1]
            first_monday = datetime.date.fromisocalendar(week_year, 1, 1)
            last_monday = datetime.date.fromisocalendar(week_year, last, 1)
            lines.append("%s %d %d %s %d %s" % (day.isoformat(), week_year, week, first_monday.isoformat(), last,
                                                last_monday.isoformat()))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "calendar_iso_weeks.txt")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
