// The edit field: its filters, getters and read-only mode with keys from the
// real keyboard, the suggestion drop-down as the receiver sees it (a spy
// parent records the two messages), and a picture of a dialog with a prompt
// and an open drop-down. All in Screen... suites, in the screen case.
#include <gtest/gtest.h>
#include "QorEdit.h"
#include "ColorBkDialog.h"
#include "Clipboard.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "ToolkitInputTestUtil.h"
#include <string>
#include <vector>

namespace {

// Messages and recorded steps are narrow strings, so each character from 128 up becomes one '?'.
// "Drehzahl_Lüfter" reads as "Drehzahl_L?fter", which is the form expected values must use. The
// length stays the same, but texts that differ just in such characters compare equal.
std::string Narrow(const CString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += s[i] < 128 ? (char)s[i] : '?';
    return out;
}


// A parent that records what the field tells it and answers the suggestion
// request with its entries. Posted messages pass its PreTranslateMessage on
// the way through the loop, sent ones do not.
class CSpyParent : public CWnd
{
public:
    TestMsgSequence seq;
    std::vector<CString> entries;
    // Zero stands for "not received yet". Nothing sets changeTick back, so waiting for changeTick
    // != 0 works for the first report of a host; a second wait on the same host would return at
    // once.
    DWORD suggestionTick = 0, changeTick = 0;
    bool posting = false;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // The message is only marked here and still goes the normal way. WindowProc reads the mark
        // when the same message is dispatched, and that is how it tells a posted report from a
        // sent one.
        if (msg->hwnd == m_hWnd && msg->message == QOREDIT_MSG_CHANGE)
            posting = true;
        return CWnd::PreTranslateMessage(msg);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QOREDIT_MSG_SUGGESTIONS) {
            QOREDIT_NOTIFY* n = (QOREDIT_NOTIFY*)lParam;
            // An unexpected wParam is written into the step, so "suggestions abc" becomes
            // "suggestions abc wParam?" and the comparison of the sequence fails without a check
            // of its own.
            seq.Add("suggestions " + Narrow(n->edit->GetText()) + (wParam == 0 ? "" : " wParam?"));
            // The answer goes back through the sender's own array, so it has to be complete before
            // this call returns. Emptying it first keeps anything it held out of the answer.
            n->entries->RemoveAll();
            for (const CString& e : entries)
                n->entries->Add(e);
            suggestionTick = ::GetTickCount();
            return 0;
        }
        if (message == QOREDIT_MSG_CHANGE) {
            QOREDIT_NOTIFY* n = (QOREDIT_NOTIFY*)lParam;
            // Three kinds of record are told apart: with a field its text is noted, without a
            // field but with entries "(no field)", and with neither "(empty record)". The record
            // itself must exist, as it is read without a check.
            seq.Add(std::string(posting ? "change posted " : "change sent ") +
                    (n->edit ? Narrow(n->edit->GetText()) : std::string(n->entries ? "(no field)" : "(empty record)")));
            // Taken back after each report, otherwise a sent one following a posted one would be
            // noted as posted.
            posting = false;
            changeTick = ::GetTickCount();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The field on the screen in a top-most popup, the spy as its parent.
struct ScreenField
{
    // The destructor's body destroys the host window, and with it the child window, while both C++
    // objects are still alive. The members are destroyed only after that, the field before its
    // parent.
    CSpyParent host;
    CQorEdit edit;
    // False means that a window could not be created or the field did not get the focus. Tests
    // assert on it, since real keys go to whatever window has the focus and would miss the field.
    bool Open()
    {
        if (!host.CreateEx(WS_EX_TOPMOST, nullptr, L"Feld", WS_POPUP | WS_VISIBLE | WS_BORDER, 80, 80, 320, 120,
                           nullptr, nullptr) ||
            !edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 210, 34), &host, 101))
            return false;
        edit.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        ::SetForegroundWindow(host.GetSafeHwnd());
        Settle();
        return Focus();
    }
    bool Focus()
    {
        // A real click can be lost while the window is still coming to the front, so it is tried
        // up to three times, with up to 1500 ms of pumping each. The point (150, 8) lies in the
        // right part of the 200 pixel wide field.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickReal(edit.GetSafeHwnd(), 150, 8);
            if (PumpTranslated([&] { return ::GetFocus() == edit.GetSafeHwnd(); }, 1500))
                return true;
        }
        return false;
    }
    bool TextBecomes(const wchar_t* text, unsigned ms = 3000)
    {
        // Real keys arrive through the message queue, so the text is polled while messages are
        // pumped. The wait ends at the first match and does not show that the text stays so; where
        // that matters, a Settle and a second comparison follow.
        return PumpTranslated([&] { return edit.GetText() == text; }, ms);
    }
    void Clear()
    {
        edit.SetText(L"");
        Settle(50);
    }
    ~ScreenField() { host.DestroyWindow(); }
};

std::vector<std::string> ListTexts(CWnd* list)
{
    std::vector<std::string> out;
    int count = (int)list->SendMessage(LB_GETCOUNT);
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so entries must stay below 256 characters. The
        // longest one used here has 64. If LB_GETCOUNT fails it gives -1, the loop does not run
        // and the result is empty.
        wchar_t buffer[256] = {};
        list->SendMessage(LB_GETTEXT, (WPARAM)i, (LPARAM)buffer);
        out.push_back(Narrow(buffer));
    }
    return out;
}

CWnd* ListBoxOf(CQorEdit& edit)
{
    return edit.GetSuggestionListPtr();
}

