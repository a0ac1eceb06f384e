/*
 * Checks the occurrence search against fixed calendar dates. A table covers GetNextEvent unit by
 * unit, including counts out of range; separate tests cover the end, the lists from GetEvents and
 * the defaults. Dates are compared as text through the helpers, so an invalid result is simply the
 * word "invalid" and a list is one string. Expected dates are written out, not computed.
 */
#include "NoxTurnus.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

namespace {
// Leaves out the seconds: a result wrong only in its seconds would still match.
std::string Text(const CNoxTime& t)
{
    if (!t.GetValid())
        return "invalid";
    char buf[40];
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
             t.GetMinute());
    return buf;
}

// Joins the dates in the order GetEvents returns them; no events give an empty string. The default
// time added first is a valid date in 1900, so it would show as an extra entry if GetEvents kept
// it.
std::string Events(CNoxTurnus& t, const CNoxTime& from, const CNoxTime& to)
{
    CNoxArray<CNoxTime> events;
    events.Add(CNoxTime()); // emptied first
    t.GetEvents(from, to, events);
    std::string s;
    for (int i = 0; i < events.GetSize(); ++i)
        s += (i ? ", " : "") + Text(events[i]);
    return s;
}

// The end stays unset, so the schedule is open until a test calls SetEnd.
CNoxTurnus Make(CNoxTime start, int count, CNoxTurnus::EachType type)
{
    CNoxTurnus t;
    t.SetStart(start);
    t.SetTurnusmode(count, type);
    return t;
}
} // namespace

TEST(NoxTurnus, Defaults)
{
    CNoxTurnus t;
    EXPECT_EQ(CNoxTurnus::EACH_NONE, t.GetEachType());
    EXPECT_EQ(0, t.GetRepeaterCount());
    EXPECT_FALSE(t.GetEnd().GetValid());
    // The default start is a real date, so the missing events below come from the unit EACH_NONE,
    // not from an invalid start.
    EXPECT_EQ(1900, t.GetStart().GetYear());
    EXPECT_STREQ("CNoxTurnus", t.GetClass().c_str());
    EXPECT_STREQ("CNoxTurnus", t.ToString().c_str());
    EXPECT_EQ("invalid", Text(t.GetNextEvent(CNoxTime(), CNoxTime(2024, 1, 1))));
    EXPECT_EQ("", Events(t, CNoxTime(1900, 1, 1), CNoxTime(2024, 1, 1)));
    t.SetTitel("Wartung");
    CNoxTurnus copy(t);
    EXPECT_STREQ("Wartung", copy.GetTitle().c_str());
    t.SetTitel(nullptr);
    EXPECT_STREQ("", t.GetTitle().c_str());
}

