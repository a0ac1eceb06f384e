// The project Gantt window's render into a given device context (as for
// printing): what it leaves behind for the hit tests (the bar rectangles,
// the rows of shared keys, the link list) and the owner-draw messages. The
// window lives in a host that is never shown.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "DrawCanvas.h"
#include "ProjectGant.h"
#include <string>
#include <vector>

using charttest::Narrow;

namespace {
COleDateTime ProjectGantRenderDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

// Derives from the window so that tests can read the arrays a render fills. m_BarRects runs
// parallel to the entries: index 2 is the third entry added.
class CRenderProbe : public CProjectGant
{
public:
    CRect BarRect(int i) const { return m_BarRects[i]; }
    int BarRectCount() const { return (int)m_BarRects.GetSize(); }
    std::vector<int> LinkItems()
    {
        std::vector<int> out;
        for (int i = 0; i < m_LinkItems.GetSize(); ++i)
            out.push_back(m_LinkItems[i]);
        return out;
    }
};

const UINT kDrawMessage = WM_APP + 0x49;

// A host window that is never shown and records the owner-draw messages.
class COwner : public CWnd
{
public:
    std::vector<std::string> seen;
    bool paint = false;
    bool Open()
    {
        return CreateEx(0, AfxRegisterWndClass(0), L"Gantt-Zeichnen", WS_POPUP, 0, 0, 700, 500, nullptr,
                        nullptr) != FALSE;
    }
    ~COwner() override
    {
        // Done here because the WindowProc override is gone once the CWnd destructor runs.
        if (GetSafeHwnd())
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The event is turned into text at once, since its pointers need only hold during the
        // call. Kinds other than the two owner-draw ones are answered with 0 and not recorded.
        if (message == kDrawMessage) {
            PROJECTGANT_EVENT* e = (PROJECTGANT_EVENT*)lParam;
            if (e->dwKind == GANTEV_DRAWN || e->dwKind == GANTEV_DRAWITEM) {
                const PROJECTGANT_OWNERDRAW* d = e->pOwnerDraw;
                char line[120];
                // A bar at 20,60 that is 40 wide gives "0100 #1 Balken 20,60 40x20". The string
                // from Narrow is a temporary that lives until the end of this full expression, so
                // its c_str() may be used inside the call but not kept.
                snprintf(line, sizeof(line), "%04lx #%d %s %ld,%ld %dx%d", (unsigned long)e->dwKind, e->nIndex,
                         e->pEntry ? Narrow(e->pEntry->strText).c_str() : "-", (long)d->rc.left, (long)d->rc.top, d->nWidth,
                         d->nHeight);
                seen.push_back(line);
                // Only a request is painted; after a notice the chart's own drawing must stay.
                if (paint && e->dwKind == GANTEV_DRAWITEM)
                    d->pDC->FillSolidRect(&d->rc, RGB(1, 2, 3));
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ProjectGantRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.Open());
        ASSERT_TRUE(gant.Create(CRect(0, 0, 640, 400), 300, &owner));
        // A new window spans days around the current date. The fixed range makes columns, weekends
        // and holidays the same on whatever day the tests run.
        gant.SetRange(ProjectGantRenderDay(2021, 3, 1), ProjectGantRenderDay(2021, 4, 30));
        CClientDC screen(nullptr);
        ASSERT_NE(nullptr, canvas.Create(&screen, CSize(600, 300)));
    }
    // Both days belong to the bar: from 8 to 9 fills two columns, x 140 to 180. The default style
    // 0 replaces the constructor's gradient.
    void Add(const wchar_t* text, int from, int to, WORD style = 0, const wchar_t* key = L"")
    {
        PROJECTGANT_ENTRY e;
        e.strText = text;
        e.dtStart = ProjectGantRenderDay(2021, 3, from);
        e.dtEnd = ProjectGantRenderDay(2021, 3, to);
        e.wStyle = style;
        e.strRowKey = key;
        gant.AddEntry(&e);
    }
    // The size must match the canvas made in SetUp, because tests read pixels back from it.
    void Draw() { gant.Render(1.0, &canvas, 600, 300); }
    COleDateTime Start() { return ProjectGantRenderDay(2021, 3, 1); }

    // Members are destroyed in reverse order, so the owner has to come first: its window must
    // outlive the chart created inside it.
    COwner owner;
    CRenderProbe gant;
    CDrawCanvas canvas;
};
} // namespace

TEST_F(ProjectGantRender, SharedRowsTakeTheRowOfTheirKey)
{
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_SHAREROWS);
    Add(L"A1", 1, 2, 0, L"Anna");
    Add(L"B1", 3, 4, 0, L"Bernd");
    Add(L"A2", 8, 9, 0, L"Anna");
    Add(L"C1", 3, 5, 0, L"Clara");
    Add(L"B2", 10, 12, 0, L"Bernd");
    // Puts 1 March at x 0, on which the expected x positions below rest.
    gant.SetHScrollPos(0, false);
    gant.AddSelection(2, false);
    Draw();
    std::vector<int> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(gant.GetEntry(i)->nRowY);
    // Rows start under the 40 pixel header and are 20 high. Anna, Bernd and Clara get 40, 60 and
    // 80 in order of first appearance; A2 and B2 go back to their key's row.
    EXPECT_EQ((std::vector<int>{40, 60, 40, 80, 60}), rows);
    EXPECT_EQ(CRect(7 * 20, 40, 9 * 20, 60), gant.BarRect(2));
    // The selection band of Anna's row shows though only A2 is selected:
    // the band's outer line at row top + 10 - 2.
    EXPECT_EQ(gant.GetColorSchema().crSelection1, canvas.GetPixel(300, 48));
    // The same offset in the row at 60. At x 300 the column is 16 March, past the last bar, so no
    // bar covers the band.
    EXPECT_NE(gant.GetColorSchema().crSelection1, canvas.GetPixel(300, 68)) << "Bernd's row";