bool FrameVisible(CQorEdit& edit)
{
    // The list box sits inside a frame window, and it is the frame that is shown and hidden. A
    // null list means that no drop-down exists yet and counts as not visible.
    CWnd* list = ListBoxOf(edit);
    return list && ::IsWindowVisible(::GetParent(list->GetSafeHwnd()));
}

} // namespace

// A key pressed while a modifier is held, each step handled before the next,
// so that the asynchronous key state sees the modifier down.
void HeldChordReal(WORD modifier, WORD key)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = modifier;
    ::SendInput(1, &in, sizeof(INPUT));
    Settle(100);
    KeyReal(key);
    Settle(150);
    // The same record is sent again as the release. Without it the modifier would stay down for
    // the whole desktop and change every key that follows.
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(INPUT));
    Settle(100);
}

TEST(QorEdit, ReportWithoutASuggestionRequestCarriesAnEmptyRecord)
{
    CSpyParent host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Feld", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    CQorEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), &host, 101));
    // Without a receiver the parent is not looked up.
    edit.ManualTriggerNotification();
    // The condition is never true, so this pumps for the full 100 ms and gives a posted message
    // time to arrive before its absence is checked.
    PumpTranslated([] { return false; }, 100);
    EXPECT_TRUE(host.seq.Matches({}));
    edit.SetMessageReceiver(&host);
    edit.ManualTriggerNotification();
    // From here on a report is sent instead of posted. The sent one reaches the host inside the
    // second call, while the posted one from the first call waits for the message loop, so the
    // later report is recorded first.
    edit.SetSuggetionSelectionWaitsForResponse(true);
    edit.ManualTriggerNotification();
    PumpTranslated([] { return false; }, 100);
    EXPECT_TRUE(host.seq.Matches({"change sent (empty record)", "change posted (empty record)"}));
    EXPECT_EQ(nullptr, edit.GetSuggestionListPtr());
    host.DestroyWindow();
}

TEST(QorEdit, SuggestionListNeedsAnOwnerWithAWindow)
{
    CNoxArray<CString> entries;
    // One entry is supplied so that an empty list cannot be the reason for the refusal. What is
    // left as the reason is the owner: first none at all, then one without a window.
    entries.Add(L"abc");
    CQorEdit::CSuggestionList list;
    EXPECT_FALSE(list.Open(nullptr, entries, 3));
    CQorEdit windowless;
    EXPECT_FALSE(list.Open(&windowless, entries, 3));
    EXPECT_EQ(nullptr, list.GetFrame()->GetSafeHwnd());
    EXPECT_EQ(nullptr, list.GetSafeHwnd());
}

TEST(QorEdit, DefaultsAndSettersOfTheOptions)
{
    // The field is never given a window here, so the options have to live in the object, and
    // reading the text has to give an empty string without a control behind it.
    CQorEdit edit;
    EXPECT_TRUE(edit.GetSuggestionlistAlwaysPreselectFirstEntry());
    EXPECT_FALSE(edit.GetSuggestionsEnabled());
    EXPECT_EQ(3, edit.GetSuggestionsMinChars());
    EXPECT_EQ(10, edit.GetMaxSuggestioDisplayItems());
    EXPECT_FALSE(edit.GetHexOnly());
    EXPECT_FALSE(edit.GetTrippleClickSelectAllEnabled());
    EXPECT_FALSE(edit.GetSuggetionSelectionWaitsForResponse());
    edit.EnableSuggestions(false, 5);
    EXPECT_EQ(5, edit.GetSuggestionsMinChars()) << "the count is kept also when switched off";
    edit.SetMaxSuggestionDisplayItems(20);
    EXPECT_EQ(20, edit.GetMaxSuggestioDisplayItems());
    edit.SetSuggestionlistAlwaysPreselectFirstEntry(false);
    EXPECT_FALSE(edit.GetSuggestionlistAlwaysPreselectFirstEntry());
    edit.SetEditName(L"Größe");
    EXPECT_EQ(L"Größe", edit.GetEditName());
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(L"", edit.GetText());
}

// Pixels of the field's client area, left or right half, in the prompt's grey.
int PromptPixels(CQorEdit& edit, bool rightHalf)
{
    // The pixels are read from the screen and not from the window, so this counts what is really
    // visible. The field must be uncovered and already painted when it is called.
    CRect client;
    edit.GetClientRect(&client);
    edit.ClientToScreen(&client);
    int mid = client.left + client.Width() / 2;
    HDC screen = ::GetDC(nullptr);
    int n = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = rightHalf ? mid : client.left; x < (rightHalf ? client.right : mid); ++x) {
            COLORREF c = ::GetPixel(screen, x, y);
            // The three channel differences are added up. RGB(0xB8, 0xB8, 0xB8) is 24 away and
            // counts, which lets slightly smoothed edges in; white is 3 * 79 = 237 away and does
            // not. A failed GetPixel has the channels of white and is not counted either.
            if (abs(GetRValue(c) - 0xB0) + abs(GetGValue(c) - 0xB0) + abs(GetBValue(c) - 0xB0) < 40)
                ++n;
        }
    ::ReleaseDC(nullptr, screen);
    return n;
}

