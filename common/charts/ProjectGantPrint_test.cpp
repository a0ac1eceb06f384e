// The project Gantt window's printing, its whole-plan range, the chaining
// of entries and the tool-tip markup. The window lives in a host that is
// never shown: printing renders off the screen.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "ProjectGant.h"
#include "ScreenBmpTestUtil.h"
#include <math.h>
#include <string>
#include <vector>

using charttest::Narrow;

namespace {
// Prints a Gantt plan through a window that is never shown and compares the slices, row groups and
// page bitmaps with expected ones, then does the same for the plan's range, the chaining of
// entries and the tool-tip markup. The print tests share one fixture: Bar fills the plan, Job sets
// up the print record, Print writes its results into that record, and Slices, Groups, BitmapSize
// and PagePixel turn them into values to compare. The record lives through a whole test, so a
// second Print must replace what the first one left, and switches that Job does not set keep their
// last value. The chaining and markup tests need no window and work on a plain object.
COleDateTime ProjectGantPrintDay(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return COleDateTime(y, m, d, h, mi, s); }

// Day, month and year come first with fixed widths, so the first ten characters are the date
// alone; Slices relies on that when it cuts the time off.
std::string ProjectGantPrintDateText(const COleDateTime& d)
{
    char buffer[40];
    snprintf(buffer, sizeof(buffer), "%02d.%02d.%04d %02d:%02d:%02d", d.GetDay(), d.GetMonth(), d.GetYear(),
             d.GetHour(), d.GetMinute(), d.GetSecond());
    return buffer;
}

// Opens two inner parts of the window class to the tests, the tool-tip parser and the update lock.
// It adds no state, so the tests still run the real class.
class CPrintProbe : public CProjectGant
{
public:
    using CProjectGant::ExtractTooltipInfo;
    // Print raises this flag while it borrows the window's range and scroll position, so the tests
    // read it afterwards.
    bool Locked() const { return m_bLockUpdate; }
};

// A host window that is never shown.
class CHiddenHost : public CWnd
{
public:
    bool Open()
    {
        // Without WS_VISIBLE the popup stays hidden, yet it gives the Gantt window a real parent.
        // Its 700 x 500 leaves room for the child of 640 x 400.
        return CreateEx(0, AfxRegisterWndClass(0), L"Gantt-Druck", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr) !=
               FALSE;
    }
    ~CHiddenHost() override
    {
        // Open may have failed or never been called, and then there is no window to destroy.
        if (GetSafeHwnd())
            DestroyWindow();
    }
};

class ProjectGantPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp at once, so the child is never created on a missing
        // host, and the test body does not run.
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(gant.Create(CRect(0, 0, 640, 400), 300, &host));
    }
    void TearDown() override { FreePages(); }
    // The record holds plain pointers to bitmaps that Print made, and the pages of the last job
    // belong to the test. Pages of earlier jobs are freed by the next Print itself.
    void FreePages()
    {
        for (int i = 0; i < info.arrPages.GetSize(); ++i) {
            // DeleteObject gives the GDI bitmap back, delete the C++ object around it.
            info.arrPages[i]->DeleteObject();
            delete info.arrPages[i];
        }
        // Emptying the array leaves no pointer to a freed page behind, so another call finds
        // nothing to free.
        info.arrPages.RemoveAll();
    }
    // Appends a solid bar; the entry it returns moves with the next one.
    PROJECTGANT_ENTRY* Bar(COleDateTime from, COleDateTime to, int rowHeight = 20, COLORREF colour = RGB(0, 128, 255))
    {
        PROJECTGANT_ENTRY e;
        e.dtStart = from;
        e.dtEnd = to;
        e.nRowHeight = rowHeight;
        e.crBar = colour;
        // No style bits: the bar is filled with its plain colour, so the tests can compare pixels
        // for equality.
        e.wStyle = 0;
        gant.AddEntry(&e);
        // The local e ends with this call, so the pointer handed out is that of the window's own
        // last entry.
        return gant.GetEntry(gant.GetCount() - 1);
    }
    // A page in the day view at scale 1: 10 March days of 2021 by default.
    void Job(int width, int height, COleDateTime from = ProjectGantPrintDay(2021, 3, 1), COleDateTime to = ProjectGantPrintDay(2021, 3, 10))
    {
        // Only the dates, the page size and the scale are set. The page order, the one-page-wide
        // switch and the whole-plan switch keep the values of the job before, and a scale other
        // than 1 must be set after this call.
        info.dtFrom = from;
        info.dtTo = to;
        info.nPageWidth = width;
        info.nPageHeight = height;
        info.dScale = 1.0;
    }
    std::vector<std::string> Slices()
    {
        std::vector<std::string> out;
        for (int i = 0; i < info.arrRangesX.GetSize(); ++i)
            out.push_back(ProjectGantPrintDateText(info.arrRangesX[i].dtFrom).substr(0, 10) + "-" +
                          ProjectGantPrintDateText(info.arrRangesX[i].dtTo).substr(0, 10));
        return out;
    }
    // Describes each row group by its first and last row, both included, and its scaled row
    // heights: rows 0 and 1 of 20 pixels give "0..1: 20 20". A row cut to the page appears with
    // the cut height.
    std::vector<std::string> Groups()
    {
        std::vector<std::string> out;
        for (int i = 0; i < info.arrRangesY.GetSize(); ++i) {
            auto& g = info.arrRangesY[i];
            std::string s = std::to_string(g.nFirst) + ".." + std::to_string(g.nLast) + ":";
            for (int k = 0; k < g.arrHeights.GetSize(); ++k)
                s += " " + std::to_string(g.arrHeights[k]);
            out.push_back(s);
        }
        return out;
    }
    static CSize BitmapSize(CBitmap* b)
    {
        // Zeroed first, so a failed query shows up as a size of 0 x 0 and not as stray values.
        BITMAP bm = {};
        ::GetObjectW((HBITMAP)b->GetSafeHandle(), sizeof(bm), &bm);
        return CSize(bm.bmWidth, bm.bmHeight);
    }
    // Reads one pixel by selecting the page into a memory device context made for this call alone.
    static COLORREF PagePixel(CBitmap* page, int x, int y)
    {
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        // A bitmap can be selected into only one device context at a time. The old object is
        // therefore put back before the context is deleted; otherwise the next read or the freeing
        // of the page could fail.
        HGDIOBJ old = ::SelectObject(mem, page->GetSafeHandle());
        COLORREF c = ::GetPixel(mem, x, y);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
        return c;
    }

    // Members are destroyed in reverse order, so the Gantt window goes before the host that is its
    // parent. Keep the host declared first.
    CHiddenHost host;
    CPrintProbe gant;
    CProjectGant::GANT_PRINT_INFO info;
};
} // namespace

