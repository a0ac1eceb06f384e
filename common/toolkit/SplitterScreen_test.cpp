/*
 * Drives splitter windows with the real pointer and mouse button and checks them by the tree, the
 * receiver's event lines and the pixels on the screen. The fixture shows a topmost receiver with
 * panes A and B side by side, both with headers, and screen points are worked out from client
 * coordinates. Injected input takes effect only when messages are handled, so drags and clicks are
 * followed by pumping before anything is checked. Pointer and button belong to the whole desktop,
 * so the fixture parks the one and lets go of the other before the next test starts.
 */
#include <gtest/gtest.h>
#include "SplitterTestUtil.h"
#include "WindowTestUtil.h"
#include "ToolkitTestUtil.h"
#include <atomic>
#include <thread>

using namespace splittertest;

namespace {
void SplitterScreenSettle(unsigned ms = 80)
{
    PumpUntil([] { return false; }, ms);
}

// The input carries no position: the button goes down or up wherever the pointer is at that
// moment, so the pointer has to be placed first.
void Button(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
}

// The real pointer from one screen point to another in small steps, the
// messages of each step handled before the next.
void DragTo(CPoint from, CPoint to, int steps = 12)
{
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up: for a way of (60, 40)
        // in 12 steps the first step is at (5, 3), the sixth at (30, 20) and the last exactly at
        // (60, 40).
        MoveMouseTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        SplitterScreenSettle(30);
    }
}

CPoint ScreenPoint(CWnd* wnd, CPoint client)
{
    wnd->ClientToScreen(&client);
    return client;
}

// Reads what the display shows at that point, so a window lying over the target would be read in
// its place.
COLORREF SplitterScreenPixel(CPoint p)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// The floating window's caption requests (event 16, pane -2) go out with any
// filter and as often as it paints: they are taken apart from the rest.
std::vector<std::string> WithoutCaptions(const std::vector<std::string>& in, int* captions)
{
    std::vector<std::string> out;
    *captions = 0;
    for (const std::string& e : in)
        if (e.rfind("event 16 pane -2 ", 0) == 0)
            ++*captions;
        else
            out.push_back(e);
    return out;
}

// With 600 pixels and a bar of 6 each pane gets 297. B covers x 303 to 600 and has its centre at
// client (451, 200), which is (551, 300) on the screen.
struct ScreenSplitter : ::testing::Test, PaneFixture
{
    CStatic* a = nullptr;
    CStatic* b = nullptr;
    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        ::SetCursorPos(5, 5);
        // A popup without a frame is all client area, so client (0, 0) is screen (100, 100). A
        // fatal failure here keeps the test body from running, which lets the tests use root
        // unchecked.
        ASSERT_TRUE(MakeReceiver(600, 400, true, 100, 100));
        ::SetWindowPos(receiver.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        a = MakePane(L"Bibliothek");
        b = MakePane(L"Logikblatt");
        CSplitter* s = MakeRoot(600, 400);
        ASSERT_NE(nullptr, s);
        CSplitter::PANEINFO pa = Record(L"A", a, true), pb = Record(L"B", b, true);
        s->SetPaneInfo(CSplitter::PANE_1, &pa);
        s->SetPaneInfo(CSplitter::PANE_2, &pb);
        SplitterScreenSettle();
    }
    void TearDown() override
    {
        // Runs also after a test that stopped in the middle of a drag; a button left down would
        // turn the next test's pointer moves into a drag.
        Button(false);
        ::SetCursorPos(5, 5);
        SplitterScreenSettle();
    }
};
} // namespace

