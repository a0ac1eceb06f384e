// The project Gantt window's picture on the screen: the day, week and month
// views of a small plan around today with a public holiday, weekends, a
// milestone, a summary and a link, the bar rectangles a render leaves, the
// day loads answered by a receiver window and a bar's tool tip. Alone on
// the display, in the screen case of charts_tests.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "ProjectGant.h"
#include "QorToolTip.h"
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include <math.h>
#include <stdio.h>
#include <string>
#include <vector>

using namespace charttest;

namespace {
class CGantView : public CProjectGant
{
public:
    CRect BarRect(int i) const { return i < m_BarRects.GetSize() ? m_BarRects[i] : CRect(-1, -1, -1, -1); }
    int BarRectCount() const { return (int)m_BarRects.GetSize(); }
    std::vector<int> LinkItems()
    {
        std::vector<int> out;
        for (int i = 0; i < m_LinkItems.GetSize(); ++i)
            out.push_back(m_LinkItems[i]);
        return out;
    }
    std::vector<std::string> Loads()
    {
        std::vector<std::string> out;
        for (int i = 0; m_pWorkloads && i < m_pWorkloads->GetSize(); ++i) {
            char line[40];
            snprintf(line, sizeof(line), "%d:%.1f", (*m_pWorkloads)[i].nDay, (*m_pWorkloads)[i].fLoad);
            out.push_back(line);
        }
        return out;
    }
    int HolidayTipCount() const { return (int)m_HolidayTips.GetSize(); }
    CString HolidayTip(int i) const { return m_HolidayTips[i].strText; }
    int Width() const { return m_nWidth; }
    // Client x of a day's left edge in the current view.
    int DayX(COleDateTime day)
    {
        COleDateTime from, to;
        GetRange(from, to);
        return (day - from).GetDays() * I_GetDayWidth() - GetScrollPos().x;
    }
    // Brings a day into the view unless it is there already.
    int ShowDay(COleDateTime day)
    {
        int x = DayX(day);
        if (x < 0 || x > m_nWidth - 2 * I_GetDayWidth())
            DisplayDay(day);
        return DayX(day);
    }
};

COleDateTime ProjectGantViewScreenDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }
COleDateTime Plus(COleDateTime d, int days) { return d + COleDateTimeSpan(days, 0, 0, 0); }

COLORREF ScreenPixel(CWnd& wnd, int x, int y)
{
    CPoint p(x, y);
    wnd.ClientToScreen(&p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

void Settle(CWnd& wnd)
{
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 250);
}

bool SaveWindow(CWnd& wnd, const char* path)
{
    CRect r;
    wnd.GetWindowRect(&r);
    return SaveScreenBmp(path, r);
}

bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

const COLORREF kFertigung = RGB(0x30, 0x90, 0xE0);
} // namespace