// At scale 1 a day is 20 pixels wide, so a page of 100 holds 5 days. For 11 days the slicing
// counts 11, 6, 1 days left and makes three slices, each of them 5 days long.
TEST_F(ProjectGantPrint, TimeSlicesOfTheDayView)
{
    // One row is needed to get pages at all: the page count is slices times row groups.
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4));
    const struct
    {
        // The range starts on the 1st, so this is also the number of days printed.
        int lastDay;
        std::vector<std::string> slices;
    } cases[] = {
        {10, {"01.03.2021-05.03.2021", "06.03.2021-10.03.2021"}},
        // The last slice reaches four days past the end.
        {11, {"01.03.2021-05.03.2021", "06.03.2021-10.03.2021", "11.03.2021-15.03.2021"}},
        {5, {"01.03.2021-05.03.2021"}},
    };
    for (const auto& c : cases) {
        Job(100, 200, ProjectGantPrintDay(2021, 3, 1), ProjectGantPrintDay(2021, 3, c.lastDay));
        gant.Print(&info);
        EXPECT_EQ(c.slices, Slices()) << c.lastDay;
        EXPECT_EQ((int)c.slices.size(), info.nPagesX);
        EXPECT_EQ(1, info.nPagesY);
        // The header takes two rows of 20, which leaves 160 of the 200 pixels for the single row.
        EXPECT_EQ(40, info.nHeaderHeight);
        ASSERT_EQ((int)c.slices.size(), info.arrPages.GetSize()) << "each Print replaces the pages of the last";
        EXPECT_EQ(CSize(100, 200), BitmapSize(info.arrPages[0]));
    }
}

