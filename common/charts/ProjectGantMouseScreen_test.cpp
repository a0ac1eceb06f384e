// The project Gantt window under the mouse: moving a bar (with and without
// keeping its working days), resizing it by either border, cancelling a drag
// with the right button, panning, automatic scrolling with growth of the
// range at both ends, and the cursors of each grab zone. The mouse messages
// are sent by the test while the real pointer is put on the same point (the
// window's hit test reads the pointer); the events are recorded through the
// callback. Alone on the display, in the screen case of charts_tests.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "ProjectGant.h"
#include "WindowTestUtil.h"
#include <stdio.h>
#include <string>

using namespace charttest;

namespace {
class CGantMouse : public CProjectGant
{
public:
    int HitCode() const { return m_nHitCode; }
    int DragItem() const { return m_nDragItem; }
    bool Panning() const { return m_bPanning; }
    int Width() const { return m_nWidth; }
    CRect BarRect(int i) const { return m_BarRects[i]; }
};

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

std::string DateText(const COleDateTime& d)
{
    char buffer[40];
    snprintf(buffer, sizeof(buffer), "%02d.%02d.%04d %02d:%02d:%02d", d.GetDay(), d.GetMonth(), d.GetYear(),
             d.GetHour(), d.GetMinute(), d.GetSecond());
    return buffer;
}

std::string Describe(const PROJECTGANT_EVENT& e)
{
    char line[80];
    snprintf(line, sizeof(line), "%04lx %d,%d #%d", (unsigned long)e.dwKind, e.x, e.y, e.nIndex);
    return line;
}

int Record(PROJECTGANT_EVENT* e, void* data)
{
    ((TestMsgSequence*)data)->Add(Describe(*e));
    return 0;
}

// The hot spot of the cursor shown now.
CPoint HotSpot()
{
    ICONINFO info = {};
    if (!::GetIconInfo(::GetCursor(), &info))
        return CPoint(-1, -1);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return CPoint(info.xHotspot, info.yHotspot);
}

// A window with one moveable bar from Monday the 28th to Wednesday the 30th
// of September 2026 in a range of September and October, scrolled so that
// the bar runs from x 200 to 260 of the row at y 40..60. The 3rd of October
// 2026, a Saturday, is a public holiday.
class ScreenProjectGantMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
            GTEST_SKIP() << "runs in the screen case only";
        ASSERT_TRUE(host.Open(80, 80, 660, 420));
        ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ASSERT_TRUE(gant.Create(CRect(10, 10, 650, 410), 300, &host));
        gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_KEEPWORKDAYS | GANTCFG_WEEKENDSOFF);
        gant.SetRange(Day(2026, 9, 1), Day(2026, 10, 31));
        PROJECTGANT_ENTRY bar;
        bar.bMoveable = true;
        bar.strText = L"Montage";
        bar.dtStart = Day(2026, 9, 28);
        bar.dtEnd = Day(2026, 9, 30);
        gant.AddEntry(&bar);
        ASSERT_EQ(3, gant.GetEntry(0)->nDays);
        gant.SetHScrollPos(27 * 20 - 200, true);
        ASSERT_EQ(CRect(200, 40, 260, 60), gant.BarRect(0));
        gant.SetCallbackFunction(&Record, &events);
        PumpUntil([] { return false; }, 200);
    }
    void TearDown() override { gant.SetCallbackFunction(nullptr, nullptr); }

    // The pointer to the client point, then the message there.
    void Mouse(UINT message, int x, int y, WPARAM keys = 0)
    {
        CPoint p(x, y);
        gant.ClientToScreen(&p);
        ::SetCursorPos(p.x, p.y);
        ::SendMessageW(gant.GetSafeHwnd(), message, keys, MAKELPARAM((WORD)(short)x, (WORD)(short)y));
    }
    // A left-button drag from x0 over the xs at the height of the bar.
    void Drag(int x0, std::initializer_list<int> xs, bool release = true)
    {
        Mouse(WM_MOUSEMOVE, x0, 50);
        Mouse(WM_LBUTTONDOWN, x0, 50, MK_LBUTTON);
        for (int x : xs)
            Mouse(WM_MOUSEMOVE, x, 50, MK_LBUTTON);
        if (release)
            Mouse(WM_LBUTTONUP, *(xs.end() - 1), 50);
    }
    std::string Span(int i = 0)
    {
        PROJECTGANT_ENTRY* e = gant.GetEntry(i);
        return DateText(e->dtStart) + " - " + DateText(e->dtEnd) + " " + std::to_string(e->nDays);
    }
    void Place(COleDateTime from, COleDateTime to)
    {
        PROJECTGANT_ENTRY* e = gant.GetEntry(0);
        e->dtStart = from;
        e->dtEnd = COleDateTime(to.GetYear(), to.GetMonth(), to.GetDay(), 23, 59, 59);
        e->nDays = 3;
        gant.Update();
    }

    CHostWindow host;
    CGantMouse gant;
    TestMsgSequence events;
};
} // namespace

