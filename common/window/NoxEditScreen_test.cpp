// The edit under the real keyboard and mouse (SendInput: the edit reads the
// state of Shift and Ctrl itself), with the clipboard, and on the screen.
// Only in the screen case (window/Tests.cmake).
#include <gtest/gtest.h>
#include "NoxEdit.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <string>
#include <vector>

namespace {
TestMsgSequence g_seq;

class CEditScreenOwner : public CNoxWindow
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char text[96];
        snprintf(text, sizeof(text), "%04X from %s", n.nCode, n.SourceClass.c_str());
        g_seq.Add(text);
        return true;
    }
};

struct Form
{
    CEditScreenOwner owner;
    CNoxFont font;
    Form()
    {
        owner.Create(CNoxString("Eingabe"), CNoxRect(100, 100, 600, 420), WS_POPUP | WS_VISIBLE, nullptr, 0,
                     WS_EX_TOPMOST, nullptr, CNoxString("Nox Window"), nullptr, nullptr);
        font.Create("Arial", FW_NORMAL, -13);
        owner.SetFont(&font);
        ::SetForegroundWindow(owner.GetHWnd());
        PumpUntil([] { return false; }, 100);
        g_seq.Clear();
    }
    ~Form() { owner.Destroy(); }
};

void Settle(unsigned ms = 150) { PumpUntil([] { return false; }, ms); }
std::string EditScreenS(const CNoxString& s) { return s.c_str(); }

void KeyState(WORD vk, bool down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
}
bool Held(const std::vector<WORD>& keys)
{
    for (WORD k : keys)
        if (::GetKeyState(k) >= 0)
            return false;
    return true;
}
bool IsKeyDown(const MSG& m) { return m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN; }
bool IsKeyUp(const MSG& m) { return m.message == WM_KEYUP || m.message == WM_SYSKEYUP; }

// A key with modifiers held, on the real keyboard. The edit reads the
// modifiers as of the key's message; they stay down until the key and the
// characters it made have gone through. Under Wine the display sets the
// keyboard state to its own (nothing held) when the crossing events of the
// pointer's last move come in, and on a loaded machine they may come in
// between the modifiers and the key: a key that arrives without all its
// modifiers is not handed on (it would type a letter) but sent again.
void Chord(std::vector<WORD> modifiers, WORD key)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (WORD m : modifiers)
            KeyState(m, true);
        KeyReal(key);
        bool lost = false, through = false;
        DWORD start = ::GetTickCount();
        while (!through && ::GetTickCount() - start < 2000) {
            MSG msg;
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                continue;
            }
            bool ours = (IsKeyDown(msg) || IsKeyUp(msg)) && msg.wParam == key;
            if (ours && IsKeyDown(msg) && !Held(modifiers))
                lost = true;
            if (!(ours && lost)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            through = ours && IsKeyUp(msg);
        }
        PumpUntil([] { return !HIWORD(::GetQueueStatus(QS_KEY | QS_POSTMESSAGE)); }, 2000);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            KeyState(*m, false);
        if (!lost)
            return;
        PumpUntil([&] {
            for (WORD m : modifiers)
                if (::GetKeyState(m) < 0)
                    return false;
            return true;
        }, 2000);
    }
    ADD_FAILURE() << "the key never came with its modifiers held";
}

// The edit focused by a real click at its right end (the caret goes to the end).
bool Focus(CNoxEdit& edit)
{
    CNoxRect r = edit.GetClientRect(false);
    ClickReal(edit.GetHWnd(), r.right - 3, 4);
    return PumpUntil([&] { return ::GetFocus() == edit.GetHWnd(); }, 3000);
}

