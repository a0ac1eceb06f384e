/*
 * Drives the busy indicator the way a long handler would: a test makes a host window, creates the
 * indicator over it, keeps its own thread from pumping messages, and then checks what the drawing
 * thread and the destructor did. The evidence is of two kinds: messages that recording windows log
 * once the queue is pumped again, and pixels read back from the screen. Tests that read pixels or
 * give real input start with WINDOW_REQUIRE_SCREEN; the others manage with windows that are not
 * shown. Window rectangles, indicator sizes and the probed points belong together, so changing one
 * means working out the others again.
 */
#include <gtest/gtest.h>
#include "QorWorkIndicator.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <math.h>
#include <string>

namespace {

// Blue is not grey, so IsGrey tells a dot from bare background. Its red and green are both 0,
// though, so a test for equal red and green alone would accept the background.
const COLORREF kHostColour = RGB(0, 0, 255);

// Adds no state; it only opens the protected thread object and run flag to the tests and inherits
// the constructors unchanged.
class CExposedIndicator : public CQorWorkIndicator
{
public:
    using CQorWorkIndicator::CQorWorkIndicator;
    CWinThread* ThreadObject() const { return m_pThread; }
    // The flag is atomic, so a test may poll it while the drawing thread changes it.
    bool Running() const { return m_bRun; }
};

// A window that records the messages the test cares about.
class CRecordingWnd : public CWnd
{
public:
    // Borrowed, and null for a window that only serves as a surface. A log has to stay alive as
    // long as its window can receive messages, hence its declaration ahead of the windows.
    TestMsgSequence* m_pLog = nullptr;
    std::string m_strName;
    // Logs first and then passes the message on, so the entries stand in order of arrival and the
    // window still behaves normally. MAKEWPARAM(1020, BN_CLICKED), for example, is logged by a
    // window named host as "host WM_COMMAND 1020 code 0".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_pLog) {
            if (message == WM_COMMAND)
                m_pLog->Add(m_strName + " WM_COMMAND " + std::to_string(LOWORD(wParam)) + " code " +
                            std::to_string(HIWORD(wParam)));
            else if (message == WM_TIMER)
                m_pLog->Add(m_strName + " WM_TIMER " + std::to_string(wParam));
            else if (message == WM_LBUTTONDOWN)
                m_pLog->Add(m_strName + " WM_LBUTTONDOWN");
            else if (message == WM_LBUTTONUP)
                m_pLog->Add(m_strName + " WM_LBUTTONUP");
            else if (message == WM_KEYDOWN)
                m_pLog->Add(m_strName + " WM_KEYDOWN " + std::to_string(wParam));
            else if (message == WM_NOTIFY)
                m_pLog->Add(m_strName + " WM_NOTIFY");
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Make(const wchar_t* title, DWORD style, CRect rect, CWnd* parent, TestMsgSequence* log, const char* name)
    {
        // Made once and shared: equal arguments make AfxRegisterWndClass return the same class
        // again, so the brush has to live as long as that class.
        static HBRUSH blue = ::CreateSolidBrush(kHostColour);
        // Set before CreateEx, because creating the window already runs WindowProc.
        m_pLog = log;
        m_strName = name;
        LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), blue, nullptr);
        if (parent)
            return CreateEx(0, cls, title, style | WS_CHILD, rect, parent, 77) != FALSE;
        return CreateEx(0, cls, title, style, rect, nullptr, 0) != FALSE;
    }
};

// The owner's thread busy for ms milliseconds, not looking at its queue.
void BusyFor(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32. Sleep dispatches no posted messages, so whatever is queued meanwhile waits there.
    while (::GetTickCount() - start < ms)
        ::Sleep(5);
}

} // namespace

