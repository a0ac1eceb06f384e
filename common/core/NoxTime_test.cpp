/*
 * Checks the date value and the duration against fixed results, a table of reference dates, a walk
 * over every day from 1601 to 9999 and the system's own clock and locale. The two Expect helpers
 * compare complete states, so the tests also notice when a rejected setter leaves part of the old
 * value behind. Many cases compare the unix seconds as well as the fields, because the class
 * stores both and they must agree. The run needs the reference file in the test data directory and
 * a German user locale.
 */
#include "NoxTime.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace {
// Uses EXPECT rather than ASSERT, so one run reports every field that differs.
void ExpectFields(const CNoxTime& t, int y, int mo, int d, int h, int mi, int s)
{
    EXPECT_EQ(y, t.GetYear());
    EXPECT_EQ(mo, t.GetMonth());
    EXPECT_EQ(d, t.GetDay());
    EXPECT_EQ(h, t.GetHour());
    EXPECT_EQ(mi, t.GetMinute());
    EXPECT_EQ(s, t.GetSecond());
}

void ExpectInvalidDefault(const CNoxTime& t)
{
    EXPECT_FALSE(t.GetValid());
    ExpectFields(t, 1900, 1, 1, 0, 0, 0);
    // 1900-01-01 lies 25567 days before the epoch, and -25567 * 86400 is this number. It proves
    // that the seconds were reset together with the fields.
    EXPECT_EQ(-2208988800LL, t.GetUnixTime());
}

CNoxString WideToAnsi(const wchar_t* text) { return CNoxString(text, CP_ACP); }

// Reads a name straight from the system with the same buffer size and code page as the tested
// code, so the comparisons follow the locale of the machine.
CNoxString LocaleName(LCTYPE type)
{
    wchar_t buffer[20] = {0};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 20);
    return WideToAnsi(buffer);
}
} // namespace

TEST(NoxTime, DefaultValue)
{
    CNoxTime t;
    // Only the flag separates this state from the one ExpectInvalidDefault checks.
    EXPECT_TRUE(t.GetValid());
    ExpectFields(t, 1900, 1, 1, 0, 0, 0);
    EXPECT_EQ(-2208988800LL, t.GetUnixTime());
    EXPECT_STREQ("CNoxTime", t.GetClass().c_str());
    EXPECT_STREQ("CNoxTime: 1900.01.01 00:00:00", t.ToString().c_str());
}

TEST(NoxTime, UnixSecondsAroundTheEpoch)
{
    EXPECT_EQ(0, CNoxTime(1970, 1, 1, 0, 0, 0).GetUnixTime());
    CNoxTime t;
    // One second before the epoch needs floored division; truncation would give day 0 with a
    // negative time.
    EXPECT_TRUE(t.SetUnixTime(-1));
    ExpectFields(t, 1969, 12, 31, 23, 59, 59);
    EXPECT_TRUE(t.GetValid());
    // Both dates are before 1970 and in different years, so this covers the year step on negative
    // day counts.
    EXPECT_EQ(86400, (CNoxTime(1969, 1, 1) - CNoxTime(1968, 12, 31)).GetTotalSeconds());
    // 46799 seconds, still on day 0, with hour, minute and second all different from zero.
    EXPECT_TRUE(t.SetUnixTime(12 * 3600 + 59 * 60 + 59));
    EXPECT_TRUE(t.GetValid());
    ExpectFields(t, 1970, 1, 1, 12, 59, 59);
}

