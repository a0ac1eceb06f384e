// Clicks and keys in the panes of the running program reach what the user
// aimed at: Kelmio_Core.exe started as run.sh starts it, with a project on
// its command line (by app/shell/panes_window.py), and this test as its
// user, in a process of its own, with real input only (SendInput; the
// pointer travels to each place in several moves, as a hand moves it).
// What it saw goes into steps.txt and pictures in the bench folder.
//
// KELMIO_WINDOW_PANES: the case (pages, connect); KELMIO_ROAD_DIR: the
// bench folder.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

// The pointer travels from where it stands to p in several moves.
void HandMoveTo(POINT p)
{
    POINT from = {0, 0};
    ::GetCursorPos(&from);
    for (int i = 1; i <= 8; ++i) {
        MoveMouseTo(from.x + (p.x - from.x) * i / 8, from.y + (p.y - from.y) * i / 8);
        ::Sleep(15);
    }
}

void HandClickAt(POINT p)
{
    HandMoveTo(p);
    ::Sleep(30);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
}

// The toolbar's "Rückgängig".
const int kToolbarUndo = 5;

bool RunsCase(const wchar_t* name) { return Env(L"KELMIO_WINDOW_PANES") == name; }

// The page tabs of the sheet and their texts.
HWND PageTabs(const ProgramUser& user) { return FindChild(user.main, kPageTabsId, L"SysTabControl32"); }

int TabCount(HWND tabs)
{
    DWORD_PTR n = 0;
    ::SendMessageTimeoutW(tabs, TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &n);
    return (int)n;
}

std::wstring TabText(HWND tabs, DWORD pid, int index)
{
    RemoteBuffer remote(pid, sizeof(TCITEMW) + 512);
    TCITEMW query = {};
    query.mask = TCIF_TEXT;
    query.pszText = (LPWSTR)((BYTE*)remote.Address() + sizeof(TCITEMW));
    query.cchTextMax = 255;
    if (!remote.Write(&query, sizeof(query)))
        return L"";
    DWORD_PTR ok = 0;
    ::SendMessageTimeoutW(tabs, TCM_GETITEMW, index, (LPARAM)remote.Address(), SMTO_ABORTIFHUNG, 2000, &ok);
    wchar_t text[256] = L"";
    remote.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(TCITEMW));
    return text;
}

RECT TabRect(HWND tabs, DWORD pid, int index)
{
    RemoteBuffer remote(pid, sizeof(RECT));
    RECT r = {};
    DWORD_PTR ok = 0;
    if (!::SendMessageTimeoutW(tabs, TCM_GETITEMRECT, index, (LPARAM)remote.Address(), SMTO_ABORTIFHUNG, 2000, &ok) ||
        !ok || !remote.Read(&r, sizeof(r)))
        return RECT{0, 0, 0, 0};
    POINT a = {r.left, r.top}, b = {r.right, r.bottom};
    ::ClientToScreen(tabs, &a);
    ::ClientToScreen(tabs, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// A box of the program (a window owned by another) whose texts hold text.
HWND WaitBox(ProgramUser& user, const std::wstring& text, DWORD ms = 30000)
{
    return user.WaitDialog(
        [&](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr && AllTexts(w).find(text) != std::wstring::npos; },
        ms);
}

// The user's start: the main window found, the project shown, the window
// in front.
void Start(ProgramUser& user)
{
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    ASSERT_TRUE(WaitFor([&] { return TextOf(user.main).find(L"Panedemo") != std::wstring::npos; }, 60000))
        << "the title names no project: " << Utf8(TextOf(user.main));
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    const RECT mainRect = RectOf(user.main);
    // A click on the logo in the header brings the window to the front.
    HandClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);
}

// The window closed and the program's process ended.
void ExpectEnded(ProgramUser& user, HANDLE process)
{
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(user.main); }, 30000)) << "the window did not close";
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000)) << "the program's process did not end";
        ::CloseHandle(process);
    }
    user.log.Line("end", L"closed");
}

} // namespace