TEST(ScreenQorEdit, PromptShowsWhileTheFieldIsEmpty)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetPrompt(L"Eingabe");
    f.edit.RedrawWindow();
    Settle(200);
    EXPECT_GT(PromptPixels(f.edit, false), 10) << "at the left edge";
    // The right half has to be free of grey, so the prompt must be short enough to end before the
    // middle of the field.
    EXPECT_EQ(0, PromptPixels(f.edit, true));
    f.edit.SetPromptLeft(false);
    f.edit.RedrawWindow();
    Settle(200);
    EXPECT_EQ(0, PromptPixels(f.edit, false));
    EXPECT_GT(PromptPixels(f.edit, true), 10) << "right-aligned";
    TypeReal(L"x");
    ASSERT_TRUE(f.TextBecomes(L"x"));
    Settle(200);
    EXPECT_EQ(0, PromptPixels(f.edit, true)) << "typing removes it";
    KeyReal(VK_BACK);
    ASSERT_TRUE(f.TextBecomes(L""));
    Settle(200);
    EXPECT_GT(PromptPixels(f.edit, true), 10) << "deleting shows it again";
    // Colours of its own, shown at once.
    f.edit.SetBkColor(RGB(0x20, 0x40, 0x60));
    f.edit.SetText(L"W");
    f.edit.SetTextColor(RGB(0xFF, 0xFF, 0x00));
    // No RedrawWindow comes before this, unlike after the prompt calls: the colour setters have to
    // bring about the repaint themselves.
    Settle(100);
    CRect client;
    f.edit.GetClientRect(&client);
    f.edit.ClientToScreen(&client);
    HDC screen = ::GetDC(nullptr);
    // Three pixels in from the lower right corner there is no text, as the single W stands at the
    // left, so the plain background colour is expected exactly.
    EXPECT_EQ(RGB(0x20, 0x40, 0x60), ::GetPixel(screen, client.right - 3, client.bottom - 3));
    int yellow = 0;
    // Only exact yellow in the first 20 columns is counted. Smoothed edges of the letter mix with
    // the background and drop out, so a handful of pixels is enough.
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.left + 20; ++x)
            yellow += ::GetPixel(screen, x, y) == RGB(0xFF, 0xFF, 0x00);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GT(yellow, 5);
}

TEST(ScreenQorEdit, AutoHexReformatsOnEnterWithItsDigitCount)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetAutoHex(true, 4);
    TypeReal(L"300");
    ASSERT_TRUE(f.TextBecomes(L"300"));
    KeyReal(VK_RETURN);
    // 300 is 0x12C, filled up with a zero to the four digits asked for.
    EXPECT_TRUE(f.TextBecomes(L"0x012C")) << Narrow(f.edit.GetText());
    f.Clear();
    TypeReal(L"0x12345");
    ASSERT_TRUE(f.TextBecomes(L"0x12345"));
    KeyReal(VK_RETURN);
    // Five digits are too many for a count of four, so the leading one is dropped: 0x12345 keeps
    // its low 16 bits, 0x2345.
    EXPECT_TRUE(f.TextBecomes(L"0x2345")) << Narrow(f.edit.GetText());
    // Without the option Enter leaves the text.
    f.edit.SetAutoHex(false, 4);
    KeyReal(VK_RETURN);
    Settle(300);
    EXPECT_EQ(L"0x2345", f.edit.GetText());
}

TEST(ScreenQorEdit, TypedTextReadAsNumbers)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    TypeReal(L" 3,5 ");
    ASSERT_TRUE(f.TextBecomes(L" 3,5 "));
    // The blanks around the number are skipped and the comma is read as the decimal sign.
    EXPECT_DOUBLE_EQ(3.5, f.edit.GetTextDouble());
    struct Case
    {
        const wchar_t* text;
        // The cases cover a hex suffix, a binary prefix, a hex prefix and a sign: 1Fh is 16 + 15 =
        // 31, and 0b101 is 4 + 1 = 5.
        int value;
    } cases[] = {{L"1Fh", 31}, {L"0b101", 5}, {L"0x1f", 31}, {L"-12", -12}};
    for (const Case& c : cases) {
        f.Clear();
        TypeReal(c.text);
        ASSERT_TRUE(f.TextBecomes(c.text)) << Narrow(c.text);
        EXPECT_EQ(c.value, f.edit.GetTextInt()) << Narrow(c.text);
    }
    f.edit.SetText(-7);
    EXPECT_EQ(L"-7", f.edit.GetText());
    f.edit.SetText(2.5, 2);
    // The number is compared and not the text, so the check does not depend on how the decimals
    // are written.
    EXPECT_DOUBLE_EQ(2.5, f.edit.GetTextDouble());
}

TEST(ScreenQorEdit, HexOnlyTakesDigitsAndTheXAfterALoneZero)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetHexOnly(true);
    EXPECT_TRUE(f.edit.GetHexOnly());
    TypeReal(L"0x1F");
    EXPECT_TRUE(f.TextBecomes(L"0x1F")) << Narrow(f.edit.GetText());
    f.Clear();
    // The x after a 1 and the blank are refused; the a behind them is taken.
    TypeReal(L"1x a");
    EXPECT_TRUE(f.TextBecomes(L"1a")) << Narrow(f.edit.GetText());
    // TextBecomes stops as soon as "1a" is there. The pause and the second look make sure that no
    // refused character turns up afterwards.
    Settle(100);
    EXPECT_EQ(L"1a", f.edit.GetText());
    // Backspace still edits.
    KeyReal(VK_BACK);
    EXPECT_TRUE(f.TextBecomes(L"1"));
}

TEST(ScreenQorEdit, TabInsertsItsReplacementAndKeepsTheSelectedText)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetReplaceTabs(L"    ");
    f.edit.SetText(L"abcd");
    f.edit.SetSel(1, 3);
    Settle(50);
    KeyReal(VK_TAB);
    // The selection 1 to 3 is "bc". The replacement goes in behind it instead of over it, which
    // gives "abc", four blanks and "d".
    EXPECT_TRUE(f.TextBecomes(L"abc    d")) << Narrow(f.edit.GetText());
    // Tab must not move the focus on while a replacement is set.
    EXPECT_EQ(f.edit.GetSafeHwnd(), ::GetFocus());
    int start = -1, end = -1;
    f.edit.GetSel(start, end);
    // The caret stands behind the inserted blanks, at 3 + 4 = 7, with nothing selected.
    EXPECT_EQ(7, start);
    EXPECT_EQ(7, end);
    // The replacement is one undo step.
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(f.TextBecomes(L"abcd")) << Narrow(f.edit.GetText());
}

