/*
 * Checks the splitter under a hidden receiver: mouse messages are sent straight to the windows,
 * and results are read from the tree, the window positions and the receiver's event lines. Sent
 * messages are handled before the call returns, so checks can follow at once; pumping is needed
 * where a nested splitter collapses after losing a pane. SideBySide gives many tests the same
 * small tree of A and B, and the numbers in the tests follow from its width. Floating panes are
 * listed process-wide, so the fixture clears them at the end of each test.
 */
#include <gtest/gtest.h>
#include "SplitterTestUtil.h"

using namespace splittertest;

namespace {

// A floating pane window of this test program: other test programs on the
// same display make floating panes of their own at the same time.
HWND OwnFloatingPane()
{
    struct Search
    {
        HWND found = nullptr;
    } search;
    ::EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hwnd, &pid);
            wchar_t title[64] = {};
            ::GetWindowTextW(hwnd, title, 64);
            if (pid == ::GetCurrentProcessId() && wcscmp(title, L"FloatingPane") == 0) {
                reinterpret_cast<Search*>(lp)->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}
const int kHeight = 80;

// The receiver stays hidden, so IsWindowVisible would be false for every pane; the tests ask
// Shown, which reads the window's own style bit.
struct SplitterTest : ::testing::Test, PaneFixture
{
    CStatic* a = nullptr;
    CStatic* b = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(MakeReceiver(400, 300));
        a = MakePane(L"Bibliothek");
        b = MakePane(L"Logikblatt");
    }
    // Side by side, width 156, bar 6, minimum 100, A and B docked.
    CSplitter* SideBySide()
    {
        // 156 leaves 150 pixels to share after the bar of 6, too few for two minimums of 100.
        CSplitter* s = MakeRoot(156, kHeight);
        if (!s)
            return nullptr;
        CSplitter::PANEINFO pa = Record(L"A", a), pb = Record(L"B", b);
        s->SetPaneInfo(CSplitter::PANE_1, &pa);
        s->SetPaneInfo(CSplitter::PANE_2, &pb);
        return s;
    }
};
} // namespace

// When both minimums do not fit, the share decides which one gives way: a small share is raised to
// the minimum for pane 1, a large one is cut to keep the minimum for pane 2, and the other pane
// ends up with 50.
TEST_F(SplitterTest, SharesMinimumAndBarGiveThePaneRectangles)
{
    struct Case
    {
        double share;
        CRect pane1, bar, pane2;
    } cases[] = {
        // 150 pixels to share: 75 is below the minimum, so pane 1 gets 100.
        {50.0, CRect(0, 0, 100, kHeight), CRect(101, 0, 105, kHeight), CRect(106, 0, 156, kHeight)},
        // 120 would leave pane 2 less than the minimum: pane 1 gets 150 - 100.
        {80.0, CRect(0, 0, 50, kHeight), CRect(51, 0, 55, kHeight), CRect(56, 0, 156, kHeight)},
        {0.0, CRect(0, 0, 100, kHeight), CRect(101, 0, 105, kHeight), CRect(106, 0, 156, kHeight)},
    };
    CSplitter* s = SideBySide();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(6, s->GetSplitbarWidth());
    EXPECT_EQ(100, s->GetMinPanePixel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        s->SetPane1Percent(c.share);
        EXPECT_EQ(c.pane1, s->GetPaneRect(CSplitter::PANE_1));
        EXPECT_EQ(c.bar, s->GetSplitbarRect());
        EXPECT_EQ(c.pane2, s->GetPaneRect(CSplitter::PANE_2));
        EXPECT_EQ(c.pane1, PlaceOf(a));
        EXPECT_EQ(c.pane2, PlaceOf(b));
    }
    // The receiver is told to paint the bar, one pixel larger on every side.
    receiver.seq.Clear();
    s->SetNotificationFilter(&receiver, 0xFFFF);
    s->SetPane1Percent(50.0);
    // The bar belongs to no pane, hence the number -1. Its rectangle (101, 0, 105, 80) grows to
    // (100, -1, 106, 81).
    EXPECT_TRUE(receiver.seq.Matches({"event 4 pane -1 (100,-1,106,81)"}));
}

