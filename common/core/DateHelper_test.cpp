/*
 * Checks the date helpers with Google Test against calendar dates whose answers are known
 * beforehand. Dates are built with D and results turned into narrow text, so a failed comparison
 * prints a readable value and an invalid status prints as one fixed word. Names of months and
 * weekdays are compared with what Windows returns for the user's locale, which keeps those tests
 * independent of the language. Several tests use dates before 1899-12-30, where the OLE value is
 * negative and its fraction runs against the order of time.
 */
#include "DateHelper.h"
#include <gtest/gtest.h>
#include <string>

namespace {
typedef CDateHelper::FEIERTAG_INFO Info;

// The status is tested first because the components of an invalid date carry no usable value;
// every such date gives the same word, whatever its m_dt holds.
std::string Text(const COleDateTime& d)
{
    if (d.GetStatus() != COleDateTime::valid)
        return "invalid";
    char buf[40];
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
             d.GetMinute(), d.GetSecond());
    return buf;
}

// UTF-8 lets names with umlauts be compared with byte literals such as K\xC3\xB6nig further down.
std::string DateHelperNarrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

COleDateTime D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return COleDateTime(y, m, d, h, mi, s); }

// The size of 20 passed to Windows includes the terminating null, so a name can have up to 19
// characters.
CString LocaleName(LCTYPE type)
{
    wchar_t buffer[21] = {0};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 20);
    return buffer;
}
} // namespace