// A drag that starts in the header of A and ends away from any drop zone must leave A floating.
// The end lies at client (100, 48), while an indicator over the left pane would reach only 28
// pixels from its centre at (148, 200).
TEST_F(ScreenSplitter, HeaderDragWithTheMouseTearsThePaneOff)
{
    root->SetNotificationFilter(&receiver, CSplitter::EVT_UNDOCKED);
    receiver.seq.Clear();
    CPoint press = ScreenPoint(root.get(), CPoint(40, 8));
    MoveMouseTo(press.x, press.y);
    SplitterScreenSettle();
    Button(true);
    SplitterScreenSettle();
    CPoint end = press + CPoint(60, 40);
    DragTo(press, end);
    Button(false);
    ASSERT_TRUE(PumpUntil([&] { return root->IsFloatingPane(L"A"); }, 3000));
    SplitterScreenSettle(200);
    int captions = 0;
    EXPECT_EQ(std::vector<std::string>({"event 32 A"}), WithoutCaptions(receiver.seq.Entries(), &captions));
    EXPECT_GE(captions, 1);
    CFloatingPane* f = root->FindFloatingPane(L"A");
    ASSERT_NE(nullptr, f);
    EXPECT_TRUE(f->IsWindowVisible());
    EXPECT_EQ(f->GetSafeHwnd(), ::GetParent(a->GetSafeHwnd()));
    EXPECT_EQ(nullptr, root->GetPaneWindow(CSplitter::PANE_1));
    // The window followed the pointer: its grab point (half the width, 8) lies under it.
    CRect client;
    f->GetClientRect(&client);
    CPoint grab = ScreenPoint(f, CPoint(client.Width() / 2, 8));
    EXPECT_NEAR(end.x, grab.x, 2);
    EXPECT_NEAR(end.y, grab.y, 2);
    // Nothing was dropped: the pointer was over no drop zone.
    EXPECT_EQ(nullptr, root->GetSubSplitter(CSplitter::PANE_2));
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd"));
}

TEST_F(ScreenSplitter, DragOntoTheBottomZoneDocksThePaneBelow)
{
    root->SetNotificationFilter(&receiver, CSplitter::EVT_UNDOCKED | CSplitter::EVT_BEFOREDOCK);
    receiver.seq.Clear();
    CPoint press = ScreenPoint(root.get(), CPoint(40, 8));
    MoveMouseTo(press.x, press.y);
    SplitterScreenSettle();
    Button(true);
    SplitterScreenSettle();
    // Onto the lower arm of the indicator over pane B.
    CPoint centre = ScreenPoint(root.get(), root->GetPaneRect(CSplitter::PANE_2).CenterPoint());
    CPoint zone = centre + CPoint(0, 20);
    DragTo(press, zone, 20);
    SplitterScreenSettle(100);
    // Looked up while the button is still down, because the drop takes the indicator away.
    HWND indicator = ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd");
    EXPECT_NE(nullptr, indicator);
    Button(false);
    ASSERT_TRUE(PumpUntil([&] { return root->GetSubSplitter(CSplitter::PANE_2) != nullptr; }, 3000));
    SplitterScreenSettle(200);
    int captions = 0;
    EXPECT_EQ(std::vector<std::string>({"event 32 A", "event 128 A"}),
              WithoutCaptions(receiver.seq.Entries(), &captions));
    CSplitter* sub = root->GetSubSplitter(CSplitter::PANE_2);
    // A drop below stacks the two panes: the old content B becomes pane 1 on top, the dropped A
    // pane 2.
    EXPECT_TRUE(sub->GetFlags() & CSplitter::SPLITTER_VERT);
    EXPECT_EQ(L"B", sub->GetPaneInfo(CSplitter::PANE_1).strName);
    EXPECT_EQ(L"A", sub->GetPaneInfo(CSplitter::PANE_2).strName);
    EXPECT_EQ(sub->GetSafeHwnd(), ::GetParent(a->GetSafeHwnd()));
    EXPECT_FALSE(root->IsFloatingPane(L"A"));
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"FloatingPane"));
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd"));
}