// A page added through the "<Neue Seite>" tab is a change of the project:
// "Datei" -> "Beenden" asks whether to save it and does not end at once.
TEST(WindowPanes, AddedPageIsAChangeThatBeendenAsksToSave)
{
    if (!RunsCase(L"pages"))
        GTEST_SKIP() << "run by panes_window.py beside the running program";
    ProgramUser user;
    Start(user);
    if (HasFatalFailure())
        return;
    HWND tabs = PageTabs(user);
    ASSERT_NE(nullptr, tabs) << "no page tabs";
    ASSERT_EQ(2, TabCount(tabs)) << "one page and the tab for a new one";
    user.log.Line("tabs", TabText(tabs, user.pid, 0) + L"|" + TabText(tabs, user.pid, 1));
    HandClickAt(Centre(TabRect(tabs, user.pid, 1)));
    HWND ask = WaitBox(user, L"neue Layoutseite");
    ASSERT_NE(nullptr, ask) << "the tab for a new page asks nothing";
    user.LogDialog("new-page-box", ask);
    SaveScreenBmp(user.Artefact("pages_new_page_box.bmp").c_str(), RectOf(ask));
    HWND yes = FindChildByText(ask, L"Ja");
    ASSERT_NE(nullptr, yes);
    HandClickAt(Centre(RectOf(yes)));
    ASSERT_TRUE(WaitFor([&] { return TabCount(tabs) == 3; }, 20000)) << "no page added";
    EXPECT_EQ(L"Seite 2", TabText(tabs, user.pid, 1));
    user.log.Line("tabs", TabText(tabs, user.pid, 0) + L"|" + TabText(tabs, user.pid, 1) + L"|" +
                              TabText(tabs, user.pid, 2));
    WaitUntilIdle(user.pid, user.main);
    SaveScreenBmp(user.Artefact("pages_added.bmp").c_str(), RectOf(user.main));

    // "Datei" -> "Beenden" with the keyboard (Alt+D, B).
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    auto filePopup = [&] { return user.TopDialog([](HWND w) { return TextOf(w) == L"NOXMenu"; }); };
    KeyStateReal(VK_MENU, true);
    KeyReal('D');
    KeyStateReal(VK_MENU, false);
    ASSERT_TRUE(WaitFor([&] { return filePopup() != nullptr; }, 20000)) << "Alt+D opens no popup";
    KeyReal('B');
    user.log.Line("exit", L"Datei -> Beenden, Alt+D B");
    HWND save = WaitBox(user, L"Wollen Sie diese speichern?", 20000);
    if (!save)
        user.log.Line("save-box", ::IsWindow(user.main) ? L"(none, the window stays)" : L"(none, the window closed)");
    ASSERT_NE(nullptr, save) << "\"Beenden\" after a new page asks nothing";
    user.LogDialog("save-box", save);
    SaveScreenBmp(user.Artefact("pages_save_box.bmp").c_str(), RectOf(save));
    EXPECT_TRUE(::IsWindow(user.main)) << "the window went before the answer";
    HWND no = FindChildByText(save, L"Nein");
    ASSERT_NE(nullptr, no);
    HandClickAt(Centre(RectOf(no)));
    ExpectEnded(user, process);
}

