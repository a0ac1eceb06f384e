// The edit by its messages and its state, without the real keyboard: the
// texts table, the change notification, the undo buffer, password mode and
// the scroll bars of a multi-line edit. Keys, mouse and clipboard through
// the real input path are in NoxEditScreen_test.cpp.
#include <gtest/gtest.h>
#include "NoxEdit.h"
#include "NoxScrollbar.h"
#include "TestMsgSequence.h"
#include <string>

namespace {
TestMsgSequence g_editSeq;

class CEditOwner : public CNoxWindow
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char text[96];
        snprintf(text, sizeof(text), "%04X from %s", n.nCode, n.SourceClass.c_str());
        g_editSeq.Add(text);
        return true;
    }
};

struct Fixture
{
    CEditOwner owner;
    CNoxFont font;
    Fixture()
    {
        owner.Create(CNoxString("owner"), CNoxRect(20, 20, 520, 420), WS_POPUP | WS_VISIBLE, nullptr, 0, 0, nullptr,
                     CNoxString("Nox Window"), nullptr, nullptr);
        font.Create("Arial", FW_NORMAL, -13);
        owner.SetFont(&font);
        g_editSeq.Clear();
    }
    ~Fixture() { owner.Destroy(); }
};

// Lets the posted notifications arrive.
void EditSettle() { PumpUntil([] { return false; }, 100); }
std::string EditS(const CNoxString& s) { return s.c_str(); }

// The edit's picture drawn into a memory canvas.
class CDrawnEdit : public CNoxEdit
{
public:
    bool Picture(CNoxCanvas& out)
    {
        CNoxClientCanvas window(GetHWnd());
        if (!out.CreateCompatible(&window, GetClientRect(false).Size(), true, true))
            return false;
        _I_Draw(out);
        return true;
    }
};
void Type(CNoxEdit& edit, const char* text)
{
    for (; *text; ++text)
        edit.EventHandler_Char(*text);
}
// A key pressed on the edit (its key-down alone).
void Key(CNoxEdit& edit, DWORD key)
{
    CNoxWindow::KeyEvent k = {};
    k.nVirtKey = key;
    k.bDown = true;
    edit.EventHandler_KeyEvent(k);
}
// Each character an edit of its own: the caret is placed anew before it,
// which ends the run of typing.
void TypeApart(CNoxEdit& edit, const char* text)
{
    for (; *text; ++text) {
        edit.SetCurPos(edit.GetCurPos());
        edit.EventHandler_Char(*text);
    }
}
} // namespace

TEST(NoxEdit, DefaultsAndTheTextsTable)
{
    CNoxEdit edit;
    EXPECT_EQ("CNoxEdit", EditS(edit.GetClass()));
    EXPECT_EQ(-1, edit.GetScrollSpeed());
    EXPECT_EQ(10, edit.GetMaxUndobufferSize());
    EXPECT_FALSE(edit.GetReadOnly());
    EXPECT_TRUE(edit.IsTabCtrl());
    EXPECT_NE(nullptr, edit.GetpromptFont());
    const char* texts[] = {"Kopieren", "Einf\xfcgen", "Ausschneiden", "Formatieren", "Fett", "Kursiv",
                           "Unterstrichen", "Durchgestrichen", "Farbe", "Schriftgr\xf6\xdf" "e", "Schriftart",
                           "Text: Schriftfarbe", "Text: Hintergrundfarbe"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(texts[i], EditS(edit.GetText((CNoxEdit::translate_id)i))) << i;
    edit.SetText(CNoxEdit::txt_Copy, CNoxString("Copy"));
    EXPECT_EQ("Copy", EditS(edit.GetText(CNoxEdit::txt_Copy)));
    // Beyond the table: nothing is set, nothing is read.
    edit.SetText((CNoxEdit::translate_id)13, CNoxString("x"));
    EXPECT_EQ("", EditS(edit.GetText((CNoxEdit::translate_id)13)));
    // The filtered characters: the control codes but backspace to carriage return.
    CNoxArray<unsigned char, unsigned char>* filtered = edit.GetFilteredChars();
    EXPECT_EQ(26, filtered->GetSize());
    EXPECT_LT(filtered->Find(1), 0 + 26);
    EXPECT_GE(filtered->Find(1), 0);
    for (unsigned char c = 8; c <= 13; ++c)
        EXPECT_LT(filtered->Find(c), 0) << (int)c;
}

TEST(NoxEdit, CreateNeedsAnOwnerWithAWindowAndTakesItsLook)
{
    Fixture f;
    CNoxEdit edit, orphan, twice;
    EXPECT_FALSE(orphan.Create((CNoxWindow*)nullptr, CNoxRect(0, 0, 10, 10), 0, 1));
    EXPECT_FALSE(orphan.Create((HWND) nullptr, CNoxRect(0, 0, 10, 10), 0, 1));
    f.owner.GetThemeSettings()->Colors[13] = RGB(1, 2, 3);
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), CNoxEdit::NOXEDIT_TABSTOP, 801));
    EXPECT_FALSE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), 0, 801));
    EXPECT_EQ((HMENU)801, ::GetMenu(edit.GetHWnd()));
    EXPECT_NE(0u, edit.GetStyle() & WS_TABSTOP);
    EXPECT_EQ(RGB(1, 2, 3), edit.GetThemeSettings()->Get(13));
    EXPECT_EQ((HFONT)f.font, edit.GetFont());
    // On a plain window handle: the parent's font, the framework's look.
    ASSERT_TRUE(twice.Create(f.owner.GetHWnd(), CNoxRect(10, 40, 200, 62), 0, 802));
    EXPECT_EQ((HFONT)f.font, twice.GetFont());
    EXPECT_EQ(0xFFFFFFu, twice.GetThemeSettings()->Get(13));
    EXPECT_EQ(0u, twice.GetStyle() & WS_TABSTOP);
}

