// The project Gantt window on the screen: creation and its defaults, the
// display modes, entries, the picture, and the events that reach a receiver
// window and the callback. Alone on the display, in the screen case
// of charts_tests (charts/Tests.cmake).
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "ProjectGant.h"
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include <stdio.h>
#include <string>

using namespace charttest;

namespace {
// The window with the fields a test needs to see opened up.
class CGantProbe : public CProjectGant
{
public:
    int DayWidth() { return I_GetDayWidth(); }
    CRect ChartRect() const { return m_rcChart; }
    CSize CanvasSize() const { return CSize(m_nCanvasWidth, m_nCanvasHeight); }
    int Width() const { return m_nWidth; }
    // Places bar i as a render would, for the hit test of the mouse events.
    void PlaceBar(int i, CRect r)
    {
        if (m_BarRects.GetSize() <= i)
            m_BarRects.SetSize(i + 1);
        m_BarRects[i] = r;
    }
};

std::string Describe(const char* source, const PROJECTGANT_EVENT& e)
{
    char line[160];
    snprintf(line, sizeof(line), "%s %04lx %d,%d #%d %s", source, (unsigned long)e.dwKind, e.x, e.y, e.nIndex,
             e.pEntry ? Narrow(e.pEntry->strText).c_str() : "-");
    return line;
}

// The real cursor rests at this client point over the bar: the system's own
// mouse moves there are not the test's, and are left out of the record.
const CPoint kCursor(150, 70);

bool Spontaneous(const PROJECTGANT_EVENT& e)
{
    return e.dwKind == GANTEV_MOUSEMOVE && e.x == kCursor.x && e.y == kCursor.y;
}

const UINT kEventMessage = WM_APP + 0x47;

// The owner: records every event message as soon as it arrives (the record
// it points to is the window's one event record).
class CReceiver : public CHostWindow
{
public:
    TestMsgSequence events;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kEventMessage) {
            const PROJECTGANT_EVENT* e = (const PROJECTGANT_EVENT*)lParam;
            if (!Spontaneous(*e))
                events.Add(Describe("msg", *e) + (wParam == 0 ? "" : " wParam!"));
            return 0;
        }
        return CHostWindow::WindowProc(message, wParam, lParam);
    }
};

int RecordCallback(PROJECTGANT_EVENT* e, void* data)
{
    if (!Spontaneous(*e))
        ((TestMsgSequence*)data)->Add(Describe("cb", *e));
    return 1;
}

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// The client x of the middle of a plain working day in the window's first
// screen (no weekend, holiday, today or first of a month, whose columns
// and separators are drawn over the background).
int PlainDayX(CProjectGant& gant)
{
    COleDateTime from, to;
    gant.GetRange(from, to);
    int x0 = gant.GetScrollPos().x;
    COleDateTime now = COleDateTime::GetCurrentTime();
    for (int i = x0 / 20 + 2; i < x0 / 20 + 20; ++i) {
        COleDateTime day = from + COleDateTimeSpan(i, 0, 0, 0);
        int w = day.GetDayOfWeek();
        bool today = day.GetYear() == now.GetYear() && day.GetMonth() == now.GetMonth() && day.GetDay() == now.GetDay();
        if (w >= 3 && w <= 5 && day.GetDay() > 2 && !today && !gant.IsFeiertag(day, nullptr))
            return i * 20 - x0 + 10;
    }
    return -1;
}

std::string ProjectGantScreenDateText(const COleDateTime& d)
{
    char buffer[40];
    snprintf(buffer, sizeof(buffer), "%02d.%02d.%04d %02d:%02d:%02d", d.GetDay(), d.GetMonth(), d.GetYear(),
             d.GetHour(), d.GetMinute(), d.GetSecond());
    return buffer;
}
} // namespace