// After "Ansicht" -> "Fensteranordnung zurücksetzen" the first click into a
// pane does what it aims at: a folder of the symbol library is selected by
// it, and the tab "<Neue Seite>" of the sheet asks for a new page at once.
TEST(WindowPanes, FirstClickIntoAPaneAfterTheLayoutResetIsTaken)
{
    if (!RunsCase(L"layout"))
        GTEST_SKIP() << "run by panes_window.py beside the running program";
    ProgramUser user;
    Start(user);
    if (HasFatalFailure())
        return;
    SaveScreenBmp(user.Artefact("layout_before.bmp").c_str(), RectOf(user.main));
    auto viewPopup = [&] { return user.TopDialog([](HWND w) { return TextOf(w) == L"NOXMenu"; }); };
    // "Ansicht" in the header, where the user sees it: its popup opens below
    // it (looked up once with Alt+A and Escape).
    KeyStateReal(VK_MENU, true);
    KeyReal('A');
    KeyStateReal(VK_MENU, false);
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (popup = viewPopup()) != nullptr; }, 20000)) << "Alt+A opens no popup";
    const RECT below = RectOf(popup);
    KeyReal(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return viewPopup() == nullptr; }, 10000)) << "Escape leaves the popup open";
    KeyReal(VK_ESCAPE);
    WaitUntilIdle(user.pid, user.main);
    HandClickAt(POINT{below.left + 28, below.top - 24});
    popup = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (popup = viewPopup()) != nullptr; }, 20000)) << "a click on \"Ansicht\" opens nothing";
    WaitUntilIdle(user.pid, popup);
    SaveScreenBmp(user.Artefact("layout_view_menu.bmp").c_str(), RectOf(popup));
    // Its rows: "Zoom", a separator, "Fensteranordnung zurücksetzen".
    const RECT rows = RectOf(popup);
    HandClickAt(POINT{rows.left + 60, rows.top + 37});
    ASSERT_TRUE(WaitFor([&] { return viewPopup() == nullptr; }, 20000)) << "the popup stays open";
    user.log.Line("reset", L"Ansicht -> Fensteranordnung zurücksetzen, mouse");
    WaitUntilIdle(user.pid, user.main);
    SaveScreenBmp(user.Artefact("layout_reset.bmp").c_str(), RectOf(user.main));

    // The first click: on a folder of the symbol library, which it selects.
    HWND tree = FindChild(user.main, kLibraryTreeId, nullptr, false);
    ASSERT_NE(nullptr, tree) << "no symbol library after the reset";
    HTREEITEM folder = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (folder = TreeFind(tree, user.pid, nullptr, L"Logik")) != nullptr; }, 20000));
    const RECT folderRect = TreeItemRect(tree, user.pid, folder);
    const POINT folderAt = Centre(folderRect);
    HWND under = ::WindowFromPoint(folderAt);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(user.main, nullptr), &gui);
    user.log.Line("tree", std::wstring(::IsWindowVisible(tree) ? L"visible" : L"hidden") + L", under the pointer: " +
                              ClassOf(under) + (under == tree ? L" (the tree)" : L"") + L", capture: " +
                              (gui.hwndCapture ? ClassOf(gui.hwndCapture) + L" " + TextOf(gui.hwndCapture) : L"none"));
    HandClickAt(folderAt);
    auto selected = [&] { return (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) == folder; };
    const bool taken = WaitFor(selected, 15000);
    user.log.Line("tree-click", taken ? L"selected" : L"lost");
    if (!taken)
        SaveScreenBmp(user.Artefact("layout_tree_click_lost.bmp").c_str(), RectOf(user.main));
    EXPECT_TRUE(taken) << "the first click into the symbol library after the reset was lost";
    SaveScreenBmp(user.Artefact("layout_tree_click.bmp").c_str(), RectOf(user.main));

    // Then a click on the sheet's tab "<Neue Seite>".
    HWND tabs = PageTabs(user);
    ASSERT_NE(nullptr, tabs) << "no page tabs after the reset";
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(tabs) && TabCount(tabs) == 2; }, 20000));
    const RECT newTab = TabRect(tabs, user.pid, 1);
    user.log.Line("click", TabText(tabs, user.pid, 1));
    HandClickAt(Centre(newTab));
    HWND ask = WaitBox(user, L"neue Layoutseite", 20000);
    if (!ask)
        SaveScreenBmp(user.Artefact("layout_click_lost.bmp").c_str(), RectOf(user.main));
    ASSERT_NE(nullptr, ask) << "the first click into the sheet's page tabs after the reset was lost";
    user.LogDialog("new-page-box", ask);
    SaveScreenBmp(user.Artefact("layout_new_page_box.bmp").c_str(), RectOf(ask));
    HWND no = FindChildByText(ask, L"Nein");
    ASSERT_NE(nullptr, no);
    HandClickAt(Centre(RectOf(no)));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(ask) || !::IsWindowVisible(ask); }, 10000));
    EXPECT_EQ(2, TabCount(tabs)) << "\"Nein\" added a page";

    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    AltF4();
    user.log.Line("exit", L"Alt+F4");
    ExpectEnded(user, process);
}

