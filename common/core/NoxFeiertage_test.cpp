/*
 * Checks the holiday computation against known dates, list orders, range bounds and filters. The
 * helpers turn dates and whole lists into text, so that one string comparison covers ids, dates
 * and order together. The last test runs over a span of years and builds a line-based report from
 * both calendars, the holiday class and the date helper; it either writes this to the path named
 * by an environment variable or checks a few entries of the first year.
 */
#include "CoreTestUtil.h"
#include "DateHelper.h"
#include "NoxFeiertage.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

namespace {
typedef CNoxFeiertage::NoxFeiertagInfo Info;

std::string Ymd(const CNoxTime& t)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return buf;
}

// Same format as the overload above, so that dates of both calendar types can be compared as text
// in the report.
std::string Ymd(const COleDateTime& t)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return buf;
}

// Gives "id:date" entries parted by single spaces, without one at the end; an empty list gives an
// empty string.
std::string ListText(CNoxArray<Info>& list)
{
    std::string s;
    for (int i = 0; i < list.GetSize(); ++i)
        s += (i ? " " : "") + std::to_string(list[i].id) + ":" + Ymd(list[i].date);
    return s;
}

std::string Easter(int year)
{
    int m, d;
    CNoxFeiertage::GetEasterSunday(year, &m, &d);
    return Ymd(CNoxTime(year, m, d));
}

std::string HolidayOf(int year, int id)
{
    int m, d;
    CNoxFeiertage::GetFeiertagDate(year, id, &m, &d);
    return Ymd(CNoxTime(year, m, d));
}
} // namespace

TEST(NoxFeiertage, EasterAndMovableHolidays)
{
    EXPECT_EQ("2024-03-31", Easter(2024));
    EXPECT_EQ("2025-04-20", Easter(2025));
    EXPECT_EQ("1981-04-19", Easter(1981)); // the D = 57 correction
    EXPECT_EQ("1954-04-18", Easter(1954)); // the d = 28, e = 6, a > 10 correction
    // Easter 2024 is March 31, so these cover an offset back within March (-2), one over the month
    // end (+1) and the long ones of 39, 50 and 60 days.
    EXPECT_EQ("2024-03-29", HolidayOf(2024, 3));
    EXPECT_EQ("2024-04-01", HolidayOf(2024, 2));
    EXPECT_EQ("2024-05-09", HolidayOf(2024, 9));
    EXPECT_EQ("2024-05-20", HolidayOf(2024, 10));
    EXPECT_EQ("2024-05-30", HolidayOf(2024, 11));
    // Preset to 9 so that the zeros below prove that the failing call cleared both values.
    int m = 9, d = 9;
    EXPECT_FALSE(CNoxFeiertage::GetFeiertagDate(2024, 14, &m, &d));
    EXPECT_EQ(0, m);
    EXPECT_EQ(0, d);
}

TEST(NoxFeiertage, YearListInTableOrder)
{
    CNoxArray<Info> list;
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 1, 1), CNoxTime(2024, 12, 31), 7);
    // The order is that of the rules, not of the dates: Good Friday follows Easter Monday, and
    // January 1 comes after November 1 because the civil group is last.
    EXPECT_EQ("1:2024-03-31 2:2024-04-01 3:2024-03-29 4:2024-12-25 5:2024-12-26 7:2024-01-06 9:2024-05-09 "
              "10:2024-05-20 11:2024-05-30 13:2024-11-01 6:2024-01-01 8:2024-05-01 12:2024-10-03",
              ListText(list));
    EXPECT_EQ(3, list[0].kind);
    EXPECT_EQ(4, list[12].kind);
    EXPECT_EQ(0, list[0].date.GetHour());

    // The list still holds 13 entries here; getting just three back shows that each call empties
    // it first.
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 1, 1), CNoxTime(2024, 12, 31), 4);
    EXPECT_EQ("6:2024-01-01 8:2024-05-01 12:2024-10-03", ListText(list));
    for (int filter : {1, 2, 3}) {
        CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 1, 1), CNoxTime(2024, 12, 31), filter);
        EXPECT_EQ(10, list.GetSize()) << filter;
        EXPECT_EQ(1, list[0].id);
        EXPECT_EQ(13, list[9].id);
    }
    // Bit 8 belongs to neither group, so nothing is selected.
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 1, 1), CNoxTime(2024, 12, 31), 8);
    EXPECT_EQ(0, list.GetSize());
    CNoxFeiertage::GetFeiertage(nullptr, CNoxTime(2024, 1, 1), CNoxTime(2024, 12, 31), 7); // no fault
}