TEST(NoxEdit, ChangeNotificationAfterTypingAndSetTextWithNotifyOnly)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), 0, 801));
    edit.SetText("ohne", false);
    EditSettle();
    EXPECT_TRUE(g_editSeq.Matches({}));
    edit.SetText("mit", true);
    EditSettle();
    EXPECT_TRUE(g_editSeq.Matches({"BF01 from CNoxEdit"}));
    EXPECT_EQ(0, edit.GetUndoCount());
    g_editSeq.Clear();
    edit.SetCurPos(3);
    edit.EventHandler_Char('!');
    EditSettle();
    EXPECT_EQ("mit!", EditS(edit.GetText()));
    EXPECT_TRUE(g_editSeq.Matches({"BF01 from CNoxEdit"}));
    // A character message sent to the window types as well, once.
    g_editSeq.Clear();
    ::SendMessageW(edit.GetHWnd(), WM_CHAR, 'x', 1);
    EditSettle();
    EXPECT_EQ("mit!x", EditS(edit.GetText()));
    EXPECT_TRUE(g_editSeq.Matches({"BF01 from CNoxEdit"}));
    // Undo reports the change like typing does; the two characters typed
    // in a row are one step.
    g_editSeq.Clear();
    edit.Undo();
    EditSettle();
    EXPECT_EQ("mit", EditS(edit.GetText()));
    EXPECT_TRUE(g_editSeq.Matches({"BF01 from CNoxEdit"}));
}

TEST(NoxEdit, ElevenEditsKeepTheTenNewestStates)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), 0, 801));
    TypeApart(edit, "abcdefghijk");
    EXPECT_EQ(10, edit.GetUndoCount());
    const char* states[] = {"abcdefghij", "abcdefghi", "abcdefgh", "abcdefg", "abcdef",
                            "abcde",      "abcd",      "abc",      "ab",      "a"};
    for (const char* s : states) {
        edit.Undo();
        EXPECT_EQ(s, EditS(edit.GetText()));
    }
    EXPECT_EQ(0, edit.GetUndoCount());
    edit.Undo(); // the eleventh step finds nothing
    EXPECT_EQ("a", EditS(edit.GetText()));
    EXPECT_EQ(1, edit.GetCurPos());
    // A smaller depth holds fewer; SetText empties the buffer.
    edit.SetMaxUndobufferSize(3);
    TypeApart(edit, "xyzw");
    EXPECT_EQ(3, edit.GetUndoCount());
    edit.SetText("neu", false);
    EXPECT_EQ(0, edit.GetUndoCount());
}

