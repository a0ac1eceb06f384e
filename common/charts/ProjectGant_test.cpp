// The project Gantt window without a window: its records, colour themes and
// holiday calendar. The whole-range holiday checks against python's dateutil
// stay with the date helper (core/holiday_check.py); here the chart's own
// members are checked on known days.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "ProjectGant.h"
#include <stddef.h>
#include <string>
#include <vector>

using charttest::Narrow;

namespace {
// The time of day defaults to midnight because the calendar keeps its holidays at 00:00:00. A day
// built without a time can therefore match a holiday exactly, while one built with 12 as its hour
// does not.
COleDateTime ProjectGantDay(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return COleDateTime(y, m, d, h, mi, s); }

// Dates are compared as text by whole seconds, so a tiny rounding difference in the double behind
// COleDateTime does not matter and a failure prints a readable day. The text has 19 characters,
// which fits the buffer of 40.
std::string ProjectGantDateText(const COleDateTime& d)
{
    char buffer[40];
    snprintf(buffer, sizeof(buffer), "%02d.%02d.%04d %02d:%02d:%02d", d.GetDay(), d.GetMonth(), d.GetYear(),
             d.GetHour(), d.GetMinute(), d.GetSecond());
    return buffer;
}

// The window's calendar with its holiday list filled for 2024 to 2026, as
// SetRange fills it for the displayed range.
class ProjectGantCalendar : public ::testing::Test
{
protected:
    // gtest builds a new fixture and runs this before each test, so a configuration set in one
    // test does not reach the next. Without the SetRange call the holiday list stays empty and
    // IsFeiertag answers false even for Christmas Day.
    void SetUp() override { gant.SetRange(ProjectGantDay(2024, 1, 1), ProjectGantDay(2026, 12, 31)); }
    CProjectGant gant;
};

// The schema as its 35 colours in slot order (the flags left out).
std::vector<COLORREF> Colours(const PROJECTGANT_COLORS& c)
{
    // Reads the schema as two runs of adjacent COLORREFs: 30 from crHeader1 to crHeaderFrame, then
    // 5 from crHeaderText to crTodayText. The two flags lie between the runs and are skipped, so
    // callers compare them separately. The counts rest on the layout that the FieldOrder test pins
    // down; a new colour in the structure means changing 30 or 5 as well.
    const COLORREF* front = &c.crHeader1;
    const COLORREF* back = &c.crHeaderText;
    std::vector<COLORREF> out(front, front + 30);
    out.insert(out.end(), back, back + 5);
    return out;
}

// The distance in bytes between the start of a live record and one of its fields. The field has to
// belong to the very object passed as record, otherwise the result is the distance between two
// unrelated objects.
template <class T, class F> ptrdiff_t Offset(const T& record, const F& field)
{
    return (const char*)&field - (const char*)&record;
}

// True when the offsets rise strictly in the given order.
bool Rising(const std::vector<ptrdiff_t>& offsets)
{
    // Compares each offset with the one before it, so an empty list or a single offset passes.
    // Equal neighbours fail: {0, 1, 8} is rising, {0, 8, 8} is not. Gaps are not noticed, which is
    // why FieldOrder also checks some exact offsets.
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] <= offsets[i - 1])
            return false;
    return true;
}
} // namespace

// ---- holidays ---------------------------------------------------------------------------

TEST(ProjectGantHolidays, TheYear2025InTableOrder)
{
    // The list comes in the order of the holiday table, not by date: Easter Sunday stands first
    // although New Year is earlier. The movable days follow from Easter, here 20 April: Good
    // Friday is 2 days before it, Ascension Day 39 days after it (29 May), Whit Monday 50 (9 June)
    // and Corpus Christi 60 (19 June).
    CProjectGant gant;
    CNoxArray<QOR_FEIERTAG> list;
    gant.GetFeiertage(&list, ProjectGantDay(2025, 1, 1), ProjectGantDay(2025, 12, 31, 23, 59, 59), true);
    const char* expected[13][2] = {
        {"Ostersonntag", "20.04.2025"},        {"Ostermontag", "21.04.2025"},
        {"Karfreitag", "18.04.2025"},          {"1. Weihnachtsfeiertag", "25.12.2025"},
        {"2. Weihanchtsfeiertag", "26.12.2025"}, {"Neujahr", "01.01.2025"},
        {"Heilige 3 K?nig", "06.01.2025"},     {"Tag der Arbeit", "01.05.2025"},
        {"Christi Himmelfahrt", "29.05.2025"}, {"Pfingstmontag", "09.06.2025"},
        {"Fronleichnam", "19.06.2025"},        {"Tag der Deutschen Einheit", "03.10.2025"},
        {"Allerheiligen", "01.11.2025"},
    };
    // An assertion that ends the test, because the loop below indexes the list up to 12 and must
    // not run over a shorter one.
    ASSERT_EQ(13, list.GetSize());
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(expected[i][0], Narrow(list[i].strName)) << i;
        EXPECT_EQ(std::string(expected[i][1]) + " 00:00:00", ProjectGantDateText(list[i].dtDate)) << i;
        EXPECT_EQ(3, list[i].nFlags) << i;
    }
    // The narrowed text shows the umlaut as a question mark, so the comparison in the loop cannot
    // tell which letter was there. Comparing the wide string checks the letter itself.
    EXPECT_EQ(CString(L"Heilige 3 K\u00f6nig"), list[6].strName);

    // Without names: the same days, every name empty.
    CNoxArray<QOR_FEIERTAG> plain;
    gant.GetFeiertage(&plain, ProjectGantDay(2025, 1, 1), ProjectGantDay(2025, 12, 31, 23, 59, 59), false);
    ASSERT_EQ(13, plain.GetSize());
    for (int i = 0; i < 13; ++i) {
        EXPECT_TRUE(plain[i].strName.IsEmpty()) << i;
        EXPECT_EQ(ProjectGantDateText(list[i].dtDate), ProjectGantDateText(plain[i].dtDate)) << i;
        EXPECT_EQ(3, plain[i].nFlags) << i;
    }
    // A null list is left alone.
    gant.GetFeiertage(nullptr, ProjectGantDay(2025, 1, 1), ProjectGantDay(2025, 12, 31), true);
}