struct Sel
{
    int anchor, end, cursor;
    bool operator==(const Sel& o) const { return anchor == o.anchor && end == o.end && cursor == o.cursor; }
};
Sel State(CNoxEdit& e)
{
    Sel s;
    e.GetSelection(s.anchor, s.end);
    s.cursor = e.GetCurPos();
    return s;
}
std::string Text(const Sel& s)
{
    return "anchor " + std::to_string(s.anchor) + ", end " + std::to_string(s.end) + ", cursor " +
           std::to_string(s.cursor);
}
// Waits until the edit shows the state (the key went through).
::testing::AssertionResult Reaches(CNoxEdit& e, Sel want)
{
    if (PumpUntil([&] { return State(e) == want; }, 3000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << Text(want) << ", is " << Text(State(e));
}
::testing::AssertionResult Shows(CNoxEdit& e, const char* text)
{
    if (PumpUntil([&] { return EditScreenS(e.GetText()) == text; }, 3000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected \"" << text << "\", is \"" << EditScreenS(e.GetText()) << "\"";
}

// The pixel middle of character i on a single-line, left-aligned edit.
int CharMiddle(CNoxEdit& e, int i)
{
    CNoxClientCanvas c(e.GetHWnd());
    CNoxString t = e.GetText();
    int a = c.GetTextExtent(t.Left(i), e.GetFont(), DT_SINGLELINE | DT_EXPANDTABS, 0).cx;
    int b = c.GetTextExtent(t.Left(i + 1), e.GetFont(), DT_SINGLELINE | DT_EXPANDTABS, 0).cx;
    return 2 + (a + b) / 2;
}

void SetClipboardText(const char* text) { CNoxString(text).ToClipboard(nullptr); }
std::string ClipboardText()
{
    CNoxString s;
    s.FromClipboard();
    return s.c_str();
}
bool SeesChange() { return PumpUntil([] { return !g_seq.Entries().empty() && g_seq.Entries().back() == "BF01 from CNoxEdit"; }, 2000); }

// "eins zwei,drei vier": words begin at 0, 5, 9 (the comma), 15.
const char kLine[] = "eins zwei,drei vier";
} // namespace

TEST(ScreenEditKeys, ArrowsHomeEndAndShiftSelect)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText(kLine, false);
    ASSERT_TRUE(Focus(edit));
    EXPECT_TRUE(Reaches(edit, {19, 19, 19}));
    KeyReal(VK_HOME);
    EXPECT_TRUE(Reaches(edit, {0, 0, 0}));
    KeyReal(VK_RIGHT);
    EXPECT_TRUE(Reaches(edit, {1, 1, 1}));
    for (int i = 0; i < 3; ++i)
        Chord({VK_SHIFT}, VK_RIGHT);
    EXPECT_TRUE(Reaches(edit, {1, 4, 4}));
    // Left without Shift: the lower end of the selection.
    KeyReal(VK_LEFT);
    EXPECT_TRUE(Reaches(edit, {1, 1, 1}));
    Chord({VK_SHIFT}, VK_END);
    EXPECT_TRUE(Reaches(edit, {1, 19, 19}));
    KeyReal(VK_RIGHT); // the higher end
    EXPECT_TRUE(Reaches(edit, {19, 19, 19}));
    Chord({VK_SHIFT}, VK_HOME);
    EXPECT_TRUE(Reaches(edit, {19, 0, 0}));
    KeyReal(VK_END);
    EXPECT_TRUE(Reaches(edit, {19, 19, 19}));
    Chord({VK_CONTROL}, 'A');
    EXPECT_TRUE(Reaches(edit, {0, 19, 19}));
}

// A selection made from right to left collapses to its lower end with Left
// and to its higher end with Right, as one made from left to right.
TEST(ScreenEditKeys, LeftAndRightOnASelectionMadeRightToLeft)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText(kLine, false);
    ASSERT_TRUE(Focus(edit));
    struct Case
    {
        int anchor, end;
        WORD key;
        int expected;
    } cases[] = {{2, 5, VK_LEFT, 2}, {2, 5, VK_RIGHT, 5}, {5, 2, VK_LEFT, 2}, {5, 2, VK_RIGHT, 5},
                 {12, 6, VK_LEFT, 6}, {12, 6, VK_RIGHT, 12}};
    for (const Case& c : cases) {
        edit.SetCurPos(c.end);
        edit.SetSelection(c.anchor, c.end);
        KeyReal(c.key);
        EXPECT_TRUE(Reaches(edit, {c.expected, c.expected, c.expected}))
            << "selection " << c.anchor << " to " << c.end << (c.key == VK_LEFT ? ", Left" : ", Right");
    }
}

TEST(ScreenEditKeys, CtrlArrowsMoveByWords)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText(kLine, false);
    ASSERT_TRUE(Focus(edit));
    KeyReal(VK_HOME);
    ASSERT_TRUE(Reaches(edit, {0, 0, 0}));
    // Forward: the next word after blanks, or the next delimiter.
    for (int stop : {5, 9, 15, 19}) {
        Chord({VK_CONTROL}, VK_RIGHT);
        EXPECT_TRUE(Reaches(edit, {stop, stop, stop}));
    }
    // Backward: the start of the word, or just before the delimiter.
    for (int stop : {15, 9, 5, 0}) {
        Chord({VK_CONTROL}, VK_LEFT);
        EXPECT_TRUE(Reaches(edit, {stop, stop, stop}));
    }
    // With Shift the words are selected from the anchor.
    Chord({VK_CONTROL, VK_SHIFT}, VK_RIGHT);
    Chord({VK_CONTROL, VK_SHIFT}, VK_RIGHT);
    EXPECT_TRUE(Reaches(edit, {0, 9, 9}));
}

