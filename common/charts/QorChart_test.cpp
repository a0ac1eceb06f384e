/*
 * Checks a chart control from its plain setters down to the memory layout of its class, partly on
 * bare objects and partly on charts created inside a host window. Tests that need pixels or text
 * widths call CreateChart first, because a new chart has no memory DC; they then set state, call
 * DrawChart(true) and read back the DC or the rectangles. Derived charts record hook calls and
 * timer messages. Two tests pin the order of virtual slots and of fields, so they depend on the
 * compiler's ABI. Another writes a table for an outside comparison and is skipped unless an
 * environment variable names the output path.
 */
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "CoreTestUtil.h"
#include <stdio.h>
#include <string.h>
#include <stddef.h>
#include <vector>

using namespace charttest;

namespace {

// The table slot of a virtual member function (the Itanium ABI keeps
// 1 + the byte offset in the vtable in the pointer's first word).
template <class F> long Slot(F member)
{
    // Mirrors the two words of a member pointer; the second, the adjustment of the object pointer,
    // plays no part in the slot number.
    struct Raw
    {
        ptrdiff_t ptr, adj;
    } raw;
    // Stops the build on an ABI whose member pointers have another size, where the copy below
    // would be meaningless.
    static_assert(sizeof(F) == sizeof(Raw), "member pointer layout");
    memcpy(&raw, &member, sizeof raw);
    // With 8-byte pointers a first word of 17 gives (17 - 1) / 8 = slot 2. This holds for virtual
    // functions only; for others the word is a code address.
    return (long)((raw.ptr - 1) / (ptrdiff_t)sizeof(void*));
}

// The first virtual function a class adds to CWnd.
struct CWndProbe : CWnd
{
    // Its slot equals the number of slots CWnd already uses, which makes it the base from which
    // the chart's hooks are counted.
    virtual void FirstOwnVirtual() {}
};

// Each hook overridden: a call reaches the override, which records it.
class CHookChart : public CQorChart
{
public:
    // Holds the calls in the order they arrive, so a test can check the sequence as well as the
    // arguments.
    TestMsgSequence calls;
    bool OwnerDrawLegendCompelete(CDC*, CRect) override { calls.Add("OwnerDrawLegendCompelete"); return true; }
    void GantScrollBegin() override { calls.Add("GantScrollBegin"); }
    void GantScrollEnd() override { calls.Add("GantScrollEnd"); }
    void GantScrollPosChanged() override { calls.Add("GantScrollPosChanged"); }
    void DrawGantBackground(CDC*, CRect, CChartContent*) override { calls.Add("DrawGantBackground"); }
    bool UserPaintX(double, int steps, int labels, DWORD, double) override
    {
        // Steps come before labels in the record, as in the parameter list.
        calls.Add("UserPaintX " + std::to_string(steps) + " " + std::to_string(labels));
        return true;
    }
    void LeftButtonDblClk(UINT, CPoint) override { calls.Add("LeftButtonDblClk"); }
    bool PaintGantBar(CDC*, CRect, WORD, DWORD) override { calls.Add("PaintGantBar"); return true; }
    void DrawLegendBackground(CDC*, CRect r) override
    {
        calls.Add("DrawLegendBackground " + std::to_string(r.Width()));
    }
    void DrawChartClientBackground(CDC*, CRect) override { calls.Add("DrawChartClientBackground"); }
    void DrawEntireBackground(CDC*, CRect r) override
    {
        calls.Add("DrawEntireBackground " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
    }
    void LeftButtonUp(UINT, CPoint) override { calls.Add("LeftButtonUp"); }
    void LeftButtonDown(UINT, CPoint) override { calls.Add("LeftButtonDown"); }
    void AdjustRuler() override { calls.Add("AdjustRuler"); }
    void HitChartPoint() override { calls.Add("HitChartPoint"); }
    void RightButtonDown(UINT, CPoint, bool, bool) override { calls.Add("RightButtonDown"); }
    void DrawUserDot(CDC*, int x, int y, double, bool first, WORD series, WORD) override
    {
        // The position is reduced to one flag that says whether both coordinates are positive, so
        // a match doesn't hang on exact pixels. A call at (1, 1) with first = true for series 3
        // records "1 3 1".
        calls.Add("DrawUserDot " + std::to_string(first) + " " + std::to_string(series) + " " +
                  std::to_string(x > 0 && y > 0));
    }
};

// Counts the render timer's ticks and their mean spacing.
class CTickChart : public CQorChart
{
public:
    int ticks = 0;
    DWORD first = 0, last = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Ticks are only observed; each message still goes on to the base class, so the chart
        // renders as usual.
        if (message == WM_TIMER && wParam == RENDER_TIMER_ID) {
            DWORD now = ::GetTickCount();
            // The first tick marks the start of the measurement, so n ticks span n - 1 periods.
            if (ticks++ == 0)
                first = now;
            last = now;
        }
        return CQorChart::WindowProc(message, wParam, lParam);
    }
    // Clears the times together with the count, so that a mean taken afterwards covers only the
    // ticks after the reset.
    void Reset() { ticks = 0, first = last = 0; }
    // Ticks at 0, 40 and 80 ms give 80 / 2 = 40. Fewer than two ticks give 0.0, which fails a
    // lower bound instead of dividing by zero. The unsigned difference stays right even when the
    // tick count wraps between first and last.
    double MeanPeriod() const { return ticks > 1 ? (last - first) / double(ticks - 1) : 0.0; }
};

// Declare it before the charts in a test: locals are destroyed in reverse order, so the child
// windows go before their parent.
struct ChartHost
{
    CHostWindow window;
    // EXPECT rather than ASSERT, since the fatal googletest macros return from the function and
    // can't be used in a constructor.
    ChartHost(int cx = 400, int cy = 300) { EXPECT_TRUE(window.Open(40, 40, cx, cy)); }
};

} // namespace