// Three days to the right across the holiday on the Saturday: with the
// working days kept the bar ends on the Monday after, still 3 working days.
TEST_F(ScreenProjectGantMouse, MoveAcrossAHolidayKeepsTheWorkingDays)
{
    const struct
    {
        DWORD config;
        const char* span;
    } cases[] = {
        {GANTCFG_HOLIDAYS | GANTCFG_KEEPWORKDAYS | GANTCFG_WEEKENDSOFF,
         "01.10.2026 00:00:00 - 05.10.2026 23:59:59 3"},
        {GANTCFG_HOLIDAYS | GANTCFG_WEEKENDSOFF, "01.10.2026 00:00:00 - 03.10.2026 23:59:59 3"},
        {GANTCFG_KEEPWORKDAYS | GANTCFG_WEEKENDSOFF, "01.10.2026 00:00:00 - 03.10.2026 23:59:59 3"},
    };
    for (const auto& c : cases) {
        Place(Day(2026, 9, 28), Day(2026, 9, 30));
        gant.SetConfig(c.config);
        events.Clear();
        Drag(230, {250, 270, 290});
        EXPECT_EQ(c.span, Span()) << c.config;
        EXPECT_EQ(-1, gant.DragItem());
        EXPECT_TRUE(events.Matches({"0020 230,50 #0", "0009 230,50 #0", "0020 250,50 #0", "0020 270,50 #0",
                                    "0020 290,50 #0", "0085 290,50 #0"}))
            << c.config;
    }
    EXPECT_EQ(3, gant.GetWorkDays(gant.GetEntry(0)->dtStart, Day(2026, 10, 5)));
    // Back to the left by one day: the working days counted afresh.
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_KEEPWORKDAYS | GANTCFG_WEEKENDSOFF);
    Place(Day(2026, 10, 1), Day(2026, 10, 5));
    Drag(270, {250});
    EXPECT_EQ("30.09.2026 00:00:00 - 02.10.2026 23:59:59 3", Span());
}

TEST_F(ScreenProjectGantMouse, ResizeByEitherBorder)
{
    // The right border two days on: Monday to Friday, five working days.
    Mouse(WM_MOUSEMOVE, 257, 50);
    EXPECT_EQ(3, gant.HitCode());
    EXPECT_EQ(CPoint(29, 16), HotSpot()) << "right-border cursor";
    Drag(257, {277, 297});
    EXPECT_EQ("28.09.2026 00:00:00 - 02.10.2026 23:59:59 5", Span());

    // Without the working-day switches the days off count as well.
    Place(Day(2026, 9, 28), Day(2026, 9, 30));
    gant.SetConfig(GANTCFG_WEEKENDSOFF);
    Drag(257, {277, 297, 317, 337});
    EXPECT_EQ("28.09.2026 00:00:00 - 04.10.2026 23:59:59 7", Span());

    // The left border dragged past the end: the start keeps its last
    // accepted day and the end never moves.
    Place(Day(2026, 9, 28), Day(2026, 9, 30));
    Mouse(WM_MOUSEMOVE, 202, 50);
    EXPECT_EQ(2, gant.HitCode());
    EXPECT_EQ(CPoint(2, 16), HotSpot()) << "left-border cursor";
    Mouse(WM_LBUTTONDOWN, 202, 50, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 242, 50, MK_LBUTTON);
    EXPECT_EQ("30.09.2026 00:00:00 - 30.09.2026 23:59:59 1", Span());
    Mouse(WM_MOUSEMOVE, 282, 50, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 322, 50, MK_LBUTTON);
    EXPECT_EQ("30.09.2026 00:00:00 - 30.09.2026 23:59:59 1", Span());
    Mouse(WM_LBUTTONUP, 322, 50);

    // The grab zones widen by the thresholds.
    Place(Day(2026, 9, 28), Day(2026, 9, 30));
    Mouse(WM_MOUSEMOVE, 212, 50);
    EXPECT_EQ(1, gant.HitCode());
    EXPECT_EQ(CPoint(15, 16), HotSpot()) << "block cursor";
    gant.SetTimeRangeDragPixelThreshold(10, 0);
    Mouse(WM_MOUSEMOVE, 213, 50);
    EXPECT_EQ(2, gant.HitCode());
}