namespace {

// A block of the symbol library dragged onto the sheet at a place; what it
// drew there.
RECT DropBlock(ProgramUser& user, const wchar_t* folderName, const wchar_t* name, POINT at)
{
    HWND tree = FindChild(user.main, kLibraryTreeId);
    const RECT sheet = user.Sheet();
    HTREEITEM folder = TreeFind(tree, user.pid, nullptr, folderName);
    if (!folder)
        return RECT{0, 0, 0, 0};
    HTREEITEM item = nullptr;
    for (int attempt = 0; attempt < 3 && !item; ++attempt) {
        item = TreeFind(tree, user.pid, folder, name);
        RECT shown = item ? TreeItemRect(tree, user.pid, item) : RECT{0, 0, 0, 0};
        if (shown.right > shown.left)
            break;
        // Opened with a double click on the folder's name.
        item = nullptr;
        HandMoveTo(Centre(TreeItemRect(tree, user.pid, folder)));
        DoubleClickAt(Centre(TreeItemRect(tree, user.pid, folder)));
        WaitFor([&] {
            HTREEITEM child = TreeFind(tree, user.pid, folder, name);
            RECT r = child ? TreeItemRect(tree, user.pid, child) : RECT{0, 0, 0, 0};
            return r.right > r.left;
        }, 3000);
    }
    if (!item)
        return RECT{0, 0, 0, 0};
    Picture before = Grab(sheet);
    HandMoveTo(Centre(TreeItemRect(tree, user.pid, item)));
    DragFromTo(Centre(TreeItemRect(tree, user.pid, item)), at);
    user.WaitNoCapture();
    if (!WaitForChange(before, 30000))
        return RECT{0, 0, 0, 0};
    return Difference(before, Grab(sheet));
}

// A toolbar switch ("Verdrahtung", "Standard") clicked until its cell shows
// the new state.
bool SwitchTo(ProgramUser& user, int cell)
{
    const RECT mainRect = RectOf(user.main);
    HandMoveTo(POINT{mainRect.left + 60, mainRect.top + 60});
    Picture before = Grab(user.ToolbarCellRect(cell));
    WaitFor([&] {
        ::Sleep(100);
        Picture again = Grab(user.ToolbarCellRect(cell));
        const bool still = again.pixels == before.pixels;
        before = again;
        return still;
    }, 5000);
    // A click that only brought the window to the front on a loaded
    // display changes nothing; the user then clicks once more.
    for (int click = 0; click < 2; ++click) {
        HandClickAt(user.ToolbarCellCentre(cell));
        HandMoveTo(POINT{mainRect.left + 60, mainRect.top + 60});
        if (WaitFor([&] {
                const RECT d = Difference(before, Grab(user.ToolbarCellRect(cell)));
                return d.right > d.left;
            }, 20000))
            return true;
    }
    return false;
}

std::wstring Place(const RECT& r, const RECT& sheet)
{
    return std::to_wstring(r.left - sheet.left) + L"," + std::to_wstring(r.top - sheet.top) + L" " +
           std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
}

} // namespace

