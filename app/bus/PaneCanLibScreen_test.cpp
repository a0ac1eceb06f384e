// The CAN pane on the display, in real project windows made by the main
// window's pane factory: two projects open, each pane lists its own items;
// the grid's button-down record and synthetic mouse messages press, drag
// and drop a line (the property pane shows the symbol, the sheet gets a
// copy only after a drag over it); the ProgID area opens the ProgID dialog
// with the current value; the pane's picture with its banner.
#include "BusTestUtil.h"
#include "EditorCanVars.h"
#include "ListGridNotify.h"
#include "MainPaneFactory.h"
#include "PaneCanLib.h"
#include "PaneProjectView.h"
#include "PanePropertyView.h"
#include "ProgIdDialogs.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include <memory>

using namespace bustest;

namespace {

void AddRow(CProjectFile::CANMESSAGES& m, LPCWSTR name, int type, int id, int length, int offset, int cycle, int flags)
{
    m.Name.Add(name);
    m.Type.Add((BYTE)type);
    m.ID.Add(id);
    m.Length.Add((BYTE)length);
    m.Offset.Add((WORD)offset);
    m.CycleTime.Add((WORD)cycle);
    m.Flags.Add((BYTE)flags);
}

void Pump(unsigned ms)
{
    PumpUntil([] { return false; }, ms);
}

struct ScreenPaneCanLib : ::testing::Test
{
    CWnd host[2];
    CMainPaneFactory factory;
    std::unique_ptr<CProjectMainFrame> frame[2];

    void SetUp() override
    {
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
            GTEST_SKIP() << "runs in the screen case only";
        // A layout another test left in the registry may leave the CAN pane
        // out of sight: these windows start from the default layout.
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\QorPaneManager", CProjectMainFrame::LAYOUT_NAME);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(host[i].CreateEx(0, L"STATIC", L"Projekt", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20 + 40 * i,
                                         20 + 40 * i, 1000, 700, nullptr, 0));
            frame[i].reset(new CProjectMainFrame(i, &host[i], nullptr, nullptr, &factory));
            ASSERT_NE(nullptr, frame[i]->GetSafeHwnd());
            frame[i]->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
            CProjectSections& p = frame[i]->m_Project;
            p.config.ProgInterface = 1;
            p.config.CanProtocol = 0;
        }
        // The first project: one transmitted variable; the second, shown
        // on top, a received one and a cyclic message.
        AddRow(frame[0]->m_Project.messages, L"Lamp", 3, 0x123, 1, 3, 0x1064, 4);
        AddRow(frame[1]->m_Project.messages, L"", 0, 0x200, 0, 0, 0x8064, 4);
        AddRow(frame[1]->m_Project.messages, L"Oeltemp", 1, 0x300, 16, 0, 0, 2);
        for (int i = 0; i < 2; ++i)
            Pane(i)->FillTree();
        Pump(300);
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i) {
            frame[i].reset();
            if (host[i].GetSafeHwnd())
                host[i].DestroyWindow();
        }
    }
    CPaneCanLib* Pane(int i) { return dynamic_cast<CPaneCanLib*>(frame[i]->GetPane(CProjectMainFrame::PANE_CAN)); }
    CPanePropertyView* Properties(int i)
    {
        return dynamic_cast<CPanePropertyView*>(frame[i]->GetPane(CProjectMainFrame::PANE_PROPERTIES));
    }
    int LineOf(CPaneCanLib* pane, const CString& attribute)
    {
        for (int y = 1; y < pane->GetTree().GetGridLines(); ++y)
            if (pane->GetLineAttrib(y, L"CAN_ITEM_ID") == attribute)
                return y;
        return -1;
    }
    // The grid's report of a press on line y, with the cursor at the pane's
    // client point at.
    void Press(CPaneCanLib* pane, int y, POINT at)
    {
        POINT screen = at;
        ::ClientToScreen(pane->GetSafeHwnd(), &screen);
        ::SetCursorPos(screen.x, screen.y);
        static LISTGRID_BUTTONEVENT record;
        record = LISTGRID_BUTTONEVENT();
        record.x = 0;
        record.y = y;
        record.grid = &pane->GetTree();
        ::PostMessageW(pane->GetSafeHwnd(), WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&record);
        Pump(100);
    }
    POINT CanvasCentre(int i)
    {
        CWnd* area = frame[i]->m_pProjectView->GetDlgItem(CPaneProjectView::IDC_AREA);
        CRect r;
        area->GetWindowRect(&r);
        return r.CenterPoint();
    }
};

} // namespace