TEST(ScreenEditKeys, MultiLineLinesHomeEndAndCtrl)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 200), CNoxEdit::NOXEDIT_MULTILINE, 801));
    // Lines begin at 0, 12 and 29.
    edit.SetText("erste Zeile\nerste Zeile zwei\nkurz", false);
    ASSERT_TRUE(Focus(edit));
    edit.SetCurPos(9); // "erste Zei|le"
    KeyReal(VK_DOWN); // the same pixel column on the next line
    EXPECT_TRUE(Reaches(edit, {21, 21, 21}));
    KeyReal(VK_DOWN); // past the end of "kurz": its end
    EXPECT_TRUE(Reaches(edit, {33, 33, 33}));
    KeyReal(VK_DOWN); // no line below
    KeyReal(VK_HOME);
    EXPECT_TRUE(Reaches(edit, {29, 29, 29}));
    KeyReal(VK_END);
    EXPECT_TRUE(Reaches(edit, {33, 33, 33}));
    Chord({VK_CONTROL}, VK_HOME);
    EXPECT_TRUE(Reaches(edit, {0, 0, 0}));
    Chord({VK_SHIFT}, VK_DOWN);
    EXPECT_TRUE(Reaches(edit, {0, 12, 12}));
    Chord({VK_CONTROL}, VK_END);
    EXPECT_TRUE(Reaches(edit, {33, 33, 33}));
    KeyReal(VK_HOME);
    KeyReal(VK_UP);
    EXPECT_TRUE(Reaches(edit, {12, 12, 12}));
    KeyReal(VK_UP);
    KeyReal(VK_UP); // no line above
    KeyReal(VK_END);
    EXPECT_TRUE(Reaches(edit, {11, 11, 11}));
    KeyReal(VK_RETURN);
    EXPECT_TRUE(Shows(edit, "erste Zeile\n\nerste Zeile zwei\nkurz"));
    EXPECT_TRUE(Reaches(edit, {12, 12, 12}));
}

TEST(ScreenEditKeys, TypingUmlautsBackspaceDeleteAndCtrlZ)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    ASSERT_TRUE(Focus(edit));
    TypeReal(L"Gr\u00f6\u00dfe \u00c4nderung");
    EXPECT_TRUE(Shows(edit, "Gr\xf6\xdf" "e \xc4nderung"));
    KeyReal(VK_BACK);
    EXPECT_TRUE(Shows(edit, "Gr\xf6\xdf" "e \xc4nderun"));
    KeyReal(VK_HOME);
    KeyReal(VK_DELETE);
    EXPECT_TRUE(Shows(edit, "r\xf6\xdf" "e \xc4nderun"));
    // Ctrl+Z undoes one step, not two.
    Chord({VK_CONTROL}, 'Z');
    EXPECT_TRUE(Shows(edit, "Gr\xf6\xdf" "e \xc4nderun"));
    Settle(300);
    EXPECT_EQ("Gr\xf6\xdf" "e \xc4nderun", EditScreenS(edit.GetText()));
    // Keys typed as characters of the keyboard layout.
    KeyReal(VK_END);
    KeyReal('G');
    EXPECT_TRUE(Shows(edit, "Gr\xf6\xdf" "e \xc4nderung"));
    Settle(300);
    EXPECT_EQ("Gr\xf6\xdf" "e \xc4nderung", EditScreenS(edit.GetText())) << "typed once";
    // Ctrl with Alt is AltGr: its characters are typed.
    KeyState(VK_CONTROL, true);
    KeyState(VK_MENU, true);
    EXPECT_TRUE(PumpUntil([] { return Held({VK_CONTROL, VK_MENU}); }, 2000));
    ::SendMessageW(edit.GetHWnd(), WM_CHAR, '@', 1);
    KeyState(VK_MENU, false);
    KeyState(VK_CONTROL, false);
    EXPECT_TRUE(Shows(edit, "Gr\xf6\xdf" "e \xc4nderung@"));
}

TEST(ScreenEditMouse, ClickDragDoubleAndTripleClick)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText(kLine, false);
    ASSERT_TRUE(Focus(edit));
    HWND h = edit.GetHWnd();
    // A click in a character puts the caret before it.
    ClickReal(h, CharMiddle(edit, 7), 8);
    EXPECT_TRUE(Reaches(edit, {7, 7, 7}));
    // A drag from character 2 to beyond the end selects to the end; the
    // caret stays where the button went down.
    POINT p = {CharMiddle(edit, 2), 8};
    ::ClientToScreen(h, &p);
    MoveMouseTo(p.x, p.y);
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &down, sizeof(down));
    PumpUntil([] { return false; }, 100);
    MoveMouseTo(p.x + 150, p.y);
    PumpUntil([] { return false; }, 100);
    MoveMouseTo(p.x + 450, p.y);
    INPUT up = {};
    up.type = INPUT_MOUSE;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &up, sizeof(up));
    EXPECT_TRUE(Reaches(edit, {2, 19, 2}));
    EXPECT_TRUE(PumpUntil([&] { return ::GetCapture() != h; }, 2000));
    // A double click selects the word, a third click everything.
    ClickReal(h, CharMiddle(edit, 6), 8);
    ClickReal(h, CharMiddle(edit, 6), 8);
    EXPECT_TRUE(Reaches(edit, {5, 9, 6}));
    ClickReal(h, CharMiddle(edit, 6), 8);
    EXPECT_TRUE(Reaches(edit, {0, 19, 6}));
    // Once the double-click time is over a click is a click again (the
    // time itself is what this step shows).
    Settle(::GetDoubleClickTime() + 100);
    ClickReal(h, CharMiddle(edit, 11), 8);
    EXPECT_TRUE(Reaches(edit, {11, 11, 11}));
}