TEST(ProjectGantHolidays, EasterOfKnownYears)
{
    // By the well-known Gauss formula 1981 would come out as 26 April and 1954 as 25 April; the
    // exceptions pull both back by a week, to the 19th and the 18th. Easter Sunday is read from
    // index 0, which relies on the table order of the list.
    CProjectGant gant;
    // 1981 and 1954 are the two exceptions of the Easter rule.
    const struct
    {
        int year;
        const char* easter;
    } cases[] = {{2024, "31.03.2024"}, {1981, "19.04.1981"}, {1954, "18.04.1954"}, {2025, "20.04.2025"}};
    for (const auto& c : cases) {
        CNoxArray<QOR_FEIERTAG> list;
        gant.GetFeiertage(&list, ProjectGantDay(c.year, 1, 1), ProjectGantDay(c.year, 12, 31), true);
        ASSERT_EQ(13, list.GetSize()) << c.year;
        EXPECT_EQ("Ostersonntag", Narrow(list[0].strName));
        EXPECT_EQ(std::string(c.easter) + " 00:00:00", ProjectGantDateText(list[0].dtDate)) << c.year;
    }
    // In 2024 Easter Sunday is 31 March, so Easter Monday has to cross into the next month.
    CNoxArray<QOR_FEIERTAG> list;
    gant.GetFeiertage(&list, ProjectGantDay(2024, 1, 1), ProjectGantDay(2024, 12, 31), true);
    EXPECT_EQ("01.04.2024 00:00:00", ProjectGantDateText(list[1].dtDate)) << "Ostermontag";
}

TEST(ProjectGantHolidays, TwoYearsAndInclusiveEnds)
{
    CProjectGant gant;
    CNoxArray<QOR_FEIERTAG> list;
    // Each year contributes its 13 holidays as one block, the earlier year first. Index 13 is
    // therefore the first table row of 2025, again Easter Sunday.
    gant.GetFeiertage(&list, ProjectGantDay(2024, 1, 1), ProjectGantDay(2025, 12, 31), true);
    ASSERT_EQ(26, list.GetSize());
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(i < 13 ? 2024 : 2025, list[i].dtDate.GetYear()) << i;
    EXPECT_EQ("Ostersonntag", Narrow(list[13].strName));

    // Both ends count when they fall on 00:00:00 of a holiday.
    gant.GetFeiertage(&list, ProjectGantDay(2025, 5, 1), ProjectGantDay(2025, 10, 3), true);
    // The list still held 26 entries when it was passed in again, and just five names are expected
    // now. GetFeiertage therefore has to replace the old content instead of appending to it.
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(Narrow(list[i].strName));
    EXPECT_EQ((std::vector<std::string>{"Tag der Arbeit", "Christi Himmelfahrt", "Pfingstmontag", "Fronleichnam",
                                        "Tag der Deutschen Einheit"}),
              names);
}

TEST(ProjectGantHolidays, CalendarWeeks)
{
    // The weeks follow ISO 8601, where a week belongs to the year that holds its Thursday. Friday
    // 1 January 2021 still lies in week 53 of 2020, and Monday 30 December 2024 already opens week
    // 1 of 2025. By the same rule 4 January falls into week 1 of every year, which the loop uses.
    CProjectGant gant;
    EXPECT_EQ(53, gant.GetCalendarWeek(ProjectGantDay(2021, 1, 1)));
    EXPECT_EQ(1, gant.GetCalendarWeek(ProjectGantDay(2024, 12, 30)));
    EXPECT_EQ(1, gant.GetCalendarWeek(ProjectGantDay(2024, 12, 30, 23, 59, 59)));
    for (int year = 2019; year <= 2030; ++year)
        EXPECT_EQ(1, gant.GetCalendarWeek(ProjectGantDay(year, 1, 4))) << year;
    // The date value itself is a good one; the status alone makes it invalid. GetCalendarWeek has
    // to look at the status and answer -1, which cannot be mistaken for a week.
    COleDateTime invalid = ProjectGantDay(2025, 1, 1);
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(-1, gant.GetCalendarWeek(invalid));
}