TEST(QorChart, DefaultsOfANewChart)
{
    CQorChart chart;
    // Bits 0x1, 0x10 and 0x400. Later tests start from this value and add single bits to it.
    EXPECT_EQ(0x411u, chart.GetChartStyles());
    EXPECT_EQ(6, chart.GetDisplayMode());
    EXPECT_EQ(1, chart.GetBorderWidth());
    EXPECT_EQ(20, chart.GetLegendWidthPercent());
    EXPECT_EQ(80, chart.GetLegendColPercent());
    EXPECT_EQ(25, chart.GetTargetRenderFrames());
    EXPECT_EQ(CString(L"DD.MM.YYYY"), chart.GetTimeFormatW());
    EXPECT_EQ(CString(L"V 2.4.7.95"), chart.GetVersion());
    EXPECT_EQ(1, chart.GetDigits());
    EXPECT_EQ(-1, chart.GetHighLightScalaEx());
    EXPECT_EQ(RGB(240, 96, 96), chart.GetExScalaTopHighlightColor());
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), chart.GetChartBkColor());
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), chart.GetCharTextColor());
    // Here and below the variables start with values other than the expected ones, so a getter
    // that writes nothing fails the test.
    int first = 9, second = 9;
    chart.GetScalaSource(first, second);
    EXPECT_EQ(0, first);
    EXPECT_EQ(-1, second);
    double from = 1, to = 1;
    chart.GetScalaRangeVal(from, to);
    EXPECT_EQ(0.0, from);
    EXPECT_EQ(100.0, to);
    CString tFrom, tTo;
    chart.GetScalaRangeTime(tFrom, tTo);
    EXPECT_EQ(CString(L"20010101000000"), tFrom);
    EXPECT_EQ(CString(L"20011231235959"), tTo);
    bool x = false, y = false;
    chart.GetAutoScale(x, y);
    EXPECT_TRUE(x && y);
    chart.GetScalaVisible(x, y);
    EXPECT_TRUE(x && y);
    chart.GetIndexHelper(x, y);
    EXPECT_FALSE(x || y);
    EXPECT_FALSE(chart.IsDX7Installed());
    EXPECT_EQ(nullptr, chart.GetMemDC());
    EXPECT_EQ(nullptr, chart.GetTitelFont());
}

// Setters with a range ignore a value outside it instead of clipping it to the nearest limit.
TEST(QorChart, RangedSettersKeepTheOldValue)
{
    CQorChart chart;
    // The return value is the width before the call. 0 and 11 are refused, so 1 comes back each
    // time; setting 10 still returns 1, and only the next call returns 10.
    EXPECT_EQ(1, chart.SetBorderWidth(0));
    EXPECT_EQ(1, chart.SetBorderWidth(11));
    EXPECT_EQ(1, chart.GetBorderWidth());
    EXPECT_EQ(1, chart.SetBorderWidth(10));
    EXPECT_EQ(10, chart.SetBorderWidth(3));
    for (WORD mode : {0, 10}) {
        chart.SetDisplayMode(mode);
        EXPECT_EQ(6, chart.GetDisplayMode()) << mode;
    }
    chart.SetDisplayMode(9);
    EXPECT_EQ(9, chart.GetDisplayMode());
    // Both values lie just outside 0 to 100 and leave the initial 0.0; the limit 100.0 itself is
    // accepted.
    chart.SetRulerPosPercent(100.5);
    chart.SetRulerPosPercent(-0.1);
    EXPECT_EQ(0.0, chart.GetRulerPosPercent());
    chart.SetRulerPosPercent(100.0);
    EXPECT_EQ(100.0, chart.GetRulerPosPercent());
    // SetScalaVisible takes (x, y).
    chart.SetScalaVisible(false, true);
    bool x = true, y = false;
    chart.GetScalaVisible(x, y);
    EXPECT_FALSE(x);
    EXPECT_TRUE(y);
    // Switching on the left extended scale clears the left source, which was 0 by default, at once
    // and without a paint.
    chart.SetExtendedScalaUse(true, false);
    int first = 0, second = 0;
    chart.GetScalaSource(first, second);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, second);
    chart.CreateNewSubchart();
    chart.CreateNewSubchart();
    chart.HighLightScalaEx(1, false);
    EXPECT_EQ(1, chart.GetHighLightScalaEx());
    // With two series, index 2 is out of range. Here the old highlight is not kept but reset to
    // -1, unlike the ranged setters above.
    chart.HighLightScalaEx(2, false);
    EXPECT_EQ(-1, chart.GetHighLightScalaEx());
}

