/*
 * Drives the sheet on a real desktop and checks what the user would see: buffer sizes, scrolling,
 * page tabs, the tab menu, the wiring cursor and the drawn wires. Input goes in as window
 * messages, direct calls or key presses, and results are read from the model, the view's state and
 * the pixels of the screen. CPageAnswers stands in for the dialogs, so a test sets its answer
 * before the action and looks at the recorded questions after it. Because painting and some clicks
 * are handled through the message queue, the tests pump messages before they read the screen or a
 * late result.
 */
#include <gtest/gtest.h>
#include "DialogSeam.h"
#include "PaneProjectView.h"
#include "SheetTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <algorithm>

using namespace sheettest;

namespace {

// Answers the sheet's questions through the dialog seam and records them:
// "ask" the yes/no/cancel question, "info" a message box, "name" the text
// line with the text it starts with (its title "title ...").
class CPageAnswers : public CDialogSeam::IResponder
{
public:
    // Registers itself while the last member is initialised: m_pPrevious is declared after the
    // others, so they are already built if a question arrives. The destructor puts the earlier
    // responder back, so instances must end in the reverse order of their creation.
    CPageAnswers() : m_pPrevious(CDialogSeam::SetResponder(this)) {}
    ~CPageAnswers() override { CDialogSeam::SetResponder(m_pPrevious); }
    TestMsgSequence asked;
    // Used for the yes/no/cancel question alone and kept until changed, so one setting serves
    // several calls.
    UINT answer = IDNO;
    // Empty means the text line is cancelled; otherwise it is confirmed with this text.
    CString newName;
    std::vector<std::string> titles;

    CDialogSeam::ANSWER Answer(const CDialogSeam::QUESTION& q) override
    {
        CDialogSeam::ANSWER a;
        switch (q.eKind) {
        case CDialogSeam::KIND_YESNOCANCEL:
            asked.Add("ask " + A(q.strText));
            // The flags are checked here, inside the answer, so a wrong set of buttons fails in
            // whichever test raised the question.
            EXPECT_EQ((UINT)MB_YESNOCANCEL, q.nFlags) << A(q.strText);
            a.nResult = answer;
            break;
        case CDialogSeam::KIND_MESSAGE:
            asked.Add("info " + A(q.strText));
            EXPECT_EQ((UINT)(MB_OK | MB_ICONINFORMATION), q.nFlags) << A(q.strText);
            EXPECT_TRUE(q.strCaption.IsEmpty());
            a.nResult = IDOK;
            break;
        case CDialogSeam::KIND_TEXTLINE:
            asked.Add("name " + A(q.strValue));
            titles.push_back(A(q.strCaption));
            a.nResult = newName.IsEmpty() ? IDCANCEL : IDOK;
            a.strText = newName;
            break;
        default:
            // A question of another kind fails the test instead of opening a dialog that would
            // wait for a user.
            ADD_FAILURE() << "unexpected question " << A(q.strText);
        }
        return a;
    }

private:
    CDialogSeam::IResponder* m_pPrevious;
};

// A sheet that is in wiring mode when the test says so.
class CWiringSheet : public CPaneProjectView
{
public:
    using CPaneProjectView::CPaneProjectView;
    bool wiring = false;
    bool IsWiringMode() override { return wiring; }
};

struct ScreenProjectView : SheetFixture
{
    // Points to the object that view owns; it gives the tests access to the wiring flag.
    CWiringSheet* sheet = nullptr;
    std::unique_ptr<CPageAnswers> answers;
    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        // In place before the base set-up creates the view, so that a question raised during
        // creation would be answered too.
        answers.reset(new CPageAnswers);
        SheetFixture::SetUp();
        host.ShowWindow(SW_SHOW);
        host.SetForegroundWindow();
        view->UpdateWindow();
        // The condition never holds, so this pumps messages for the whole time limit and lets the
        // first painting finish.
        PumpUntil([] { return false; }, 300);
    }
    void CreateView() override
    {
        sheet = new CWiringSheet(&settings, &model, &host);
        view.reset(sheet);
        ASSERT_TRUE(view->GetSafeHwnd() != nullptr);
        view->MoveWindow(0, 0, 900, 700);
    }
    std::vector<std::string> Tabs()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < view->m_Tabs.GetItemCount(); ++i)
            texts.push_back(A(view->GetTabText(i)).c_str());
        return texts;
    }
    // What the screen shows at a point of the drawing area.
    COLORREF ScreenPixel(int areaX, int areaY)
    {
        // Goes from area to client to screen coordinates and reads the desktop itself, so a window
        // lying over the sheet would change the result. Scrolling is not taken into account: the
        // point is where it appears, not where it lies on the page.
        CRect area = view->GetDrawingArea();
        POINT p = {area.left + areaX, area.top + areaY};
        view->ClientToScreen(&p);
        HDC screen = ::GetDC(nullptr);
        COLORREF colour = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return colour;
    }
    void Settle() { PumpUntil([] { return false; }, 300); }
    // A click on the tab as the tab control receives it.
    void ClickTab(int tab)
    {
        CRect r;
        view->m_Tabs.GetItemRect(tab, &r);
        LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
        ::SendMessageW(view->m_Tabs.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(view->m_Tabs.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
    }
};

} // namespace