TEST_F(ProjectGantPrint, OnePageWideSqueezesThePicture)
{
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 20));
    Job(500, 300, ProjectGantPrintDay(2021, 3, 1), ProjectGantPrintDay(2021, 3, 30));
    // All 30 days go into one slice however narrow the page is; the picture is drawn wider and
    // then scaled down.
    info.bOnePageWide = true;
    gant.Print(&info);
    EXPECT_EQ(std::vector<std::string>{"01.03.2021-30.03.2021"}, Slices());
    ASSERT_EQ(1, info.arrPages.GetSize());
    // 30 days of 20 pixels and 2 more make a canvas of 602, squeezed to 500.
    EXPECT_EQ(CSize(500, 300), BitmapSize(info.arrPages[0]));
    // The bar from the 2nd to the 20th of March lies at 20..400 of 602,
    // squeezed to about 17..332.
    COLORREF inside = PagePixel(info.arrPages[0], 200, 52);
    // Position 200 on the page is about 241 on the canvas, inside the bar. Only the width is
    // squeezed, so y 52 still lies in the first row, which runs from 40 to 60.
    EXPECT_EQ(RGB(0, 128, 255), inside);
    // Position 360 is about 433 on the canvas, past the bar's end at 400. On an unsqueezed picture
    // it would still hit the bar.
    EXPECT_NE(RGB(0, 128, 255), PagePixel(info.arrPages[0], 360, 52));

    // Wider pages are not stretched.
    Job(800, 300, ProjectGantPrintDay(2021, 3, 1), ProjectGantPrintDay(2021, 3, 30));
    info.bOnePageWide = true;
    gant.Print(&info);
    ASSERT_EQ(1, info.arrPages.GetSize());
    // The 602 pixels needed fit into 800, so the canvas takes the page's width and no scaling
    // happens.
    EXPECT_EQ(CSize(800, 300), BitmapSize(info.arrPages[0]));
}

TEST_F(ProjectGantPrint, RowGroupsFillThePageHeight)
{
    for (int i = 0; i < 3; ++i)
        Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4), 20);
    Job(200, 90); // 40 header and r = 50
    gant.Print(&info);
    // Two rows use 40 of the 50 pixels; a third would make 60, so it opens the next group.
    EXPECT_EQ((std::vector<std::string>{"0..1: 20 20", "2..2: 20"}), Groups());
    EXPECT_EQ(2, info.nPagesY);

    // The plan is emptied but the record keeps its page of 200 x 90, so the next Print again has
    // 50 pixels for rows.
    gant.Reset(false);
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4), 80);
    gant.Print(&info);
    EXPECT_EQ(std::vector<std::string>{"0..0: 50"}, Groups()) << "a row taller than the page stands alone";

    gant.Reset(false);
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4), 30);
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4), 80);
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4), 50);
    gant.Print(&info);
    // 30 + 80 exceeds 50, which closes the first group. The row of 80 is cut to 50 and closed at
    // once, and the last row fits exactly, because only a sum above 50 starts a new group.
    EXPECT_EQ((std::vector<std::string>{"0..0: 30", "1..1: 50", "2..2: 50"}), Groups());

    // At scale 2 the rows of 20 are 40 high and the header 80.
    gant.Reset(false);
    for (int i = 0; i < 3; ++i)
        Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4), 20);
    Job(400, 180);
    // Has to follow Job, which puts the scale back to 1.
    info.dScale = 2.0;
    gant.Print(&info);
    EXPECT_EQ(80, info.nHeaderHeight);
    // 180 less the header of 80 leaves 100: two rows of 40 fit, a third would need 120.
    EXPECT_EQ((std::vector<std::string>{"0..1: 40 40", "2..2: 40"}), Groups());
    EXPECT_EQ(std::vector<std::string>{"01.03.2021-10.03.2021"}, Slices()) << "400 / 40: ten days a slice";
}

