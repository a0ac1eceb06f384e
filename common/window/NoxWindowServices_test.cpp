/*
 * Checks worker threads, scroll bars, child layout and saved positions on real windows, threads
 * and registry keys. The thread cases use a window that records its handler calls under a lock,
 * and they poll until the worker is done. The scroll cases send mouse messages to a bar and
 * compare the requests its owner logged in a shared sequence, which they clear before use. The
 * position cases read and write the registry directly, so that saving and loading are checked
 * apart from each other.
 */
#include <gtest/gtest.h>
#include "NoxWindow.h"
#include "NoxScrollbar.h"
#include "NoxTime.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// One call of the thread handler as the worker made it, with the millisecond tick at which it
// came.
struct Call
{
    UINT id;
    unsigned long long counter;
    unsigned long long limit;
    unsigned long long at;
};

// Records the handler calls of its workers and can end them with a chosen answer.
class CThreadWindow : public CNoxWindow
{
public:
    // Guards calls, which workers extend while the test thread asks for the count.
    std::mutex lock;
    std::vector<Call> calls;
    std::atomic<DWORD> answer{0};
    // Number of recorded calls from which the handler gives answer instead of 0. A negative value
    // switches this off.
    std::atomic<int> stopAfter{-1};

    DWORD EventHandler_Thread(UINT id, unsigned long long counter, unsigned long long limit) override
    {
        std::lock_guard<std::mutex> g(lock);
        calls.push_back({id, counter, limit, CNoxTime::GetMilliSecondsTick()});
        // The current call is already in the list here, so stopAfter = 4 makes the fourth call the
        // one that returns answer.
        if (stopAfter >= 0 && (int)calls.size() >= stopAfter)
            return answer;
        return 0;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls.size();
    }
    // The pointer is good until EndThread removes the record or StartThread replaces it, so the
    // tests look it up again on each poll.
    WTINFO* Record(UINT id)
    {
        for (int i = 0; i < m_Threads.GetSize(); ++i)
            if (m_Threads[i]->nID == id)
                return m_Threads[i];
        return nullptr;
    }
    int ThreadCount() const { return m_Threads.GetSize(); }
};

// Polls without handling window messages, which is enough for workers that do not need the test
// thread. The unsigned subtraction stays right when the tick count wraps around.
bool WaitFor(std::function<bool()> done, DWORD ms = 3000)
{
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        ::Sleep(2);
    }
    return true;
}

bool CreateTop(CNoxWindow& w, CNoxRect r, DWORD style = WS_POPUP | WS_VISIBLE)
{
    return w.Create(CNoxString("w"), r, style, nullptr, 0, 0, nullptr, CNoxString("Nox Window"), nullptr, nullptr);
}

} // namespace

TEST(NoxWindowThreads, CountedThreadMakesItsCallsThenEndsAndCanStartAgain)
{
    CThreadWindow w;
    ASSERT_TRUE(w.StartThread(7, 3, false));
    // After bFinished the worker makes no more calls, so the list can be read below without the
    // lock.
    ASSERT_TRUE(WaitFor([&] { return w.Record(7) && w.Record(7)->bFinished; }));
    ASSERT_EQ(3u, w.Count());
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(7u, w.calls[i].id);
        EXPECT_EQ(i, w.calls[i].counter);
        EXPECT_EQ(3u, w.calls[i].limit);
    }
    // The finished record stays until the id is used again.
    EXPECT_EQ(1, w.ThreadCount());
    // The second start replaces the finished record, so the thread count stays 1 and the counter
    // begins at 0 again. The test's own list goes on growing: 3 + 2 = 5 calls.
    ASSERT_TRUE(w.StartThread(7, 2, false));
    ASSERT_TRUE(WaitFor([&] { return w.Record(7) && w.Record(7)->bFinished; }));
    EXPECT_EQ(5u, w.Count());
    EXPECT_EQ(0u, w.calls[3].counter);
    EXPECT_EQ(1, w.ThreadCount());
    EXPECT_TRUE(w.EndThread(7));
    EXPECT_EQ(0, w.ThreadCount());
    EXPECT_TRUE(w.EndThread(99)); // no such thread
}