TEST(DateHelper, CalendarWeeks)
{
    struct Case
    {
        // Days around New Year can belong to a week of the neighbouring year: 2021-01-03 is a
        // Sunday and still in week 53 of 2020, while 2024-12-30 is a Monday whose Thursday falls
        // in 2025, hence week 1. The last two rows cover the OLE base day and a date far before
        // it.
        int y, m, d, week;
    } cases[] = {
        {2021, 1, 3, 53}, {2021, 1, 4, 1}, {2024, 12, 30, 1}, {2017, 1, 1, 52}, {2020, 12, 31, 53},
        {2014, 12, 29, 1}, {2024, 5, 6, 19}, {1899, 12, 30, 52}, {1800, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.week, CDateHelper::GetCalendarWeek(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
    COleDateTime bad = CDateHelper::CreateInvalid();
    EXPECT_EQ(-1, CDateHelper::GetCalendarWeek(bad));
    // A year has 53 weeks when January 1 is a Thursday, or a Wednesday in a leap year. 2020 began
    // on a Wednesday and was a leap year, 2026 begins on a Thursday, 2024 began on a Monday.
    EXPECT_EQ(53, CDateHelper::GetNumberCalendarWeeksForYear(2020));
    EXPECT_EQ(52, CDateHelper::GetNumberCalendarWeeksForYear(2024));
    EXPECT_EQ(53, CDateHelper::GetNumberCalendarWeeksForYear(2026));
}

TEST(DateHelper, MonthsAndLeapYears)
{
    EXPECT_EQ(30, CDateHelper::GetMonthDays(2023, 13));
    EXPECT_EQ(29, CDateHelper::GetMonthDays(2024, 2));
    EXPECT_EQ(28, CDateHelper::GetMonthDays(1900, 2));
    EXPECT_EQ(31, CDateHelper::GetMonthDays(2023, 12));
    EXPECT_EQ(30, CDateHelper::GetMonthDays(2023, 11));
    // A century is a leap year only when 400 divides it, which holds for 2000 but not for 2100 or
    // the 1900 tested above.
    EXPECT_TRUE(CDateHelper::IsLeapYear(2000));
    EXPECT_FALSE(CDateHelper::IsLeapYear(2100));
    EXPECT_TRUE(CDateHelper::IsLeapYear(D(2024, 6, 1)));
    EXPECT_FALSE(CDateHelper::IsLeapYear(CDateHelper::CreateInvalid()));
}

TEST(DateHelper, NamesFromTheLocale)
{
    EXPECT_EQ(DateHelperNarrow(LocaleName(LOCALE_SMONTHNAME3)), DateHelperNarrow(CDateHelper::GetMonthName(3, true)));
    EXPECT_EQ(DateHelperNarrow(LocaleName(LOCALE_SABBREVMONTHNAME12)), DateHelperNarrow(CDateHelper::GetMonthName(12, false)));
    // Windows numbers its day names from Monday as 1 to Sunday as 7, the helper from Sunday as 0,
    // so index 0 has to match SDAYNAME7.
    EXPECT_EQ(DateHelperNarrow(LocaleName(LOCALE_SDAYNAME7)), DateHelperNarrow(CDateHelper::GetWeekdayName(0, true)));
    EXPECT_EQ(DateHelperNarrow(LocaleName(LOCALE_SABBREVDAYNAME1)), DateHelperNarrow(CDateHelper::GetWeekdayName(1, false)));
    EXPECT_TRUE(CDateHelper::GetMonthName(0, true).IsEmpty());
    EXPECT_TRUE(CDateHelper::GetMonthName(13, true).IsEmpty());
    EXPECT_TRUE(CDateHelper::GetWeekdayName(7, true).IsEmpty());
    EXPECT_TRUE(CDateHelper::GetWeekdayName(-1, false).IsEmpty());
}

TEST(DateHelper, BuildingAndAdjusting)
{
    // Building a new date from the bare m_dt gives it a valid status, so Text shows the stored
    // value instead of the word for invalid.
    EXPECT_EQ("1900-01-01 00:00:00", Text(COleDateTime(CDateHelper::CreateInvalid().m_dt)));
    EXPECT_EQ(COleDateTime::invalid, CDateHelper::CreateInvalid().GetStatus());
    EXPECT_EQ("2024-05-06 23:59:59", Text(CDateHelper::MakeDate(2024, 5, 6, true)));
    EXPECT_EQ("2024-05-06 00:00:00", Text(CDateHelper::MakeDate(2024, 5, 6, false)));
    COleDateTime d = D(2024, 5, 6, 12, 34, 56);
    // The returned date and the argument are both checked, as MakeDay has to change the caller's
    // variable too.
    EXPECT_EQ("2024-05-06 00:00:00", Text(CDateHelper::MakeDay(d, false)));
    EXPECT_EQ("2024-05-06 00:00:00", Text(d));
    EXPECT_EQ("2024-05-06 23:59:59", Text(CDateHelper::MakeDay(d, true)));
    COleDateTime old = D(1899, 12, 29, 6, 0, 0); // a negative OLE value
    // The value here is -1.25: day -1 plus a quarter of a day. Midnight is -1.0, so the fraction
    // must be cut towards zero; rounding down would give -2.0, which is 1899-12-28.
    EXPECT_EQ("1899-12-29 00:00:00", Text(CDateHelper::MakeDay(old, false)));

    d = D(2024, 1, 31, 10, 20, 30);
    CDateHelper::SetYear(d, 2023);
    EXPECT_EQ("2023-01-31 10:20:30", Text(d));
    CDateHelper::SetHour(d, 5);
    CDateHelper::SetMinute(d, 6);
    CDateHelper::SetSecond(d, 7);
    EXPECT_EQ("2023-01-31 05:06:07", Text(d));
    CDateHelper::SetDate(d, 2024, 2, 29);
    EXPECT_EQ("2024-02-29 05:06:07", Text(d));
    CDateHelper::SetTime(d, 23, 0, 1);
    EXPECT_EQ("2024-02-29 23:00:01", Text(d));
    CDateHelper::SetYear(d, 2023); // February 29 in 2023
    EXPECT_EQ("invalid", Text(d));
    // The date is built afresh because the step before left it invalid. January 31 moved to April
    // has no matching day, so the month is not clamped to April 30.
    d = D(2024, 1, 31);
    CDateHelper::SetMonth(d, 4);
    EXPECT_EQ("invalid", Text(d));
    d = D(2024, 1, 31);
    CDateHelper::SetDay(d, 1);
    EXPECT_EQ("2024-01-01 00:00:00", Text(d));
}

TEST(DateHelper, RangesAndOverlaps)
{
    COleDateTime d1 = D(2024, 1, 1), d5 = D(2024, 1, 5), d9 = D(2024, 1, 9), d3 = D(2024, 1, 3);
    // Both ranges share only January 5, so the answer depends on the inclusive flag alone.
    EXPECT_TRUE(CDateHelper::Overlap(d1, d5, d5, d9, true));
    EXPECT_FALSE(CDateHelper::Overlap(d1, d5, d5, d9, false));
    EXPECT_TRUE(CDateHelper::Overlap(d1, d9, d3, d5, false)); // one inside the other
    EXPECT_TRUE(CDateHelper::Between(d5, d1, d5, true));
    EXPECT_FALSE(CDateHelper::Between(d5, d1, d5, false));
    EXPECT_TRUE(CDateHelper::Between(d3, d1, d5, false));
    // As raw OLE values these are -2.75, -1.25 and -1.5, so comparing the numbers would put noon
    // of December 29 before six o'clock. Both checks below fail if Between compares m_dt directly.
    COleDateTime o1 = D(1899, 12, 28, 18, 0, 0), o2 = D(1899, 12, 29, 6, 0, 0), o3 = D(1899, 12, 29, 12, 0, 0);
    EXPECT_TRUE(CDateHelper::Between(o2, o1, o3, false)); // before the base day too
    EXPECT_FALSE(CDateHelper::Between(o3, o1, o2, true));
    EXPECT_TRUE(CDateHelper::DateInRange(D(2024, 1, 5, 0, 0, 0), d1, d5));
    COleDateTime almost = d5;
    // Adding to m_dt directly gives a fraction of a second, which the constructor with whole
    // seconds cannot express.
    almost.m_dt += 0.4 / 86400.0; // within half a second counts as equal
    EXPECT_TRUE(CDateHelper::DateInRange(almost, d1, d5));
    EXPECT_FALSE(CDateHelper::DateInRange(D(2024, 1, 5, 0, 0, 1), d1, d5));
    EXPECT_FALSE(CDateHelper::DateInRange(CDateHelper::CreateInvalid(), d1, d5));
}

TEST(DateHelper, WorkDays)
{
    CDateHelper::FEIERTAG_LIST none, off, notOff;
    off.Add(Info(D(2024, 5, 9), L"Christi Himmelfahrt", true));
    notOff.Add(Info(D(2024, 5, 9, 13, 0, 0), L"Betriebsfest", false));
    // Monday afternoon to Sunday morning is less than six full days, yet all seven calendar days
    // must be looked at. Monday to Friday gives 5, a working Saturday 6, and the holiday on
    // Thursday May 9 brings 5 down to 4.
    COleDateTime mon = D(2024, 5, 6, 15, 0, 0), sun = D(2024, 5, 12, 8, 0, 0);
    EXPECT_EQ(5, CDateHelper::GetWorkDays(mon, sun, none, false));
    EXPECT_EQ(6, CDateHelper::GetWorkDays(mon, sun, none, true));
    EXPECT_EQ(4, CDateHelper::GetWorkDays(mon, sun, off, false));
    EXPECT_EQ(5, CDateHelper::GetWorkDays(mon, sun, notOff, false));
    // A record without day off does not hide an earlier one with it.
    CDateHelper::FEIERTAG_LIST both(off);
    // The record without a day off comes second for the same Thursday, so a search that lets the
    // last match win would return 5.
    both.Add(notOff[0]);
    EXPECT_EQ(4, CDateHelper::GetWorkDays(mon, sun, both, false));
    EXPECT_EQ(0, CDateHelper::GetWorkDays(sun, mon, none, false));
    EXPECT_EQ(1, CDateHelper::GetWorkDays(mon, mon, none, false));
    // The raw values are -1.25 and -1.75, so the end is numerically smaller than the start
    // although it is later on the same day.
    EXPECT_EQ(1, CDateHelper::GetWorkDays(D(1899, 12, 29, 6, 0, 0), D(1899, 12, 29, 18, 0, 0), none, false)); // a Friday
}

TEST(DateHelper, ProjectHolidays)
{
    CDateHelper::FEIERTAG_LIST list;
    // The range starts at noon, yet New Year's Day at midnight must be found, because GetFeiertage
    // widens the range to whole days.
    EXPECT_EQ(13, CDateHelper::GetFeiertage(list, D(2024, 1, 1, 12, 0, 0), D(2024, 12, 31), false));
    for (int i = 0; i < list.GetSize(); ++i) {
        EXPECT_TRUE(list[i].m_strName.IsEmpty());
        EXPECT_TRUE(list[i].m_bDayOff);
    }
    // ASSERT ends the test on a wrong count, since the loop below indexes thirteen entries.
    ASSERT_EQ(13, CDateHelper::GetFeiertage(list, D(2024, 1, 1), D(2024, 12, 31), true));
    // The order is the chart's, not that of the calendar. The movable days follow from Easter on
    // March 31: Good Friday 2 days before, then 1 day after for Ostermontag, 39 for Christi
    // Himmelfahrt, 50 for Pfingstmontag and 60 for Fronleichnam.
    const char* expected[13][2] = {
        {"Ostersonntag", "2024-03-31"},          {"Ostermontag", "2024-04-01"},
        {"Karfreitag", "2024-03-29"},            {"1. Weihnachtsfeiertag", "2024-12-25"},
        {"2. Weihanchtsfeiertag", "2024-12-26"}, {"Neujahr", "2024-01-01"},
        {"Heilige 3 K\xC3\xB6nig", "2024-01-06"}, {"Tag der Arbeit", "2024-05-01"},
        {"Christi Himmelfahrt", "2024-05-09"},   {"Pfingstmontag", "2024-05-20"},
        {"Fronleichnam", "2024-05-30"},          {"Tag der Deutschen Einheit", "2024-10-03"},
        {"Allerheiligen", "2024-11-01"},
    };
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(expected[i][0], DateHelperNarrow(list[i].m_strName));
        EXPECT_EQ(std::string(expected[i][1]) + " 00:00:00", Text(list[i].m_Date));
    }
    // Without the day widening, the chart's own list keeps `to` as given.
    CDateHelper::GetProjectFeiertage(list, D(2024, 12, 20), D(2024, 12, 25), false);
    // The list still held thirteen entries, so a size of 1 also shows that the call replaces the
    // old contents.
    EXPECT_EQ(1, list.GetSize());
    CDateHelper::GetProjectFeiertage(list, D(2024, 12, 20), D(2024, 12, 24, 23, 0, 0), false);
    EXPECT_EQ(0, list.GetSize());
    EXPECT_EQ(1, CDateHelper::GetFeiertage(list, D(2024, 12, 20, 9, 0, 0), D(2024, 12, 25, 0, 0, 0), false));
    // December 26 counts although the range starts at 23:00, and the range crosses into 2025 to
    // pick up Neujahr there.
    EXPECT_EQ(2, CDateHelper::GetFeiertage(list, D(2024, 12, 26, 23, 0, 0), D(2025, 1, 1, 0, 0, 0), false));
    Info blank;
    EXPECT_EQ(COleDateTime::invalid, blank.m_Date.GetStatus());
    // A blank record holds the value 0.0, unlike CreateInvalid, whose value is 1900-01-01.
    EXPECT_EQ(0.0, blank.m_Date.m_dt);
    EXPECT_FALSE(blank.m_bDayOff);
}

TEST(DateHelper, Iso8601)
{
    COleDateTime d = D(2024, 5, 6, 12, 34, 56);
    EXPECT_EQ("20240506", DateHelperNarrow(CDateHelper::ToIso8601(d, false, false)));
    EXPECT_EQ("20240506123456", DateHelperNarrow(CDateHelper::ToIso8601(d, true, false)));
    EXPECT_EQ("2024-05-06", DateHelperNarrow(CDateHelper::ToIso8601(d, false, true)));
    EXPECT_EQ("2024-05-06 12:34:56", DateHelperNarrow(CDateHelper::ToIso8601(d, true, true)));
    struct Case
    {
        // The first text has blanks around it that must not count towards the length. The extended
        // form has 10 characters and is refused by length, while 20240230 has a proper length but
        // names a day that does not exist.
        const wchar_t* text;
        const char* expected;
    } cases[] = {
        {L" 20240506 ", "2024-05-06 00:00:00"},
        {L"20240506123456", "2024-05-06 12:34:56"},
        {L"123456", "1899-12-30 12:34:56"},
        {L"2024-05-06", "invalid"},
        {L"20240230", "invalid"},
        {L"", "invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Text(CDateHelper::FromIso8601(c.text))) << DateHelperNarrow(c.text);
    EXPECT_EQ(0.0, CDateHelper::FromIso8601(L"2024-05-06").m_dt);
}

TEST(DateHelper, NowAndToday)
{
    // The time of day keeps moving, so Today is checked by its year and by being at midnight.
    COleDateTime now = CDateHelper::Now(), today = CDateHelper::Today();
    EXPECT_EQ(now.GetYear(), today.GetYear());
    EXPECT_EQ(0, today.GetHour());
    EXPECT_EQ(0, today.GetSecond());
}
