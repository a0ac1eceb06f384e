/*
 * Drives real modeless dialogs made from a test template and checks opacity, animation, click
 * report, background brushes and the rounded region through what Windows reports back. The
 * animation tests wait for the worker's thread handle while they pump messages, because the
 * worker's window calls are delivered to the thread that owns the dialog. Two further tests end a
 * dialog in the middle of an animation and demand that the worker is gone by then.
 */
#include <gtest/gtest.h>
#include "ColorBkDialog.h"
#include "TestMsgSequence.h"
#include "ToolkitTestUtil.h"

using namespace toolkittest;

namespace {
// Opens the protected worker handle and style flags to the tests.
class CProbeDialog : public CColorBkDialog
{
public:
    CProbeDialog() : CColorBkDialog(IDD_TEST, nullptr) {}
    HANDLE Worker() const { return I_GetAnimationThread(); }
    void SetRounded() { m_dwStyleFlags |= STYLE_ROUNDED; }
};

// Receives the click report of a dialog.
class CReceiver : public CWnd
{
public:
    // The parameters of each report in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> m_Reports;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7)
            m_Reports.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Each test gets a dialog of its own with a live window. TearDown destroys the window before the
// member goes, which also ends a worker still running.
struct ColorBkDialogTest : ::testing::Test
{
    CProbeDialog dlg;
    void SetUp() override { ASSERT_TRUE(dlg.Create(IDD_TEST, nullptr)); }
    void TearDown() override { dlg.DestroyWindow(); }
    CRect WindowRect()
    {
        CRect r;
        dlg.GetWindowRect(&r);
        return r;
    }
};
} // namespace

TEST_F(ColorBkDialogTest, TransparencyIsClampedAndReadBackAsLayeredAlpha)
{
    struct Case
    {
        double percent;
        // 50 percent is 127.5 and is cut to 127, not rounded up.
        BYTE alpha;
    } cases[] = {{150, 255}, {-5, 0}, {50, 127}, {100, 255}, {0, 0}};
    for (const Case& c : cases) {
        dlg.SetTransparency(c.percent);
        EXPECT_TRUE(dlg.GetExStyle() & WS_EX_LAYERED);
        EXPECT_EQ(c.alpha, LayeredAlpha(dlg.GetSafeHwnd())) << c.percent;
    }
}

TEST(ColorBkDialog, TransparencyWithoutWindowDoesNothing)
{
    CProbeDialog dlg;
    dlg.SetTransparency(50);
    dlg.SetDialogBkColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), dlg.GetDialogBkColor());
    EXPECT_FALSE(dlg.GetSafeHwnd());
}

TEST_F(ColorBkDialogTest, AnimateWithEqualRectanglesStartsNoWorker)
{
    CRect before = WindowRect();
    CRect r(10, 10, 200, 150);
    // Neither the start rectangle nor the effect may be applied, so the window has to stay where
    // it was.
    dlg.Animate(r, r, 100, CColorBkDialog::AE_FADE_OUT);
    EXPECT_EQ(nullptr, dlg.Worker());
    EXPECT_FALSE(dlg.IsInAnimation());
    EXPECT_TRUE(WindowRect() == before);
}

TEST_F(ColorBkDialogTest, FadeOutEndsAtTheEndRectangleWithAlphaZero)
{
    dlg.ShowWindow(SW_SHOW);
    CRect from(20, 20, 220, 170), to(60, 40, 300, 230);
    dlg.Animate(from, to, 150, CColorBkDialog::AE_FADE_OUT);
    // Animate() has stored the worker by the time it returns, so the handle can be checked without
    // waiting.
    ASSERT_NE(nullptr, dlg.Worker());
    HANDLE worker = dlg.Worker();
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(worker, 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(dlg.IsInAnimation());
    // An exact match is possible because the last frame uses the end rectangle itself and no
    // interpolated one.
    EXPECT_TRUE(WindowRect() == to);
    EXPECT_EQ(0, LayeredAlpha(dlg.GetSafeHwnd()));
    // Fading out ends in alpha 0 but does not hide the window; only an end width of 0 does that.
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(ColorBkDialogTest, FadeInEndsOpaque)
{
    dlg.ShowWindow(SW_SHOW);
    CRect from(20, 20, 120, 120), to(20, 20, 220, 170);
    dlg.Animate(from, to, 100, CColorBkDialog::AE_FADE_IN);
    HANDLE worker = dlg.Worker();
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(worker, 0) == WAIT_OBJECT_0; }));
    EXPECT_TRUE(WindowRect() == to);
    EXPECT_EQ(255, LayeredAlpha(dlg.GetSafeHwnd()));
}