TEST(ScreenEditMouse, ClickOnALineOfAMultiLineEdit)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 200), CNoxEdit::NOXEDIT_MULTILINE, 801));
    edit.SetText("erste Zeile\nzweite\ndritte Zeile", false);
    ASSERT_TRUE(Focus(edit));
    CNoxClientCanvas c(edit.GetHWnd());
    int h = c.GetTextHeight(edit.GetFont());
    int x = 2 + c.GetTextWidth(CNoxString("drit"), edit.GetFont(), true);
    // On a line the caret goes to the first character boundary at or right
    // of the point: just left of the end of "drit" on the third line gives
    // the place after it, just right of it the place after the next "t".
    // The two clicks two pixels apart come with one below the last line
    // between them (the end of the text), so that the pair is no double click.
    ClickReal(edit.GetHWnd(), x - 1, 2 * h + h / 2);
    EXPECT_TRUE(Reaches(edit, {23, 23, 23}));
    ClickReal(edit.GetHWnd(), 30, 150);
    EXPECT_TRUE(Reaches(edit, {31, 31, 31}));
    ClickReal(edit.GetHWnd(), x + 1, 2 * h + h / 2);
    EXPECT_TRUE(Reaches(edit, {24, 24, 24}));
}

TEST(ScreenEditClipboard, CopyPasteCutWithTheirNotifications)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText(kLine, false);
    ASSERT_TRUE(Focus(edit));
    Settle();
    SetClipboardText("vorher");

    edit.SetSelection(5, 9);
    g_seq.Clear();
    Chord({VK_CONTROL}, 'C');
    EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "zwei"; }, 3000)) << ClipboardText();
    Settle();
    EXPECT_TRUE(g_seq.Matches({"BF02 from CNoxEdit"}));
    EXPECT_EQ(kLine, EditScreenS(edit.GetText()));

    // Paste inserts at the caret and reports the change.
    edit.SetCurPos(0);
    g_seq.Clear();
    Chord({VK_CONTROL}, 'V');
    EXPECT_TRUE(Shows(edit, "zweieins zwei,drei vier"));
    EXPECT_TRUE(SeesChange());
    EXPECT_TRUE(g_seq.Matches({"BF04 from CNoxEdit", "BF01 from CNoxEdit"}));
    EXPECT_EQ(4, edit.GetCurPos());

    // Cut: the selection to the clipboard, out of the text, and reported.
    edit.SetSelection(0, 4);
    g_seq.Clear();
    Chord({VK_CONTROL}, 'X');
    EXPECT_TRUE(Shows(edit, kLine));
    EXPECT_TRUE(SeesChange());
    EXPECT_TRUE(g_seq.Matches({"BF02 from CNoxEdit", "BF02 from CNoxEdit", "BF01 from CNoxEdit"}));
    EXPECT_EQ("zwei", ClipboardText());

    // Undo brings back what the cut took, then what was before the paste;
    // each reports the change.
    g_seq.Clear();
    Chord({VK_CONTROL}, 'Z');
    EXPECT_TRUE(Shows(edit, "zweieins zwei,drei vier"));
    EXPECT_TRUE(SeesChange());
    Chord({VK_CONTROL}, 'Z');
    EXPECT_TRUE(Shows(edit, kLine));
    EXPECT_TRUE(SeesChange());

    // Read-only: Ctrl+X copies and keeps the text, Ctrl+V does nothing.
    edit.SetReadOnly(true);
    edit.SetSelection(0, 4);
    Chord({VK_CONTROL}, 'X');
    EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "eins"; }, 3000)) << ClipboardText();
    Chord({VK_CONTROL}, 'V');
    Settle();
    EXPECT_EQ(kLine, EditScreenS(edit.GetText()));
    edit.SetReadOnly(false);
    SetClipboardText("zwei");

    // Shift+Insert pastes as well.
    edit.SetCurPos(19);
    g_seq.Clear();
    Chord({VK_SHIFT}, VK_INSERT);
    EXPECT_TRUE(Shows(edit, "eins zwei,drei vierzwei"));
    EXPECT_TRUE(SeesChange());
}