TEST(ScreenProjectGant, ANewWindowAndItsDisplayModes)
{
    WINDOW_REQUIRE_SCREEN();
    CHostWindow host;
    ASSERT_TRUE(host.Open(80, 80, 660, 420));
    COleDateTime before = COleDateTime::GetCurrentTime();
    CGantProbe gant;
    ASSERT_TRUE(gant.Create(CRect(10, 10, 650, 410), 300, &host));
    EXPECT_EQ(9u, gant.GetConfig());
    EXPECT_EQ(CProjectGant::DISP_MODE_DAY, gant.GetDisplayMode());
    EXPECT_EQ(20, gant.DayWidth());

    // 120 days around now, 60 of them back, scrolled 30 days (600 pixels) in.
    COleDateTime from, to;
    gant.GetRange(from, to);
    COleDateTime back = before - COleDateTimeSpan(60, 0, 0, 0), ahead = before + COleDateTimeSpan(60, 0, 0, 0);
    EXPECT_EQ(ProjectGantScreenDateText(COleDateTime(back.GetYear(), back.GetMonth(), back.GetDay(), 0, 0, 0)), ProjectGantScreenDateText(from));
    EXPECT_EQ(ProjectGantScreenDateText(COleDateTime(ahead.GetYear(), ahead.GetMonth(), ahead.GetDay(), 23, 59, 59)), ProjectGantScreenDateText(to));
    EXPECT_EQ(CPoint(600, 0), gant.GetScrollPos());
    int vw = ::GetSystemMetrics(SM_CXVSCROLL), hh = ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(CSize(640 - vw, 400 - hh), gant.CanvasSize());
    EXPECT_EQ(CRect(0, 40, 640 - vw, 400 - hh), gant.ChartRect());

    // The two scroll bars with their ids; the horizontal one spans the range.
    CWnd* hbar = gant.GetDlgItem(301);
    CWnd* vbar = gant.GetDlgItem(302);
    ASSERT_NE(nullptr, hbar);
    ASSERT_NE(nullptr, vbar);
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(hbar->GetSafeHwnd(), SB_CTL, &si));
    EXPECT_EQ(120 * 20, si.nMax);
    EXPECT_EQ(600, si.nPos);
    EXPECT_EQ((UINT)(640 - vw), si.nPage);
    CRect vr;
    vbar->GetWindowRect(&vr);
    gant.ScreenToClient(&vr);
    EXPECT_EQ(40, vr.top) << "below the two header rows";
    EXPECT_EQ(640 - vw, vr.left);

    const struct
    {
        int mode;
        CProjectGant::DISP_MODE shown;
        int width;
    } modes[] = {{1, CProjectGant::DISP_MODE_WEEK, 6}, {2, CProjectGant::DISP_MODE_MONTH, 2},
                 {5, CProjectGant::DISP_MODE_DAY, 20}, {0, CProjectGant::DISP_MODE_DAY, 20}};
    for (const auto& m : modes) {
        gant.SetDisplayMode((CProjectGant::DISP_MODE)m.mode);
        EXPECT_EQ(m.shown, gant.GetDisplayMode()) << m.mode;
        EXPECT_EQ(m.width, gant.DayWidth()) << m.mode;
        ASSERT_TRUE(::GetScrollInfo(hbar->GetSafeHwnd(), SB_CTL, &si));
        EXPECT_EQ(120 * m.width, si.nMax) << m.mode;
    }

    // In the month view the whole range is narrower than the window: the
    // scroll bars never take it to a negative position.
    gant.SetDisplayMode(CProjectGant::DISP_MODE_MONTH);
    ::SendMessageW(gant.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), (LPARAM)hbar->GetSafeHwnd());
    EXPECT_EQ(CPoint(0, 0), gant.GetScrollPos());
    ::SendMessageW(gant.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), (LPARAM)vbar->GetSafeHwnd());
    EXPECT_EQ(CPoint(0, 0), gant.GetScrollPos()) << "no rows to scroll";
    gant.SetDisplayMode(CProjectGant::DISP_MODE_DAY);

    // The picture: the light theme's header band framed in black, the
    // chart area in the background colour.
    ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    gant.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 400);
    CRect r;
    gant.GetWindowRect(&r);
    ASSERT_TRUE(SaveScreenBmp("..\\project_gant_new.bmp", r));
    CPoint c(r.left + 1, r.top + 1); // client origin inside the border
    // A plain working day's column: the header band and the background
    // show there between the grid lines.
    int px = PlainDayX(gant);
    ASSERT_GT(px, 0);
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(c.x, c.y)) << "header frame";
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(c.x + px, c.y + 19)) << "frame of the upper header row";
    // COLORREF 0x00BBGGRR: the band runs from 0xF0F0F0 to 0xF0B0B0, blue kept.
    COLORREF band = ScreenPixel(c.x + px, c.y + 1);
    EXPECT_EQ(0xF0, GetBValue(band)) << std::hex << band;
    EXPECT_GE(GetRValue(band), 0xEC) << std::hex << band;
    COLORREF lower = ScreenPixel(c.x + px, c.y + 37);
    EXPECT_EQ(0xF0, GetBValue(lower)) << std::hex << lower;
    EXPECT_LT(GetRValue(lower), 0xC0) << "the foot of the band, " << std::hex << lower;
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), ScreenPixel(c.x + px, c.y + 200)) << "chart area";
    int drawn = 0; // the horizontal scroll bar's buttons and thumb along the foot
    for (int x = 0; x < 640 - vw; ++x)
        drawn += ScreenPixel(c.x + x, c.y + 400 - hh / 2) != RGB(0xFF, 0xFF, 0xFF);
    EXPECT_GT(drawn, 20) << "horizontal scroll bar";

    // Another theme shows at the next render.
    gant.SetColorSchema(gant.CreateColorSchema(CProjectGant::THEME_BLUE));
    gant.Update();
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(RGB(0xD8, 0xE9, 0xF3), ScreenPixel(c.x + px, c.y + 200)) << "blue theme background 0xF3E9D8";
    ASSERT_TRUE(SaveScreenBmp("..\\project_gant_blue.bmp", r));
}