TEST_F(ProjectGantCalendar, IsFeiertagOnlyAtMidnight)
{
    // The name starts with a text so that the miss at noon shows its effect: IsFeiertag empties
    // the name when the day is no holiday, and a caller does not keep the name of an earlier hit.
    CString name = L"vorher";
    // The dates are named variables because IsFeiertag takes its day by non-const reference, to
    // which a temporary does not bind.
    COleDateTime noon = ProjectGantDay(2025, 12, 25, 12, 0, 0);
    EXPECT_FALSE(gant.IsFeiertag(noon, &name));
    EXPECT_TRUE(name.IsEmpty());
    COleDateTime midnight = ProjectGantDay(2025, 12, 25);
    EXPECT_TRUE(gant.IsFeiertag(midnight, &name));
    EXPECT_EQ("1. Weihnachtsfeiertag", Narrow(name));
    EXPECT_TRUE(gant.IsFeiertag(midnight, nullptr));
    COleDateTime workday = ProjectGantDay(2025, 12, 23);
    EXPECT_FALSE(gant.IsFeiertag(workday, nullptr));

    // Outside the holiday list of the displayed range nothing is a holiday.
    CProjectGant fresh;
    EXPECT_FALSE(fresh.IsFeiertag(midnight, nullptr));
}

// A subclass that knows other holidays supplies them to every day-off test.
class CGantWithCompanyHoliday : public CProjectGant
{
public:
    bool IsFeiertag(COleDateTime& day, CString* name) override
    {
        // The comparison includes the time of day, so the extra holiday, like those of the base
        // class, is met at midnight and not at noon.
        if (day == COleDateTime(2025, 3, 12, 0, 0, 0)) {
            // Callers that just want the yes or no pass a null name.
            if (name)
                *name = L"Betriebsausflug";
            return true;
        }
        // All other days go to the base class, so the public holidays stay in force and the name
        // is handled there. An override that returned false here would lose Christmas and Easter.
        return CProjectGant::IsFeiertag(day, name);
    }
};

// The last argument says whether weekends count as days off besides the holidays. A day that is
// both counts once: in the Easter case Sunday 20 April is a holiday too, and the result 4 stands
// for 18, 19, 20 and 21 April.
TEST_F(ProjectGantCalendar, DaysOffInARange)
{
    // A plain weekend (8 and 9 March 2025), and the Whitsun weekend whose
    // Monday is a holiday: the stretched range reaches that Monday.
    EXPECT_EQ(2, gant.GetFeiertageInRange(ProjectGantDay(2025, 3, 8), ProjectGantDay(2025, 3, 9), true));
    EXPECT_EQ(3, gant.GetFeiertageInRange(ProjectGantDay(2025, 6, 7), ProjectGantDay(2025, 6, 8), true));
    EXPECT_EQ(0, gant.GetFeiertageInRange(ProjectGantDay(2025, 3, 8), ProjectGantDay(2025, 3, 9), false));
    // Times of day are cut off: Friday noon to Monday morning.
    EXPECT_EQ(2, gant.GetFeiertageInRange(ProjectGantDay(2025, 3, 7, 12), ProjectGantDay(2025, 3, 10, 8), true));
    // Easter week, Monday to Sunday: Good Friday, the weekend and, reached by
    // the stretch, Easter Monday.
    EXPECT_EQ(4, gant.GetFeiertageInRange(ProjectGantDay(2025, 4, 14), ProjectGantDay(2025, 4, 20), true));
    // Reversed or invalid ranges meet nothing.
    EXPECT_EQ(0, gant.GetFeiertageInRange(ProjectGantDay(2025, 3, 9), ProjectGantDay(2025, 3, 8), true));
    COleDateTime invalid = ProjectGantDay(2025, 3, 8);
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(0, gant.GetFeiertageInRange(invalid, ProjectGantDay(2025, 3, 9), true));

    CGantWithCompanyHoliday company;
    // The subclass object has its own holiday list and needs its own range; the list of the
    // fixture's window does not serve it.
    company.SetRange(ProjectGantDay(2025, 1, 1), ProjectGantDay(2025, 12, 31));
    EXPECT_EQ(1, company.GetFeiertageInRange(ProjectGantDay(2025, 3, 10), ProjectGantDay(2025, 3, 14), false));
    EXPECT_EQ(0, gant.GetFeiertageInRange(ProjectGantDay(2025, 3, 10), ProjectGantDay(2025, 3, 14), false));
    company.SetConfig(GANTCFG_HOLIDAYS);
    // Monday to Friday are five days, less the company holiday on Wednesday 12 March. GetWorkDays
    // thus reaches the overridden IsFeiertag as well, not just GetFeiertageInRange.
    EXPECT_EQ(4, company.GetWorkDays(ProjectGantDay(2025, 3, 10), ProjectGantDay(2025, 3, 14)));
}

TEST_F(ProjectGantCalendar, SpanMovedPastDaysOff)
{
    // CalcFeiertagSpan changes both dates in place and keeps the length as working days. From 7 to
    // 11 June are five calendar days; after the call the span holds the five working days 10, 11,
    // 12, 13 and 16 June, with 14 and 15 June skipped as a weekend. The end keeps its 23:59:59.
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_WEEKENDSOFF);
    // Saturday 7 June to Wednesday 11 June 2025: the start moves past the
    // weekend and Whit Monday to Tuesday; the end stretches over the next
    // weekend.
    COleDateTime start = ProjectGantDay(2025, 6, 7), end = ProjectGantDay(2025, 6, 11, 23, 59, 59);
    gant.CalcFeiertagSpan(start, end);
    EXPECT_EQ("10.06.2025 00:00:00", ProjectGantDateText(start));
    EXPECT_EQ("16.06.2025 23:59:59", ProjectGantDateText(end));

    // Without weekends off only the holiday counts.
    gant.SetConfig(GANTCFG_HOLIDAYS);
    // Both dates are set again because the first call overwrote them. Now Whit Monday alone is
    // skipped, so the five days are 7, 8, 10, 11 and 12 June.
    start = ProjectGantDay(2025, 6, 7);
    end = ProjectGantDay(2025, 6, 11, 23, 59, 59);
    gant.CalcFeiertagSpan(start, end);
    EXPECT_EQ("07.06.2025 00:00:00", ProjectGantDateText(start));
    EXPECT_EQ("12.06.2025 23:59:59", ProjectGantDateText(end));
}

