/*
 * Drives the toolbar with window messages sent straight to it, on a host window that is never
 * shown, so no real mouse is needed. Each test gets a fresh host, image strip and empty bar. Mouse
 * messages are sent and take effect at once, but commands are posted, so tests that check them
 * pump the queue before they compare what the host recorded.
 */
#include <gtest/gtest.h>
#include "NoxToolbarTestUtil.h"
#include "WindowTestUtil.h"

namespace {

const COLORREF kImages[4] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 150, 150), RGB(120, 60, 0)};

// Runs the message loop for the given time. The tick difference is unsigned and stays right when
// the counter wraps; the limit is a second longer, so that the condition ends the wait.
void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

class NoxToolbarTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the strip outlives the bar that points to it.
    CToolbarHost host;
    CBitmap strip;
    CNoxToolbar bar;

    void SetUp() override
    {
        ASSERT_TRUE(MakeToolbarStrip(strip, kImages, 4));
        // No WS_VISIBLE, so the host stays hidden.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"Werkzeugleiste", WS_POPUP, 0, 0, 300, 80, nullptr, nullptr));
        ASSERT_TRUE(bar.Create(&host, CPoint(7, 5), 4000, &strip, RGB(240, 240, 240)));
        // switchId stays 0, so this host flips no switch. No receiver is set here either; tests
        // that want commands set one.
        host.toolbar = &bar;
    }
    void TearDown() override
    {
        // Tip, bar, host: each goes before the window it depends on.
        bar.GetToolTip()->CloseTip();
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    // In the host's client coordinates, so that it compares directly with the position given to
    // Create.
    CRect BarRect()
    {
        CRect r;
        bar.GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    }
    // Mouse over the cell, then the left button, as window messages.
    void ClickCell(int index)
    {
        // The middle of the cell: index 1 gives x = 36.
        LPARAM at = MAKELPARAM(index * 24 + 12, 12);
        bar.SendMessageW(WM_MOUSEMOVE, 0, at);
        bar.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar.SendMessageW(WM_LBUTTONUP, 0, at);
    }
};

TEST_F(NoxToolbarTest, EmptyBarIsZeroWideAndEachItemAddsOneCell)
{
    // Zero width and the starting height of 20.
    EXPECT_EQ(CRect(7, 5, 7, 25), BarRect());
    bar.AddItem(L"Neu", 101, 0, true, false, L"", 0);
    // One cell: 7 + 24 = 31 and 5 + 24 = 29.
    EXPECT_EQ(CRect(7, 5, 31, 29), BarRect());
    bar.AddItem(L"Öffnen", 102, 1, true, false, L"", 0);
    bar.AddItem(L"Speichern", 103, 2, true, false, L"", 0);
    // Three cells: 7 + 3 * 24 = 79.
    EXPECT_EQ(CRect(7, 5, 79, 29), BarRect());
    EXPECT_EQ(3, bar.GetItemCount());
}

TEST_F(NoxToolbarTest, ControlIdLookupsTakeTheLastItemAndIndexLookupTheFirst)
{
    bar.AddItem(L"A", 101, 0, true, true, L"erstes", 1);
    bar.AddItem(L"B", 101, 1, true, true, L"zweites", 2);
    // Both calls reach only the second item, the last with this id.
    bar.SetEnabled(101, false);
    bar.SetSwitch(101, true);
    EXPECT_EQ(0, bar.GetIndexByControlID(101));
    EXPECT_FALSE(bar.GetEnabled(101));
    EXPECT_TRUE(bar.GetSwitch(101));
    bar.SetControlID(1, 102); // the first item now answers for 101
    // Item 0 still has the state it was added with, which shows that the setters above left it
    // alone.
    EXPECT_TRUE(bar.GetEnabled(101));
    EXPECT_FALSE(bar.GetSwitch(101));
    EXPECT_FALSE(bar.GetEnabled(102));
    EXPECT_TRUE(bar.GetSwitch(102));
    // Unknown ids: getters false or -1, setters nothing.
    bar.SetEnabled(999, false);
    EXPECT_FALSE(bar.GetEnabled(999));
    EXPECT_FALSE(bar.GetSwitch(999));
    EXPECT_EQ(-1, bar.GetIndexByControlID(999));
}

TEST_F(NoxToolbarTest, IndexAccessorsIgnoreIndexesOutsideTheItems)
{
    bar.AddItem(L"Übersetzen", 101, 0, true, false, L"Logik übersetzen", 7);
    bar.SetItemtext(0, L"Kompilieren");
    bar.SetItemDesc(0, L"Code erzeugen");
    bar.SetUserID(0, 9);
    EXPECT_EQ(CString(L"Kompilieren"), bar.GetItemText(0));
    EXPECT_EQ(CString(L"Code erzeugen"), bar.GetItemDesc(0));
    EXPECT_EQ(9, bar.GetUserID(0));
    EXPECT_EQ(101u, bar.GetCntrlID(0));
    // With one item, 1 is the first index past the end and -1 is what a failed lookup returns.
    for (int bad : {-1, 1, 100}) {
        bar.SetItemtext(bad, L"x");
        bar.SetItemDesc(bad, L"x");
        bar.SetUserID(bad, 5);
        bar.SetControlID(bad, 5);
        bar.SetItemImageID(bad, 3);
        EXPECT_EQ(CString(), bar.GetItemText(bad)) << bad;
        EXPECT_EQ(CString(), bar.GetItemDesc(bad)) << bad;
        EXPECT_EQ(0, bar.GetUserID(bad)) << bad;
        EXPECT_EQ(0u, bar.GetCntrlID(bad)) << bad;
    }
    EXPECT_EQ(1, bar.GetItemCount());
    // The writes with bad indexes must not have landed in the one real item.
    EXPECT_EQ(CString(L"Kompilieren"), bar.GetItemText(0));
}