TEST(NoxWindowThreads, PeriodicThreadCallsAfterEachInterval)
{
    CThreadWindow w;
    unsigned long long start = CNoxTime::GetMilliSecondsTick();
    ASSERT_TRUE(w.StartThread(7, 40, true));
    // Had this call replaced the worker, the 10 ms interval would break the spacing checked below.
    EXPECT_FALSE(w.StartThread(7, 10, true)); // runs: untouched
    ASSERT_TRUE(WaitFor([&] { return w.Count() >= 3; }));
    // EndThread returns after the worker has ended, which makes the unlocked reads of calls below
    // possible.
    EXPECT_TRUE(w.EndThread(7));
    ASSERT_GE(w.calls.size(), 3u);
    // Two readings of the millisecond tick each drop their fraction, so a
    // full interval may read one millisecond short.
    const unsigned long long interval = 40 - 1;
    // The first call also waits a full interval; it does not come at the start.
    EXPECT_GE(w.calls[0].at - start, interval);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, w.calls[i].counter);
        EXPECT_EQ(0u, w.calls[i].limit);
        if (i) {
            EXPECT_GE(w.calls[i].at - w.calls[i - 1].at, interval);
        }
    }
    EXPECT_EQ(0, w.ThreadCount());
}

// The fourth call answers 5, which must end a worker that has no limit and also become its exit
// code.
TEST(NoxWindowThreads, NonZeroAnswerEndsTheThreadWithThatExitCode)
{
    CThreadWindow w;
    w.answer = 5;
    w.stopAfter = 4;
    ASSERT_TRUE(w.StartThread(3, 0, false)); // no limit
    ASSERT_TRUE(WaitFor([&] { return w.Record(3) && w.Record(3)->bFinished; }));
    EXPECT_EQ(4u, w.Count());
    DWORD code = 0;
    // bFinished is set shortly before the thread really returns, so the exit code may still read
    // STILL_ACTIVE and has to be polled. The handle is still open because the finished record
    // keeps it.
    ASSERT_TRUE(WaitFor([&] { return ::GetExitCodeThread(w.Record(3)->hThread, &code) && code != STILL_ACTIVE; }));
    EXPECT_EQ(5u, code);
}

TEST(NoxWindowThreads, UnlimitedThreadRunsUntilEndThreadAndTheDestructorEndsThreads)
{
    CThreadWindow* w = new CThreadWindow;
    ASSERT_TRUE(w->StartThread(1, 0, false));
    ASSERT_TRUE(w->StartThread(2, 5, true));
    // The count covers both workers. The one without limit or interval supplies nearly all of it.
    ASSERT_TRUE(WaitFor([&] { return w->Count() > 100; }));
    EXPECT_TRUE(w->EndThread(1));
    EXPECT_EQ(1, w->ThreadCount());
    delete w; // ends thread 2 and waits for it
}