TEST_F(ScreenProjectView, TheBackBufferIsThePageTimesTheZoom)
{
    struct CASE
    {
        double zoom;
        // The page is 1682 by 1190 at 100 %. Fractions are cut, not rounded: 75 % gives 1261.5 by
        // 892.5 and so 1261 by 892.
        CSize size;
    } cases[] = {{150, {2523, 1785}}, {75, {1261, 892}}, {100, {1682, 1190}}, {50, {841, 595}}};
    for (const CASE& c : cases) {
        view->m_dZoom = c.zoom;
        // The zoom is set directly as a field, so the old buffer is dropped here to make Redraw
        // build one of the new size.
        view->ReleaseBackBuffer();
        view->Redraw(true);
        EXPECT_EQ(c.size, view->GetBackBuffer().GetDCSize()) << c.zoom << " %";
        SCROLLINFO info = {sizeof(info), SIF_ALL};
        view->m_HScroll.GetScrollInfo(&info, SIF_ALL);
        EXPECT_EQ(c.size.cx, info.nMax) << c.zoom << " %";
        // The page of a bar is at most its range.
        EXPECT_EQ((UINT)std::min<int>(view->GetDrawingArea().Width(), c.size.cx + 1), info.nPage);
    }
}

TEST_F(ScreenProjectView, LineScrollingMovesTenPixelsAndStopsAtBothEnds)
{
    // A mark at canvas (200, 300): after one line down and one right it is
    // painted 10 pixels further up and left.
    view->Redraw(false);
    // The mark exists in the back buffer and not in the project. It can show up again after
    // scrolling only if the buffer is copied at the new offset and the page is not drawn afresh.
    view->GetBackBuffer().FillSolidRect(200, 300, 3, 3, RGB(0, 0, 255));
    view->Paint();
    Settle();
    // The middle of the 3 by 3 mark, which covers 200 to 202 across and 300 to 302 down.
    EXPECT_EQ(RGB(0, 0, 255), ScreenPixel(201, 301));
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN, (LPARAM)view->m_VScroll.GetSafeHwnd());
    // SB_LINEDOWN has the same value as SB_LINERIGHT, so this scrolls to the right.
    view->SendMessage(WM_HSCROLL, SB_LINEDOWN, (LPARAM)view->m_HScroll.GetSafeHwnd());
    EXPECT_EQ(10, view->m_nScrollY);
    EXPECT_EQ(10, view->m_nScrollX);
    EXPECT_EQ(10, view->m_VScroll.GetScrollPos());
    Settle();
    EXPECT_EQ(RGB(0, 0, 255), ScreenPixel(191, 291));
    EXPECT_NE(RGB(0, 0, 255), ScreenPixel(201, 301));

    view->SendMessage(WM_VSCROLL, SB_LINEUP, (LPARAM)view->m_VScroll.GetSafeHwnd());
    // The first step brings 10 back to 0; without a stop this second one would lead to -10.
    view->SendMessage(WM_VSCROLL, SB_LINEUP, (LPARAM)view->m_VScroll.GetSafeHwnd());
    EXPECT_EQ(0, view->m_nScrollY) << "stops at 0";

    int end = 1190 - view->GetDrawingArea().Height();
    // The range must exceed a couple of line steps, or the checks at the lower end would prove
    // nothing.
    ASSERT_GT(end, 20);
    view->SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)view->m_VScroll.GetSafeHwnd());
    EXPECT_EQ(end, view->m_nScrollY);
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN, (LPARAM)view->m_VScroll.GetSafeHwnd());
    EXPECT_EQ(end, view->m_nScrollY) << "stops at the end minus the page";
    view->SendMessage(WM_VSCROLL, SB_LINEUP, (LPARAM)view->m_VScroll.GetSafeHwnd());
    EXPECT_EQ(end - 10, view->m_nScrollY);
}