// A run of typing is one undo step, also longer than the undo depth, and
// one typed over a selection brings the selection back; a move of the
// caret, a deletion and an undo end the run. In both modes.
TEST(NoxEdit, ARunOfTypingIsOneUndoStep)
{
    Fixture f;
    const unsigned long long modes[] = {0, CNoxEdit::NOXEDIT_MULTILINE | CNoxEdit::NOXEDIT_FORMATTED};
    for (unsigned long long flags : modes) {
        SCOPED_TRACE(flags ? "formatted" : "plain");
        CNoxEdit edit;
        ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 400, 80), flags, 801));
        const std::string end = flags ? "\n" : "";
        edit.SetText("Motor Limit aus", false);
        const std::string before = EditS(edit.GetText());
        // "Limit" overtyped with twelve characters.
        edit.SetCurPos(6);
        edit.SetSelection(6, 11);
        Type(edit, "Drehzahl 300");
        EXPECT_EQ("Motor Drehzahl 300 aus" + end, EditS(edit.GetText()));
        EXPECT_EQ(1, edit.GetUndoCount());
        edit.Undo();
        EXPECT_EQ(before, EditS(edit.GetText()));
        EXPECT_EQ(0, edit.GetUndoCount());
        // Two runs parted by a caret move: two steps.
        edit.SetCurPos(5);
        Type(edit, "en");
        Key(edit, VK_LEFT);
        Key(edit, VK_RIGHT);
        Type(edit, "!!");
        EXPECT_EQ("Motoren!! Limit aus" + end, EditS(edit.GetText()));
        EXPECT_EQ(2, edit.GetUndoCount());
        edit.Undo();
        EXPECT_EQ("Motoren Limit aus" + end, EditS(edit.GetText()));
        EXPECT_EQ(7, edit.GetCurPos());
        // Typing on after an undo starts a new run.
        Type(edit, "X");
        EXPECT_EQ(2, edit.GetUndoCount());
        // A deletion is a step of its own and ends the run.
        Key(edit, VK_BACK);
        Type(edit, "YZ");
        EXPECT_EQ("MotorenYZ Limit aus" + end, EditS(edit.GetText()));
        EXPECT_EQ(4, edit.GetUndoCount());
        for (const char* s : {"Motoren Limit aus", "MotorenX Limit aus", "Motoren Limit aus", "Motor Limit aus"}) {
            edit.Undo();
            EXPECT_EQ(s + end, EditS(edit.GetText()));
        }
        EXPECT_EQ(0, edit.GetUndoCount());
    }
}

TEST(NoxEdit, TypingFiltersAndOverwritesTheSelection)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), CNoxEdit::NOXEDIT_NUMBERONLY, 801));
    struct Case
    {
        bool signs;
        const char* typed;
        const char* expected;
    } cases[] = {{false, "12a-3", "123"}, {true, "12a-3,5", "12-3,5"}, {false, "+.,", ""}};
    for (const Case& c : cases) {
        edit.SetNumberOnly(true, c.signs);
        edit.SetText("", false);
        edit.SetCurPos(0);
        Type(edit, c.typed);
        EXPECT_EQ(c.expected, EditS(edit.GetText())) << c.typed;
    }
    edit.SetNumberOnly(false, false);
    // A filtered code changes nothing; one more filtered character is refused too.
    edit.SetText("ab", false);
    edit.SetCurPos(2);
    edit.EventHandler_Char(1);
    EXPECT_EQ("ab", EditS(edit.GetText()));
    edit.GetFilteredChars()->Add('x');
    edit.EventHandler_Char('x');
    EXPECT_EQ("ab", EditS(edit.GetText()));
    // Typing over a selection: one undo step brings the selected text back,
    // with the caret where it was.
    edit.SetText("Motor", false);
    edit.SetSelection(1, 4);
    edit.SetCurPos(1);
    edit.SetSelection(1, 4);
    edit.EventHandler_Char('i');
    EXPECT_EQ("Mir", EditS(edit.GetText()));
    edit.Undo();
    EXPECT_EQ("Motor", EditS(edit.GetText()));
    EXPECT_EQ(1, edit.GetCurPos());
    // Tab without the want-tab flag is not typed.
    edit.SetCurPos(0);
    edit.EventHandler_Char('\t');
    EXPECT_EQ("Motor", EditS(edit.GetText()));
    EXPECT_EQ('\t', edit.GetLastInputChar());
    // Read-only: nothing typed.
    edit.SetReadOnly(true);
    edit.EventHandler_Char('q');
    EXPECT_EQ("Motor", EditS(edit.GetText()));
}