// Ctrl+A selects the whole text, in a single-line and in a multi-line
// field; what is typed then replaces it.
TEST(ScreenQorEdit, CtrlASelectsTheWholeText)
{
    WINDOW_REQUIRE_SCREEN();
    const DWORD styles[] = {0, ES_MULTILINE | ES_AUTOVSCROLL};
    for (DWORD style : styles) {
        SCOPED_TRACE(style ? "multi-line" : "single-line");
        ScreenField f;
        ASSERT_TRUE(f.Open());
        if (style) {
            // ES_MULTILINE cannot be switched on in an existing edit control, so the window is
            // destroyed and a new one is attached to the same object. The focus went with the old
            // window and has to be fetched again.
            f.edit.DestroyWindow();
            ASSERT_TRUE(f.edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | style, CRect(10, 10, 210, 34),
                                      &f.host, 101));
            ASSERT_TRUE(f.Focus());
        }
        f.edit.SetText(L"0x00FA");
        // The caret starts in the middle with nothing selected, so the range 0 to 6 found later
        // can only come from Ctrl+A.
        f.edit.SetSel(2, 2);
        Settle(50);
        ChordReal(VK_CONTROL, 'A');
        EXPECT_TRUE(PumpTranslated(
            [&] {
                int start = -1, end = -1;
                f.edit.GetSel(start, end);
                return start == 0 && end == 6;
            },
            3000));
        TypeReal(L"300");
        EXPECT_TRUE(f.TextBecomes(L"300")) << Narrow(f.edit.GetText());
    }
}

// A run of typing is one undo step, and one typed over a selection brings
// the selection back, also with more characters than undo steps are kept;
// a move of the caret parts two runs.
TEST(ScreenQorEdit, ARunOfTypingIsOneUndoStep)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetText(L"Motor Limit aus");
    // 6 to 11 is the word "Limit". The twelve characters typed over it have to vanish with a
    // single Ctrl+Z, which also brings back the word and its selection.
    f.edit.SetSel(6, 11);
    Settle(50);
    TypeReal(L"Drehzahl 300");
    ASSERT_TRUE(f.TextBecomes(L"Motor Drehzahl 300 aus")) << Narrow(f.edit.GetText());
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(f.TextBecomes(L"Motor Limit aus")) << Narrow(f.edit.GetText());
    int start = -1, end = -1;
    f.edit.GetSel(start, end);
    EXPECT_EQ(6, start);
    EXPECT_EQ(11, end);
    // Two runs parted by a caret move; each comes back on its own.
    f.edit.SetSel(5, 5);
    Settle(50);
    TypeReal(L"en");
    ASSERT_TRUE(f.TextBecomes(L"Motoren Limit aus")) << Narrow(f.edit.GetText());
    // Left and Right end at the same place, behind "Motoren". The text typed next adjoins the
    // first run, so nothing but the caret move can part the two undo steps.
    KeyReal(VK_LEFT);
    KeyReal(VK_RIGHT);
    TypeReal(L"!!");
    ASSERT_TRUE(f.TextBecomes(L"Motoren!! Limit aus")) << Narrow(f.edit.GetText());
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(f.TextBecomes(L"Motoren Limit aus")) << Narrow(f.edit.GetText());
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(f.TextBecomes(L"Motor Limit aus")) << Narrow(f.edit.GetText());
    // A deletion is a step of its own.
    f.edit.SetSel(15, 15);
    Settle(50);
    KeyReal(VK_BACK);
    ASSERT_TRUE(f.TextBecomes(L"Motor Limit au")) << Narrow(f.edit.GetText());
    TypeReal(L"f");
    ASSERT_TRUE(f.TextBecomes(L"Motor Limit auf")) << Narrow(f.edit.GetText());
    // The first undo takes back only the typed "f" and the second the Backspace. Were the two
    // joined into one step, "Motor Limit au" would never show.
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(f.TextBecomes(L"Motor Limit au")) << Narrow(f.edit.GetText());
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(f.TextBecomes(L"Motor Limit aus")) << Narrow(f.edit.GetText());
}

TEST(ScreenQorEdit, TripleClickSelectsTheWholeLine)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetText(L"eins zwei drei");
    f.edit.SetTrippleClickSelectAllEnabled(true);
    EXPECT_TRUE(f.edit.GetTrippleClickSelectAllEnabled());
    // The three clicks hit the same point in quick succession. The field has to count them itself,
    // and the third must reach over all 14 characters and not just the word under the mouse.
    for (int i = 0; i < 3; ++i)
        ClickReal(f.edit.GetSafeHwnd(), 40, 8);
    int start = -1, end = -1;
    EXPECT_TRUE(PumpTranslated([&] {
        f.edit.GetSel(start, end);
        return start == 0 && end == 14;
    })) << start << " " << end;
    // Two clicks and a pause: the count starts again, the next single
    // click only places the caret. (The pauses are what this step shows.)
    Settle(int(::GetDoubleClickTime()) + 100);
    ClickReal(f.edit.GetSafeHwnd(), 40, 8);
    ClickReal(f.edit.GetSafeHwnd(), 40, 8);
    // The pause has to be longer than the system's double-click time. With a shorter one the next
    // click would count as the third and select everything.
    Settle(int(::GetDoubleClickTime()) + 150);
    ClickReal(f.edit.GetSafeHwnd(), 40, 8);
    Settle(300);
    f.edit.GetSel(start, end);
    // Equal ends mean that nothing is selected, so the word marked by the double click is gone as
    // well.
    EXPECT_EQ(start, end);
}