TEST_F(SplitterTest, StackedWithABorderInsetsThePanesByOnePixel)
{
    // WS_BORDER becomes the splitter's own frame (flag 4); the window has none.
    root = std::make_unique<CSplitter>();
    ASSERT_TRUE(root->Create(&receiver, WS_CHILD | WS_VISIBLE | WS_BORDER, CSplitter::SPLITTER_VERT,
                             CRect(0, 0, 120, 256), 100, L"Stapel"));
    CSplitter* s = root.get();
    EXPECT_EQ((DWORD)(CSplitter::SPLITTER_VERT | CSplitter::SPLITTER_BORDER), s->GetFlags());
    EXPECT_EQ(0u, s->GetStyle() & WS_BORDER);
    EXPECT_FALSE(s->GetLayoutHorz());
    CString text;
    s->GetWindowText(text);
    EXPECT_EQ(L"Stapel", text);
    CSplitter::PANEINFO pa = Record(L"A", a), pb = Record(L"B", b);
    s->SetPaneInfo(CSplitter::PANE_1, &pa);
    s->SetPaneInfo(CSplitter::PANE_2, &pb);
    s->SetPane1Percent(50.0); // 125 of 250
    // 256 less the bar of 6 leaves 250, so pane 1 ends at 125 and pane 2 runs from 131 to 256. The
    // frame takes one pixel at the outer edges only: pane 1 loses none at the bar, pane 2 ends at
    // 255, and the bar keeps the full width.
    EXPECT_EQ(CRect(1, 1, 119, 125), s->GetPaneRect(CSplitter::PANE_1));
    EXPECT_EQ(CRect(0, 126, 120, 130), s->GetSplitbarRect());
    EXPECT_EQ(CRect(1, 131, 119, 255), s->GetPaneRect(CSplitter::PANE_2));
    EXPECT_EQ(CRect(1, 131, 119, 255), PlaceOf(b));
    // A pane with a header gives its window the rest below the header.
    pa.bHeader = true;
    s->SetPaneInfo(CSplitter::PANE_1, &pa);
    // The header is 16 pixels high: the window's top moves from 1 to 17, the bottom stays.
    EXPECT_EQ(CRect(1, 17, 119, 125), PlaceOf(a));
    // Side by side again: flag 1 set, 2 cleared; the border insets only stacked panes.
    s->SetLayoutHorz(true);
    EXPECT_EQ((DWORD)(CSplitter::SPLITTER_HORZ | CSplitter::SPLITTER_BORDER), s->GetFlags());
    // Half of 120 - 6 is 57, which the minimum raises to 100.
    EXPECT_EQ(CRect(0, 0, 100, 256), s->GetPaneRect(CSplitter::PANE_1));
}

TEST_F(SplitterTest, MinimumSizesOfTheRecordsWinAndPaneOneWinsLast)
{
    CSplitter* s = MakeRoot(300, kHeight);
    s->SetMinPanePixel(10);
    CSplitter::PANEINFO pa = Record(L"A", a), pb = Record(L"B", b);
    pb.nMinWidth = 200;
    pb.nMinHeight = 10;
    s->SetPaneInfo(CSplitter::PANE_1, &pa);
    s->SetPaneInfo(CSplitter::PANE_2, &pb);
    s->SetPane1Percent(50.0);
    // 294 pixels are shared here. At 50 % each pane would get 147; the record of pane 2 asks for
    // 200, so pane 1 falls to 94.
    EXPECT_EQ(200, s->GetPaneRect(CSplitter::PANE_2).Width());
    // A minimum of -1 in one dimension is no minimum.
    pb.nMinHeight = -1;
    // The width of 200 is still set, but the pair no longer counts, so the panes are back at 147
    // each.
    s->SetPaneInfo(CSplitter::PANE_2, &pb);
    EXPECT_EQ(147, s->GetPaneRect(CSplitter::PANE_2).Width());
    // Both cannot be met: pane 1's minimum wins.
    pa.nMinWidth = 250;
    // The heights matter just for being set, since a record with -1 in one dimension would not
    // count; 5 and 10 are well under the 80 available. The widths together ask for 450 of 294
    // pixels.
    pa.nMinHeight = 5;
    pb.nMinHeight = 10;
    s->SetPaneInfo(CSplitter::PANE_1, &pa);
    s->SetPaneInfo(CSplitter::PANE_2, &pb);
    EXPECT_EQ(250, s->GetPaneRect(CSplitter::PANE_1).Width());
}

TEST_F(SplitterTest, MasterRootIgnoresTheLockedSettingsAndShowsPaneOneWhole)
{
    root = std::make_unique<CSplitter>();
    ASSERT_TRUE(root->CreatePaneManager(&receiver, WS_CHILD | WS_VISIBLE, CSplitter::SPLITTER_HORZ,
                                        CRect(5, 5, 205, 105), 100, L"Projekt"));
    CSplitter* s = root.get();
    // A pane manager made by CreatePaneManager is a frame around one pane: the setters from here
    // to pane 2's window change nothing, and the getters below still give the fixed values.
    s->SetPane1Percent(30.0);
    s->SetPane1Pixel(20);
    s->SetMinPanePixel(40);
    s->SetMinPanePixel2(40);
    s->SetFixed(false);
    s->SetPaneWindow(CSplitter::PANE_2, b);
    s->SetPaneWindow(CSplitter::PANE_1, a);
    EXPECT_EQ(100.0, s->GetPane1Percent());
    EXPECT_EQ(0, s->GetMinPanePixel());
    EXPECT_EQ(-1, s->GetMinPanePixel2());
    EXPECT_TRUE(s->GetFixed());
    EXPECT_EQ(nullptr, s->GetPaneWindow(CSplitter::PANE_2));
    // No bar is taken off: pane 1 covers the whole client area of 200 by 100.
    EXPECT_EQ(CRect(0, 0, 200, 100), s->GetPaneRect(CSplitter::PANE_1));
    EXPECT_EQ(CRect(0, 0, 200, 100), PlaceOf(a));
    EXPECT_EQ(L"MASTERPANE", s->GetPaneInfo(CSplitter::PANE_1).strName);
    EXPECT_EQ(L"1.0.1.11", s->GetVersion());
}