TEST(ScreenProjectGantViews, DayWeekAndMonthOfAPlanAroundToday)
{
    WINDOW_REQUIRE_SCREEN();
    CHostWindow host;
    ASSERT_TRUE(host.Open(20, 20, 1080, 420));
    ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CGantView gant;
    ASSERT_TRUE(gant.Create(CRect(10, 10, 1070, 410), 300, &host));

    COleDateTime now = COleDateTime::GetCurrentTime();
    COleDateTime today = ProjectGantViewScreenDay(now.GetYear(), now.GetMonth(), now.GetDay());
    // The public holiday nearest to today (today itself left out, its
    // column is today's).
    CNoxArray<QOR_FEIERTAG> holidays;
    gant.GetFeiertage(&holidays, Plus(today, -200), Plus(today, 200), true);
    int best = -1;
    for (int i = 0; i < holidays.GetSize(); ++i) {
        double d = fabs(holidays[i].dtDate.m_dt - today.m_dt);
        if (d >= 0.5 && (best < 0 || d < fabs(holidays[best].dtDate.m_dt - today.m_dt)))
            best = i;
    }
    ASSERT_GE(best, 0);
    COleDateTime holiday = holidays[best].dtDate;
    CString holidayName = holidays[best].strName;

    // The plan: a headline, a bar with progress linked to the next bar, a
    // milestone, a summary in a row of 30 with a bar of 10, and an absence
    // over the holiday.
    auto entry = [](COleDateTime from, COleDateTime to, const wchar_t* text, WORD style, COLORREF colour) {
        PROJECTGANT_ENTRY e;
        e.dtStart = from;
        e.dtEnd = to;
        e.strText = text;
        e.wStyle = style;
        e.crBar = colour;
        return e;
    };
    PROJECTGANT_ENTRY head;
    head.bHeadline = true;
    head.strText = L"Prüfstand Süd \u2013 Inbetriebnahme";
    head.crBar = RGB(40, 70, 150);
    head.crBarGradient = RGB(120, 150, 230);
    gant.AddEntry(&head);
    PROJECTGANT_ENTRY design =
        entry(Plus(today, -3), Plus(today, 2), L"Konstruktion",
              GANTSTYLE_GRADIENT | GANTSTYLE_PROGRESS | GANTSTYLE_PERCENTTEXT | GANTSTYLE_LINK, RGB(250, 220, 120));
    design.crBarGradient = RGB(220, 160, 40);
    design.dProgress = 40.7;
    design.nLinkTo = 2;
    gant.AddEntry(&design);
    PROJECTGANT_ENTRY build = entry(Plus(today, 3), Plus(today, 8), L"Fertigung", 0, kFertigung);
    build.strToolTip = L"<ICON=info /><HEADER>Fertigung</HEADER>Schweißen der Träger";
    gant.AddEntry(&build);
    PROJECTGANT_ENTRY accept = entry(Plus(today, 9), Plus(today, 9), L"Abnahme",
                                     GANTSTYLE_MILESTONE | GANTSTYLE_MILESTONEONLY | GANTSTYLE_MILESTONEFILLED, 0);
    accept.nBarHeight = 14;
    accept.crMilestone = RGB(0, 0, 0);
    gant.AddEntry(&accept);
    PROJECTGANT_ENTRY total =
        entry(Plus(today, -3), Plus(today, 9), L"Gesamtprojekt", GANTSTYLE_SUMMARY, RGB(60, 60, 60));
    total.nRowHeight = 30;
    total.nBarHeight = 10;
    gant.AddEntry(&total);
    PROJECTGANT_ENTRY away =
        entry(Plus(holiday, -1), Plus(holiday, 1), L"Urlaub", GANTSTYLE_STRIPES, RGB(200, 200, 200));
    away.crStripes = RGB(150, 150, 255);
    gant.AddEntry(&away);

    COleDateTime first = holiday < today ? holiday : today, last = holiday < today ? today : holiday;
    gant.SetRange(Plus(first, -7), Plus(last, 21));
    gant.DisplayDay(Plus(first, (int)((last.m_dt - first.m_dt) / 2)));

    // The rectangles of the render: none for the headline, the summary's bar
    // of 10 centred in its row of 30 (rows from y 40: 20, 20, 20, 20, 30).
    ASSERT_EQ(6, gant.BarRectCount());
    EXPECT_TRUE(gant.BarRect(0).IsRectEmpty());
    CRect summary = gant.BarRect(4);
    EXPECT_EQ(120 + 10, summary.top);
    EXPECT_EQ(120 + 20, summary.bottom);
    EXPECT_EQ(gant.DayX(Plus(today, -3)), summary.left);
    EXPECT_EQ(gant.DayX(Plus(today, 10)), summary.right) << "the last day is drawn whole";
    EXPECT_EQ(summary, gant.GetEntry(4)->rcBar);
    EXPECT_EQ(CRect(gant.DayX(Plus(today, 3)), 80, gant.DayX(Plus(today, 9)), 100), gant.BarRect(2));
    EXPECT_EQ(std::vector<int>{1}, gant.LinkItems());

    // The holiday: its column, and its name for the tip of its header cell.
    int hx = gant.ShowDay(holiday);
    Settle(gant);
    EXPECT_EQ((COLORREF)0xFFCFEF, ScreenPixel(gant, hx + 10, 250)) << "holiday column";
    bool named = false;
    for (int i = 0; i < gant.HolidayTipCount(); ++i)
        named = named || gant.HolidayTip(i) == holidayName;
    EXPECT_TRUE(named);
    // A Saturday that is neither a holiday nor today: the weekend column.
    COleDateTime from, to;
    gant.GetRange(from, to);
    for (int i = 0; i < 60; ++i) {
        COleDateTime d = Plus(from, i);
        int x = gant.DayX(d);
        if (d.GetDayOfWeek() == 7 && !SameDay(d, today) && !gant.IsFeiertag(d, nullptr) && x >= 0 &&
            x < gant.Width() - 20) {
            EXPECT_EQ((COLORREF)0xFFEFEF, ScreenPixel(gant, x + 10, 250)) << "weekend column";
            break;
        }
    }

    // Today's column, the bar's fill, the milestone and the link's head.
    int tx = gant.ShowDay(today);
    Settle(gant);
    EXPECT_EQ((COLORREF)0xFFD0D0, ScreenPixel(gant, tx + 10, 250)) << "today's column";
    CRect bar = gant.BarRect(2);
    EXPECT_EQ(kFertigung, ScreenPixel(gant, bar.right - 4, bar.top + 3)) << "bar fill";
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(gant, bar.right - 1, bar.top + 5)) << "bar frame in crFrame";
    CRect milestone = gant.BarRect(3);
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(gant, milestone.right - (20 + 14) / 2 + 7, milestone.top + 7))
        << "filled milestone";
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(gant, bar.left - 2, bar.CenterPoint().y)) << "arrowhead";
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(gant, bar.left - 4, bar.CenterPoint().y + 2)) << "arrowhead";

    // Both in view when they lie close together (as they mostly do).
    gant.DisplayDay(Plus(first, (int)((last.m_dt - first.m_dt) / 2)));
    Settle(gant);
    ASSERT_TRUE(SaveWindow(gant, "..\\project_gant_day.bmp"));

    // The week view: the same columns six pixels wide, week numbers in the
    // lower header row.
    gant.SetDisplayMode(CProjectGant::DISP_MODE_WEEK);
    gant.DisplayDay(Plus(first, (int)((last.m_dt - first.m_dt) / 2)));
    Settle(gant);
    int wx = gant.DayX(holiday);
    ASSERT_GE(wx, 0);
    EXPECT_EQ((COLORREF)0xFFCFEF, ScreenPixel(gant, wx + 3, 250)) << "holiday column, week view";
    EXPECT_EQ((COLORREF)0xFFD0D0, ScreenPixel(gant, gant.DayX(today) + 3, 250)) << "today, week view";
    EXPECT_EQ(gant.DayX(Plus(today, 3)), gant.BarRect(2).left);
    ASSERT_TRUE(SaveWindow(gant, "..\\project_gant_week.bmp"));

    // The month view: the whole range in two pixels a day.
    gant.SetDisplayMode(CProjectGant::DISP_MODE_MONTH);
    Settle(gant);
    EXPECT_EQ(CPoint(0, 0), gant.GetScrollPos());
    EXPECT_EQ((COLORREF)0xFFCFEF, ScreenPixel(gant, gant.DayX(holiday) + 1, 250)) << "holiday, month view";
    ASSERT_TRUE(SaveWindow(gant, "..\\project_gant_month.bmp"));

    // The bar's tool tip after its delay, with its title and icon.
    gant.SetDisplayMode(CProjectGant::DISP_MODE_DAY);
    gant.ShowDay(today);
    Settle(gant);
    bar = gant.BarRect(2);
    CPoint over(bar.right - 10, bar.CenterPoint().y);
    CPoint screen = over;
    gant.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessageW(gant.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    ::SendMessageW(gant.GetSafeHwnd(), WM_TIMER, CProjectGant::TIMER_TOOLTIP, 0);
    CQorToolTip* tip = CQorToolTip::GetOpenTip();
    ASSERT_NE(nullptr, tip);
    ASSERT_NE(nullptr, tip->GetTipWindow());
    PumpUntil([] { return false; }, 300);
    CRect tipRect, window;
    ::GetWindowRect(tip->GetTipWindow(), &tipRect);
    gant.GetWindowRect(&window);
    window.UnionRect(&window, &tipRect);
    EXPECT_TRUE(SaveScreenBmp("..\\project_gant_tip.bmp", window));
    tip->CloseTip();
}