TEST(QorChart, DimColor)
{
    CQorChart chart;
    // Each channel is multiplied by the percentage, truncated and capped at 255. At 33 % the
    // channels 3, 7 and 255 become 0.99, 2.31 and 84.15, thus 0, 2 and 84; at 200 % the red of 200
    // would be 400 and stops at 255. A percentage of 0 leaves the colour as it is and does not
    // turn it black.
    struct Case
    {
        COLORREF in;
        int percent;
        COLORREF out;
    } cases[] = {
        {RGB(200, 100, 50), 50, RGB(100, 50, 25)},
        {RGB(200, 100, 50), 0, RGB(200, 100, 50)},
        {RGB(200, 100, 50), 200, RGB(255, 200, 100)},
        {RGB(200, 100, 50), 100, RGB(200, 100, 50)},
        {RGB(3, 7, 255), 33, RGB(0, 2, 84)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, chart.DimColor(c.in, c.percent)) << c.percent;
}

// A null font is ignored; before any font the record is zeroed.
TEST(QorChart, FontsNullAndUnset)
{
    CQorChart chart;
    LOGFONT none = chart.GetChartLogFont();
    EXPECT_EQ(0, none.lfHeight);
    EXPECT_EQ(0, none.lfFaceName[0]);
    chart.SetChartFont(nullptr);
    EXPECT_EQ(0, chart.GetChartLogFont().lfHeight);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    chart.SetChartFont(&font);
    // After a real font, null must leave that font in place; the height and weight below still
    // come from it.
    chart.SetChartFont(nullptr);
    EXPECT_EQ(-13, chart.GetChartLogFont().lfHeight);
    EXPECT_EQ(FW_BOLD, chart.GetChartLogFont().lfWeight);
    chart.SetTitelFont(&font);
    ASSERT_NE(nullptr, chart.GetTitelFont());
    EXPECT_EQ(-13, chart.GetTitelFont()->lfHeight);
    // The title font behaves differently from the chart font: null removes it, and the getter
    // returns null again.
    chart.SetTitelFont(nullptr);
    EXPECT_EQ(nullptr, chart.GetTitelFont());
}

TEST(QorChart, SeriesList)
{
    CQorChart chart;
    EXPECT_EQ(0, chart.CreateNewSubchart());
    EXPECT_EQ(1, chart.CreateNewSubchart());
    EXPECT_EQ(2, chart.CreateNewSubchart());
    // The pointers serve as identities: the list may change its order, but each series stays the
    // same object.
    CChartContent* s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = chart.GetSubchartPointer(i);
    // Reading outside the list gives null on either side, while moving or deleting with a bad
    // index throws, as checked below.
    EXPECT_EQ(nullptr, chart.GetSubchartPointer(3));
    EXPECT_EQ(nullptr, chart.GetSubchartPointer(-1));
    // The two series trade places and the middle one stays: the order becomes s2, s1, s0. Shifting
    // the others up would have given s1, s2, s0.
    chart.MoveSubchart(0, 2);
    EXPECT_EQ(s[2], chart.GetSubchartPointer(0));
    EXPECT_EQ(s[0], chart.GetSubchartPointer(2));
    chart.MoveSubchart(1, 1);
    EXPECT_EQ(s[1], chart.GetSubchartPointer(1));
    CUIntArray order;
    // Entry i names the old position of the series that goes to place i. Applied to s2, s1, s0,
    // the order 1, 2, 0 picks s1, then s0, then s2.
    order.Add(1);
    order.Add(2);
    order.Add(0);
    chart.SortSubchart(order); // now s1, s0, s2
    EXPECT_EQ(s[1], chart.GetSubchartPointer(0));
    EXPECT_EQ(s[0], chart.GetSubchartPointer(1));
    EXPECT_EQ(s[2], chart.GetSubchartPointer(2));
    // Bad orders and indexes change nothing.
    CUIntArray twice, shortOrder, outside;
    // An order has to be a permutation of all positions. The three bad ones repeat 0, name just
    // one of three positions, and use position 3, which is past the end.
    for (UINT v : {0u, 0u, 1u})
        twice.Add(v);
    shortOrder.Add(0);
    for (UINT v : {0u, 1u, 3u})
        outside.Add(v);
    // MFC exceptions are thrown as pointers, so the expected type is a pointer too.
    EXPECT_THROW(chart.SortSubchart(twice), CInvalidArgException*);
    EXPECT_THROW(chart.SortSubchart(shortOrder), CInvalidArgException*);
    EXPECT_THROW(chart.SortSubchart(outside), CInvalidArgException*);
    EXPECT_THROW(chart.MoveSubchart(0, 3), CInvalidArgException*);
    EXPECT_THROW(chart.DeleteSubchart(3), CInvalidArgException*);
    // Checked after all the failed calls: none of them may leave the list half sorted.
    EXPECT_EQ(s[1], chart.GetSubchartPointer(0));
    EXPECT_EQ(s[0], chart.GetSubchartPointer(1));
    chart.DeleteSubchart(0);
    EXPECT_EQ(2, chart.GetSubchartCount());
    EXPECT_EQ(s[0], chart.GetSubchartPointer(0));
    chart.ResetContent();
    EXPECT_EQ(0, chart.GetSubchartCount());
}

TEST(QorChart, MinMaxXValues)
{
    CQorChart chart;
    CChartContent* a = chart.GetSubchartPointer(chart.CreateNewSubchart());
    CChartContent* b = chart.GetSubchartPointer(chart.CreateNewSubchart());
    // The smallest value is in the first series and the largest in the second, so both series must
    // be searched. The last value inserted is neither of them.
    a->InsertValue(5.0, 0, 0);
    a->InsertValue(8.0, 0, 0);
    b->InsertValue(12.0, 0, 0);
    b->InsertValue(6.0, 0, 0);
    // The 1 passed in is below every entry, so it would win as the minimum if the function took
    // the incoming values into account.
    double lo = 1, hi = 1;
    chart.GetMinMaxXValue(lo, hi);
    EXPECT_EQ(5.0, lo); // the first entry of the first series set both
    EXPECT_EQ(12.0, hi);
    // In display mode 3 the numeric query gives 0 for both ends, although the entries are still
    // there.
    chart.SetDisplayMode(3);
    chart.GetMinMaxXValue(lo, hi);
    EXPECT_EQ(0.0, lo);
    EXPECT_EQ(0.0, hi);

    CQorChart times;
    CChartContent* t = times.GetSubchartPointer(times.CreateNewSubchart());
    // The later time goes in first, so the minimum can't simply be the first entry.
    t->InsertValue(CString(L"20010301000000"), 0, 0);
    t->InsertValue(CString(L"20010201000000"), 0, 0);
    CChartContent* u = times.GetSubchartPointer(times.CreateNewSubchart());
    u->InsertValue(CString(L"20011201000000"), 0, 0);
    CString first, last;
    times.GetMinMaxXValue(first, last);
    EXPECT_EQ(CString(L"20010201000000"), first);
    EXPECT_EQ(CString(L"20011201000000"), last);
    // Entries without an X value count as -1.
    double x0 = 0, x1 = 0;
    times.GetMinMaxXValue(x0, x1);
    EXPECT_EQ(-1.0, x0);
    EXPECT_EQ(-1.0, x1);
}

TEST(QorChart, TimeHelpers)
{
    CChartProbe chart;
    // A run of n letters prints the last n digits of its field, filled with zeros on the left. For
    // the year 2001, YY gives 01 and YYYYYY gives 002001; for month 12, a single M gives 2.
    struct Format
    {
        const wchar_t* format;
        const wchar_t* expected;
    } formats[] = {
        {L"DD.MM.YYYY", L"31.12.2001"},
        {L"DD.MM.YYYY hh:mm:ss", L"31.12.2001 23:59:59"},
        {L"YY-M", L"01-2"},
        {L"YYYYYY/DDD", L"002001/031"},
        {L"hh.mm.ss", L"23.59.59"},
        {L"h Uhr", L"3 U3r"}, // every run of a field letter is a field, also inside words
    };
    for (const Format& f : formats) {
        chart.SetTimeFormat(f.format);
        EXPECT_EQ(CString(f.expected), chart.GetFormatTime(L"20011231235959")) << Narrow(f.format);
    }
    EXPECT_EQ(86400u, chart.GetSecondsFromPeriod(L"20010101000000", L"20010102000000"));
    EXPECT_EQ(0u, chart.GetSecondsFromPeriod(L"20010101000000", L"20010101000000"));
    // A period that runs backwards, even by one second, yields the largest DWORD as an error mark.
    // Callers must test for it before using the result as a length.
    EXPECT_EQ((DWORD)-1, chart.GetSecondsFromPeriod(L"20010101000001", L"20010101000000"));
    // 365 days of 86400 seconds are 31536000, less the one second missing at the end of the year.
    EXPECT_EQ(31535999u, chart.GetSecondsFromPeriod(L"20010101000000", L"20011231235959"));
    // The seconds count from the start of the scale range, by default the beginning of 2001: 90061
    // = 86400 + 3600 + 60 + 1, thus one day, one hour, one minute and one second later.
    EXPECT_EQ(CString(L"20010102010101"), chart.FormTime(90061));
    EXPECT_EQ(CString(L"20010101000000"), chart.FormTime(0));
    // Moves the start to noon on 28 February of a leap year, so one day later has to be the 29th
    // and not 1 March.
    chart.SetScalaRange(CString(L"20000228120000"), CString(L"20000302000000"));
    EXPECT_EQ(CString(L"20000229120000"), chart.FormTime(86400));

    // True only for a format with both a date part and a time part, in either order.
    struct Split
    {
        const wchar_t* format;
        bool dateTime;
    } splits[] = {{L"DD.MM.YYYY", false}, {L"DD.MM. hh:mm", true}, {L"hh:mm", false}, {L"hh:mm DD.MM.", true}};
    for (const Split& s : splits) {
        chart.SetTimeFormat(s.format);
        EXPECT_EQ(s.dateTime, chart.IsDateTime()) << Narrow(s.format);
    }
    CString date, time;
    chart.SetTimeFormat(L"DD.MM. hh:mm");
    // The parts are returned by kind and not by position: the date comes first even when the
    // format puts the time in front. The text has to match the format set just before.
    chart.GetSplittetTimeFormat(date, time, L"31.12. 23:59");
    EXPECT_EQ(CString(L"31.12."), date);
    EXPECT_EQ(CString(L"23:59"), time);
    chart.SetTimeFormat(L"hh:mm DD.MM.");
    chart.GetSplittetTimeFormat(date, time, L"23:59 31.12.");
    EXPECT_EQ(CString(L"31.12."), date);
    EXPECT_EQ(CString(L"23:59"), time);
}

// The time helpers' table for the check against python's datetime
// (charts/Tests.cmake): stamps spread over four centuries.
TEST(ChartTimeTable, Write)
{
    wchar_t path[MAX_PATH];
    // The call returns 0 when the variable is not set, so an ordinary run skips the test and
    // writes nothing.
    if (!GetEnvironmentVariableW(L"KELMIO_CHART_TIME_TABLE", path, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CHART_TIME_TABLE not set";
    CChartProbe chart;
    std::string out;
    // A fixed seed and a generator of its own make one build write the same table on every run.
    // The unsigned multiplication wraps, which is well defined.
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % range;
    };
    auto stamp = [&]() {
        CString s;
        // Years run from 1800 to 2199. Days stop at 28, so that each month and year drawn gives a
        // valid date.
        s.Format(L"%.4u%.2u%.2u%.2u%.2u%.2u", 1800 + next(400), 1 + next(12), 1 + next(28), next(24), next(60),
                 next(60));
        return s;
    };
    const wchar_t* formats[] = {L"DD.MM.YYYY", L"DD.MM.YYYY hh:mm:ss", L"YY-M", L"hh:mm", L"YYYYMMDDhhmmss",
                                L"D.M.Y h:m:s", L"MM/YYY"};
    // Each round writes seven F rows, one S row and one T row, so the loop adds 2700 rows. The tag
    // in the first column tells the reader of the table how to take the rest.
    for (int i = 0; i < 300; ++i) {
        CString a = stamp(), b = stamp();
        for (const wchar_t* f : formats) {
            chart.SetTimeFormat(f);
            out += "F\t" + Narrow(f) + "\t" + Narrow(a) + "\t" + Narrow(chart.GetFormatTime(a)) + "\n";
        }
        // The two stamps are drawn independently, so b may lie before a and the row then holds the
        // mark for a backward period.
        out += "S\t" + Narrow(a) + "\t" + Narrow(b) + "\t" + std::to_string(chart.GetSecondsFromPeriod(a, b)) + "\n";
        // Spans within the unsigned 32-bit range of seconds from the range start.
        DWORD seconds = (DWORD)next(0x7FFFFFFF) * 2u + (DWORD)next(2);
        // FormTime counts from the range start, so a has to be set here before the T row is made.
        chart.SetScalaRange(a, b);
        out += "T\t" + Narrow(a) + "\t" + std::to_string(seconds) + "\t" + Narrow(chart.FormTime(seconds)) + "\n";
    }
    const wchar_t* splitFormats[] = {L"DD.MM. hh:mm", L"hh:mm:ss DD.MM.YYYY", L"YYYY-MM-DD hh", L"DD.MM.YYYY",
                                     L"hh:mm"};
    for (const wchar_t* f : splitFormats) {
        chart.SetTimeFormat(f);
        // The text is made with the format that is current, so the split below always sees a
        // matching pair.
        CString text = chart.GetFormatTime(L"20011231235959"), date, time;
        chart.GetSplittetTimeFormat(date, time, text);
        out += "D\t" + Narrow(f) + "\t" + std::to_string(chart.IsDateTime() ? 1 : 0) + "\n";
        out += "P\t" + Narrow(f) + "\t" + Narrow(text) + "\t" + Narrow(date) + "\t" + Narrow(time) + "\n";
    }
    ASSERT_TRUE(coretest::WriteAll(path, out));
}

TEST(QorChart, HooksFollowCWndInTheirOrder)
{
    // Nothing is hard-coded about CWnd itself: if its number of virtual functions changes, the
    // expected slots move with it.
    long first = Slot(&CWndProbe::FirstOwnVirtual);
    // The list is in the order the slots must have. Code compiled against the class calls by slot
    // number, so a hook inserted between two others would shift all those behind it.
    const long slots[] = {
        Slot(&CQorChart::OwnerDrawLegendCompelete), Slot(&CQorChart::GantScrollBegin),
        Slot(&CQorChart::GantScrollEnd),            Slot(&CQorChart::GantScrollPosChanged),
        Slot(&CQorChart::DrawGantBackground),       Slot(&CQorChart::UserPaintX),
        Slot(&CQorChart::LeftButtonDblClk),         Slot(&CQorChart::PaintGantBar),
        Slot(&CQorChart::DrawLegendBackground),     Slot(&CQorChart::DrawChartClientBackground),
        Slot(&CQorChart::DrawEntireBackground),     Slot(&CQorChart::LeftButtonUp),
        Slot(&CQorChart::LeftButtonDown),           Slot(&CQorChart::AdjustRuler),
        Slot(&CQorChart::HitChartPoint),            Slot(&CQorChart::RightButtonDown),
        Slot(&CQorChart::DrawUserDot),
    };
    // The bound is the number of entries above and has to grow together with the list.
    for (long i = 0; i < 17; ++i)
        EXPECT_EQ(first + i, slots[i]) << "hook " << i;

    // Through the base, each call reaches the derived window's override.
    CHookChart derived;
    // Calling through a base pointer goes by way of the virtual table, as calls inside the library
    // do.
    CQorChart* chart = &derived;
    EXPECT_TRUE(chart->OwnerDrawLegendCompelete(nullptr, CRect()));
    chart->GantScrollBegin();
    chart->GantScrollEnd();
    chart->GantScrollPosChanged();
    chart->DrawGantBackground(nullptr, CRect(), nullptr);
    EXPECT_TRUE(chart->UserPaintX(0, 2, 1, 0, 0));
    chart->LeftButtonDblClk(0, CPoint());
    EXPECT_TRUE(chart->PaintGantBar(nullptr, CRect(), 0, 0));
    chart->DrawLegendBackground(nullptr, CRect(0, 0, 7, 7));
    chart->DrawChartClientBackground(nullptr, CRect());
    chart->DrawEntireBackground(nullptr, CRect(0, 0, 1, 2));
    chart->LeftButtonUp(0, CPoint());
    chart->LeftButtonDown(0, CPoint());
    chart->AdjustRuler();
    chart->HitChartPoint();
    chart->RightButtonDown(0, CPoint(), false, false);
    chart->DrawUserDot(nullptr, 1, 1, 1.0, true, 3, 0);
    EXPECT_TRUE(derived.calls.Matches(
        {"OwnerDrawLegendCompelete", "GantScrollBegin", "GantScrollEnd", "GantScrollPosChanged", "DrawGantBackground",
         "UserPaintX 2 1", "LeftButtonDblClk", "PaintGantBar", "DrawLegendBackground 7", "DrawChartClientBackground",
         "DrawEntireBackground 1x2", "LeftButtonUp", "LeftButtonDown", "AdjustRuler", "HitChartPoint",
         "RightButtonDown", "DrawUserDot 1 3 1"}));
    // The library's own hooks do nothing and say so.
    CQorChart plain;
    // The overrides above return true, so false here shows that the base version answered.
    EXPECT_FALSE(plain.OwnerDrawLegendCompelete(nullptr, CRect()));
    EXPECT_FALSE(plain.UserPaintX(0, 0, 0, 0, 0));
    EXPECT_FALSE(plain.PaintGantBar(nullptr, CRect(), 0, 0));
}

TEST(QorChart, LayoutOfThePlotRectangle)
{
    ChartHost host;
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    ASSERT_NE(nullptr, chart.GetMemDC());
    // A window of 400 by 300 leaves margins of 40 at the left and right, 1 at the top and 20 at
    // the bottom. Style bit 0x2 raises the top margin to 20.
    EXPECT_EQ(CRect(40, 1, 360, 280), chart.GetChartClientRect());
    chart.SetChartStyles(0x411 | 0x2);
    EXPECT_EQ(CRect(40, 20, 360, 280), chart.GetChartClientRect());
    chart.SetChartStyles(0x411);

    // The title moves the top down by its height + 20; the X labels take
    // the bottom, the Y labels the left (first scale source) and the right
    // loses 20 for the last label (no second source).
    AddSeries(chart, L"A", L"a");
    chart.SetChartTitel(L"Temp");
    chart.DrawChart(true);
    // Measured at run time, since the height depends on the font the machine supplies; the
    // expected edges are then computed from it.
    int titleHeight = chart.GetMemDC()->GetTextExtent(CString(L"Temp")).cy;
    CRect plot = chart.PlotRect();
    EXPECT_EQ(1 + titleHeight + 20, plot.top);
    EXPECT_EQ(360 - 20, plot.right);
    // The label width and height depend on the font as well, so for these two edges only the
    // direction is checked.
    EXPECT_GT(plot.left, 40);
    EXPECT_LT(plot.bottom, 280 - 10);
    EXPECT_EQ(CSize(plot.Width(), plot.Height()), chart.GetChartClientExtent());
    // The title at the bottom moves the bottom up instead.
    chart.SetChartStyles(0x411 | 0x20);
    chart.DrawChart(true);
    EXPECT_EQ(1, chart.PlotRect().top);
    // The same title height plus 20 is now taken from the bottom, and the top returns to its bare
    // margin of 1.
    EXPECT_EQ(plot.bottom - titleHeight - 20, chart.PlotRect().bottom);
}

TEST(QorChart, TitleLineWithNames)
{
    ChartHost host;
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartTitel(L"Temp");
    AddSeries(chart, L"A", L"a");
    AddSeries(chart, L"B", L"b");
    CDC* dc = chart.GetMemDC();
    // Bit 0x400 puts in the chart's title and 0x800 the names of the series; the colon appears
    // only when both are there. The limit of 350 pixels is meant to be wide enough for the full
    // text.
    chart.SetChartStyles(0xC10);
    EXPECT_EQ(CString(L"Temp : A / B"), chart.I_TitleText(dc, 350));
    chart.SetChartStyles(0x810);
    EXPECT_EQ(CString(L"A / B"), chart.I_TitleText(dc, 350));
    chart.SetChartStyles(0x410);
    EXPECT_EQ(CString(L"Temp"), chart.I_TitleText(dc, 350));
    // Too wide: the last name that fitted, then "/...".
    chart.SetChartStyles(0xC10);
    // The limit is exactly the width of the title with the first name, so A still fits and B does
    // not. The limit applies to the names; the "/..." is added after that decision.
    int fits = dc->GetTextExtent(CString(L"Temp : A")).cx;
    EXPECT_EQ(CString(L"Temp : A/..."), chart.I_TitleText(dc, fits));
    // A series without a name is passed over.
    AddSeries(chart, L"", L"");
    AddSeries(chart, L"C", L"c");
    EXPECT_EQ(CString(L"Temp : A / B / C"), chart.I_TitleText(dc, 350));
}

TEST(QorChart, LegendAreaAtEitherSide)
{
    ChartHost host(500, 300);
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 500, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartStyles(0x411 | 0x4);
    // The legend takes 20 % of the 500 pixels, thus 100, from the right: 500 - 40 - 100 = 360.
    // With bit 0x8 it moves to the left, and the plot runs from 40 + 100 = 140 to 460.
    EXPECT_EQ(CRect(40, 1, 360, 280), chart.GetChartClientRect());
    chart.DrawChart(true);
    EXPECT_EQ(100, chart.LegendRect().Width());
    EXPECT_EQ(480, chart.LegendRect().right);
    chart.SetChartStyles(0x411 | 0x4 | 0x8);
    EXPECT_EQ(CRect(140, 1, 460, 280), chart.GetChartClientRect());
    chart.DrawChart(true);
    // Top and bottom are filled in from the rectangle itself, so only the left and right edges are
    // really compared.
    EXPECT_EQ(CRect(20, chart.LegendRect().top, 120, chart.LegendRect().bottom), chart.LegendRect());
    // The legend area in the background colour dimmed to 80 %.
    chart.SetChartBkColor(RGB(200, 100, 50));
    chart.DrawChart(true);
    // x = 70 is the middle of the legend, which spans 20 to 120. The channels 200, 100 and 50 at
    // 80 % are 160, 80 and 40.
    EXPECT_EQ(RGB(160, 80, 40), chart.GetMemDC()->GetPixel(70, chart.LegendRect().top + 10));
}

TEST(QorChart, YScaleCountsAndLabels)
{
    CChartProbe chart;
    int labels = 0, steps = 0;
    // 300 / (2 * 15) gives 10 labels, and twice that many steps.
    chart.I_YScaleCounts(300, 15, labels, steps);
    EXPECT_EQ(10, labels);
    EXPECT_EQ(20, steps);
    CChartContent* s = AddSeries(chart, L"A", L"a");
    std::vector<std::string> decimals, integers;
    // Goes from one labelled step to the next, by 20 / 10 = 2, as the paint code does; the end
    // value is included, hence eleven texts.
    for (int i = 0; i <= steps; i += steps / labels)
        decimals.push_back(Narrow(chart.I_YLabelText(s, i, steps)));
    chart.SetScaleValueInteger(false, true);
    for (int i = 0; i <= steps; i += steps / labels)
        integers.push_back(Narrow(chart.I_YLabelText(s, i, steps)));
    EXPECT_EQ((std::vector<std::string>{"0.0", "10.0", "20.0", "30.0", "40.0", "50.0", "60.0", "70.0", "80.0",
                                        "90.0", "100.0"}),
              decimals);
    EXPECT_EQ((std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}),
              integers);
    chart.SetAutoScale(true, false);
    // With automatic Y scaling off, the height and line height passed below no longer matter; the
    // parameters are labels first, then steps.
    chart.SetYParams(4, 8);
    chart.I_YScaleCounts(300, 15, labels, steps);
    EXPECT_EQ(4, labels);
    EXPECT_EQ(8, steps);
}

TEST(QorChart, XScaleCountsReachUserPaintX)
{
    ChartHost host;
    CHookChart chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    AddSeries(chart, L"A", L"a");
    chart.SetAutoScale(false, true);
    // Five labels and ten steps; the hook receives them the other way round, as "10 5".
    chart.SetXParams(5, 10);
    chart.DrawChart(true);
    EXPECT_TRUE(chart.calls.Matches({"UserPaintX 10 5"}));
    // No X scale at all: the hook is not asked.
    chart.calls.Clear();
    // This bit suppresses the X scale, so even a chart that paints its own scale is not called.
    chart.SetChartStyles(0x411 | 0x4000000);
    chart.DrawChart(true);
    EXPECT_TRUE(chart.calls.Matches({}));
    // The owner-drawn backgrounds, in paint order.
    chart.SetChartStyles(0x411 | 0x200000 | 0x4);
    chart.DrawChart(true);
    EXPECT_TRUE(chart.calls.Matches({"DrawEntireBackground 400x300", "DrawLegendBackground 80",
                                     "DrawChartClientBackground", "UserPaintX 10 5",
                                     "OwnerDrawLegendCompelete"}));
}

TEST(QorChart, ModifyChartStyleLeavesTheHighBits)
{
    CQorChart chart;
    // The value needs more than 32 bits. The call removes 0x10 and adds 0x4, so 0x411 becomes
    // 0x405, while bit 33 has to come through untouched.
    chart.SetChartStyles(0x200000411ull);
    chart.ModifyChartStyle(0x10, 0x4, false);
    EXPECT_EQ(0x200000405ull, chart.GetChartStyles());
}

TEST(ChartRenderTimer, PeriodFromTheTargetFrames)
{
    ChartHost host;
    CTickChart chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 200, 100, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartStyles(0x200000411ull);
    // Timer ticks arrive as window messages, so the test has to pump them; the 5 seconds are only
    // a limit for a machine that is too slow.
    PumpUntil([&] { return chart.ticks >= 8; }, 5000);
    EXPECT_GE(chart.ticks, 8);
    // 40 ms at 25 frames; the spacing of a loaded machine may stretch a little.
    EXPECT_GE(chart.MeanPeriod(), 30.0);
    EXPECT_LT(chart.MeanPeriod(), 90.0);

    chart.SetTargetRenderFrames(10);
    // The condition is never true, so this just lets 150 ms pass while messages are handled.
    PumpUntil([] { return false; }, 150);
    EXPECT_GE(chart.MeanPeriod(), 30.0) << "the frames take effect at the next SetChartStyles only";
    chart.SetChartStyles(0x200000411ull);
    // Reset after the new period is set, so that the earlier ticks at 40 ms don't pull down the
    // mean for 10 frames, which is 100 ms.
    chart.Reset();
    PumpUntil([&] { return chart.ticks >= 5; }, 5000);
    EXPECT_GE(chart.MeanPeriod(), 90.0);
    EXPECT_LT(chart.MeanPeriod(), 250.0);

    // Changing the low bits leaves the timer running.
    chart.ModifyChartStyle(0x10, 0x4, false);
    chart.Reset();
    EXPECT_TRUE(PumpUntil([&] { return chart.ticks >= 2; }, 3000));

    // Without bit 33 the timer stops; fewer than one frame starts none.
    chart.SetChartStyles(0x411);
    // Gives a tick that is already queued time to arrive before the count is cleared. At 10 frames
    // the 400 ms that follow would otherwise bring several ticks.
    PumpUntil([] { return false; }, 150);
    chart.Reset();
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(0, chart.ticks);
    for (int frames : {0, -5}) {
        // The target has to be set before the styles, since only SetChartStyles reads it to start
        // the timer.
        chart.SetTargetRenderFrames(frames);
        chart.SetChartStyles(0x200000411ull);
        chart.Reset();
        PumpUntil([] { return false; }, 400);
        EXPECT_EQ(0, chart.ticks) << frames;
    }
}

TEST(QorChart, PictureToTargetDCAndPrintFactor)
{
    ChartHost host;
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 200, 100, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartBkColor(RGB(10, 200, 30));
    chart.SetChartTextColor(RGB(0, 0, 0));
    CClientDC client(&chart);
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(&client));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&client, 200, 100));
    // A new memory DC holds a bitmap of one pixel, so a real one must be selected before anything
    // can be drawn. The old one is kept and put back at the end, before the bitmap is destroyed.
    HGDIOBJ old = ::SelectObject(target.GetSafeHdc(), bitmap.GetSafeHandle());
    // White is neither the border nor the background colour, so a target that was never painted
    // fails both checks.
    target.FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    chart.SetTargetDC(&target);
    chart.DrawChart(true);
    EXPECT_EQ(RGB(0, 0, 0), target.GetPixel(0, 0));          // the border
    EXPECT_EQ(RGB(10, 200, 30), target.GetPixel(100, 50)); // the background
    // At factor 2 the surface is twice the size and the margins doubled.
    chart.SetTargetDC(nullptr);
    chart.SetPrintFaktor(2.0);
    chart.DrawChart(true);
    // 200 by 100 times 2, and the left margin of 40 becomes 80. The pixel at (390, 190) exists
    // only on the doubled surface.
    EXPECT_EQ(CRect(0, 0, 400, 200), chart.ClientRect());
    EXPECT_EQ(80, chart.GetChartClientRect().left);
    EXPECT_EQ(RGB(10, 200, 30), chart.GetMemDC()->GetPixel(390, 190));
    ::SelectObject(target.GetSafeHdc(), old);
}