// Follows one window through no bar, one bar, two bars, a resize and a removal, and checks the
// places of the bars after each change.
TEST(NoxWindowScrollbars, SupplyCreatesPlacesUpdatesAndRemovesBars)
{
    CNoxWindow w;
    ASSERT_TRUE(CreateTop(w, CNoxRect(0, 0, 300, 200)));
    // Without a bar the defaults come back: range 0 to 100, page 100, step 10.
    CNoxWindow::ScrollInfo none = w.GetScrollInfo(false);
    EXPECT_EQ(0, none.nMin);
    EXPECT_EQ(100, none.nMax);
    EXPECT_EQ(100, none.nPage);
    EXPECT_EQ(10, none.nStep);
    EXPECT_EQ(0, w.GetScrollPos(false));
    EXPECT_FALSE(w.IsScrollbarVisible(false));
    EXPECT_FALSE(w.GetScrollbarEnabled(true));

    CNoxWindow::ScrollInfo info;
    info.nMax = 1000;
    EXPECT_TRUE(w.SupplyScrollbar(false, true, info, true));
    CNoxScrollbar* v = w.GetScrollbar(false);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ((HMENU)70002, ::GetMenu(v->GetHWnd()));
    int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
    // While it is alone, the vertical bar takes the full height of 200.
    EXPECT_EQ(CNoxRect(300 - cx, 0, 300, 200), v->GetWindowRect(false));
    EXPECT_EQ(1000, w.GetScrollInfo(false).nMax);
    EXPECT_TRUE(w.IsScrollbarVisible(false));
    info.nMax = 500;
    // False here is not a failure: the bar existed, and its new range is in force.
    EXPECT_FALSE(w.SupplyScrollbar(false, true, info, true)); // only updated
    EXPECT_EQ(500, w.GetScrollInfo(false).nMax);

    EXPECT_TRUE(w.SupplyScrollbar(true, true, info, false));
    CNoxScrollbar* h = w.GetScrollbar(true);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ((HMENU)70001, ::GetMenu(h->GetHWnd()));
    EXPECT_EQ(CNoxRect(0, 200 - cy, 300 - cx, 200), h->GetWindowRect(false));
    // Adding the horizontal bar shortened the vertical one by cy, which leaves the corner free.
    EXPECT_EQ(CNoxRect(300 - cx, 0, 300, 200 - cy), w.GetScrollbar(false)->GetWindowRect(false));
    EXPECT_EQ(CNoxRect(0, 0, 300 - cx, 200 - cy), w.GetClientRect(true));

    w.SetScrollPos(true, 77, false);
    EXPECT_EQ(77, w.GetScrollPos(true));
    w.EnableScrollbar(true, false);
    EXPECT_FALSE(w.GetScrollbarEnabled(true));
    EXPECT_TRUE(w.GetScrollbarEnabled(false));

    // A resize re-places both bars.
    w.SetWindowSize(400, 250);
    EXPECT_EQ(CNoxRect(400 - cx, 0, 400, 250 - cy), w.GetScrollbar(false)->GetWindowRect(false));
    EXPECT_TRUE(w.SupplyScrollbar(true, false, info, true));
    EXPECT_EQ(nullptr, w.GetScrollbar(true));
    // With the horizontal bar gone, the vertical one gets back the full height of 250.
    EXPECT_EQ(CNoxRect(400 - cx, 0, 400, 250), w.GetScrollbar(false)->GetWindowRect(false));
    w.Destroy();
}

namespace {
// Shared by the scroll cases, so each clears it just before the input it wants to check.
TestMsgSequence g_scroll;
class CScrollOwner : public CNoxWindow
{
public:
    // Logs the request number and the position as one text, such as "1 10".
    bool EventHandler_Scroll(ScrollEvent& e) override
    {
        g_scroll.Add(std::to_string(e.nRequest) + " " + std::to_string(e.nPos));
        return true;
    }
};
} // namespace

TEST(NoxScrollbar, LayoutFollowsRangePageAndPosition)
{
    CScrollOwner owner;
    ASSERT_TRUE(CreateTop(owner, CNoxRect(0, 0, 300, 300)));
    CNoxScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, false, 5, true));
    // A bar 30 long and 17 thick: buttons of 8, a track of 14.
    ::SetWindowPos(bar.GetHWnd(), nullptr, 0, 0, 17, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    bar.RedrawWindow();
    // Two full buttons of 17 would need 34 pixels, more than the 30 there are, so the buttons
    // shrink and the track runs from 8 to 22.
    EXPECT_EQ(CNoxRect(0, 8, 17, 22), bar.GetTrackRect());
    // Range 0..1000, page 100, track 200: thumb 20, free travel 180.
    int B = 17;
    ::SetWindowPos(bar.GetHWnd(), nullptr, 0, 0, 17, 200 + 2 * B, SWP_NOZORDER | SWP_NOACTIVATE);
    CNoxWindow::ScrollInfo info;
    info.nMax = 1000;
    // 900 is the highest position, the range of 1000 less the page of 100. The thumb therefore
    // sits at the end of its travel, from 197 to 217.
    info.nPos = 900;
    bar.SetScrollInfo(info);
    EXPECT_EQ(CNoxRect(0, 180 + B, 17, 200 + B), bar.GetThumbRect());
    owner.Destroy();
}