TEST_F(ScreenProjectGantMouse, RightClickDuringADragRestoresTheEntry)
{
    PROJECTGANT_ENTRY before = *gant.GetEntry(0);
    Drag(230, {250, 270}, false);
    EXPECT_EQ("30.09.2026 00:00:00 - 02.10.2026 23:59:59 3", Span());
    EXPECT_EQ(CPoint(15, 16), HotSpot()) << "the block cursor stays for the drag";
    events.Clear();
    Mouse(WM_RBUTTONDOWN, 270, 50, MK_LBUTTON | MK_RBUTTON);
    Mouse(WM_RBUTTONUP, 270, 50, MK_LBUTTON);
    PROJECTGANT_ENTRY* after = gant.GetEntry(0);
    EXPECT_EQ(-1, gant.DragItem());
    EXPECT_EQ(before.dtStart.m_dt, after->dtStart.m_dt);
    EXPECT_EQ(before.dtEnd.m_dt, after->dtEnd.m_dt);
    EXPECT_EQ(before.nDays, after->nDays);
    EXPECT_TRUE(after->strText == before.strText);
    EXPECT_EQ(CRect(200, 40, 260, 60), gant.BarRect(0)) << "drawn where it was";
    // Further moves and the release no longer drag, and nothing is dropped.
    Mouse(WM_MOUSEMOVE, 290, 50, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 290, 50);
    EXPECT_EQ("28.09.2026 00:00:00 - 30.09.2026 23:59:59 3", Span());
    EXPECT_TRUE(events.Matches({"000a 270,50 #0", "0006 270,50 #0", "0020 290,50 #-1", "0005 290,50 #-1"}));
}