TEST_F(ColorBkDialogTest, ZeroWidthEndRectangleEndsHidden)
{
    dlg.ShowWindow(SW_SHOW);
    // The left and right edges meet at 130, so the last frame has no width.
    CRect from(30, 30, 230, 180), to(130, 30, 130, 180);
    dlg.Animate(from, to, 100, CColorBkDialog::AE_NONE);
    HANDLE worker = dlg.Worker();
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(worker, 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(dlg.IsInAnimation());
}

TEST(ColorBkDialog, DestroyedInTheMiddleOfAnAnimationLeavesNoRunningWorker)
{
    // On the heap, so that the test decides when the destructor runs.
    CProbeDialog* dlg = new CProbeDialog;
    ASSERT_TRUE(dlg->Create(IDD_TEST, nullptr));
    dlg->ShowWindow(SW_SHOW);
    // A minute is far longer than the test takes, so the animation cannot end by itself.
    dlg->Animate(CRect(0, 0, 100, 100), CRect(200, 200, 500, 400), 60000, CColorBkDialog::AE_FADE_IN);
    // Waits until the worker has set its start tick and is really in its loop.
    ASSERT_TRUE(PumpUntil([&] { return dlg->IsInAnimation(); }));
    HANDLE copy = nullptr;
    // A handle of the test's own stays valid whatever happens to the dialog's. SYNCHRONIZE is all
    // that waiting needs.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), dlg->Worker(), ::GetCurrentProcess(), &copy, SYNCHRONIZE,
                                  FALSE, 0));
    // The condition never holds; this just lets the animation run on before the delete.
    PumpUntil([] { return false; }, 50);
    delete dlg;
    // With a timeout of 0 the thread must have ended already when the delete returns.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(copy, 0));
    ::CloseHandle(copy);
}

TEST(ColorBkDialog, WindowDestroyedWhileAnimatingStopsTheWorkerFirst)
{
    CProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST, nullptr));
    dlg.ShowWindow(SW_SHOW);
    dlg.Animate(CRect(0, 0, 100, 100), CRect(200, 200, 500, 400), 60000, CColorBkDialog::AE_NONE);
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsInAnimation(); }));
    HANDLE copy = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), dlg.Worker(), ::GetCurrentProcess(), &copy, SYNCHRONIZE,
                                  FALSE, 0));
    // Here the object lives on, so it is OnDestroy() and not the destructor that has to stop the
    // worker.
    dlg.DestroyWindow();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(copy, 0));
    ::CloseHandle(copy);
}

TEST_F(ColorBkDialogTest, ClickReportGoesToTheReceiverOnlyWhenSet)
{
    CReceiver receiver;
    ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"Empfänger", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Three ways of being switched off are tried: no receiver set, message 0 and, at the end, a
    // null receiver. The count of reports must not change in any of them.
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(receiver.m_Reports.empty());
    dlg.SetClickNotification(&receiver, 0);
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(receiver.m_Reports.empty());
    dlg.SetClickNotification(&receiver, WM_APP + 7);
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(1u, receiver.m_Reports.size());
    EXPECT_EQ(0u, receiver.m_Reports[0].first);
    // The report names its sender: lParam is the dialog's address.
    EXPECT_EQ((LPARAM)&dlg, receiver.m_Reports[0].second);
    dlg.SetClickNotification(nullptr, WM_APP + 7);
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(1u, receiver.m_Reports.size());
    receiver.DestroyWindow();
}

TEST_F(ColorBkDialogTest, BackgroundBrushForDialogButtonsAndStaticsOnly)
{
    dlg.SetDialogBkColor(RGB(0x20, 0x40, 0x60));
    HDC dc = ::GetDC(dlg.GetSafeHwnd());
    HWND button = ::GetDlgItem(dlg.GetSafeHwnd(), IDC_APPLY);
    HBRUSH forDialog = (HBRUSH)dlg.SendMessage(WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)dlg.GetSafeHwnd());
    HBRUSH forStatic = (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)button);
    // The handler must also have set the text background on the context, not only returned a
    // brush.
    EXPECT_EQ(RGB(0x20, 0x40, 0x60), ::GetBkColor(dc));
    LOGBRUSH lb = {};
    ASSERT_TRUE(::GetObjectW(forDialog, sizeof(lb), &lb));
    EXPECT_EQ(RGB(0x20, 0x40, 0x60), lb.lbColor);
    // The same handle, not just the same colour: the dialog hands out its one brush.
    EXPECT_EQ(forDialog, forStatic);
    HBRUSH forEdit = (HBRUSH)dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)button);
    EXPECT_NE(forDialog, forEdit);
    ::ReleaseDC(dlg.GetSafeHwnd(), dc);
}

TEST_F(ColorBkDialogTest, RoundedRegionFollowsTheSize)
{
    HRGN probe = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR means that the window has no region yet.
    EXPECT_EQ(ERROR, ::GetWindowRgn(dlg.GetSafeHwnd(), probe));
    dlg.SetRounded();
    // The region is made in the size handler, so the flag takes effect only with a change of size.
    dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(COMPLEXREGION, ::GetWindowRgn(dlg.GetSafeHwnd(), probe));
    RECT box = {};
    ::GetRgnBox(probe, &box);
    // One pixel of play, as GDI's rounded region may end a pixel short of the size asked for.
    EXPECT_NEAR(300, box.right, 1);
    EXPECT_NEAR(200, box.bottom, 1);
    EXPECT_FALSE(::PtInRegion(probe, 1, 1)); // the corner is cut off
    EXPECT_TRUE(::PtInRegion(probe, 150, 100));
    ::DeleteObject(probe);
}