    // Without the switch every entry has its own row.
    gant.SetConfig(GANTCFG_HOLIDAYS);
    // Rows are laid out during a render, so the new setting needs another one. The third entry now
    // lies at 40 + 2 * 20 = 80.
    Draw();
    EXPECT_EQ(CRect(7 * 20, 80, 9 * 20, 100), gant.BarRect(2));
}

TEST_F(ProjectGantRender, HiddenThinAndLinkedBars)
{
    Add(L"vorher", 1, 2);
    Add(L"im Bereich", 3, 4, GANTSTYLE_LINK);
    Add(L"dünn", 5, 6, GANTSTYLE_LINK);
    Add(L"falscher Link", 5, 6, GANTSTYLE_LINK);
    // The three links cover a forward one, a backward one and one to index 4, which does not exist
    // among entries 0 to 3.
    gant.GetEntry(1)->nLinkTo = 2;
    gant.GetEntry(2)->nLinkTo = 1;
    gant.GetEntry(2)->nRowHeight = 30;
    gant.GetEntry(2)->nBarHeight = 2;
    gant.GetEntry(3)->nLinkTo = 4;
    gant.SetHScrollPos(0, false);
    Draw();
    ASSERT_EQ(4, gant.BarRectCount());
    // A bar of 2 pixels keeps its rectangle, centred in its row of 30.
    EXPECT_EQ(CRect(4 * 20, 94, 6 * 20, 96), gant.BarRect(2));
    EXPECT_EQ(gant.BarRect(2), gant.GetEntry(2)->rcBar);
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(4 * 20 + 10, 95)) << "but is not drawn";
    EXPECT_EQ((std::vector<int>{1, 2, 3}), gant.LinkItems()) << "collected even where no arrow is drawn";

    // Entries wholly outside the range left out: no rectangle, no row.
    gant.SetHideItemsOutOfRange(true);
    // The range now begins on the 3rd, which leaves the entry of the 1st and 2nd wholly outside
    // and moves the next one to column 0.
    gant.SetRange(ProjectGantRenderDay(2021, 3, 3), ProjectGantRenderDay(2021, 4, 30));
    gant.SetHScrollPos(0, false);
    Draw();
    EXPECT_TRUE(gant.BarRect(0).IsRectEmpty());
    EXPECT_EQ(CRect(0, 40, 2 * 20, 60), gant.BarRect(1)) << "the next bar takes the first row";
}