// First occurrence at or after `from` for each unit.
TEST(NoxTurnus, NextEventTable)
{
    // One row traced: every 5 months from January 15, 2024, asked from November 16. The months
    // differ by 10, and 10 / 5 - 1 = 1, so the search tries June 15 and November 15 before it
    // returns April 15, 2025.
    struct Case
    {
        CNoxTime start;
        // The meaning depends on the unit: an interval, a weekday, a day, a month or a position in
        // the month. EACH_ONCE and EACH_YEAR ignore it, hence their 0.
        int count;
        // The cast value 9 in one row belongs to no unit and must yield nothing.
        CNoxTurnus::EachType type;
        // Inclusive. Given without a time it means midnight, so an event at 09:00 on the same day
        // is still ahead.
        CNoxTime from;
        const char* expected;
    } cases[] = {
        {CNoxTime(2024, 1, 1, 9, 0, 0), 0, CNoxTurnus::EACH_ONCE, CNoxTime(2024, 1, 1), "2024-01-01 09:00"},
        {CNoxTime(2024, 1, 1, 9, 0, 0), 0, CNoxTurnus::EACH_ONCE, CNoxTime(2024, 1, 2), "invalid"},
        {CNoxTime(2024, 1, 1, 9, 0, 0), 3, CNoxTurnus::EACH_DAYS, CNoxTime(2024, 1, 5), "2024-01-07 09:00"},
        {CNoxTime(2024, 1, 1, 9, 0, 0), 3, CNoxTurnus::EACH_DAYS, CNoxTime(2023, 1, 5), "2024-01-01 09:00"},
        {CNoxTime(2024, 1, 1, 9, 0, 0), 2, CNoxTurnus::EACH_WEEKS, CNoxTime(2024, 1, 10), "2024-01-15 09:00"},
        {CNoxTime(2024, 1, 1, 9, 0, 0), 2, CNoxTurnus::EACH_WEEKS, CNoxTime(2024, 1, 15, 9, 0, 0),
         "2024-01-15 09:00"},
        {CNoxTime(2024, 1, 15, 8, 30, 0), 2, CNoxTurnus::EACH_MONTHS, CNoxTime(2024, 2, 1), "2024-03-15 08:30"},
        {CNoxTime(2024, 1, 15, 8, 30, 0), 5, CNoxTurnus::EACH_MONTHS, CNoxTime(2024, 11, 16), "2025-04-15 08:30"},
        // A day the month lacks falls on its last day.
        {CNoxTime(2024, 1, 31), 1, CNoxTurnus::EACH_MONTHS, CNoxTime(2024, 2, 1), "2024-02-29 00:00"},
        {CNoxTime(2024, 1, 31), 1, CNoxTurnus::EACH_MONTHS, CNoxTime(2024, 3, 1), "2024-03-31 00:00"},
        {CNoxTime(2023, 1, 31), 1, CNoxTurnus::EACH_MONTHS, CNoxTime(2023, 4, 2), "2023-04-30 00:00"},
        {CNoxTime(2024, 2, 29, 7, 0, 0), 0, CNoxTurnus::EACH_YEAR, CNoxTime(2024, 3, 1), "2025-02-28 07:00"},
        {CNoxTime(2024, 2, 29, 7, 0, 0), 0, CNoxTurnus::EACH_YEAR, CNoxTime(2027, 3, 1), "2028-02-29 07:00"},
        {CNoxTime(2024, 5, 6, 12, 0, 0), 0, CNoxTurnus::EACH_YEAR, CNoxTime(2024, 5, 6, 12, 0, 1), "2025-05-06 12:00"},
        // Weekday units: 2024-01-03 is a Wednesday; 5 is Friday.
        {CNoxTime(2024, 1, 3, 10, 0, 0), 5, CNoxTurnus::EACH_WEEKDAY, CNoxTime(2024, 1, 1), "2024-01-05 10:00"},
        {CNoxTime(2024, 1, 3, 10, 0, 0), 3, CNoxTurnus::EACH_WEEKDAY, CNoxTime(2024, 1, 1), "2024-01-03 10:00"},
        {CNoxTime(2024, 1, 3, 10, 0, 0), 0, CNoxTurnus::EACH_WEEKDAY, CNoxTime(2024, 2, 1), "2024-02-04 10:00"},
        {CNoxTime(2024, 1, 3, 10, 0, 0), 7, CNoxTurnus::EACH_WEEKDAY, CNoxTime(2024, 1, 1), "invalid"},
        {CNoxTime(2024, 1, 3, 10, 0, 0), -1, CNoxTurnus::EACH_WEEKDAY, CNoxTime(2024, 1, 1), "invalid"},
        {CNoxTime(2024, 1, 20), 5, CNoxTurnus::EACH_MONTHDAY, CNoxTime(2024, 1, 1), "2024-01-05 00:00"},
        {CNoxTime(2024, 1, 20), 5, CNoxTurnus::EACH_MONTHDAY, CNoxTime(2024, 1, 6), "2024-02-05 00:00"},
        {CNoxTime(2024, 1, 20), 31, CNoxTurnus::EACH_MONTHDAY, CNoxTime(2024, 2, 1), "2024-02-29 00:00"},
        {CNoxTime(2024, 1, 20), 30, CNoxTurnus::EACH_MONTHDAY, CNoxTime(2024, 12, 31), "2025-01-30 00:00"},
        {CNoxTime(2024, 1, 20), 32, CNoxTurnus::EACH_MONTHDAY, CNoxTime(2024, 1, 1), "invalid"},
        // Second Tuesday of each month (2024-01-09 is one).
        {CNoxTime(2024, 1, 9, 18, 0, 0), 2, CNoxTurnus::EACH_MONTH_WEEKDAY, CNoxTime(2024, 1, 10), "2024-02-13 18:00"},
        // Fifth Friday: 2024-03-29; April has none, May has the 31st.
        {CNoxTime(2024, 3, 29), 5, CNoxTurnus::EACH_MONTH_WEEKDAY, CNoxTime(2024, 3, 30), "2024-05-31 00:00"},
        {CNoxTime(2024, 3, 29), 6, CNoxTurnus::EACH_MONTH_WEEKDAY, CNoxTime(2024, 3, 1), "invalid"},
        {CNoxTime(2024, 1, 31), 2, CNoxTurnus::EACH_YEAR_MONTH, CNoxTime(2024, 1, 1), "2024-02-29 00:00"},
        {CNoxTime(2024, 1, 31), 2, CNoxTurnus::EACH_YEAR_MONTH, CNoxTime(2024, 3, 1), "2025-02-28 00:00"},
        {CNoxTime(2024, 1, 15), 13, CNoxTurnus::EACH_YEAR_MONTH, CNoxTime(2024, 1, 1), "invalid"},
        {CNoxTime(2024, 1, 15), 0, CNoxTurnus::EACH_DAYS, CNoxTime(2024, 1, 1), "invalid"},
        {CNoxTime(2024, 1, 15), -2, CNoxTurnus::EACH_WEEKS, CNoxTime(2024, 1, 1), "invalid"},
        {CNoxTime(2024, 1, 15), 0, CNoxTurnus::EACH_MONTHS, CNoxTime(2024, 1, 1), "invalid"},
        {CNoxTime(2024, 1, 15), 1, (CNoxTurnus::EachType)9, CNoxTime(2024, 1, 1), "invalid"},
        // A walk over decades still ends at once.
        {CNoxTime(1900, 1, 1, 6, 0, 0), 1, CNoxTurnus::EACH_DAYS, CNoxTime(9999, 12, 31), "9999-12-31 06:00"},
    };
    for (const Case& c : cases) {
        CNoxTurnus t = Make(c.start, c.count, c.type);
        CNoxTime start = c.start;
        // The rows share this one check, so the message has to say which of them failed.
        EXPECT_EQ(c.expected, Text(t.GetNextEvent(CNoxTime(), c.from)))
            << start.ToString().c_str() << " unit " << (int)c.type << " count " << c.count;
    }
}

