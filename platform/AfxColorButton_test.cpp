/*
 * Tests the colour button by driving its palette with messages while the palette's own loop runs.
 * Each test hands its steps to a script, makes the button open the palette, and then checks the
 * outcome, such as the button's colour and the notifications its parent recorded. The
 * ColorButtonTest fixture supplies a host window and a button with 5 columns, the other-colours
 * entry and a colour that isn't in the palette. The tests whose suite starts with Screen send real
 * mouse and keyboard input instead of posted messages and are skipped unless an environment
 * variable is set.
 */
#include <gtest/gtest.h>
#include "Afx.h"
#include "TestMsgSequence.h"
#include <string>
#include <vector>

// Suites named Screen* move the real mouse pointer and run only in the
// screen case of this program (platform/CMakeLists.txt).
#define COLORBUTTON_REQUIRE_SCREEN()                                                                            \
    do {                                                                                                        \
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))                                                                  \
            GTEST_SKIP() << "runs in the screen case only";                                              \
    } while (0)

namespace {

// OtherColoursTakesTheDialogsColourOnOk spells this number out in its expected text, so the two
// must change together.
const UINT kButtonId = 1046;

// Records the button notifications it receives, with the colour the button
// shows at that moment.
class CColorHost : public CWnd
{
public:
    TestMsgSequence received;
    CMFCColorButton* button = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam is the control's window for a notification and zero for menus and accelerators.
        // Any notification code is recorded, so an unexpected one fails the test as well.
        if (message == WM_COMMAND && lParam) {
            char entry[80];
            snprintf(entry, sizeof(entry), "WM_COMMAND %u code %u colour %06lX", LOWORD(wParam), HIWORD(wParam),
                     button ? (unsigned long)button->GetColor() : 0ul);
            received.Add(entry);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// The visible colour dialog of this thread, or null.
HWND ThreadColorDialog()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            wchar_t name[16] = {};
            ::GetClassNameW(w, name, 16);
            // #32770 is the system's class for dialog boxes, so a visible dialog of any kind on
            // this thread would match. TRUE goes on to the next window; FALSE below stops at the
            // first match.
            if (wcscmp(name, L"#32770") != 0 || !::IsWindowVisible(w))
                return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        },
        (LPARAM)&found);
    return found;
}

class ColorButtonTest : public ::testing::Test
{
protected:
    CColorHost host;
    CMFCColorButton button;
    // Hidden unless the real mouse needs it: a shown window takes Wine about
    // two seconds to end on a display without a window manager.
    bool visible = false;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"Farbwahl", WS_POPUP | (visible ? WS_VISIBLE : 0), 100, 100, 300,
                                  200, nullptr, nullptr));
        ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 136, 33), &host,
                                  kButtonId));
        // In 5 columns the 40 colours make 8 rows. RGB(1, 2, 3) isn't among them, so no cell is
        // highlighted when the palette opens, and a test can tell an unchanged colour from a
        // picked one.
        button.SetColumnsNumber(5);
        button.EnableOtherButton(L"Weitere Farben...");
        button.EnableAutomaticButton(nullptr, 0, FALSE);
        button.SetColor(RGB(1, 2, 3));
        host.button = &button;
    }
    void TearDown() override
    {
        // Also runs after a skipped or failed SetUp, when either window may not exist; the child
        // goes before its parent.
        if (button.GetSafeHwnd())
            button.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    // The palette opened by a click message, the steps run inside its loop.
    void RunWithPalette(std::vector<std::function<bool()>> steps)
    {
        TestTimerScript script(std::move(steps));
        // Posted, because a sent press would not return until the palette closes. The release is
        // then dispatched by the palette's loop and reaches the button, which ignores it.
        button.PostMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        button.PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // Both must hold: the last step may only have posted the message that closes the palette.
        EXPECT_TRUE(PumpUntil([&] { return script.Done() && !CMFCColorButton::GetOpenPaletteWindow(); }, 8000))
            << "stopped before step " << script.Next();
    }
    static bool PostToPalette(UINT message, CPoint at)
    {
        HWND palette = CMFCColorButton::GetOpenPaletteWindow();
        if (!palette)
            return false;
        ::PostMessageW(palette, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(at.x, at.y));
        return true;
    }
};

TEST_F(ColorButtonTest, PaletteHasFiveColumnsAndTheOtherColoursEntryBelow)
{
    // Filled inside the palette's loop, since the static accessors give empty rectangles once it
    // is closed.
    CRect cells[6], other, automatic, client;
    RunWithPalette({[&] {
        HWND palette = CMFCColorButton::GetOpenPaletteWindow();
        if (!palette)
            return false;
        for (int i = 0; i < 6; ++i)
            cells[i] = CMFCColorButton::GetPaletteCellRect(i);
        other = CMFCColorButton::GetPaletteOtherRect();
        automatic = CMFCColorButton::GetPaletteAutomaticRect();
        ::GetClientRect(palette, &client);
        ::PostMessageW(palette, WM_KEYDOWN, VK_ESCAPE, 0);
        return true;
    }});
    int count = (int)CMFCColorButton::GetPaletteColors().size();
    EXPECT_EQ(40, count);
    EXPECT_EQ(cells[0].top, cells[4].top);
    EXPECT_GT(cells[4].left, cells[3].left);
    EXPECT_EQ(cells[0].left, cells[5].left); // the sixth starts the second row
    EXPECT_GT(cells[5].top, cells[0].top);
    // With cells 18 high from y = 4, the limit here is 4 + 7 * 18 - 1 = 129, and the entry starts
    // at 150.
    EXPECT_GT(other.top, cells[0].top + 7 * cells[0].Height() - 1); // below the eight rows
    EXPECT_TRUE(automatic.IsRectEmpty());
    EXPECT_TRUE(client.PtInRect(other.BottomRight() - CSize(1, 1)));
    EXPECT_TRUE(host.received.Matches({}));
}