TEST_F(ScreenProjectView, AddingRenamingAndDeletingPages)
{
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "<Neue Seite>"}), Tabs());
    view->AddPage();
    view->AddPage();
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "Seite 2", "Seite 3", "<Neue Seite>"}), Tabs());
    EXPECT_EQ(2, view->m_nCurrentPage);
    EXPECT_EQ(2, view->m_Tabs.GetCurSel());

    answers->newName = L"Übersicht";
    // Goes through the command handler, as the menu does; the later call to RenamePage takes the
    // direct way.
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_RENAME_PAGE, 0);
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xDC escape.
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "Seite 2", "\xDC" "bersicht", "<Neue Seite>"}), Tabs());
    EXPECT_EQ(CString(L"Übersicht"), model.m_Project.info.Pages[2]) << "the model's page names follow";
    EXPECT_TRUE(answers->asked.Matches({"name Seite 3"}));
    EXPECT_EQ((std::vector<std::string>{"Projektseite umbenennen"}), answers->titles);
    answers->newName.Empty();
    view->RenamePage();
    EXPECT_EQ(CString(L"Übersicht"), view->GetTabText(2)) << "cancelled";

    // A symbol on each page; the second page goes.
    int first = AddGate(100, 100, 0), second = AddGate(100, 100, 1), third = AddGate(300, 200, 2);
    ShowPage(1);
    answers->asked.Clear();
    answers->answer = IDNO;
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_DELETE_PAGE, 0);
    answers->answer = IDCANCEL;
    view->DeletePage();
    EXPECT_EQ(3, model.m_Project.symbols.GetSize()) << "No and Cancel delete nothing";
    answers->answer = IDYES;
    view->DeletePage();
    // Three questions for three attempts: No through the command, then Cancel and Yes through
    // direct calls.
    EXPECT_TRUE(answers->asked.Matches({"ask Wollen Sie die aktuelle Seite mit allen enthaltenen Objekten l\xF6schen?",
                                      "ask Wollen Sie die aktuelle Seite mit allen enthaltenen Objekten l\xF6schen?",
                                      "ask Wollen Sie die aktuelle Seite mit allen enthaltenen Objekten l\xF6schen?"}));
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "\xDC" "bersicht", "<Neue Seite>"}), Tabs());
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    // Ids, symbols and placements run in parallel by index, so removing the second symbol has to
    // move the third from index 2 to index 1 in each list.
    EXPECT_EQ(first, model.m_Project.localIds[0]);
    EXPECT_EQ(third, model.m_Project.localIds[1]);
    EXPECT_EQ(1, model.m_Project.placements[1].BelongsToPage) << "the third page's symbol moved down";
    // After page 1 is deleted the page before it becomes current, not the one that moved into its
    // place.
    EXPECT_EQ(0, view->m_nCurrentPage);
    EXPECT_EQ(0, view->m_Tabs.GetCurSel());
    (void)second;

    // Page 1 goes with its symbol; the last page is kept.
    view->DeletePage();
    ASSERT_EQ(1, model.m_Project.symbols.GetSize());
    EXPECT_EQ(third, model.m_Project.localIds[0]);
    EXPECT_EQ(0, model.m_Project.placements[0].BelongsToPage);
    answers->asked.Clear();
    view->DeletePage();
    EXPECT_TRUE(answers->asked.Matches({"info Sie k\xF6nnen die einzige Projektseite nicht l\xF6schen."}));
    EXPECT_EQ((std::vector<std::string>{"\xDC" "bersicht", "<Neue Seite>"}), Tabs());
    EXPECT_EQ(1, model.m_Project.symbols.GetSize());
}

TEST_F(ScreenProjectView, TheOnlyPageCannotBeDeleted)
{
    // Yes is set so that a deletion would go through if the question were asked; the record shows
    // the message alone.
    answers->answer = IDYES;
    view->DeletePage();
    EXPECT_TRUE(answers->asked.Matches({"info Sie k\xF6nnen die einzige Projektseite nicht l\xF6schen."}));
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "<Neue Seite>"}), Tabs());
}