TEST(NoxFeiertage, RangeOverTheYearEnd)
{
    CNoxArray<Info> list;
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2023, 12, 20), CNoxTime(2024, 1, 10), 7);
    // The year is the outer order: both 2023 days come first, then within 2024 the religious
    // January 6 precedes the civil January 1.
    EXPECT_EQ("4:2023-12-25 5:2023-12-26 7:2024-01-06 6:2024-01-01", ListText(list));
    // A `to` at midnight includes the holidays of its day; a `from` later
    // that day excludes them.
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 12, 20), CNoxTime(2024, 12, 25), 7);
    EXPECT_EQ("4:2024-12-25", ListText(list));
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 12, 25, 0, 0, 1), CNoxTime(2024, 12, 31), 7);
    EXPECT_EQ("5:2024-12-26", ListText(list));
    // With the bounds reversed inside one year the year loop still runs once, but no date can
    // satisfy both comparisons.
    CNoxFeiertage::GetFeiertage(&list, CNoxTime(2024, 12, 31), CNoxTime(2024, 1, 1), 7);
    EXPECT_EQ(0, list.GetSize());
}

TEST(NoxFeiertage, IsFeiertag)
{
    // The rows vary the time of day, which must not matter, and the filter: October 3 is civil, so
    // filter 1 misses it, while Corpus Christi on May 30, 2024 is found with 2 but not with 4.
    struct Case
    {
        CNoxTime date;
        int filter;
        bool expected;
    } cases[] = {
        {CNoxTime(2024, 10, 3), 7, true},
        {CNoxTime(2024, 10, 3, 15, 0, 0), 7, true},
        {CNoxTime(2024, 5, 1, 10, 0, 0), 4, true},
        {CNoxTime(2024, 10, 3), 1, false},
        {CNoxTime(2024, 5, 30), 2, true},
        {CNoxTime(2024, 5, 30), 4, false},
        {CNoxTime(2024, 12, 31, 23, 59, 59), 7, false},
        {CNoxTime(2024, 12, 26, 23, 59, 59), 7, true},
        {CNoxTime(2024, 7, 15), 7, false},
    };
    for (const Case& c : cases) {
        CNoxTime date = c.date;
        EXPECT_EQ(c.expected, CNoxFeiertage::IsFeiertag(date, c.filter)) << date.ToString().c_str() << " " << c.filter;
    }
}

TEST(NoxFeiertage, Names)
{
    EXPECT_STREQ("Ostersonntag", CNoxFeiertage::GetFeiertagName(1).c_str());
    EXPECT_STREQ("Heilige 3 K\xF6nige", CNoxFeiertage::GetFeiertagName(7).c_str());
    EXPECT_STREQ("Neujahrstag", CNoxFeiertage::GetFeiertagName(6).c_str());
    EXPECT_STREQ("Tag der deutschen Einheit", CNoxFeiertage::GetFeiertagName(12).c_str());
    EXPECT_STREQ("???", CNoxFeiertage::GetFeiertagName(0).c_str());
    EXPECT_STREQ("???", CNoxFeiertage::GetFeiertagName(14).c_str());
    Info empty;
    EXPECT_EQ(0, empty.id);
    EXPECT_EQ(0, empty.kind);
    // A default entry has id and kind 0, which no rule uses, and a date in 1900.
    EXPECT_EQ(1900, empty.date.GetYear());
}