TEST(ScreenEditClipboard, PasswordNumberOnlyAndAForbiddingCallback)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit secret, number, guarded;
    ASSERT_TRUE(secret.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    ASSERT_TRUE(number.Create(&f.owner, CNoxRect(10, 50, 400, 72), CNoxEdit::NOXEDIT_NUMBERONLY, 802));
    ASSERT_TRUE(guarded.Create(&f.owner, CNoxRect(10, 90, 400, 112), 0, 803));

    // A password edit reports the copy but never fills the clipboard.
    secret.SetPasswordMode(true, '*');
    secret.SetText("geheim", false);
    ASSERT_TRUE(Focus(secret));
    SetClipboardText("vorher");
    Chord({VK_CONTROL}, 'A');
    EXPECT_TRUE(Reaches(secret, {0, 6, 6}));
    g_seq.Clear();
    Chord({VK_CONTROL}, 'C');
    EXPECT_TRUE(PumpUntil([] { return !g_seq.Entries().empty(); }, 3000));
    EXPECT_TRUE(g_seq.Matches({"BF02 from CNoxEdit"}));
    Settle();
    EXPECT_EQ("vorher", ClipboardText());
    // The context menu's copy neither.
    EXPECT_TRUE(secret.EventHandler_MenuCommand(0, nullptr, CNoxEdit::MENU_COPY));
    EXPECT_EQ("vorher", ClipboardText());

    // A number-only edit drops the letters of a pasted text.
    SetClipboardText("12a3");
    ASSERT_TRUE(Focus(number));
    Chord({VK_CONTROL}, 'V');
    EXPECT_TRUE(Shows(number, "123"));

    // A notification callback that sets the flag forbids the copy.
    struct Guard
    {
        static bool Forbid(NoxNotification* n, void*)
        {
            if (n->nCode == NOXN_EDIT_COPY)
                n->bFlag = true;
            return false;
        }
    };
    guarded.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&Guard::Forbid)), nullptr);
    guarded.SetText("frei", false);
    ASSERT_TRUE(Focus(guarded));
    Chord({VK_CONTROL}, 'A');
    EXPECT_TRUE(Reaches(guarded, {0, 4, 4}));
    SetClipboardText("vorher");
    g_seq.Clear();
    Chord({VK_CONTROL}, 'C');
    EXPECT_TRUE(PumpUntil([] { return !g_seq.Entries().empty(); }, 3000));
    Settle();
    EXPECT_EQ("vorher", ClipboardText());
}

TEST(ScreenEditClipboard, ContextMenuOffersCopyPasteAndCut)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText(kLine, false);
    ASSERT_TRUE(Focus(edit));
    SetClipboardText("Wert ");
    edit.SetCurPos(0);
    // The right button opens the menu; its items are read, then the second
    // one is chosen with the keyboard.
    static std::vector<std::string> items;
    static std::vector<UINT> ids;
    items.clear();
    ids.clear();
    struct Menu
    {
        static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD)
        {
            HWND popup = ::FindWindowW(L"#32768", nullptr);
            if (!popup || !::IsWindowVisible(popup))
                return;
            ::KillTimer(nullptr, id);
            HMENU menu = (HMENU)::SendMessageW(popup, 0x01E1, 0, 0); // MN_GETHMENU
            for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                char text[64] = "";
                ::GetMenuStringA(menu, (UINT)i, text, 64, MF_BYPOSITION);
                items.push_back(text);
                ids.push_back(::GetMenuItemID(menu, i));
            }
            KeyReal(VK_DOWN);
            KeyReal(VK_DOWN);
            KeyReal(VK_RETURN);
        }
    };
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Menu::Look);
    POINT p = {20, 8};
    ::ClientToScreen(edit.GetHWnd(), &p);
    MoveMouseTo(p.x, p.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
    EXPECT_TRUE(Shows(edit, "Wert eins zwei,drei vier"));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ((std::vector<std::string>{"Kopieren", "Einf\xfcgen", "Ausschneiden"}), items);
    EXPECT_EQ((std::vector<UINT>{1224, 1225, 1226}), ids);
    EXPECT_TRUE(SeesChange());
    // Cut from the menu puts the selection on the clipboard.
    edit.SetSelection(5, 10);
    EXPECT_TRUE(edit.EventHandler_MenuCommand(0, nullptr, CNoxEdit::MENU_CUT));
    EXPECT_EQ("Wert zwei,drei vier", EditScreenS(edit.GetText()));
    EXPECT_EQ("eins ", ClipboardText());
    EXPECT_FALSE(edit.EventHandler_MenuCommand(0, nullptr, 1300));
}

TEST(ScreenEditKeys, CaretBlinksWhileFocused)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 32), 0, 801));
    edit.SetText("Takt", false);
    ASSERT_TRUE(Focus(edit));
    CNoxRect caret = edit.GetCaretRect();
    POINT p = {caret.left, (caret.top + caret.bottom) / 2};
    ::ClientToScreen(edit.GetHWnd(), &p);
    HDC screen = ::GetDC(nullptr);
    bool dark = false, light = false;
    PumpUntil([&] {
        COLORREF c = ::GetPixel(screen, p.x, p.y);
        dark = dark || c == RGB(0, 0, 0);
        light = light || c == RGB(255, 255, 255);
        return dark && light;
    }, 2500);
    EXPECT_TRUE(dark && light) << "the caret shows and goes";
    // Without the focus the timer is gone and so is the caret.
    ::SetFocus(f.owner.GetHWnd());
    Settle(700);
    EXPECT_FALSE(::KillTimer(edit.GetHWnd(), CNoxEdit::CARET_TIMER));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(screen, p.x, p.y));
    ::ReleaseDC(nullptr, screen);
}

namespace {
int Distance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}
// The screen pixels of a window's client area.
bool Capture(HWND window, CNoxCanvas& out)
{
    RECT r;
    ::GetClientRect(window, &r);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    HDC screen = ::GetDC(nullptr);
    bool ok = false;
    {
        CNoxCanvas screenCanvas(screen);
        ok = out.CreateCompatible(&screenCanvas, CNoxSize(r.right, r.bottom), true, true) &&
             ::BitBlt(out.GetDC(), 0, 0, r.right, r.bottom, screen, origin.x, origin.y, SRCCOPY);
        screenCanvas.Detach();
    }
    ::ReleaseDC(nullptr, screen);
    return ok;
}
bool SaveShot(HWND window, const char* name)
{
    RECT r;
    ::GetWindowRect(window, &r);
    return SaveScreenBmp((std::string("..\\") + name).c_str(), r);
}
} // namespace