TEST(NoxTurnus, EndLimitsTheOccurrences)
{
    CNoxTurnus t = Make(CNoxTime(2024, 1, 1), 1, CNoxTurnus::EACH_DAYS);
    t.SetEnd(CNoxTime(2024, 1, 5));
    // The end is exclusive: January 5 at midnight equals it, so the list stops at January 4 though
    // the range goes on to January 31.
    EXPECT_EQ("2024-01-01 00:00, 2024-01-02 00:00, 2024-01-03 00:00, 2024-01-04 00:00",
              Events(t, CNoxTime(2024, 1, 1), CNoxTime(2024, 1, 31)));
    EXPECT_EQ("invalid", Text(t.GetNextEvent(CNoxTime(), CNoxTime(2024, 1, 5))));
    // A start after the end: nothing.
    t.SetStart(CNoxTime(2024, 2, 1));
    EXPECT_EQ("invalid", Text(t.GetNextEvent(CNoxTime(), CNoxTime(2024, 1, 1))));
    t.SetOpenEnd();
    // With the end gone the same start counts again; asked from before the start, the search gives
    // the start itself.
    EXPECT_EQ("2024-02-01 00:00", Text(t.GetNextEvent(CNoxTime(), CNoxTime(2024, 1, 1))));
    // The single occurrence ignores the end.
    CNoxTurnus once = Make(CNoxTime(2024, 3, 1), 0, CNoxTurnus::EACH_ONCE);
    once.SetEnd(CNoxTime(2024, 1, 1));
    EXPECT_EQ("2024-03-01 00:00", Text(once.GetNextEvent(CNoxTime(), CNoxTime(2024, 2, 1))));
}

TEST(NoxTurnus, EventsAtMostOneADay)
{
    CNoxTurnus t = Make(CNoxTime(2024, 1, 31, 9, 0, 0), 1, CNoxTurnus::EACH_MONTHS);
    // The range closes on May 30, so May 31 is not listed. The shortened day of February does not
    // carry over into March.
    EXPECT_EQ("2024-01-31 09:00, 2024-02-29 09:00, 2024-03-31 09:00, 2024-04-30 09:00",
              Events(t, CNoxTime(2024, 1, 1), CNoxTime(2024, 5, 30)));
    CNoxTurnus weekly = Make(CNoxTime(2024, 1, 1, 9, 0, 0), 1, CNoxTurnus::EACH_WEEKS);
    // Both limits at work: January 1 at 09:00 lies before the range, while January 15 at 09:00
    // equals its upper limit and is included.
    EXPECT_EQ("2024-01-08 09:00, 2024-01-15 09:00", Events(weekly, CNoxTime(2024, 1, 2), CNoxTime(2024, 1, 15, 9, 0, 0)));
    CNoxTurnus yearly = Make(CNoxTime(2020, 2, 29), 0, CNoxTurnus::EACH_YEAR);
    EXPECT_EQ("2020-02-29 00:00, 2021-02-28 00:00, 2022-02-28 00:00, 2023-02-28 00:00, 2024-02-29 00:00",
              Events(yearly, CNoxTime(2020, 1, 1), CNoxTime(2024, 12, 31)));
    CNoxArray<CNoxTime> many;
    CNoxTurnus daily = Make(CNoxTime(2000, 1, 1), 1, CNoxTurnus::EACH_DAYS);
    daily.GetEvents(CNoxTime(2000, 1, 1), CNoxTime(2009, 12, 31), many);
    // Ten years of 365 days plus the leap days of 2000, 2004 and 2008: 3650 + 3. The event at
    // midnight on the last day equals the upper limit and counts.
    EXPECT_EQ(3653, many.GetSize());
}