TEST(QorChart, FieldLayoutOfTheExportedClass)
{
    // Deriving gives access to protected fields as well; the struct adds no data, so its offsets
    // are those of the base.
    struct Layout : CQorChart
    {
        static std::vector<size_t> Offsets()
        {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
            // Listed in the order of declaration. A new field belongs at its matching place here,
            // or the check for rising offsets won't cover it.
            return {offsetof(Layout, m_bIndexHelperX),     offsetof(Layout, m_bYScaleVisible),
                    offsetof(Layout, m_bXScaleVisible),    offsetof(Layout, m_ClientRect),
                    offsetof(Layout, m_ChartRect),         offsetof(Layout, m_LegendRect),
                    offsetof(Layout, m_pMemDC),            offsetof(Layout, m_pOverlayDC),
                    offsetof(Layout, m_pBaseDC),           offsetof(Layout, m_pTargetDC),
                    offsetof(Layout, m_SurfaceBitmap),     offsetof(Layout, m_hPrevBitmap),
                    offsetof(Layout, m_OverlayBitmap),     offsetof(Layout, m_nBorderWidth),
                    offsetof(Layout, m_nScalaSource),      offsetof(Layout, m_nTextAngle),
                    offsetof(Layout, m_nLegendColPercent), offsetof(Layout, m_nYParams),
                    offsetof(Layout, m_nXParams),          offsetof(Layout, m_nLegendWidthPercent),
                    offsetof(Layout, m_nHitTolleranz),     offsetof(Layout, m_nBlockWidth),
                    offsetof(Layout, m_nDigits),           offsetof(Layout, m_nMultiblockGroup),
                    offsetof(Layout, m_Subcharts),         offsetof(Layout, m_pChartFont),
                    offsetof(Layout, m_pTitelFont),        offsetof(Layout, m_dPrintFaktor),
                    offsetof(Layout, m_Styles),            offsetof(Layout, m_BkColor),
                    offsetof(Layout, m_TextColor),         offsetof(Layout, m_Titel),
                    offsetof(Layout, m_TimeFormat),        offsetof(Layout, m_TimeFrom),
                    offsetof(Layout, m_nInfoCursor),       offsetof(Layout, m_hResource),
                    offsetof(Layout, m_wFirstSeriesMode),  offsetof(Layout, m_wDisplayMode),
                    offsetof(Layout, m_pGantScrollBar),    offsetof(Layout, m_BlockSequence),
                    offsetof(Layout, m_bExtendedScalaUse), offsetof(Layout, m_nHighLightScalaEx),
                    offsetof(Layout, m_nTargetRenderFrames), offsetof(Layout, m_ExScalaTopHighlight),
                    offsetof(Layout, m_HitPoints),         offsetof(Layout, m_HitSeries),
                    offsetof(Layout, m_HitValues),         offsetof(Layout, m_HitUpper),
                    offsetof(Layout, m_HitPeriods),        offsetof(Layout, m_bUseLineAntialias),
                    offsetof(Layout, m_nRulerX),           offsetof(Layout, m_dRangeTo)};
#pragma GCC diagnostic pop
        }
    };
    std::vector<size_t> offsets = Layout::Offsets();
    // The chart's own fields follow CWnd's (the first may sit in its tail padding).
    EXPECT_LE(offsets.front(), sizeof(CWnd));
    // The first field starts no earlier than within the last pointer-sized stretch of CWnd, so
    // nothing of the chart can overlap the base's own data.
    EXPECT_GT(offsets.front(), sizeof(CWnd) - sizeof(void*));
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    // Rising offsets alone would miss a field added or widened in between; the total size catches
    // those that don't vanish in padding.
    EXPECT_EQ((size_t)1176, sizeof(CQorChart)); // 64-bit build
    EXPECT_EQ(sizeof(LOGFONT*), sizeof(void*));
}

