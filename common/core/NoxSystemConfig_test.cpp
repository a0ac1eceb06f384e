/*
 * Compares a CNoxSystemConfig snapshot with values asked from Windows within the same test, so
 * most checks hold whatever the user's settings are. The hit tests, however, need a display with
 * exactly one monitor, and one check expects that no screen saver is running. The second half
 * builds a small tree of real windows and lets CNoxWindowFinder find them by coordinate and by a
 * simulated mouse click. FinderWindows creates that tree and removes it at the end of each test.
 */
#include <gtest/gtest.h>
#include "NoxSystemConfig.h"
#include "NoxWindowFinder.h"
#include "CoreTestUtil.h"

namespace {

TEST(NoxSystemConfig, MonitorsAndWorkAreaMatchTheSystem)
{
    CNoxSystemConfig config;
    EXPECT_STREQ("CNoxSystemConfig", config.GetClass().c_str());
    EXPECT_STREQ("CNoxSystemConfig", config.ToString().c_str());

    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), config.GetMonitorCount());
    // Ends the test on an empty list, because GetMonitor(0) is dereferenced further down.
    ASSERT_GE(config.GetMonitorCount(), 1);
    bool primarySeen = false;
    for (int i = 0; i < config.GetMonitorCount(); ++i) {
        CNoxSystemConfig::MonitorInfo* m = config.GetMonitor(i);
        ASSERT_NE(nullptr, m);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        // Asks again through the stored handle, which shows that the handle and the rectangles
        // belong to the same monitor.
        ASSERT_TRUE(GetMonitorInfoW(m->hMonitor, &info));
        EXPECT_EQ(CNoxRect(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom),
                  m->rcMonitor);
        EXPECT_EQ(CNoxRect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom), m->rcWork);
        EXPECT_EQ((info.dwFlags & MONITORINFOF_PRIMARY) != 0, m->bPrimary);
        primarySeen = primarySeen || m->bPrimary;
    }
    EXPECT_TRUE(primarySeen);
    // Both ends of the range are tried: one before the first entry and one behind the last.
    EXPECT_EQ(nullptr, config.GetMonitor(-1));
    EXPECT_EQ(nullptr, config.GetMonitor(config.GetMonitorCount()));

    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(CNoxRect(work.left, work.top, work.right, work.bottom), config.GetPrimaryMonitorWorkArea());

    // The primary monitor of the test display starts at the origin.
    CNoxRect desktop = config.GetVirtualDesktop();
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), desktop.left);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), desktop.top);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), desktop.Width());
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), desktop.Height());

    HRGN region = config.GetVirtualDesktopCoveredRegion();
    ASSERT_NE(nullptr, region);
    RECT box;
    // An empty region would give NULLREGION. The bounding box may be compared with the desktop
    // rectangle even when monitors leave gaps, because the box spans them.
    EXPECT_NE(NULLREGION, GetRgnBox(region, &box));
    EXPECT_EQ(CNoxRect(box.left, box.top, box.right, box.bottom), desktop);
    // The region was made for the caller, who has to delete it.
    DeleteObject(region);

    // Reading again keeps the list as it was, not twice as long.
    config.Read();
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), config.GetMonitorCount());
    CNoxSystemConfig copy(config);
    EXPECT_EQ(config.GetMonitorCount(), copy.GetMonitorCount());
    EXPECT_EQ(config.GetMonitor(0)->rcMonitor, copy.GetMonitor(0)->rcMonitor);
}

