// The tab strip: its geometry drawn into memory canvases (no input), the
// notifications of clicks, and in the screen case real clicks and
// the strip in its four placements and three shapes on the screen.
#include <gtest/gtest.h>
#include "NoxTab.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <string>
#include <vector>

namespace {
// The owner of the strips; it records the notifications it receives.
class CTabHost : public CNoxWindow
{
public:
    TestMsgSequence m_Seq;
    // Turns each notification into a line such as "0xBF19 from CNoxTab", the form in which the
    // tests state what they expect.
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char line[96];
        snprintf(line, sizeof(line), "0x%X from %s", n.nCode, n.SourceClass.c_str());
        m_Seq.Add(line);
        return true;
    }
};

// The strip with what it drew and its scroll state in reach.
class CProbeTab : public CNoxTab
{
public:
    // The arguments of one EventHandler_DrawTab call. Rect is the plain layout rectangle, before
    // the base class applies pull-out and overhang.
    struct Drawn
    {
        CNoxRect Rect;
        bool bHot;
        bool bSelected;
        std::string Text;
    };
    std::vector<Drawn> m_Drawn;
    int m_nSelChanged = 0;

    void EventHandler_DrawTab(CNoxCanvas& canvas, CNoxRect rect, bool hot, bool selected, CNoxTabItem* item) override
    {
        m_Drawn.push_back({rect, hot, selected, item ? item->Text.c_str() : ""});
        // The base still paints, so that the tests can look at pixels as well as at the record.
        CNoxTab::EventHandler_DrawTab(canvas, rect, hot, selected, item);
    }
    void EventHandler_SelChanged() override { ++m_nSelChanged; }

    int Offset() const { return m_nScrollOffset; }
    int Limit() const { return m_nScrollLimit; }
    CNoxRect Back() const { return m_BackButton; }
    CNoxRect Forward() const { return m_ForwardButton; }
    HFONT TabFont() const { return m_hTabFont; }
    // One drawing pass into a memory canvas of the client size.
    void DrawInto(CNoxCanvas& memory)
    {
        // Ordinary paints of the window add to the record too. Clearing it first leaves just the
        // tabs of this pass, in drawing order.
        m_Drawn.clear();
        CNoxClientCanvas window(m_hWnd);
        CNoxSize s = GetClientRect(false).Size();
        memory.CreateCompatible(&window, s, true, true);
        // Called directly, so it works for hidden windows that get no paint message. Like a real
        // paint it also refreshes the hot tab, the scroll limit and the button rectangles, which
        // the click tests depend on.
        Eventhandler_DrawItem(memory);
    }
    // For tests that need the layout and not the picture.
    void Pass()
    {
        CNoxCanvas memory;
        DrawInto(memory);
    }
};

// A place for a window of this size that does not hold the pointer, so that
// no tab is hot by chance.
CNoxPoint AwayFromPointer(int w, int h)
{
    CNoxPoint c = CNoxPoint::GetCursorPos();
    int sx = ::GetSystemMetrics(SM_CXSCREEN);
    // Tries 40 pixels to the right of the pointer, then 40 to the left. On a screen 1920 wide with
    // the pointer at 1800, a window of 400 does not fit on the right and goes to 1360, ending at
    // 1760.
    int x = c.x + 40 + w <= sx ? c.x + 40 : (c.x - 40 - w >= 0 ? c.x - 40 - w : 0);
    // Beside the pointer the height does not matter. If neither side has room, the window goes 40
    // pixels below the pointer instead.
    int y = c.x + 40 + w <= sx || c.x - 40 - w >= 0 ? 20 : c.y + 40;
    return CNoxPoint(x, y);
}

// Host window and font for one test. The font is a member because it has to live as long as the
// host uses it.
struct CTabSetup
{
    CTabHost host;
    CNoxFont font;
    bool Make(int w, int h, bool visible)
    {
        // Hidden hosts keep clear of the pointer; visible ones get a fixed place and stay on top,
        // so that real clicks and screen pixels reach them.
        CNoxPoint at = visible ? CNoxPoint(120, 120) : AwayFromPointer(w, h);
        if (!host.Create(CNoxString("Reiter"), CNoxRect(at.x, at.y, at.x + w, at.y + h),
                         WS_POPUP | (visible ? WS_VISIBLE : 0), nullptr, 0, visible ? WS_EX_TOPMOST : 0, nullptr,
                         CNoxString("Nox Window"), nullptr, nullptr))
            return false;
        // The font has to be set before a strip is created, since the strip makes its tab font
        // from the owner's font in Create. The negative height asks for a character height of 13,
        // without the internal leading.
        font.Create("Arial", FW_NORMAL, -13);
        host.SetFont(&font);
        return true;
    }
};

