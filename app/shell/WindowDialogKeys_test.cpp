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

HWND FocusOf(HWND w)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(w, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// The dialog's control that holds the keyboard (a combo box for its edit
// part), or 0.
int FocusedId(HWND dialog)
{
    for (HWND f = FocusOf(dialog); f && f != dialog; f = ::GetParent(f))
        if (::GetParent(f) == dialog)
            return ::GetDlgCtrlID(f);
    return 0;
}

void ShiftTab()
{
    INPUT in[4] = {};
    for (INPUT& k : in)
        k.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_SHIFT;
    in[1].ki.wVk = VK_TAB;
    in[2].ki.wVk = VK_TAB;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_SHIFT;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, in, sizeof(INPUT));
}

std::wstring Ids(const std::vector<int>& ids)
{
    std::wstring out;
    for (int id : ids)
        out += (out.empty() ? L"" : L" ") + std::to_wstring(id);
    return out;
}

} // namespace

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
        if (HWND no = FindChildByText(box, L"&Nein") ? FindChildByText(box, L"&Nein") : FindChildByText(box, L"Nein"))
            ClickAt(Centre(RectOf(no)));
    }
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000)) << "the program's process did not end";
        ::CloseHandle(process);
    }
    user.log.Line("end", L"closed");
}
