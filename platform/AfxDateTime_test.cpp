/*
 * Checks the date and span classes through their public interface, mostly against hand-worked
 * values. The cases cover conversion in both directions, refused input, rounding to seconds,
 * comparison, arithmetic across day zero and the limits of the range. ExpectParts compares the six
 * calendar fields through the getters, so a failing case names the field that differs. The last
 * test walks the whole supported calendar one day at a time.
 */
#include "Afx.h"
#include <gtest/gtest.h>

namespace {
struct Parts
{
    int y, mo, d, h, mi, s;
};

Parts PartsOf(const COleDateTime& t)
{
    return {t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()};
}

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others.
void ExpectParts(const COleDateTime& t, int y, int mo, int d, int h, int mi, int s)
{
    Parts p = PartsOf(t);
    EXPECT_EQ(y, p.y);
    EXPECT_EQ(mo, p.mo);
    EXPECT_EQ(d, p.d);
    EXPECT_EQ(h, p.h);
    EXPECT_EQ(mi, p.mi);
    EXPECT_EQ(s, p.s);
}
} // namespace

TEST(AfxDateTime, DefaultIsDayZeroAndValid)
{
    COleDateTime t;
    EXPECT_EQ(COleDateTime::valid, t.GetStatus());
    EXPECT_EQ(0.0, t.m_dt);
    ExpectParts(t, 1899, 12, 30, 0, 0, 0);
}

// Each row is checked twice: the fields must give the day number, and the day number must give
// back the fields. The rows at the years 100 and 9999 are the outermost accepted dates.
TEST(AfxDateTime, KnownDayNumbers)
{
    struct Case
    {
        int y, mo, d, h, mi, s;
        double dt;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 29, 6, 0, 0, -1.25}, // negative days count the time forwards
        {1899, 12, 29, 0, 0, 0, -1.0},
        {1899, 12, 30, 12, 0, 0, 0.5},
        {2023, 3, 15, 0, 0, 0, 45000.0},
        {2023, 3, 15, 12, 0, 0, 45000.5},
        {100, 1, 1, 0, 0, 0, -657434.0},
        {9999, 12, 31, 0, 0, 0, 2958465.0},
        {1970, 1, 1, 0, 0, 0, 25569.0},
    };
    for (const Case& c : cases) {
        COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        // ASSERT ends the test here, since the comparisons below mean nothing for a date that was
        // refused.
        ASSERT_EQ(COleDateTime::valid, t.GetStatus()) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_DOUBLE_EQ(c.dt, t.m_dt) << c.y << "-" << c.mo << "-" << c.d;
        COleDateTime back(c.dt);
        EXPECT_EQ(COleDateTime::valid, back.GetStatus());
        ExpectParts(back, c.y, c.mo, c.d, c.h, c.mi, c.s);
    }
}