TEST_F(ProjectGantPrint, PageOrderAndPagePictures)
{
    // Three rows of 40, each a group of its own on a page with r = 50; each
    // row's bar (days 3 to 8) in its own colour. Slice 0 shows days 1..5,
    // slice 1 days 6..10: x 70 is on the bar only in slice 0, x 10 only in
    // slice 1.
    const COLORREF colours[3] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
    // Two rows of 40 would need 80 of the 50 pixels, so the three rows make three groups, and the
    // colour found on a page tells its group.
    for (int i = 0; i < 3; ++i)
        Bar(ProjectGantPrintDay(2021, 3, 3), ProjectGantPrintDay(2021, 3, 8), 40, colours[i]);
    // Names a page by its pixels instead of its index, so a wrong order shows. In slice 0, x 70 is
    // day 4 and x 10 is day 1, before the bar; in slice 1, x 10 is day 6 and x 70 is day 9, after
    // it. "?" means no bar was found, "both" that the two points hit one.
    auto page = [&](int k) {
        CBitmap* p = info.arrPages[k];
        std::string found = "?";
        for (int g = 0; g < 3; ++g) {
            if (PagePixel(p, 70, 70) == colours[g])
                found = "x0y" + std::to_string(g);
            if (PagePixel(p, 10, 70) == colours[g])
                found = found == "?" ? "x1y" + std::to_string(g) : "both";
        }
        return found;
    };
    for (int order : {1, 0}) {
        Job(100, 90);
        // With order 1 the row groups run fastest: page 3 is 3 / 3 = slice 1, group 0. Otherwise
        // the slices run fastest: page 1 is already slice 1, group 0.
        info.nPageOrder = order;
        gant.Print(&info);
        ASSERT_EQ(2, info.nPagesX);
        ASSERT_EQ(3, info.nPagesY);
        // Fatal on purpose, since the loop below reads pages 0 to 5.
        ASSERT_EQ(6, info.arrPages.GetSize());
        std::vector<std::string> pages;
        for (int k = 0; k < 6; ++k)
            pages.push_back(page(k));
        if (order == 1)
            EXPECT_EQ((std::vector<std::string>{"x0y0", "x0y1", "x0y2", "x1y0", "x1y1", "x1y2"}), pages);
        else
            EXPECT_EQ((std::vector<std::string>{"x0y0", "x1y0", "x0y1", "x1y1", "x0y2", "x1y2"}), pages);
    }
}

// Print calls SetRange for each page and moves the scroll position to the page's first row, so
// range, scroll position and lock must all be put back at the end.
TEST_F(ProjectGantPrint, TheWindowGetsItsViewBack)
{
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4));
    gant.SetRange(ProjectGantPrintDay(2021, 1, 1), ProjectGantPrintDay(2021, 6, 30));
    gant.SetHScrollPos(700, false);
    COleDateTime from, to;
    gant.GetRange(from, to);
    CPoint scroll = gant.GetScrollPos();
    // Makes sure the window really took the 700 pixels; had it stayed at 0, the comparison after
    // printing would prove nothing.
    ASSERT_EQ(700, scroll.x);

    Job(100, 200);
    gant.Print(&info);
    EXPECT_EQ(2, info.arrPages.GetSize());
    COleDateTime from2, to2;
    gant.GetRange(from2, to2);
    EXPECT_EQ(ProjectGantPrintDateText(from), ProjectGantPrintDateText(from2));
    EXPECT_EQ(ProjectGantPrintDateText(to), ProjectGantPrintDateText(to2));
    EXPECT_EQ(scroll, gant.GetScrollPos());
    EXPECT_FALSE(gant.Locked());
}