TEST(QorWorkIndicator, ProgressIsKeptWithinZeroAndHundred)
{
    // A null host starts no thread, so the limits can be checked without a window.
    CQorWorkIndicator indicator(nullptr, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    EXPECT_EQ(0.0, indicator.GetProgress());
    struct
    {
        // The order matters: -5 follows a kept 100, so reading 0 shows that a low value is moved
        // to the limit and not just ignored.
        double given, kept;
    } cases[] = {{150.0, 100.0}, {-5.0, 0.0}, {42.5, 42.5}, {100.0, 100.0}, {0.0, 0.0}};
    for (const auto& c : cases) {
        indicator.SetProgress(c.given);
        EXPECT_EQ(c.kept, indicator.GetProgress()) << c.given;
    }
}

TEST(QorWorkIndicator, WithoutAHostWindowItIsInert)
{
    CWnd noWindow;
    // The two ways of having no window: no object at all, and an object without a handle. Deleting
    // each indicator also runs the destructor with no thread to wait for.
    for (CWnd* host : {(CWnd*)nullptr, &noWindow}) {
        CExposedIndicator* indicator = new CExposedIndicator(host, CQorWorkIndicator::INDICATOR_RING, 40, 40, true);
        EXPECT_EQ(nullptr, indicator->ThreadObject());
        EXPECT_FALSE(indicator->Running());
        delete indicator;
    }
}

TEST(QorWorkIndicator, TheThreadHasEndedWhenItIsDestroyed)
{
    CRecordingWnd host;
    ASSERT_TRUE(host.Make(L"Host", WS_POPUP, CRect(0, 0, 100, 100), nullptr, nullptr, "host"));
    // Several rounds: an end that is only near the destruction shows in some.
    for (int round = 0; round < 20; round++) {
        // Goes through the enumerators 1 to 4 in turn, so twenty rounds give each type five; round
        // 5, for example, takes 2, the six dots.
        auto type = (CQorWorkIndicator::IndicatorType)(1 + round % 4);
        CExposedIndicator* indicator = new CExposedIndicator(&host, type, 10, 40, false);
        ASSERT_NE(nullptr, indicator->ThreadObject());
        indicator->SetProgress(30);
        HANDLE thread = nullptr;
        // The indicator deletes its thread object, and the handle in it goes too. The duplicate
        // stays valid after that, and SYNCHRONIZE is all the right a wait needs.
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), indicator->ThreadObject()->m_hThread,
                                      ::GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0));
        ::Sleep(20);
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(thread, 0)) << "the thread runs until the end";
        delete indicator;
        // A timeout of 0 asks for the state at this moment. A longer wait would let a thread pass
        // that ends shortly after the destructor has returned.
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, ::WaitForSingleObject(thread, 0)) << "round " << round << ", type " << type;
        ::CloseHandle(thread);
    }
    host.DestroyWindow();
}

TEST(QorWorkIndicator, AHostThatGoesAwayEndsTheThread)
{
    CRecordingWnd host;
    ASSERT_TRUE(host.Make(L"Host", WS_POPUP, CRect(0, 0, 100, 100), nullptr, nullptr, "host"));
    CExposedIndicator indicator(&host, CQorWorkIndicator::INDICATOR_DOTS12, 10, 40, true);
    // Only the window goes; the CWnd object lives on, and the indicator is still in scope. So the
    // run flag has to fall without the destructor's help.
    host.DestroyWindow();
    DWORD start = ::GetTickCount();
    // Leaves as soon as the flag falls; the three seconds only keep a failing run from hanging.
    while (indicator.Running() && ::GetTickCount() - start < 3000)
        ::Sleep(5);
    EXPECT_FALSE(indicator.Running());
}

