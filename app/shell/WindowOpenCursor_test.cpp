// The wait cursor of an open from the main window, as the user sees it:
// Kelmio_Core.exe started as run.sh starts it (by app/shell/open_cursor_window.py,
// whose watcher on the X display records every change of the shown
// cursor), and this test as its user, in a process of its own, with real
// input only.
//
// First the user shows the watcher what the display's wait cursor and
// arrow look like: two small windows of its own whose class cursors are
// IDC_WAIT and IDC_ARROW, the pointer resting on each until the watcher
// has seen what the display shows there stand still (the arrow) or go
// round the same cycle twice (the moving wait cursor). Then it opens the
// project from the menu ("Datei" -> "Öffnen..."), types its path, puts the
// pointer on the sheet beside the file dialog, lets the watcher see the
// cursor there, and presses Return; from then on it looks at the
// sheet again and again until it shows the project's gates (their yellow
// fill), and writes the times (wall clock, milliseconds since 1970) of the
// Return, of the last look that still showed no gate and of the first that
// showed one into open_times.txt, for the script's comparison with the
// cursor changes. Once the program is idle again it asks the watcher for
// the arrow and closes the program with Alt+F4.
//
// The talk with the watcher goes through files in the bench folder: the
// user writes ask_<what>_<n>, the watcher answers with seen_<what>_<n>.
//
// KELMIO_OPEN_CURSOR: the project file (set by the script); KELMIO_ROAD_DIR:
// the bench folder.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>
#include <stdio.h>

using namespace winuser;

namespace {

// Wall-clock milliseconds since 1970, the clock of the watcher's times.
double EpochMs()
{
    FILETIME ft = {};
    ::GetSystemTimePreciseAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return (double)(t.QuadPart - 116444736000000000ULL) / 10000.0;
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::wstring ReadText(const std::wstring& path)
{
    std::ifstream in(Utf8(path).c_str(), std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::wstring(s.begin(), s.end());
}

bool WindowOpenCursorExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A question to the watcher and its answer ("" when none came).
std::wstring Ask(const std::wstring& dir, const std::wstring& what, int n, DWORD ms = 30000)
{
    const std::wstring tag = what + L"_" + std::to_wstring(n);
    const std::wstring answer = dir + L"\\seen_" + tag;
    {
        std::ofstream(Utf8(dir + L"\\ask_" + tag + L".tmp").c_str()) << "ask\n";
    }
    ::MoveFileExW((dir + L"\\ask_" + tag + L".tmp").c_str(), (dir + L"\\ask_" + tag).c_str(),
                  MOVEFILE_REPLACE_EXISTING);
    // The user's own windows keep answering while it waits.
    if (!WaitFor([&] {
            Pump();
            return WindowOpenCursorExists(answer);
        }, ms))
        return L"";
    return ReadText(answer);
}

LRESULT CALLBACK SampleProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, msg, wp, lp); }

// A small window of the user's whose class cursor is the system cursor id.
HWND SampleWindow(LPCWSTR cursor, const wchar_t* className, POINT at)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SampleProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, cursor);
    wc.hbrBackground = (HBRUSH)::GetStockObject(GRAY_BRUSH);
    wc.lpszClassName = className;
    ::RegisterClassW(&wc);
    HWND w = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, className, L"", WS_POPUP, at.x,
                               at.y, 64, 64, nullptr, nullptr, wc.hInstance, nullptr);
    ::ShowWindow(w, SW_SHOWNOACTIVATE);
    ::UpdateWindow(w);
    Pump();
    return w;
}

// The pointer rests at a place until the watcher has seen what the display
// shows there stand still (one picture), or go round in the same cycle
// twice (a moving cursor). Each question follows a move by a pixel within
// the place, which its window answers with its cursor again.
bool ShowCursorAt(ProgramUser& user, POINT at, const std::wstring& what)
{
    // The wait cursor goes round in about a second.
    const DWORD start = ::GetTickCount();
    for (int n = 1; ::GetTickCount() - start < 60000; ++n) {
        const POINT p = {at.x + n % 2, at.y};
        MoveMouseTo(p.x, p.y);
        WaitFor([&] {
            Pump();
            POINT now = {};
            return ::GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        }, 5000);
        Pump();
        const std::wstring answer = Ask(user.dir, what, n);
        if (answer.compare(0, 6, L"stable") == 0) {
            user.log.Line("cursor-" + Utf8(what), answer);
            return true;
        }
        if (answer.empty())
            break;
    }
    user.log.Line("cursor-" + Utf8(what), L"(not steady)");
    return false;
}

// The gates of the project are filled with this colour; an empty sheet
// shows none of it.
const COLORREF kGateFill = RGB(255, 255, 200);

size_t GatePixels(const Picture& p)
{
    return (size_t)std::count(p.pixels.begin(), p.pixels.end(), kGateFill);
}

} // namespace

