/*
 * Checks the placement text, its way through the application's profile, the move back onto the
 * monitors and the life of the collector thread. The profile tests write an entry, through Save or
 * by hand, and let a separate manager load it, so that nothing but the entry carries the result
 * over. The layout tests exchange the monitor list of the whole process for the length of a scope,
 * which makes the expected coordinates independent of the display.
 */
#include <gtest/gtest.h>
#include "WindowPositionManager.h"
#include "TestMsgSequence.h"
#include "ToolkitTestUtil.h"
#include <stdio.h>

using namespace toolkittest;

namespace {
// Gives each test a fresh overlapped window of 400 by 300 at (120, 90). It is created without
// WS_VISIBLE, so a test that looks at visibility has to show it first.
struct PlacementTest : ::testing::Test
{
    CWnd window;
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(window.CreateEx(0, nullptr, L"Platzierung", WS_OVERLAPPEDWINDOW, 120, 90, 400, 300, nullptr,
                                    nullptr));
    }
    void TearDown() override { window.DestroyWindow(); }
    WINDOWPLACEMENT Placement()
    {
        WINDOWPLACEMENT p = {};
        p.length = sizeof(p);
        window.GetWindowPlacement(&p);
        return p;
    }
};

// Monitors handed to every manager while the object lives.
struct MonitorLayout
{
    // The managers are handed a pointer to this array, so it is a member and lives as long as the
    // layout is in force.
    CArray<CRect, CRect&> list;
    explicit MonitorLayout(std::initializer_list<RECT> monitors)
    {
        for (const RECT& r : monitors) {
            CRect c(r);
            list.Add(c);
        }
        CWindowPositionManager::SetMonitorSource(&list);
    }
    // Goes back to the system's list, not to a layout set earlier, so two of these objects must
    // not overlap in time.
    ~MonitorLayout() { CWindowPositionManager::SetMonitorSource(nullptr); }
};
} // namespace

TEST(WindowPlacementText, FewerThanTenValuesFillZeros)
{
    WINDOWPLACEMENT p;
    memset(&p, 0x5A, sizeof(p));
    // Four of the ten values are given: the blank before 3 is skipped, x reads as 0, and the six
    // behind it are missing.
    CWindowPositionManager::ParsePlacement(L"2, 3,-4,x", p);
    EXPECT_EQ(sizeof(WINDOWPLACEMENT), p.length);
    EXPECT_EQ(2u, p.flags);
    EXPECT_EQ(3u, p.showCmd);
    EXPECT_EQ(-4, p.ptMinPosition.x);
    EXPECT_EQ(0, p.ptMinPosition.y);
    EXPECT_EQ(0, p.ptMaxPosition.x);
    EXPECT_EQ(0, p.rcNormalPosition.left);
    EXPECT_EQ(0, p.rcNormalPosition.bottom);
}

TEST(WindowPlacementText, FormatFollowsThePlacementRecord)
{
    WINDOWPLACEMENT p = {sizeof(p), 2, 1, {-1, -2}, {3, 4}, {-100, 5, 600, 700}};
    EXPECT_STREQ(L"2,1,-1,-2,3,4,-100,5,600,700", (LPCWSTR)CWindowPositionManager::FormatPlacement(p));
    WINDOWPLACEMENT back = {};
    CWindowPositionManager::ParsePlacement(CWindowPositionManager::FormatPlacement(p), back);
    // Comparing raw bytes works because the record consists of 32-bit members without padding. It
    // also covers the length, which is 0 in back at first and has to be set by the parser.
    EXPECT_EQ(0, memcmp(&p, &back, sizeof(p)));
}

TEST_F(PlacementTest, SaveWritesTheProfileTextAndLoadRestoresIt)
{
    CWindowPositionManager saver(L"PlacementTest", L"Hauptfenster");
    ASSERT_TRUE(saver.Save(&window));
    WINDOWPLACEMENT saved = Placement();
    EXPECT_EQ(CWindowPositionManager::FormatPlacement(saved),
              TestApp()->GetProfileString(L"PlacementTest", L"Hauptfenster"));
    window.MoveWindow(10, 20, 200, 150);
    CWindowPositionManager loader(L"PlacementTest", L"Hauptfenster");
    ASSERT_TRUE(loader.Load(&window, false));
    WINDOWPLACEMENT now = Placement();
    EXPECT_EQ(saved.showCmd, now.showCmd);
    EXPECT_TRUE(CRect(saved.rcNormalPosition) == now.rcNormalPosition);
}

