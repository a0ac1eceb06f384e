// "Projektinfo" finished by keyboard in the running program: Kelmio_Core.exe
// started as run.sh starts it with a CANopen project on its command line
// (by app/shell/projectinfo_window.py), and this test as its user, in a
// process of its own, with real input only. The user opens the dialog from
// the toolbar and walks it with Tab: every control in reading order, the
// read-only "Hardwareinformation" box included, up to "Abbrechen" and "OK"
// and round to the first again; Shift+Tab walks back. A name typed and
// then Escape in the read-only box leaves the project's name as it was;
// a name typed and then Enter in the same box takes it ("OK" is the
// default button).
//
// KELMIO_WINDOW_DIALOGKEYS: set by the script; KELMIO_ROAD_DIR: the bench
// folder.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

const int TB_PROJECT_INFO = 8;


// The dialog's control that holds the keyboard (a combo box for its edit
// part), or 0.
int FocusedId(HWND dialog)
{
    for (HWND f = FocusOf(dialog); f && f != dialog; f = ::GetParent(f))
        if (::GetParent(f) == dialog)
            return ::GetDlgCtrlID(f);
    return 0;
}

void ShiftTab() { KeyWith(VK_SHIFT, VK_TAB); }

std::wstring Ids(const std::vector<int>& ids)
{
    std::wstring out;
    for (int id : ids)
        out += (out.empty() ? L"" : L" ") + std::to_wstring(id);
    return out;
}

} // namespace