TEST_F(ScreenProjectView, TheNewPageTabIsNeverTheCurrentPage)
{
    const std::string question = "ask Wollen Sie dem Projekt eine neue Layoutseite hinzuf\xFCgen?";
    answers->answer = IDNO;
    // With one page the new-page tab has index 1.
    ClickTab(1);
    ASSERT_TRUE(PumpUntil([&] { return !answers->asked.Entries().empty(); }));
    EXPECT_TRUE(answers->asked.Matches({question}));
    EXPECT_EQ(0, view->m_nCurrentPage);
    EXPECT_EQ(0, view->m_Tabs.GetCurSel()) << "the page tab is selected again";
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "<Neue Seite>"}), Tabs());

    answers->asked.Clear();
    answers->answer = IDYES;
    // The same index as before, but after Yes it belongs to the new page and the new-page tab
    // moves on to index 2.
    ClickTab(1);
    ASSERT_TRUE(PumpUntil([&] { return !answers->asked.Entries().empty(); }));
    EXPECT_TRUE(answers->asked.Matches({question}));
    EXPECT_EQ((std::vector<std::string>{"Seite 1", "Seite 2", "<Neue Seite>"}), Tabs());
    EXPECT_EQ(1, view->m_nCurrentPage);
    EXPECT_EQ(1, view->m_Tabs.GetCurSel());

    // An ordinary tab shows its page without a question.
    answers->asked.Clear();
    ClickTab(0);
    // The current page is 1 up to here, so the condition cannot hold before the click has taken
    // effect.
    ASSERT_TRUE(PumpUntil([&] { return view->m_nCurrentPage == 0; }));
    EXPECT_TRUE(answers->asked.Matches({}));
}

TEST_F(ScreenProjectView, AFixtureProjectAt100Percent)
{
    // Two gates fed by one, a third gate on the second row, a loose wire.
    int a = AddGate(100, 100), b = AddGate(400, 100), c = AddGate(400, 300);
    AddWire(a, L"Q", b, L"A");
    AddWire(a, L"Q", c, L"B");
    // An end symbol of 0 leaves the end loose, and the wire then ends at the point given here.
    AddWire(b, L"Q", 0, L"").EndPoint = {650, 110};
    view->AddPage();
    view->SetTabText(1, L"Übersicht Größen");
    ShowPage(0);
    view->Redraw(true);
    const CProjectFile::WIREDATA& straight = model.m_Project.wires[0];
    // A straight walk gives three points: the start, the end of its single run, and the end port.
    // A route this short is not shifted by SpreadRoute, so its first run lies at the height of the
    // start point.
    ASSERT_EQ(3, straight.RouteCount);
    // The hovered input port A of the second gate gets the arrowhead.
    CSymbolContainer::PORTRECTINFO* port = nullptr;
    for (int k = 0; k < model.m_Project.symbols[1]->m_PortRects.GetSize(); ++k)
        if (model.m_Project.symbols[1]->m_PortRects[k].Name == L"A")
            port = &model.m_Project.symbols[1]->m_PortRects[k];
    ASSERT_NE(nullptr, port);
    // This points into the symbol's own port array, so it holds only as long as that array is not
    // rebuilt or resized.
    view->m_pHoveredPort = port;
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle();
    view->Paint();
    Settle();

    CRect shot;
    view->GetWindowRect(&shot);
    ASSERT_TRUE(SaveScreenBmp("project_view.bmp", shot));

    // On the straight wire, half way.
    int midX = (straight.Route[0].x + straight.Route[1].x) / 2;
    // Route points can be used as screen positions here because the zoom is 100 % and nothing is
    // scrolled.
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(midX, straight.Route[0].y));
    EXPECT_EQ(RGB(255, 255, 255), ScreenPixel(midX, straight.Route[0].y - 4));
    // The arrowhead: its first line is 2 s high at x0, s = 10 at 100 %.
    int half = (port->Rect.right - port->Rect.left) / 2;
    int x0 = port->Rect.left + half - 10, my = (port->Rect.top + port->Rect.bottom) / 2;
    // With s = 10 the first line reaches 10 pixels up and down from the middle, so 9 lies just
    // inside each end. The point 8 pixels further right tests the narrow part near the tip.
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(x0, my - 9));
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(x0, my + 9));
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(x0 + 8, my));
    // The branch dot where the two wires of Q part.
    CPoint branch = view->GetBranchPoint(model.m_Project.wires[1], model.m_Project.wires[0], 0);
    ASSERT_NE(-99999, branch.x);
    // The dot is filled as 5 by 5 pixels from 2 left of and 2 above the branch, so these two
    // points are its opposite corners.
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(branch.x + 2, branch.y + 2));
    EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(branch.x - 2, branch.y - 2));
}