// Rows fall just outside a limit, such as hour 24, second 60, April 31 or the years 99 and 10000.
// 2023-02-29 needs the leap-year rule, as a plain limit of 29 would accept it.
TEST(AfxDateTime, ImpossibleCombinationsAreInvalid)
{
    struct Case
    {
        int y, mo, d, h, mi, s;
    } cases[] = {
        {1900, 0, 0, 0, 0, 0},  {2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}, {99, 12, 31, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        COleDateTime t;
        EXPECT_EQ(1, t.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s));
        EXPECT_EQ(COleDateTime::invalid, t.GetStatus());
        ExpectParts(t, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(-1, t.GetDayOfWeek());
        EXPECT_EQ(-1, t.GetDayOfYear());
    }
    // Counterpart to the rejected rows: a real leap day at the last second the time check accepts.
    COleDateTime leap;
    EXPECT_EQ(0, leap.SetDateTime(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(COleDateTime::valid, leap.GetStatus());
}

TEST(AfxDateTime, DayNumbersOutsideYears100To9999AreInvalid)
{
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(-657435.0).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(2958466.0).GetStatus());
    // 0.99 of a day is 23:45:36, still inside 9999-12-31, while the whole number 2958466 above is
    // already the next year.
    EXPECT_EQ(COleDateTime::valid, COleDateTime(2958465.99).GetStatus());
    COleDateTime null;
    // The stored 0.0 is in range, so the -1 comes from the status alone.
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ(-1, null.GetYear());
}

TEST(AfxDateTime, ComponentsRoundToTheNearestSecond)
{
    COleDateTime t(2024, 5, 6, 9, 4, 3);
    COleDateTime almost(t.m_dt + 0.6 / 86400.0);
    ExpectParts(almost, 2024, 5, 6, 9, 4, 4);
    COleDateTime endOfDay(2024, 12, 31, 23, 59, 59);
    // 59.7 seconds rounds to 60 and has to carry through minute, hour, day, month and year.
    COleDateTime over(endOfDay.m_dt + 0.7 / 86400.0);
    ExpectParts(over, 2025, 1, 1, 0, 0, 0);
}

TEST(AfxDateTime, DayOfWeekAndYear)
{
    EXPECT_EQ(2, COleDateTime(2024, 1, 1, 0, 0, 0).GetDayOfWeek()); // Monday
    EXPECT_EQ(1, COleDateTime(2017, 1, 1, 0, 0, 0).GetDayOfWeek()); // Sunday
    EXPECT_EQ(7, COleDateTime(1899, 12, 30, 0, 0, 0).GetDayOfWeek()); // Saturday
    // Noon before day zero is stored as -1.5; the weekday must still be Friday, the day before the
    // Saturday above.
    EXPECT_EQ(6, COleDateTime(1899, 12, 29, 12, 0, 0).GetDayOfWeek());
    EXPECT_EQ(1, COleDateTime(2024, 1, 1, 0, 0, 0).GetDayOfYear());
    EXPECT_EQ(366, COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear());
    SYSTEMTIME st;
    ASSERT_TRUE(COleDateTime(2024, 3, 5, 7, 8, 9).GetAsSystemTime(st));
    // SYSTEMTIME counts from Sunday as 0, so Tuesday is 2 here, where GetDayOfWeek would return 3.
    EXPECT_EQ(2, st.wDayOfWeek);
    EXPECT_EQ(2024, st.wYear);
    EXPECT_EQ(9, st.wSecond);
}

// The offsets 0.4 and 0.6 lie on either side of the half-second tolerance. Within it both <= and
// >= hold; beyond it only the strict order is left.
TEST(AfxDateTime, EqualityWithinHalfASecond)
{
    COleDateTime a(2024, 5, 6, 9, 4, 3);
    COleDateTime b(a.m_dt + 0.4 / 86400.0);
    COleDateTime c(a.m_dt + 0.6 / 86400.0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(c > a);

    COleDateTime bad1, bad2;
    bad1.SetDateTime(2023, 2, 29, 0, 0, 0);
    bad2.SetDateTime(2023, 2, 29, 0, 0, 0);
    // Both objects hold the same 0.0 and the same status, yet invalid dates are unequal. Only null
    // matches null, as shown at the end.
    EXPECT_FALSE(bad1 == bad2);
    EXPECT_TRUE(bad1 != bad2);
    EXPECT_FALSE(bad1 < a);
    EXPECT_FALSE(bad1 > a);
    EXPECT_FALSE(a < bad1);
    EXPECT_FALSE(a > bad1);
    EXPECT_FALSE(bad1 <= bad2);

    COleDateTime n1, n2;
    n1.SetStatus(COleDateTime::null);
    n2.SetStatus(COleDateTime::null);
    EXPECT_TRUE(n1 == n2);
}

TEST(AfxDateTime, OrderingAcrossDayZero)
{
    // -1.25 is 1899-12-29 06:00, -1.75 is 18:00 of the same day and 0.25 is
    // 1899-12-30 06:00: the raw numbers do not order these.
    COleDateTime six(-1.25), eighteen(-1.75), next(0.25);
    EXPECT_TRUE(six < eighteen);
    EXPECT_TRUE(eighteen < next);
    COleDateTimeSpan d = eighteen - six;
    // On the linear scale the times are -0.25 and -0.75, so the difference is +0.5. Subtracting
    // the raw numbers would give -0.5.
    EXPECT_DOUBLE_EQ(0.5, d.GetTotalDays());
}

TEST(AfxDateTime, SpanArithmetic)
{
    COleDateTime t(2024, 2, 28, 12, 0, 0);
    COleDateTime next = t + COleDateTimeSpan(1, 0, 0, 0);
    ExpectParts(next, 2024, 2, 29, 12, 0, 0);
    // Noon on February 29 plus a day and a half is midnight at the start of March 2.
    ExpectParts(next + COleDateTimeSpan(1, 12, 0, 0), 2024, 3, 2, 0, 0, 0);
    ExpectParts(t - COleDateTimeSpan(0, 12, 0, 1), 2024, 2, 27, 23, 59, 59);
    COleDateTime u = t;
    // 366 days pass over 2024-02-29 and so land on the same calendar day a year later.
    u += COleDateTimeSpan(366, 0, 0, 0);
    ExpectParts(u, 2025, 2, 28, 12, 0, 0);
    u -= COleDateTimeSpan(366, 0, 0, 0);
    EXPECT_TRUE(u == t);

    // Crossing day zero backwards.
    COleDateTime zero;
    ExpectParts(zero - COleDateTimeSpan(0, 6, 0, 0), 1899, 12, 29, 18, 0, 0);
    // Six hours before day zero is -0.25 on the linear scale: day -1 with a fraction of 0.75,
    // stored as -1.75.
    EXPECT_DOUBLE_EQ(-1.75, (zero - COleDateTimeSpan(0, 6, 0, 0)).m_dt);

    COleDateTime a(2024, 1, 1, 0, 0, 0), b(2024, 3, 1, 6, 30, 15);
    COleDateTimeSpan d = b - a;
    EXPECT_EQ(COleDateTimeSpan::valid, d.GetStatus());
    // January has 31 days and February 2024 has 29, which makes 60. The reversed difference below
    // must give the same parts with a minus sign.
    EXPECT_EQ(60, d.GetDays());
    EXPECT_EQ(6, d.GetHours());
    EXPECT_EQ(30, d.GetMinutes());
    EXPECT_EQ(15, d.GetSeconds());
    EXPECT_EQ(-60, (a - b).GetDays());
    EXPECT_EQ(-6, (a - b).GetHours());
    EXPECT_NEAR(60.0 * 24 + 6.5 + 15.0 / 3600, d.GetTotalHours(), 1e-6);

    // Out of range results and invalid operands.
    COleDateTime last(9999, 12, 31, 0, 0, 0);
    // The sum is day 2958466, the first one past the range, so the check on assignment marks it
    // invalid.
    EXPECT_EQ(COleDateTime::invalid, (last + COleDateTimeSpan(1, 0, 0, 0)).GetStatus());
    COleDateTime bad;
    bad.SetDate(2023, 2, 30);
    EXPECT_EQ(COleDateTime::invalid, (bad + COleDateTimeSpan(1.0)).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, (bad - a).GetStatus());
}

TEST(AfxDateTime, WholeDaysRoundHalfASecondAwayFromZero)
{
    COleDateTime a(2024, 1, 1, 0, 0, 0);
    COleDateTime b(a.m_dt + 1.0 - 0.4 / 86400.0);
    EXPECT_EQ(1, (b - a).GetDays());
    EXPECT_EQ(-1, (a - b).GetDays());
    COleDateTime c(a.m_dt + 1.0 - 0.6 / 86400.0);
    EXPECT_EQ(0, (c - a).GetDays());
}

TEST(AfxDateTime, SpanParts)
{
    COleDateTimeSpan s(2, 3, 4, 5);
    EXPECT_EQ(2, s.GetDays());
    EXPECT_EQ(3, s.GetHours());
    EXPECT_EQ(4, s.GetMinutes());
    EXPECT_EQ(5, s.GetSeconds());
    EXPECT_NEAR(2.0 * 86400 + 3 * 3600 + 4 * 60 + 5, s.GetTotalSeconds(), 1e-6);
    // 3:04:05 and 20:55:55 add up to exactly 24 hours, so the smaller parts must all turn to 0 and
    // the days to 3.
    COleDateTimeSpan sum = s + COleDateTimeSpan(0, 20, 55, 55);
    EXPECT_EQ(3, sum.GetDays());
    EXPECT_EQ(0, sum.GetHours());
    EXPECT_EQ(0, sum.GetMinutes());
    EXPECT_EQ(0, sum.GetSeconds());
    EXPECT_TRUE(COleDateTimeSpan(1.0) < COleDateTimeSpan(2.0));
    // Span equality is exact; it holds here because whole days with zero parts add no rounding
    // error.
    EXPECT_TRUE(COleDateTimeSpan(1.0) == COleDateTimeSpan(1, 0, 0, 0));
}

TEST(AfxDateTime, SetDateAndSetTime)
{
    COleDateTime t(2024, 5, 6, 9, 4, 3);
    EXPECT_EQ(0, t.SetDate(2020, 2, 29));
    ExpectParts(t, 2020, 2, 29, 0, 0, 0);
    EXPECT_EQ(0, t.SetTime(13, 14, 15));
    ExpectParts(t, 1899, 12, 30, 13, 14, 15);
    // A refused time also clears the value, so 13:14:15 from the previous call must not survive.
    EXPECT_EQ(1, t.SetTime(25, 0, 0));
    EXPECT_EQ(COleDateTime::invalid, t.GetStatus());
    EXPECT_EQ(0.0, t.m_dt);
}

// Brackets the call between two clock readings, so it needs no fixed time. It relies on the local
// clock not being set back in between.
TEST(AfxDateTime, CurrentTimeMatchesLocalTime)
{
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    COleDateTime now = COleDateTime::GetCurrentTime();
    GetLocalTime(&after);
    before.wMilliseconds = 0;
    after.wMilliseconds = 0;
    EXPECT_EQ(COleDateTime::valid, now.GetStatus());
    EXPECT_TRUE(COleDateTime(before) <= now);
    EXPECT_TRUE(now <= COleDateTime(after));
}

// Compares two routes to each date: a running value advanced by one-day spans, and a fresh one
// built from fields. Noon is used so that days before day zero have a fraction, as in -657434.5.
TEST(AfxDateTime, EveryDayRoundTripsThroughTheDayNumber)
{
    COleDateTime day(100, 1, 1, 12, 0, 0);
    int count = 0;
    int y = 100, m = 1, d = 1;
    // The test keeps its own month table and leap rule, so an error in the tested code cannot
    // cancel itself out.
    static const int dim[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (y <= 9999) {
        COleDateTime made(y, m, d, 12, 0, 0);
        ASSERT_EQ(COleDateTime::valid, made.GetStatus());
        ASSERT_DOUBLE_EQ(day.m_dt, made.m_dt) << y << "-" << m << "-" << d;
        Parts p = PartsOf(day);
        ASSERT_TRUE(p.y == y && p.mo == m && p.d == d && p.h == 12) << y << "-" << m << "-" << d;
        // After 9999-12-31 this makes the running date invalid, but the year then reaches 10000
        // and the loop ends before it is read.
        day += COleDateTimeSpan(1, 0, 0, 0);
        ++count;
        bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        int last = m == 2 && leap ? 29 : dim[m - 1];
        if (++d > last) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    // 657434 days before day zero, 2958465 after it, and day zero itself.
    EXPECT_EQ(2958465 + 657434 + 1, count);
}