TEST(ScreenProjectGant, EntriesResizeAndReset)
{
    WINDOW_REQUIRE_SCREEN();
    CHostWindow host;
    ASSERT_TRUE(host.Open(80, 80, 660, 420));
    CGantProbe gant;
    ASSERT_TRUE(gant.Create(CRect(10, 10, 650, 410), 300, &host));
    COleDateTime from, to;
    gant.GetRange(from, to);

    // A bar on one working day, inside the range: a whole day, one day long.
    COleDateTime day = from + COleDateTimeSpan(10, 0, 0, 0);
    while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7)
        day += COleDateTimeSpan(1, 0, 0, 0);
    PROJECTGANT_ENTRY bar;
    bar.dtStart = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 8, 0, 0);
    bar.dtEnd = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 17, 30, 0);
    bar.strText = L"Inbetriebnahme";
    gant.SetConfig(9 | GANTCFG_WEEKENDSOFF);
    gant.AddEntry(&bar);
    ASSERT_EQ(1, gant.GetCount());
    PROJECTGANT_ENTRY* e = gant.GetEntry(0);
    EXPECT_EQ(1, e->nDays);
    EXPECT_EQ(ProjectGantScreenDateText(day).substr(0, 10) + " 00:00:00", ProjectGantScreenDateText(e->dtStart));
    EXPECT_EQ(ProjectGantScreenDateText(day).substr(0, 10) + " 23:59:59", ProjectGantScreenDateText(e->dtEnd));
    COleDateTime from2, to2;
    gant.GetRange(from2, to2);
    EXPECT_EQ(ProjectGantScreenDateText(from), ProjectGantScreenDateText(from2)) << "a bar inside the range leaves it";
    EXPECT_EQ(ProjectGantScreenDateText(to), ProjectGantScreenDateText(to2));

    // The window follows a placeholder's rectangle.
    CWnd placeholder;
    ASSERT_TRUE(placeholder.Create(nullptr, nullptr, WS_CHILD, CRect(20, 30, 520, 330), &host, 400));
    gant.Resize(&placeholder);
    CRect r;
    gant.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(CRect(20, 30, 520, 330), r);
    int vw = ::GetSystemMetrics(SM_CXVSCROLL), hh = ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(CSize(500 - vw, 300 - hh), gant.CanvasSize());
    EXPECT_EQ(CRect(0, 40, 500 - vw, 300 - hh), gant.ChartRect());

    gant.Reset(true);
    EXPECT_EQ(0, gant.GetCount());
}