// Calls HandleDropTarget directly instead of dragging: with true it makes or reads the indicator
// at the pointer's position, with false it closes it.
TEST_F(ScreenSplitter, IndicatorOpacityZonesAndCentreByTheTabTargetFlag)
{
    CPoint centre = ScreenPoint(root.get(), root->GetPaneRect(CSplitter::PANE_2).CenterPoint());
    ::SetCursorPos(centre.x, centre.y);
    EXPECT_EQ(CSplitter::POS_NONE, root->HandleDropTarget(true)); // made now, read next time
    HWND indicator = ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd");
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(root.get(), CSplitter::GetDropTargetSplitter());
    // 178 is 70 % of 255 rounded down, just as 102 below is 40 %.
    EXPECT_EQ(178, toolkittest::LayeredAlpha(indicator));
    EXPECT_EQ((DWORD)(WS_EX_LAYERED | WS_EX_TOPMOST),
              (DWORD)::GetWindowLongW(indicator, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOPMOST));
    CRect r;
    ::GetWindowRect(indicator, &r);
    EXPECT_EQ(CRect(centre.x - 28, centre.y - 28, centre.x + 28, centre.y + 28), r);
    // Offsets from the indicator's centre and the zone expected there. The last one is inside the
    // window of 56 by 56 but in a corner between two arms, which belongs to no zone.
    struct Case
    {
        int dx, dy;
        CSplitter::PanePosition zone;
    } cases[] = {{0, 0, CSplitter::POS_CENTER},  {0, -20, CSplitter::POS_TOP},  {0, 20, CSplitter::POS_BOTTOM},
                 {-20, 0, CSplitter::POS_LEFT},  {20, 0, CSplitter::POS_RIGHT}, {-24, -24, CSplitter::POS_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        ::SetCursorPos(centre.x + c.dx, centre.y + c.dy);
        EXPECT_EQ(c.zone, root->HandleDropTarget(true));
    }
    // Without the tab-target flag the centre is no zone.
    CSplitter::PANEINFO pb = root->GetPaneInfo(CSplitter::PANE_2);
    pb.bTabTarget = false;
    root->SetPaneInfo(CSplitter::PANE_2, &pb);
    ::SetCursorPos(centre.x + 2, centre.y - 4);
    EXPECT_NE(CSplitter::POS_CENTER, root->HandleDropTarget(true));
    ::SetCursorPos(centre.x, centre.y + 5);
    EXPECT_EQ(CSplitter::POS_BOTTOM, root->HandleDropTarget(true));
    EXPECT_EQ(CSplitter::POS_NONE, root->HandleDropTarget(false));
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd"));
    EXPECT_EQ(nullptr, CSplitter::GetDropTargetSplitter());
    // Another opacity: 40 % gives 102.
    root->SetOverlayTransparentPercent(40);
    root->HandleDropTarget(true);
    // The earlier handle belonged to the indicator closed above, so the new one has to be looked
    // up.
    indicator = ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd");
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(102, toolkittest::LayeredAlpha(indicator));
    // Leaving every pane closes it.
    ::SetCursorPos(5, 5);
    root->HandleDropTarget(true);
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"CSplitterPaneInsertPositionWnd"));
}

// Entry 11 picks the theme in CSplitterTab::Render, where any value other than 1 and 2 takes the
// default branch: 5 must give the same pixels as 0.
TEST_F(ScreenSplitter, ColourEntryElevenOutsideTheThemesDrawsLikeThemeZero)
{
    CStatic* c = MakePane(L"Größen");
    CSplitter::PANEINFO pc = Record(L"Größen", c);
    CFloatingPane* f = root->CreateFloatingPane(CPoint(300, 700), &pc);
    // Makes a tab group of A and the new pane. Two tabs are needed: themes 0 and 2 differ only in
    // the colour of the separator, and the first tab has none.
    CSplitter::DockPane(&f, root.get(), CSplitter::PANE_1, CSplitter::POS_CENTER);
    CSplitterTab* tab = root->GetTabControl(CSplitter::PANE_1);
    ASSERT_NE(nullptr, tab);
    CRect strip;
    tab->GetWindowRect(&strip);
    auto shoot = [&](DWORD theme) {
        CSplitter::TabColorSettings colours = root->GetTabColorSettings();
        colours[11] = theme;
        colours[8] = RGB(0x20, 0xA0, 0xFF);
        root->SetTabColorSettings(colours);
        tab->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        SplitterScreenSettle();
        return ScreenPixels(strip);
    };
    std::vector<COLORREF> vs17 = shoot(0), other = shoot(5), npp = shoot(1), of16 = shoot(2);
    EXPECT_TRUE(vs17 == other);
    EXPECT_FALSE(vs17 == npp);
    EXPECT_FALSE(vs17 == of16);
    // The strip's background is entry 1 in every theme.
    EXPECT_EQ(0x383838u, vs17.back());
}