// Posted commands, notifications and timers given to the host during the
// operation still arrive after it; clicks and keys queued for the host and
// its children meanwhile are thrown away; another window keeps its input.
TEST(QorWorkIndicator, QueuedInputIsDroppedPostedMessagesArrive)
{
    TestMsgSequence log;
    CRecordingWnd host, child, other;
    ASSERT_TRUE(host.Make(L"Host", WS_POPUP, CRect(0, 0, 200, 200), nullptr, &log, "host"));
    ASSERT_TRUE(child.Make(L"Kind", WS_VISIBLE, CRect(0, 0, 50, 50), &host, &log, "child"));
    ASSERT_TRUE(other.Make(L"Andere", WS_POPUP, CRect(0, 0, 50, 50), nullptr, &log, "other"));
    // The second pass posts the same messages without the flag, which proves that the input
    // missing from the first pass would otherwise have arrived.
    for (bool clear : {true, false}) {
        log.Clear();
        {
            // The inner scope ends the indicator before anything is pumped, so its destructor
            // finds the messages still in the queue.
            CQorWorkIndicator indicator(&host, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, clear);
            host.PostMessage(WM_COMMAND, MAKEWPARAM(1020, BN_CLICKED), 0);
            host.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            host.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
            child.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
            // A posted WM_TIMER is queued like any other posted message, so its place in the
            // expected order is fixed.
            host.PostMessage(WM_TIMER, 7, 0);
            other.PostMessage(WM_KEYDOWN, VK_SPACE, 1);
            BusyFor(150);
        }
        // Waits for the number of entries expected: three when input is dropped, six when it is
        // kept.
        ASSERT_TRUE(PumpUntil([&] { return log.Entries().size() >= (clear ? 3u : 6u); }, 2000));
        // Pumps on for the full 100 ms, since the condition is never true; a surplus message would
        // then appear in the log and fail the match.
        PumpUntil([] { return false; }, 100);
        if (clear)
            EXPECT_TRUE(log.Matches({"host WM_COMMAND 1020 code 0", "host WM_TIMER 7", "other WM_KEYDOWN 32"}));
        else
            EXPECT_TRUE(log.Matches({"host WM_COMMAND 1020 code 0", "host WM_LBUTTONDOWN", "host WM_LBUTTONUP",
                                     "child WM_KEYDOWN 13", "host WM_TIMER 7", "other WM_KEYDOWN 32"}));
    }
    other.DestroyWindow();
    host.DestroyWindow();
}

// ---- on the screen ------------------------------------------------------

namespace {
// Three equal channels; black and white count as grey too.
bool IsGrey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }
} // namespace