TEST_F(ScreenPaneCanLib, EachPaneListsItsOwnProject)
{
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(nullptr, Pane(i)) << "the factory's CAN pane";
        EXPECT_EQ(frame[i].get(), Pane(i)->GetProjectWindow());
    }
    // The second, inactive one as well as the first.
    EXPECT_EQ(2, LineOf(Pane(0), L"0"));
    EXPECT_EQ(-1, LineOf(Pane(0), L"1"));
    CListGrid& second = Pane(1)->GetTree();
    const int control = LineOf(Pane(1), L"0"), variable = LineOf(Pane(1), L"1");
    ASSERT_GE(control, 1);
    ASSERT_GE(variable, 1);
    EXPECT_EQ("0x200   (100 ms, 8 Byte)", Narrow(second.GetTreeItem(0, control).text));
    EXPECT_EQ("Oeltemp     [int (16 bit)]", Narrow(second.GetTreeItem(0, variable).text));
    EXPECT_EQ(Pane(1)->GetGroupId(1), second.GetParentItem(second.GetItemID(variable)));
}

TEST_F(ScreenPaneCanLib, PressShowsTheSymbolDragPlacesItReleasePlacesNothing)
{
    CPaneCanLib* pane = Pane(1);
    const int line = LineOf(pane, L"1");
    ASSERT_GE(line, 1);
    const int placed = (int)frame[1]->m_Project.symbols.GetSize();
    // Press and release without moving: the property pane shows the
    // symbol, nothing is placed.
    Press(pane, line, POINT{20, 60});
    EXPECT_EQ("Oeltemp", Narrow(pane->GetGeneratedSymbol().GetName()));
    EXPECT_TRUE(pane->GetDragFlags().IsSet(CPaneCanLib::DRAG_PRESSED));
    EXPECT_EQ(pane->GetSafeHwnd(), ::GetCapture());
    EXPECT_NE(nullptr, Properties(1)->m_pPreviewBitmap);
    EXPECT_GT(Properties(1)->m_Grid.GetGridLines(), 1);
    EXPECT_EQ(nullptr, Properties(0)->m_pPreviewBitmap) << "the other project's pane";
    ::SendMessageW(pane->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(22, 61));
    POINT canvas = CanvasCentre(1);
    ::SetCursorPos(canvas.x, canvas.y);
    ::SendMessageW(pane->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(22, 61));
    Pump(100);
    EXPECT_EQ(placed, (int)frame[1]->m_Project.symbols.GetSize()) << "2 pixels are no drag";
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(pane->GetDragFlags().IsAnySet(CPaneCanLib::DRAG_PRESSED | CPaneCanLib::DRAG_MOVING));

    // Press, move 10 pixels, release over the sheet: one copy placed.
    Press(pane, line, POINT{20, 60});
    ::SendMessageW(pane->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 60));
    EXPECT_TRUE(pane->GetDragFlags().IsSet(CPaneCanLib::DRAG_MOVING));
    ::SetCursorPos(canvas.x, canvas.y);
    ::SendMessageW(pane->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(30, 60));
    Pump(100);
    ASSERT_EQ(placed + 1, (int)frame[1]->m_Project.symbols.GetSize());
    CSymbolContainer* copy = frame[1]->m_Project.symbols[placed];
    EXPECT_NE(&pane->GetGeneratedSymbol(), copy) << "the pane keeps its own symbol";
    EXPECT_EQ("Oeltemp", Narrow(copy->GetName()));
    EXPECT_EQ("CAN_MSG", Narrow(copy->GetBusKind()));
    EXPECT_EQ(0, (int)frame[0]->m_Project.symbols.GetSize());

    // A drag released outside the sheet places nothing.
    Press(pane, line, POINT{20, 60});
    ::SendMessageW(pane->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 70));
    POINT outside = {5, 5};
    ::ClientToScreen(pane->GetSafeHwnd(), &outside);
    ::SetCursorPos(outside.x, outside.y);
    ::SendMessageW(pane->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(20, 70));
    Pump(100);
    EXPECT_EQ(placed + 1, (int)frame[1]->m_Project.symbols.GetSize());

    // A group line generates nothing and clears the property pane.
    Press(pane, pane->GetTree().FindTreeLine(pane->GetGroupId(0)), POINT{20, 40});
    EXPECT_EQ("", Narrow(pane->GetGeneratedSymbol().GetName()));
    EXPECT_EQ(nullptr, Properties(1)->m_pPreviewBitmap);
    ::SendMessageW(pane->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(20, 40));
}