TEST_F(ProjectGantCalendar, WorkDaysCountBothEnds)
{
    // The value 9 is the configuration a new window reports, as AddEntryWithoutAWindow checks. The
    // cases show its effect: holidays are taken out, weekends are worked. In the Easter fortnight
    // ten weekdays lose Good Friday and Easter Monday, which leaves 8.
    const struct
    {
        COleDateTime from, to;
        DWORD config;
        int expected;
        const char* what;
    } cases[] = {
        {ProjectGantDay(2025, 3, 10), ProjectGantDay(2025, 3, 14), 9, 5, "Monday to Friday"},
        {ProjectGantDay(2025, 3, 10, 10), ProjectGantDay(2025, 3, 14, 8), 9, 5, "Monday 10:00 to Friday 08:00"},
        {ProjectGantDay(2025, 3, 14), ProjectGantDay(2025, 3, 15), 9 | GANTCFG_WEEKENDSOFF, 1, "Friday to Saturday, weekends off"},
        {ProjectGantDay(2025, 3, 14), ProjectGantDay(2025, 3, 15), 9, 2, "Friday to Saturday, weekends worked"},
        {ProjectGantDay(2025, 3, 10), ProjectGantDay(2025, 3, 23), 9 | GANTCFG_WEEKENDSOFF, 10, "two weeks"},
        {ProjectGantDay(2025, 10, 3), ProjectGantDay(2025, 10, 3), 9, 0, "a single holiday"},
        {ProjectGantDay(2025, 3, 10), ProjectGantDay(2025, 3, 10), 9, 1, "a single work day"},
        {ProjectGantDay(2025, 3, 14), ProjectGantDay(2025, 3, 10), 9, 0, "from after to"},
        {ProjectGantDay(2025, 4, 14), ProjectGantDay(2025, 4, 25), 9 | GANTCFG_WEEKENDSOFF, 8, "Easter fortnight"},
    };
    for (const auto& c : cases) {
        // The configuration stays in the window from one case to the next, so it is set for each
        // case before counting.
        gant.SetConfig(c.config);
        EXPECT_EQ(c.expected, gant.GetWorkDays(c.from, c.to)) << c.what;
    }
}

// A bar counts the working days from its first to its last day; days off
// behind its end do not count against it. An automatically ordered bar
// then ends on the day on which its working days are done.
TEST(ProjectGantEntries, BarsCountTheirWorkingDays)
{
    CProjectGant gant;
    // Range and configuration come before the entries, because nDays is computed while AddEntry
    // runs and needs the holiday list and the weekend setting by then.
    gant.SetRange(ProjectGantDay(2027, 1, 1), ProjectGantDay(2027, 12, 31));
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_WEEKENDSOFF);
    const struct
    {
        // The first case is the delicate one: 16 to 24 March are nine calendar days, less the
        // weekend of the 20th and 21st, which gives 7. Good Friday on the 26th lies two days
        // behind the end and must not be taken off.
        COleDateTime from, to;
        int days;
        const char* what;
    } cases[] = {
        // Tuesday to Wednesday of the next week, before Good Friday and
        // Easter Monday.
        {ProjectGantDay(2027, 3, 16), ProjectGantDay(2027, 3, 24), 7, "16.3.-24.3.2027"},
        // Two weeks with Ascension Day on the Thursday.
        {ProjectGantDay(2027, 5, 3), ProjectGantDay(2027, 5, 14), 9, "3.5.-14.5.2027"},
        {ProjectGantDay(2027, 3, 26), ProjectGantDay(2027, 3, 29), 0, "Good Friday to Easter Monday"},
        {ProjectGantDay(2027, 3, 25), ProjectGantDay(2027, 3, 25), 1, "one day before Easter"},
    };
    for (const auto& c : cases) {
        // A new record for each case, since AddEntry writes the normalised dates and the day count
        // back into the caller's record.
        PROJECTGANT_ENTRY e;
        e.dtStart = c.from;
        e.dtEnd = c.to;
        gant.AddEntry(&e);
        // The entries of earlier cases stay in the window, so the one just added is found at the
        // last index.
        EXPECT_EQ(c.days, gant.GetEntry(gant.GetCount() - 1)->nDays) << c.what;
    }

    // 16.3.-24.3. and then a bar of 9 working days: from Thursday 25.3.
    // over Easter to Thursday 8.4.2027.
    CProjectGant plan;
    plan.SetRange(ProjectGantDay(2027, 1, 1), ProjectGantDay(2027, 12, 31));
    plan.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_WEEKENDSOFF);
    // The second bar's own dates in May matter for their length alone, nine working days.
    // AutoOrder gives it a new place right after the first bar.
    PROJECTGANT_ENTRY first, second;
    first.dtStart = ProjectGantDay(2027, 3, 16);
    first.dtEnd = ProjectGantDay(2027, 3, 24);
    second.dtStart = ProjectGantDay(2027, 5, 3);
    second.dtEnd = ProjectGantDay(2027, 5, 14);
    plan.AddEntry(&first);
    plan.AddEntry(&second);
    // AutoOrder receives the address of the pointer and moves it on: it goes in pointing to entry
    // 0, the bar to follow, and comes back pointing to entry 1, the bar that was placed.
    PROJECTGANT_ENTRY* p = plan.GetEntry(0);
    plan.AutoOrder(&p);
    ASSERT_EQ(plan.GetEntry(1), p);
    // The first bar ends on Wednesday 24 March, so the second starts the day after. Its nine
    // working days are 25, 30 and 31 March and 1, 2, 5, 6, 7 and 8 April; Good Friday to Easter
    // Monday and the weekend of 3 and 4 April do not count.
    EXPECT_EQ("25.03.2027 00:00:00", ProjectGantDateText(p->dtStart));
    EXPECT_EQ("08.04.2027 23:59:59", ProjectGantDateText(p->dtEnd));
    EXPECT_EQ(9, plan.GetWorkDays(p->dtStart, p->dtEnd));
}