TEST(NoxEdit, PasswordTextStaysInside)
{
    Fixture f;
    CNoxEdit edit, multi;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), 0, 801));
    ASSERT_TRUE(multi.Create(&f.owner, CNoxRect(10, 40, 200, 100), CNoxEdit::NOXEDIT_MULTILINE, 802));
    ::SetWindowTextA(edit.GetHWnd(), "offen");
    char buffer[64] = "?";
    EXPECT_EQ(5, ::GetWindowTextA(edit.GetHWnd(), buffer, 64));
    EXPECT_STREQ("offen", buffer);
    EXPECT_EQ("offen", EditS(edit.ToString()));

    edit.SetPasswordMode(true, '*');
    EXPECT_TRUE(edit.GetPasswordMode());
    ::SetWindowTextA(edit.GetHWnd(), "geheim");
    EXPECT_EQ("geheim", EditS(edit.GetText()));
    strcpy(buffer, "?");
    EXPECT_EQ(0, ::GetWindowTextA(edit.GetHWnd(), buffer, 64));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, ::GetWindowTextLengthA(edit.GetHWnd()));
    EXPECT_EQ(0, (int)::SendMessageA(edit.GetHWnd(), WM_GETTEXT, 64, (LPARAM)buffer));
    EXPECT_EQ("******", EditS(edit.ToString()));
    // Typed text too, and with another password character.
    edit.SetCurPos(6);
    edit.EventHandler_Char('7');
    edit.SetPasswordMode(true, '#');
    EXPECT_EQ("#######", EditS(edit.ToString()));

    multi.SetPasswordMode(true, '*');
    multi.SetText("ab\ncde", false);
    EXPECT_EQ("**\n***", EditS(multi.ToString()));
    edit.SetPasswordMode(false, '*');
    EXPECT_EQ("geheim7", EditS(edit.ToString()));
}

TEST(NoxEdit, KeysWithoutModifiersMoveAndEdit)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 300, 100), CNoxEdit::NOXEDIT_MULTILINE, 801));
    HWND h = edit.GetHWnd();
    auto key = [h](WPARAM vk) { ::SendMessageW(h, WM_KEYDOWN, vk, 1); ::SendMessageW(h, WM_KEYUP, vk, 0xC0000001); };
    edit.SetText("erste Zeile\nzweite\ndritte Zeile", false);
    edit.SetCurPos(3);
    key(VK_END);
    EXPECT_EQ(11, edit.GetCurPos());
    key(VK_DOWN); // "zweite" is shorter: its end
    EXPECT_EQ(18, edit.GetCurPos());
    key(VK_HOME);
    EXPECT_EQ(12, edit.GetCurPos());
    key(VK_RETURN);
    EXPECT_EQ("erste Zeile\n\nzweite\ndritte Zeile", EditS(edit.GetText()));
    EXPECT_EQ(13, edit.GetCurPos());
    EXPECT_EQ(10, edit.GetLastInputChar());
    key(VK_BACK);
    key(VK_DELETE);
    EXPECT_EQ("erste Zeile\nweite\ndritte Zeile", EditS(edit.GetText()));
    EXPECT_EQ(12, edit.GetCurPos());
    edit.Undo();
    EXPECT_EQ("erste Zeile\nzweite\ndritte Zeile", EditS(edit.GetText()));

    // Enter in a single-line edit only reports.
    CNoxEdit single;
    ASSERT_TRUE(single.Create(&f.owner, CNoxRect(10, 110, 300, 132), 0, 802));
    single.SetText("Wert", false);
    EditSettle();
    g_editSeq.Clear();
    ::SendMessageW(single.GetHWnd(), WM_KEYDOWN, VK_RETURN, 1);
    EditSettle();
    EXPECT_EQ("Wert", EditS(single.GetText()));
    EXPECT_EQ(10, single.GetLastInputChar());
    EXPECT_TRUE(g_editSeq.Matches({"BF01 from CNoxEdit"}));
}