namespace {

// ---- the dialogs of the menu bar ------------------------------------------------------

const int kMenuCell = 64;          // a title's cell on the bar
const int kMenuTextAbovePopup = 22; // from a title's text to the bar's lower edge


std::vector<HWND> MenuPopups(DWORD pid)
{
    std::vector<HWND> popups;
    for (HWND w : ProgramWindows(pid))
        if (TextOf(w) == L"NOXMenu")
            popups.push_back(w);
    return popups;
}

// The control that holds the keyboard: the dialog's child, or the child of
// a page the dialog holds (a child dialog Tab goes into).
int FocusedControl(HWND dialog)
{
    for (HWND f = FocusOf(dialog); f && f != dialog; f = ::GetParent(f)) {
        HWND parent = ::GetParent(f);
        if (parent == dialog || (parent && (::GetWindowLongW(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)))
            return ::GetDlgCtrlID(f);
    }
    return 0;
}

// A dialog of the menu bar: where its row is (the title's place on the bar,
// the rows and separators above it), its caption, and its controls in
// reading order (top to bottom, left to right; the shown page of a dialog
// with pages where it stands).
struct MenuDialog
{
    const wchar_t* row;
    int title;
    int rowsAbove;
    int separatorsAbove;
    const wchar_t* caption;
    std::vector<int> reading;
    // A field whose typed change Escape must leave untaken, or 0.
    int typed;
};

const std::vector<MenuDialog>& MenuDialogs()
{
    static const std::vector<MenuDialog> dialogs = {
        {L"Hardware -> CAN ProgID", 4, 2, 1, L"Neue ProgID:", {1091, 1092, IDCANCEL, IDOK}, 1092},
        {L"Bearbeiten -> Einstellungen", 1, 8, 2, L"Einstellungen",
         {1002, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120, IDCANCEL, 1161, IDOK}, 0},
    };
    return dialogs;
}

} // namespace

// Each dialog of the menu bar that needs no unit: Tab walks its controls in
// reading order and comes round, Shift+Tab goes back, Escape closes it as
// "Abbrechen" (a typed change is not taken), Enter takes the default
// button (a box that its command shows is answered). The program stays for
// the next case.
TEST(WindowDialogKeys, MenuDialogsByKeyboard)
{
    if (Env(L"KELMIO_WINDOW_DIALOGKEYS").empty())
        GTEST_SKIP() << "run by projectinfo_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);

    // Where the bar is: the popup of "Datei" (Alt+D) opens below its cell,
    // the first one; the rows are a line of the menu's font and 7 high, a
    // separator 3.
    KeyWith(VK_MENU, 'D');
    ASSERT_TRUE(WaitFor([&] { return MenuPopups(user.pid).size() == 1; }, 10000)) << "Alt+D opens no popup";
    const RECT first = RectOf(MenuPopups(user.pid).front());
    const POINT barBottomLeft = {first.left, first.top};
    KeyReal(VK_ESCAPE);
    WaitFor([&] { return MenuPopups(user.pid).empty(); }, 5000);
    KeyReal(VK_ESCAPE);
    WaitUntilIdle(user.pid, user.main);
    HFONT font = ::CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ oldFont = ::SelectObject(screen, font);
    SIZE line = {0, 0};
    ::GetTextExtentPoint32W(screen, L"Ag", 2, &line);
    ::SelectObject(screen, oldFont);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    const int rowHeight = line.cy + 7;

    auto closed = [&](HWND d) { return WaitFor([&] { return !::IsWindow(d) || !::IsWindowVisible(d); }, 20000); };
    for (const MenuDialog& m : MenuDialogs()) {
        SCOPED_TRACE(Utf8(m.row));
        auto open = [&]() -> HWND {
            ::SetForegroundWindow(user.main);
            WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
            const POINT title = {barBottomLeft.x + m.title * kMenuCell + kMenuCell / 2,
                                 barBottomLeft.y - kMenuTextAbovePopup};
            HWND popup = nullptr;
            auto opened = [&] {
                std::vector<HWND> p = MenuPopups(user.pid);
                return p.size() == 1 && RectOf(popup = p.front()).left == barBottomLeft.x + m.title * kMenuCell;
            };
            // The first click may only bring the main window to the front.
            ClickAt(title);
            if (!WaitFor(opened, 5000) && MenuPopups(user.pid).empty()) {
                WaitUntilIdle(user.pid, user.main);
                ClickAt(title);
            }
            if (!WaitFor(opened, 10000))
                return nullptr;
            const RECT shown = RectOf(popup);
            const int top = m.rowsAbove * rowHeight + m.separatorsAbove * 3;
            MoveMouseTo(title.x, shown.top + top + rowHeight / 2);
            WaitUntilIdle(user.pid, user.main, 5000);
            ClickAt(POINT{shown.left + (shown.right - shown.left) * 3 / 4, shown.top + top + rowHeight / 2});
            HWND d = user.WaitDialog([&](HWND w) { return TextOf(w) == m.caption; }, 30000);
            if (d) {
                WaitFor([&] { return ::GetForegroundWindow() == d && FocusedControl(d) != 0; }, 10000);
                WaitUntilIdle(user.pid, d);
            }
            return d;
        };
        auto press = [&](HWND d, WORD key, bool shift) {
            const int before = FocusedControl(d);
            if (shift)
                ShiftTab();
            else
                KeyReal(key);
            WaitFor([&] { return FocusedControl(d) != before; }, 3000);
            WaitUntilIdle(user.pid, d);
        };

        // ---- Tab round, Shift+Tab back ----------------------------------------------
        HWND dialog = open();
        ASSERT_NE(nullptr, dialog) << "the row opens no dialog";
        user.LogDialog("menu-dialog", dialog);
        const std::wstring texts = AllTexts(dialog);
        std::vector<int> walked = {FocusedControl(dialog)};
        for (size_t i = 0; i < m.reading.size(); ++i) {
            press(dialog, VK_TAB, false);
            walked.push_back(FocusedControl(dialog));
        }
        user.log.Line("tab", Ids(walked));
        SaveScreenBmp(user.Artefact(("menu_dialog_" + std::to_string(m.title) + ".bmp").c_str()).c_str(),
                      RectOf(dialog));
        const auto start = std::find(m.reading.begin(), m.reading.end(), walked.front());
        ASSERT_NE(m.reading.end(), start) << "first focus on control " << walked.front();
        std::vector<int> expected;
        for (size_t i = 0; i <= m.reading.size(); ++i)
            expected.push_back(m.reading[((size_t)(start - m.reading.begin()) + i) % m.reading.size()]);
        EXPECT_EQ(Utf8(Ids(expected)), Utf8(Ids(walked))) << "Tab";
        std::vector<int> back = {FocusedControl(dialog)};
        for (size_t i = 0; i < m.reading.size(); ++i) {
            press(dialog, VK_TAB, true);
            back.push_back(FocusedControl(dialog));
        }
        user.log.Line("shift-tab", Ids(back));
        std::vector<int> expectedBack(expected.rbegin(), expected.rend());
        EXPECT_EQ(Utf8(Ids(expectedBack)), Utf8(Ids(back))) << "Shift+Tab";

        // ---- Escape: closed, a typed change not taken ------------------------------
        if (m.typed) {
            for (size_t i = 0; i < m.reading.size() && FocusedControl(dialog) != m.typed; ++i)
                press(dialog, VK_TAB, false);
            KeyReal(VK_END);
            TypeReal(L"7");
            WaitFor([&] { return AllTexts(dialog) != texts; }, 5000);
        }
        KeyReal(VK_ESCAPE);
        EXPECT_TRUE(closed(dialog)) << "Escape leaves the dialog open";
        if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
            ::SetForegroundWindow(dialog);
            ClickAt(Centre(RectOf(::GetDlgItem(dialog, IDCANCEL))));
            ASSERT_TRUE(closed(dialog));
        }
        EXPECT_TRUE(user.NoDialog(10000)) << "a window after Escape";
        dialog = open();
        ASSERT_NE(nullptr, dialog) << "the row opens no dialog the second time";
        EXPECT_EQ(Utf8(texts), Utf8(AllTexts(dialog))) << "Escape took a change";

        // ---- Enter: the default button --------------------------------------------
        KeyReal(VK_RETURN);
        EXPECT_TRUE(closed(dialog)) << "Enter leaves the dialog open";
        if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
            ::SetForegroundWindow(dialog);
            ClickAt(Centre(RectOf(::GetDlgItem(dialog, IDCANCEL))));
            ASSERT_TRUE(closed(dialog));
        }
        user.log.Line("enter", ::IsWindow(dialog) && ::IsWindowVisible(dialog) ? L"open" : L"closed");
        // What "OK" does may end in a box of its own (no unit on the bus
        // for a new ProgID): it is answered, and then no window stays.
        if (!user.NoDialog(5000))
            user.AnswerBox("after-enter", 5000);
        EXPECT_TRUE(user.NoDialog(10000)) << "a window after Enter";
    }
}