// A wire drawn onto an input that is already connected is refused with a
// box; the first click on its OK closes it (the sheet has let the mouse go
// before the box came).
TEST(WindowPanes, FirstClickOnTheConnectionRuleBoxIsTaken)
{
    if (!RunsCase(L"connect"))
        GTEST_SKIP() << "run by panes_window.py beside the running program";
    ProgramUser user;
    Start(user);
    if (HasFatalFailure())
        return;
    const RECT sheet = user.Sheet();
    ASSERT_GT(sheet.right - sheet.left, 300);
    const RECT first = DropBlock(user, L"Signale", L"Eingang", POINT{sheet.left + 100, sheet.top + 80});
    ASSERT_LT(first.left, first.right) << "the first input block was not drawn";
    const RECT second = DropBlock(user, L"Signale", L"Eingang", POINT{sheet.left + 100, sheet.top + 220});
    ASSERT_LT(second.left, second.right) << "the second input block was not drawn";
    const RECT gate = DropBlock(user, L"Logik", L"NOT", POINT{sheet.left + 320, sheet.top + 80});
    ASSERT_LT(gate.left, gate.right) << "the NOT was not drawn";
    user.log.Line("drawn", Place(first, sheet) + L"|" + Place(second, sheet) + L"|" + Place(gate, sheet));
    ASSERT_TRUE(SwitchTo(user, TB_WIRING)) << "\"Verdrahtung\" is not switched on";

    Picture picture = Grab(sheet);
    const POINT out1 = PortStub(picture, first, true);
    const POINT out2 = PortStub(picture, second, true);
    const POINT in = PortStub(picture, gate, false);
    ASSERT_TRUE(out1.x > 0 && out2.x > 0 && in.x > 0) << "no port stubs seen on the blocks";
    DragFromTo(out1, in);
    ASSERT_TRUE(user.WaitNoCapture()) << "the first wire's drag did not end";
    EXPECT_TRUE(WaitForChange(picture, 30000)) << "no wire drawn";
    EXPECT_EQ(nullptr, user.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }))
        << "the first wire was refused";
    SaveScreenBmp(user.Artefact("connect_first_wire.bmp").c_str(), sheet);

    // The second wire onto the same input: the box comes at the release.
    DragFromTo(out2, in);
    HWND box = WaitBox(user, L"mehrfach", 30000);
    ASSERT_NE(nullptr, box) << "the second wire onto the input is not refused";
    user.LogDialog("rule-box", box);
    SaveScreenBmp(user.Artefact("connect_rule_box.bmp").c_str(), RectOf(box));
    WaitUntilIdle(user.pid, box);
    HWND ok = FindChildByText(box, L"OK");
    ASSERT_NE(nullptr, ok);
    HandClickAt(Centre(RectOf(ok)));
    const bool closed = WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 15000);
    user.log.Line("first-ok-click", closed ? L"closed" : L"lost");
    if (!closed) {
        SaveScreenBmp(user.Artefact("connect_ok_lost.bmp").c_str(), RectOf(user.main));
        // Ended with the keyboard, so that the session can end.
        ::SetForegroundWindow(box);
        KeyReal(VK_RETURN);
        WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000);
    }
    EXPECT_TRUE(closed) << "the first click on OK of the connection rule's box was lost";
    EXPECT_TRUE(user.WaitNoCapture()) << "the sheet still holds the mouse";
    SaveScreenBmp(user.Artefact("connect_after_box.bmp").c_str(), sheet);

    // The session ends without saving.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    AltF4();
    user.log.Line("exit", L"Alt+F4");
    if (HWND save = WaitBox(user, L"Wollen Sie diese speichern?", 20000)) {
        user.LogDialog("save-box", save);
        if (HWND no = FindChildByText(save, L"Nein"))
            HandClickAt(Centre(RectOf(no)));
    }
    ExpectEnded(user, process);
}

