// The panes and the wheel of the main window, as the user sees them:
// Kelmio_Core.exe started as run.sh starts it (by app/shell/panes_wheel_window.py)
// and this test as its user, in a process of its own, with real input only.
//
// First the user drags the split bar left of the sheet towards the left
// edge of the window and the one under the sheet towards the bottom, each
// with a hand's few moves on the way: the symbol library and the output
// pane shrink to a few header heights. Then the pointer rests on the sheet
// and the wheel turns: a notch back scrolls the sheet down by the system's
// lines per notch, with Shift held to the right, a notch forward back up;
// the scroll bars' positions and their thumbs on the screen show it.
//
// KELMIO_PANES_WHEEL: set by the script; KELMIO_ROAD_DIR: the bench folder.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

// The sheet view's scroll bars (controls of the view, beside its area).
const int kSheetVScrollId = 1011;
const int kSheetHScrollId = 1012;
// The pane manager's header height, the sheet's line step.
const int kHeaderHeight = 16;
const int kSheetLineStep = 10;

void Wheel(int delta, bool horizontalKey)
{
    if (horizontalKey)
        KeyStateReal(VK_SHIFT, true);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    in.mi.mouseData = (DWORD)delta;
    ::SendInput(1, &in, sizeof(in));
    if (horizontalKey)
        KeyStateReal(VK_SHIFT, false);
}

int BarPos(HWND bar) { return (int)::SendMessageW(bar, SBM_GETPOS, 0, 0); }

// The pane window that holds the child: the child's ancestor right below
// one of the pane manager's nested splitters (control id 71234).
HWND PaneOf(HWND child)
{
    for (HWND w = child; w; w = ::GetParent(w))
        if (HWND parent = ::GetParent(w))
            if (::GetDlgCtrlID(parent) == 71234)
                return w;
    return nullptr;
}

} // namespace