// A multi-line edit with more lines than fit: its vertical bar comes from
// the scroll-bar supply, and the bar and the caret follow each other.
TEST(NoxEdit, MultiLineBarAndCaretFollowEachOther)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 210, 110), CNoxEdit::NOXEDIT_MULTILINE, 801));
    edit.SetText("kurz", false);
    EXPECT_EQ(nullptr, edit.GetScrollbar(false));
    EXPECT_EQ(nullptr, edit.GetScrollbar(true));
    CNoxString text;
    for (int i = 0; i < 30; ++i)
        text += CNoxString::FormatDirect("%sZeile %d", i ? "\n" : "", i + 1);
    edit.SetText(text.c_str(), false);
    CNoxScrollbar* bar = edit.GetScrollbar(false);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(nullptr, edit.GetScrollbar(true));
    EXPECT_EQ(70002, ::GetDlgCtrlID(bar->GetHWnd()));
    CNoxClientCanvas canvas(edit.GetHWnd());
    int h = canvas.GetTextHeight(edit.GetFont());
    CNoxSize content = canvas.GetTextExtent(text, edit.GetFont(), DT_EXPANDTABS, 0);
    CNoxWindow::ScrollInfo info = bar->GetScrollInfo();
    EXPECT_EQ(content.cy + 4, info.nMax);
    EXPECT_EQ(100 + 20, info.nPage);
    EXPECT_EQ(20, info.nStep);
    EXPECT_EQ(0, info.nPos);
    // The bar sits at the right edge and the text leaves room for it.
    EXPECT_EQ(200 - ::GetSystemMetrics(SM_CXVSCROLL), bar->GetWindowRect(false).left);

    // Scrolling by the bar moves the view.
    CNoxRect track = bar->GetTrackRect();
    int y = track.bottom - 3;
    ::SendMessageW(bar->GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(track.left + 3, y));
    ::SendMessageW(bar->GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(track.left + 3, y));
    int barPos = bar->GetScrollInfo().nPos;
    EXPECT_GT(barPos, 0);
    EXPECT_EQ(barPos, edit.GetEditScrollPos().y);

    // Moving the caret past the last visible line scrolls the bar.
    edit.SetCurPos(0);
    EXPECT_EQ(0, edit.GetEditScrollPos().y);
    EXPECT_EQ(0, bar->GetScrollInfo().nPos);
    int visibleLines = 100 / h;
    for (int i = 0; i < visibleLines; ++i)
        ::SendMessageW(edit.GetHWnd(), WM_KEYDOWN, VK_DOWN, 1);
    int sy = edit.GetEditScrollPos().y;
    EXPECT_EQ((visibleLines + 1) * h - 100, sy);
    EXPECT_EQ(sy, bar->GetScrollInfo().nPos);
    EXPECT_LE(edit.GetCaretRect().bottom, 100);
    EXPECT_GE(edit.GetCaretRect().top, 0);
    // To the end of the text and back to the start.
    edit.SetCurPos(text.GetLength());
    EXPECT_EQ(30 * h - 100, edit.GetEditScrollPos().y);
    EXPECT_EQ(30 * h - 100, bar->GetScrollInfo().nPos);
    edit.SetCurPos(0);
    EXPECT_EQ(0, bar->GetScrollInfo().nPos);

    // Short again: the bar goes.
    edit.SetText("kurz", false);
    EXPECT_EQ(nullptr, edit.GetScrollbar(false));
}

TEST(NoxEdit, MultiLineLargerBothWaysGetsBothBars)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 160, 90),
                            CNoxEdit::NOXEDIT_MULTILINE | CNoxEdit::NOXEDIT_FRAME, 801));
    CNoxString text;
    for (int i = 0; i < 12; ++i)
        text += CNoxString::FormatDirect("%sZeile %d mit einem langen Text, der nicht passt", i ? "\n" : "", i + 1);
    edit.SetText(text.c_str(), false);
    ASSERT_NE(nullptr, edit.GetScrollbar(true));
    ASSERT_NE(nullptr, edit.GetScrollbar(false));
    CNoxClientCanvas canvas(edit.GetHWnd());
    CNoxSize content = canvas.GetTextExtent(text, edit.GetFont(), DT_EXPANDTABS, 0);
    int b = ::GetSystemMetrics(SM_CXVSCROLL);
    CNoxWindow::ScrollInfo hi = edit.GetScrollbar(true)->GetScrollInfo();
    CNoxWindow::ScrollInfo vi = edit.GetScrollbar(false)->GetScrollInfo();
    EXPECT_EQ(content.cx + 8, hi.nMax);
    EXPECT_EQ(150 - b, hi.nPage);
    EXPECT_EQ(content.cy + 4, vi.nMax);
    EXPECT_EQ(80 - b + 20, vi.nPage);
}