TEST_F(SplitterTest, SplitBarDragBeyondEitherEndGivesHundredOrZero)
{
    CSplitter* s = SideBySide();
    s->SetMinPanePixel(0);
    s->SetNotificationFilter(&receiver, CSplitter::EVT_SPLITCHANGED);
    CPoint bar = s->GetSplitbarRect().CenterPoint();
    s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(39, 10));
    // While dragging, the share is the pointer's x over the full width, bar included: 39 of 156 is
    // 25 %. Beyond the ends it is held at 100 for x = 400 and at 0 for x = -30.
    EXPECT_DOUBLE_EQ(25.0, s->GetPane1Percent());
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 10));
    EXPECT_EQ(100.0, s->GetPane1Percent());
    // The cast packs -30 into the low word as a signed 16-bit value, as the system does for a
    // captured pointer left of the window.
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((WORD)(short)-30, 10));
    EXPECT_EQ(0.0, s->GetPane1Percent());
    // The same position again is no step.
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((WORD)(short)-30, 20));
    s->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM((WORD)(short)-30, 20));
    s->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 10));
    EXPECT_EQ(0.0, s->GetPane1Percent());
    // One line per changed share: 25, 100 and 0. The repeated position and the move after the
    // release add none.
    EXPECT_TRUE(receiver.seq.Matches({"event 2", "event 2", "event 2"}));
    // A fixed bar does not move.
    s->SetFixed(true);
    // At a share of 0 the bar covers x 1 to 5, so the press at 2 does hit it; only the fixed flag
    // keeps it in place.
    s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 10));
    s->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    EXPECT_EQ(0.0, s->GetPane1Percent());
}

TEST_F(SplitterTest, HeaderDragOfFivePixelsStaysOfSixUndocks)
{
    CSplitter* s = MakeRoot(300, kHeight);
    CSplitter::PANEINFO pa = Record(L"A", a, true), pb = Record(L"B", b);
    s->SetPaneInfo(CSplitter::PANE_1, &pa);
    s->SetPaneInfo(CSplitter::PANE_2, &pb);
    s->SetNotificationFilter(&receiver, CSplitter::EVT_UNDOCKED);
    s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(25, 5));
    // Each axis is measured for itself from the press at (20, 5): this point is 5 away in x and in
    // y, about 7 in a straight line, and still no drag. The next one is 6 away in y alone.
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 10));
    EXPECT_TRUE(receiver.seq.Matches({}));
    EXPECT_FALSE(s->IsFloatingPane(L"A"));
    s->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 11));
    EXPECT_TRUE(receiver.seq.Matches({"event 32 A"}));
    CFloatingPane* f = s->FindFloatingPane(L"A");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(f->GetSafeHwnd(), ::GetParent(a->GetSafeHwnd()));
    EXPECT_EQ(nullptr, s->GetPaneWindow(CSplitter::PANE_1));
    // Taken down before any mouse message can reach the drag.
    EXPECT_TRUE(s->RemovePane(L"A"));
    EXPECT_FALSE(s->IsFloatingPane(L"A"));
}