TEST_F(ColorButtonTest, PickFromThePaletteSetsTheColourAndNotifiesOnce)
{
    COLORREF wanted = CMFCColorButton::GetPaletteColors()[7];
    // Cell 7 is the third in the second row, with its centre at (49, 31). Only the release picks;
    // move and press come first as with a real mouse.
    RunWithPalette({[&] { return PostToPalette(WM_MOUSEMOVE, Centre(CMFCColorButton::GetPaletteCellRect(7))); },
                    [&] { return PostToPalette(WM_LBUTTONDOWN, Centre(CMFCColorButton::GetPaletteCellRect(7))); },
                    [&] { return PostToPalette(WM_LBUTTONUP, Centre(CMFCColorButton::GetPaletteCellRect(7))); }});
    EXPECT_EQ(wanted, button.GetColor());
    char entry[80];
    // The colour in the text is the picked one, so the match fails if the parent is told before
    // the button has changed, or told twice.
    snprintf(entry, sizeof(entry), "WM_COMMAND %u code %u colour %06lX", kButtonId, (unsigned)BN_CLICKED,
             (unsigned long)wanted);
    EXPECT_TRUE(host.received.Matches({entry}));
}

TEST_F(ColorButtonTest, KeysMoveInThePaletteAndReturnPicks)
{
    // No palette colour is shown: Right goes to the first cell, Down one row on.
    RunWithPalette({[&] {
        HWND palette = CMFCColorButton::GetOpenPaletteWindow();
        if (!palette)
            return false;
        // From no cell to 0, then 1, then one row of 5 down to 6, which Return picks. The keys are
        // addressed to the button, which shows that the loop takes them for the palette anyway.
        for (WPARAM key : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN})
            ::PostMessageW(button.m_hWnd, WM_KEYDOWN, key, 0);
        return true;
    }});
    EXPECT_EQ(CMFCColorButton::GetPaletteColors()[6], button.GetColor());
    EXPECT_EQ(1u, host.received.Entries().size());
}

TEST_F(ColorButtonTest, EscapeAndPressOutsideCloseWithoutAPick)
{
    for (bool outside : {false, true}) {
        RunWithPalette({[&] {
            HWND palette = CMFCColorButton::GetOpenPaletteWindow();
            if (!palette)
                return false;
            if (outside)
                ::PostMessageW(palette, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-20, 5));
            else
                ::PostMessageW(button.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
            return true;
        }});
        EXPECT_EQ(RGB(1, 2, 3), button.GetColor()) << outside;
    }
    EXPECT_TRUE(host.received.Matches({}));
    // The host is still there: Escape went to the palette, not further.
    EXPECT_TRUE(::IsWindow(host.m_hWnd));
}

TEST_F(ColorButtonTest, OtherColoursOpensTheColourDialogAndCancelKeepsTheColour)
{
    bool sawDialog = false;
    // A release alone is enough to choose the entry. The next step finds its dialog while the
    // dialog's own message loop is running.
    RunWithPalette({[&] { return PostToPalette(WM_LBUTTONUP, Centre(CMFCColorButton::GetPaletteOtherRect())); },
                    [&] {
                        HWND dialog = ThreadColorDialog();
                        if (!dialog)
                            return false;
                        sawDialog = true;
                        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                       (LPARAM)::GetDlgItem(dialog, IDCANCEL));
                        return true;
                    }});
    EXPECT_TRUE(PumpUntil([] { return !ThreadColorDialog(); }, 3000));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(RGB(1, 2, 3), button.GetColor());
    EXPECT_TRUE(host.received.Matches({}));
}

TEST_F(ColorButtonTest, OtherColoursTakesTheDialogsColourOnOk)
{
    button.SetColor(RGB(10, 20, 30));
    RunWithPalette({[&] { return PostToPalette(WM_LBUTTONUP, Centre(CMFCColorButton::GetPaletteOtherRect())); },
                    [&] {
                        HWND dialog = ThreadColorDialog();
                        if (!dialog)
                            return false;
                        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                       (LPARAM)::GetDlgItem(dialog, IDOK));
                        return true;
                    }});
    EXPECT_TRUE(PumpUntil([] { return !ThreadColorDialog(); }, 3000));
    // The dialog starts from the button's colour.
    EXPECT_EQ(RGB(10, 20, 30), button.GetColor());
    // OK without a change still notifies: taking the dialog's colour counts as a pick even when it
    // equals the old one. Code 0 is BN_CLICKED.
    EXPECT_TRUE(host.received.Matches({"WM_COMMAND 1046 code 0 colour 1E140A"}));
}