TEST_F(PlacementTest, EmptyWindowNameTakesTheTitle)
{
    // With an empty name Save takes the window's title as the entry and keeps it in the manager,
    // where GetWindowName finds it afterwards.
    CWindowPositionManager saver(L"PlacementTest", L"");
    ASSERT_TRUE(saver.Save(&window));
    EXPECT_STREQ(L"Platzierung", (LPCWSTR)saver.GetWindowName());
    EXPECT_FALSE(TestApp()->GetProfileString(L"PlacementTest", L"Platzierung").IsEmpty());
}

TEST_F(PlacementTest, ResizeOffKeepsTheCurrentSize)
{
    // The entry describes 300 by 280 at (50, 60), while the window has 400 by 300. With resizing
    // off only the corner is taken over, which gives (50, 60, 450, 360); the second manager, left
    // at its default, takes the size too.
    TestApp()->WriteProfileString(L"PlacementTest", L"Klein", L"0,1,0,0,0,0,50,60,350,340");
    CWindowPositionManager loader(L"PlacementTest", L"Klein");
    loader.SetResize(false);
    ASSERT_TRUE(loader.Load(&window, false));
    CRect r(Placement().rcNormalPosition);
    EXPECT_EQ(50, r.left);
    EXPECT_EQ(60, r.top);
    EXPECT_EQ(400, r.Width());
    EXPECT_EQ(300, r.Height());
    CWindowPositionManager sized(L"PlacementTest", L"Klein");
    ASSERT_TRUE(sized.Load(&window, false));
    EXPECT_TRUE(CRect(50, 60, 350, 340) == Placement().rcNormalPosition);
}

TEST_F(PlacementTest, AbsentEntryAndMissingWindowGiveFalse)
{
    CWindowPositionManager m(L"PlacementTest", L"GibtEsNicht");
    EXPECT_FALSE(m.Load(&window, false));
    EXPECT_FALSE(m.Load(nullptr, false));
    EXPECT_FALSE(m.Save(nullptr));
    CWnd empty;
    EXPECT_FALSE(m.Save(&empty));
}

// A damaged entry is ignored: the window stays visible where and as large as
// it was, and Load says that nothing was restored.
TEST_F(PlacementTest, DamagedEntriesLeaveTheWindowVisibleAndItsSize)
{
    // The text 0,1,0,0,0,0,50,60,350,340 would be valid. The value 4294967646 is 2 to the power of
    // 32 plus 350, so a parser that wrapped around at 32 bits would read a plain 350 and accept
    // the entry.
    const wchar_t* damaged[] = {
        L"garbage",
        L"",
        L"0,0,0,0,0,0,50,60,350,340",          // hidden
        L"0,1,0,0,0,0,350,340,50,60",          // inverted
        L"0,1,0,0,0,0,50,60,50,60",            // empty
        L"0,1,0,0,0,0,50,60,350",              // nine values
        L"0,1,0,0,0,0,50,60,350,340,7",        // eleven values
        L"0,1,0,0,0,0,50,60,350,34x",          // not a number
        L"0,1,0,0,0,,50,60,350,340",           // empty value
        L"0,99,0,0,0,0,50,60,350,340",         // unknown show command
        L"0,-3,0,0,0,0,50,60,350,340",         // negative show command
        L"0,1,0,0,0,0,50,60,99999999,340",     // beyond any desktop
        L"0,1,0,0,0,0,50,60,4294967646,340",   // beyond int
        L"0,1,-1,-1,-1,-1,-32767,-32767,32767,32767",   // larger than the whole desktop
        L"0,1,-1,-1,-1,-1,100,100,101,101",     // smaller than any window
    };
    window.ShowWindow(SW_SHOWNORMAL);
    for (const wchar_t* text : damaged) {
        // Each round starts from the same rectangle, (120, 90) to (520, 390). Load is asked to
        // bring the window to the screen as well, and even that must not move it when the entry is
        // refused.
        window.MoveWindow(120, 90, 400, 300);
        TestApp()->WriteProfileString(L"PlacementTest", L"Kaputt", text);
        WINDOWPLACEMENT read = {};
        EXPECT_FALSE(CWindowPositionManager::ReadPlacement(text, read)) << text;
        CWindowPositionManager loader(L"PlacementTest", L"Kaputt");
        EXPECT_FALSE(loader.Load(&window, true)) << text;
        EXPECT_TRUE(window.IsWindowVisible()) << text;
        EXPECT_FALSE(window.IsIconic()) << text;
        CRect r;
        window.GetWindowRect(&r);
        EXPECT_EQ(CRect(120, 90, 520, 390), r) << text;
    }
}