TEST(WindowDialogKeys, ProjectInfoByKeyboard)
{
    if (Env(L"KELMIO_WINDOW_DIALOGKEYS").empty())
        GTEST_SKIP() << "run by projectinfo_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);

    auto open = [&]() -> HWND {
        user.Toolbar(TB_PROJECT_INFO);
        HWND d = user.WaitDialog([](HWND w) { return TextOf(w) == L"Projektinfo"; }, 30000);
        if (d) {
            WaitFor([&] { return ::GetForegroundWindow() == d && FocusedId(d) != 0; }, 10000);
            WaitUntilIdle(user.pid, d);
        }
        return d;
    };
    auto closed = [&](HWND d) { return WaitFor([&] { return !::IsWindow(d) || !::IsWindowVisible(d); }, 20000); };
    auto press = [&](HWND d, WORD key) {
        const int before = FocusedId(d);
        KeyReal(key);
        WaitFor([&] { return FocusedId(d) != before; }, 3000);
        WaitUntilIdle(user.pid, d);
    };
    auto tabTo = [&](HWND d, int id) {
        for (int i = 0; i < 20 && FocusedId(d) != id; ++i)
            press(d, VK_TAB);
        return FocusedId(d) == id;
    };

    // ---- Tab walks every control in reading order and round again ------------------
    HWND dialog = open();
    ASSERT_NE(nullptr, dialog) << "\"Projektinfo\" shows no dialog";
    user.LogDialog("projectinfo", dialog);
    const HWND nameEdit = ::GetDlgItem(dialog, 1013);
    ASSERT_NE(nullptr, nameEdit);
    const std::wstring name = TextOf(nameEdit);
    // Reading order: the left column (name, information, "Versionieren";
    // the history grid is no tab stop), the right column (hardware, its
    // information, the bus settings with the CANopen role beside the
    // protocol, ProgID, logic memory), then the bottom line, "Abbrechen"
    // left of "OK".
    const std::vector<int> reading = {1013, 1014, 1016, 1020, 1021, 1023, 1024,
                                      1025, 1151, 1027, 1028, IDCANCEL, IDOK};
    std::vector<int> walked = {FocusedId(dialog)};
    for (size_t i = 0; i < reading.size(); ++i) {
        press(dialog, VK_TAB);
        walked.push_back(FocusedId(dialog));
        if (walked.back() == IDOK)
            SaveScreenBmp(user.Artefact("projectinfo_tab_ok.bmp").c_str(), RectOf(dialog));
    }
    user.log.Line("tab", Ids(walked));
    // From wherever the dialog starts, the walk is the reading order, round.
    const auto start = std::find(reading.begin(), reading.end(), walked.front());
    ASSERT_NE(reading.end(), start) << "first focus on control " << walked.front();
    std::vector<int> expected;
    for (size_t i = 0; i <= reading.size(); ++i)
        expected.push_back(reading[((size_t)(start - reading.begin()) + i) % reading.size()]);
    EXPECT_EQ(Utf8(Ids(expected)), Utf8(Ids(walked)));
    // Shift+Tab walks back: from the read-only box to the hardware list.
    ASSERT_TRUE(tabTo(dialog, 1021)) << "Tab does not reach the \"Hardwareinformation\" box";
    SaveScreenBmp(user.Artefact("projectinfo_tab_box.bmp").c_str(), RectOf(dialog));
    ShiftTab();
    WaitFor([&] { return FocusedId(dialog) != 1021; }, 3000);
    EXPECT_EQ(1020, FocusedId(dialog)) << "Shift+Tab in the \"Hardwareinformation\" box";

    // ---- a new name, then Escape in the read-only box: nothing taken ---------------
    ASSERT_TRUE(tabTo(dialog, 1013));
    KeyReal(VK_END);
    TypeReal(L"X");
    WaitFor([&] { return TextOf(nameEdit) == name + L"X"; }, 5000);
    ASSERT_TRUE(tabTo(dialog, 1021));
    KeyReal(VK_ESCAPE);
    EXPECT_TRUE(closed(dialog)) << "Escape in the \"Hardwareinformation\" box leaves the dialog open";
    user.log.Line("escape", ::IsWindow(dialog) && ::IsWindowVisible(dialog) ? L"open" : L"closed");
    if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
        ::SetForegroundWindow(dialog);
        ClickAt(Centre(RectOf(::GetDlgItem(dialog, IDCANCEL))));
        ASSERT_TRUE(closed(dialog));
    }

    dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(name, TextOf(::GetDlgItem(dialog, 1013))) << "Escape took the typed name";

    // ---- a new name, then Enter in the read-only box: "OK" takes it ----------------
    ASSERT_TRUE(tabTo(dialog, 1013));
    KeyReal(VK_END);
    TypeReal(L"Y");
    WaitFor([&] { return TextOf(::GetDlgItem(dialog, 1013)) == name + L"Y"; }, 5000);
    ASSERT_TRUE(tabTo(dialog, 1021));
    KeyReal(VK_RETURN);
    EXPECT_TRUE(closed(dialog)) << "Enter in the \"Hardwareinformation\" box leaves the dialog open";
    user.log.Line("enter", ::IsWindow(dialog) && ::IsWindowVisible(dialog) ? L"open" : L"closed");
    if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
        ::SetForegroundWindow(dialog);
        ClickAt(Centre(RectOf(::GetDlgItem(dialog, IDCANCEL))));
        ASSERT_TRUE(closed(dialog));
    }

    dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(name + L"Y", TextOf(::GetDlgItem(dialog, 1013))) << "Enter did not take the typed name";
    user.log.Line("name", TextOf(::GetDlgItem(dialog, 1013)));
    // Escape where the dialog starts cancels as well.
    KeyReal(VK_ESCAPE);
    EXPECT_TRUE(closed(dialog)) << "Escape leaves the dialog open";

    // ---- the end: Alt+F4, the changed project not saved ----------------------------
    const HWND main = user.main;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(main);
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000));
    AltF4();
    if (HWND box = user.WaitDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }, 10000)) {
        user.LogDialog("close-box", box);
        if (HWND no = FindChildByText(box, L"&Nein") ? FindChildByText(box, L"&Nein") : FindChildByText(box, L"Nein")) {
            ClickAt(Centre(RectOf(no)));
            // Under a whole suite's load the first click on a box that has
            // just come up is now and then lost (the question boxes' own
            // cases follow that); this case is about the dialogs' keys, so
            // the user notes it and clicks once more.
            if (!WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 15000)) {
                user.log.Line("close-box", L"the first click on Nein was lost");
                ClickAt(Centre(RectOf(no)));
            }
        }
    }
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000)) << "the program's process did not end";
        ::CloseHandle(process);
    }
    user.log.Line("end", L"closed");
}
