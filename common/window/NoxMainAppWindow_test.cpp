/*
 * Exercises the frame with real windows: layout numbers, logo shape, mouse reports and the moving
 * of sibling controls. The fixture gives each test a fresh 800 x 600 host and a frame with fixed
 * settings, but leaves Startup to the test. The host is also the default receiver and collects the
 * reports, so sent mouse messages can be checked record by record. The expected rectangles follow
 * from the fixture's numbers and must change with them.
 */
#include <gtest/gtest.h>
#include "NoxMainAppWindow.h"
#include <atomic>
#include <thread>
#include <vector>

namespace {

const POINT kLogoLeft[] = {
#include "logo_polygon_left.inc"
};

// A host that records the frame's mouse reports.
class CReportHost : public CWnd
{
public:
    std::vector<CNoxMainAppWindow::MOUSEINFO> reports;
    // The record is copied because lParam points at the frame's own record, which the next event
    // overwrites.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 300 && lParam)
            reports.push_back(*(const CNoxMainAppWindow::MOUSEINFO*)lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class NoxMainAppWindowTest : public ::testing::Test
{
protected:
    CReportHost host;
    CNoxMainAppWindow frame;

    void SetUp() override
    {
        // WS_POPUP without further styles gives the host no border or caption, so its client area
        // is the full 800 x 600 that the tests calculate with.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"Hauptfenster", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr));
        // The built-in defaults of the profile.
        CNoxSettings* s = frame.GetSettings();
        s->N_ClientBorder = 4;
        s->N_cyHeader = 40;
        s->N_LogoFrameSize = 10;
        s->N_cxLogoDefault = 200;
        s->N_cyLogoDefault = 80;
        s->B_bLogoLeft = true;
        s->pLogoBitmap = nullptr;
    }
    void TearDown() override
    {
        // The frame's window goes first; the frame's destructor then finds none left to destroy.
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        host.DestroyWindow();
    }
};

TEST_F(NoxMainAppWindowTest, LayoutWithoutLogoBitmap)
{
    ASSERT_TRUE(frame.Startup(&host));
    EXPECT_FALSE(frame.Startup(&host)); // once only
    EXPECT_EQ(CNoxMainAppWindow::FRAME_ID, ::GetDlgCtrlID(frame.m_hWnd));
    wchar_t name[32] = {};
    ::GetWindowTextW(frame.m_hWnd, name, 32);
    EXPECT_STREQ(L"NoxMainApp", name);
    EXPECT_EQ(0x56000000u, (DWORD)::GetWindowLongW(frame.m_hWnd, GWL_STYLE) & 0xFF000000u);
    EXPECT_EQ(&host, frame.GetOwner());

    // 200 + 2 * 10 by 80 + 2 * 10. That height exceeds the configured 40 and so becomes the header
    // height.
    EXPECT_EQ(CRect(0, 0, 220, 100), frame.GetLogoRect());
    EXPECT_EQ(100, frame.GetHeaderHeight());
    // The area starts at 220 + 100 and is 470 wide; its bottom is 100 - 5.
    EXPECT_EQ(CRect(320, 5, 790, 95), frame.GetMenuRect());
    EXPECT_EQ(CRect(5, 101, 795, 595), frame.GetClientRect());

    frame.SetMenuHeight(30);
    frame.Update();
    EXPECT_EQ(CRect(320, 5, 790, 35), frame.GetMenuRect());
}

TEST_F(NoxMainAppWindowTest, LogoPolygonLeftAndMirroredRight)
{
    ASSERT_TRUE(frame.Startup(&host));
    POINT points[CNoxMainAppWindow::LOGO_POINTS];
    frame.GetLogoPolygon(points);
    ASSERT_EQ((size_t)CNoxMainAppWindow::LOGO_POINTS, sizeof(kLogoLeft) / sizeof(kLogoLeft[0]));
    for (int i = 0; i < CNoxMainAppWindow::LOGO_POINTS; ++i) {
        EXPECT_EQ(kLogoLeft[i].x, points[i].x) << "point " << i;
        EXPECT_EQ(kLogoLeft[i].y, points[i].y) << "point " << i;
    }

    // On the right edge of the 800 pixels wide frame: the mirror image.
    frame.GetSettings()->B_bLogoLeft = false;
    frame.Update();
    EXPECT_EQ(CRect(580, 0, 800, 100), frame.GetLogoRect());
    EXPECT_EQ(CRect(10, 5, 480, 95), frame.GetMenuRect());
    frame.GetLogoPolygon(points);
    for (int i = 0; i < CNoxMainAppWindow::LOGO_POINTS; ++i) {
        // Mirroring an x in an 800 pixels wide frame gives 800 - x, so one table serves both
        // sides: the outer edge at 0 becomes 800.
        EXPECT_EQ(800 - kLogoLeft[i].x, points[i].x) << "point " << i;
        EXPECT_EQ(kLogoLeft[i].y, points[i].y) << "point " << i;
    }
}

TEST_F(NoxMainAppWindowTest, MenuOnlyHasNoClientArea)
{
    ASSERT_TRUE(frame.Startup(&host));
    frame.SetMenuOnly(true);
    // The empty client rectangle, shrunk by 1 on each side, turns inside out.
    EXPECT_EQ(CRect(1, 1, -1, -1), frame.GetClientRect());
    RECT r;
    ::GetWindowRect(frame.m_hWnd, &r);
    EXPECT_EQ(100, r.bottom - r.top);
    EXPECT_EQ(800, r.right - r.left);
    frame.SetMenuOnly(false);
    EXPECT_EQ(CRect(5, 101, 795, 595), frame.GetClientRect());
}

TEST_F(NoxMainAppWindowTest, MouseReportsOutsideTheHeader)
{
    ASSERT_TRUE(frame.Startup(&host));
    // Over the header with an empty menu: nothing is reported.
    frame.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(400, 50));
    // The point lies in the header area (320, 5, 790, 95), so the move only takes the mouse
    // capture. The next move, at y 300, releases it and is reported.
    EXPECT_TRUE(host.reports.empty());
    frame.SendMessage(WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(400, 300));
    frame.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(401, 301));
    frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(402, 302));
    frame.SendMessage(WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(10, 120));
    frame.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(10, 120));
    POINT screen = {50, 200};
    ::ClientToScreen(frame.m_hWnd, &screen);
    frame.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(screen.x, screen.y));
    frame.SendMessage(WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));

    struct Expected
    {
        int xClient, yClient, x, y;
        UINT flags;
        WORD event;
    };
    // The client corner is (4, 100), so 400 becomes 396 and 300 becomes 200. Event codes are
    // combined bits: 0x21 is left and down, 0x408 is wheel and back.
    const Expected expected[] = {
        {396, 200, 400, 300, MK_SHIFT, 0x80},  {397, 201, 401, 301, MK_LBUTTON, 0x21}, {398, 202, 402, 302, 0, 0x11},
        {6, 20, 10, 120, MK_RBUTTON, 0x42},    {6, 20, 10, 120, MK_MBUTTON, 0x24},     {46, 100, 50, 200, 0, 0x408},
        {46, 100, 50, 200, 0, 0x300},
    };
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), host.reports.size());
    for (size_t i = 0; i < host.reports.size(); ++i) {
        const auto& got = host.reports[i];
        EXPECT_EQ(expected[i].xClient, got.xClient) << i;
        EXPECT_EQ(expected[i].yClient, got.yClient) << i;
        EXPECT_EQ(expected[i].x, got.x) << i;
        EXPECT_EQ(expected[i].y, got.y) << i;
        EXPECT_EQ(expected[i].flags, got.flags) << i;
        EXPECT_EQ(expected[i].event, got.event) << i;
    }
}