TEST_F(ScreenProjectView, TheTabMenuRenamesOrDeletesThePage)
{
    // The tab control's right-click message opens the menu; its items are
    // read, then the first is chosen with the keyboard.
    static std::vector<std::string> items;
    static std::vector<UINT> ids;
    items.clear();
    ids.clear();
    struct Menu
    {
        static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD)
        {
            // #32768 is the window class of popup menus. Until one is visible the callback returns
            // and the timer tries again.
            HWND popup = ::FindWindowW(L"#32768", nullptr);
            if (!popup || !::IsWindowVisible(popup))
                return;
            ::KillTimer(nullptr, id);
            HMENU menu = (HMENU)::SendMessageW(popup, 0x01E1, 0, 0); // MN_GETHMENU
            for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                char text[64] = "";
                ::GetMenuStringA(menu, (UINT)i, text, 64, MF_BYPOSITION);
                items.push_back(text);
                ids.push_back(::GetMenuItemID(menu, i));
            }
            // Down highlights the first item and Return chooses it; the timer is already stopped,
            // so the keys are pressed once.
            KeyReal(VK_DOWN);
            KeyReal(VK_RETURN);
        }
    };
    // Started before the menu opens: the menu runs its own message loop, and the timer messages
    // dispatched there are what let the callback run during it.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Menu::Look);
    answers->newName = L"Eingänge";
    // Posted, so that the menu opens inside PumpUntil and the test has its condition waiting when
    // the choice is made.
    view->PostMessage(CPaneProjectView::WM_PAGETABRCLICK, 0, (LPARAM)&view->m_Tabs);
    EXPECT_TRUE(PumpUntil([&] { return !answers->asked.Entries().empty(); }));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ((std::vector<std::string>{"Aktive Seite umbenennen", "Aktuelle Seite l\xF6schen"}), items);
    EXPECT_EQ((std::vector<UINT>{32775, 32777}), ids);
    EXPECT_TRUE(answers->asked.Matches({"name Seite 1"}));
    EXPECT_EQ(CString(L"Eingänge"), view->GetTabText(0));
}

TEST_F(ScreenProjectView, WiringModeShowsTheCrossCursorOverTheDrawingArea)
{
    HCURSOR cross = ::LoadCursorW(nullptr, IDC_CROSS);
    CRect area = view->GetDrawingArea();
    // Two pixels under the area's lower edge is on the horizontal scroll bar, still inside the
    // sheet's window.
    POINT inside = {area.left + 60, area.top + 40}, below = {area.left + 60, area.bottom + 2};
    view->ClientToScreen(&inside);
    view->ClientToScreen(&below);
    struct CASE
    {
        bool wiring;
        POINT at;
        bool cross;
        const char* what;
    } cases[] = {
        {true, inside, true, "wiring, inside the area"},
        {false, inside, false, "not wiring"},
        {true, below, false, "wiring, on the scroll bar below the area"},
    };
    for (const CASE& c : cases) {
        // The cursor is set back to the arrow before the message goes out, so a cross left over
        // from an earlier case cannot pass for a new one.
        sheet->wiring = c.wiring;
        ::SetCursorPos(c.at.x, c.at.y);
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        LRESULT handled =
            view->SendMessage(WM_SETCURSOR, (WPARAM)view->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(c.cross, ::GetCursor() == cross) << c.what;
        // A handled message must return nonzero, or default handling could replace the cross; the
        // other cases leave the return value open.
        if (c.cross) {
            EXPECT_NE(0, handled) << c.what;
        }
    }
}

// The wiring cases of the "Bus" and "Lamps" pages as the screen shows them
// at 100 % and 50 % (wiring_bus_100.bmp, ...): no wire through a symbol's
// body or near a port stub of a symbol it does not connect.
TEST_F(ScreenProjectView, TheBusAndLampsPagesWireAroundTheSymbols)
{
    AddBusAndLampsPages();
    for (int zoom : {100, 50}) {
        for (int page : {0, 1}) {
            const std::string name = std::string(page ? "lamps" : "bus") + "_" + std::to_string(zoom);
            SCOPED_TRACE(name);
            view->m_dZoom = zoom;
            // A scroll offset left from the larger zoom would shift the picture, so both are
            // cleared before the page is shown.
            view->m_nScrollX = view->m_nScrollY = 0;
            ShowPage(page);
            Settle();
            view->Paint();
            Settle();
            CRect shot = view->GetDrawingArea();
            view->ClientToScreen(&shot);
            // Cuts the picture to the part in use, 700 by 450 pixels at 100 % and 350 by 225 at 50
            // %, but never beyond the drawing area.
            shot.right = shot.left + std::min<LONG>(shot.Width(), 700 * zoom / 100);
            shot.bottom = shot.top + std::min<LONG>(shot.Height(), 450 * zoom / 100);
            ASSERT_TRUE(SaveScreenBmp(("wiring_" + name + ".bmp").c_str(), shot));
            // Each fault is reported without ending the test, so one run lists the faults of both
            // pages at both zooms.
            for (const std::string& fault : WiresTooClose(*view, model.m_Project))
                ADD_FAILURE() << fault;
        }
    }
}