// ---- tool tip ---------------------------------------------------------------------------

namespace {
// Gives the test the window's own tip object, so that the tip can be opened directly, without a
// created Gantt window, mouse moves or timers.
class CTipProbe : public CProjectGant
{
public:
    CQorToolTip& Tip() { return m_ToolTip; }
};
} // namespace

TEST(ProjectGantToolTip, AWindowlessGantLeavesAnotherTipOpen)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Eigner", WS_POPUP, CRect(400, 300, 600, 400), nullptr, 0));
    CQorToolTip other;
    other.OpenTip(&owner, CPoint(450, 350), L"Hinweis eines anderen Fensters", false);
    ASSERT_TRUE(other.IsOpen());
    HWND tipWindow = other.GetTipWindow();
    {
        // The inner block matters: the destructor runs at its closing brace, and the checks behind
        // it show that destroying a Gantt window leaves a tip belonging to another object open.
        CProjectGant gant;
        EXPECT_EQ(CString(L"1.5.1.51"), gant.GetVersion());
    }
    EXPECT_TRUE(other.IsOpen());
    EXPECT_EQ(&other, CQorToolTip::GetOpenTip());
    EXPECT_TRUE(::IsWindow(tipWindow));
    // Closed before the second half, which expects the Gantt window's own tip to be the open one.
    other.CloseTip();

    // A tip that the window itself shows goes with the window.
    {
        CTipProbe gant;
        gant.Tip().OpenTip(&owner, CPoint(450, 350), L"Hinweis des Balkens", false);
        ASSERT_EQ(&gant.Tip(), CQorToolTip::GetOpenTip());
        // The handle is fetched while the tip object still exists. After the block the object is
        // gone, and IsWindow on the saved handle is what shows that the tip's window went with it.
        tipWindow = gant.Tip().GetTipWindow();
    }
    EXPECT_EQ(nullptr, CQorToolTip::GetOpenTip());
    EXPECT_FALSE(::IsWindow(tipWindow));
    owner.DestroyWindow();
}

// ---- records ----------------------------------------------------------------------------

TEST(ProjectGantRecords, EntryDefaultsAndCopies)
{
    PROJECTGANT_ENTRY e;
    EXPECT_FALSE(e.bHeadline);
    EXPECT_FALSE(e.bMoveable);
    EXPECT_EQ(0x0001, e.wStyle);
    EXPECT_EQ(0xF0F0F0u, e.crBar);
    EXPECT_EQ(0xF0B0B0u, e.crBarGradient);
    // The value 0.0 with the status valid is a real date, 30 December 1899, and not a mark for a
    // missing one. A caller has to set both dates of a bar before adding it.
    EXPECT_EQ(0.0, e.dtStart.m_dt);
    EXPECT_EQ(COleDateTime::valid, e.dtStart.GetStatus());
    EXPECT_EQ(0.0, e.dtEnd.m_dt);
    EXPECT_EQ(0x000000u, e.crHeadlineShadow);
    EXPECT_EQ(0xFFFFFFu, e.crHeadlineText);
    EXPECT_EQ(0x80FFFFu, e.crStripes);
    EXPECT_EQ(0x00FF00u, e.crProgress);
    EXPECT_EQ(-1, e.nUser1);
    EXPECT_EQ(-1, e.nUser2);
    EXPECT_EQ(0, e.nUser3);
    EXPECT_EQ(20, e.nRowHeight);
    // A height below 1 means the full row, so a default bar fills its row of 20 pixels.
    EXPECT_EQ(-1, e.nBarHeight);
    EXPECT_EQ(0, e.nDays);
    EXPECT_TRUE(e.rcBar.IsRectNull());

    e.strText = L"Montage";
    e.strToolTip = L"<HEADER>Titel</HEADER>Text";
    e.strRowKey = L"A";
    // Both ways of copying are taken before the original changes. CString copies can share one
    // buffer until one of them is written to, so the original is then altered in three different
    // ways, and the copies must keep the old texts.
    PROJECTGANT_ENTRY copy(e);
    PROJECTGANT_ENTRY assigned;
    assigned = e;
    e.strText.SetAt(0, L'X');
    e.strToolTip.Empty();
    e.strRowKey += L"B";
    EXPECT_EQ("Montage", Narrow(copy.strText));
    EXPECT_EQ("<HEADER>Titel</HEADER>Text", Narrow(copy.strToolTip));
    EXPECT_EQ("A", Narrow(copy.strRowKey));
    EXPECT_EQ("Montage", Narrow(assigned.strText));
}

