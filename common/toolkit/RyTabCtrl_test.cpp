/*
 * Checks the tab strip on two levels. The plain tests use a control without a window, since the
 * stored pointers and ids need none. The fixture tests create a parent with three tabs, draw
 * single tabs into a memory bitmap and look at the pixels, or send window messages and pump the
 * queue until the parent has recorded the posted report.
 */
#include <gtest/gtest.h>
#include "RyTabCtrl.h"
#include "TestMsgSequence.h"
#include "ToolkitTestUtil.h"
#include <string>

using namespace toolkittest;

namespace {
// Records the right-click reports of its tab strip.
class CTabParent : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_Reports;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The same number is set in the right-click test; other messages pass through unrecorded.
        if (message == WM_APP + 12)
            m_Reports.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The second tab is selected in SetUp, so index 1 is the selected one and 0 and 2 are not.
// TearDown destroys the parent window, which takes the strip's window down with it.
struct TabCtrlTest : ::testing::Test
{
    CTabParent parent;
    CNoxTabCtrl tabs;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Reiter", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr));
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(0, 0, 380, 60), &parent, IDC_TABS));
        tabs.InsertItem(0, L"Übersicht");
        tabs.InsertItem(1, L"Größen");
        tabs.InsertItem(2, L"Ablauf");
        tabs.SetCurSel(1);
    }
    void TearDown() override { parent.DestroyWindow(); }

    // Draws one tab into a memory surface and samples it.
    struct Sample
    {
        COLORREF fill;
        bool hasText;
        COLORREF text;
    };
    // Calls DrawItem directly with a hand-made draw structure, so nothing has to be visible on the
    // screen. The tab fills the whole 120 by 40 bitmap.
    Sample DrawTab(int index)
    {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, 120, 40);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bmp);
        ::PatBlt(dc, 0, 0, 120, 40, WHITENESS);
        DRAWITEMSTRUCT di = {};
        di.CtlType = ODT_TAB;
        di.CtlID = IDC_TABS;
        di.itemID = (UINT)index;
        di.hwndItem = tabs.GetSafeHwnd();
        di.hDC = dc;
        di.rcItem = {0, 0, 120, 40};
        tabs.DrawItem(&di);
        // The pixel near the lower right corner stands for the fill, because the text starts at
        // the upper left.
        Sample s = {::GetPixel(dc, 118, 38), false, 0};
        for (int y = 0; y < 40 && !s.hasText; ++y)
            for (int x = 0; x < 120; ++x) {
                // The first pixel that differs from the fill counts as text. The break leaves the
                // inner loop; the condition on hasText ends the outer one.
                COLORREF c = ::GetPixel(dc, x, y);
                if (c != s.fill) {
                    s.hasText = true;
                    s.text = c;
                    break;
                }
            }
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
        return s;
    }
};
} // namespace

TEST(RyTabCtrl, TabDataGrowsWithNullsAndReadsNullOutside)
{
    CRyTabCtrl tabs;
    int p = 0;
    tabs.SetTabData(3, &p);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, tabs.GetTabData(i)) << i;
    EXPECT_EQ(&p, tabs.GetTabData(3));
    EXPECT_EQ(nullptr, tabs.GetTabData(4));
    EXPECT_EQ(nullptr, tabs.GetTabData(-1));
}

TEST(RyTabCtrl, ReferenceIdsGrowWith65535)
{
    CRyTabCtrl tabs;
    tabs.SetTabRefID(2, 7);
    EXPECT_EQ(65535, tabs.GetTabrefID(0));
    EXPECT_EQ(65535, tabs.GetTabrefID(1));
    EXPECT_EQ(7, tabs.GetTabrefID(2));
    EXPECT_EQ(-1, tabs.GetTabrefID(3));
    // A value with the top bit set must come back as 65534 and not as a negative number.
    tabs.SetTabRefID(0, 0xFFFE);
    EXPECT_EQ(65534, tabs.GetTabrefID(0));
}

TEST(RyTabCtrl, NegativeIndexRaisesInvalidArgument)
{
    CRyTabCtrl tabs;
    int p = 0;
    // MFC throws its exceptions as pointers, hence the pointer type.
    EXPECT_THROW(tabs.SetTabData(-1, &p), CInvalidArgException*);
    EXPECT_THROW(tabs.SetTabRefID(-2, 1), CInvalidArgException*);
}

TEST_F(TabCtrlTest, StoredValuesStayWithThePositionWhenTabsChange)
{
    int a = 1, b = 2;
    tabs.SetTabData(0, &a);
    tabs.SetTabData(1, &b);
    tabs.SetTabRefID(1, 42);
    // The new tab moves the old ones up by one, yet position 0 still gives the address of a.
    tabs.InsertItem(0, L"Neu");
    EXPECT_EQ(&a, tabs.GetTabData(0));
    EXPECT_EQ(&b, tabs.GetTabData(1));
    EXPECT_EQ(42, tabs.GetTabrefID(1));
    // Two deletions leave two of the four tabs; the stored values of position 1 are unchanged.
    tabs.DeleteItem(0);
    tabs.DeleteItem(0);
    EXPECT_EQ(&b, tabs.GetTabData(1));
    EXPECT_EQ(42, tabs.GetTabrefID(1));
}

TEST_F(TabCtrlTest, SelectedTabInItsColourDisabledControlAllGrey)
{
    tabs.SeTTabSelColor(RGB(0x30, 0xA0, 0xF0));
    Sample selected = DrawTab(1), other = DrawTab(0);
    EXPECT_EQ(RGB(0x30, 0xA0, 0xF0), selected.fill);
    EXPECT_EQ(0xC0C0C0u, other.fill);
    EXPECT_TRUE(selected.hasText);
    EXPECT_TRUE(other.hasText);
    tabs.EnableWindow(FALSE);
    for (int i = 0; i < 3; ++i) {
        Sample s = DrawTab(i);
        EXPECT_EQ(0xC0C0C0u, s.fill) << i;
        ASSERT_TRUE(s.hasText) << i;
        // Text pixels of grey text on grey are grey: equal channels.
        EXPECT_EQ(GetRValue(s.text), GetGValue(s.text)) << i;
        EXPECT_EQ(GetGValue(s.text), GetBValue(s.text)) << i;
    }
}

TEST_F(TabCtrlTest, BackgroundIsErasedInTheBackgroundColour)
{
    tabs.SetBkColor(RGB(0x11, 0x22, 0x33));
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 380, 60);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    // Sent as a message, so the message map is tested along with the handler.
    EXPECT_TRUE(tabs.SendMessage(WM_ERASEBKGND, (WPARAM)dc));
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), ::GetPixel(dc, 370, 50));
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
}

TEST_F(TabCtrlTest, RightClickIsPostedToTheParentWhenAMessageIsSet)
{
    tabs.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    // The condition is never true, so the pump runs its full time and would deliver a report
    // posted by mistake.
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(parent.m_Reports.empty());
    tabs.SetRButtonDownMsgID(WM_APP + 12);
    tabs.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    ASSERT_TRUE(PumpUntil([&] { return !parent.m_Reports.empty(); }));
    EXPECT_EQ(0u, parent.m_Reports[0].first);
    // The control posts its address as a CRyTabCtrl pointer, so the same cast is applied before
    // comparing.
    EXPECT_EQ((LPARAM)(CRyTabCtrl*)&tabs, parent.m_Reports[0].second);
    EXPECT_EQ(0, tabs.SendMessage(0xBC19, 1, 2));
}