TEST(ScreenProjectGantEvents, MessagesAndCallback)
{
    WINDOW_REQUIRE_SCREEN();
    CReceiver owner;
    ASSERT_TRUE(owner.Open(80, 80, 660, 420));
    ::SetWindowPos(owner.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CGantProbe gant;
    ASSERT_TRUE(gant.Create(CRect(10, 10, 650, 410), 300, &owner));
    PROJECTGANT_ENTRY bar;
    COleDateTime from, to;
    gant.GetRange(from, to);
    bar.dtStart = from + COleDateTimeSpan(35, 0, 0, 0);
    bar.dtEnd = bar.dtStart + COleDateTimeSpan(4, 0, 0, 0);
    bar.strText = L"Montage";
    gant.AddEntry(&bar);
    gant.PlaceBar(0, CRect(100, 60, 200, 80));

    // Without receiver and callback the events go nowhere.
    ::SendMessageW(gant.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(gant.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

    TestMsgSequence calls;
    gant.SetEventMessageReceiver(kEventMessage, &owner);
    gant.SetCallbackFunction(&RecordCallback, &calls);
    CPoint screen = kCursor;
    gant.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    PumpUntil([] { return false; }, 300);
    owner.events.Clear();
    calls.Clear();

    // One event at a time, each read before the next is raised: the posted
    // messages all point to the window's one record.
    auto raise = [&](UINT message, WPARAM w, LPARAM l) {
        size_t n = owner.events.Entries().size();
        ::SendMessageW(gant.GetSafeHwnd(), message, w, l);
        return PumpUntil([&] { return owner.events.Entries().size() > n; }, 3000);
    };
    LPARAM at = MAKELPARAM(152, 72);
    ASSERT_TRUE(raise(WM_LBUTTONDOWN, MK_LBUTTON, at));
    // The press on a bar that cannot be moved pans the chart, and the end
    // of a pan reports nothing; a release without a press of this window's
    // own is reported.
    ::SendMessageW(gant.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(raise(WM_LBUTTONUP, 0, at));
    ASSERT_TRUE(raise(WM_LBUTTONDBLCLK, MK_LBUTTON, at));
    ASSERT_TRUE(raise(WM_RBUTTONDOWN, MK_RBUTTON, at));
    ASSERT_TRUE(raise(WM_RBUTTONUP, 0, at));
    ASSERT_TRUE(raise(WM_MOUSEMOVE, 0, at));
    HWND hbar = gant.GetDlgItem(301)->GetSafeHwnd(), vbar = gant.GetDlgItem(302)->GetSafeHwnd();
    ASSERT_TRUE(raise(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), (LPARAM)hbar));
    ASSERT_TRUE(raise(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)vbar));
    gant.SetDisplayMode(CProjectGant::DISP_MODE_WEEK);
    int x = gant.GetScrollPos().x;
    ASSERT_TRUE(raise(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), (LPARAM)hbar));
    char week[80];
    snprintf(week, sizeof(week), " 0400 %d,0 #-1 -", x - 6);

    EXPECT_TRUE(owner.events.Matches({"msg 0009 152,72 #0 Montage", "msg 0005 152,72 #-1 -",
                                      "msg 0011 152,72 #0 Montage", "msg 000a 152,72 #0 Montage",
                                      "msg 0006 152,72 #0 Montage", "msg 0020 152,72 #0 Montage",
                                      "msg 0400 620,0 #-1 -", "msg 0800 620,0 #-1 -", std::string("msg") + week}));
    // The callback sees the same events, each while it is current.
    EXPECT_TRUE(calls.Matches({"cb 0009 152,72 #0 Montage", "cb 0005 152,72 #-1 -", "cb 0011 152,72 #0 Montage",
                               "cb 000a 152,72 #0 Montage", "cb 0006 152,72 #0 Montage",
                               "cb 0020 152,72 #0 Montage", "cb 0400 620,0 #-1 -", "cb 0800 620,0 #-1 -",
                               std::string("cb") + week}));

    // A callback alone still hears everything.
    gant.SetEventMessageReceiver(0, nullptr);
    calls.Clear();
    ::SendMessageW(gant.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 300));
    // The render of the mode change left no bar where the mouse is.
    EXPECT_TRUE(calls.Matches({"cb 000a 300,300 #-1 -"}));
    gant.SetCallbackFunction(nullptr, nullptr);
}