TEST(NoxEdit, BackgroundsOfReadOnlyAndDisabledAndThePromptGoingAway)
{
    Fixture f;
    CDrawnEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 200, 32), CNoxEdit::NOXEDIT_PROMPT, 801));
    edit.SetPrompt("Name");
    CNoxCanvas normal, readOnly, disabled, typed;
    ASSERT_TRUE(edit.Picture(normal));
    edit.SetReadOnly(true);
    ASSERT_TRUE(edit.Picture(readOnly));
    edit.SetReadOnly(false);
    edit.EnableWindow(false);
    ASSERT_TRUE(edit.Picture(disabled));
    edit.EnableWindow(true);
    EXPECT_EQ(0xFFFFFFu, normal.GetPixelCol(150, 10));
    EXPECT_EQ(0xF2FFFFu, readOnly.GetPixelCol(150, 10));
    EXPECT_EQ(0xB0B0B0u, disabled.GetPixelCol(150, 10));
    // The prompt shows in grey while the edit is empty, and goes with the
    // first character.
    auto inked = [](CNoxCanvas& c, COLORREF back) {
        int n = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 2; x < 60; ++x)
                if (c.GetPixelCol(x, y) != back)
                    ++n;
        return n;
    };
    EXPECT_GT(inked(normal, 0xFFFFFF), 20);
    edit.SetCurPos(0);
    edit.EventHandler_Char('x');
    ASSERT_TRUE(edit.Picture(typed));
    int promptInk = inked(normal, 0xFFFFFF), textInk = inked(typed, 0xFFFFFF);
    EXPECT_LT(textInk, promptInk / 2) << "one character instead of the prompt";
    EXPECT_GT(textInk, 0);
}

TEST(NoxEdit, LongSingleLineScrollsToTheCaret)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 110, 32), 0, 801));
    edit.SetText("Eine sehr lange Zeile, die nicht in das Feld passt", false);
    edit.SetCurPos(edit.GetText().GetLength());
    // The caret at the right edge of the text area.
    EXPECT_GT(edit.GetEditScrollPos().x, 0);
    EXPECT_NEAR(100 - 2, edit.GetCaretRect().left, 1);
    // Back to the start: the caret at the left edge.
    edit.SetCurPos(0);
    EXPECT_EQ(0, edit.GetEditScrollPos().x);
    EXPECT_EQ(2, edit.GetCaretRect().left);
    // Right-aligned and short: the caret at the end stands at the right edge.
    CNoxEdit right;
    ASSERT_TRUE(right.Create(&f.owner, CNoxRect(10, 40, 110, 62), CNoxEdit::NOXEDIT_RIGHTALIGN, 802));
    right.SetText("12,5", false);
    right.SetCurPos(4);
    EXPECT_EQ(100 - 2, right.GetCaretRect().left);
    // A click lands where the text is drawn, at the right.
    CNoxClientCanvas c(right.GetHWnd());
    int w = c.GetTextExtent(CNoxString("12,5"), right.GetFont(), DT_SINGLELINE, 0).cx;
    int w1 = c.GetTextExtent(CNoxString("1"), right.GetFont(), DT_SINGLELINE, 0).cx;
    int x = 98 - w + w1 + 2; // in the "2"
    ::SendMessageW(right.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 8));
    ::SendMessageW(right.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, 8));
    EXPECT_EQ(1, right.GetCurPos());
}

TEST(NoxEdit, WheelScrollsAMultiLineEditByTheSystemsLinesPerNotch)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 210, 110), CNoxEdit::NOXEDIT_MULTILINE, 801));
    CNoxString text;
    for (int i = 0; i < 30; ++i)
        text += CNoxString::FormatDirect("%sZeile %d", i ? "\n" : "", i + 1);
    edit.SetText(text.c_str(), false);
    ASSERT_NE(nullptr, edit.GetScrollbar(false));
    CNoxClientCanvas c(edit.GetHWnd());
    int h = c.GetTextHeight(edit.GetFont());
    POINT p = {50, 50};
    ::ClientToScreen(edit.GetHWnd(), &p);
    UINT lines = 0;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    ASSERT_EQ(3u, lines); // the Windows default, as the test prefix has it
    ::SendMessageW(edit.GetHWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(p.x, p.y));
    EXPECT_EQ(h, edit.GetScrollSpeed());
    EXPECT_EQ(3 * h, edit.GetEditScrollPos().y);
    EXPECT_EQ(3 * h, edit.GetScrollbar(false)->GetScrollInfo().nPos);
    ::SendMessageW(edit.GetHWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(p.x, p.y));
    EXPECT_EQ(6 * h, edit.GetEditScrollPos().y);
    ::SendMessageW(edit.GetHWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(p.x, p.y));
    EXPECT_EQ(3 * h, edit.GetEditScrollPos().y);
    ::SendMessageW(edit.GetHWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(p.x, p.y));
    ::SendMessageW(edit.GetHWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(p.x, p.y));
    EXPECT_EQ(0, edit.GetEditScrollPos().y);

    // Set to whole pages, a notch moves one page of the bar.
    ASSERT_TRUE(::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0));
    ::SendMessageW(edit.GetHWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(p.x, p.y));
    int page = edit.GetScrollbar(false)->GetScrollInfo().nPage;
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
    EXPECT_GT(page, 3 * h);
    EXPECT_EQ(page, edit.GetEditScrollPos().y);
}