// A page without room for one day or for one row gives no pages, and the
// window is left exactly as it was, its update lock included.
TEST_F(ProjectGantPrint, APageThatHoldsNothingGivesNoPages)
{
    // With a row in the plan, the missing pages below come from the page size or scale and not
    // from an empty plan.
    Bar(ProjectGantPrintDay(2021, 3, 2), ProjectGantPrintDay(2021, 3, 4));
    gant.SetRange(ProjectGantPrintDay(2021, 1, 1), ProjectGantPrintDay(2021, 6, 30));
    gant.SetHScrollPos(700, false);
    COleDateTime from, to;
    gant.GetRange(from, to);
    // At scale 0.01 a day of 20 pixels truncates to 0, and the one-page-wide switch does not help
    // because it needs a day width above 0. A page of 15 holds 15 / 20 = 0 days, and a height of
    // 40 is used up by the header.
    const struct
    {
        const char* what;
        int width, height;
        double scale;
        bool onePageWide;
    } cases[] = {
        {"a day width of 0", 100, 200, 0.01, false},
        {"a day width of 0, one page wide", 100, 200, 0.01, true},
        {"a page narrower than a day", 15, 200, 1.0, false},
        {"no room below the header", 100, 40, 1.0, false},
    };
    for (bool locked : {false, true}) {
        gant.LockUpdate(locked);
        for (const auto& c : cases) {
            // Pages of an earlier job go with the next one.
            Job(100, 200);
            // A full job first, so that the record holds two pages which the failing job has to
            // clear away.
            gant.Print(&info);
            ASSERT_EQ(2, info.arrPages.GetSize());
            // Sets the lock afresh, so the job under test starts from the state this round is
            // about, whatever the full job left.
            gant.LockUpdate(locked);

            Job(c.width, c.height);
            info.dScale = c.scale;
            info.bOnePageWide = c.onePageWide;
            gant.Print(&info);
            EXPECT_EQ(0, info.nPagesX) << c.what;
            EXPECT_EQ(0, info.nPagesY) << c.what;
            // The old pages and ranges are dropped before the page size is judged, so a job that
            // gives up early still leaves an empty record.
            EXPECT_EQ(0, info.arrPages.GetSize()) << c.what;
            EXPECT_EQ(0, info.arrRangesX.GetSize()) << c.what;
            COleDateTime from2, to2;
            gant.GetRange(from2, to2);
            EXPECT_EQ(ProjectGantPrintDateText(from), ProjectGantPrintDateText(from2)) << c.what;
            EXPECT_EQ(ProjectGantPrintDateText(to), ProjectGantPrintDateText(to2)) << c.what;
            EXPECT_EQ(CPoint(700, 0), gant.GetScrollPos()) << c.what;
            EXPECT_EQ(locked, gant.Locked()) << c.what;
            // Job does not clear this switch. Left on, the full job of the next case would put its
            // ten days on one page and miss the two pages asserted above.
            info.bOnePageWide = false;
        }
    }
    gant.LockUpdate(false);
}

TEST_F(ProjectGantPrint, NullRecordAndEmptyPlan)
{
    // Must return at once, before anything of the window is touched.
    gant.Print(nullptr);
    Job(100, 200);
    gant.Print(&info);
    // Slices come from the date range alone, 10 days at 5 a page. Without rows there is no group,
    // and 2 x 0 gives no pages.
    EXPECT_EQ(2, info.nPagesX) << "the slices are cut all the same";
    EXPECT_EQ(0, info.nPagesY);
    EXPECT_EQ(0, info.arrPages.GetSize());
}

