// The CAN monitor in the running program (Kelmio_Core.exe started by
// app/bus/canmon_window.py with a project on its command line): this test
// is its user in a process of its own. It opens "CAN Datenverkehr" from the
// toolbar, tracks the variable "Wert181" with a double click on its name in
// the list of received variables, tells the script through a file that the
// monitor is open, waits for the script's word that python-can has sent its
// frames and the export files hold still, pictures the plot's drawing area
// (tracking.bmp, whose range labels the script reads), and closes the plot,
// the monitor and the program with the keyboard. What it saw goes into
// steps.txt.
//
// KELMIO_WINDOW_MONITOR: set by the script; KELMIO_ROAD_DIR: the bench folder.
#include "CanViewer.h"
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

TEST(WindowMonitor, EveryFrameReachesItsExportFile)
{
    if (Env(L"KELMIO_WINDOW_MONITOR").empty())
        GTEST_SKIP() << "run by canmon_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe";
    ASSERT_TRUE(WaitFor([&] { return TextOf(user.main).find(L"Monitordemo") != std::wstring::npos; }, 60000))
        << "the project named on the command line is not open: " << Utf8(TextOf(user.main));
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    const size_t linesBefore = ListBoxLines(user.Output()).size();

    user.Toolbar(TB_CAN_VIEWER);
    HWND monitor = user.WaitDialog([](HWND w) { return TextOf(w) == L"CAN Datenverkehr"; });
    ASSERT_NE(nullptr, monitor) << "\"CAN Datenverkehr\" opens no monitor";
    ::Sleep(500);
    SaveScreenBmp(user.Artefact("monitor_open.bmp").c_str(), RectOf(monitor));

    // The first line under the list's title row (20 pixels) is the first
    // identifier's variable; a double click on its name tracks it.
    HWND vars = FindChild(monitor, canview::CCanViewer::ID_RXVAR_GRID);
    ASSERT_NE(nullptr, vars) << "the monitor shows no list of received variables";
    RECT varsRect = RectOf(vars);
    // A person double-clicks once the window stands drawn: the program has
    // handled everything queued for it and waits for input. On a busy
    // machine a double click may still go unnoticed (two clicks too far
    // apart); a person then double-clicks again, which keeps the same
    // variable tracked.
    HWND plot = nullptr;
    for (int attempt = 0; attempt < 3 && !plot; ++attempt) {
        WaitUntilIdle(user.pid, monitor);
        DoubleClickAt(POINT{varsRect.left + 30, varsRect.top + 20 + canview::CCanViewer::LINE_HEIGHT / 2});
        plot = user.WaitDialog([](HWND w) { return TextOf(w) == L"Wert181"; }, 15000);
        if (!plot)
            user.log.Line("double-click-unanswered", std::to_wstring(attempt + 1));
    }
    ASSERT_NE(nullptr, plot) << "three double clicks on \"Wert181\" open no plot";
    user.log.Line("tracking", TextOf(plot));
    // The pointer rests outside the plot, so that no readout covers it.
    POINT away = {0, 0};
    const RECT plotRect = RectOf(plot);
    if (::PtInRect(&plotRect, away))
        away = POINT{::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1};
    MoveMouseTo(away.x, away.y);
    {
        std::ofstream(Utf8(user.dir + L"\\monitor_open").c_str()) << "open\n";
    }
    EXPECT_TRUE(WaitFor([&] { return Exists(user.dir + L"\\frames_sent"); }, 240000))
        << "the script did not say that its frames are sent";
    SaveScreenBmp(user.Artefact("monitor_frames.bmp").c_str(), RectOf(monitor));
    user.log.Line("monitor", AllTexts(monitor));
    {
        RECT client = {};
        ::GetClientRect(plot, &client);
        POINT origin = {0, 0};
        ::ClientToScreen(plot, &origin);
        ::OffsetRect(&client, origin.x, origin.y);
        SaveScreenBmp(user.Artefact("tracking.bmp").c_str(), client);
    }
    // The plot closes with Alt+F4.
    ::SetForegroundWindow(plot);
    WaitFor([&] { return ::GetForegroundWindow() == plot; }, 5000);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(plot); }, 30000)) << "the plot did not close";

    // The monitor closes with Alt+F4, then the program.
    ::SetForegroundWindow(monitor);
    WaitFor([&] { return ::GetForegroundWindow() == monitor; }, 5000);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(monitor) || !::IsWindowVisible(monitor); }, 30000))
        << "the monitor did not close";
    std::vector<std::wstring> lines = ListBoxLines(user.Output());
    for (size_t i = linesBefore; i < lines.size(); ++i)
        user.log.Line("output", lines[i]);
    // A click into the main window's header brings it to the front.
    const HWND main = user.main;
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000)) << "the main window is not in front";
    AltF4();
    if (!WaitFor([&] { return !::IsWindow(main); }, 15000)) {
        for (HWND w : ProgramWindows(user.pid))
            user.log.Line("left-open", ClassOf(w) + L" " + AllTexts(w));
        SaveScreenBmp(user.Artefact("not_closed.bmp").c_str(), RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                                                                    ::GetSystemMetrics(SM_CYSCREEN)});
        if (HWND box = user.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }))
            ADD_FAILURE() << "the window asks before it closes: " << Utf8(AllTexts(box));
    }
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    user.log.Line("end", L"closed");
}