TEST_F(SplitterTest, PaintEventsPassOnlyWithTheirFilterBitsAndCloseAndLayoutRequestsAlways)
{
    // Pane 1 with a header, pane 2 empty: one layout paints a header, an
    // empty pane and the bar; resizing adds event 1, swapping event 2.
    auto run = [&](DWORD filter) {
        // A new root for each run, so that every filter meets the same starting state; the window
        // of A outlives the old root.
        root.reset();
        CSplitter* s = MakeRoot(300, kHeight);
        CSplitter::PANEINFO pa = Record(L"A", a, true);
        s->SetPaneInfo(CSplitter::PANE_1, &pa);
        s->SetMinPanePixel(50);
        s->SetNotificationFilter(&receiver, filter);
        receiver.seq.Clear();
        s->SetWindowPos(nullptr, 0, 0, 310, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        s->SwapPanes();
        return receiver.seq.Entries();
    };
    std::vector<std::string> all = run(0xFFFFFFFF);
    for (const char* event : {"event 1", "event 2", "event 4 ", "event 8 ", "event 16 "}) {
        bool seen = false;
        for (const std::string& e : all)
            seen = seen || e.rfind(event, 0) == 0;
        EXPECT_TRUE(seen) << event;
    }
    // The expected list is the full one cut down to the events whose number shares a bit with the
    // filter, so the order of events is checked too.
    for (DWORD filter : {0u, 1u, 2u, 4u, 8u, 16u, 4u | 16u, 1u | 8u}) {
        SCOPED_TRACE(filter);
        std::vector<std::string> expected;
        // substr(6) skips the word event and its blank; stoul then stops at the first character
        // that is no digit, so "event 16 pane 0" gives 16.
        for (const std::string& e : all)
            if (filter & (DWORD)std::stoul(e.substr(6)))
                expected.push_back(e);
        std::vector<std::string> got = run(filter);
        EXPECT_EQ(expected, got);
    }
    // 256 and 512 go out with an empty filter too.
    run(0);
    CSplitter::PANEINFO wanted = Record(L"Hardware", nullptr);
    receiver.seq.Clear();
    EXPECT_EQ(0, root->NotifyParent(CSplitter::EVT_PANEWANTED, &wanted));
    EXPECT_EQ(1, root->NotifyParent(CSplitter::EVT_CLOSEPANE, &wanted));
    // -1 means the filter held the event back. The receiver would read the parameter as a floating
    // pane, so null is possible here only because nothing is sent.
    EXPECT_EQ(-1, root->NotifyParent(CSplitter::EVT_UNDOCKED, nullptr));
    EXPECT_TRUE(receiver.seq.Matches({"event 256 Hardware", "event 512 Hardware"}));
}

TEST_F(SplitterTest, CloseBoxIsHitEightPixelsLeftOfWhereItIsDrawn)
{
    // Pane 1 is 147 wide: drawn box from 147 - 16 + 2 = 133, hit from 147 - 16 - 6 = 125.
    CSplitter* s = MakeRoot(300, kHeight);
    s->SetMinPanePixel(0);
    CSplitter::PANEINFO pa = Record(L"A", a, true), pb = Record(L"B", b);
    pa.bCloseButton = true;
    s->SetPaneInfo(CSplitter::PANE_1, &pa);
    s->SetPaneInfo(CSplitter::PANE_2, &pb);
    s->SetNotificationFilter(&receiver, CSplitter::EVT_DRAWHEADER);
    ASSERT_EQ(147, s->GetPaneRect(CSplitter::PANE_1).right);
    receiver.seq.Clear();
    s->Redraw();
    EXPECT_TRUE(receiver.seq.Matches({"event 16 pane 0 (0,0,147,16) A"}));
    receiver.closeAnswer = 0;
    struct Case
    {
        // The points come in pairs on both sides of each edge: the hit area is x 125 to 144 and y
        // 2 to 13, both ends included.
        int x, y;
        bool hit;
    } cases[] = {{124, 8, false}, {125, 8, true}, {130, 8, true}, {144, 8, true}, {145, 8, false},
                 {130, 1, false}, {130, 2, true}, {130, 13, true}, {130, 14, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.y);
        receiver.seq.Clear();
        s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        s->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
        if (c.hit)
            EXPECT_TRUE(receiver.seq.Matches({"event 512 A"}));
        else
            EXPECT_TRUE(receiver.seq.Matches({}));
        EXPECT_TRUE(s->ExistsPane(L"A"));
    }
    // A non-zero answer removes the pane, and so does a click without a receiver.
    receiver.closeAnswer = 1;
    s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 8));
    // The press alone does it; no button release is sent here.
    EXPECT_FALSE(s->ExistsPane(L"A"));
    EXPECT_FALSE(s->IsFloatingPane(L"A"));
    CStatic* c = MakePane(L"Ausgabe");
    CSplitter::PANEINFO pc = Record(L"C", c, true);
    pc.bCloseButton = true;
    s->SetPaneInfo(CSplitter::PANE_1, &pc);
    s->SetNotificationFilter(nullptr, 0);
    s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 8));
    EXPECT_FALSE(s->ExistsPane(L"C"));
}

TEST_F(SplitterTest, SubSplittersAreInsertedDissolvedAndCollapsedWhenEmptied)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, 0x20, 1110);
    // A bar width other than the usual 6 shows below that the nested splitter takes it over from
    // its parent, along with receiver and filter.
    s->SetSplitbarWidth(8);
    CSplitter* sub = s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_1, 40.0, 10);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(nullptr, s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_1, 40.0, 10));
    EXPECT_TRUE(s->IsPaneSubSplitter(CSplitter::PANE_2));
    EXPECT_EQ(sub, s->GetSubSplitter(CSplitter::PANE_2));
    EXPECT_EQ(L"Wurzel=>Sub_1", sub->GetName());
    EXPECT_EQ(L"B", sub->GetPaneInfo(CSplitter::PANE_1).strName);
    EXPECT_EQ(b, sub->GetPaneWindow(CSplitter::PANE_1));
    EXPECT_EQ(sub->GetSafeHwnd(), ::GetParent(b->GetSafeHwnd()));
    // The record has moved as a whole: B is now named in the nested splitter and the outer pane's
    // name is empty.
    EXPECT_EQ(L"", s->GetPaneInfo(CSplitter::PANE_2).strName);
    EXPECT_EQ(8, sub->GetSplitbarWidth());
    EXPECT_EQ(40.0, sub->GetPane1Percent());
    EXPECT_EQ(10, sub->GetMinPanePixel());
    EXPECT_EQ(&receiver, sub->GetReceiver());
    EXPECT_EQ(0x20u, sub->GetNotificationFilter());

    // Dissolving keeps one pane and hands back the other's window.
    CStatic* c = MakePane(L"Eigenschaften");
    CSplitter::PANEINFO pc = Record(L"C", c);
    sub->SetPaneInfo(CSplitter::PANE_2, &pc);
    // PANE_1 names the pane that is kept, so B moves up into the outer splitter. The window of the
    // other pane comes back hidden but alive, and the caller has to look after it.
    EXPECT_EQ(c, s->RemoveSubSplitter(CSplitter::PANE_2, CSplitter::PANE_1, true));
    EXPECT_EQ(nullptr, s->GetSubSplitter(CSplitter::PANE_2));
    EXPECT_EQ(L"B", s->GetPaneInfo(CSplitter::PANE_2).strName);
    EXPECT_EQ(s->GetSafeHwnd(), ::GetParent(b->GetSafeHwnd()));
    EXPECT_TRUE(c->IsWindow());
    EXPECT_FALSE(Shown(c));
    EXPECT_EQ(nullptr, s->RemoveSubSplitter(CSplitter::PANE_2, CSplitter::PANE_1, true));

    // A nested splitter that loses a pane collapses through message 1111.
    sub = s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_1, 50.0, 10);
    c->ShowWindow(SW_SHOW);
    sub->SetPaneInfo(CSplitter::PANE_2, &pc);
    EXPECT_TRUE(s->RemovePane(L"B"));
    // The collapse is requested, not done, inside RemovePane: sub is still valid here and goes
    // away only once messages are pumped. A pointer to a nested splitter must not be kept across
    // that.
    EXPECT_EQ(sub, s->GetSubSplitter(CSplitter::PANE_2));
    EXPECT_TRUE(PumpUntil([&] { return s->GetSubSplitter(CSplitter::PANE_2) == nullptr; }, 2000));
    EXPECT_EQ(L"C", s->GetPaneInfo(CSplitter::PANE_2).strName);
    EXPECT_EQ(s->GetSafeHwnd(), ::GetParent(c->GetSafeHwnd()));
    EXPECT_TRUE(Shown(c));
    EXPECT_FALSE(s->ExistsPane(L"B"));
}