// A caption exactly this wide in the font (letters repeated).
std::string CaptionOfWidth(HFONT font, int width, int skip)
{
    CNoxClientCanvas desktop(::GetDesktopWindow());
    // The letters are tried in turn, each repeated until the text is too wide: a letter 8 pixels
    // wide matches 40 with five copies. The argument skip passes over that many matches, which
    // gives the tabs of one test different captions.
    const char* letters = "abcdeghknopqsuvxyzABCDEFGHKNOPRSUVXYZ0123456789";
    for (const char* c = letters; *c; ++c)
        for (int n = 1; n < 40; ++n) {
            std::string s((size_t)n, *c);
            int w = desktop.GetTextExtent(CNoxString(s.c_str()), font, DT_SINGLELINE, 0).cx;
            if (w == width && skip-- == 0)
                return s;
            if (w > width)
                break;
        }
    // Empty means that no letter fits the width; the caller has to check for it.
    return "";
}

// Dark pixels (text, not the tab frame of colour 1) inside the box.
CNoxRect InkBox(CNoxCanvas& c, CNoxRect box)
{
    // Starts inside out, so that the first dark pixel sets all four sides. Without one, right
    // stays below left, which the caller takes as no ink.
    CNoxRect ink(100000, 100000, -1, -1);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            COLORREF p = c.GetPixelCol(x, y);
            // The sum of the three channels has to be nearly black: 10, 10, 10 counts with 30,
            // while 20, 20, 20 with 60 does not. Lighter edge pixels of smoothed text are left
            // out.
            if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 45) {
                ink.left = x < ink.left ? x : ink.left;
                ink.top = y < ink.top ? y : ink.top;
                ink.right = x + 1 > ink.right ? x + 1 : ink.right;
                ink.bottom = y + 1 > ink.bottom ? y + 1 : ink.bottom;
            }
        }
    return ink;
}
} // namespace

TEST(NoxTab, ThreeTabsOfFortyPixelCaptionsStartAtZeroFiftyFiveAndOneHundredTen)
{
    CTabSetup s;
    ASSERT_TRUE(s.Make(400, 60, false));
    CProbeTab tab;
    ASSERT_TRUE(tab.Create(&s.host, CNoxRect(0, 0, 400, 30), 0, 11));
    EXPECT_EQ(8, tab.GetPadding());
    std::string captions[3];
    for (int i = 0; i < 3; ++i) {
        // Measured in the strip's own tab font, because that is the one the strip measures with.
        captions[i] = CaptionOfWidth(tab.TabFont(), 40, i);
        ASSERT_FALSE(captions[i].empty());
        tab.AddItem(CNoxString(captions[i].c_str()), nullptr);
    }
    tab.Pass();
    ASSERT_EQ(3u, tab.m_Drawn.size());
    // A caption of 40 with padding 8 on both sides makes 56, and each tab starts one pixel before
    // the end of the one before: 0, 55, 110.
    const int starts[3] = {0, 55, 110};
    for (int i = 0; i < 3; ++i) {
        // The strip is 30 high and a tab 20 by default, so bottom tabs reach from 10 to 30.
        EXPECT_EQ(CNoxRect(starts[i], 10, starts[i] + 56, 30), tab.m_Drawn[i].Rect) << i;
        EXPECT_EQ(captions[i], tab.m_Drawn[i].Text);
        EXPECT_EQ(56, tab.GetItem(i)->Extent.Width());
        EXPECT_EQ(40, tab.GetItem(i)->TextSize.cx);
    }
    // The tabs add up to 168 in a strip of 400, so there is nothing to scroll and both rectangles
    // stay empty.
    EXPECT_TRUE(tab.Back().IsEmpty());
    EXPECT_TRUE(tab.Forward().IsEmpty());
    // Takes the strip's child window down with it while both objects still exist.
    s.host.Destroy();
}