TEST(WindowOpenCursor, WaitCursorFromTheChosenFileUntilTheSheetShowsTheProject)
{
    const std::wstring project = Env(L"KELMIO_OPEN_CURSOR");
    if (project.empty())
        GTEST_SKIP() << "run by open_cursor_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    WaitUntilIdle(user.pid, user.main);
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);

    // ---- what the display's wait cursor and arrow look like ---------------------------
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    HWND waitSample = SampleWindow(IDC_WAIT, L"KelmioWaitSample", POINT{cx - 160, cy - 80});
    HWND arrowSample = SampleWindow(IDC_ARROW, L"KelmioArrowSample", POINT{cx - 80, cy - 80});
    ASSERT_TRUE(waitSample && arrowSample);
    ASSERT_TRUE(ShowCursorAt(user, Centre(RectOf(arrowSample)), L"arrow"))
        << "the watcher saw no steady cursor over the arrow sample";
    ASSERT_TRUE(ShowCursorAt(user, Centre(RectOf(waitSample)), L"wait"))
        << "the watcher saw no steady cursor over the wait sample";
    ::DestroyWindow(waitSample);
    ::DestroyWindow(arrowSample);
    Pump();

    // ---- "Datei" -> "Öffnen...", the path typed ----------------------------------------
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);
    KeyStateReal(VK_MENU, true);
    KeyReal('D');
    KeyStateReal(VK_MENU, false);
    WaitUntilIdle(user.pid, user.main);
    KeyReal('F');
    HWND dialog = user.WaitDialog([](HWND w) { return ClassOf(w) == L"#32770" && ::GetWindow(w, GW_OWNER); });
    ASSERT_NE(nullptr, dialog) << "\"Datei\" -> \"Öffnen...\" shows no file dialog";
    user.log.Line("filedialog", TextOf(dialog));
    ASSERT_TRUE(WaitForNameField(dialog)) << "the file dialog's name field has no focus";
    TypeReal(project.c_str());
    WaitUntilIdle(user.pid, dialog);

    // The pointer on the sheet, beside the dialog.
    const RECT sheet = user.Sheet();
    ASSERT_GT(sheet.right - sheet.left, 200) << "no sheet in the main window";
    const RECT covered = RectOf(dialog);
    POINT rest = {-1, -1};
    for (POINT p : {POINT{sheet.left + 40, sheet.bottom - 40}, POINT{sheet.right - 40, sheet.bottom - 40},
                    POINT{sheet.left + 40, sheet.top + 40}, POINT{sheet.right - 40, sheet.top + 40}})
        if (!::PtInRect(&covered, p)) {
            rest = p;
            break;
        }
    ASSERT_GE(rest.x, 0) << "the file dialog covers the whole sheet";
    ASSERT_EQ(0u, GatePixels(Grab(sheet))) << "the sheet shows gates before the open";
    ASSERT_TRUE(ShowCursorAt(user, rest, L"before")) << "the watcher saw no steady cursor over the sheet";

    // ---- Return, and the sheet looked at until it shows the gates ------------------------
    const double returned = EpochMs();
    KeyReal(VK_RETURN);
    double lastEmpty[2] = {returned, returned}, firstShown[2] = {0, 0};
    int looks = 0;
    for (;;) {
        const double g0 = EpochMs();
        const size_t gates = GatePixels(Grab(user.Sheet()));
        const double g1 = EpochMs();
        ++looks;
        if (gates > 0) {
            firstShown[0] = g0;
            firstShown[1] = g1;
            break;
        }
        lastEmpty[0] = g0;
        lastEmpty[1] = g1;
        ASSERT_LT(g1 - returned, 180000.0) << "the sheet shows no gate 180 s after the Return";
    }
    {
        FILE* f = _wfopen((user.dir + L"\\open_times.txt").c_str(), L"w");
        ASSERT_NE(nullptr, f);
        fprintf(f, "return %.3f\nlast-empty %.3f %.3f\nfirst-shown %.3f %.3f\nlooks %d\n", returned, lastEmpty[0],
                lastEmpty[1], firstShown[0], firstShown[1], looks);
        fclose(f);
    }
    // The program done with the open: the title names the project and the
    // sheet holds still.
    WaitUntilIdle(user.pid, user.main, 60000);
    std::wstring stem = project.substr(project.find_last_of(L'\\') + 1);
    stem = stem.substr(0, stem.find_last_of(L'.'));
    EXPECT_TRUE(WaitFor([&] { return TextOf(user.main).find(stem) != std::wstring::npos; }, 30000))
        << "title after the open: " << Utf8(TextOf(user.main));
    user.log.Line("title", TextOf(user.main));
    Picture shown = Grab(sheet);
    WaitFor([&] {
        Picture again = Grab(sheet);
        const bool still = again.pixels == shown.pixels;
        shown = std::move(again);
        return still;
    }, 30000);
    SaveScreenBmp(user.Artefact("opened.bmp").c_str(), mainRect);
    // The watcher answers once it sees the arrow again (or after a minute).
    user.log.Line("after", Ask(user.dir, L"after", 1, 90000));

    // ---- the end: Alt+F4 ---------------------------------------------------------------
    const HWND main = user.main;
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    user.log.Line("end", ::IsWindow(main) ? L"open" : L"closed");
}