TEST_F(ScreenSplitter, LayoutOfThreeThemesWithAFloatingPaneIsShot)
{
    // Three pane managers side by side, one per theme: a header pane, and a
    // nested stacked splitter with a header pane above a tab group.
    root.reset();
    a->ShowWindow(SW_HIDE);
    b->ShowWindow(SW_HIDE);
    receiver.SetWindowPos(nullptr, 40, 40, 930, 440, SWP_NOZORDER | SWP_NOACTIVATE);
    // Local to the test, so the trees are destroyed before the fixture's receiver, which is their
    // parent window.
    std::unique_ptr<CSplitter> trees[3];
    const wchar_t* themeNames[3] = {L"Thema VS", L"Thema NPP", L"Thema 2016"};
    CFloatingPane* floating = nullptr;
    for (int t = 0; t < 3; ++t) {
        trees[t] = std::make_unique<CSplitter>();
        CSplitter* s = trees[t].get();
        ASSERT_TRUE(s->Create(&receiver, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CSplitter::SPLITTER_HORZ,
                              CRect(5 + t * 310, 5, 5 + t * 310 + 300, 305), 200 + t, themeNames[t]));
        s->SetPaneWindow(CSplitter::PANE_1, nullptr);
        s->SetMinPanePixel(60);
        s->SetPane1Percent(40.0);
        CSplitter::TabColorSettings colours = s->GetTabColorSettings();
        colours[11] = (DWORD)t;
        colours[8] = RGB(0x20, 0xA0, 0xFF);
        colours[9] = RGB(0x50, 0x50, 0x50);
        s->SetTabColorSettings(colours);
        CSplitter::PANEINFO lib = Record(L"Bibliothek", MakePane(L"Symbole"), true);
        s->SetPaneInfo(CSplitter::PANE_1, &lib);
        CSplitter::PANEINFO props = Record(L"Eigenschaften", MakePane(L"Größe: 10"), true);
        s->SetPaneInfo(CSplitter::PANE_2, &props);
        CSplitter* sub =
            s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_1, 45.0, 40);
        ASSERT_NE(nullptr, sub);
        CSplitter::PANEINFO out = Record(L"Ausgabe", MakePane(L"Übersetzt: 0 Fehler"), true);
        sub->SetPaneInfo(CSplitter::PANE_2, &out);
        CSplitter::PANEINFO hw = Record(L"Hardware", MakePane(L"Steuergerät"));
        CFloatingPane* f = s->CreateFloatingPane(CPoint(600, 700), &hw);
        CSplitter::DockPane(&f, sub, CSplitter::PANE_2, CSplitter::POS_CENTER);
        ASSERT_EQ(2, sub->GetTabCount(CSplitter::PANE_2));
        if (t == 0) {
            CSplitter::PANEINFO can = Record(L"CAN-Übersicht", MakePane(L"Botschaften"));
            can.nFloatingWidth = 220;
            can.nFloatingHeight = 90;
            CPoint at = ScreenPoint(&receiver, CPoint(20, 320));
            floating = s->CreateFloatingPane(at, &can);
            ASSERT_NE(nullptr, floating);
        }
    }
    // The pointer stays off the strips, so that no tab is hot.
    ::SetCursorPos(5, 5);
    receiver.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A floating pane is a top-level window, so RDW_ALLCHILDREN on the receiver does not reach it.
    floating->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (auto& s : trees)
        s->Redraw();
    SplitterScreenSettle(400);
    CRect shot;
    receiver.GetWindowRect(&shot);
    ASSERT_TRUE(SaveScreenBmp("..\\splitter_layout.bmp", shot));

    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        CSplitter* s = trees[t].get();
        // The split bar in the button face colour, the header grey with its frame.
        CPoint bar = ScreenPoint(s, s->GetSplitbarRect().CenterPoint());
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), SplitterScreenPixel(bar));
        CRect header = s->GetPaneRect(CSplitter::PANE_1);
        EXPECT_EQ(0x808080u, SplitterScreenPixel(ScreenPoint(s, CPoint(header.right - 6, header.top + 8))));
        EXPECT_EQ(0u, SplitterScreenPixel(ScreenPoint(s, CPoint(header.right - 1, header.top + 8))));
        // The selected tab (the last) in entry 2, the other in entry 3.
        CSplitter* sub = s->GetSubSplitter(CSplitter::PANE_2);
        CSplitterTab* tab = sub->GetTabControl(CSplitter::PANE_2);
        ASSERT_NE(nullptr, tab);
        EXPECT_EQ(1, tab->GetCurSel());
        CRect sel, other;
        tab->GetItemRect(1, &sel);
        tab->GetItemRect(0, &other);
        // A tab is filled from 2 pixels outside its item rectangle, with a separator in the
        // outermost column and the accent bar at the lower edge. The point (3, 1) inside the
        // rectangle is clear of both.
        EXPECT_EQ(0x282828u, SplitterScreenPixel(ScreenPoint(tab, CPoint(sel.left + 3, sel.top + 1))));
        EXPECT_EQ(0x383838u, SplitterScreenPixel(ScreenPoint(tab, CPoint(other.left + 3, other.top + 1))));
        // The accent bar of theme 1 along the lower edge of the bottom strip.
        COLORREF accent = SplitterScreenPixel(ScreenPoint(tab, CPoint(sel.left + 6, sel.bottom)));
        // In theme 1 the bar covers the three rows from sel.bottom - 1 to sel.bottom + 1, so
        // sel.bottom is its middle row. The other themes have the tab's own fill there.
        if (t == 1)
            EXPECT_EQ(RGB(0x20, 0xA0, 0xFF), accent);
        else
            EXPECT_EQ(0x282828u, accent);
    }
    // The floating pane's caption.
    EXPECT_EQ(0x808080u, SplitterScreenPixel(ScreenPoint(floating, CPoint(100, 8))));
    // Takes the floating pane down; floating must not be used after this.
    trees[0]->CleanUp();
}