TEST(NoxSystemConfig, CornerHitTestsOfTheMonitor)
{
    CNoxSystemConfig config;
    // With a second monitor, a point just outside the first could lie on the other one, and the -1
    // cases below would be wrong.
    ASSERT_EQ(1, config.GetMonitorCount()) << "the test display has one monitor";
    CNoxRect r = config.GetMonitor(0)->rcMonitor;
    // The right and bottom edges count as inside here, unlike in the Win32 function PtInRect. The
    // first points outside are therefore right + 1 and bottom + 1.
    struct Case
    {
        CNoxPoint point;
        int expected;
    } cases[] = {
        {CNoxPoint(r.left, r.top), 0},
        {CNoxPoint(r.right, r.top), 0},
        {CNoxPoint(r.left, r.bottom), 0},
        {CNoxPoint(r.right, r.bottom), 0}, // edges inclusive
        {CNoxPoint(r.right + 1, r.bottom), -1},
        {CNoxPoint(r.right, r.bottom + 1), -1},
        {CNoxPoint(r.left - 1, r.top), -1},
        {CNoxPoint(r.left, r.top - 1), -1},
        {r.Center(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, config.GetMonitorIDFromPoint(c.point)) << c.point.x << "," << c.point.y;
}

TEST(NoxSystemConfig, MetricSnapshotMatchesTheSystem)
{
    CNoxSystemConfig config;

    NONCLIENTMETRICSW ncm = {};
    // The same size that Read uses, so both calls fill the padded border width.
    ncm.cbSize = 504;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &ncm, 0));
    EXPECT_EQ(ncm.iBorderWidth, config.Metrics_GetSizingBorderSize());
    EXPECT_EQ(ncm.iScrollWidth, config.Metrics_GetVScrollWidth());
    EXPECT_EQ(ncm.iScrollHeight, config.Metrics_GetHScrollHeight());
    EXPECT_EQ(ncm.iPaddedBorderWidth, config.Metrics_GetPaddedBorderWidth());
    EXPECT_EQ(CNoxSize(ncm.iCaptionWidth, ncm.iCaptionHeight), config.Metrics_GetCaptionButtonSize());
    EXPECT_EQ(CNoxSize(ncm.iSmCaptionWidth, ncm.iSmCaptionHeight), config.Metrics_GetSmalLCaptionButtonSize());
    EXPECT_EQ(CNoxSize(ncm.iMenuWidth, ncm.iMenuHeight), config.Metrics_GetMenuBarButtonSize());
    EXPECT_GT(config.Metrics_GetVScrollWidth(), 0);
    // The getter returns the font by value; the temporary lives until the end of the statement,
    // long enough for the comparison.
    EXPECT_STREQ(ncm.lfCaptionFont.lfFaceName, config.Font_GetCaptionFont().lfFaceName);
    EXPECT_STREQ(ncm.lfMenuFont.lfFaceName, config.Font_GetMenuFont().lfFaceName);
    EXPECT_STREQ(ncm.lfStatusFont.lfFaceName, config.Font_GetTooltipFont().lfFaceName);
    EXPECT_STREQ(ncm.lfMessageFont.lfFaceName, config.Font_GetMessageBoxFont().lfFaceName);
    EXPECT_EQ(ncm.lfSmCaptionFont.lfHeight, config.Font_GetSmallCaptionFont().lfHeight);
    EXPECT_NE(0, config.Font_GetMessageBoxFont().lfFaceName[0]);

    ICONMETRICSW icons = {};
    icons.cbSize = sizeof(icons);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONMETRICS, sizeof(icons), &icons, 0));
    EXPECT_EQ(icons.iHorzSpacing, config.Icon_GetHorzSpacing());
    EXPECT_EQ(icons.iVertSpacing, config.Icon_GetVertSpacing());
    EXPECT_EQ(icons.iTitleWrap != 0, config.Icon_GetTitleWrap());
    EXPECT_STREQ(icons.lfFont.lfFaceName, config.Font_GetIconFont().lfFaceName);

    // The following settings are compared only if Windows answers the direct query, so a system
    // without one of them does not fail the test.
    BOOL on = FALSE;
    if (SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &on, 0)) {
        EXPECT_EQ(on != FALSE, config.GetScreenSaveingEnabled());
    }
    on = FALSE;
    if (SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &on, 0)) {
        EXPECT_EQ(on != FALSE, config.GetFontSmoothing());
    }
    on = FALSE;
    if (SystemParametersInfoW(SPI_GETBEEP, 0, &on, 0)) {
        EXPECT_EQ(on != FALSE, config.Input_GetWarningBeepEnabled());
    }
    UINT type = 0;
    if (SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0)) {
        // The getter is true for smoothing other than ClearType, so the comparison is !=.
        EXPECT_EQ(type != FE_FONTSMOOTHINGCLEARTYPE, config.GetFontSmoothingClearType());
    }
    // Only the twelve switch bits are ever set.
    EXPECT_EQ(0u, config.GetSwitches() & ~0xFFFull);

    int timeout = 0;
    if (SystemParametersInfoW(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0)) {
        EXPECT_EQ(timeout, config.GetScreenSaverTimeout());
    }
    HKL lang = nullptr;
    if (SystemParametersInfoW(SPI_GETDEFAULTINPUTLANG, 0, &lang, 0)) {
        EXPECT_EQ(lang, config.Input_GetDefaultInputLanguage());
    }

    EXPECT_EQ(GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER) + GetSystemMetrics(SM_CYCAPTION),
              CNoxSystemConfig::GetCaptionBarHeight(false));
    EXPECT_EQ(GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER) + GetSystemMetrics(SM_CYSMCAPTION),
              CNoxSystemConfig::GetCaptionBarHeight(true));
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // Both sides count logical processors.
    EXPECT_EQ((int)si.dwNumberOfProcessors, CNoxSystemConfig::GetProcessorCoreCount());
    EXPECT_GE(CNoxSystemConfig::GetProcessorCoreCount(), 1);
    // Holds as long as no screen saver covers the display during the run.
    EXPECT_FALSE(CNoxSystemConfig::GetScreenSaverRunning());
}