TEST_F(ScreenPaneCanLib, ProgIdAreaOpensTheDialogWithTheCurrentValue)
{
    CPaneCanLib* pane = Pane(1);
    frame[1]->SetGlobalProgId(0xFE);
    Pump(200);
    CRect area = pane->GetProgIdRect();
    ASSERT_FALSE(area.IsRectEmpty());
    CString shown;
    bool seen = false;
    TestTimerScript script({[&] {
        HWND dialog = ::GetActiveWindow();
        HWND combo = dialog ? ::GetDlgItem(dialog, CSelectGlobalProgIdDialog::IDC_PROGID) : nullptr;
        if (!combo)
            return false;
        wchar_t text[16] = {};
        ::GetWindowTextW(combo, text, 16);
        shown = text;
        seen = true;
        // Another value, taken with OK.
        ::SetWindowTextW(combo, L"0x21");
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CSelectGlobalProgIdDialog::IDC_PROGID, CBN_EDITCHANGE),
                       (LPARAM)combo);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }});
    const CPoint inside = area.CenterPoint();
    ::SendMessageW(pane->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
    Pump(100);
    EXPECT_TRUE(seen) << "dialog 257";
    EXPECT_EQ("0xFE", Narrow(shown));
    EXPECT_EQ(0x21, frame[1]->GetGlobalProgId());
    EXPECT_EQ(254, frame[0]->GetGlobalProgId()) << "the other project keeps its ProgID";
}