TEST(ScreenQorEdit, ReadOnlyLetsThroughNavigationAndCopyingOnly)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.edit.SetText(L"abc def");
    f.edit.SetSel(7, 7);
    // One character is typed while the field is still editable, so that there is a step to undo.
    // Without it the Ctrl+Z and WM_UNDO below would have nothing to change and would prove
    // nothing.
    TypeReal(L"g");
    ASSERT_TRUE(f.TextBecomes(L"abc defg"));
    f.edit.SetEditReadOnly(true);
    CClipboard::CopyToClipboardW(L"Einfügen");
    // Reading it back from a second process makes sure that the clipboard really holds text before
    // pasting is tried; with an empty one a paste would change nothing anyway.
    ASSERT_EQ(L"Einfügen", ClipboardOfASecondProcess());

    // With "abc" selected, a cut, a deletion or a paste that got through would change the text.
    f.edit.SetSel(0, 3);
    ChordReal(VK_CONTROL, 'V');
    ChordReal(VK_SHIFT, VK_INSERT);
    ChordReal(VK_CONTROL, 'Z');
    ChordReal(VK_CONTROL, 'X');
    ChordReal(VK_SHIFT, VK_DELETE);
    TypeReal(L"q");
    KeyReal(VK_BACK);
    KeyReal(VK_DELETE);
    // These messages go straight to the field, past the keyboard, as a menu or another window
    // could send them. WM_CHAR with 0x16 is the character that Ctrl+V produces.
    f.edit.SendMessage(WM_PASTE);
    f.edit.SendMessage(WM_CUT);
    f.edit.SendMessage(WM_CLEAR);
    f.edit.SendMessage(WM_UNDO);
    f.edit.SendMessage(WM_CHAR, 0x16);
    Settle(400);
    EXPECT_EQ(L"abc defg", f.edit.GetText());
    EXPECT_EQ(L"Einfügen", ClipboardOfASecondProcess()) << "nothing was cut";

    // Copying still works, and so do moving and selecting.
    ChordReal(VK_CONTROL, 'C');
    Settle(300);
    // The copied text also shows that none of the refused actions disturbed the selection 0 to 3.
    EXPECT_EQ(L"abc", ClipboardOfASecondProcess());
    f.edit.SetSel(0, 0);
    KeyReal(VK_RIGHT);
    INPUT in[4] = {};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    // Shift down, End down, End up and Shift up go out in a single SendInput call, so no other
    // input can come between them and Shift is held while End is handled.
    in[0].ki.wVk = VK_SHIFT;
    in[1].ki.wVk = in[2].ki.wVk = VK_END;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_SHIFT;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, in, sizeof(INPUT));
    int start = -1, end = -1;
    EXPECT_TRUE(PumpTranslated([&] {
        f.edit.GetSel(start, end);
        // Right moved the caret from 0 to 1, and Shift+End extends from there to the end of the
        // eight characters, which is "bc defg".
        return start == 1 && end == 8;
    })) << start << " " << end;
    ChordReal(VK_CONTROL, VK_INSERT);
    Settle(300);
    EXPECT_EQ(L"bc defg", ClipboardOfASecondProcess());
    ChordReal(VK_CONTROL, 'A');
    EXPECT_TRUE(PumpTranslated([&] {
        f.edit.GetSel(start, end);
        return start == 0 && end == 8;
    })) << start << " " << end;
    EXPECT_EQ(L"abc defg", f.edit.GetText());

    // Switched off, the field edits again.
    f.edit.SetEditReadOnly(false);
    f.edit.SetSel(8, 8);
    TypeReal(L"h");
    EXPECT_TRUE(f.TextBecomes(L"abc defgh"));
}

// The edit control's own context menu, opened with the right button, its
// fourth item (paste) chosen with the keys.
void PasteFromTheContextMenu(HWND window)
{
    POINT p = {30, 8};
    ::ClientToScreen(window, &p);
    MoveMouseTo(p.x, p.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
    // The first Down selects the first item, so four of them reach the fourth. This relies on the
    // item order of the system's edit menu.
    for (int i = 0; i < 4; ++i)
        KeyReal(VK_DOWN);
    KeyReal(VK_RETURN);
}

TEST(ScreenQorEdit, ReadOnlyContextMenuDoesNotPaste)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    CClipboard::CopyToClipboardW(L"neu");
    // Editable, the menu's paste replaces the selection.
    f.edit.SetText(L"alt");
    f.edit.SetSel(0, -1);
    PasteFromTheContextMenu(f.edit.GetSafeHwnd());
    // This half shows that the mouse and key route really reaches the paste item. Without it the
    // read-only half could pass merely because the menu was missed.
    ASSERT_TRUE(f.TextBecomes(L"neu")) << Narrow(f.edit.GetText());
    // Read-only, the same choice leaves the text.
    f.edit.SetText(L"alt");
    f.edit.SetEditReadOnly(true);
    f.edit.SetSel(0, -1);
    Settle(100);
    PasteFromTheContextMenu(f.edit.GetSafeHwnd());
    Settle(800);
    // Closes the menu in case it is still open, so that it does not swallow the input of the next
    // test.
    KeyReal(VK_ESCAPE);
    Settle(200);
    EXPECT_EQ(L"alt", f.edit.GetText());
    // The blocking is done by the field and not by the control's own ES_READONLY style, which
    // would also change how the field is painted.
    EXPECT_EQ(0u, f.edit.GetStyle() & ES_READONLY) << "the field keeps its look";
}