// Writes the holidays, ISO weeks and year-end work days of 1583 to 4099 for
// the independent check on the Linux side (holiday_check.py); without the
// export path it checks the file's first year itself.
TEST(HolidayExport, Years1583To4099)
{
    // Null when the variable is not set; the test then covers 1583 alone and checks the text in
    // memory.
    const wchar_t* path = _wgetenv(L"KELMIO_HOLIDAY_EXPORT");
    int last = path ? 4099 : 1583;
    std::string out;
    char line[160];
    CNoxArray<Info> list;
    CDateHelper::FEIERTAG_LIST project;
    for (int year = 1583; year <= last; ++year) {
        CNoxFeiertage::GetFeiertage(&list, CNoxTime(year, 1, 1), CNoxTime(year, 12, 31), 7);
        // Each report line opens with a letter for its content: N and P for the two holiday lists,
        // W for weeks, Y for the number of weeks in a year, D for work days.
        out += "N " + std::to_string(year);
        for (int i = 0; i < list.GetSize(); ++i)
            out += " " + std::to_string(list[i].id) + ":" + Ymd(list[i].date) + ":" + std::to_string(list[i].kind);
        out += "\n";
        CDateHelper::GetFeiertage(project, COleDateTime(year, 1, 1, 12, 0, 0), COleDateTime(year, 12, 31, 0, 0, 0),
                                  false);
        out += "P " + std::to_string(year);
        for (int i = 0; i < project.GetSize(); ++i)
            out += " " + Ymd(project[i].m_Date) + (project[i].m_bDayOff ? ":1" : ":0");
        out += "\n";
        // Weeks around the year end, by both calendars.
        for (int d = 24; d <= 31; ++d) {
            // The two numbers are the week of the same day by CNoxTime and by CDateHelper, side by
            // side so that a difference shows within one line.
            snprintf(line, sizeof(line), "W %04d-12-%02d %d %d\n", year, d, CNoxTime(year, 12, d).GetCalendarWeek(),
                     CDateHelper::GetCalendarWeek(year, 12, d));
            out += line;
        }
        for (int d = 1; d <= 7; ++d) {
            snprintf(line, sizeof(line), "W %04d-01-%02d %d %d\n", year, d, CNoxTime(year, 1, d).GetCalendarWeek(),
                     CDateHelper::GetCalendarWeek(year, 1, d));
            out += line;
        }
        snprintf(line, sizeof(line), "Y %d %d %d\n", year, CNoxTime::GetWeeksInYear(year),
                 CDateHelper::GetNumberCalendarWeeksForYear(year));
        out += line;
        // Work days from December 20 to January 10 against that span's holidays.
        if (year < 4099) {
            // The span runs into January of the following year, so the last year, 4099, gets no D
            // line.
            COleDateTime from(year, 12, 20, 8, 0, 0), to(year + 1, 1, 10, 17, 0, 0);
            CDateHelper::GetFeiertage(project, from, to, true);
            snprintf(line, sizeof(line), "D %d %d %d\n", year, CDateHelper::GetWorkDays(from, to, project, false),
                     CDateHelper::GetWorkDays(from, to, project, true));
            out += line;
        }
    }
    if (path) {
        // The export run ends after writing; the text checks below belong to the short run.
        ASSERT_TRUE(coretest::WriteAll(path, out));
        return;
    }
    // 1583: Easter on April 10.
    EXPECT_NE(std::string::npos, out.find("N 1583 1:1583-04-10:3 2:1583-04-11:3 3:1583-04-08:3"));
    // P entries carry a day-off flag in place of id and kind; this list opens with the three
    // Easter days and goes on with December 25.
    EXPECT_NE(std::string::npos, out.find("P 1583 1583-04-10:1 1583-04-11:1 1583-04-08:1 1583-12-25:1"));
}