TEST_F(ScreenProjectGantMouse, PanningOutsideTheBars)
{
    // A bar that cannot be moved pans as well as the empty chart does.
    PROJECTGANT_ENTRY fixed;
    fixed.dtStart = Day(2026, 9, 28);
    fixed.dtEnd = Day(2026, 10, 20);
    gant.AddEntry(&fixed);
    for (int i = 0; i < 30; ++i) {
        PROJECTGANT_ENTRY row;
        row.dtStart = row.dtEnd = Day(2026, 10, 1);
        gant.AddEntry(&row);
    }
    gant.Update();
    CPoint start = gant.GetScrollPos();
    events.Clear();
    Mouse(WM_LBUTTONDOWN, 300, 70, MK_LBUTTON);
    EXPECT_TRUE(gant.Panning());
    EXPECT_EQ(-1, gant.DragItem());
    EXPECT_EQ(CPoint(12, 1), HotSpot()) << "hand cursor";
    Mouse(WM_MOUSEMOVE, 260, 50, MK_LBUTTON);
    EXPECT_EQ(start + CPoint(40, 20), gant.GetScrollPos());
    Mouse(WM_MOUSEMOVE, 280, 40, MK_LBUTTON);
    EXPECT_EQ(start + CPoint(20, 30), gant.GetScrollPos());
    // Up and to the left beyond the top: the rows stop at 0.
    Mouse(WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
    EXPECT_EQ(start + CPoint(0, 0), gant.GetScrollPos());
    Mouse(WM_LBUTTONUP, 300, 200);
    EXPECT_FALSE(gant.Panning());
    char first[40], second[40];
    snprintf(first, sizeof(first), "0800 %ld,20 #-1", (long)(start.x + 40));
    snprintf(second, sizeof(second), "0800 %ld,30 #-1", (long)(start.x + 20));
    EXPECT_TRUE(events.Matches({"0009 300,70 #1", first, second, "0800 " + std::to_string(start.x) + ",0 #-1"}))
        << "the release after a pan reports nothing";
}

TEST_F(ScreenProjectGantMouse, DragAtTheEdgesScrollsAndGrowsTheRange)
{
    // The bar at the range start with the view at its left end: the mouse
    // at x 5 scrolls 35 pixels left, which grows the range by two days.
    gant.SetRange(Day(2026, 9, 28), Day(2026, 10, 31));
    gant.SetHScrollPos(0, true);
    ASSERT_EQ(CRect(0, 40, 60, 60), gant.BarRect(0));
    events.Clear();
    Drag(30, {5}, false);
    COleDateTime from, to;
    gant.GetRange(from, to);
    EXPECT_EQ("26.09.2026 00:00:00", DateText(from));
    EXPECT_EQ(5, gant.GetScrollPos().x);
    EXPECT_TRUE(events.Matches({"0020 30,50 #0", "0009 30,50 #0", "0060 5,50 #0"}));
    Mouse(WM_MOUSEMOVE, 5, 50, MK_LBUTTON);
    gant.GetRange(from, to);
    EXPECT_EQ("24.09.2026 00:00:00", DateText(from)) << "two more days per move at the edge";
    Mouse(WM_LBUTTONUP, 5, 50);
    EXPECT_EQ("31.10.2026 23:59:59", DateText(to));

    // At the right end: the range grows by two days there.
    Place(Day(2026, 10, 27), Day(2026, 10, 29));
    HWND hbar = gant.GetDlgItem(301)->GetSafeHwnd();
    ::SendMessageW(gant.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), (LPARAM)hbar);
    int w = gant.Width();
    CRect bar = gant.BarRect(0);
    ASSERT_GT(bar.left, w - 200);
    events.Clear();
    Drag(bar.left + 20, {w - 5}, false);
    gant.GetRange(from, to);
    EXPECT_EQ("02.11.2026 23:59:59", DateText(to));
    ASSERT_EQ(3u, events.Entries().size());
    EXPECT_EQ("0060", events.Entries()[2].substr(0, 4));
    Mouse(WM_LBUTTONUP, w - 5, 50);

    // Away from the edges nothing grows.
    events.Clear();
    Place(Day(2026, 10, 20), Day(2026, 10, 21));
    CRect mid = gant.BarRect(0);
    Drag(mid.left + 20, {mid.left + 40});
    gant.GetRange(from, to);
    EXPECT_EQ("02.11.2026 23:59:59", DateText(to));
    EXPECT_EQ("0020", events.Entries()[2].substr(0, 4));
}

// With day loads the renders of a drag ask the owner for every day through
// the same event record: the drag's own events still reach the owner.
namespace {
int RecordAllButLoads(PROJECTGANT_EVENT* e, void* data)
{
    if (e->dwKind == GANTEV_DAYLOAD)
        e->fLoad = 50.0f;
    else
        ((TestMsgSequence*)data)->Add(Describe(*e));
    return 0;
}
} // namespace

TEST_F(ScreenProjectGantMouse, DragEventsSurviveTheDayLoadQueries)
{
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_DAYLOAD);
    gant.SetCallbackFunction(&RecordAllButLoads, &events);
    gant.Update();
    events.Clear();
    Drag(230, {250, 270}, false);
    Mouse(WM_RBUTTONUP, 270, 50, MK_LBUTTON);
    EXPECT_TRUE(events.Matches({"0020 230,50 #0", "0009 230,50 #0", "0020 250,50 #0", "0020 270,50 #0",
                                "0006 270,50 #0"}));
    Mouse(WM_LBUTTONUP, 270, 50);
    EXPECT_EQ("28.09.2026 00:00:00 - 30.09.2026 23:59:59 3", Span());
}

TEST_F(ScreenProjectGantMouse, BarsStayPutWhenTheWindowForbidsMoving)
{
    gant.SetItemsMoveable(false);
    Drag(230, {250, 270, 290});
    EXPECT_EQ("28.09.2026 00:00:00 - 30.09.2026 23:59:59 3", Span());
    EXPECT_EQ(-1, gant.DragItem());
    EXPECT_FALSE(gant.Panning());
}