TEST_F(ScreenPaneCanLib, PictureWithTheBanner)
{
    CPaneCanLib* pane = Pane(1);
    pane->ShowWindow(SW_SHOW);
    pane->Redraw();
    Pump(300);
    CRect window;
    pane->GetWindowRect(&window);
    ASSERT_GT(window.Width(), 0);
    ASSERT_TRUE(SaveScreenBmp("canpane.bmp", window));
    BmpFile picture;
    ASSERT_TRUE(picture.Read("canpane.bmp"));
    CRect banner;
    pane->GetDlgItem(CPaneCanLib::IDC_BANNER)->GetWindowRect(&banner);
    banner.OffsetRect(-window.left, -window.top);
    // The banner's blue at its corners (the fill or the bitmap's ground).
    for (POINT at : {POINT{banner.left + 1, banner.top + 1}, POINT{banner.right - 2, banner.top + 1},
                     POINT{banner.left + 1, banner.bottom - 2}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        EXPECT_EQ(CPaneCanLib::BANNER_COLOUR, picture.At(at.x, at.y));
    }
}

// The bus editor of the pane's own project: OK marks that project, fills
// the tree again and brings that project's placed bus symbols in line (a
// variable the list no longer holds goes); the other project stays as it
// was. Cancel changes nothing.
TEST_F(ScreenPaneCanLib, BusEditorOkUpdatesItsOwnProject)
{
    auto placeStale = [](CProjectMainFrame& project, CPaneCanLib& generator) {
        generator.GetGeneratedSymbol().Reset();
        ASSERT_TRUE(generator.CreateCanSymbol(1));
        auto* s = new CSymbolContainer;
        s->Copy(generator.GetGeneratedSymbol());
        for (int i = 0; i < s->m_Properties.GetSize(); ++i)
            if (s->m_Properties[i].Name == L"ID")
                s->m_Properties[i].TextValue = L"0x7AB";
        CProjectFile::SYMBOLINFO info;
        info.symbol = s;
        info.LocalID = project.NextLocalId();
        project.AddSymbol(info);
    };
    // Both projects hold a variable symbol of an identifier their lists lack.
    AddRow(frame[0]->m_Project.messages, L"Oeltemp", 1, 0x300, 16, 0, 0, 2);
    placeStale(*frame[0], *Pane(0));
    placeStale(*frame[1], *Pane(1));
    frame[0]->m_bModified = frame[1]->m_bModified = false;
    frame[0]->m_bCompiled = frame[1]->m_bCompiled = true;

    for (UINT button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        Pane(1)->GetTree().ResetContent();
        bool seen = false;
        TestTimerScript script({[&] {
            HWND dialog = ::GetActiveWindow();
            if (!dialog || dialog == host[1].GetSafeHwnd() || !::GetDlgItem(dialog, CEditorCanVars::IDC_TAB))
                return false;
            seen = true;
            ::PostMessageW(dialog, WM_COMMAND, button, 0);
            return true;
        }});
        Pane(1)->OpenBusEditor();
        Pump(100);
        EXPECT_TRUE(seen) << "the CAN message editor";
        const bool ok = button == IDOK;
        EXPECT_EQ(ok, frame[1]->m_bModified);
        EXPECT_EQ(!ok, frame[1]->m_bCompiled);
        EXPECT_EQ(ok ? 0 : 1, (int)frame[1]->m_Project.symbols.GetSize());
        EXPECT_EQ(ok, LineOf(Pane(1), L"0") >= 1) << "the tree filled again";
    }
    EXPECT_EQ(1, (int)frame[0]->m_Project.symbols.GetSize());
    EXPECT_FALSE(frame[0]->m_bModified);
    EXPECT_TRUE(frame[0]->m_bCompiled);
}

TEST_F(ScreenPaneCanLib, SerialProjectOpensNoEditor)
{
    frame[1]->m_Project.config.ProgInterface = 0;
    Pane(1)->FillTree();
    EXPECT_EQ(1, Pane(1)->GetTree().GetGridLines());
    bool seen = false;
    TestTimerScript script({[&] {
        HWND dialog = ::GetActiveWindow();
        if (dialog && ::GetDlgItem(dialog, 1031)) {
            seen = true;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return false;
    }});
    Pane(1)->OpenBusEditor();
    Pump(300);
    EXPECT_FALSE(seen);
    EXPECT_FALSE(frame[1]->m_bModified);
}

// In the default layout of the project window at the sizes the main window
// gives it, the tree shows at least its three group lines whole, above the
// row of the button and the ProgID line, and nothing of that row overlaps
// it.
TEST_F(ScreenPaneCanLib, TreeKeepsItsGroupLinesAboveTheProgIdRow)
{
    for (SIZE size : {SIZE{1050, 550}, SIZE{1000, 700}, SIZE{1270, 950}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        frame[1]->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump(200);
        CPaneCanLib* pane = Pane(1);
        auto rectOf = [](HWND child) {
            CRect r;
            ::GetWindowRect(child, &r);
            return r;
        };
        CRect paneRect = rectOf(pane->GetSafeHwnd());
        CRect tree = rectOf(pane->GetDlgItem(CPaneCanLib::IDC_TREE_HOST)->GetSafeHwnd());
        HWND buttonWindow = pane->GetDlgItem(CPaneCanLib::IDC_EDIT)->GetSafeHwnd();
        CRect button = rectOf(buttonWindow);
        ASSERT_GT(paneRect.Height(), 0);
        EXPECT_GE(tree.Height(), 3 * pane->GetTree().GetTreeItemHeight()) << "pane " << paneRect.Height() << " px";
        EXPECT_LE(tree.bottom, button.top);
        EXPECT_LE(button.bottom, paneRect.bottom);
        for (HWND child = ::GetWindow(pane->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child) || child == buttonWindow)
                continue;
            wchar_t text[32] = L"";
            ::GetWindowTextW(child, text, 32);
            if (wcscmp(text, L"ProgID:") != 0)
                continue;
            CRect label = rectOf(child);
            EXPECT_LE(tree.bottom, label.top);
            EXPECT_LE(label.top, paneRect.bottom - 8) << "the label's text is seen";
        }
    }
}