// Each change of a placed block's value in "Eigenschaften" is an undo step
// of its own: after two changes, "Rückgängig" gives back the first change's
// value (the block's tag under it shows it again), not the block
// as it was dropped, nor no block at all.
TEST(WindowPanes, EachPropertyChangeIsAnUndoStepOfItsOwn)
{
    if (!RunsCase(L"undo"))
        GTEST_SKIP() << "run by panes_window.py beside the running program";
    ProgramUser user;
    Start(user);
    if (HasFatalFailure())
        return;
    const RECT sheet = user.Sheet();
    ASSERT_GT(sheet.right - sheet.left, 300);
    const RECT block = DropBlock(user, L"Signale", L"Eingang", POINT{sheet.left + 100, sheet.top + 80});
    ASSERT_LT(block.left, block.right) << "the input block was not drawn";
    user.log.Line("drawn", Place(block, sheet));
    // The tag under the block ("Index = 0x...."), as the sheet shows it.
    const RECT tag = {block.left - 4, block.bottom - 12, block.right + 40, block.bottom + 2};
    auto tagPicture = [&] { return Grab(tag); };

    // The block selected with a click on its body: "Eigenschaften" shows it.
    HWND grid = FindChild(user.main, 80002);
    ASSERT_NE(nullptr, grid) << "no property grid";
    const Picture gridEmpty = Grab(RectOf(grid));
    HandClickAt(POINT{(block.left + block.right) / 2, (block.top + block.bottom) / 2});
    ASSERT_TRUE(WaitForChange(gridEmpty, 20000)) << "the property pane shows nothing for the block";
    SaveScreenBmp(user.Artefact("undo_selected.bmp").c_str(), RectOf(user.main));

    // The value cell of the first property: typed in, ended with Tab.
    const RECT g = RectOf(grid);
    const POINT valueCell = {g.left + 100 + 40, g.top + 20 + 9};
    auto setValue = [&](const wchar_t* text, const char* picture) {
        Picture before = tagPicture();
        HandClickAt(valueCell);
        WaitUntilIdle(user.pid, user.main);
        KeyReal(VK_END);
        for (int i = 0; i < 10; ++i)
            KeyReal(VK_BACK);
        TypeReal(text);
        KeyReal(VK_TAB);
        const bool shown = WaitForChange(before, 20000);
        SaveScreenBmp(user.Artefact(picture).c_str(), RectOf(user.main));
        return shown;
    };
    auto deselect = [&] {
        // A click on the sheet's empty part clears the selection.
        const Picture selected = Grab(block);
        HandClickAt(POINT{sheet.left + 500, sheet.top + 300});
        WaitForChange(selected, 20000);
        WaitUntilIdle(user.pid, user.main);
    };
    ASSERT_TRUE(setValue(L"5", "undo_first_change.bmp")) << "the first change does not show on the sheet";
    deselect();
    const Picture first = tagPicture();
    const Picture gridBefore = Grab(RectOf(grid));
    HandClickAt(POINT{(block.left + block.right) / 2, (block.top + block.bottom) / 2});
    ASSERT_TRUE(WaitForChange(gridBefore, 20000)) << "the property pane shows nothing for the block";
    ASSERT_TRUE(setValue(L"7", "undo_second_change.bmp")) << "the second change does not show on the sheet";
    deselect();
    const Picture second = tagPicture();
    ASSERT_NE(first.pixels, second.pixels) << "the two values look the same";
    user.log.Line("changes", L"5, 7");

    // Undo, the toolbar's "Rückgängig" (the sheet's own Strg+Z).
    HandClickAt(user.ToolbarCellCentre(kToolbarUndo));
    HandMoveTo(POINT{sheet.left + 500, sheet.top + 300});
    const bool changed = WaitForChange(second, 20000);
    SaveScreenBmp(user.Artefact("undo_after.bmp").c_str(), RectOf(user.main));
    ASSERT_TRUE(changed) << "\"Rückgängig\" changed nothing on the sheet";
    const Picture after = tagPicture();
    const RECT d = Difference(first, after);
    const bool firstBack = d.right == d.left;
    user.log.Line("undo", firstBack ? L"the first change's value" : L"something else");
    EXPECT_TRUE(firstBack) << "\"Rückgängig\" took back more than the last change";

    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    AltF4();
    user.log.Line("exit", L"Alt+F4");
    if (HWND save = WaitBox(user, L"Wollen Sie diese speichern?", 20000)) {
        user.LogDialog("save-box", save);
        if (HWND no = FindChildByText(save, L"Nein"))
            HandClickAt(Centre(RectOf(no)));
    }
    ExpectEnded(user, process);
}