TEST(ProjectGantRecords, EventResetKeepsTheDay)
{
    PROJECTGANT_EVENT ev;
    EXPECT_EQ(-1, ev.nIndex);
    EXPECT_EQ(0u, ev.dwKind);
    EXPECT_EQ(0.0, ev.dtDay.m_dt);
    // Each field gets a value that differs from its cleared state; otherwise a field that Reset
    // forgot would go unnoticed.
    ev.x = 5;
    ev.y = 6;
    ev.dwKind = GANTEV_DAYLOAD;
    ev.nIndex = 3;
    // The two records live on the stack. Reset may drop the pointers to them but must not free
    // what they point to, since the event does not own it.
    PROJECTGANT_ENTRY entry;
    PROJECTGANT_OWNERDRAW draw;
    ev.pEntry = &entry;
    ev.pOwnerDraw = &draw;
    ev.wReserved = 7;
    ev.dtDay = ProjectGantDay(2025, 6, 9);
    ev.fLoad = 50.0f;
    ev.nDayOfWeek = 2;
    ev.Reset();
    EXPECT_EQ(0, ev.x);
    EXPECT_EQ(0, ev.y);
    EXPECT_EQ(0u, ev.dwKind);
    EXPECT_EQ(-1, ev.nIndex);
    EXPECT_EQ(nullptr, ev.pEntry);
    EXPECT_EQ(nullptr, ev.pOwnerDraw);
    EXPECT_EQ(0, ev.wReserved);
    EXPECT_EQ(0.0f, ev.fLoad);
    EXPECT_EQ(0, ev.nDayOfWeek);
    // The day is the one field that survives Reset, so code that reuses an event for another day
    // has to set dtDay itself.
    EXPECT_EQ("09.06.2025 00:00:00", ProjectGantDateText(ev.dtDay));

    PROJECTGANT_OWNERDRAW od;
    EXPECT_TRUE(od.rc.IsRectNull());
    EXPECT_EQ(0, od.nWidth);
    EXPECT_EQ(0, od.nHeight);
}

TEST(ProjectGantRecords, FieldOrder)
{
    PROJECTGANT_ENTRY e;
    EXPECT_EQ(0, Offset(e, e.bHeadline));
    // The fields are listed in the order of their declaration, and the list has to follow when a
    // field is added. Exchanging two fields makes an offset fall and fails here.
    EXPECT_TRUE(Rising({Offset(e, e.bHeadline), Offset(e, e.bMoveable), Offset(e, e.dtStart), Offset(e, e.dtEnd),
                        Offset(e, e.strText), Offset(e, e.crBar), Offset(e, e.crBarGradient), Offset(e, e.wStyle),
                        Offset(e, e.crHeadlineShadow), Offset(e, e.crHeadlineText), Offset(e, e.crStripes),
                        Offset(e, e.crProgress), Offset(e, e.crMilestone), Offset(e, e.nUser1), Offset(e, e.nUser2),
                        Offset(e, e.nUser3), Offset(e, e.strToolTip), Offset(e, e.nRowHeight),
                        Offset(e, e.strRowKey), Offset(e, e.nBarHeight), Offset(e, e.dProgress),
                        Offset(e, e.nLinkTo), Offset(e, e.nDays), Offset(e, e.nRowY), Offset(e, e.rcBar)}));
    PROJECTGANT_EVENT ev;
    EXPECT_EQ(0, Offset(ev, ev.x));
    EXPECT_TRUE(Rising({Offset(ev, ev.x), Offset(ev, ev.y), Offset(ev, ev.dwKind), Offset(ev, ev.nIndex),
                        Offset(ev, ev.pEntry), Offset(ev, ev.pOwnerDraw), Offset(ev, ev.wReserved),
                        Offset(ev, ev.dtDay), Offset(ev, ev.fLoad), Offset(ev, ev.nDayOfWeek)}));
    // The fixed layout that host programs read through lParam.
    EXPECT_EQ(4, Offset(ev, ev.y));
    // These numbers hold for a build with 8-byte pointers: four fields of 4 bytes put pEntry at
    // 16, and the pointer itself takes the space up to 24.
    EXPECT_EQ(8, Offset(ev, ev.dwKind));
    EXPECT_EQ(12, Offset(ev, ev.nIndex));
    EXPECT_EQ(16, Offset(ev, ev.pEntry));
    EXPECT_EQ(24, Offset(ev, ev.pOwnerDraw));
    PROJECTGANT_OWNERDRAW od;
    EXPECT_TRUE(Rising({Offset(od, od.pDC), Offset(od, od.rc), Offset(od, od.nWidth), Offset(od, od.nHeight)}));
    PROJECTGANT_COLORS c;
    EXPECT_EQ(0, Offset(c, c.crHeader1));
    // With 4 bytes a colour, crHeaderFrame as the thirtieth colour starts at 116. The flags follow
    // at 120 and 121, and crHeaderText starts at 124, the next multiple of 4. The function Colours
    // depends on exactly this arrangement.
    EXPECT_EQ((ptrdiff_t)(29 * sizeof(COLORREF)), Offset(c, c.crHeaderFrame));
    EXPECT_EQ((ptrdiff_t)(30 * sizeof(COLORREF)), Offset(c, c.bHeaderShadow));
    EXPECT_EQ(Offset(c, c.bHeaderShadow) + 1, Offset(c, c.bBarTextShadow));
    EXPECT_TRUE(Rising({Offset(c, c.bBarTextShadow), Offset(c, c.crHeaderText), Offset(c, c.crHeaderTextShadow),
                        Offset(c, c.crBarTextShadow), Offset(c, c.crBarText), Offset(c, c.crTodayText)}));
    EXPECT_EQ(Offset(c, c.crHeaderText) + (ptrdiff_t)(4 * sizeof(COLORREF)), Offset(c, c.crTodayText));
    QOR_FEIERTAG h;
    EXPECT_TRUE(Rising({Offset(h, h.strName), Offset(h, h.dtDate), Offset(h, h.nFlags)}));
    EXPECT_EQ(3, h.nFlags);
    EXPECT_TRUE(h.strName.IsEmpty());
    EXPECT_EQ(0.0, h.dtDate.m_dt);
    EXPECT_EQ(COleDateTime::valid, h.dtDate.GetStatus());
}