TEST_F(NoxToolbarTest, ClicksPostOnlyForEnabledItemsWithAnId)
{
    bar.AddItem(L"Übersetzen", 101, 0, true, false, L"", 0);
    bar.AddItem(L"Lücke", 0, 1, true, false, L"", 0);
    bar.AddItem(L"Flashen", 103, 2, false, false, L"", 0);
    bar.AddItem(L"Start", 104, 3, true, false, L"", 0);
    bar.SetMsgReceiver(&host);
    // The second click on item 0 shows that the clicks without a command leave the bar ready for
    // the next.
    for (int i : {0, 1, 2, 3, 0})
        ClickCell(i);
    Pump(50);
    // The gap and the disabled item leave no entry between 101 and 104.
    EXPECT_TRUE(host.received.Matches({"WM_COMMAND 101 lParam 0", "WM_COMMAND 104 lParam 0",
                                       "WM_COMMAND 101 lParam 0"}));
}

TEST_F(NoxToolbarTest, WithoutReceiverClicksAreDropped)
{
    bar.AddItem(L"Übersetzen", 101, 0, true, false, L"", 0);
    ClickCell(0);
    Pump(50);
    // Being the bar's parent isn't enough: the host gets commands only as the set receiver.
    EXPECT_TRUE(host.received.Matches({}));
}

TEST_F(NoxToolbarTest, ClickDoesNotToggleASwitchByItself)
{
    bar.AddItem(L"Online", 105, 0, true, true, L"", 0);
    // A second host without a toolbar pointer, so it can't flip the switch in answer to the
    // command.
    CToolbarHost other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"Empfänger", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    bar.SetMsgReceiver(&other); // records only, no SetSwitch
    ClickCell(0);
    Pump(50);
    EXPECT_TRUE(other.received.Matches({"WM_COMMAND 105 lParam 0"}));
    EXPECT_FALSE(bar.GetSwitch(105));
    // The bar keeps a plain pointer, and this receiver ends with the test body, before the bar
    // does.
    bar.SetMsgReceiver(nullptr);
    other.DestroyWindow();
}

TEST_F(NoxToolbarTest, HotItemAndTipFollowTheMouseAndItemZeroShowsNoTip)
{
    bar.AddItem(L"Übersetzen", 101, 0, true, false, L"Logik übersetzen", 0);
    bar.AddItem(L"Lücke", 0, 1, true, false, L"", 0);
    // 30 / 24 = 1, the gap item.
    bar.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
    EXPECT_EQ(1, bar.GetHotItem());
    // The gap counts as the tip item although no tip opens for it.
    EXPECT_EQ(1, bar.GetTipItem());
    EXPECT_FALSE(bar.GetToolTip()->IsOpen());
    EXPECT_EQ(bar.m_hWnd, ::GetCapture());
    // Moves on to cell 0, which has an id and so opens a tip.
    bar.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(3, 10));
    EXPECT_EQ(0, bar.GetHotItem());
    EXPECT_TRUE(bar.GetToolTip()->IsOpen());
    // Outside the window: no hot item, no tip, the capture given back.
    bar.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(-5, 10));
    EXPECT_EQ(-1, bar.GetHotItem());
    EXPECT_FALSE(bar.GetToolTip()->IsOpen());
    EXPECT_NE(bar.m_hWnd, ::GetCapture());
}

TEST_F(NoxToolbarTest, LeavingGivesTheCaptureBackToItsHolder)
{
    bar.AddItem(L"Übersetzen", 101, 0, true, false, L"", 0);
    // The host holds the capture before the bar sees the mouse, so the bar has a holder to
    // remember.
    host.SetCapture();
    bar.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(bar.m_hWnd, ::GetCapture());
    // y = 40 is below the 24 pixel high bar, which counts as leaving.
    bar.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(5, 40));
    EXPECT_EQ(host.m_hWnd, ::GetCapture());
    ::ReleaseCapture();
}

TEST_F(NoxToolbarTest, SchemeGivesOnlyTheTwoHighlightColours)
{
    CNoxSettings scheme;
    scheme.Col_MainBackground = RGB(1, 2, 3);
    scheme.Col_MenuPopupHighlight = RGB(4, 5, 6);
    // A third colour that must not be taken over; the bar's own value is kept below for
    // comparison.
    scheme.Col_TextColor = RGB(7, 8, 9);
    COLORREF text = bar.GetOwnSettings()->Col_TextColor;
    bar.SetNoxSettings(&scheme);
    // Null must leave the two colours just set, which the checks after it confirm.
    bar.SetNoxSettings(nullptr);
    EXPECT_EQ(RGB(1, 2, 3), bar.GetOwnSettings()->Col_MainBackground);
    EXPECT_EQ(RGB(4, 5, 6), bar.GetOwnSettings()->Col_MenuPopupHighlight);
    EXPECT_EQ(text, bar.GetOwnSettings()->Col_TextColor);
}

} // namespace