// ---- window finder --------------------------------------------------------

struct FinderWindows
{
    // The tree in screen coordinates: top covers (100, 100) to (400, 300), panel (110, 110) to
    // (260, 210), button inside it (130, 130) to (190, 160), and other (300, 110) to (350, 160).
    // The test points below are chosen from these areas.
    HWND top = nullptr;
    HWND panel = nullptr;
    HWND button = nullptr;
    HWND other = nullptr;

    FinderWindows()
    {
        // Topmost, so that ordinary windows do not cover the test points. A popup without a border
        // has its client area at its own corner, so the children's offsets count from (100, 100).
        // The system class needs no registration.
        top = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"finder", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
        // A panel with a button inside, and a second child beside the panel.
        panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 150, 100, top, nullptr, nullptr,
                                nullptr);
        button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE, 20, 20, 60, 30, panel, nullptr,
                                 nullptr, nullptr);
        other = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 200, 10, 50, 50, top, nullptr, nullptr,
                                nullptr);
        UpdateWindow(top);
    }
    // Destroying the top window takes its children along.
    ~FinderWindows() { DestroyWindow(top); }
};

TEST(ScreenWindowFinder, InnermostWindowUnderAPoint)
{
    KELMIO_REQUIRE_SCREEN();
    FinderWindows w;
    ASSERT_NE(nullptr, w.button);
    RECT r;
    GetWindowRect(w.button, &r);
    // The point lies in top, panel and button at once; the innermost of the three is expected.
    EXPECT_EQ(w.button, CNoxWindowFinder::GetWindowByScreenCoordinate(r.left + 5, r.top + 5));
    // The child search takes the edges as inside.
    EXPECT_EQ(w.button, CNoxWindowFinder::GetWindowByScreenCoordinate(r.left, r.top));
    GetWindowRect(w.panel, &r);
    // This is (255, 205), inside the panel but clear of the button, which ends at (190, 160).
    EXPECT_EQ(w.panel, CNoxWindowFinder::GetWindowByScreenCoordinate(r.right - 5, r.bottom - 5));
    GetWindowRect(w.other, &r);
    EXPECT_EQ(w.other, CNoxWindowFinder::GetWindowByScreenCoordinate(r.left + 5, r.top + 5));
    GetWindowRect(w.top, &r);
    // This is (280, 290), below both children, so only the top window itself is left.
    EXPECT_EQ(w.top, CNoxWindowFinder::GetWindowByScreenCoordinate(r.left + 180, r.bottom - 10));
}

TEST(ScreenWindowFinder, ClickGivesTheWindowUnderTheCursor)
{
    KELMIO_REQUIRE_SCREEN();
    FinderWindows w;
    RECT r;
    GetWindowRect(w.button, &r);
    // The press below carries no position and acts where the cursor stands, so the cursor is moved
    // onto the button first.
    SetCursorPos(r.left + 10, r.top + 10);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &in, sizeof(in));
    // Injected input arrives with a delay, so the key state is polled, at most 200 times 5 ms,
    // about one second. The bit 0x8000 means the button is down now.
    for (int i = 0; i < 200 && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); ++i)
        Sleep(5);
    bool down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    // Without the pressed button the wait would not end: never call it then.
    HWND found = down ? CNoxWindowFinder::GetWindowByMouseClick(nullptr, nullptr) : nullptr;
    // Released before any assertion can leave the test; otherwise the button would stay pressed
    // for the whole system and disturb later tests.
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(in));
    MSG msg;
    // Works off the messages the click has queued while the windows still exist.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    // Checked only now, after the cleanup, so a press that never arrived is reported as such and
    // not as a wrong window.
    ASSERT_TRUE(down);
    EXPECT_EQ(w.button, found);
}

} // namespace