TEST_F(SplitterTest, InsertWrapsTheSplitterIntoANewRoot)
{
    CStatic* c = MakePane(L"Themen");
    struct Case
    {
        // layout is compared with the two lowest flag bits; newPane is the index of the pane that
        // gets the inserted window; share is what pane 1 of the new root must have.
        CSplitter::PanePosition pos;
        DWORD layout;
        int newPane;
        // The 30 % passed to Insert belong to the new window. Where that is pane 2, pane 1 is left
        // with 70 %.
        double share;
    } cases[] = {{CSplitter::POS_TOP, 1, 0, 30.0},
                 {CSplitter::POS_BOTTOM, 1, 1, 70.0},
                 {CSplitter::POS_LEFT, 2, 0, 30.0},
                 {CSplitter::POS_RIGHT, 2, 1, 70.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE((int)k.pos);
        root.reset();
        c->SetParent(&receiver);
        a->SetParent(&receiver);
        b->SetParent(&receiver);
        CSplitter* s = SideBySide();
        // The new root takes the part of the name in front of "=>", here Hilfe.
        s->SetName(L"Hilfe=>Sub_0");
        s->SetNotificationFilter(&receiver, 4, 1110);
        CSplitter* top = s->Insert(k.pos, c, 30.0);
        ASSERT_NE(nullptr, top);
        // The new root owns the old one now.
        root.release();
        // release has to come first: reset alone would delete the old splitter, which now lives
        // inside top.
        root.reset(top);
        EXPECT_EQ(k.layout, top->GetFlags() & 3);
        EXPECT_EQ(c, top->GetPaneWindow((CSplitter::PaneIdentifier)k.newPane));
        EXPECT_EQ(top->GetSafeHwnd(), ::GetParent(c->GetSafeHwnd()));
        EXPECT_EQ(s, top->GetSubSplitter((CSplitter::PaneIdentifier)(1 - k.newPane)));
        EXPECT_EQ(top->GetSafeHwnd(), ::GetParent(s->GetSafeHwnd()));
        EXPECT_EQ(k.share, top->GetPane1Percent());
        EXPECT_EQ(L"Hilfe", top->GetName());
        EXPECT_EQ(&receiver, top->GetReceiver());
        EXPECT_EQ(s->GetSplitbarWidth(), top->GetSplitbarWidth());
        // The tree's colours now live in the new root.
        CSplitter::TabColorSettings colours = s->GetTabColorSettings();
        colours[11] = 2;
        s->SetTabColorSettings(colours);
        EXPECT_EQ(2u, top->GetTabColorSettings()[11]);
        CString name = L"B";
        EXPECT_EQ(b, top->GetPaneByName(name)->pWnd);
    }
}

TEST_F(SplitterTest, NamesAreFoundInTabGroupsByGetPaneByNameButNotByExistsPane)
{
    CSplitter* s = SideBySide();
    CStatic* c = MakePane(L"Größen");
    CSplitter::PANEINFO pc = Record(L"Größen", c);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 400), &pc);
    ASSERT_NE(nullptr, f);
    CSplitter::DockPane(&f, s, CSplitter::PANE_1, CSplitter::POS_CENTER);
    // DockPane takes the pointer by address and nulls it once the floating pane has been used up.
    EXPECT_EQ(nullptr, f);
    ASSERT_EQ(2, s->GetTabCount(CSplitter::PANE_1));
    CString name = L"Größen";
    CSplitter::PANEINFO* found = s->GetPaneByName(name);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(c, found->pWnd);
    // ExistsPane finds A but not the tab that joined A's pane; code that must see tabs too needs
    // IsDockedPane or GetPaneByName.
    EXPECT_FALSE(s->ExistsPane(L"Größen"));
    EXPECT_TRUE(s->IsDockedPane(L"Größen"));
    EXPECT_TRUE(s->ExistsPane(L"A"));
    EXPECT_FALSE(s->ExistsPane(L"a")); // case-sensitive
    CSplitter::PaneIdentifier pane = CSplitter::PANE_1;
    EXPECT_EQ(s, s->FindSplitterContainingPane(L"B", &pane));
    EXPECT_EQ(CSplitter::PANE_2, pane);
    EXPECT_EQ(nullptr, s->FindSplitterContainingPane(L"Größen", &pane));
    // A failed search also resets the out parameter, so a stale pane number is not left behind.
    EXPECT_EQ(CSplitter::PANE_NONE, pane);

    // ShowPane selects a tab; an empty name and a pane outside a group give false.
    EXPECT_EQ(1, s->GetTabControl(CSplitter::PANE_1)->GetCurSel());
    EXPECT_TRUE(s->ShowPane(L"A"));
    EXPECT_EQ(0, s->GetTabControl(CSplitter::PANE_1)->GetCurSel());
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(Shown(c));
    EXPECT_FALSE(s->ShowPane(L""));
    EXPECT_FALSE(s->ShowPane(L"B"));
    EXPECT_TRUE(Shown(b));

    // Removing a tab leaves its window as it is and dissolves the group of two.
    EXPECT_TRUE(s->RemovePane(L"Größen"));
    // With one tab left there is no group: the count goes from 2 to 0 and the strip is gone, while
    // A fills the pane as plain content.
    EXPECT_EQ(0, s->GetTabCount(CSplitter::PANE_1));
    EXPECT_EQ(nullptr, s->GetTabControl(CSplitter::PANE_1));
    EXPECT_TRUE(c->IsWindow());
    EXPECT_EQ(L"A", s->GetPaneInfo(CSplitter::PANE_1).strName);
}

