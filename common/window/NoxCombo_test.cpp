/*
 * Tests the combo on a real popup owner: its sizes, picking and closing, the editable mode, the
 * placement near the screen bottom and the hover fade. The owner writes each notification it
 * receives into a shared sequence, which the tests compare with the expected codes and senders.
 * Most input is sent straight to the window handles, followed by a short spell of message pumping.
 * The hover test also moves the real pointer.
 */
#include <gtest/gtest.h>
#include "WindowTestUtil.h"
#include "NoxCombo.h"
#include "TestMsgSequence.h"

namespace {
TestMsgSequence g_comboSeq;

class CComboOwner : public CNoxWindow
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char text[96];
        snprintf(text, sizeof(text), "%04X from %s", n.nCode, n.SourceClass.c_str());
        g_comboSeq.Add(text);
        // Reports the notification as handled once it is recorded.
        return true;
    }
};

// Declared first in each test, so the combo declared after it is destroyed while the owner's
// window still exists.
struct Fixture
{
    CComboOwner owner;
    CNoxFont font;
    Fixture()
    {
        owner.Create(CNoxString("owner"), CNoxRect(20, 20, 420, 320), WS_POPUP | WS_VISIBLE, nullptr, 0, 0, nullptr,
                     CNoxString("Nox Window"), nullptr, nullptr);
        font.Create("Arial", FW_NORMAL, -13);
        owner.SetFont(&font);
        // The sequence is global, so whatever an earlier test or the creation of the owner left in
        // it is dropped.
        g_comboSeq.Clear();
    }
    ~Fixture() { owner.Destroy(); }
};

void Press(HWND h, int x, int y)
{
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
// The condition is never true, so messages are pumped for the full time limit.
void Settle() { PumpUntil([] { return false; }, 60); }
// Repeats the height formula of Create, text height plus 4, so that the expected values follow the
// machine's font.
int LineHeight(HFONT font)
{
    CNoxClientCanvas desktop(::GetDesktopWindow());
    return desktop.GetTextHeight(font) + 4;
}
} // namespace

TEST(NoxCombo, HeightAndDropHeightComeFromTheFont)
{
    Fixture f;
    int h = LineHeight(f.font);
    CNoxCombo tall, low;
    // Set before Create, which measures the line height with it.
    tall.SetFont(&f.font);
    low.SetFont(&f.font);
    ASSERT_TRUE(tall.Create(&f.owner, CNoxRect(10, 10, 160, 110), 0, 600));
    ASSERT_TRUE(low.Create(&f.owner, CNoxRect(10, 140, 160, 160), 0, 601));
    EXPECT_EQ(CNoxRect(10, 10, 160, 10 + h), tall.GetWindowRect(false));
    EXPECT_EQ(100 - h, tall.GetDropHeight());
    // The rectangle is only 20 high, so hardly anything is left after one line and the minimum of
    // two lines applies. With h = 20, tall gets 80 and low gets 40.
    EXPECT_EQ(2 * h, low.GetDropHeight());
    EXPECT_EQ(150, tall.GetDropWidth());
    // The edit is inside, one pixel in and clear of the button; hidden unless editable.
    EXPECT_EQ((HMENU)603, ::GetMenu(tall.GetEditCtrl()->GetHWnd()));
    EXPECT_FALSE(tall.GetEditCtrl()->IsVisible());
    int bw = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(CNoxRect(1, 1, 150 - 1 - bw, h - 1), tall.GetEditCtrl()->GetWindowRect(false));
    EXPECT_EQ("CNoxCombo", std::string(tall.GetClass().c_str()));
}