// In the J1939 editor, Enter ends the edit of a variable's name, as in the
// standard CAN editor: the cell shows the name and OK takes it without a
// word.
TEST(WindowPanes, EnterEndsTheEditOfAJ1939VariableName)
{
    if (!RunsCase(L"j1939"))
        GTEST_SKIP() << "run by panes_window.py beside the running program";
    ProgramUser user;
    Start(user);
    if (HasFatalFailure())
        return;
    // The CAN pane's "Bearbeiten" opens the project's bus editor.
    HWND edit = FindChildByText(user.main, L"Bearbeiten");
    ASSERT_NE(nullptr, edit) << "no \"Bearbeiten\" in the CAN pane";
    HandClickAt(Centre(RectOf(edit)));
    // The editor opens once the program has taken the click and read the
    // project's bus data, which takes a while on a loaded machine.
    WaitUntilIdle(user.pid, user.main);
    HWND editor = user.WaitDialog([](HWND w) { return FindChild(w, 3101) != nullptr; }, 30000);
    ASSERT_NE(nullptr, editor) << "\"Bearbeiten\" opens no J1939 editor";
    WaitUntilIdle(user.pid, editor);
    user.LogDialog("editor", editor);
    SaveScreenBmp(user.Artefact("j1939_editor.bmp").c_str(), RectOf(editor));
    HWND grid = FindChild(editor, 3101);
    const RECT g = RectOf(grid);
    user.log.Line("grid", std::to_wstring(g.left - RectOf(editor).left) + L"," +
                              std::to_wstring(g.top - RectOf(editor).top) + L" " + std::to_wstring(g.right - g.left) +
                              L"x" + std::to_wstring(g.bottom - g.top));
    // The grid's rows are 20 pixels high under a header of 20: "Tx
    // (Schreiben)", its first PGN and that PGN's two variables, then the
    // second PGN, whose variables the editor does not take as they are:
    // that PGN goes first, with its "Löschen" (after the columns of 150,
    // 115, 145 and 110 pixels).
    const Picture full = Grab(g);
    HandClickAt(POINT{g.left + 150 + 115 + 145 + 110 + 35, g.top + 20 * 5 + 10});
    if (HWND ask = user.WaitDialog([&](HWND w) { return ::GetWindow(w, GW_OWNER) == editor; }, 3000)) {
        user.LogDialog("delete-box", ask);
        if (HWND yes = FindChildByText(ask, L"Ja"))
            HandClickAt(Centre(RectOf(yes)));
        WaitFor([&] { return !::IsWindow(ask) || !::IsWindowVisible(ask); }, 10000);
    }
    EXPECT_TRUE(WaitForChange(full, 20000)) << "the second PGN stays";
    SaveScreenBmp(user.Artefact("j1939_deleted.bmp").c_str(), RectOf(editor));
    // The first PGN's first variable: its name.
    const POINT name = {g.left + 150 + 115 + 70, g.top + 20 * 3 + 10};
    HandClickAt(name);
    WaitUntilIdle(user.pid, editor);
    KeyReal(VK_END);
    for (int i = 0; i < 20; ++i)
        KeyReal(VK_BACK);
    TypeReal(L"Drehzahl");
    SaveScreenBmp(user.Artefact("j1939_typed.bmp").c_str(), RectOf(grid));
    const Picture typed = Grab(RectOf(grid));
    KeyReal(VK_RETURN);
    // The edit has ended once the cell is drawn without its editor.
    EXPECT_TRUE(WaitForChange(typed, 20000)) << "Enter changed nothing in the grid";
    WaitUntilIdle(user.pid, editor);
    SaveScreenBmp(user.Artefact("j1939_entered.bmp").c_str(), RectOf(editor));
    // The cell shows the name: dark text on its light ground.
    const RECT cell = {g.left + 150 + 115 + 2, g.top + 20 * 3 + 2, g.left + 150 + 115 + 145 - 2, g.top + 20 * 4 - 2};
    const Picture shown = Grab(cell);
    int dark = 0;
    for (COLORREF c : shown.pixels)
        dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
    user.log.Line("name-cell", dark > 20 ? L"text" : L"empty");
    EXPECT_GT(dark, 20) << "the name's cell looks empty after Enter";
    HWND ok = FindChildByText(editor, L"OK");
    ASSERT_NE(nullptr, ok);
    HandClickAt(Centre(RectOf(ok)));
    HWND box = nullptr;
    WaitFor([&] {
        box = user.TopDialog([&](HWND w) { return ::GetWindow(w, GW_OWNER) == editor; });
        return box != nullptr || !::IsWindow(editor) || !::IsWindowVisible(editor);
    }, 20000);
    if (box) {
        user.LogDialog("ok-box", box);
        SaveScreenBmp(user.Artefact("j1939_ok_box.bmp").c_str(), RectOf(box));
        ::SetForegroundWindow(box);
        KeyReal(VK_RETURN);
        WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000);
        if (HWND cancel = FindChildByText(editor, L"Abbrechen"))
            HandClickAt(Centre(RectOf(cancel)));
        WaitFor([&] { return !::IsWindow(editor) || !::IsWindowVisible(editor); }, 10000);
    }
    // The project's own J1939 data may be refused for other reasons; the
    // name is not.
    const std::wstring refusal = box ? AllTexts(box) : L"";
    const bool nameRefused = refusal.find(L"Name") != std::wstring::npos ||
                             refusal.find(L"Drehzahl") != std::wstring::npos;
    user.log.Line("ok", !box ? L"taken" : nameRefused ? L"name refused" : L"refused for another reason");
    EXPECT_FALSE(nameRefused) << "OK refuses the name entered with Enter: " << Utf8(refusal);

    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    AltF4();
    user.log.Line("exit", L"Alt+F4");
    if (HWND save = WaitBox(user, L"Wollen Sie diese speichern?", 20000)) {
        user.LogDialog("save-box", save);
        if (HWND no = FindChildByText(save, L"Nein"))
            HandClickAt(Centre(RectOf(no)));
    }
    ExpectEnded(user, process);
}