// The presses build on each other, since each one starts from the position the last one left. A
// button moves by the step of 10, the track by the page of 100.
TEST(NoxScrollbar, PressesReportTheirRequestsToTheOwner)
{
    CScrollOwner owner;
    ASSERT_TRUE(CreateTop(owner, CNoxRect(0, 0, 300, 300)));
    CNoxScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, false, 5, true));
    int B = 17;
    ::SetWindowPos(bar.GetHWnd(), nullptr, 0, 0, 17, 200 + 2 * B, SWP_NOZORDER | SWP_NOACTIVATE);
    CNoxWindow::ScrollInfo info;
    info.nMax = 1000;
    info.nPos = 0;
    bar.SetScrollInfo(info);
    HWND h = bar.GetHWnd();
    auto press = [&](int y) {
        ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, y));
        ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(8, y));
    };
    g_scroll.Clear();
    // The position cannot go below the minimum, yet the request is still reported, as "0 0".
    press(2);        // first button at the minimum
    press(200 + B + 5); // second button
    // At position 10 the thumb covers 19 to 39, so 150 lies behind it and the position goes up by
    // a page to 110.
    press(150);      // track after the thumb
    press(B + 1);    // track before the thumb (now at 39..59)
    // Drag the thumb (now at 19..39) by 92 pixels: 92 x 900 / 180.
    int thumbTop = bar.GetThumbRect().top;
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, thumbTop + 2));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, thumbTop + 92));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 2000));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(8, 2000));
    // The press on the thumb reports the unchanged position, "5 10". The releases add no entries.
    EXPECT_TRUE(g_scroll.Matches({"0 0", "1 10", "3 110", "2 10", "5 10", "5 460", "5 900"}));
    bar.Destroy();
    owner.Destroy();
}

// The repeat hit-tests the real pointer, which other programs on the display
// may move: a screen case, run alone.
TEST(ScreenNoxScrollbar, HeldButtonRepeatsAfterFourTicks)
{
    WINDOW_REQUIRE_SCREEN();
    CScrollOwner owner;
    ASSERT_TRUE(CreateTop(owner, CNoxRect(0, 0, 300, 300)));
    CNoxScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, false, 5, true));
    CNoxWindow::ScrollInfo info;
    info.nMax = 1000;
    info.nPos = 500;
    bar.SetScrollInfo(info);
    // The repeat hit-tests the pointer: put it on the first button.
    CNoxPoint p(8, 4);
    bar.ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    g_scroll.Clear();
    ::SendMessageW(bar.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4));
    // SendMessage has returned, so the first step from 500 to 490 is already logged and the time
    // measured is the delay before the repeat.
    DWORD start = ::GetTickCount();
    PumpUntil([] { return g_scroll.Entries().size() >= 2; }, 2000);
    DWORD second = ::GetTickCount() - start;
    ::SendMessageW(bar.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(8, 4));
    ASSERT_GE(g_scroll.Entries().size(), 2u);
    EXPECT_EQ("0 490", g_scroll.Entries()[0]);
    EXPECT_EQ("0 480", g_scroll.Entries()[1]);
    EXPECT_GE(second, 350u);
    size_t n = g_scroll.Entries().size();
    // The condition never holds, so this waits the full 250 ms in which a repeat still running
    // would show up.
    PumpUntil([] { return false; }, 250);
    EXPECT_EQ(n, g_scroll.Entries().size()); // release stops the repeat, sends nothing
    owner.Destroy();
}

// The four numbers at the end of a template entry are the percentages for moving in x and y and
// for growing in x and y. The third button has none and must stay where it is.
TEST(NoxWindowLayout, TemplateControlsFollowGrowthOnly)
{
    CNoxWindow w;
    ASSERT_TRUE(CreateTop(w, CNoxRect(0, 0, 100, 100), WS_POPUP));
    w.ContentFromTemplate(CNoxString("POS (0, 0, 300, 200), FALSE;"
                                     "BUTTON [\"a\"], (10, 10, 60, 30), TRUE, 11, 1, (100, 0, 0, 100);"
                                     "BUTTON [\"b\"], (10, 40, 60, 60), TRUE, 12, 1, (50, 0, 0, 0);"
                                     "BUTTON [\"c\"], (10, 70, 60, 90), TRUE, 13, 1;"));
    CNoxRect size0 = w.GetWindowRect(true);
    w.SetWindowSize(size0.Width() + 40, size0.Height() + 30);
    // The window gained 40 x 30: button 11 moves right by the full 40 and grows by 30 in height,
    // while button 12 moves by half of 40.
    EXPECT_EQ(CNoxRect(50, 10, 100, 60), w.GetDlgitem(11)->GetWindowRect(false));
    EXPECT_EQ(CNoxRect(30, 40, 80, 60), w.GetDlgitem(12)->GetWindowRect(false));
    EXPECT_EQ(CNoxRect(10, 70, 60, 90), w.GetDlgitem(13)->GetWindowRect(false));
    w.SetWindowSize(size0.Width() + 3, size0.Height());
    // Coming back from 30 to 11 also shows that the place is worked out from the initial
    // rectangle, not from the last one.
    EXPECT_EQ(CNoxRect(11, 40, 61, 60), w.GetDlgitem(12)->GetWindowRect(false)); // 1.5 truncated
    w.SetWindowSize(size0.Width() - 20, size0.Height() - 20);
    // A window smaller than at first leaves the button at its initial rectangle.
    EXPECT_EQ(CNoxRect(10, 10, 60, 30), w.GetDlgitem(11)->GetWindowRect(false));
    w.Destroy();
}