// The day loads: the receiver's answers drawn in the day cells and kept as
// indicators.
namespace {
const UINT kLoadMessage = WM_APP + 0x48;

class CLoadReceiver : public CHostWindow
{
public:
    COleDateTime from;
    std::vector<float> loads; // by day of the range
    std::vector<std::string> asked;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kLoadMessage) {
            PROJECTGANT_EVENT* e = (PROJECTGANT_EVENT*)lParam;
            if (e->dwKind == GANTEV_DAYLOAD) {
                int day = (e->dtDay - from).GetDays();
                if (asked.size() < 3)
                    asked.push_back(std::to_string(day) + "/" + std::to_string(e->nDayOfWeek) + "/" +
                                    std::to_string((int)e->fLoad));
                e->fLoad = day >= 0 && day < (int)loads.size() ? loads[(size_t)day] : 0.0f;
            }
            return 0;
        }
        return CHostWindow::WindowProc(message, wParam, lParam);
    }
};
} // namespace

TEST(ScreenProjectGantViews, DayLoadsFromTheReceiver)
{
    WINDOW_REQUIRE_SCREEN();
    CLoadReceiver owner;
    ASSERT_TRUE(owner.Open(80, 80, 660, 420));
    ::SetWindowPos(owner.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CGantView gant;
    ASSERT_TRUE(gant.Create(CRect(10, 10, 650, 410), 300, &owner));
    owner.from = ProjectGantViewScreenDay(2021, 3, 1); // a Monday
    owner.loads = {99.0f, 80.0f, 80.5f, 150.0f, 0.0f, -20.0f, 45.0f};
    gant.SetRange(ProjectGantViewScreenDay(2021, 3, 1), ProjectGantViewScreenDay(2021, 4, 30));
    gant.SetHScrollPos(0, false);
    gant.SetEventMessageReceiver(kLoadMessage, &owner);
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_WEEKNUMBERS | GANTCFG_DAYLOAD);
    gant.Update();
    Settle(gant);

    // Asked day by day with the day of the week, the answer field at 0.
    EXPECT_EQ((std::vector<std::string>{"0/2/0", "1/3/0", "2/4/0"}), owner.asked);
    // 150 counts as 100; 0 and a negative answer leave no indicator.
    int base = (int)ProjectGantViewScreenDay(2021, 3, 1).m_dt;
    char expected[4][40];
    const char* loads[4] = {"99.0", "80.0", "80.5", "100.0"};
    for (int i = 0; i < 4; ++i)
        snprintf(expected[i], sizeof(expected[i]), "%d:%s", base + i, loads[i]);
    std::vector<std::string> want = {expected[0], expected[1], expected[2], expected[3]};
    want.push_back(std::to_string(base + 6) + ":45.0");
    EXPECT_EQ(want, gant.Loads());

    // The bars grow from the foot of the day cell (y 20..38) by the load.
    const COLORREF colours[4] = {0x6060FF, 0x80AF80, 0x60FFFF, 0x6060FF};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[i], ScreenPixel(gant, i * 20 + 1, 37)) << i;
    EXPECT_EQ((COLORREF)0x6060FF, ScreenPixel(gant, 3 * 20 + 1, 20)) << "150 fills the cell";
    EXPECT_NE((COLORREF)0x6060FF, ScreenPixel(gant, 0 * 20 + 1, 20)) << "99 leaves the top pixel";
    COLORREF none = ScreenPixel(gant, 4 * 20 + 1, 37);
    EXPECT_NE((COLORREF)0x80AF80, none);
    EXPECT_NE((COLORREF)0x6060FF, none);
    EXPECT_EQ((COLORREF)(((255 - 45) & 0xFF) * 256 + 0x800080), ScreenPixel(gant, 6 * 20 + 1, 37));
    ASSERT_TRUE(SaveWindow(gant, "..\\project_gant_load.bmp"));
    gant.SetEventMessageReceiver(0, nullptr);

    // Resting on a loaded day's cell opens the load tip after its delay.
    CPoint over(2 * 20 + 10, 30), screen = over;
    gant.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessageW(gant.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    ::SendMessageW(gant.GetSafeHwnd(), WM_TIMER, CProjectGant::TIMER_WORKLOADTIP, 0);
    CQorToolTip* tip = CQorToolTip::GetOpenTip();
    ASSERT_NE(nullptr, tip);
    PumpUntil([] { return false; }, 300);
    CRect tipRect, window;
    ::GetWindowRect(tip->GetTipWindow(), &tipRect);
    gant.GetWindowRect(&window);
    window.UnionRect(&window, &tipRect);
    EXPECT_TRUE(SaveScreenBmp("..\\project_gant_loadtip.bmp", window));
    tip->CloseTip();
}