TEST_F(ColorButtonTest, ButtonClickWithoutAPickSendsNoNotification)
{
    // BM_CLICK (what the dialog manager sends for a mnemonic) opens the palette too.
    TestTimerScript script({[&] {
        HWND palette = CMFCColorButton::GetOpenPaletteWindow();
        if (!palette)
            return false;
        ::PostMessageW(palette, WM_KEYDOWN, VK_ESCAPE, 0);
        return true;
    }});
    button.PostMessageW(BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return script.Done() && !CMFCColorButton::GetOpenPaletteWindow(); }, 5000));
    EXPECT_TRUE(host.received.Matches({}));
}

// ---- through the real mouse ---------------------------------------------------

void MoveReal(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the virtual screen, so pixels are scaled; adding
    // cx / 2 before dividing rounds to the nearest. With a width of 1920, x = 100 gives 6554459 /
    // 1919 = 3415.
    in.mi.dx = (screen.x * 65535 + cx / 2) / cx;
    in.mi.dy = (screen.y * 65535 + cy / 2) / cy;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    ::SendInput(1, &in, sizeof(in));
}

void ButtonReal(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
}

POINT OnPalette(CPoint client)
{
    POINT p = client;
    ::ClientToScreen(CMFCColorButton::GetOpenPaletteWindow(), &p);
    return p;
}

class ScreenColorButton : public ColorButtonTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before any window is made. visible has to be set before the
        // base SetUp, which reads it when it creates the host.
        COLORBUTTON_REQUIRE_SCREEN();
        visible = true;
        ColorButtonTest::SetUp();
        ::SetWindowPos(host.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(host.m_hWnd);
        // The condition is never true, so this lets messages be handled for the whole time given.
        PumpUntil([] { return false; }, 100);
    }
    void ClickButtonReal()
    {
        POINT p = {20, 12};
        ::ClientToScreen(button.m_hWnd, &p);
        MoveReal(p);
        PumpUntil([] { return false; }, 80);
        // The release may come when the palette already has the capture; the pointer is then over
        // the button, outside the palette's client area, so nothing is picked.
        ButtonReal(true);
        ButtonReal(false);
    }
};

TEST_F(ScreenColorButton, ClickOpensThePaletteAndAClickOnACellPicks)
{
    COLORREF wanted = CMFCColorButton::GetPaletteColors()[12];
    // The first step only waits for the palette. Moving, pressing and releasing are separate
    // steps, so the palette can handle each before the next.
    TestTimerScript script({[&] { return CMFCColorButton::GetOpenPaletteWindow() != nullptr; },
                         [&] {
                             MoveReal(OnPalette(Centre(CMFCColorButton::GetPaletteCellRect(12))));
                             return true;
                         },
                         [&] {
                             ButtonReal(true);
                             return true;
                         },
                         [&] {
                             ButtonReal(false);
                             return true;
                         }});
    ClickButtonReal();
    ASSERT_TRUE(PumpUntil([&] { return script.Done() && host.received.Entries().size() == 1; }, 8000))
        << "step " << script.Next();
    // Extra time in which a second notification would arrive, so that the count below means once
    // and not once so far.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(wanted, button.GetColor());
    EXPECT_EQ(1u, host.received.Entries().size());
    EXPECT_FALSE(CMFCColorButton::GetOpenPaletteWindow());
}

TEST_F(ScreenColorButton, OtherColoursCancelledWithEscapeKeepsTheColour)
{
    TestTimerScript script({[&] { return CMFCColorButton::GetOpenPaletteWindow() != nullptr; },
                         [&] {
                             MoveReal(OnPalette(Centre(CMFCColorButton::GetPaletteOtherRect())));
                             return true;
                         },
                         [&] {
                             ButtonReal(true);
                             ButtonReal(false);
                             return true;
                         },
                         [&] {
                             HWND dialog = ThreadColorDialog();
                             if (!dialog)
                                 return false;
                             ::SetForegroundWindow(dialog);
                             // Injected keys go to the window with the keyboard focus, so the
                             // dialog is brought to the front first. The first record presses
                             // Escape and the second releases it.
                             INPUT in[2] = {};
                             in[0].type = in[1].type = INPUT_KEYBOARD;
                             in[0].ki.wVk = in[1].ki.wVk = VK_ESCAPE;
                             in[1].ki.dwFlags = KEYEVENTF_KEYUP;
                             ::SendInput(2, in, sizeof(INPUT));
                             return true;
                         }});
    ClickButtonReal();
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }, 8000)) << "step " << script.Next();
    EXPECT_TRUE(PumpUntil([] { return !ThreadColorDialog(); }, 3000));
    EXPECT_EQ(RGB(1, 2, 3), button.GetColor());
    EXPECT_TRUE(host.received.Matches({}));
    // The Escape meant for the dialog has not closed the host as well.
    EXPECT_TRUE(::IsWindow(host.m_hWnd));
}

} // namespace