// Each placement puts the tabs on its edge; the vertical ones turn the
// caption (font at 900) and their text runs upwards, taller than wide.
TEST(NoxTab, EachPlacementPutsTheStripOnItsEdgeWithRotatedTextForLeftAndRight)
{
    struct Case
    {
        unsigned long long style;
        const char* name;
        bool vertical;
    } cases[] = {{0, "unten", false}, {CNoxTab::TABS_TOP, "oben", false}, {CNoxTab::TABS_RIGHT, "rechts", true},
                 {CNoxTab::TABS_LEFT, "links", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTabSetup s;
        ASSERT_TRUE(s.Make(300, 300, false));
        CProbeTab tab;
        // The strip is 40 thick and the tabs 20, so a tab on the wrong edge shows in the
        // coordinates: 20 to 40 at the bottom or right, 0 to 20 at the top or left.
        CNoxRect area = c.vertical ? CNoxRect(0, 0, 40, 240) : CNoxRect(0, 0, 240, 40);
        ASSERT_TRUE(tab.Create(&s.host, area, c.style, 12));
        tab.AddItem(CNoxString("Eingang"), nullptr);
        tab.AddItem(CNoxString("Ausgang"), nullptr);
        tab.SetCurSel(1);
        CNoxCanvas memory;
        tab.DrawInto(memory);
        ASSERT_EQ(2u, tab.m_Drawn.size());
        // Read back from GDI, so the check is on the font that really exists and not on the style
        // bits.
        LOGFONTW lf = {};
        ::GetObjectW(tab.TabFont(), sizeof(lf), &lf);
        EXPECT_EQ(c.vertical ? 900 : 0, lf.lfEscapement);
        for (const auto& d : tab.m_Drawn) {
            const CNoxRect& r = d.Rect;
            if (c.style == 0)
                EXPECT_TRUE(r.top == 20 && r.bottom == 40) << r.top << " " << r.bottom;
            else if (c.style == CNoxTab::TABS_TOP)
                EXPECT_TRUE(r.top == 0 && r.bottom == 20) << r.top << " " << r.bottom;
            else if (c.style == CNoxTab::TABS_RIGHT)
                EXPECT_TRUE(r.left == 20 && r.right == 40) << r.left << " " << r.right;
            else
                EXPECT_TRUE(r.left == 0 && r.right == 20) << r.left << " " << r.right;
            // Holds for both tabs: the second is selected and the first is not.
            EXPECT_EQ(d.Text == "Ausgang", d.bSelected);
        }
        // The caption of the first tab: its ink inside the tab.
        CNoxRect r = tab.m_Drawn[0].Rect;
        // Leaves the outer pixels with the frame and the base line out of the ink search.
        r.Deflate(2);
        CNoxRect ink = InkBox(memory, r);
        ASSERT_GT(ink.right, ink.left) << "no caption drawn";
        // Seven letters in a row are far longer than high, so the factor 2 tells turned text from
        // upright text without depending on exact glyph sizes.
        if (c.vertical)
            EXPECT_GT(ink.Height(), 2 * ink.Width());
        else
            EXPECT_GT(ink.Width(), 2 * ink.Height());
        s.host.Destroy();
    }
}

TEST(NoxTab, ScrollButtonsAppearWhenTheTabsDoNotFitAndStopAtTheLimit)
{
    CTabSetup s;
    ASSERT_TRUE(s.Make(400, 60, false));
    CProbeTab tab;
    ASSERT_TRUE(tab.Create(&s.host, CNoxRect(0, 0, 300, 30), 0, 13));
    for (const char* t : {"Eingang", "Ausgang", "Parameter"})
        tab.AddItem(CNoxString(t), nullptr);
    tab.Pass();
    int total = 0;
    // The extents are filled by the pass above; before it they would still be empty.
    for (int i = 0; i < 3; ++i)
        total += tab.GetItem(i)->Extent.Width();
    ASSERT_LT(total, 300);
    EXPECT_TRUE(tab.Back().IsEmpty());
    EXPECT_EQ(0, tab.Limit());

    // The measured lengths stay when the window shrinks, so 50 pixels too few give a limit of
    // exactly 50.
    int width = total - 50;
    tab.SetWindowSize(width, 30);
    tab.Pass();
    // Buttons are squares of 20 in the bottom right corner, back at the outside and forward to its
    // left.
    EXPECT_EQ(CNoxRect(width - 20, 10, width, 30), tab.Back());
    EXPECT_EQ(CNoxRect(width - 40, 10, width - 20, 30), tab.Forward());
    EXPECT_EQ(50, tab.Limit());
    // The forward button moves by the scroll speed (20) and stops at the limit.
    CNoxPoint f = tab.Forward().Center();
    // Steps of 20 from 0 give 20, 40, then 60 cut to 50, and from there 70 cut to 50 again.
    const int expected[] = {20, 40, 50, 50};
    for (int step : expected) {
        ::SendMessageW(tab.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(f.x, f.y));
        ::SendMessageW(tab.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(f.x, f.y));
        // The pass is part of what is tested: the press only adds to the offset, and drawing cuts
        // it to the limit.
        tab.Pass();
        EXPECT_EQ(step, tab.Offset());
        // Scrolling forward moves the tabs towards negative coordinates by the offset.
        EXPECT_EQ(-step, tab.m_Drawn[0].Rect.left);
    }
    CNoxPoint b = tab.Back().Center();
    // Down from 50: 30, 10, then -10, which the press itself raises to 0.
    const int back[] = {30, 10, 0, 0};
    for (int step : back) {
        ::SendMessageW(tab.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        ::SendMessageW(tab.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
        tab.Pass();
        EXPECT_EQ(step, tab.Offset());
    }
    // Scroll clicks notify nobody.
    PumpUntil([] { return false; }, 100);
    // The wait before this gives a posted notification time to arrive; without it an empty record
    // would prove nothing.
    EXPECT_TRUE(s.host.m_Seq.Matches({}));
    s.host.Destroy();
}

TEST(NoxTab, AClickWithNoHotTabStillPostsTabClickedAndKeepsTheSelection)
{
    CTabSetup s;
    ASSERT_TRUE(s.Make(400, 60, false));
    CProbeTab tab;
    ASSERT_TRUE(tab.Create(&s.host, CNoxRect(0, 0, 400, 30), 0, 14));
    tab.AddItem(CNoxString("Eingang"), nullptr);
    tab.AddItem(CNoxString("Ausgang"), nullptr);
    tab.SetCurSel(0);
    tab.Pass();
    // Far right of the tabs: no tab under the click (the pointer is elsewhere too).
    ::SendMessageW(tab.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(390, 20));
    ::SendMessageW(tab.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(390, 20));
    // The notification is posted, so the host gets it only once messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return !s.host.m_Seq.Entries().empty(); }, 2000));
    // One entry for press and release together, because the strip does not react to the button
    // going up.
    EXPECT_TRUE(s.host.m_Seq.Matches({"0xBF19 from CNoxTab"}));
    EXPECT_EQ(0, tab.GetCurSel());
    // The hook reports the press, not a real change, so it counts although tab 0 stays selected.
    EXPECT_EQ(1, tab.m_nSelChanged);
    s.host.Destroy();
}

TEST(NoxTab, SeleteItemRemovesOnlyValidIndexesAndDisabledStripsDrawGrey)
{
    CTabSetup s;
    ASSERT_TRUE(s.Make(400, 60, false));
    CProbeTab tab;
    ASSERT_TRUE(tab.Create(&s.host, CNoxRect(0, 0, 120, 30), 0, 15));
    for (const char* t : {"Eingang", "Ausgang", "Parameter"})
        tab.AddItem(CNoxString(t), nullptr);
    tab.SeleteItem(7);
    tab.SeleteItem(-1);
    EXPECT_EQ(3, tab.GetItemCount());
    // Nothing is selected yet, so a refused index shows as -1.
    tab.SetCurSel(5);
    EXPECT_EQ(-1, tab.GetCurSel());
    tab.SetCurSel(1);
    {
        CNoxCanvas enabled;
        tab.DrawInto(enabled);
        ASSERT_FALSE(tab.Back().IsEmpty()); // the tabs do not fit: a framed button
        // Ten pixels down the left edge is the middle of the button's side, where the frame colour
        // must be.
        EXPECT_EQ(tab.GetThemeSettings()->Get(21), enabled.GetPixelCol(tab.Back().left, tab.Back().top + 10));
    }
    tab.EnableWindow(false);
    CNoxCanvas memory;
    tab.DrawInto(memory);
    // Disabled: no button drawn.
    EXPECT_NE(tab.GetThemeSettings()->Get(21), memory.GetPixelCol(tab.Back().left, tab.Back().top + 10));
    for (const auto& d : tab.m_Drawn) {
        // Three pixels in from the corner lies past the frame and the base line but before the
        // caption, which starts 8 pixels in. So the fill colour shows there.
        CNoxPoint p(d.Rect.left + 3, d.Rect.bottom - 3);
        // Points from the buttons onwards are left out, which also keeps the check within the
        // canvas: the last tab may start beyond it. The selected tab is checked too, since grey
        // wins over its own colour.
        if (p.x < tab.Forward().left) {
            EXPECT_EQ(tab.GetThemeSettings()->Get(14), memory.GetPixelCol(p.x, p.y)) << d.Text;
        }
    }
    tab.SeleteItem(0);
    EXPECT_EQ(2, tab.GetItemCount());
    // The later tabs move up, so the second caption is now at index 0.
    EXPECT_EQ(std::string("Ausgang"), tab.GetItem(0)->Text.c_str());
    tab.Reset();
    EXPECT_EQ(0, tab.GetItemCount());
    EXPECT_EQ(-1, tab.GetCurSel());
    s.host.Destroy();
}

// ---- On the screen, with the real pointer --------------------------------------------

namespace {
// The condition is never true, so messages are handled for the whole time given.
void TabPump(unsigned ms) { PumpUntil([] { return false; }, ms); }
void PointerTo(int x, int y)
{
    ::SetCursorPos(x, y);
    MoveMouseTo(x, y);
    // Time for the move message and the repaint after it, which is what makes the tab under the
    // pointer hot.
    TabPump(40);
}
CNoxPoint OnScreen(CNoxWindow& w, CNoxPoint p)
{
    // Converts the local copy, so the caller's point stays in client coordinates.
    w.ClientToScreen(&p);
    return p;
}
} // namespace

TEST(ScreenNoxTab, RealClicksSelectTabsScrollAndNotify)
{
    WINDOW_REQUIRE_SCREEN();
    CTabSetup s;
    ASSERT_TRUE(s.Make(400, 80, true));
    CProbeTab tab;
    ASSERT_TRUE(tab.Create(&s.host, CNoxRect(10, 10, 390, 40), 0, 16));
    for (const char* t : {"Eingang", "Ausgang", "Parameter"})
        tab.AddItem(CNoxString(t), nullptr);
    ::SetForegroundWindow(s.host.GetHWnd());
    TabPump(200);
    // The pointer positions below come from the recorded rectangles, so the record has to be
    // fresh.
    tab.Pass();
    CNoxRect second = tab.m_Drawn[1].Rect;
    CNoxPoint at = OnScreen(tab, second.Center());
    // The pointer goes there before the click, because a press selects the tab that the last paint
    // found hot.
    PointerTo(at.x, at.y);
    ClickReal(tab.GetHWnd(), second.Center().x, second.Center().y);
    // Waits for both effects, since the selection changes in the press itself but the notification
    // arrives later.
    EXPECT_TRUE(PumpUntil([&] { return tab.GetCurSel() == 1 && s.host.m_Seq.Entries().size() == 1; }, 3000));
    // Beyond the tabs: the selection stays, the click is reported all the same.
    at = OnScreen(tab, CNoxPoint(370, 20));
    PointerTo(at.x, at.y);
    ClickReal(tab.GetHWnd(), 370, 20);
    EXPECT_TRUE(PumpUntil([&] { return s.host.m_Seq.Entries().size() == 2; }, 3000));
    EXPECT_EQ(1, tab.GetCurSel());
    EXPECT_TRUE(s.host.m_Seq.Matches({"0xBF19 from CNoxTab", "0xBF19 from CNoxTab"}));
    EXPECT_EQ(2, tab.m_nSelChanged);

    // Narrowed: the forward button scrolls by 20 per real click, up to the limit.
    tab.SetWindowSize(150, 30);
    tab.Pass();
    ASSERT_FALSE(tab.Forward().IsEmpty());
    int limit = tab.Limit();
    // More than one step has to be left, so that one click back later ends at limit - 20 and not
    // at 0.
    ASSERT_GT(limit, 20);
    CNoxPoint f = tab.Forward().Center();
    // Two clicks more than the whole steps in the limit, so the scrolling runs past it: a limit of
    // 50 gives 4 clicks, or 80 pixels.
    for (int i = 0; i < limit / 20 + 2; ++i) {
        ClickReal(tab.GetHWnd(), f.x, f.y);
        TabPump(80);
    }
    tab.Pass();
    EXPECT_EQ(limit, tab.Offset());
    ClickReal(tab.GetHWnd(), tab.Back().Center().x, tab.Back().Center().y);
    TabPump(80);
    tab.Pass();
    EXPECT_EQ(limit - 20, tab.Offset());
    // Moving away gives up the tracking capture.
    PointerTo(5, 5);
    TabPump(100);
    // The capture brought the strip the move outside its area, and on that move it let the capture
    // go.
    EXPECT_NE(tab.GetHWnd(), ::GetCapture());
    s.host.Destroy();
}

// The twelve looks of the strip side by side, saved as noxtab_placements.bmp:
// rows of round, rectangular and trapezoid tabs; in each row the bottom,
// top, right and left placements. A few pixels are compared.
TEST(ScreenNoxTab, FourPlacementsAndThreeShapesOnTheScreen)
{
    WINDOW_REQUIRE_SCREEN();
    // Parked in the corner, away from the window at 120, 120, so that no tab is drawn in the hot
    // colour.
    PointerTo(2, 2);
    CTabSetup s;
    const int cellW = 250, cellH = 260;
    ASSERT_TRUE(s.Make(4 * cellW + 10, 3 * cellH + 10, true));
    // Has to come before the strips are created, because they take the host's theme over in
    // Create.
    s.host.GetThemeSettings()->Colors[0] = RGB(255, 255, 255);
    std::vector<CProbeTab*> tabs;
    unsigned long long styles[4] = {0, CNoxTab::TABS_TOP, CNoxTab::TABS_RIGHT, CNoxTab::TABS_LEFT};
    for (int shape = 0; shape < 3; ++shape)
        for (int place = 0; place < 4; ++place) {
            CProbeTab* tab = new CProbeTab();
            tabs.push_back(tab);
            int x = 10 + place * cellW, y = 10 + shape * cellH;
            // The horizontal strips are 230 by 30 in the middle of their cell, the vertical ones
            // 30 by 240.
            CNoxRect area = place < 2 ? CNoxRect(x, y + 100, x + cellW - 20, y + 130)
                                      : CNoxRect(x + 90, y, x + 120, y + cellH - 20);
            // The strip is in the list already, so the ids run from 101 to 112.
            ASSERT_TRUE(tab->Create(&s.host, area, styles[place], 100 + (UINT)tabs.size()));
            // In the first row this also makes the corner ellipse 4 by 4.
            tab->SetPullout(4);
            tab->AddItem(CNoxString("Eingang"), nullptr);
            tab->AddItem(CNoxString("Ausgang"), nullptr);
            tab->AddItem(CNoxString("Werte"), nullptr);
            tab->SetCurSel(1);
            // Shape 0 needs no call, since round corners are the default.
            if (shape == 1)
                tab->SetStyle_RectCorners();
            else if (shape == 2)
                tab->SetStyle_Trapezoid();
        }
    s.host.RedrawWindow();
    TabPump(300);
    for (CProbeTab* tab : tabs) {
        tab->Pass();
        EXPECT_TRUE(tab->Forward().IsEmpty()) << "every caption shows whole";
    }
    RECT r;
    ::GetWindowRect(s.host.GetHWnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\noxtab_placements.bmp", r));
    HDC screen = ::GetDC(nullptr);
    for (size_t i = 0; i < tabs.size(); ++i) {
        CProbeTab* tab = tabs[i];
        tab->Pass();
        ASSERT_EQ(3u, tab->m_Drawn.size());
        // Inside the selected tab, near its outer edge: the selected colour;
        // inside the first: the normal colour.
        CNoxRect sel = tab->m_Drawn[1].Rect, first = tab->m_Drawn[0].Rect;
        // The strips were added row by row with the placement running fastest, so index 6 is the
        // third placement of the second row.
        int place = (int)(i % 4);
        CNoxPoint ps, pf;
        switch (place) {
        case 0:
            // Three pixels from the outer edge is clear of the base line, and the pull-out acts on
            // the opposite side, so the point is filled in selected and plain tabs alike. Five
            // pixels along it is still short of the caption.
            ps.Set(sel.left + 5, sel.bottom - 3), pf.Set(first.left + 5, first.bottom - 3);
            break;
        case 1:
            ps.Set(sel.left + 5, sel.top + 3), pf.Set(first.left + 5, first.top + 3);
            break;
        case 2:
            ps.Set(sel.right - 3, sel.top + 5), pf.Set(first.right - 3, first.top + 5);
            break;
        default:
            ps.Set(sel.left + 3, sel.top + 5), pf.Set(first.left + 3, first.top + 5);
            break;
        }
        CNoxPoint ss = OnScreen(*tab, ps), sf = OnScreen(*tab, pf);
        // These are the default colours of an item; the test sets none of its own.
        EXPECT_EQ(RGB(0xC0, 0xFF, 0xC0), ::GetPixel(screen, ss.x, ss.y)) << i;
        EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), ::GetPixel(screen, sf.x, sf.y)) << i;
    }
    ::ReleaseDC(nullptr, screen);
    for (CProbeTab* t : tabs)
        delete t;
    s.host.Destroy();
}