TEST(ScreenQorEditSuggestions, TheReceiverIsAskedAndTheListFiltersByTheTypedStart)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    f.host.entries = {L"ABCD", L"abx", L"Abcdef"};
    f.edit.EnableSuggestions(true, 3);
    EXPECT_TRUE(f.edit.GetSuggestionsEnabled());
    EXPECT_EQ(3, f.edit.GetSuggestionsMinChars());

    TypeReal(L"ab");
    ASSERT_TRUE(f.TextBecomes(L"ab"));
    Settle(100);
    // The receiver is asked after every change, also below the minimum of three characters; the
    // minimum only holds back the opening of the list.
    EXPECT_TRUE(f.host.seq.Matches({"suggestions a", "suggestions ab"}));
    ASSERT_NE(nullptr, ListBoxOf(f.edit));
    EXPECT_FALSE(FrameVisible(f.edit)) << "two characters open nothing";

    f.host.seq.Clear();
    TypeReal(L"c");
    ASSERT_TRUE(f.TextBecomes(L"abc"));
    ASSERT_TRUE(PumpTranslated([&] { return FrameVisible(f.edit); }));
    EXPECT_TRUE(f.host.seq.Matches({"suggestions abc"}));
    CWnd* list = ListBoxOf(f.edit);
    // The comparison ignores case and keeps the receiver's order. "abx" falls out because its
    // third letter does not fit the typed "abc".
    EXPECT_EQ((std::vector<std::string>{"ABCD", "Abcdef"}), ListTexts(list));
    EXPECT_EQ(0, (int)list->SendMessage(LB_GETCURSEL));
    EXPECT_EQ(f.edit.GetSafeHwnd(), ::GetFocus()) << "the field keeps the focus";
    // The drop-down hangs under the field, as wide as its widest entry.
    CRect field, frame;
    f.edit.GetWindowRect(&field);
    ::GetWindowRect(::GetParent(list->GetSafeHwnd()), &frame);
    EXPECT_EQ(field.left, frame.left);
    EXPECT_EQ(field.bottom + 1, frame.top);
    // The height follows the number of entries shown: two rows plus four pixels, so with rows of
    // 13 pixels the frame is 30 high.
    EXPECT_EQ(2 * (int)list->SendMessage(LB_GETITEMHEIGHT, 0) + 4, frame.Height());

    // Down moves, Down on the last entry stays, Up goes back.
    KeyReal(VK_DOWN);
    // The first entry is preselected, so one Down reaches index 1, the last of two. The second
    // Down must neither wrap round nor leave the list.
    KeyReal(VK_DOWN);
    Settle(200);
    EXPECT_EQ(1, (int)list->SendMessage(LB_GETCURSEL));
    EXPECT_EQ(L"abc", f.edit.GetText()) << "routed keys do not reach the field";

    // The complete list: all three, unfiltered.
    f.edit.SetSuggestUseCompleteList(true);
    // The list is filled anew when the text changes, so a character is deleted and typed again to
    // make the option show.
    KeyReal(VK_BACK);
    ASSERT_TRUE(f.TextBecomes(L"ab"));
    TypeReal(L"c");
    ASSERT_TRUE(f.TextBecomes(L"abc"));
    ASSERT_TRUE(PumpTranslated([&] { return ListTexts(list).size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"ABCD", "abx", "Abcdef"}), ListTexts(list));
    f.edit.SetSuggestUseCompleteList(false);

    // Enter takes the selected entry, hides the list and reports the change.
    f.host.seq.Clear();
    KeyReal(VK_BACK);
    TypeReal(L"c");
    // Both conditions are needed: before the keys are handled the text is already "abc", but the
    // list still has the three unfiltered entries. Down pressed on that list would choose "abx".
    ASSERT_TRUE(PumpTranslated([&] { return f.edit.GetText() == L"abc" && ListTexts(list).size() == 2; }));
    KeyReal(VK_DOWN);
    KeyReal(VK_RETURN);
    ASSERT_TRUE(PumpTranslated([&] { return f.host.changeTick != 0; }));
    Settle(100);
    EXPECT_EQ(L"Abcdef", f.edit.GetText());
    // Putting the entry into the field is a change of text too, so the receiver is asked for
    // suggestions once more before the selection is reported.
    EXPECT_TRUE(f.host.seq.Matches({"suggestions ab", "suggestions abc", "suggestions Abcdef", "change posted Abcdef"}));
    // The focus going elsewhere closes the list.
    KeyReal(VK_BACK);
    // Taking the entry left the caret at its end, so Backspace gives "Abcde", which "Abcdef" still
    // matches, and the list opens again for the last step.
    ASSERT_TRUE(PumpTranslated([&] { return f.edit.GetText() == L"Abcde" && FrameVisible(f.edit); }));
    f.host.SetFocus();
    EXPECT_TRUE(PumpTranslated([&] { return !FrameVisible(f.edit); }));
}