// Twelve dots of radius 5 on a circle of radius 20 around the host's middle,
// and the progress ring (radius 20 - 5/2 - 5 - 2 = 11) with its right half
// done at 50 per cent.
TEST(ScreenWorkIndicator, TwelveDotsOnTheRingAndTheProgress)
{
    WINDOW_REQUIRE_SCREEN();
    // A popup is not drawn into: the host is a child of one.
    CRecordingWnd frame, host;
    ASSERT_TRUE(frame.Make(L"Rahmen", WS_POPUP | WS_VISIBLE, CRect(300, 200, 500, 400), nullptr, nullptr, "frame"));
    ::SetWindowPos(frame.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(host.Make(L"Host", WS_VISIBLE, CRect(20, 20, 180, 180), &frame, nullptr, "host"));
    // Paints at once, and the pumping afterwards lets the desktop catch up. Without it the
    // comparisons with kHostColour could read what was on the screen before.
    frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 200);
    CRect client;
    host.GetClientRect(&client);
    CPoint centre((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    host.ClientToScreen(&centre);
    // Neither colour is grey or the host's blue, so a pixel can be assigned to dot, done part,
    // ring or background without doubt.
    const COLORREF done = RGB(255, 0, 0), ring = RGB(0, 160, 0);
    {
        CQorWorkIndicator indicator(&host, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        indicator.SetProgressColors(done, ring);
        indicator.SetProgress(50);
        BusyFor(300);
        HDC screen = ::GetDC(nullptr);
        // Sine goes to x and cosine to y, and y grows downwards: 0 degrees is below the middle and
        // 90 to its right. At 30 degrees and radius 20 the offset is (10, 17). Adding 0.5 before
        // floor rounds negative offsets to the nearest pixel as well.
        auto at = [&](double degrees, double radius) {
            double a = degrees * 0.01745327;
            return ::GetPixel(screen, centre.x + (int)floor(sin(a) * radius + 0.5),
                              centre.y + (int)floor(cos(a) * radius + 0.5));
        };
        for (int i = 0; i < 12; i++) {
            double degrees = i * 30.0;
            // A dot of radius 5 centred at 20 reaches from 15 to 25, so 17 and 23 lie inside it
            // and 27 outside.
            for (double r : {20.0, 17.0, 23.0})
                EXPECT_TRUE(IsGrey(at(degrees, r))) << "dot " << i << " at radius " << r << ": " << std::hex
                                                    << at(degrees, r);
            for (double r : {27.0})
                EXPECT_EQ(kHostColour, at(degrees, r)) << "beside dot " << i << " at radius " << r;
            // Between two dots, on the circle, the dots just touch; half-way
            // between inner circle and ring there is nothing.
            EXPECT_EQ(kHostColour, at(degrees + 15, 27.0));
        }
        // The middle stays free; the progress ring lies at radius 11.
        EXPECT_EQ(kHostColour, ::GetPixel(screen, centre.x, centre.y));
        EXPECT_EQ(done, ::GetPixel(screen, centre.x + 11, centre.y)) << "right: done";
        // The offset (8, 8) is about 11.3 from the middle, so it is a diagonal point of the same
        // ring.
        EXPECT_EQ(done, ::GetPixel(screen, centre.x + 8, centre.y + 8)) << "lower right: done";
        EXPECT_EQ(ring, ::GetPixel(screen, centre.x - 11, centre.y)) << "left: still to do";
        EXPECT_EQ(ring, ::GetPixel(screen, centre.x - 8, centre.y - 8)) << "upper left: still to do";
        ::ReleaseDC(nullptr, screen);
    }
    // Gone with the indicator: the host is painted again.
    PumpUntil([] { return false; }, 100);
    HDC screen = ::GetDC(nullptr);
    // The place of dot 0, straight below the middle, which was grey while the indicator lived.
    EXPECT_EQ(kHostColour, ::GetPixel(screen, centre.x, centre.y + 20));
    ::ReleaseDC(nullptr, screen);
    host.DestroyWindow();
    frame.DestroyWindow();
}

// A click on the host and a key while the owner works are real input queued
// for the host's thread; they do not reach the host afterwards.
TEST(ScreenWorkIndicator, ClicksAndKeysDuringTheOperationAreDropped)
{
    WINDOW_REQUIRE_SCREEN();
    TestMsgSequence log;
    CRecordingWnd host;
    ASSERT_TRUE(host.Make(L"Host", WS_POPUP | WS_VISIBLE, CRect(300, 200, 500, 400), nullptr, &log, "host"));
    ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(host.GetSafeHwnd());
    // Real keys go to the window with the focus, so without this the space key would not be queued
    // for the host.
    host.SetFocus();
    PumpUntil([] { return false; }, 200);
    ::SetCursorPos(320, 220);
    PumpUntil([] { return false; }, 100);
    // Drops whatever showing and activating the window has logged.
    log.Clear();
    {
        CQorWorkIndicator indicator(&host, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        host.PostMessage(WM_COMMAND, MAKEWPARAM(1020, BN_CLICKED), 0);
        // Client point (20, 20) of a borderless popup at (300, 200) is (320, 220) on the screen,
        // where the cursor already rests.
        ClickReal(host.GetSafeHwnd(), 20, 20);
        KeyReal(VK_SPACE);
        host.PostMessage(WM_TIMER, 7, 0);
        BusyFor(300);
    }
    // The absence of input cannot be waited for, so the full time is pumped.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(log.Matches({"host WM_COMMAND 1020 code 0", "host WM_TIMER 7"}));
    // Afterwards input reaches the host again.
    log.Clear();
    ClickReal(host.GetSafeHwnd(), 20, 20);
    EXPECT_TRUE(PumpUntil([&] { return log.Entries().size() >= 2; }, 2000));
    EXPECT_TRUE(log.Matches({"host WM_LBUTTONDOWN", "host WM_LBUTTONUP"}));
    host.DestroyWindow();
}

// A hidden host in a visible window: the dots go into the window, at the
// host's place.
TEST(ScreenWorkIndicator, AHiddenHostDrawsIntoItsVisibleParent)
{
    WINDOW_REQUIRE_SCREEN();
    // The popup frame is not drawn into; the panel inside it is.
    CRecordingWnd frame, panel, host;
    ASSERT_TRUE(frame.Make(L"Rahmen", WS_POPUP | WS_VISIBLE, CRect(300, 200, 500, 400), nullptr, nullptr, "frame"));
    ::SetWindowPos(frame.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(panel.Make(L"Feld", WS_VISIBLE, CRect(10, 10, 190, 190), &frame, nullptr, "panel"));
    // Style 0 leaves out WS_VISIBLE, so this child is never shown although its parent is.
    ASSERT_TRUE(host.Make(L"Host", 0, CRect(50, 30, 170, 150), &panel, nullptr, "host"));
    frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 200);
    // The host's rectangle in panel coordinates, with its middle at (110, 90). With the panel at
    // (10, 10) in a frame at (300, 200) that is (420, 300) on the screen.
    CRect place(50, 30, 170, 150);
    panel.ClientToScreen(&place);
    CPoint centre = place.CenterPoint();
    {
        CQorWorkIndicator indicator(&host, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, false);
        BusyFor(300);
        HDC screen = ::GetDC(nullptr);
        for (int i = 0; i < 12; i++) {
            double a = i * 30 * 0.01745327;
            COLORREF c = ::GetPixel(screen, centre.x + (int)floor(sin(a) * 20 + 0.5),
                                    centre.y + (int)floor(cos(a) * 20 + 0.5));
            EXPECT_TRUE(IsGrey(c)) << "dot " << i << ": " << std::hex << c;
        }
        EXPECT_EQ(kHostColour, ::GetPixel(screen, centre.x, centre.y));
        ::ReleaseDC(nullptr, screen);
    }
    // Destroying the frame destroys the panel and the host inside it as well.
    frame.DestroyWindow();
}

// The colour ring: 36 segments of radius 20 and pen width 10, red equal to
// green, blue rising; the middle free.
TEST(ScreenWorkIndicator, TheRingTurnsAroundTheMiddle)
{
    WINDOW_REQUIRE_SCREEN();
    CRecordingWnd frame, host;
    ASSERT_TRUE(frame.Make(L"Rahmen", WS_POPUP | WS_VISIBLE, CRect(300, 200, 500, 400), nullptr, nullptr, "frame"));
    ::SetWindowPos(frame.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(host.Make(L"Host", WS_VISIBLE, CRect(20, 20, 180, 180), &frame, nullptr, "host"));
    frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 200);
    CRect client;
    host.GetClientRect(&client);
    CPoint centre = client.CenterPoint();
    host.ClientToScreen(&centre);
    {
        CQorWorkIndicator indicator(&host, CQorWorkIndicator::INDICATOR_RING, 40, 40, false);
        BusyFor(300);
        HDC screen = ::GetDC(nullptr);
        for (int degrees = 0; degrees < 360; degrees += 45) {
            double a = degrees * 0.01745327;
            COLORREF c = ::GetPixel(screen, centre.x + (int)floor(sin(a) * 20 + 0.5),
                                    centre.y + (int)floor(cos(a) * 20 + 0.5));
            // Needed beside the next check, which a bare blue pixel would also pass.
            EXPECT_NE(kHostColour, c) << degrees;
            EXPECT_EQ(GetRValue(c), GetGValue(c)) << degrees << ": " << std::hex << c;
            // A pen of width 10 on radius 20 covers 15 to 25, so radius 30 must still show the
            // host.
            EXPECT_EQ(kHostColour, ::GetPixel(screen, centre.x + (int)floor(sin(a) * 30 + 0.5),
                                              centre.y + (int)floor(cos(a) * 30 + 0.5)))
                << "outside at " << degrees;
        }
        EXPECT_EQ(kHostColour, ::GetPixel(screen, centre.x, centre.y));
        ::ReleaseDC(nullptr, screen);
    }
    frame.DestroyWindow();
}