// ---- colour themes ----------------------------------------------------------------------

TEST(ProjectGantThemes, TheFourSchemas)
{
    // CreateColorSchema returns a schema by value and leaves the window's own alone. The check
    // against the light schema further down runs after all the calls to it, so a call that changed
    // the window would show there.
    CProjectGant gant;
    PROJECTGANT_COLORS dark = gant.CreateColorSchema(CProjectGant::THEME_DARK);
    PROJECTGANT_COLORS light = gant.CreateColorSchema(CProjectGant::THEME_LIGHT);
    PROJECTGANT_COLORS blue = gant.CreateColorSchema(CProjectGant::THEME_BLUE);
    PROJECTGANT_COLORS gray = gant.CreateColorSchema(CProjectGant::THEME_GRAY);

    // Slots count in steps of 4 bytes from the start of the structure. The two flags share slot
    // 30, so the first text colour, at offset 124, is slot 31.
    EXPECT_EQ(0xFA9800u, dark.crHeaderText) << "slot 31";
    EXPECT_EQ(0x302D2Du, dark.crHeader1);
    EXPECT_EQ(0xD0D0D0u, dark.crTodayText);
    EXPECT_FALSE(dark.bHeaderShadow);
    EXPECT_FALSE(dark.bBarTextShadow);
    EXPECT_EQ(0xF0F0F0u, light.crHeader1) << "slot 0";
    EXPECT_EQ(0xFFFFFFu, light.crBackground);
    EXPECT_EQ(0xF0C0C0u, light.crWeekNumberOutline);
    EXPECT_TRUE(light.bHeaderShadow);
    EXPECT_TRUE(light.bBarTextShadow);
    EXPECT_EQ(0xF3E9D8u, blue.crBackground);
    EXPECT_EQ(0xF1F1F1u, blue.crHeaderText);
    EXPECT_FALSE(blue.bHeaderShadow);
    EXPECT_TRUE(blue.bBarTextShadow);
    EXPECT_EQ(0x0000FFu, gray.crSelection1);
    EXPECT_EQ(0x00FF00u, gray.crSelection2);
    EXPECT_EQ(0xD8F0F0u, gray.crHolidayColumn);

    // Any value not listed gives the dark schema; the window keeps its own.
    PROJECTGANT_COLORS seven = gant.CreateColorSchema((CProjectGant::Theme)7);
    EXPECT_EQ(Colours(dark), Colours(seven));
    // The flags are compared one by one because Colours leaves them out.
    EXPECT_EQ(dark.bHeaderShadow, seven.bHeaderShadow);
    EXPECT_EQ(dark.bBarTextShadow, seven.bBarTextShadow);
    EXPECT_EQ(Colours(light), Colours(gant.GetColorSchema())) << "the default schema";
    EXPECT_NE(Colours(light), Colours(blue));

    gant.SetColorSchema(gray);
    EXPECT_EQ(Colours(gray), Colours(gant.GetColorSchema()));
    gant.SetDefaultColorSchema();
    EXPECT_EQ(Colours(light), Colours(gant.GetColorSchema()));
    PROJECTGANT_COLORS round = gant.GetColorSchema();
    EXPECT_TRUE(round.bHeaderShadow && round.bBarTextShadow);
}

// ---- entries without a window -----------------------------------------------------------

