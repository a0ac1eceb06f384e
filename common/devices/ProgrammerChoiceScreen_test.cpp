// The pick list with which the external-tools back end asks for the
// processor (the library's value list), on the screen: its texts, a choice
// and a cancel.
#include "ProgrammerClassic.h"
#include "ProgrammerTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include <gtest/gtest.h>

namespace {

// The dialog comes up on another thread at an unknown moment, so this polls every 50 ms, 200 times
// at most (about ten seconds), and then gives null.
HWND WaitForDialog(DWORD thread)
{
    for (int i = 0; i < 200; ++i) {
        HWND found = coretest::VisibleThreadDialog(thread);
        if (found)
            return found;
        Sleep(50);
    }
    return nullptr;
}

// Finds the first descendant window of the class, ignoring case, or null; returning FALSE from the
// lambda ends the enumeration at the match.
HWND ChildOfClass(HWND parent, LPCWSTR cls)
{
    struct FIND
    {
        LPCWSTR cls;
        HWND found;
    } find = {cls, nullptr};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM out) {
            FIND* f = (FIND*)out;
            wchar_t c[32];
            GetClassNameW(h, c, 32);
            if (_wcsicmp(c, f->cls) == 0) {
                f->found = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.found;
}

// Runs the modal pick list on a thread of its own, so that the test thread stays free to operate
// it. The test reads chosen only after joining the worker, which is why a plain CString is enough
// there.
struct ChoiceRun
{
    std::atomic<DWORD> thread{0};
    // Stays -1 until the chooser returns, then 1 for a choice and 0 for a cancel.
    std::atomic<int> answer{-1};
    CString chosen;
    std::thread worker;

    explicit ChoiceRun(CProgrammerClassic::PFN_CHOOSEPROCESSOR chooser)
    {
        worker = std::thread([this, chooser] {
            thread = GetCurrentThreadId();
            CStringArray values;
            for (LPCWSTR v : {L"24HJ64GP504", L"24HJ256GP610", L"24HJ256GP610A", L"18F67K22"})
                values.Add(v);
            answer = chooser(nullptr, L"Prozessor", L"Bitte wählen Sie den zu programmierenden Prozessor aus.",
                             values, chosen)
                         ? 1
                         : 0;
        });
        // WaitForDialog needs the worker's id, so the constructor returns only when it is known; a
        // valid thread id is not 0.
        while (!thread)
            Sleep(5);
    }
    ~ChoiceRun()
    {
        // Not joinable when the test has already joined. Destroying a std::thread that is still
        // joinable would end the process.
        if (worker.joinable())
            worker.join();
    }
};

} // namespace

TEST(ScreenProgrammerChoice, ListShowsTheProcessorsAndGivesTheChosenOne)
{
    KELMIO_REQUIRE_SCREEN();
    // Setting null hands back the chooser in force, or the built-in list if none was set.
    CProgrammerClassic::PFN_CHOOSEPROCESSOR chooser = CProgrammerClassic::SetProcessorChooser(nullptr);
    // Whatever was set before comes back when the test ends.
    struct Restore
    {
        CProgrammerClassic::PFN_CHOOSEPROCESSOR chooser;
        ~Restore() { CProgrammerClassic::SetProcessorChooser(chooser); }
    } restore{chooser};
    {
        ChoiceRun run(chooser);
        HWND dialog = WaitForDialog(run.thread);
        ASSERT_NE(nullptr, dialog);
        wchar_t text[256];
        GetWindowTextW(dialog, text, 256);
        EXPECT_STREQ(L"Prozessor", text);
        HWND list = ChildOfClass(dialog, L"ListBox");
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(4, (int)SendMessageW(list, LB_GETCOUNT, 0, 0));
        // The list keeps the order of the values, so index 3 is the fourth processor.
        SendMessageW(list, LB_GETTEXT, 3, (LPARAM)text);
        EXPECT_STREQ(L"18F67K22", text);
        SendMessageW(list, LB_SETCURSEL, 3, 0);
        SetForegroundWindow(dialog);
        // The redraw and the pause let the selection reach the screen before the picture is saved
        // and pixels are read.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);

        RECT r;
        GetWindowRect(dialog, &r);
        ASSERT_TRUE(SaveScreenBmp("..\\programmer_choice.bmp", r));
        // The chosen line is drawn in the selection colour, the first one on
        // the list's own background.
        auto pixelOfItem = [&](int index) {
            RECT item;
            SendMessageW(list, LB_GETITEMRECT, index, (LPARAM)&item);
            // A point near the right edge, to keep off the text. The item's rectangle is in client
            // coordinates, so it is converted before reading from the screen.
            POINT p = {item.right - 4, (item.top + item.bottom) / 2};
            ClientToScreen(list, &p);
            HDC screen = GetDC(nullptr);
            COLORREF c = GetPixel(screen, p.x, p.y);
            ReleaseDC(nullptr, screen);
            return c;
        };
        EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), pixelOfItem(3));
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixelOfItem(0));

        // Posted, not sent, so the test thread does not wait inside the dialog's handler; the join
        // then waits for the chooser's return.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        run.worker.join();
        EXPECT_EQ(1, run.answer.load());
        EXPECT_EQ(L"18F67K22", run.chosen.Std());
    }
    {
        ChoiceRun run(chooser);
        HWND dialog = WaitForDialog(run.thread);
        ASSERT_NE(nullptr, dialog);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        run.worker.join();
        EXPECT_EQ(0, run.answer.load());
    }
}