TEST(WindowPanesWheel, SplitBarsShrinkPanesAndTheWheelScrollsTheSheet)
{
    if (Env(L"KELMIO_PANES_WHEEL").empty())
        GTEST_SKIP() << "run by panes_wheel_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    WaitUntilIdle(user.pid, user.main);
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);

    HWND tabs = FindChild(user.main, kPageTabsId, L"SysTabControl32");
    ASSERT_NE(nullptr, tabs) << "no sheet in the main window";
    HWND view = ::GetParent(tabs);
    HWND library = PaneOf(FindChild(user.main, kLibraryTreeId));
    HWND output = PaneOf(user.Output());
    ASSERT_TRUE(library && output && library != view && output != view);
    SaveScreenBmp(user.Artefact("panes_before.bmp").c_str(), mainRect);
    const RECT libraryBefore = RectOf(library), outputBefore = RectOf(output), viewBefore = RectOf(view);
    user.log.Line("library-width", std::to_wstring(libraryBefore.right - libraryBefore.left));
    user.log.Line("output-height", std::to_wstring(outputBefore.bottom - outputBefore.top));

    // ---- the split bars -------------------------------------------------------------
    // The bar left of the sheet lies between the library's pane and the
    // sheet's; the one under the sheet between the sheet and the output's
    // header.
    const POINT leftBar = {(libraryBefore.right + viewBefore.left) / 2, (viewBefore.top + viewBefore.bottom) / 2};
    DragFromTo(leftBar, POINT{mainRect.left + 10, leftBar.y});
    ASSERT_TRUE(user.WaitNoCapture());
    WaitUntilIdle(user.pid, user.main);
    const RECT viewMid = RectOf(view);
    const POINT lowBar = {(viewMid.left + viewMid.right) / 2,
                          (viewMid.bottom + outputBefore.top - kHeaderHeight) / 2};
    DragFromTo(lowBar, POINT{lowBar.x, mainRect.bottom - 10});
    ASSERT_TRUE(user.WaitNoCapture());
    WaitUntilIdle(user.pid, user.main);
    SaveScreenBmp(user.Artefact("panes_after.bmp").c_str(), mainRect);
    const RECT libraryAfter = RectOf(library), outputAfter = RectOf(output), viewAfter = RectOf(view);
    const int libraryWidth = libraryAfter.right - libraryAfter.left;
    const int outputHeight = outputAfter.bottom - outputAfter.top;
    user.log.Line("library-width", std::to_wstring(libraryWidth));
    user.log.Line("output-height", std::to_wstring(outputHeight));
    EXPECT_LE(libraryWidth, 4 * kHeaderHeight) << "the library pane stays " << libraryWidth << " px wide";
    EXPECT_LE(outputHeight, 4 * kHeaderHeight) << "the output pane stays " << outputHeight << " px high";
    EXPECT_GT(libraryWidth, 0);
    EXPECT_GT(outputHeight, 0);
    EXPECT_LT(viewAfter.left, viewBefore.left);
    EXPECT_GT(viewAfter.bottom, viewBefore.bottom);

    // ---- the wheel on the sheet ---------------------------------------------------------
    HWND vbar = ::GetDlgItem(view, kSheetVScrollId);
    HWND hbar = ::GetDlgItem(view, kSheetHScrollId);
    ASSERT_TRUE(vbar && hbar);
    UINT lines = 0;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    ASSERT_TRUE(lines > 0 && lines < 20) << lines;
    const int notch = (int)lines * kSheetLineStep;
    const RECT sheet = user.Sheet();
    const POINT on = {sheet.left + (sheet.right - sheet.left) / 2, sheet.top + (sheet.bottom - sheet.top) / 2};
    ClickAt(on);
    WaitUntilIdle(user.pid, user.main);
    ASSERT_EQ(0, BarPos(vbar));
    ASSERT_EQ(0, BarPos(hbar));
    const RECT vbarRect = RectOf(vbar), hbarRect = RectOf(hbar);
    const Picture vtop = Grab(vbarRect), htop = Grab(hbarRect);

    struct Turn
    {
        const char* what;
        int delta;
        bool shift;
        int vertical, horizontal;
    };
    const Turn turns[] = {
        {"wheel-back", -WHEEL_DELTA, false, notch, 0},
        {"wheel-back-again", -WHEEL_DELTA, false, 2 * notch, 0},
        {"shift-wheel-back", -WHEEL_DELTA, true, 2 * notch, notch},
        {"wheel-forward", WHEEL_DELTA, false, notch, notch},
        {"shift-wheel-forward", WHEEL_DELTA, true, notch, 0},
        {"wheel-forward-again", WHEEL_DELTA, false, 0, 0},
    };
    for (const Turn& t : turns) {
        // The bar that is to move shows its thumb elsewhere afterwards.
        const Picture before = Grab(t.shift ? hbarRect : vbarRect);
        MoveMouseTo(on.x, on.y);
        Wheel(t.delta, t.shift);
        const bool moved =
            WaitFor([&] { return BarPos(vbar) == t.vertical && BarPos(hbar) == t.horizontal; }, 10000);
        user.log.Line(t.what, std::to_wstring(BarPos(vbar)) + L"," + std::to_wstring(BarPos(hbar)));
        EXPECT_TRUE(moved) << t.what << ": the bars stand at " << BarPos(vbar) << ", " << BarPos(hbar)
                           << " instead of " << t.vertical << ", " << t.horizontal;
        if (moved) {
            EXPECT_TRUE(WaitForChange(before, 10000)) << t.what << ": the scroll bar's thumb stays";
        }
        if (t.delta < 0 && t.shift) {
            SaveScreenBmp(user.Artefact("sheet_scrolled.bmp").c_str(), mainRect);
        }
    }
    WaitUntilIdle(user.pid, user.main);
    const RECT vchanged = Difference(vtop, Grab(vbarRect)), hchanged = Difference(htop, Grab(hbarRect));
    EXPECT_TRUE(::IsRectEmpty(&vchanged)) << "back at the top the vertical bar shows another picture";
    EXPECT_TRUE(::IsRectEmpty(&hchanged)) << "back at the left the horizontal bar shows another picture";

    AltF4();
}