TEST_F(SplitterTest, CleanUpHandsFloatingPaneWindowsToTheReceiver)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, 0);
    CStatic* c = MakePane(L"Ausgabe");
    CSplitter::PANEINFO pc = Record(L"C", c);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(600, 400), &pc);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(f->GetSafeHwnd(), ::GetParent(c->GetSafeHwnd()));
    EXPECT_TRUE(s->IsFloatingPane(L"C"));
    EXPECT_TRUE(s->ExistsPane(L"C"));
    s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_1, 50.0, 10);
    s->CleanUp();
    EXPECT_FALSE(s->IsFloatingPane(L"C"));
    EXPECT_TRUE(c->IsWindow());
    EXPECT_EQ(receiver.GetSafeHwnd(), ::GetParent(c->GetSafeHwnd()));
    EXPECT_EQ(nullptr, s->GetSubSplitter(CSplitter::PANE_2));
    EXPECT_EQ(nullptr, s->GetPaneWindow(CSplitter::PANE_1));
    // The record's other fields stay.
    EXPECT_EQ(L"A", s->GetPaneInfo(CSplitter::PANE_1).strName);
}

// The five windows sit in different places: A directly in a pane, B in a nested splitter, C and D
// as tabs of its other pane, E in a floating window. Destroying a parent window destroys its
// children, so each has to be moved to the receiver before its holder goes.
TEST_F(SplitterTest, DestructionHandsEveryPaneWindowBackAlive)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, 0);
    CStatic* c = MakePane(L"Hardware");
    CStatic* d = MakePane(L"CAN");
    CStatic* e = MakePane(L"Übersicht");
    CSplitter* sub = s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_1, 50.0, 10);
    CSplitter::PANEINFO pc = Record(L"C", c), pd = Record(L"D", d), pe = Record(L"E", e);
    sub->SetPaneInfo(CSplitter::PANE_2, &pc);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 300), &pd);
    CSplitter::DockPane(&f, sub, CSplitter::PANE_2, CSplitter::POS_CENTER);
    ASSERT_EQ(2, sub->GetTabCount(CSplitter::PANE_2));
    ASSERT_NE(nullptr, s->CreateFloatingPane(CPoint(500, 300), &pe));
    root.reset();
    for (CStatic* w : {a, b, c, d, e}) {
        CString text;
        w->GetWindowText(text);
        SCOPED_TRACE(Narrow(text));
        ASSERT_TRUE(w->IsWindow());
        EXPECT_EQ(receiver.GetSafeHwnd(), ::GetParent(w->GetSafeHwnd()));
        EXPECT_FALSE(Shown(w));
    }
    EXPECT_EQ(nullptr, OwnFloatingPane());
}

TEST_F(SplitterTest, DropOnZoneOneMakesAStackedSplitterOldContentOnTop)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, CSplitter::EVT_BEFOREDOCK);
    CStatic* d = MakePane(L"Ausgabe");
    CSplitter::PANEINFO pd = Record(L"D", d, true);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 300), &pd);
    ASSERT_NE(nullptr, f);
    receiver.seq.Clear();
    CSplitter::DockPane(&f, s, CSplitter::PANE_2, CSplitter::POS_BOTTOM);
    EXPECT_EQ(nullptr, f);
    EXPECT_TRUE(receiver.seq.Matches({"event 128 D"}));
    EXPECT_EQ(nullptr, OwnFloatingPane());
    EXPECT_FALSE(s->IsFloatingPane(L"D"));
    CSplitter* sub = s->GetSubSplitter(CSplitter::PANE_2);
    ASSERT_NE(nullptr, sub);
    EXPECT_TRUE(sub->GetFlags() & CSplitter::SPLITTER_VERT);
    EXPECT_EQ(L"B", sub->GetPaneInfo(CSplitter::PANE_1).strName);
    EXPECT_EQ(L"D", sub->GetPaneInfo(CSplitter::PANE_2).strName);
    EXPECT_EQ(50.0, sub->GetPane1Percent());
    EXPECT_EQ(sub->GetSafeHwnd(), ::GetParent(d->GetSafeHwnd()));
    EXPECT_TRUE(s->IsDockedPane(L"D"));
    // A pane holding a nested splitter takes no second one: the floater stays.
    CStatic* g = MakePane(L"CAN");
    CSplitter::PANEINFO pg = Record(L"G", g);
    f = s->CreateFloatingPane(CPoint(500, 300), &pg);
    CFloatingPane* keep = f;
    CSplitter::DockPane(&f, s, CSplitter::PANE_2, CSplitter::POS_LEFT);
    EXPECT_EQ(keep, s->FindFloatingPane(L"G"));
}