namespace {
// Reads the value with the registry functions alone, so a mistake shared by saving and loading
// cannot hide. A missing key gives a text that no saved position can equal.
CNoxString ReadWindowPos(const char* name)
{
    std::string key = std::string("Software\\NOX_WINDOWINFO\\") + name;
    char buffer[256] = {};
    DWORD size = sizeof(buffer) - 1, type = 0;
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return CNoxString("(no key)");
    ::RegQueryValueExA(k, "WindowPos", nullptr, &type, (BYTE*)buffer, &size);
    ::RegCloseKey(k);
    return CNoxString(std::string(buffer, size).c_str());
}
// Stores a position that the test window never had, such as one off the screen.
void WriteWindowPos(const char* name, const char* text)
{
    std::string key = std::string("Software\\NOX_WINDOWINFO\\") + name;
    HKEY k = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    ::RegSetValueExA(k, "WindowPos", 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text));
    ::RegCloseKey(k);
}
} // namespace

TEST(NoxWindowPositions, SavedRectangleComesBackAndStaysOnItsMonitor)
{
    CNoxWindow w;
    ASSERT_TRUE(CreateTop(w, CNoxRect(100, 50, 900, 650)));
    ASSERT_TRUE(w.SaveWindowPos(CNoxString("KelTestMain")));
    EXPECT_STREQ("100, 50, 900, 650", ReadWindowPos("KelTestMain").c_str());
    // Moves the window away first, otherwise the load could do nothing and still pass.
    w.SetWindowPos(0, 0, 10, 10);
    ASSERT_TRUE(w.LoadWindowPos(CNoxString("KelTestMain"), false));
    EXPECT_EQ(CNoxRect(100, 50, 900, 650), w.GetWindowRect(true));

    RECT screen = {};
    // The primary monitor has its top left corner at (0, 0). The off-screen case below also
    // expects it to be monitor 0 in the list the window uses.
    HMONITOR m = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(m, &mi);
    screen = mi.rcMonitor;
    char text[64];
    // Sticking out past the right edge: moved left to end there.
    snprintf(text, sizeof(text), "%d, 10, %d, 110", (int)screen.right - 50, (int)screen.right + 50);
    WriteWindowPos("KelTestEdge", text);
    ASSERT_TRUE(w.LoadWindowPos(CNoxString("KelTestEdge"), true));
    // The 100 pixel wide window stuck out by 50, so it moves left by 50 and keeps its size.
    EXPECT_EQ(CNoxRect(screen.right - 100, 10, screen.right, 110), w.GetWindowRect(true));
    // On no monitor at all: moved inside monitor 0.
    WriteWindowPos("KelTestNowhere", "-5000, -5000, -4900, -4950");
    ASSERT_TRUE(w.LoadWindowPos(CNoxString("KelTestNowhere"), true));
    // No corner is on a monitor, so the 100 x 50 window lands in the top left corner of monitor 0.
    EXPECT_EQ(CNoxRect(screen.left, screen.top, screen.left + 100, screen.top + 50), w.GetWindowRect(true));
    // Without keepOnMonitor it is taken as it is.
    ASSERT_TRUE(w.LoadWindowPos(CNoxString("KelTestEdge"), false));
    EXPECT_EQ(CNoxRect(screen.right - 50, 10, screen.right + 50, 110), w.GetWindowRect(true));

    EXPECT_FALSE(w.SaveWindowPos(CNoxString()));
    EXPECT_FALSE(w.LoadWindowPos(CNoxString(), false));
    // Fails because the value is missing; the key itself is created by the attempt.
    EXPECT_FALSE(w.LoadWindowPos(CNoxString("KelTestNeverSaved"), false));
    // A window object that was never created has no handle, so even a good name is refused.
    CNoxWindow none;
    EXPECT_FALSE(none.SaveWindowPos(CNoxString("KelTestMain")));
    w.Destroy();
}