// Dates with their unix seconds, weekday and ISO week, made with an
// independent calendar implementation.
TEST(NoxTime, ReferenceTable)
{
    FILE* f = fopen(KELMIO_TESTDATA "/core/dates.txt", "r");
    // A missing file ends the test here, before the null handle could be read.
    ASSERT_NE(nullptr, f);
    char line[256];
    int rows = 0;
    while (fgets(line, sizeof(line), f)) {
        if (line[0] == '#')
            continue;
        int y, mo, d, h, mi, s, wd, wk;
        long long unix;
        // All nine values must be converted; stopping otherwise keeps unset variables out of the
        // checks below.
        ASSERT_EQ(9, sscanf(line, "%d-%d-%d %d:%d:%d;%lld;%d;%d", &y, &mo, &d, &h, &mi, &s, &unix, &wd, &wk))
            << line;
        CNoxTime t(y, mo, d, h, mi, s);
        ASSERT_TRUE(t.GetValid()) << line;
        // Each row is tested both ways: fields to seconds here, and seconds back to fields through
        // SetUnixTime below.
        EXPECT_EQ(unix, t.GetUnixTime()) << line;
        EXPECT_EQ(wd, t.GetDayOfWeek()) << line;
        EXPECT_EQ(wd, CNoxTime::GetDayOfWeek(y, mo, d)) << line;
        EXPECT_EQ(wk, t.GetCalendarWeek()) << line;
        CNoxTime back;
        EXPECT_TRUE(back.SetUnixTime(unix));
        ExpectFields(back, y, mo, d, h, mi, s);
        ++rows;
    }
    fclose(f);
    // Catches a shortened or empty table, which would otherwise pass without checking anything.
    EXPECT_EQ(200, rows);
}