// A window closed while minimised comes back normal at its place.
TEST_F(PlacementTest, AMinimisedPlacementComesBackNormal)
{
    // Commands 2, 6 and 7 are minimised ones and must come back as SW_SHOWNORMAL; 1 and 3 pass
    // unchanged. Windows parks minimised windows at -32000, so the place to restore comes from the
    // last four values alone.
    struct Case
    {
        const wchar_t* text;
        UINT show;
    } cases[] = {
        {L"0,2,-32000,-32000,-1,-1,50,60,350,340", SW_SHOWNORMAL},
        {L"0,6,-32000,-32000,-1,-1,50,60,350,340", SW_SHOWNORMAL},
        {L"0,7,-32000,-32000,-1,-1,50,60,350,340", SW_SHOWNORMAL},
        {L"0,1,-1,-1,-1,-1,50,60,350,340", SW_SHOWNORMAL},
        {L"0,3,-1,-1,-1,-1,50,60,350,340", SW_SHOWMAXIMIZED},
    };
    for (const Case& c : cases) {
        WINDOWPLACEMENT read = {};
        ASSERT_TRUE(CWindowPositionManager::ReadPlacement(c.text, read)) << c.text;
        EXPECT_EQ(c.show, read.showCmd) << c.text;
        EXPECT_EQ(CRect(50, 60, 350, 340), CRect(read.rcNormalPosition)) << c.text;
    }
    window.ShowWindow(SW_SHOWNORMAL);
    TestApp()->WriteProfileString(L"PlacementTest", L"Klein", cases[0].text);
    CWindowPositionManager loader(L"PlacementTest", L"Klein");
    ASSERT_TRUE(loader.Load(&window, false));
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_FALSE(window.IsIconic());
    EXPECT_EQ(CRect(50, 60, 350, 340), CRect(Placement().rcNormalPosition));
}

// The text that the registry check on the Linux side compares with
// `wine reg query` (KELMIO_PLACEMENT_OUT names the file).
TEST_F(PlacementTest, RegistryRecordForQuery)
{
    const wchar_t* out = _wgetenv(L"KELMIO_PLACEMENT_OUT");
    if (!out)
        GTEST_SKIP() << "runs in the registry check only";
    CWindowPositionManager saver(L"PlacementQuery", L"Abfrage");
    ASSERT_TRUE(saver.Save(&window));
    FILE* f = _wfopen(out, L"w");
    ASSERT_TRUE(f);
    // Field by field in the order of the system's record, without the
    // manager's formatter.
    WINDOWPLACEMENT p = Placement();
    fprintf(f, "%u;%u;%ld;%ld;%ld;%ld;%ld;%ld;%ld;%ld\n", p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y,
            p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
            p.rcNormalPosition.right, p.rcNormalPosition.bottom);
    fclose(f);
}