// The page pictures of a small plan, kept as the test's artefacts.
TEST_F(ProjectGantPrint, PagesOfAPlanAsPictures)
{
    PROJECTGANT_ENTRY head;
    head.bHeadline = true;
    head.strText = L"Prüfstand Nord";
    head.crBar = RGB(60, 90, 160);
    head.nRowHeight = 22;
    gant.AddEntry(&head);
    auto bar = [](COleDateTime from, COleDateTime to, COLORREF colour, const wchar_t* text, WORD style) {
        PROJECTGANT_ENTRY e;
        e.dtStart = from;
        e.dtEnd = to;
        e.nRowHeight = 24;
        e.crBar = colour;
        e.strText = text;
        e.wStyle = style;
        return e;
    };
    PROJECTGANT_ENTRY a = bar(ProjectGantPrintDay(2026, 9, 28), ProjectGantPrintDay(2026, 10, 2), RGB(120, 200, 120), L"Schaltschrank verdrahten",
                              GANTSTYLE_GRADIENT | GANTSTYLE_PROGRESS | GANTSTYLE_PERCENTTEXT | GANTSTYLE_LINK);
    a.crBarGradient = RGB(40, 140, 40);
    a.dProgress = 65;
    a.nLinkTo = 2;
    gant.AddEntry(&a);
    PROJECTGANT_ENTRY b =
        bar(ProjectGantPrintDay(2026, 10, 5), ProjectGantPrintDay(2026, 10, 9), RGB(240, 180, 90), L"Steuergerät flashen", GANTSTYLE_STRIPES);
    gant.AddEntry(&b);
    // A milestone of a single day: it starts and ends on the same date.
    PROJECTGANT_ENTRY m = bar(ProjectGantPrintDay(2026, 10, 12), ProjectGantPrintDay(2026, 10, 12), 0, L"Abnahme",
                              GANTSTYLE_MILESTONE | GANTSTYLE_MILESTONEONLY | GANTSTYLE_MILESTONEFILLED);
    m.nBarHeight = 16;
    gant.AddEntry(&m);
    for (int i = 0; i < 4; ++i) {
        CString text;
        text.Format(L"Prüfung %d", i + 1);
        // Each bar starts a day earlier and ends a day later than the one before, from 30
        // September to 6 October out to 27 September to 9 October.
        PROJECTGANT_ENTRY r = bar(ProjectGantPrintDay(2026, 9, 30 - i), ProjectGantPrintDay(2026, 10, 6 + i), RGB(180, 180, 240), text, 0);
        gant.AddEntry(&r);
    }
    Job(300, 180, ProjectGantPrintDay(2026, 9, 26), ProjectGantPrintDay(2026, 10, 15)); // 3 days over the holiday on the 3rd of October
    // Row groups run fastest, so pages 0 and 1 are both groups of the first slice; the pixel
    // checks at the end count on page 1 being the second of them.
    info.nPageOrder = 1;
    gant.Print(&info);
    EXPECT_EQ(2, info.nPagesX);
    // The header leaves 140 pixels. The headline of 22 and four rows of 24 use 118, a fifth would
    // make 142, so rows 5 to 7 go to the second group and end at y 112.
    EXPECT_EQ(2, info.nPagesY);
    ASSERT_EQ(4, info.arrPages.GetSize());
    for (int k = 0; k < info.arrPages.GetSize(); ++k) {
        char name[64];
        snprintf(name, sizeof(name), "..\\project_gant_page%d.bmp", k + 1);
        EXPECT_TRUE(SaveBitmapHandleBmp(name, (HBITMAP)info.arrPages[k]->GetSafeHandle())) << name;
        BmpFile file;
        // Reads the file back, so that the size is checked on what was written and not on the
        // bitmap in memory.
        ASSERT_TRUE(file.Read(name));
        EXPECT_EQ(300, file.width);
        EXPECT_EQ(180, file.height);
    }
    // The holiday's column below the last rows of the second group, on the
    // first slice: the 3rd of October is day 7.
    EXPECT_EQ((COLORREF)0xFFCFEF, PagePixel(info.arrPages[1], 7 * 20 + 10, 175));
    // The slice starts on 26 September, so the 5th of October is day 9; the 10 added pixels aim at
    // the middle of its column.
    EXPECT_EQ(RGB(255, 255, 255), PagePixel(info.arrPages[1], 9 * 20 + 10, 175)) << "Monday the 5th";
}

// ---- the whole plan's range ---------------------------------------------------------