// A page renamed through the tab's context menu is a change of the project:
// "Datei" -> "Beenden" asks whether to save it.
TEST(WindowPanes, RenamedPageIsAChangeThatBeendenAsksToSave)
{
    if (!RunsCase(L"rename"))
        GTEST_SKIP() << "run by panes_window.py beside the running program";
    ProgramUser user;
    Start(user);
    if (HasFatalFailure())
        return;
    HWND tabs = PageTabs(user);
    ASSERT_NE(nullptr, tabs) << "no page tabs";
    HandMoveTo(Centre(TabRect(tabs, user.pid, 0)));
    ::Sleep(30);
    Button(MOUSEEVENTF_RIGHTDOWN);
    Button(MOUSEEVENTF_RIGHTUP);
    HWND menu = user.WaitDialog([](HWND w) { return ClassOf(w) == L"#32768"; }, 20000);
    ASSERT_NE(nullptr, menu) << "a right click on the page's tab opens no menu";
    SaveScreenBmp(user.Artefact("rename_menu.bmp").c_str(), RectOf(menu));
    // Its first entry, "Aktive Seite umbenennen".
    KeyReal(VK_DOWN);
    KeyReal(VK_RETURN);
    HWND ask = user.WaitDialog([](HWND w) { return FindChild(w, 1011, L"Edit") != nullptr; }, 20000);
    ASSERT_NE(nullptr, ask) << "\"Aktive Seite umbenennen\" asks for no name";
    user.LogDialog("rename-box", ask);
    ASSERT_TRUE(WaitFor([&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(ask, nullptr), &info) &&
               info.hwndFocus == FindChild(ask, 1011, L"Edit");
    }, 20000)) << "the name field has no focus";
    // The whole old name is selected: typed over.
    TypeReal(L"Steuerung");
    SaveScreenBmp(user.Artefact("rename_box.bmp").c_str(), RectOf(ask));
    KeyReal(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return TabText(tabs, user.pid, 0) == L"Steuerung"; }, 20000))
        << "the tab shows " << Utf8(TabText(tabs, user.pid, 0));
    user.log.Line("tabs", TabText(tabs, user.pid, 0) + L"|" + TabText(tabs, user.pid, 1));
    WaitUntilIdle(user.pid, user.main);
    SaveScreenBmp(user.Artefact("rename_done.bmp").c_str(), RectOf(user.main));

    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    auto filePopup = [&] { return user.TopDialog([](HWND w) { return TextOf(w) == L"NOXMenu"; }); };
    KeyStateReal(VK_MENU, true);
    KeyReal('D');
    KeyStateReal(VK_MENU, false);
    ASSERT_TRUE(WaitFor([&] { return filePopup() != nullptr; }, 20000)) << "Alt+D opens no popup";
    KeyReal('B');
    user.log.Line("exit", L"Datei -> Beenden, Alt+D B");
    HWND save = WaitBox(user, L"Wollen Sie diese speichern?", 20000);
    if (!save)
        user.log.Line("save-box", ::IsWindow(user.main) ? L"(none, the window stays)" : L"(none, the window closed)");
    ASSERT_NE(nullptr, save) << "\"Beenden\" after a renamed page asks nothing";
    user.LogDialog("save-box", save);
    HWND no = FindChildByText(save, L"Nein");
    ASSERT_NE(nullptr, no);
    HandClickAt(Centre(RectOf(no)));
    ExpectEnded(user, process);
}