// Four edits as users meet them, saved as pictures beside the test
// programs, each checked at a few pixels.
TEST(ScreenEditPictures, PromptRightAlignedPasswordAndSelection)
{
    WINDOW_REQUIRE_SCREEN();
    Form f;
    const unsigned long long frame = CNoxEdit::NOXEDIT_FRAME;
    CNoxEdit prompt, right, secret, selected;
    ASSERT_TRUE(prompt.Create(&f.owner, CNoxRect(10, 10, 330, 34), frame | CNoxEdit::NOXEDIT_PROMPT, 801));
    ASSERT_TRUE(right.Create(&f.owner, CNoxRect(10, 50, 330, 74), frame | CNoxEdit::NOXEDIT_RIGHTALIGN, 802));
    ASSERT_TRUE(secret.Create(&f.owner, CNoxRect(10, 90, 330, 150), frame | CNoxEdit::NOXEDIT_MULTILINE, 803));
    ASSERT_TRUE(selected.Create(&f.owner, CNoxRect(10, 166, 330, 190), frame, 804));
    prompt.SetPrompt("Bitte Drehzahl f\xfcr \xd6lpumpe eingeben");
    right.SetText("\xdc" "bersetzung 12,5", false);
    right.SetCurPos(0);
    secret.SetPasswordMode(true, '*');
    secret.SetText("Kennwort\nGeheimnis \xe4\xf6\xfc", false);
    selected.SetText("Gr\xf6\xdf" "e der \xc4nderung", false);
    selected.SetSelection(6, 13); // "der \xc4nd"
    ::SetFocus(f.owner.GetHWnd()); // no caret in the pictures
    ::RedrawWindow(f.owner.GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle(300);
    EXPECT_TRUE(SaveShot(prompt.GetHWnd(), "edit_prompt.bmp"));
    EXPECT_TRUE(SaveShot(right.GetHWnd(), "edit_right_aligned.bmp"));
    EXPECT_TRUE(SaveShot(secret.GetHWnd(), "edit_password_multiline.bmp"));
    EXPECT_TRUE(SaveShot(selected.GetHWnd(), "edit_selection.bmp"));

    // The prompt: grey ink (the text colour three quarters toward the
    // background), nothing darker.
    CNoxCanvas shot;
    ASSERT_TRUE(Capture(prompt.GetHWnd(), shot));
    CNoxSize s = shot.GetBitmapSize();
    COLORREF grey = CNoxCanvas::FadeColor(0x000000, 0xFFFFFF, 75);
    int greyPixels = 0, darker = 0;
    for (int y = 2; y < s.cy - 2; ++y)
        for (int x = 4; x < s.cx - 4; ++x) {
            COLORREF c = shot.GetPixelCol(x, y);
            if (Distance(c, grey) < 24)
                ++greyPixels;
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 150)
                ++darker;
        }
    EXPECT_GT(greyPixels, 30);
    EXPECT_EQ(0, darker);

    // Right-aligned: the ink ends at the right edge of the text area.
    CNoxCanvas rightShot;
    ASSERT_TRUE(Capture(right.GetHWnd(), rightShot));
    s = rightShot.GetBitmapSize();
    int first = -1, last = -1;
    for (int x = 4; x < s.cx - 4; ++x)
        for (int y = 2; y < s.cy - 2; ++y)
            if (Distance(rightShot.GetPixelCol(x, y), 0xFFFFFF) > 300) {
                if (first < 0)
                    first = x;
                last = x;
            }
    EXPECT_GE(last, s.cx - 4 - 4);
    EXPECT_GT(first, s.cx / 2);

    // The multi-line password edit shows password characters only: its
    // text area is the masked text drawn alone, and not the clear one.
    CNoxCanvas secretShot;
    ASSERT_TRUE(Capture(secret.GetHWnd(), secretShot));
    s = secretShot.GetBitmapSize();
    auto reference = [&](const char* text, CNoxCanvas& out) {
        out.CreateCompatible(&secretShot, s, true, true);
        out.FillRect(0, 0, s.cx, s.cy, 0xFFFFFF);
        out.SetBkMode(true);
        out.SetTextColor(0);
        out.Clip(CNoxRect(4, 2, s.cx - 4, s.cy - 2));
        out.WriteText(CNoxString(text), CNoxRect(4, 2, s.cx, s.cy), secret.GetFont(), DT_EXPANDTABS);
        out.Clip();
    };
    CNoxCanvas masked, clear;
    reference("********\n*************", masked);
    reference("Kennwort\nGeheimnis \xe4\xf6\xfc", clear);
    int offMasked = 0, offClear = 0, ink = 0;
    for (int y = 2; y < s.cy - 2; ++y)
        for (int x = 4; x < s.cx - 4; ++x) {
            COLORREF c = secretShot.GetPixelCol(x, y);
            if (Distance(c, masked.GetPixelCol(x, y)) > 60)
                ++offMasked;
            if (Distance(c, clear.GetPixelCol(x, y)) > 60)
                ++offClear;
            if (Distance(c, 0xFFFFFF) > 300)
                ++ink;
        }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(0, offMasked);
    EXPECT_GT(offClear, 100);

    // The selection: its box in the selection colour with the text on it,
    // nothing of that colour before it.
    CNoxCanvas selShot;
    ASSERT_TRUE(Capture(selected.GetHWnd(), selShot));
    s = selShot.GetBitmapSize();
    CNoxClientCanvas measure(selected.GetHWnd());
    CNoxString text = selected.GetText();
    int x1 = 4 + measure.GetTextWidth(text.Left(6), selected.GetFont(), true);
    int x2 = 4 + measure.GetTextWidth(text.Left(13), selected.GetFont(), true);
    int h = measure.GetTextHeight(selected.GetFont());
    COLORREF box = selected.GetThemeSettings()->Get(7);
    int inBox = 0, boxPixels = 0, before = 0;
    for (int y = 2; y < 2 + h && y < s.cy - 2; ++y) {
        for (int x = x1; x < x2; ++x, ++boxPixels)
            if (selShot.GetPixelCol(x, y) == box)
                ++inBox;
        for (int x = 4; x < x1 - 1; ++x)
            if (selShot.GetPixelCol(x, y) == box)
                ++before;
    }
    EXPECT_GT(inBox, boxPixels / 2);
    EXPECT_EQ(0, before);
}