TEST_F(ScreenSplitter, FloatingPaneDraggedByItsCaptionDocksOnTheLeftZone)
{
    CStatic* c = MakePane(L"Ausgabe");
    CSplitter::PANEINFO pc = Record(L"C", c);
    CFloatingPane* f = root->CreateFloatingPane(CPoint(150, 600), &pc);
    ASSERT_NE(nullptr, f);
    SplitterScreenSettle(150);
    CPoint press = ScreenPoint(f, CPoint(30, 8));
    CPoint centre = ScreenPoint(root.get(), root->GetPaneRect(CSplitter::PANE_2).CenterPoint());
    CPoint zone = centre + CPoint(-20, 0);
    // The system moves the window in a loop of its own on this thread: the
    // pointer is driven from another one meanwhile. The drop completes on
    // the first mouse event after the button came up.
    std::atomic<bool> done(false);
    // The thread only moves the pointer, clicks and sleeps; it touches no window. It uses press,
    // zone and done by reference, so it has to be joined before they go out of scope.
    std::thread input([&] {
        MoveMouseTo(press.x, press.y);
        ::Sleep(100);
        Button(true);
        ::Sleep(100);
        for (int i = 1; i <= 20; ++i) {
            MoveMouseTo(press.x + (zone.x - press.x) * i / 20, press.y + (zone.y - press.y) * i / 20);
            ::Sleep(30);
        }
        ::Sleep(100);
        Button(false);
        ::Sleep(150);
        MoveMouseTo(zone.x, zone.y + 1);
        ::Sleep(100);
        MoveMouseTo(zone.x + 1, zone.y + 1);
        done = true;
    });
    // Kept in a variable and asserted after the join: an assertion that returned with the thread
    // still joinable would end the whole program.
    bool docked = PumpUntil([&] { return done && root->GetSubSplitter(CSplitter::PANE_2) != nullptr; }, 6000);
    // After a timeout the pump goes on for the thread's remaining input, because join blocks and
    // handles no messages.
    PumpUntil([&] { return done.load(); }, 6000);
    input.join();
    ASSERT_TRUE(docked);
    CSplitter* sub = root->GetSubSplitter(CSplitter::PANE_2);
    EXPECT_TRUE(sub->GetFlags() & CSplitter::SPLITTER_HORZ);
    EXPECT_EQ(L"C", sub->GetPaneInfo(CSplitter::PANE_1).strName);
    EXPECT_EQ(L"B", sub->GetPaneInfo(CSplitter::PANE_2).strName);
    EXPECT_FALSE(root->IsFloatingPane(L"C"));
}

// The receiver's answer to event 512 decides: 0 keeps the floating pane, 1 removes it. The filter
// of 0 shows that the request needs no filter bit.
TEST_F(ScreenSplitter, CloseBoxOfAFloatingPaneRemovesItWhenTheReceiverAgrees)
{
    root->SetNotificationFilter(&receiver, 0);
    CStatic* c = MakePane(L"Ausgabe");
    CSplitter::PANEINFO pc = Record(L"C", c);
    pc.bCloseButton = true;
    CFloatingPane* f = root->CreateFloatingPane(CPoint(150, 600), &pc);
    ASSERT_NE(nullptr, f);
    SplitterScreenSettle(150);
    CRect client;
    f->GetClientRect(&client);
    receiver.closeAnswer = 0;
    receiver.seq.Clear();
    ClickReal(f->GetSafeHwnd(), client.right - 8, 8);
    // The first line may be a caption request, so pumping goes on for a while before the list is
    // compared.
    EXPECT_TRUE(PumpUntil([&] { return !receiver.seq.Entries().empty(); }, 3000));
    SplitterScreenSettle(100);
    int captions = 0;
    EXPECT_EQ(std::vector<std::string>({"event 512 C"}), WithoutCaptions(receiver.seq.Entries(), &captions));
    EXPECT_TRUE(root->IsFloatingPane(L"C"));
    receiver.closeAnswer = 1;
    ClickReal(f->GetSafeHwnd(), client.right - 8, 8);
    EXPECT_TRUE(PumpUntil([&] { return !root->IsFloatingPane(L"C"); }, 3000));
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"FloatingPane"));
}