TEST_F(ProjectGantRender, OwnerDrawNoticesAndRequests)
{
    PROJECTGANT_ENTRY head;
    // A headline needs no dates: its rectangle spans the full 600 pixels.
    head.bHeadline = true;
    head.strText = L"Kopf";
    gant.AddEntry(&head);
    Add(L"Balken", 2, 3);
    Add(L"Zweiter", 4, 4);
    gant.SetHScrollPos(0, false);
    gant.SetEventMessageReceiver(kDrawMessage, &owner);

    gant.SetConfig(GANTCFG_OWNERDRAW);
    Draw();
    // Compared straight after the render with no message pump between, so the chart must send
    // these messages, not post them. The device context is then still valid for painting too.
    EXPECT_EQ((std::vector<std::string>{"0100 #0 Kopf 0,40 600x20", "0100 #1 Balken 20,60 40x20",
                                        "0100 #2 Zweiter 60,80 20x20"}),
              owner.seen);

    // Requests replace the bars' own drawing; headlines are drawn as ever.
    owner.seen.clear();
    owner.paint = true;
    gant.SetConfig(GANTCFG_OWNERDRAWONLY);
    Draw();
    EXPECT_EQ((std::vector<std::string>{"0200 #1 Balken 20,60 40x20", "0200 #2 Zweiter 60,80 20x20"}), owner.seen);
    EXPECT_EQ(RGB(1, 2, 3), canvas.GetPixel(50, 70)) << "the owner's picture stays";

    // Without a receiver window nothing is asked.
    owner.seen.clear();
    gant.SetEventMessageReceiver(0, nullptr);
    gant.SetConfig(GANTCFG_OWNERDRAW | GANTCFG_OWNERDRAWONLY);
    Draw();
    EXPECT_TRUE(owner.seen.empty());
}

// Holidays, weekends and other days inside and outside the marked range.
TEST_F(ProjectGantRender, MarkedRangeColumns)
{
    gant.SetRange(ProjectGantRenderDay(2021, 3, 29), ProjectGantRenderDay(2021, 4, 30)); // Good Friday the 2nd, Easter Monday the 5th of April
    gant.SetHScrollPos(0, false);
    gant.SetMarkRange(ProjectGantRenderDay(2021, 4, 1), ProjectGantRenderDay(2021, 4, 10));
    Draw();
    const PROJECTGANT_COLORS c = gant.GetColorSchema();
    // The range starts on 29 March, so 1 April is column 3 and is read in its middle, at x 70. No
    // entries are added, so nothing covers the columns.
    auto column = [&](int day) { return canvas.GetPixel((day + 2) * 20 + 10, 150); }; // day of April
    const struct
    {
        int day;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {1, c.crMarkColumn, "Thursday, marked"},
        {2, c.crHolidayColumn, "Good Friday, marked"},
        {3, c.crWeekendMarkColumn, "Saturday, marked"},
        {5, c.crHolidayColumn, "Easter Monday, marked"},
        {10, c.crWeekendMarkColumn, "the mark's last day, a Saturday"},
        {11, c.crWeekendColumn, "Sunday after the mark"},
        {12, c.crBackground, "Monday after the mark"},
    };
    // The order of precedence shows here: a holiday keeps its colour inside the mark, a weekend
    // takes its own marked colour, and the mark's last day still counts.
    for (const auto& k : cases)
        EXPECT_EQ(k.colour, column(k.day)) << k.what;

    // The week view knows only whether a mark is shown at all.
    gant.SetDisplayMode(CProjectGant::DISP_MODE_WEEK);
    gant.SetHScrollPos(0, false);
    Draw();
    // Days are 6 pixels wide here. The 25th is column 27 and lies outside the mark of 1 to 10
    // April, yet takes the marked colour.
    EXPECT_EQ(c.crWeekendMarkColumn, canvas.GetPixel(27 * 6 + 3, 150)) << "Sunday the 25th";
    gant.ClearMarkRange();
    Draw();
    EXPECT_EQ(c.crWeekendColumn, canvas.GetPixel(27 * 6 + 3, 150));
    EXPECT_EQ(c.crHolidayColumn, canvas.GetPixel(4 * 6 + 3, 150)) << "Good Friday";
}