TEST(NoxTime, EveryDayRoundTripsThroughUnixSeconds)
{
    CNoxTime t(1601, 1, 1, 0, 0, 0);
    // From here on the expected seconds grow by a plain 86400 a day, independent of the class's
    // own date formulas.
    long long expected = t.GetUnixTime();
    int y = 1601, m = 1, d = 1;
    while (y <= 9999) {
        // The last second of the day is used because any rounding error in the day split would
        // move it to a neighbouring date. It lies 86399 seconds after midnight.
        CNoxTime made(y, m, d, 23, 59, 59);
        ASSERT_TRUE(made.GetValid());
        ASSERT_EQ(expected + 86399, made.GetUnixTime()) << y << "-" << m << "-" << d;
        CNoxTime back;
        ASSERT_TRUE(back.SetUnixTime(made.GetUnixTime()));
        ASSERT_TRUE(back.GetYear() == y && back.GetMonth() == m && back.GetDay() == d && back.GetHour() == 23 &&
                    back.GetMinute() == 59 && back.GetSecond() == 59)
            << y << "-" << m << "-" << d;
        expected += 86400;
        // The walk takes its month lengths from the class. A wrong length, such as a leap day in
        // 1900, would let the dates drift away from the expected seconds and fail at the next
        // step.
        if (++d > CNoxTime::GetDaysInMonth(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
}

TEST(NoxTime, RejectedSettersLeaveTheInvalidDefault)
{
    CNoxTime t(2024, 5, 6, 7, 8, 9);
    // 23 is the last hour; 24 is not taken as midnight of the next day.
    EXPECT_FALSE(t.SetHour(24));
    ExpectInvalidDefault(t);

    CNoxTime jan30(2024, 1, 30);
    // February 2024 has 29 days, so the stored day 30 makes the month unacceptable, and the day is
    // not cut as AddMonths would do.
    EXPECT_FALSE(jan30.SetMonth(2));
    ExpectInvalidDefault(jan30);

    CNoxTime d;
    EXPECT_FALSE(d.SetDate(2023, 2, 29));
    ExpectInvalidDefault(d);
    // A complete SetDateTime brings a rejected value back to valid.
    EXPECT_TRUE(d.SetDateTime(2024, 2, 29, 1, 2, 3));
    EXPECT_TRUE(d.GetValid());

    // Each row breaks one rule: month 0, month 13, 31 April, minute 60, second 60, a negative
    // hour, and 29 February in 2100, a century year without a leap day.
    struct Case
    {
        int y, mo, d, h, mi, s;
    } bad[] = {{2024, 0, 1, 0, 0, 0},  {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0}, {2024, 1, 1, 0, 60, 0},
               {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, -1, 0, 0}, {2100, 2, 29, 0, 0, 0}};
    for (const Case& c : bad) {
        // A fresh value for each row shows that the 2024 date is really wiped. In the rows with a
        // bad time, the date has already been stored when the rejection comes.
        CNoxTime x(2024, 5, 6);
        EXPECT_FALSE(x.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s));
        ExpectInvalidDefault(x);
    }
    CNoxTime day(2024, 2, 10);
    EXPECT_FALSE(day.SetDay(30));
    ExpectInvalidDefault(day);
    CNoxTime y(2024, 2, 29);
    EXPECT_TRUE(y.SetYear(2023)); // never checked
    EXPECT_EQ(2023, y.GetYear());
    CNoxTime reset(2024, 2, 29);
    // Reset gives the same fields as a rejection but keeps the value valid.
    reset.Reset();
    EXPECT_TRUE(reset.GetValid());
    ExpectFields(reset, 1900, 1, 1, 0, 0, 0);
}

TEST(NoxTime, InvalidValueQueries)
{
    CNoxTime t(2020, 12, 31);
    t.SetInvalid();
    // The stored fields are now 1900-01-01, which would give real answers, so the -1 must come
    // from the flag.
    EXPECT_EQ(-1, t.GetCalendarWeek());
    EXPECT_EQ(-1, t.GetDayOfYear());
    EXPECT_EQ(-1, t.GetWeeksinYear());
    EXPECT_FALSE(CNoxTime(2024, 1, 1).SetDay(0));
    CNoxTime leap(2024, 1, 1);
    leap.SetInvalid();
    EXPECT_FALSE(leap.IsLeapYear());
    // The static forms have no flag to look at and judge the date itself.
    EXPECT_EQ(-1, CNoxTime::GetDayOfWeek(2023, 2, 29));
    EXPECT_EQ(-1, CNoxTime::GetDayOfYear(2023, 13, 1));
    EXPECT_EQ(-1, CNoxTime::GetDaysInMonth(2023, 0));
}

TEST(NoxTime, CalendarQueries)
{
    EXPECT_TRUE(CNoxTime::IsLeapYear(2000));
    // A century year is a leap year only when 400 divides it: 2000 is, 1900 is not.
    EXPECT_FALSE(CNoxTime::IsLeapYear(1900));
    EXPECT_TRUE(CNoxTime::IsLeapYear(2024));
    EXPECT_FALSE(CNoxTime::IsLeapYear(2023));
    EXPECT_EQ(29, CNoxTime::GetDaysInMonth(2024, 2));
    EXPECT_EQ(28, CNoxTime::GetDaysInMonth(1900, 2));
    EXPECT_EQ(30, CNoxTime::GetDaysInMonth(2024, 9));
    EXPECT_EQ(1, CNoxTime::GetDayOfWeek(2024, 1, 1));
    EXPECT_EQ(6, CNoxTime::GetWeeksInMonth(2024, 9)); // starts on a Sunday
    EXPECT_EQ(4, CNoxTime::GetWeeksInMonth(2021, 2)); // 28 days from a Monday
    // February 2024 starts on a Thursday, three cells into the row: (29 + 3 + 6) / 7 = 5.
    EXPECT_EQ(5, CNoxTime::GetWeeksInMonth(2024, 2));
    EXPECT_EQ(366, CNoxTime::GetDayOfYear(2024, 12, 31));
    // 31 + 28 + 1 in a common year; a leap year would give 61.
    EXPECT_EQ(60, CNoxTime::GetDayOfYear(2023, 3, 1));
    // 7 January 2024 is a Sunday, the 6th a Saturday and the 5th a Friday, so only the Saturday
    // depends on the argument.
    EXPECT_TRUE(CNoxTime(2024, 1, 7).IsWeekend(false));
    EXPECT_FALSE(CNoxTime(2024, 1, 6).IsWeekend(false));
    EXPECT_TRUE(CNoxTime(2024, 1, 6).IsWeekend(true));
    EXPECT_FALSE(CNoxTime(2024, 1, 5).IsWeekend(true));

    CNoxTime t(2024, 5, 6, 12, 34, 56);
    EXPECT_EQ(12 * 3600 + 34 * 60 + 56, t.GetTimeCodeOnly());
    CNoxTime only = t.GetDateOnly();
    ExpectFields(only, 2024, 5, 6, 0, 0, 0);
    // The fields alone would not show whether the seconds were recomputed after the time was
    // cleared.
    EXPECT_EQ(CNoxTime(2024, 5, 6).GetUnixTime(), only.GetUnixTime());

    CNoxTime b(2024, 5, 6, 12, 34, 56);
    EXPECT_TRUE(b.SetEndOfDay());
    ExpectFields(b, 2024, 5, 6, 23, 59, 59);
    EXPECT_TRUE(b.SetBeginOfDay());
    ExpectFields(b, 2024, 5, 6, 0, 0, 0);
}

TEST(NoxTime, CalendarWeeksAtYearBoundaries)
{
    // The rows cover both directions: early January days that still belong to week 52 or 53 of the
    // old year, and late December days that already belong to week 1. For 2014-12-29 the formula
    // gives (363 - 1 + 10) / 7 = 53, one more than 2014 has, hence 1.
    struct Case
    {
        int y, m, d, week;
    } cases[] = {
        {2017, 1, 1, 52},  {2014, 12, 29, 1}, {2020, 12, 31, 53}, {2021, 1, 3, 53}, {2021, 1, 4, 1},
        {2015, 12, 31, 53}, {2016, 1, 3, 53}, {2008, 12, 29, 1},  {2010, 1, 3, 53}, {2026, 1, 1, 1},
        {2027, 1, 1, 53},  {2024, 12, 30, 1}, {2023, 1, 1, 52},   {2023, 1, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.week, CNoxTime(c.y, c.m, c.d).GetCalendarWeek()) << c.y << "-" << c.m << "-" << c.d;
    // 2020 is a leap year that begins on a Wednesday and 2015 a common year that begins on a
    // Thursday. 2024 is a leap year too, but begins on a Monday and so has 52 weeks.
    EXPECT_EQ(53, CNoxTime::GetWeeksInYear(2020));
    EXPECT_EQ(52, CNoxTime::GetWeeksInYear(2019));
    EXPECT_EQ(53, CNoxTime::GetWeeksInYear(2015));
    EXPECT_EQ(53, CNoxTime::GetWeeksInYear(2004)); // leap year from a Thursday
    EXPECT_EQ(53, CNoxTime::GetWeeksInYear(2032)); // leap year from a Thursday
    EXPECT_EQ(52, CNoxTime::GetWeeksInYear(2024));
    EXPECT_EQ(53, CNoxTime(2020, 6, 1).GetWeeksinYear());
}

TEST(NoxTime, MonthArithmeticAtMonthEnds)
{
    // Start date, months to add, expected date. The rows mix day cutting with year changes in both
    // directions: 2024-10-31 less 8 months first becomes day 29 and then February, and 2024-01-01
    // plus 24 months reaches m = 25, which carries two years.
    struct Case
    {
        int y, m, d, add, ey, em, ed;
    } cases[] = {
        {2024, 1, 31, 1, 2024, 2, 29},  {2023, 1, 31, 1, 2023, 2, 28},  {2024, 1, 15, -1, 2023, 12, 15},
        {2024, 3, 31, -12, 2023, 3, 31}, {2024, 3, 31, -1, 2024, 2, 29}, {2024, 12, 31, 1, 2025, 1, 31},
        {2024, 5, 31, 1, 2024, 6, 30},  {2024, 1, 1, -13, 2022, 12, 1},  {2024, 1, 1, 24, 2026, 1, 1},
        {2024, 2, 29, 12, 2025, 2, 28}, {2024, 12, 15, 12, 2025, 12, 15}, {2024, 1, 10, -12, 2023, 1, 10},
        {2024, 8, 31, 0, 2024, 8, 31},  {2024, 10, 31, -8, 2024, 2, 29},
    };
    for (const Case& c : cases) {
        // The time of day is set to a value other than zero to show that month arithmetic leaves
        // it alone.
        CNoxTime t(c.y, c.m, c.d, 10, 0, 0);
        EXPECT_TRUE(t.AddMonths(c.add));
        ExpectFields(t, c.ey, c.em, c.ed, 10, 0, 0);
        // AddMonths changes day, year and month in separate steps; the final seconds must equal
        // those of a date built in one go.
        EXPECT_EQ(CNoxTime(c.ey, c.em, c.ed, 10, 0, 0).GetUnixTime(), t.GetUnixTime());
    }
}

TEST(NoxTime, SpansAndComparisons)
{
    CNoxTime a(1900, 1, 1), b(2024, 1, 1);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(b >= a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(CNoxTime(2000, 1, 1).Between(a, b));
    // Both limits belong to the range.
    EXPECT_TRUE(a.Between(a, b));
    EXPECT_FALSE(CNoxTime(2025, 1, 1).Between(a, b));

    CNoxTime t(2024, 2, 28, 23, 0, 0);
    // Crosses midnight into the leap day, so the hour, the day and the leap rule are involved at
    // once.
    CNoxTime u = t + CNoxTimeSpan(2, 0, 0);
    ExpectFields(u, 2024, 2, 29, 1, 0, 0);
    ExpectFields(t, 2024, 2, 28, 23, 0, 0); // operator+ works on a copy
    ExpectFields(u - CNoxTimeSpan(1, 0, 0, 0), 2024, 2, 28, 1, 0, 0);
    // Either order gives the same positive span, so the difference alone does not tell which time
    // is later.
    EXPECT_EQ(7200, (t - u).GetTotalSeconds());
    EXPECT_EQ(7200, (u - t).GetTotalSeconds());
    t += CNoxTimeSpan(0, 1, 0);
    ExpectFields(t, 2024, 2, 28, 23, 1, 0);
    t -= CNoxTimeSpan(0, 1, 0);
    // Starts again from 2024-02-28 23:00. 365 days back is 28 February 2023, and one more gives
    // the 27th.
    EXPECT_TRUE(t.AddDays(-366));
    ExpectFields(t, 2023, 2, 27, 23, 0, 0);
    // This step is 2147472000 seconds, just below the 32-bit limit, and the resulting unix time
    // lies beyond it, so the sum must be held in 64 bits.
    EXPECT_TRUE(t.AddDays(24855));
    ExpectFields(t, 2091, 3, 17, 23, 0, 0);
}

TEST(NoxTimeSpan, PartsAndText)
{
    CNoxTimeSpan s;
    // 86400 + 3600 + 60 + 1, one of each unit. That tells the part getters from the totals: hour 1
    // against 25 hours, minute 1 against 1501 minutes.
    s.SetTotalSeconds(90061);
    EXPECT_STREQ("CNoxTimeSpan: 01:01:01", s.ToString().c_str());
    EXPECT_EQ(1, s.GetDays());
    EXPECT_EQ(25, s.GetTotalHours());
    EXPECT_EQ(1, s.GetHours());
    EXPECT_EQ(1501, s.GetTotalMinutes());
    EXPECT_EQ(1, s.GetMinutes());
    EXPECT_EQ(1, s.GetSeconds());
    EXPECT_EQ(90061, CNoxTimeSpan(1, 1, 1, 1).GetTotalSeconds());
    EXPECT_EQ(3723, CNoxTimeSpan(1, 2, 3).GetTotalSeconds());
    CNoxTimeSpan neg;
    // Division truncates toward zero, so minus 61 seconds splits into minus 1 minute and minus 1
    // second, not minus 2 minutes and 59 seconds.
    neg.SetTotalSeconds(-61);
    EXPECT_EQ(-1, neg.GetSeconds());
    EXPECT_EQ(-1, neg.GetMinutes());
    EXPECT_STREQ("CNoxTimeSpan", neg.GetClass().c_str());
    neg.Reset();
    EXPECT_EQ(0, neg.GetTotalSeconds());
}

TEST(NoxTimeSpan, OperatorsReturnNewValues)
{
    CNoxTimeSpan three(0, 3, 0), five(0, 5, 0);
    CNoxTimeSpan sum = three + five;
    EXPECT_EQ(480, sum.GetTotalSeconds());
    // The operands are read again after each operation to show that the binary operators work on
    // copies.
    EXPECT_EQ(180, three.GetTotalSeconds());
    CNoxTimeSpan diff = five - three;
    EXPECT_EQ(120, diff.GetTotalSeconds());
    EXPECT_EQ(300, five.GetTotalSeconds());
    EXPECT_EQ(0, (three - five).GetTotalSeconds()); // never negative
    EXPECT_EQ(180, three.GetTotalSeconds());
    CNoxTimeSpan x(three);
    x -= five;
    EXPECT_EQ(0, x.GetTotalSeconds());
    // The lost 120 seconds do not come back: the sum starts from 0 and gives 300, not 180.
    x += five;
    EXPECT_EQ(300, x.GetTotalSeconds());
}

TEST(NoxTime, OleDates)
{
    CNoxTime t(2024, 5, 6, 9, 4, 3);
    COleDateTime o = t.ToOleDateTime();
    EXPECT_EQ(COleDateTime::valid, o.GetStatus());
    EXPECT_EQ(2024, o.GetYear());
    EXPECT_EQ(3, o.GetSecond());
    CNoxTime back(o);
    EXPECT_TRUE(back.GetValid());
    // COleDateTime holds a floating-point day count, so equal seconds show that no rounding crept
    // in on the way there and back.
    EXPECT_TRUE(back == t);

    COleDateTime bad;
    // Month 0 and day 0 put the OLE value into its invalid state.
    bad.SetDateTime(1900, 0, 0, 0, 0, 0);
    CNoxTime fromBad(2024, 1, 1);
    EXPECT_FALSE(fromBad.FromOleDateTime(bad));
    ExpectInvalidDefault(fromBad);

    COleDateTime null;
    // Null is a status of its own, separate from invalid, but must end in the same rejected value.
    null.SetStatus(COleDateTime::null);
    CNoxTime fromNull;
    fromNull = null;
    ExpectInvalidDefault(fromNull);

    CNoxTime assigned;
    // Before 30 December 1899 the OLE day count is negative; the single second checks that the
    // time part survives there.
    assigned = COleDateTime(1601, 1, 1, 0, 0, 1);
    ExpectFields(assigned, 1601, 1, 1, 0, 0, 1);
    EXPECT_TRUE(assigned.GetValid());
}

TEST(NoxTime, TimeCodes)
{
    CNoxTime t(2024, 5, 6, 12, 34, 56);
    // 12:34:56 is second 45296 of the day and fills the last five digits behind 20240506.
    EXPECT_EQ(2024050645296ULL, t.ToNoxTimeCode());
    // The samples take in a date long before the epoch, a leap day at its last second, the last
    // day of year 9999 and the epoch itself.
    CNoxTime samples[] = {CNoxTime(1601, 1, 1, 0, 0, 0), CNoxTime(2024, 2, 29, 23, 59, 59),
                          CNoxTime(9999, 12, 31, 12, 0, 1), CNoxTime(1970, 1, 1, 0, 0, 0)};
    for (CNoxTime& s : samples) {
        CNoxTime back;
        EXPECT_TRUE(back.FromNoxTimeCode(s.ToNoxTimeCode()));
        EXPECT_TRUE(back.GetValid());
        EXPECT_EQ(s.GetUnixTime(), back.GetUnixTime());
    }
    CNoxTime bad(2024, 1, 1);
    // Splits cleanly into 2023, 2, 29 and second 0, and is rejected only by the calendar.
    EXPECT_FALSE(bad.FromNoxTimeCode(2023022900000ULL));
    ExpectInvalidDefault(bad);
    // 28 February is fine here, but second 86400 works out as hour 24.
    EXPECT_FALSE(bad.FromNoxTimeCode(2023022886400ULL)); // second of the day out of range
}

TEST(NoxTime, FromMaskedText)
{
    CNoxTime t;
    // FromString takes the text by non-const reference, so a named variable is needed; the mask
    // can be a literal.
    CNoxString text("2023/12/24");
    EXPECT_TRUE(t.FromString(text, "YYYY/MM/DD"));
    ExpectFields(t, 2023, 12, 24, 0, 0, 0);
    EXPECT_TRUE(t.GetValid());
    // The mask has both MM and mm and no s, so this checks that case is respected and that the
    // missing seconds come out as 0.
    CNoxString stamp("2021.03.04-05:06");
    EXPECT_TRUE(t.FromString(stamp, "YYYY.MM.DD-hh:mm"));
    ExpectFields(t, 2021, 3, 4, 5, 6, 0);
    // The text matches the mask; the rejection comes from the date check.
    CNoxString wrong("2023/02/30");
    EXPECT_FALSE(t.FromString(wrong, "YYYY/MM/DD"));
    ExpectInvalidDefault(t);
}

TEST(NoxTime, NamesFromTheUserLocale)
{
    EXPECT_TRUE(CNoxTime::GetWeekdayName(7, false).IsEmpty());
    EXPECT_TRUE(CNoxTime::GetWeekdayName(-1, true).IsEmpty());
    EXPECT_TRUE(CNoxTime::GetMonthName(0, false).IsEmpty());
    EXPECT_TRUE(CNoxTime::GetMonthName(13, true).IsEmpty());
    // Day 0 is Sunday here but the seventh name in the locale, the one index that does not follow
    // from subtracting 1.
    EXPECT_EQ(LocaleName(LOCALE_SDAYNAME7), CNoxTime::GetWeekdayName(0, false));
    EXPECT_EQ(LocaleName(LOCALE_SDAYNAME1), CNoxTime::GetWeekdayName(1, false));
    EXPECT_EQ(LocaleName(LOCALE_SABBREVDAYNAME6), CNoxTime::GetWeekdayName(6, true));
    EXPECT_EQ(LocaleName(LOCALE_SMONTHNAME11), CNoxTime::GetMonthName(11, false));
    EXPECT_EQ(LocaleName(LOCALE_SABBREVMONTHNAME3), CNoxTime::GetMonthName(3, true));
    // Two failed lookups would both give empty texts and compare equal, so this makes sure that a
    // name was really found.
    EXPECT_FALSE(CNoxTime::GetMonthName(11, false).IsEmpty());
    // The test machine runs in German.
    EXPECT_STREQ("Montag", CNoxTime::GetWeekdayName(1, false).c_str());
    EXPECT_STREQ("November", CNoxTime::GetMonthName(11, false).c_str());
}

TEST(NoxTime, NowAndToday)
{
    SYSTEMTIME before, after;
    // The two readings enclose the call, which avoids any assumption about how long it takes.
    GetLocalTime(&before);
    CNoxTime now(true);
    GetLocalTime(&after);
    EXPECT_TRUE(now.GetValid());
    // Milliseconds are dropped on all sides. Within one second the limits and the value are equal,
    // which the inclusive Between accepts.
    CNoxTime lo(before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute, before.wSecond);
    CNoxTime hi(after.wYear, after.wMonth, after.wDay, after.wHour, after.wMinute, after.wSecond);
    EXPECT_TRUE(now.Between(lo, hi));
    EXPECT_TRUE(now.IsToday());
    CNoxTime old(2001, 1, 1);
    EXPECT_FALSE(CNoxTime::IsToday(old));
}

TEST(NoxTime, MilliSecondsTickComesFromOneSnapshot)
{
    // Across at least one second boundary the tick must stay between two
    // local-time readings and never run backwards.
    auto ms = [](const SYSTEMTIME& st) {
        // Builds the tick from a given reading with the same formula as the tested method, so the
        // numbers can be compared directly.
        CNoxTime t(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
        return (unsigned long long)t.GetUnixTime() * 1000ULL + st.wMilliseconds;
    };
    unsigned long long last = 0;
    DWORD start = GetTickCount();
    // The loop is timed by the system uptime counter, not by the clock under test. 1200 ms is
    // longer than a second, so a boundary must fall inside, and the unsigned difference also holds
    // when the counter wraps.
    while (GetTickCount() - start < 1200) {
        SYSTEMTIME before, after;
        GetLocalTime(&before);
        unsigned long long tick = CNoxTime::GetMilliSecondsTick();
        GetLocalTime(&after);
        // A tick whose seconds and milliseconds came from different readings could leave these
        // limits by up to a second near a boundary.
        ASSERT_LE(ms(before), tick);
        ASSERT_LE(tick, ms(after));
        ASSERT_GE(tick, last);
        last = tick;
    }
}