// Every action that takes text away is one undo step: one Ctrl+Z brings back
// the exact text and caret from before it, umlauts and the euro sign
// included, in the plain and in the formatted editor.
TEST(ScreenEditKeys, EachRemovingActionIsUndoneByOneCtrlZ)
{
    WINDOW_REQUIRE_SCREEN();
    struct Mode
    {
        const char* name;
        unsigned long long flags;
    };
    const Mode modes[] = {{"plain", CNoxEdit::NOXEDIT_MULTILINE},
                          {"formatted", CNoxEdit::NOXEDIT_MULTILINE | CNoxEdit::NOXEDIT_FORMATTED}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        Form f;
        CNoxEdit edit;
        ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 120), mode.flags, 801));
        ASSERT_TRUE(Focus(edit));
        TypeReal(L"Gr\u00fc\u00dfe \u00d6l");
        KeyReal(VK_RETURN);
        TypeReal(L"Ma\u00df \u20ac");
        ASSERT_TRUE(PumpUntil([&] { return EditScreenS(edit.GetText()).find("Ma\xdf \x80") != std::string::npos; }, 3000))
            << EditScreenS(edit.GetText());
        const std::string typed = EditScreenS(edit.GetText());
        if (!(mode.flags & CNoxEdit::NOXEDIT_FORMATTED)) {
            EXPECT_EQ("Gr\xfc\xdf" "e \xd6l\nMa\xdf \x80", typed);
        }
        // Undo reaches the text and the caret of before the action.
        auto undone = [&](const std::string& text, int caret, const char* action) {
            Chord({VK_CONTROL}, 'Z');
            EXPECT_TRUE(Shows(edit, text.c_str())) << action;
            EXPECT_TRUE(Reaches(edit, {caret, caret, caret})) << action;
        };
        // Selects "Grüße" from the start of the text.
        auto selectFirstWord = [&] {
            Chord({VK_CONTROL}, VK_HOME);
            for (int i = 0; i < 5; ++i)
                Chord({VK_SHIFT}, VK_RIGHT);
            EXPECT_TRUE(Reaches(edit, {0, 5, 5}));
        };

        // Cut of everything.
        Chord({VK_CONTROL}, 'A');
        const int end = (int)typed.size();
        EXPECT_TRUE(Reaches(edit, {0, end, end}));
        Chord({VK_CONTROL}, 'X');
        EXPECT_TRUE(PumpUntil([&] { return EditScreenS(edit.GetText()).find("Gr") == std::string::npos; }, 3000));
        EXPECT_EQ(typed, ClipboardText());
        undone(typed, end, "cut");

        // Typing over a selection, longer than the undo depth: the run is
        // one step that brings the selection back.
        selectFirstWord();
        TypeReal(L"Hallo Leute!");
        EXPECT_TRUE(PumpUntil([&] { return EditScreenS(edit.GetText()).rfind("Hallo Leute! \xd6l", 0) == 0; }, 3000))
            << EditScreenS(edit.GetText());
        undone(typed, 5, "overtype");

        // A caret move parts two runs: two steps.
        Chord({VK_CONTROL}, VK_HOME);
        TypeReal(L"ab");
        KeyReal(VK_LEFT);
        KeyReal(VK_RIGHT);
        TypeReal(L"cd");
        EXPECT_TRUE(PumpUntil([&] { return EditScreenS(edit.GetText()) == "abcd" + typed; }, 3000)) << EditScreenS(edit.GetText());
        undone("ab" + typed, 2, "second run");
        undone(typed, 0, "first run");

        // Paste over a selection.
        SetClipboardText("T\xfcr");
        selectFirstWord();
        Chord({VK_CONTROL}, 'V');
        EXPECT_TRUE(PumpUntil([&] { return EditScreenS(edit.GetText()).rfind("T\xfcr \xd6l", 0) == 0; }, 3000))
            << EditScreenS(edit.GetText());
        EXPECT_TRUE(Reaches(edit, {3, 3, 3}));
        undone(typed, 5, "paste");

        // Delete of a selection.
        selectFirstWord();
        KeyReal(VK_DELETE);
        EXPECT_TRUE(PumpUntil([&] { return EditScreenS(edit.GetText()).rfind(" \xd6l", 0) == 0; }, 3000))
            << EditScreenS(edit.GetText());
        undone(typed, 5, "delete");
    }
}