TEST(ScreenQorEditSuggestions, WideEntriesAreCutAndTabTakesTheWholeEntry)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenField f;
    ASSERT_TRUE(f.Open());
    // 64 characters in all, with the wide W, so that the entry cannot fit into a list about as
    // wide as the field.
    CString wide = L"abc_";
    for (int i = 0; i < 60; ++i)
        wide += L'W';
    f.host.entries = {wide, L"abcd"};
    f.edit.EnableSuggestions(true, 3);
    f.edit.SetReplaceTabs(L"    ");
    TypeReal(L"abc");
    ASSERT_TRUE(PumpTranslated([&] { return f.edit.GetText() == L"abc" && FrameVisible(f.edit); }));
    CWnd* list = ListBoxOf(f.edit);
    std::vector<std::string> shown = ListTexts(list);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("...", shown[0].substr(shown[0].size() - 3));
    EXPECT_LT(shown[0].size(), (size_t)wide.GetLength());
    EXPECT_EQ("abcd", shown[1]);
    CRect field, frame;
    f.edit.GetWindowRect(&field);
    ::GetWindowRect(::GetParent(list->GetSafeHwnd()), &frame);
    // The list may stand out over the field by a few pixels, but must not grow with the entry.
    EXPECT_LE(frame.Width(), field.Width() + 8);
    // Up on the first entry stays there; Shift+Home goes to the field.
    KeyReal(VK_UP);
    Settle(150);
    EXPECT_EQ(0, (int)list->SendMessage(LB_GETCURSEL));
    // Plain End and Home move in the list; with Shift held they belong to the field, where they
    // select text. The list selection therefore stays at 1 while the field selects 0 to 3.
    KeyReal(VK_END);
    Settle(150);
    EXPECT_EQ(1, (int)list->SendMessage(LB_GETCURSEL));
    HeldChordReal(VK_SHIFT, VK_HOME);
    EXPECT_EQ(1, (int)list->SendMessage(LB_GETCURSEL));
    int start = -1, end = -1;
    f.edit.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(3, end);
    // Once a list exists Tab acts as Enter: the whole entry is taken.
    KeyReal(VK_HOME);
    Settle(150);
    f.host.seq.Clear();
    KeyReal(VK_TAB);
    ASSERT_TRUE(PumpTranslated([&] { return f.host.changeTick != 0; }));
    // The list box holds only the shortened text ending in "...", so the field has to take the
    // entry from the full list and not from what is shown. The tab replacement set above is not
    // inserted either.
    EXPECT_EQ(wide, f.edit.GetText());
    EXPECT_FALSE(FrameVisible(f.edit));
    EXPECT_TRUE(f.host.seq.Matches({"suggestions " + Narrow(wide), "change posted " + Narrow(wide)}));
}

TEST(ScreenQorEditSuggestions, AClickTakesTheEntryAndReportsItLaterOrAtOnce)
{
    WINDOW_REQUIRE_SCREEN();
    // Each round builds a new host and field, so the recorded ticks and steps start out empty for
    // both ways of reporting.
    for (bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "sent" : "posted");
        ScreenField f;
        ASSERT_TRUE(f.Open());
        f.host.entries = {L"ABCD", L"abx", L"Abcdef"};
        f.edit.EnableSuggestions(true, 3);
        f.edit.SetSuggetionSelectionWaitsForResponse(waits);
        EXPECT_EQ(waits, f.edit.GetSuggetionSelectionWaitsForResponse());
        TypeReal(L"abc");
        ASSERT_TRUE(PumpTranslated([&] { return f.edit.GetText() == L"abc" && FrameVisible(f.edit); }));
        CWnd* list = ListBoxOf(f.edit);
        int item = (int)list->SendMessage(LB_GETITEMHEIGHT, 0);
        f.host.seq.Clear();
        // The height is one and a half rows, the middle of the second entry: with rows of 13
        // pixels y is 19, inside 13 to 25.
        ClickReal(list->GetSafeHwnd(), 10, item + item / 2);
        ASSERT_TRUE(PumpTranslated([&] { return f.host.changeTick != 0; }));
        Settle(100);
        EXPECT_EQ(L"Abcdef", f.edit.GetText());
        if (waits) {
            EXPECT_TRUE(f.host.seq.Matches({"suggestions Abcdef", "change sent Abcdef"}));
        } else {
            EXPECT_TRUE(f.host.seq.Matches({"suggestions Abcdef", "change posted Abcdef"}));
            // The limit is below 20 because GetTickCount advances in steps of 10 to 16 ms, so a
            // wait of 20 ms can measure as less. The unsigned difference also stays right when the
            // counter wraps.
            EXPECT_GE(f.host.changeTick - f.host.suggestionTick, 15u) << "reported by the 20 ms timer";
            EXPECT_EQ(f.edit.GetSafeHwnd(), ::GetFocus()) << "the report gives the field the focus";
        }
        int start = -1, end = -1;
        f.edit.GetSel(start, end);
        // Six is the length of "Abcdef", so the caret stands behind the entry and nothing is
        // selected.
        EXPECT_EQ(6, start);
    }
}

// ---- the picture ------------------------------------------------------------