// Bringing a day, the marked range or an entry into view.
TEST_F(ProjectGantRender, DisplayOperations)
{
    for (int i = 0; i < 40; ++i)
        Add(L"Zeile", 2, 3);
    gant.SetRange(ProjectGantRenderDay(2021, 3, 1), ProjectGantRenderDay(2021, 4, 30));
    // Width of the visible chart, beside the vertical scroll bar. The expected values depend on it
    // because the system sets the scroll bar's size.
    int w = gant.GetDlgItem(301) ? 640 - ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    gant.DisplayDay(ProjectGantRenderDay(2021, 3, 1));
    EXPECT_EQ(0, gant.GetScrollPos().x) << "the first day";
    gant.DisplayDay(ProjectGantRenderDay(2021, 3, 21));
    int x = 20 * 20 - w / 2;
    EXPECT_EQ(x, gant.GetScrollPos().x);
    COleDateTime centre = gant.GetDisplayCenter();
    // Each division drops its own remainder. With a scroll bar of 17 pixels, w is 623 and x is 89,
    // so 4 + 15 = 19 days after the 1st: 20 March.
    EXPECT_EQ((ProjectGantRenderDay(2021, 3, 1) + COleDateTimeSpan(x / 20 + (w / 2) / 20, 0, 0, 0)).m_dt, centre.m_dt);
    gant.DisplayDay(ProjectGantRenderDay(2021, 5, 3));
    EXPECT_EQ(x, gant.GetScrollPos().x) << "a day after the range is ignored";
    gant.DisplayDay(ProjectGantRenderDay(2021, 4, 30));
    // The scroll extent counts the 60 days from the first date to the last, 1200 pixels. With w at
    // 623 the limit is 577, well short of the 889 that would centre this day.
    EXPECT_EQ(60 * 20 - w, gant.GetScrollPos().x) << "at most the last page";

    gant.SetMarkRange(ProjectGantRenderDay(2021, 3, 11), ProjectGantRenderDay(2021, 3, 31));
    gant.DisplayMarkRange();
    EXPECT_EQ(20 * 20 - w / 2, gant.GetScrollPos().x) << "the mark's middle, the 21st";

    gant.DisplayItem(10);
    EXPECT_EQ(200, gant.GetScrollPos().y);
    // Height left for rows under the 40 pixel header and above the horizontal scroll bar. Item 39
    // starts at 780, but 40 rows make 800, so scrolling stops at 800 less one page.
    int page = 400 - ::GetSystemMetrics(SM_CYHSCROLL) - 40;
    gant.DisplayItem(39);
    EXPECT_EQ(40 * 20 - page, gant.GetScrollPos().y) << "no further than the last page";
    gant.DisplayItem(40);
    EXPECT_EQ(40 * 20 - page, gant.GetScrollPos().y) << "a bad index changes nothing";

    gant.SetScrollPos(CPoint(100, 60), false);
    EXPECT_EQ(CPoint(100, 60), gant.GetScrollPos());
    // Both coordinates are refused, not clamped to the nearest valid position.
    gant.SetScrollPos(CPoint(-5, 100000), false);
    EXPECT_EQ(CPoint(100, 60), gant.GetScrollPos()) << "positions outside the bars are not taken";
}