TEST_F(PlacementTest, BringToScreenOverMonitorLayouts)
{
    // Primary 0,0-1920,1080; one monitor left of it with an offset top
    // edge, one above it.
    MonitorLayout layout({{0, 0, 1920, 1080}, {-1280, 200, 0, 1224}, {0, -1080, 1920, 0}});
    // With resize the window is cut at the edge instead of moved; with topOnly it is enough that
    // the upper corners are visible. Otherwise the size is kept: a window 300 high that hangs
    // below the left monitor ends at 1224 and so starts at 924, while one 1100 high does not fit
    // into 1024 and is set to the top edge at 200.
    struct Case
    {
        const char* what;
        RECT window;
        bool resize, topOnly;
        RECT expected;
    } cases[] = {
        {"inside the primary", {100, 100, 500, 400}, false, false, {100, 100, 500, 400}},
        {"on the left monitor", {-1000, 300, -600, 600}, false, false, {-1000, 300, -600, 600}},
        {"over the left monitor's left edge", {-1400, 300, -1000, 600}, false, false, {-1280, 300, -880, 600}},
        {"hanging below the left monitor", {-1000, 1100, -600, 1400}, false, false, {-1000, 924, -600, 1224}},
        {"taller than the left monitor", {-1000, 300, -600, 1400}, false, false, {-1000, 200, -600, 1300}},
        {"wider than the left monitor", {-1200, 300, 200, 1300}, false, false, {-1280, 224, 120, 1224}},
        {"right part over the left monitor's edge", {-300, 300, 100, 600}, false, false, {-300, 300, 100, 600}},
        {"on the monitor above", {100, -900, 500, -600}, false, false, {100, -900, 500, -600}},
        {"taller than the monitor above", {100, -900, 500, 1200}, false, false, {100, -1080, 500, 1020}},
        {"wider than the monitor above", {-100, -900, 2100, -600}, false, false, {-280, -900, 1920, -600}},
        {"over the primary's right edge", {1700, 100, 2100, 400}, false, false, {1520, 100, 1920, 400}},
        {"over the right edge, cut", {1700, 100, 2100, 400}, true, false, {1700, 100, 1920, 400}},
        {"below the primary, top visible", {100, 900, 500, 1300}, false, true, {100, 900, 500, 1300}},
        {"below the primary, all corners", {100, 900, 500, 1300}, false, false, {100, 680, 500, 1080}},
        {"wider than the primary", {100, 100, 2400, 400}, false, false, {0, 100, 2300, 400}},
        {"far off everything", {3000, 2000, 3400, 2300}, false, false, {1520, 924, 1920, 1224}},
    };
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"Kiste", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    for (const Case& c : cases) {
        popup.SetWindowPos(nullptr, c.window.left, c.window.top, c.window.right - c.window.left,
                           c.window.bottom - c.window.top, SWP_NOZORDER | SWP_NOACTIVATE);
        CWindowPositionManager m;
        m.BringToScreen(&popup, c.resize, c.topOnly);
        CRect r;
        popup.GetWindowRect(&r);
        EXPECT_TRUE(r == c.expected) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                     << r.bottom;
    }
    popup.DestroyWindow();
}

TEST(WindowPositionManager, DesktopSurveyOfTheHandedMonitors)
{
    MonitorLayout layout({{0, 0, 1920, 1080}, {-1280, 200, 0, 1224}});
    CWindowPositionManager m;
    CRgn region;
    CArray<CRect, CRect&> monitors;
    // The zoom acts on the region alone: -1280 to 1920 becomes -640 to 960 and 1224 becomes 612,
    // while the returned rectangle and the list stay in full pixels.
    CRect all = m.GetFullDesktopSize(&region, 0.5, &monitors);
    EXPECT_TRUE(all == CRect(-1280, 0, 1920, 1224));
    ASSERT_EQ(2, monitors.GetSize());
    EXPECT_TRUE(monitors[1] == CRect(-1280, 200, 0, 1224));
    CRect box;
    region.GetRgnBox(&box);
    EXPECT_TRUE(box == CRect(-640, 0, 960, 612));
}

TEST(WindowPositionManager, CollectorStopsAndTheDestructorWaitsForIt)
{
    MonitorLayout layout({{0, 0, 1920, 1080}});
    CWnd root, popup;
    ASSERT_TRUE(root.CreateEx(0, nullptr, L"Wurzel", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"Kind", WS_POPUP | WS_VISIBLE | WS_CHILD, 0, 0, 10, 10, root.GetSafeHwnd(), nullptr));
    struct CProbe : CWindowPositionManager
    {
        HANDLE Worker()
        {
            // The copy stays valid after the manager has dropped the thread object together with
            // its own handle. SYNCHRONIZE is the one right that waiting needs; with no thread the
            // result is null.
            HANDLE copy = nullptr;
            if (m_pCollectorThread)
                ::DuplicateHandle(::GetCurrentProcess(), m_pCollectorThread->m_hThread, ::GetCurrentProcess(), &copy,
                                  SYNCHRONIZE, FALSE, 0);
            return copy;
        }
    };
    // The collector has ended when the stop (and the destructor) returns.
    HANDLE first = nullptr, second = nullptr;
    {
        CProbe m;
        m.StartOffscreenWindowCollector(&root);
        first = m.Worker();
        ASSERT_TRUE(first);
        PumpUntil([] { return false; }, 250);
        m.StopOffscreenWindowCollector();
        // A timeout of 0 asks for the state without waiting, so this holds only if the thread has
        // already ended.
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(first, 0));
        m.StartOffscreenWindowCollector(&root);
        second = m.Worker();
        ASSERT_TRUE(second);
        PumpUntil([] { return false; }, 50);
    }
    // No stop was called for this one: the end of the block ran the destructor, which had to wait
    // for the thread.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(second, 0));
    ::CloseHandle(first);
    ::CloseHandle(second);
    popup.DestroyWindow();
    root.DestroyWindow();
}