TEST_F(ProjectGantPrint, MaxRangeCoversTheBars)
{
    COleDateTime from, to;
    gant.GetGantMaxRange(from, to);
    // With no entry both ends are the current time. The values count days, so 1/24 allows one hour
    // between the two readings of the clock.
    EXPECT_LT(fabs(from.m_dt - COleDateTime::GetCurrentTime().m_dt), 1.0 / 24) << "no entry: now";
    EXPECT_EQ(ProjectGantPrintDateText(from), ProjectGantPrintDateText(to));

    PROJECTGANT_ENTRY head;
    head.bHeadline = true;
    // A headline has no bar of its own and is left out of the range, so the displayed range stands
    // in.
    gant.AddEntry(&head);
    gant.SetRange(ProjectGantPrintDay(2021, 1, 1), ProjectGantPrintDay(2021, 6, 30));
    gant.GetGantMaxRange(from, to);
    EXPECT_EQ("01.01.2021 00:00:00", ProjectGantPrintDateText(from)) << "headlines alone: the displayed range";
    EXPECT_EQ("30.06.2021 23:59:59", ProjectGantPrintDateText(to));

    Bar(ProjectGantPrintDay(2021, 3, 3), ProjectGantPrintDay(2021, 3, 5));
    // Added second but starting earlier, so the start has to move back to the 1st while the end
    // stays at the later 5th.
    Bar(ProjectGantPrintDay(2021, 3, 1), ProjectGantPrintDay(2021, 3, 2));
    gant.SetRange(ProjectGantPrintDay(2021, 1, 1), ProjectGantPrintDay(2021, 6, 30));
    gant.GetGantMaxRange(from, to);
    EXPECT_EQ("01.03.2021 00:00:00", ProjectGantPrintDateText(from));
    EXPECT_EQ("05.03.2021 23:59:59", ProjectGantPrintDateText(to));

    // Bars after the displayed range are not padded back to its end, nor
    // bars before it forward to its start.
    gant.SetRange(ProjectGantPrintDay(2021, 1, 1), ProjectGantPrintDay(2021, 1, 31));
    gant.GetGantMaxRange(from, to);
    EXPECT_EQ("01.03.2021 00:00:00", ProjectGantPrintDateText(from));
    EXPECT_EQ("05.03.2021 23:59:59", ProjectGantPrintDateText(to));
    gant.SetRange(ProjectGantPrintDay(2021, 5, 1), ProjectGantPrintDay(2021, 6, 30));
    gant.GetGantMaxRange(from, to);
    EXPECT_EQ("01.03.2021 00:00:00", ProjectGantPrintDateText(from));
    EXPECT_EQ("05.03.2021 23:59:59", ProjectGantPrintDateText(to));

    // The whole plan printed: 5 days.
    gant.SetRange(ProjectGantPrintDay(2021, 1, 1), ProjectGantPrintDay(2021, 6, 30));
    Job(100, 200, ProjectGantPrintDay(2020, 1, 1), ProjectGantPrintDay(2020, 1, 2));
    // The dates given to Job lie in 2020 and must be ignored. From 1 March 00:00:00 to 5 March
    // 23:59:59 there are 4 whole days, plus one makes 5, just one slice of a page 100 wide.
    info.bMaxRange = true;
    gant.Print(&info);
    EXPECT_EQ(std::vector<std::string>{"01.03.2021-05.03.2021"}, Slices());
}

// ---- chaining -----------------------------------------------------------------------