TEST(QorChart, ExtendedScalesTakeAColumnPerActiveSeries)
{
    ChartHost host;
    CChartProbe plain, extended;
    ASSERT_TRUE(plain.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    ASSERT_TRUE(extended.CreateChart(0, 0, 400, 300, WS_CHILD, &host.window, 101));
    // Series 0, 2 and 4 are active, so three columns are expected and not five.
    for (CChartProbe* chart : {&plain, &extended})
        for (int i = 0; i < 5; ++i)
            AddSeries(*chart, L"S", L"s")->SetChartActive(i % 2 == 0);
    // Without a source on either side this chart reserves no room for labels and serves as the
    // zero point for the comparison.
    plain.SetScalaSource(-1, -1);
    extended.SetExtendedScalaUse(true, false);
    extended.SetScalaSource(0, -1); // set again after the switch: the paint clears it
    plain.DrawChart(true);
    extended.DrawChart(true);
    // The same sample text the paint code measures for a column, with the default of one digit.
    int w = plain.GetMemDC()->GetTextExtent(CString(L"1000.0")).cx;
    // The layout is worked out while source 0 is still set, so the left edge moves by three
    // columns plus the width of the ordinary label "100.0". Only the paint that follows clears the
    // source.
    EXPECT_EQ(plain.PlotRect().left + 3 * w, extended.PlotRect().left - extended.GetMemDC()->GetTextExtent(CString(L"100.0")).cx);
    int first = 0, second = 0;
    extended.GetScalaSource(first, second);
    EXPECT_EQ(-1, first);
}

TEST(QorChart, ResizeRebuildsTheSurface)
{
    ChartHost host;
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.MoveWindow(0, 0, 300, 200);
    chart.ResizeChart();
    EXPECT_EQ(CRect(0, 0, 300, 200), chart.ClientRect());
    BITMAP info = {};
    // Asks the DC for the bitmap selected into it, so the check sees the real surface and not just
    // a stored size.
    ASSERT_TRUE(::GetObjectW(::GetCurrentObject(chart.GetMemDC()->GetSafeHdc(), OBJ_BITMAP), sizeof(info), &info));
    EXPECT_EQ(300, info.bmWidth);
    EXPECT_EQ(200, info.bmHeight);
    // A window without area keeps the surface it has.
    chart.MoveWindow(0, 0, 0, 0);
    chart.ResizeChart();
    EXPECT_EQ(CRect(0, 0, 300, 200), chart.ClientRect());
}