TEST_F(SplitterTest, TabStripStyleFollowsTheStripPosition)
{
    // The index is the record's strip position: 0 bottom, 1 top, 2 left, 3 right. The four values
    // differ only in 0x80, set for the vertical strips, and 0x02, set for bottom and right.
    const DWORD expected[4] = {0x50002442, 0x50002440, 0x500024C0, 0x500024C2};
    for (int position = 0; position < 4; ++position) {
        SCOPED_TRACE(position);
        CSplitter* s = SideBySide();
        CSplitter::PANEINFO pa = s->GetPaneInfo(CSplitter::PANE_1);
        pa.nTabPosition = position;
        s->SetPaneInfo(CSplitter::PANE_1, &pa);
        CStatic* c = MakePane(L"Größen");
        CSplitter::PANEINFO pc = Record(L"C", c);
        CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 300), &pc);
        // Has to exist before DockPane creates the strip: it notes the style asked for at that
        // moment, which later changes to the control cannot blur.
        CCreateWatch watch(nullptr, WC_TABCONTROLW);
        CSplitter::DockPane(&f, s, CSplitter::PANE_1, CSplitter::POS_CENTER);
        CSplitterTab* tab = s->GetTabControl(CSplitter::PANE_1);
        ASSERT_NE(nullptr, tab);
        EXPECT_EQ(SPLITTER_TAB_ID_PANE1, tab->GetDlgCtrlID());
        EXPECT_EQ(expected[position], watch.Style());
        EXPECT_EQ(2, tab->GetItemCount());
        EXPECT_EQ(1, tab->GetCurSel());
        // The strip takes 20 pixels on its side; the selected tab's window the rest.
        CRect pane = s->GetPaneRect(CSplitter::PANE_1), strip = PlaceOf(tab), content = PlaceOf(c);
        // Both start as the whole pane and then lose their part at one edge. For position 0 the
        // pane (0, 0, 100, 80) gives the strip (0, 60, 100, 80) and the content (0, 0, 100, 60).
        CRect expectStrip = pane, expectContent = pane;
        switch (position) {
        case 0:
            expectStrip.top = pane.bottom - 20;
            expectContent.bottom = pane.bottom - 20;
            break;
        case 1:
            expectStrip.bottom = pane.top + 20;
            expectContent.top = pane.top + 20;
            break;
        case 2:
            expectStrip.right = pane.left + 20;
            expectContent.left = pane.left + 20;
            break;
        default:
            expectStrip.left = pane.right - 20;
            expectContent.right = pane.right - 20;
            break;
        }
        EXPECT_EQ(expectStrip, strip);
        EXPECT_EQ(expectContent, content);
        EXPECT_TRUE(Shown(c));
        EXPECT_FALSE(Shown(a));
        root.reset();
        a->ShowWindow(SW_SHOW);
    }
}

TEST_F(SplitterTest, TearingOffOneOfTwoTabsDissolvesTheGroup)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, CSplitter::EVT_UNDOCKED);
    CStatic* c = MakePane(L"Größen");
    CSplitter::PANEINFO pc = Record(L"C", c);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 300), &pc);
    CSplitter::DockPane(&f, s, CSplitter::PANE_1, CSplitter::POS_CENTER);
    ASSERT_EQ(2, s->GetTabCount(CSplitter::PANE_1));
    receiver.seq.Clear();
    // Undocking a pane with tabs takes the selected tab, here C as the one docked last; A stays.
    CFloatingPane* torn = s->Undock(CSplitter::PANE_1, CPoint(10, 10), true);
    ASSERT_NE(nullptr, torn);
    EXPECT_TRUE(receiver.seq.Matches({"event 32 C"}));
    EXPECT_EQ(0, s->GetTabCount(CSplitter::PANE_1));
    EXPECT_EQ(nullptr, s->GetTabControl(CSplitter::PANE_1));
    EXPECT_EQ(L"A", s->GetPaneInfo(CSplitter::PANE_1).strName);
    // With the group dissolved A is plain content again and visible, though it was the hidden tab
    // before.
    EXPECT_EQ(a, s->GetPaneWindow(CSplitter::PANE_1));
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(torn->GetSafeHwnd(), ::GetParent(c->GetSafeHwnd()));
    EXPECT_EQ(torn, s->FindFloatingPane(L"C"));
    // Its window can never be made smaller than the record's size plus 10 by 16.
    torn->SetWindowPos(nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MINMAXINFO mmi = {};
    torn->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    // The record's floating size is 120 by 80, so the limits are 120 + 10 and 80 + 16.
    EXPECT_EQ(130, mmi.ptMinTrackSize.x);
    EXPECT_EQ(96, mmi.ptMinTrackSize.y);
}