TEST(ProjectGantAutoOrder, EntriesLaidEndToEndOverDaysOff)
{
    CProjectGant gant;
    gant.SetConfig(GANTCFG_HOLIDAYS | GANTCFG_WEEKENDSOFF | GANTCFG_WEEKNUMBERS);
    gant.SetRange(ProjectGantPrintDay(2026, 3, 1), ProjectGantPrintDay(2026, 5, 31));
    // Only the first entry's dates fix where the chain begins. The others lie weeks earlier and
    // contribute just their number of working days.
    const struct
    {
        int m1, d1, m2, d2;
    } plan[] = {{3, 30, 3, 31}, {3, 2, 3, 4}, {3, 5, 3, 6}, {3, 9, 3, 9}};
    for (const auto& p : plan) {
        PROJECTGANT_ENTRY e;
        e.dtStart = ProjectGantPrintDay(2026, p.m1, p.d1);
        e.dtEnd = ProjectGantPrintDay(2026, p.m2, p.d2);
        gant.AddEntry(&e);
    }
    ASSERT_EQ(3, gant.GetEntry(1)->nDays);
    ASSERT_EQ(2, gant.GetEntry(2)->nDays);
    // Written straight into the entry, since one added with dates gets its count from them.
    gant.GetEntry(3)->nDays = 0; // counts as one day

    std::vector<PROJECTGANT_ENTRY*> visited;
    PROJECTGANT_ENTRY* p = gant.GetEntry(0);
    while (p) {
        visited.push_back(p);
        // Lays the following entry behind the given one and moves the pointer on to it; after the
        // last entry the pointer becomes null, which ends the loop.
        gant.AutoOrder(&p);
    }
    ASSERT_EQ(4u, visited.size());
    EXPECT_EQ(gant.GetEntry(3), visited[3]);
    // Three working days from Wednesday the 1st of April: Good Friday, the
    // Easter weekend and Easter Monday are stepped over.
    EXPECT_EQ("01.04.2026 00:00:00", ProjectGantPrintDateText(gant.GetEntry(1)->dtStart));
    // The 1st and 2nd of April are two working days, the 3rd to the 6th are off, so the third is
    // the 7th.
    EXPECT_EQ("07.04.2026 23:59:59", ProjectGantPrintDateText(gant.GetEntry(1)->dtEnd));
    EXPECT_EQ("08.04.2026 00:00:00", ProjectGantPrintDateText(gant.GetEntry(2)->dtStart));
    EXPECT_EQ("09.04.2026 23:59:59", ProjectGantPrintDateText(gant.GetEntry(2)->dtEnd));
    EXPECT_EQ("10.04.2026 00:00:00", ProjectGantPrintDateText(gant.GetEntry(3)->dtStart));
    // The count of 0 still takes up one working day, here the Friday after the second entry's end.
    EXPECT_EQ("10.04.2026 23:59:59", ProjectGantPrintDateText(gant.GetEntry(3)->dtEnd));

    // The last entry, and an entry that is not the window's: nothing moves.
    PROJECTGANT_ENTRY* last = gant.GetEntry(3);
    gant.AutoOrder(&last);
    EXPECT_EQ(nullptr, last);
    EXPECT_EQ("10.04.2026 23:59:59", ProjectGantPrintDateText(gant.GetEntry(3)->dtEnd));
    PROJECTGANT_ENTRY stranger;
    PROJECTGANT_ENTRY* q = &stranger;
    // The entry is not found in the window's list, so the pointer is set to null and a loop like
    // the one above would stop.
    gant.AutoOrder(&q);
    EXPECT_EQ(nullptr, q);
    gant.AutoOrder(nullptr);
}

// ---- tool-tip markup ----------------------------------------------------------------

TEST(ProjectGantToolTipMarkup, IconTitleAndBody)
{
    CPrintProbe gant;
    // Icon names are matched without regard to case or surrounding blanks: 1 to 3 for info,
    // warning and error, 4 to 6 for their large forms, 0 for none or an unknown name. An unknown
    // icon tag is still removed, an icon tag without its end stays in the text, and a header
    // without its end loses only the opening tag and gives no title.
    const struct
    {
        const wchar_t* src;
        const wchar_t* text;
        const wchar_t* title;
        int icon;
    } cases[] = {
        {L"<ICON=warning />Body", L"Body", L"", 2},
        {L"<HEADER>T</HEADER>Body", L"Body", L"T", 0},
        {L"<ICON=ERROR_LARGE/><HEADER>Prüfung</HEADER>Öl wechseln", L"Öl wechseln", L"Prüfung", 6},
        {L"<ICON= Info />Nur Text", L"Nur Text", L"", 1},
        {L"<ICON=info_large/>x", L"x", L"", 4},
        {L"<ICON=WARNING_LARGE/>x", L"x", L"", 5},
        {L"<ICON=ERROR/>x", L"x", L"", 3},
        {L"<ICON=unbekannt/>Text", L"Text", L"", 0},
        {L"Kein Tag", L"Kein Tag", L"", 0},
        {L"<ICON=info ohne Ende", L"<ICON=info ohne Ende", L"", 0},
        {L"<HEADER>Ohne Ende", L"Ohne Ende", L"", 0},
        {L"", L"", L"", 0},
    };
    for (const auto& c : cases) {
        // Filled with leftovers on purpose: the call must overwrite the text, title and icon even
        // when the source is empty or has no tag.
        CString text = L"alt", title = L"alt";
        int icon = -1;
        gant.ExtractTooltipInfo(c.src, text, title, icon);
        EXPECT_EQ(Narrow(c.text), Narrow(text)) << Narrow(c.src);
        EXPECT_EQ(Narrow(c.title), Narrow(title)) << Narrow(c.src);
        EXPECT_EQ(c.icon, icon) << Narrow(c.src);
        EXPECT_TRUE(text == c.text) << "umlauts kept: " << Narrow(c.src);
    }
}