// The report carries an address: a receiver of another thread gets none.
TEST_F(NoxMainAppWindowTest, NoReportToAnotherThread)
{
    // Static because the window procedure is a lambda without captures, the only kind that
    // converts to a function pointer. The reset matters when the test is repeated in one process.
    static std::atomic<int> received{0};
    received = 0;
    std::atomic<HWND> other{nullptr};
    std::thread t([&] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 300)
                ++received;
            return ::DefWindowProcW(w, m, wp, lp);
        };
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FrameReportOtherThread";
        ::RegisterClassW(&wc);
        HWND w = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        other = w;
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
        ::DestroyWindow(w);
    });
    // The handle is published only after the window has been created, so the wait ends with a
    // usable receiver.
    while (!other)
        ::Sleep(1);
    CWnd receiver;
    receiver.Attach(other);
    ASSERT_TRUE(frame.Startup(&host));
    frame.SetMessageReceiver(&receiver, WM_USER + 300);
    frame.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    // Without Detach the receiver's destructor would try to destroy a window that belongs to the
    // other thread.
    receiver.Detach();
    ::PostThreadMessageW(::GetWindowThreadProcessId(other, nullptr), WM_QUIT, 0, 0);
    // After the join the counter can't change any more. The host's list stays empty too, because
    // SetMessageReceiver replaced the host as receiver.
    t.join();
    EXPECT_EQ(0, received.load());
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(NoxMainAppWindowTest, PushChildsLeavesTheFrame)
{
    CStatic a, b;
    ASSERT_TRUE(a.Create(L"a", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &host, 1));
    ASSERT_TRUE(b.Create(L"b", WS_CHILD | WS_VISIBLE, CRect(100, 200, 160, 220), &host, 2));
    ASSERT_TRUE(frame.Startup(&host));
    frame.PushChilds(&host, 5, 40);
    frame.PushChilds(nullptr, 5, 40); // nothing
    // Works on the handle because the frame's own GetWindowRect returns its stored rectangle, not
    // the real position. Mapping both corners gives host client coordinates.
    auto rectOf = [&](CWnd& w) {
        RECT r;
        ::GetWindowRect(w.m_hWnd, &r);
        ::MapWindowPoints(nullptr, host.m_hWnd, (POINT*)&r, 2);
        return CRect(r);
    };
    EXPECT_EQ(CRect(15, 50, 55, 70), rectOf(a));
    EXPECT_EQ(CRect(105, 240, 165, 260), rectOf(b));
    EXPECT_EQ(CRect(0, 0, 800, 600), rectOf(frame));
}

} // namespace