TEST_F(SplitterTest, FloatingWindowThatCannotBeCreatedLeavesThePaneDocked)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, CSplitter::EVT_UNDOCKED);
    CSplitter::PANEINFO before = s->GetPaneInfo(CSplitter::PANE_1);
    receiver.seq.Clear();
    {
        // The hook makes every window titled FloatingPane fail to be created. The inner block ends
        // it, so the second Undock below can succeed.
        CCreateWatch refuse(L"FloatingPane");
        ASSERT_TRUE(refuse.Installed());
        EXPECT_EQ(nullptr, s->Undock(CSplitter::PANE_1, CPoint(10, 10), true));
    }
    // A failed Undock has to leave everything as it was: record, parent, place and visibility of
    // A, and no event may tell of an undocking that did not happen.
    CSplitter::PANEINFO after = s->GetPaneInfo(CSplitter::PANE_1);
    EXPECT_EQ(before.strName, after.strName);
    EXPECT_EQ(a, after.pWnd);
    EXPECT_EQ(before.nFloatingWidth, after.nFloatingWidth);
    EXPECT_EQ(before.bHeader, after.bHeader);
    EXPECT_EQ(s->GetSafeHwnd(), ::GetParent(a->GetSafeHwnd()));
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(s->GetPaneRect(CSplitter::PANE_1), PlaceOf(a));
    EXPECT_FALSE(s->IsFloatingPane(L"A"));
    EXPECT_TRUE(receiver.seq.Matches({}));
    // No collapse request either: the tree stays as it is.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(L"A", s->GetPaneInfo(CSplitter::PANE_1).strName);
    // Without the refusal the same call tears the pane off.
    CFloatingPane* f = s->Undock(CSplitter::PANE_1, CPoint(10, 10), true);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(L"", s->GetPaneInfo(CSplitter::PANE_1).strName);
}

TEST_F(SplitterTest, ClosingAFloatingPaneAsksTheReceiverFirst)
{
    CSplitter* s = SideBySide();
    s->SetNotificationFilter(&receiver, 0);
    CStatic* c = MakePane(L"Ausgabe");
    CSplitter::PANEINFO pc = Record(L"C", c);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 300), &pc);
    ASSERT_NE(nullptr, f);
    // Without a close button the request is no request.
    receiver.seq.Clear();
    s->SendMessage(SPLITTER_MSG_CLOSEFLOATER, 0, (LPARAM)f);
    EXPECT_TRUE(receiver.seq.Matches({}));
    EXPECT_TRUE(s->IsFloatingPane(L"C"));
    // GetPaneInfo of a floating pane gives a pointer to the live record, so the flag takes effect
    // without a setter. For docked panes the tests change a copy and write it back with
    // SetPaneInfo.
    f->GetPaneInfo()->bCloseButton = true;
    receiver.closeAnswer = 0;
    s->SendMessage(SPLITTER_MSG_CLOSEFLOATER, 0, (LPARAM)f);
    EXPECT_TRUE(receiver.seq.Matches({"event 512 C"}));
    EXPECT_TRUE(s->IsFloatingPane(L"C"));
    receiver.closeAnswer = 1;
    s->SendMessage(SPLITTER_MSG_CLOSEFLOATER, 0, (LPARAM)f);
    EXPECT_FALSE(s->IsFloatingPane(L"C"));
    EXPECT_EQ(nullptr, OwnFloatingPane());
    // Closing a floating pane destroys the pane's window too, whereas removing a tab or destroying
    // the splitter leaves it alive. The CStatic object itself still belongs to the fixture.
    EXPECT_FALSE(c->IsWindow());
}

TEST_F(SplitterTest, TabsAreOfferedToTheReceiverOnlyWithFilterBit1024)
{
    CSplitter* s = SideBySide();
    CStatic* c = MakePane(L"Größen");
    CSplitter::PANEINFO pc = Record(L"Groessen", c);
    CFloatingPane* f = s->CreateFloatingPane(CPoint(500, 300), &pc);
    CSplitter::DockPane(&f, s, CSplitter::PANE_1, CSplitter::POS_CENTER);
    CSplitterTab* tab = s->GetTabControl(CSplitter::PANE_1);
    ASSERT_NE(nullptr, tab);
    // Every one of the lower 16 bits except 1024 is set, so Render has to test that very bit and
    // not just for a filter that is not empty.
    s->SetNotificationFilter(&receiver, 0xFFFF & ~CSplitter::EVT_DRAWTAB);
    receiver.seq.Clear();
    // Called directly, as the hidden strip gets no paint. This first call also settles the tab
    // size, so the later one draws each tab a single time.
    tab->Render();
    EXPECT_TRUE(receiver.seq.Matches({}));
    s->SetNotificationFilter(&receiver, CSplitter::EVT_DRAWTAB);
    tab->Render();
    // Strip position 0 of the record is the bottom: position 1 of the control.
    EXPECT_TRUE(receiver.seq.Matches({"event 1024 A position 1", "event 1024 Groessen selected position 1"}));
}