// The horizontal wheel (tilt) moves the horizontal bar by the system's
// characters per notch in the font's average width: right for a positive
// delta, left for a negative one, held at both ends; the vertical bar stays.
TEST(NoxEdit, HorizontalWheelScrollsByTheSystemsCharactersPerNotch)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 160, 90),
                            CNoxEdit::NOXEDIT_MULTILINE | CNoxEdit::NOXEDIT_FRAME, 801));
    CNoxString text;
    for (int i = 0; i < 12; ++i)
        text += CNoxString::FormatDirect("%sZeile %d mit einem langen Text, der nicht passt", i ? "\n" : "", i + 1);
    edit.SetText(text.c_str(), false);
    ASSERT_NE(nullptr, edit.GetScrollbar(true));
    UINT chars = 0;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0));
    ASSERT_EQ(3u, chars); // the Windows default, as the test prefix has it
    TEXTMETRICW tm = {};
    HDC dc = ::GetDC(edit.GetHWnd());
    HGDIOBJ old = ::SelectObject(dc, edit.GetFont());
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(edit.GetHWnd(), dc);
    const int step = 3 * (int)tm.tmAveCharWidth;
    ASSERT_GT(step, 0);
    POINT p = {50, 30};
    ::ClientToScreen(edit.GetHWnd(), &p);
    auto tilt = [&](short delta) {
        ::SendMessageW(edit.GetHWnd(), WM_MOUSEHWHEEL, MAKEWPARAM(0, (WORD)delta), MAKELPARAM(p.x, p.y));
    };
    tilt(120);
    EXPECT_EQ(step, edit.GetEditScrollPos().x);
    EXPECT_EQ(step, edit.GetScrollbar(true)->GetScrollInfo().nPos);
    EXPECT_EQ(0, edit.GetEditScrollPos().y);
    tilt(240);
    EXPECT_EQ(3 * step, edit.GetEditScrollPos().x);
    tilt(-120);
    EXPECT_EQ(2 * step, edit.GetEditScrollPos().x);
    tilt(-1200);
    EXPECT_EQ(0, edit.GetEditScrollPos().x);
    CNoxWindow::ScrollInfo hi = edit.GetScrollbar(true)->GetScrollInfo();
    for (int i = 0; i < 100; ++i)
        tilt(120);
    EXPECT_EQ((int)(hi.nMax - hi.nPage), edit.GetEditScrollPos().x);
    EXPECT_EQ(0, edit.GetEditScrollPos().y);
}

TEST(NoxEdit, DragBelowTheLastLineSelectsToTheEnd)
{
    Fixture f;
    CNoxEdit edit;
    ASSERT_TRUE(edit.Create(&f.owner, CNoxRect(10, 10, 310, 150), CNoxEdit::NOXEDIT_MULTILINE, 801));
    edit.SetText("erste Zeile\nzweite", false);
    HWND h = edit.GetHWnd();
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 3)); // before the first character
    EXPECT_EQ(h, ::GetCapture());
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 60));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 130));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(40, 130));
    int anchor = -1, end = -1;
    edit.GetSelection(anchor, end);
    EXPECT_EQ(0, anchor);
    EXPECT_EQ(18, end);
    EXPECT_EQ(0, edit.GetCurPos()); // the caret stays where the button went down
    EXPECT_NE(h, ::GetCapture());
    // Moves without the button select nothing more.
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    edit.GetSelection(anchor, end);
    EXPECT_EQ(18, end);
}