TEST(ProjectGantEntries, AddEntryWithoutAWindow)
{
    CProjectGant gant;
    EXPECT_EQ(9u, gant.GetConfig());
    EXPECT_EQ(CProjectGant::DISP_MODE_DAY, gant.GetDisplayMode());
    gant.SetRange(ProjectGantDay(2025, 1, 1), ProjectGantDay(2025, 12, 31)); // no window: only the holiday list
    COleDateTime from, to;
    gant.GetRange(from, to);

    PROJECTGANT_ENTRY bar;
    // The day lies outside the 2025 range given above, so the same bar shows the normalised times
    // and the growth of the range.
    bar.dtStart = ProjectGantDay(2040, 3, 6, 9, 30, 0); // a Tuesday, far beyond the range
    bar.dtEnd = ProjectGantDay(2040, 3, 6, 16, 0, 0);
    bar.strText = L"Prüfstand";
    gant.AddEntry(&bar);
    EXPECT_EQ("06.03.2040 00:00:00", ProjectGantDateText(bar.dtStart)) << "the caller's record is normalised";
    EXPECT_EQ("06.03.2040 23:59:59", ProjectGantDateText(bar.dtEnd));
    EXPECT_EQ(1, bar.nDays);
    ASSERT_EQ(1, gant.GetCount());
    // GetEntry gives the window's stored entry, which must carry the computed day count just as
    // the caller's record does.
    EXPECT_EQ(1, gant.GetEntry(0)->nDays);
    EXPECT_EQ(CString(L"Prüfstand"), gant.GetEntry(0)->strText);
    COleDateTime from2, to2;
    gant.GetRange(from2, to2);
    // Growth works on the side where the bar sticks out: the start of the range stays, the end
    // moves to the bar's last second.
    EXPECT_EQ(ProjectGantDateText(from), ProjectGantDateText(from2));
    EXPECT_EQ("06.03.2040 23:59:59", ProjectGantDateText(to2)) << "the range grows to hold the bar";

    // A headline goes in unchanged.
    PROJECTGANT_ENTRY headline;
    headline.bHeadline = true;
    // The date has a time of day and lies behind the grown range on purpose. For a headline
    // neither may have an effect: the time stays 12:00, nDays stays 0 and the range still ends in
    // 2040.
    headline.dtStart = ProjectGantDay(2041, 1, 1, 12, 0, 0);
    headline.strText = L"Abschnitt";
    gant.AddEntry(&headline);
    EXPECT_EQ("01.01.2041 12:00:00", ProjectGantDateText(gant.GetEntry(1)->dtStart));
    EXPECT_EQ(0, gant.GetEntry(1)->nDays);
    gant.GetRange(from2, to2);
    EXPECT_EQ("06.03.2040 23:59:59", ProjectGantDateText(to2));

    // A week with weekends and the 1 May holiday counts its days off out.
    PROJECTGANT_ENTRY week;
    week.dtStart = ProjectGantDay(2025, 4, 28);
    week.dtEnd = ProjectGantDay(2025, 5, 4);
    // Set before the entry is added, since its day count is taken at that moment. The seven days
    // lose Thursday 1 May and the weekend of 3 and 4 May, which leaves 4.
    gant.SetConfig(9 | GANTCFG_WEEKENDSOFF);
    gant.AddEntry(&week);
    EXPECT_EQ(4, week.nDays) << "Monday to Sunday without 1 May and the weekend";
    // Three entries are stored, so 3 is the first index past the end; it and the negative index
    // both give null instead of an entry.
    EXPECT_EQ(nullptr, gant.GetEntry(3));
    EXPECT_EQ(nullptr, gant.GetEntry(-1));

    gant.SelectItem(1);
    EXPECT_TRUE(gant.IsItemSelected(1));
    // Selecting -1 clears the selection, so nothing stays selected.
    gant.SelectItem(-1);
    EXPECT_FALSE(gant.IsItemSelected(1));
    gant.AddSelection(0, false);
    // With three entries there is no index 7; the call is ignored and the selection of entry 0
    // stays.
    gant.AddSelection(7, false);
    EXPECT_TRUE(gant.IsItemSelected(0));
    EXPECT_FALSE(gant.IsItemSelected(7));
    gant.ClearSelection();
    EXPECT_FALSE(gant.IsItemSelected(0));

    gant.Reset(false);
    EXPECT_EQ(0, gant.GetCount());
}

// ---- cursors ----------------------------------------------------------------------------

namespace {
class CCursorProbe : public CProjectGant
{
public:
    HCURSOR Cursor(int i) const
    {
        // The order here has to match the table of hot spots in the test below, which pairs cursor
        // and point by index.
        HCURSOR all[4] = {m_hCurDragAll, m_hCurBlock, m_hCurLeftBorder, m_hCurRightBorder};
        return all[i];
    }
};
} // namespace

TEST(ProjectGantCursors, FourOwnCursorsWithTheirHotSpots)
{
    CCursorProbe gant;
    const CPoint hot[4] = {CPoint(12, 1), CPoint(15, 16), CPoint(2, 16), CPoint(29, 16)};
    for (int i = 0; i < 4; ++i) {
        HCURSOR c = gant.Cursor(i);
        ASSERT_NE(nullptr, c) << i;
        // GetIconInfo creates copies of the cursor's bitmaps that belong to the caller, so they
        // are deleted at the end of each pass; without that each pass would leak GDI objects.
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(c, &info)) << i;
        // False marks a cursor. For an icon Windows reports the centre as the hot spot, and the
        // comparison that follows would say nothing about the cursor's own point.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(hot[i], CPoint(info.xHotspot, info.yHotspot)) << i;
        BITMAP mask = {};
        ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
        EXPECT_EQ(32, mask.bmWidth) << i;
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        // A monochrome cursor has no colour bitmap and leaves this handle null; its two masks are
        // then stacked in hbmMask, which makes that bitmap twice as high but no wider.
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
    }
}