namespace {
// The rows of a picture's rectangle that hold ink (pixels far from the
// background colour): the first and the last, or -1 for none.
std::pair<int, int> InkRows(CNoxCanvas& shot, CNoxRect r, COLORREF background)
{
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Distance(shot.GetPixelCol(x, y), background) > 200) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}
} // namespace

// Capital umlauts keep their dots in every run of the formatted editor: in
// an italic underlined Courier run, in the first line and below another,
// the ink of "ÄÖÜß" reaches as high as the same text drawn freely with the
// run's font (the dots stand above the capitals, out of the letters' box).
TEST(ScreenEditPictures, CapitalUmlautsKeepTheirDotsInEveryRun)
{
    WINDOW_REQUIRE_SCREEN();
    const struct
    {
        const char* name;
        const char* tag;
    } runs[] = {
        {"Courier italic underlined", "{0:-1:Courier:-20:0:400:1:1:0}"},
        {"Courier New italic underlined", "{0:-1:Courier New:-20:0:400:1:1:0}"},
        {"Courier", "{0:-1:Courier:-20:0:400:0:0:0}"},
        {"Arial italic underlined", "{0:-1:Arial:-20:0:400:1:1:0}"},
    };
    const char* const kCapitals = "\xc4\xd6\xdc\xdf";
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        Form f;
        CNoxEdit edit;
        const unsigned long long flags =
            CNoxEdit::NOXEDIT_FRAME | CNoxEdit::NOXEDIT_MULTILINE | CNoxEdit::NOXEDIT_FORMATTED;
        ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 330, 110), flags, 805));
        const std::string tag = std::string("\a") + run.tag + "\a";
        const std::string text = tag + kCapitals + "\n" + tag + kCapitals + "\n";
        edit.SetText(text.c_str(), false);
        ::SetFocus(f.owner.GetHWnd()); // no caret in the picture
        ::RedrawWindow(f.owner.GetHWnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Settle(300);
        if (&run == &runs[0]) {
            EXPECT_TRUE(SaveShot(edit.GetHWnd(), "edit_capital_umlauts.bmp"));
        }
        CNoxCanvas shot;
        ASSERT_TRUE(Capture(edit.GetHWnd(), shot));
        const CNoxSize s = shot.GetBitmapSize();
        const COLORREF background = shot.GetPixelCol(s.cx - 6, s.cy - 6);

        // The same text drawn freely with the run's font, well inside a
        // canvas of its own.
        CNoxEdit::TextFormatInfo format;
        ASSERT_TRUE(format.ParseTag(CNoxString(tag.c_str())));
        HFONT font = ::CreateFontIndirectW(&format.Font);
        CNoxCanvas free;
        ASSERT_TRUE(free.CreateCompatible(&shot, CNoxSize(200, 100), true, true));
        free.FillRect(0, 0, 200, 100, 0xFFFFFF);
        free.SetBkMode(true);
        free.SetTextColor(0);
        free.TextOutW(CNoxString(kCapitals), 20, 30, font);
        auto ink = [](CNoxCanvas& c, CNoxRect r, COLORREF background) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += Distance(c.GetPixelCol(x, y), background) > 200 ? 1 : 0;
            return n;
        };
        // Runs are drawn from x = 3, the free text from x = 20; the text
        // area starts at x = 4, so its column 4 is the free text's 21.
        const int freeInk = ink(free, CNoxRect(21, 0, 200, 100), 0xFFFFFF);
        const std::pair<int, int> freeRows = InkRows(free, CNoxRect(0, 0, 200, 100), 0xFFFFFF);
        ::DeleteObject(font);
        ASSERT_GT(freeInk, 0);

        // Both lines whole: all the ink of the text drawn twice inside the
        // frame, none cut at the top and none drawn over the other line,
        // and the two lines together twice as tall as the free text.
        const CNoxRect inside(4, 2, s.cx - 2, s.cy - 2);
        EXPECT_GE(ink(shot, inside, background), 2 * freeInk - 2) << "of " << freeInk << " per line";
        const std::pair<int, int> rows = InkRows(shot, CNoxRect(2, 2, s.cx - 2, s.cy - 2), background);
        EXPECT_GE(rows.second - rows.first + 1, 2 * (freeRows.second - freeRows.first + 1));
        edit.Destroy();
    }
}
