/*
 * Drives real CSingleTextlineDlg windows through their own modal loop and checks what they show
 * and return. Each test that opens a dialog hands RunModal steps that copy the state of the
 * controls into local variables and finally close the dialog; most expectations follow after
 * DoModal has returned, when the controls no longer exist. ExtraReceiver stands at the other end
 * of the extra buttons, and FocusRecorder notes focus changes on the test's thread. The layout
 * tests compare several dialogs with each other, so they depend on differences in pixels and not
 * on the template's absolute sizes.
 */
#include <gtest/gtest.h>
#include "SingleTextlineDlg.h"
#include "StockDialogTestUtil.h"

using namespace stockdialogtest;

namespace {

std::string Ascii(const CString& text)
{
    std::string out;
    // Characters from 128 upwards become a question mark, so the recorded line stays plain ASCII:
    // "Gerät" gives "Ger?t".
    for (int i = 0; i < text.GetLength(); ++i)
        out += text[i] < 128 ? (char)text[i] : '?';
    return out;
}

// The receiver of the extra buttons: records what it is sent, rewrites the
// text and answers as told.
class ExtraReceiver : public CWnd
{
public:
    TestMsgSequence received;
    LRESULT answer = 1;
    CString replacement = L"SN-0042";
    // The window is never shown, but it has to exist: the dialog ignores a click whose receiver
    // has no window handle.
    ExtraReceiver() { CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    // Destroyed here, while the object is still an ExtraReceiver and its own WindowProc can take
    // the last messages.
    ~ExtraReceiver() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7) {
            CString* text = (CString*)lParam;
            // The incoming text is recorded before it is overwritten. The overwriting happens
            // whatever the answer is, so an answer of 0 shows whether the dialog drops a changed
            // text.
            received.Add("extra " + std::to_string(wParam) + " " + Ascii(*text));
            *text = replacement;
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The window the thread last gave the focus to, as each SetFocus reports
// it. GetFocus alone turns null as soon as a window of another program on
// the same display takes the foreground, which says nothing about the
// dialog.
class FocusRecorder
{
public:
    FocusRecorder()
    {
        // The value is static and outlives each recorder, so it is cleared to keep a window of an
        // earlier test from being reported.
        Last() = nullptr;
        // The hook covers the current thread only, which is why no module handle is needed. The
        // recorder has to be created on the thread that runs the dialog, and before it opens,
        // because OnInitDialog already sets the focus.
        m_hook = ::SetWindowsHookExW(WH_CBT, &FocusRecorder::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~FocusRecorder() { ::UnhookWindowsHookEx(m_hook); }
    // A copy would remove the same hook a second time in its destructor.
    FocusRecorder(const FocusRecorder&) = delete;
    FocusRecorder& operator=(const FocusRecorder&) = delete;
    bool Hooked() const { return m_hook != nullptr; }
    HWND Focus() const { return Last(); }

private:
    static HWND& Last()
    {
        // A hook procedure gets no pointer to an object, so the handle is shared through this
        // static variable.
        static HWND last = nullptr;
        return last;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // wParam is the window gaining the focus. It is null when no window of the thread gains
        // it, and then the last known one is kept.
        if (code == HCBT_SETFOCUS && wParam)
            Last() = (HWND)wParam;
        // The result is passed on because a non-zero return from a CBT hook would prevent the
        // focus change.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};

// In screen coordinates, so callers should use only widths and heights: the position depends on
// where the dialog opened.
RECT WindowRect(CWnd& w)
{
    RECT r;
    ::GetWindowRect(w.GetSafeHwnd(), &r);
    return r;
}

} // namespace

// Follows one text through the whole dialog: it arrives in the field fully selected, is replaced,
// and comes back through GetText after OK. The new text ends in a non-ASCII letter to check that
// it survives the way back.
TEST(SingleTextlineDlg, OkReturnsTheTextEntered)
{
    CSingleTextlineDlg dlg(L"Seriennummer", L"Bitte geben Sie die Seriennummer ein", L"SN-0001", nullptr, true);
    std::wstring title, label, initial;
    bool allSelected = false;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   title = Text(dlg.GetSafeHwnd());
                                   label = Text(Item(dlg, CSingleTextlineDlg::IDC_LABEL));
                                   initial = Text(Item(dlg, CSingleTextlineDlg::IDC_TEXT));
                                   DWORD start = 0, end = 0;
                                   ::SendMessageW(Item(dlg, CSingleTextlineDlg::IDC_TEXT), EM_GETSEL, (WPARAM)&start,
                                                  (LPARAM)&end);
                                   // "SN-0001" has seven characters, so a full selection runs from
                                   // 0 to 7.
                                   allSelected = start == 0 && end == 7;
                                   ::SetWindowTextW(Item(dlg, CSingleTextlineDlg::IDC_TEXT), L"SN-0815 Ä");
                                   // Press posts the command, so this step ends before the dialog
                                   // begins to close.
                                   Press(dlg, IDOK);
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"Seriennummer", title);
    EXPECT_EQ(L"Bitte geben Sie die Seriennummer ein", label);
    EXPECT_EQ(L"SN-0001", initial);
    EXPECT_TRUE(allSelected);
    EXPECT_EQ(CString(L"SN-0815 Ä"), dlg.GetText());
}

// The field is changed before Esc, so the test would fail if cancelling copied the field into
// m_strText. It runs without the framework look and so covers the plain buttons too.
TEST(SingleTextlineDlg, CancelKeepsTheInitialText)
{
    CSingleTextlineDlg dlg(L"Name", L"Name:", L"Motor", nullptr, false);
    INT_PTR result = RunModal(dlg, {[&] {
                                  ::SetWindowTextW(Item(dlg, CSingleTextlineDlg::IDC_TEXT), L"Pumpe");
                                  Escape(dlg);
                                  return true;
                              }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(CString(L"Motor"), dlg.GetText());
}

// The dialog is never opened, as the records are kept without any window. The two refused calls
// come first: had they used up slots, the next two could not both succeed.
TEST(SingleTextlineDlg, AddExtraButtonRefusesEmptyCaptionNullReceiverAndAThirdButton)
{
    ExtraReceiver receiver;
    CSingleTextlineDlg dlg(L"T", L"L", L"", nullptr, true);
    EXPECT_FALSE(dlg.AddExtraButton(L"", &receiver, WM_APP + 7, 1));
    EXPECT_FALSE(dlg.AddExtraButton(L"Lesen", nullptr, WM_APP + 7, 1));
    EXPECT_TRUE(dlg.AddExtraButton(L"Lesen", &receiver, WM_APP + 7, 1));
    EXPECT_TRUE(dlg.AddExtraButton(L"Vorschlag", &receiver, WM_APP + 7, 2));
    EXPECT_FALSE(dlg.AddExtraButton(L"Dritter", &receiver, WM_APP + 7, 3));
    EXPECT_EQ(2, dlg.GetExtraButtonCount());
}

TEST(SingleTextlineDlg, ExtraButtonsShowOnlyWhenAdded)
{
    ExtraReceiver receiver;
    CSingleTextlineDlg dlg(L"T", L"L", L"", nullptr, true);
    ASSERT_TRUE(dlg.AddExtraButton(L"Lesen", &receiver, WM_APP + 7, 1));
    EXPECT_FALSE(dlg.AddExtraButton(L"", &receiver, WM_APP + 7, 2));
    // Both flags start with the opposite of what is expected, so the test also fails if the step
    // never runs.
    bool visible1 = false, visible2 = true;
    std::wstring caption1;
    RunModal(dlg, {[&] {
                 visible1 = Visible(Item(dlg, CSingleTextlineDlg::IDC_EXTRA1));
                 visible2 = Visible(Item(dlg, CSingleTextlineDlg::IDC_EXTRA2));
                 caption1 = Text(Item(dlg, CSingleTextlineDlg::IDC_EXTRA1));
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_TRUE(visible1);
    EXPECT_EQ(L"Lesen", caption1);
    EXPECT_FALSE(visible2);
}

// The first click is answered with 1 and replaces SN-0001 by SN-0042. The second is answered with
// 0, so its "verworfen" must not reach the field. The differing parameters 11 and 22 show that
// each button sends its own record.
TEST(SingleTextlineDlg, ExtraButtonReceiverRewritesTheFieldOnlyWhenItAnswersNonZero)
{
    // Declared before the dialog and therefore destroyed after it, as the dialog holds only a
    // pointer to the receiver.
    ExtraReceiver receiver;
    CSingleTextlineDlg dlg(L"Seriennummer", L"Nummer", L"SN-0001", nullptr, true);
    ASSERT_TRUE(dlg.AddExtraButton(L"Aus Steuergerät lesen", &receiver, WM_APP + 7, 11));
    ASSERT_TRUE(dlg.AddExtraButton(L"Zurücksetzen", &receiver, WM_APP + 7, 22));
    std::wstring afterYes, afterNo;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   Click(Item(dlg, CSingleTextlineDlg::IDC_EXTRA1));
                                   return true;
                               },
                               [&] {
                                   // The outcome of a click is read in the step after it, once the
                                   // click has been handled.
                                   afterYes = Text(Item(dlg, CSingleTextlineDlg::IDC_TEXT));
                                   receiver.answer = 0;
                                   receiver.replacement = L"verworfen";
                                   Click(Item(dlg, CSingleTextlineDlg::IDC_EXTRA2));
                                   return true;
                               },
                               [&] {
                                   afterNo = Text(Item(dlg, CSingleTextlineDlg::IDC_TEXT));
                                   Press(dlg, IDOK);
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    // The second entry holds SN-0042, which shows that the first answer was already in the field
    // when the second button read it.
    EXPECT_TRUE(receiver.received.Matches({"extra 11 SN-0001", "extra 22 SN-0042"}));
    EXPECT_EQ(L"SN-0042", afterYes);
    EXPECT_EQ(L"SN-0042", afterNo);
    EXPECT_EQ(CString(L"SN-0042"), dlg.GetText());
}

// Measures the same dialog without and with the header. Window and OK button must differ by
// exactly 40 pixels in height and top, and not at all in width and left.
TEST(SingleTextlineDlg, FrameworkLookAddsTheHeaderAboveTheControls)
{
    RECT plainWindow = {}, plainOk = {}, framedWindow = {}, framedOk = {};
    RECT header = {};
    {
        CSingleTextlineDlg dlg(L"T", L"L", L"", nullptr, false);
        RunModal(dlg, {[&] {
                     plainWindow = WindowRect(dlg);
                     plainOk = ClientRect(Item(dlg, IDOK));
                     Press(dlg, IDCANCEL);
                     return true;
                 }});
    }
    {
        CSingleTextlineDlg dlg(L"T", L"L", L"", nullptr, true);
        RunModal(dlg, {[&] {
                     framedWindow = WindowRect(dlg);
                     framedOk = ClientRect(Item(dlg, IDOK));
                     header = ClientRect(Item(dlg, CNoxMainAppWindow::FRAME_ID));
                     Press(dlg, IDCANCEL);
                     return true;
                 }});
    }
    EXPECT_EQ(plainWindow.bottom - plainWindow.top + 40, framedWindow.bottom - framedWindow.top);
    EXPECT_EQ(plainWindow.right - plainWindow.left, framedWindow.right - framedWindow.left);
    EXPECT_EQ(plainOk.top + 40, framedOk.top);
    EXPECT_EQ(plainOk.left, framedOk.left);
    EXPECT_EQ(0, header.top);
    EXPECT_EQ(40, header.bottom);
}

TEST(SingleTextlineDlg, MultiLineIsThreeHundredPixelsTallerWithAllButtonsLower)
{
    struct Layout
    {
        RECT window, buttons[4], field;
        bool multiVisible, singleVisible, multiFocused;
        std::wstring multiText;
    };
    // Opens one dialog and returns its measurements. Both runs use the framework look, so the 40
    // pixels of the header cancel out and only the 300 of multi-line mode remain.
    auto run = [](bool multi) {
        Layout l = {};
        ExtraReceiver receiver;
        CSingleTextlineDlg dlg(L"Notiz", L"Text", L"Zeile 1\r\nZeile 2", nullptr, true);
        dlg.AddExtraButton(L"Eins", &receiver, WM_APP + 7, 1);
        dlg.AddExtraButton(L"Zwei", &receiver, WM_APP + 7, 2);
        if (multi)
            dlg.SetMultiLine();
        FocusRecorder focus;
        EXPECT_TRUE(focus.Hooked());
        RunModal(dlg, {[&] {
                     l.window = WindowRect(dlg);
                     int ids[4] = {IDOK, IDCANCEL, CSingleTextlineDlg::IDC_EXTRA1, CSingleTextlineDlg::IDC_EXTRA2};
                     for (int i = 0; i < 4; ++i)
                         l.buttons[i] = ClientRect(Item(dlg, ids[i]));
                     // Taken in both runs, as a hidden control still has a rectangle. The
                     // single-line run thus gives the place of the big field before it is resized.
                     l.field = ClientRect(Item(dlg, CSingleTextlineDlg::IDC_MULTILINE));
                     l.multiVisible = Visible(Item(dlg, CSingleTextlineDlg::IDC_MULTILINE));
                     l.singleVisible = Visible(Item(dlg, CSingleTextlineDlg::IDC_TEXT));
                     l.multiFocused = focus.Focus() == Item(dlg, CSingleTextlineDlg::IDC_MULTILINE);
                     l.multiText = Text(Item(dlg, CSingleTextlineDlg::IDC_MULTILINE));
                     ::SetWindowTextW(Item(dlg, CSingleTextlineDlg::IDC_MULTILINE), L"A\r\nB");
                     Press(dlg, IDOK);
                     return true;
                 }});
        // Checked only here because in single-line mode OK reads the other field, and the text
        // just set in this one is ignored.
        if (multi) {
            EXPECT_EQ(CString(L"A\r\nB"), dlg.GetText());
        }
        return l;
    };
    Layout single = run(false), multi = run(true);
    EXPECT_EQ(single.window.bottom - single.window.top + 300, multi.window.bottom - multi.window.top);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(single.buttons[i].top + 300, multi.buttons[i].top);
        EXPECT_EQ(single.buttons[i].left, multi.buttons[i].left);
    }
    EXPECT_FALSE(single.multiVisible);
    EXPECT_TRUE(single.singleVisible);
    EXPECT_TRUE(multi.multiVisible);
    EXPECT_FALSE(multi.singleVisible);
    EXPECT_TRUE(multi.multiFocused);
    EXPECT_EQ(L"Zeile 1\r\nZeile 2", multi.multiText);
    // The big field: as wide as the single line, its height plus 300.
    RECT line = {};
    {
        CSingleTextlineDlg dlg(L"T", L"L", L"", nullptr, true);
        RunModal(dlg, {[&] {
                     line = ClientRect(Item(dlg, CSingleTextlineDlg::IDC_TEXT));
                     Press(dlg, IDCANCEL);
                     return true;
                 }});
    }
    EXPECT_EQ(line.right - line.left, multi.field.right - multi.field.left);
    EXPECT_EQ(line.bottom - line.top + 300, multi.field.bottom - multi.field.top);
    // The field grows downwards only; its top stays where the template put it.
    EXPECT_EQ(single.field.top, multi.field.top);
}

// The password character changes only what is drawn. The field still holds "geheim", and OK
// returns it unchanged.
TEST(SingleTextlineDlg, PasswordShowsCirclesAndGivesTheClearText)
{
    CSingleTextlineDlg dlg(L"Anmeldung", L"Passwort", L"geheim", nullptr, true);
    dlg.SetPasswordMode();
    LONG style = 0;
    WCHAR shown = 0;
    RunModal(dlg, {[&] {
                 HWND edit = Item(dlg, CSingleTextlineDlg::IDC_TEXT);
                 style = ::GetWindowLongW(edit, GWL_STYLE);
                 // The control is asked for the character it draws with, because the style bit
                 // alone does not tell which one is in use.
                 shown = (WCHAR)::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0);
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_TRUE(style & ES_PASSWORD);
    EXPECT_EQ(0x25CF, shown);
    EXPECT_EQ(CString(L"geheim"), dlg.GetText());
}

// Only the single line is visible here, yet both styles are checked, because OnInitDialog locks
// both fields whichever one is in use. OK still works and returns the text.
TEST(SingleTextlineDlg, ReadOnlyLocksBothFields)
{
    CSingleTextlineDlg dlg(L"Info", L"Wert", L"42", nullptr, false);
    dlg.SetReadOnly();
    LONG single = 0, multi = 0;
    RunModal(dlg, {[&] {
                 single = ::GetWindowLongW(Item(dlg, CSingleTextlineDlg::IDC_TEXT), GWL_STYLE);
                 multi = ::GetWindowLongW(Item(dlg, CSingleTextlineDlg::IDC_MULTILINE), GWL_STYLE);
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_TRUE(single & ES_READONLY);
    EXPECT_TRUE(multi & ES_READONLY);
    EXPECT_EQ(CString(L"42"), dlg.GetText());
}