TEST(NoxCombo, PickingAnItemClosesTheDropDownAndReportsAChange)
{
    Fixture f;
    CNoxCombo combo;
    ASSERT_TRUE(combo.Create(&f.owner, CNoxRect(10, 10, 160, 200), CNoxCombo::NCB_FRAME, 600));
    for (const char* t : {"rot", "gruen", "blau", "gelb"})
        combo.AddString(CNoxString(t));
    HWND h = combo.GetHWnd();
    Press(h, 140, 5);
    ASSERT_TRUE(combo.GetDropDownOpen());
    CNoxList* list = combo.GetListCtrl();
    // The open list holds the capture, which is how it learns of clicks outside itself.
    EXPECT_EQ(list->GetHWnd(), ::GetCapture());
    int ih = CNoxCanvas::GetTextHeightDirect(f.font);
    // Trimmed to the items, just below the combo, right edges aligned.
    CNoxRect c = combo.GetWindowRect(true), d = list->GetWindowRect(true);
    EXPECT_EQ(c.bottom, d.top);
    EXPECT_EQ(c.right, d.right);
    // All four rows fit below the drop height taken from the 190 high rectangle, so the number of
    // items decides.
    EXPECT_EQ(4 * ih, d.Height());
    // Two pixels into the third row, which is index 2: with ih = 16, y = 34.
    Press(list->GetHWnd(), 20, 2 * ih + 2);
    Settle();
    EXPECT_FALSE(combo.GetDropDownOpen());
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_TRUE(g_comboSeq.Matches({"BF06 from CNoxCombo"}));

    // The same item again: closed without a change.
    g_comboSeq.Clear();
    Press(h, 140, 5);
    ASSERT_TRUE(combo.GetDropDownOpen());
    // A freshly opened list starts on the combo's selection.
    EXPECT_EQ(2, combo.GetListCtrl()->GetCurSel());
    Press(combo.GetListCtrl()->GetHWnd(), 20, 2 * ih + 2);
    Settle();
    EXPECT_FALSE(combo.GetDropDownOpen());
    EXPECT_TRUE(g_comboSeq.Matches({}));

    // Escape in the list and a click outside close without a change.
    Press(h, 140, 5);
    ::SendMessageW(combo.GetListCtrl()->GetHWnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    Settle();
    EXPECT_FALSE(combo.GetDropDownOpen());
    Press(h, 140, 5);
    // Negative coordinates travel as 16-bit values, -30 as 0xFFE2, and mean a point up and to the
    // left of the list.
    Press(combo.GetListCtrl()->GetHWnd(), -30, -30);
    Settle();
    EXPECT_FALSE(combo.GetDropDownOpen());
    EXPECT_TRUE(g_comboSeq.Matches({}));
    EXPECT_EQ(2, combo.GetCurSel());

    // Shift+Down opens it; a second click closes it.
    BYTE state[256];
    ::GetKeyboardState(state);
    // The high bit marks a key as held, which is what the combo's GetKeyState test looks at. It is
    // cleared again so that later input does not see Shift.
    state[VK_SHIFT] = 0x80;
    ::SetKeyboardState(state);
    ::SendMessageW(h, WM_KEYDOWN, VK_DOWN, 1);
    state[VK_SHIFT] = 0;
    ::SetKeyboardState(state);
    EXPECT_TRUE(combo.GetDropDownOpen());
    combo.CloseDropDown();
    EXPECT_FALSE(combo.GetDropDownOpen());
}

TEST(NoxCombo, EditableComboPutsThePickedTextIntoItsEdit)
{
    Fixture f;
    CNoxCombo combo;
    ASSERT_TRUE(combo.Create(&f.owner, CNoxRect(10, 10, 160, 200), CNoxCombo::NCB_EDITABLE, 600));
    EXPECT_TRUE(combo.GetEditCtrl()->IsVisible());
    combo.AddString(CNoxString("alpha"));
    combo.AddString(CNoxString("beta"));
    combo.OpenDropDown();
    int ih = CNoxCanvas::GetTextHeightDirect(f.font);
    // Hits the second row, "beta". The pick reports BF06 first; filling the edit then causes the
    // two change reports.
    Press(combo.GetListCtrl()->GetHWnd(), 20, ih + 2);
    Settle();
    EXPECT_EQ("beta", std::string(combo.GetEditText().c_str()));
    // The edit's change goes on to the owner after the combo's own report.
    EXPECT_TRUE(g_comboSeq.Matches({"BF06 from CNoxCombo", "BF09 from CNoxCombo", "BF01 from CNoxEdit"}));
    g_comboSeq.Clear();
    ::SendMessageW(combo.GetEditCtrl()->GetHWnd(), WM_CHAR, 'x', 1);
    Settle();
    // The caret was put behind the picked text, so the typed letter is appended.
    EXPECT_EQ("betax", std::string(combo.GetEditText().c_str()));
    EXPECT_TRUE(g_comboSeq.Matches({"BF09 from CNoxCombo", "BF01 from CNoxEdit"}));
}

TEST(NoxCombo, DropDownNearTheScreenBottomOpensAbove)
{
    Fixture f;
    int sy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    ::SetWindowPos(f.owner.GetHWnd(), nullptr, 20, sy - 60, 300, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    CNoxCombo combo;
    // With the owner 60 pixels above the screen's bottom edge, the combo's top is at sy - 50, so
    // 120 pixels below it cannot fit.
    combo.SetDropHeight(120);
    // The fixed height matters here, because the combo has no items and would otherwise be trimmed
    // to no rows.
    ASSERT_TRUE(combo.Create(&f.owner, CNoxRect(10, 10, 160, 30), CNoxCombo::NCB_FIXEDDROPHEIGHT, 600));
    combo.OpenDropDown();
    ASSERT_TRUE(combo.GetDropDownOpen());
    CNoxRect c = combo.GetWindowRect(true), d = combo.GetListCtrl()->GetWindowRect(true);
    EXPECT_EQ(c.top, d.bottom);
    EXPECT_EQ(120, d.Height());
    combo.CloseDropDown();
}

// The hover holds the mouse capture, so the real pointer decides where every
// move lies: a screen suite, in a session of its own, with the pointer put over
// the combo and then away from it.
TEST(ScreenNoxCombo, HoverFadesInAndOut)
{
    WINDOW_REQUIRE_SCREEN();
    Fixture f;
    CNoxCombo combo;
    ASSERT_TRUE(combo.Create(&f.owner, CNoxRect(10, 10, 160, 30), 0, 600));
    HWND h = combo.GetHWnd();
    // The combo is 150 wide, so x = 100 is inside and x = 500 well outside.
    POINT over = {100, 5}, away = {500, 5};
    ::ClientToScreen(h, &over);
    ::ClientToScreen(h, &away);
    ::SetCursorPos(over.x, over.y);
    MoveMouseTo(over.x, over.y);
    PumpUntil([] { return false; }, 100);
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));
    // The capture shows that the hover has begun, before the level has to reach its maximum.
    EXPECT_EQ(h, ::GetCapture());
    EXPECT_TRUE(PumpUntil([&] { return combo.GetHoverLevel() == 1000; }, 2000));
    ::SetCursorPos(away.x, away.y);
    MoveMouseTo(away.x, away.y);
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(500, 5));
    // Leaving gives up the capture at once, while the level still needs several timer ticks to
    // fall to 0.
    EXPECT_NE(h, ::GetCapture());
    EXPECT_TRUE(PumpUntil([&] { return combo.GetHoverLevel() == 0; }, 3000));
}