namespace {

int Distance(COLORREF a, COLORREF b)
{
    // The sum of the channel differences: 0 for equal colours, 765 between black and white.
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

// A 24-bit bottom-up BMP as SaveScreenBmp writes it.
struct Bmp : BmpFile
{
    // The pixel of the rectangle farthest from the background, and how many
    // differ from it.
    COLORREF Ink(CRect r, COLORREF background, int* count = nullptr) const
    {
        // Smoothed text has many mixed colours, and the pixel farthest from the background comes
        // closest to the real text colour. For an empty rectangle the background itself is
        // returned with a count of 0.
        COLORREF ink = background;
        int best = -1, n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                int d = Distance(At(x, y), background);
                n += d > 0;
                if (d > best) {
                    best = d;
                    ink = At(x, y);
                }
            }
        if (count)
            *count = n;
        return ink;
    }
};

class CFieldDialog : public CColorBkDialog
{
public:
    CQorEdit m_Search, m_Signal;
    CFieldDialog() : CColorBkDialog(31002, nullptr) {}
    BOOL OnInitDialog() override
    {
        CColorBkDialog::OnInitDialog();
        SetDialogBkColor(RGB(0xE0, 0xF2, 0xF7));
        // The base class has to run first. The controls are attached before their options are set,
        // so that the prompts and colours apply to existing windows.
        m_Search.SubclassDlgItem(31031, this);
        m_Signal.SubclassDlgItem(31032, this);
        m_Search.SetPrompt(L"Suchbegriff eingeben");
        m_Signal.SetPrompt(L"Signalname");
        m_Signal.EnableSuggestions(true, 3);
        m_Signal.SetSuggestionlistColors(RGB(0xFF, 0xFF, 0xE0), RGB(0, 0, 0x80));
        // No plain colours: ignored.
        m_Signal.SetSuggestionlistColors(0x01000000, 0xFF000000);
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // All four entries are handed over whatever was typed; the choice by the typed start is
        // left to the field.
        if (message == QOREDIT_MSG_SUGGESTIONS) {
            QOREDIT_NOTIFY* n = (QOREDIT_NOTIFY*)lParam;
            n->entries->RemoveAll();
            for (const wchar_t* e : {L"Drehzahl_Motor", L"Drehzahl_Lüfter", L"Druck_Öl", L"Drosselklappe"})
                n->entries->Add(e);
            return 0;
        }
        return CColorBkDialog::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A dialog with an empty field showing its prompt and a field whose
// drop-down is open after "dre": saved into the build folder as
// qor_edit.bmp and read back from the file.
TEST(ScreenQorEditPicture, PromptAndOpenSuggestionList)
{
    WINDOW_REQUIRE_SCREEN();
    CFieldDialog dlg;
    ASSERT_TRUE(dlg.Create(31002, nullptr));
    ::SetWindowPos(dlg.GetSafeHwnd(), HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(dlg.GetSafeHwnd());
    Settle(300);
    bool focused = false;
    for (int attempt = 0; attempt < 3 && !focused; ++attempt) {
        ClickReal(dlg.m_Signal.GetSafeHwnd(), 20, 5);
        focused = PumpTranslated([&] { return ::GetFocus() == dlg.m_Signal.GetSafeHwnd(); }, 1500);
    }
    ASSERT_TRUE(focused);
    TypeReal(L"dre");
    ASSERT_TRUE(PumpTranslated([&] { return dlg.m_Signal.GetText() == L"dre" && FrameVisible(dlg.m_Signal); }));
    CWnd* list = ListBoxOf(dlg.m_Signal);
    // Of the four entries only two begin with "dre" in any case; "Druck_Öl" and "Drosselklappe"
    // differ in the third letter.
    EXPECT_EQ((std::vector<std::string>{"Drehzahl_Motor", "Drehzahl_L?fter"}), ListTexts(list));
    Settle(400);

    CRect window, frame;
    dlg.GetWindowRect(&window);
    ::GetWindowRect(::GetParent(list->GetSafeHwnd()), &frame);
    CRect shot;
    // The drop-down is a window of its own and may reach beyond the dialog, so the picture has to
    // cover both.
    shot.UnionRect(&window, &frame);
    ASSERT_TRUE(SaveScreenBmp("..\\qor_edit.bmp", shot));
    Bmp bmp;
    ASSERT_TRUE(bmp.Read("..\\qor_edit.bmp"));
    EXPECT_EQ(shot.Width(), bmp.width);
    EXPECT_EQ(shot.Height(), bmp.height);

    // The prompt: grey ink in the left part of the empty field's client area.
    CRect client;
    dlg.m_Search.GetClientRect(&client);
    dlg.m_Search.ClientToScreen(&client);
    // Window positions are screen coordinates, while the picture starts at the corner of the shot.
    // Each rectangle has to be shifted like this before pixels are read.
    client.OffsetRect(-shot.left, -shot.top);
    COLORREF fieldBack = bmp.At(client.right - 2, client.bottom - 2);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), fieldBack);
    int inked = 0;
    CRect left(client.left, client.top, client.left + client.Width() / 2, client.bottom);
    // The prompt is drawn in thin strokes that may not reach the full grey, hence the tolerance of
    // 60, or 20 for each channel.
    EXPECT_LT(Distance(bmp.Ink(left, fieldBack, &inked), RGB(0xB0, 0xB0, 0xB0)), 60) << "grey prompt";
    EXPECT_GT(inked, 20);
    // The typed field shows its text in the text colour, no prompt.
    CRect typed;
    dlg.m_Signal.GetClientRect(&typed);
    dlg.m_Signal.ClientToScreen(&typed);
    typed.OffsetRect(-shot.left, -shot.top);
    // With black window text the prompt's grey would be 3 * 176 = 528 away, so a prompt left
    // standing alone could not pass for typed text.
    EXPECT_LT(Distance(bmp.Ink(typed, fieldBack), ::GetSysColor(COLOR_WINDOWTEXT)), 90);
    // The drop-down: its own background, the first entry selected, the
    // second in the list's text colour.
    frame.OffsetRect(-shot.left, -shot.top);
    int item = (int)list->SendMessage(LB_GETITEMHEIGHT, 0);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xE0), bmp.At(frame.right - 3, frame.top + item + item / 2));
    // The rows begin one pixel below the top of the frame, so the second one runs from 1 + item to
    // 1 + 2 * item. Two pixels are left out at each side to keep the border from being taken for
    // ink.
    CRect second(frame.left + 2, frame.top + 1 + item, frame.right - 2, frame.top + 1 + 2 * item);
    EXPECT_LT(Distance(bmp.Ink(second, RGB(0xFF, 0xFF, 0xE0)), RGB(0, 0, 0x80)), 90) << "second entry";
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), bmp.At(frame.right - 3, frame.top + 1 + item / 2)) << "selected";
    dlg.DestroyWindow();
}
