/*
 * Runs the ProgID dialogs modally and works them from inside their own message loop. RunWith
 * stores an action and starts a timer; Tick hands the action the window once it is visible, and
 * the action sets texts, sends commands and must end the dialog. The globals hold one dialog at a
 * time, so runs cannot be nested. Message boxes are answered by a DialogScript, which also records
 * them. Tests that read pixels from the screen are skipped unless KELMIO_SCREEN_TESTS is set.
 */
#include "DialogSeamTestUtil.h"
#include "NoxSettings.h"
#include "ProgIdDialogs.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include <functional>

using seamtest::DialogScript;

namespace {

// Runs the dialog modally; once it is shown, action gets its window. A
// dialog that never shows is ended after 10 s.
std::function<void(HWND)> g_action;
CDialog* g_dialog = nullptr;
// Tick count at the start of the run; the unsigned difference in Tick stays right even when the
// counter wraps.
DWORD g_start = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_dialog)
        return;
    HWND window = g_dialog->GetSafeHwnd();
    if (window && ::IsWindowVisible(window) && g_action) {
        // Cleared before the call because the action may pump messages, as Picture does. The timer
        // then fires again inside it and would otherwise start the same action twice.
        auto action = g_action;
        g_action = nullptr;
        action(window);
    } else if (::GetTickCount() - g_start > 10000 && window) {
        // Also reached when the action has run but left the dialog open, so such a run ends here
        // as well instead of hanging.
        ADD_FAILURE() << "the dialog did not show";
        g_dialog->EndDialog(IDABORT);
    }
}

INT_PTR RunWith(CDialog& dialog, std::function<void(HWND)> action)
{
    g_action = std::move(action);
    g_dialog = &dialog;
    g_start = ::GetTickCount();
    // A timer without a window, set before DoModal because that call blocks. The dialog's own
    // message loop delivers the ticks.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &Tick);
    INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    // Makes Tick return early if a timer message still queued after KillTimer arrives later.
    g_dialog = nullptr;
    return result;
}

CString ItemText(HWND dialog, int id)
{
    wchar_t buffer[64] = {};
    ::GetDlgItemTextW(dialog, id, buffer, 64);
    return buffer;
}

// The dialog's picture as an artefact, and the colour of its background
// at the client point (x, y) in dialog units.
COLORREF Picture(HWND dialog, const char* name, int x, int y)
{
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition is never true, so this pumps for the full 400 ms and gives the painting time
    // to reach the screen.
    PumpUntil([] { return false; }, 400);
    RECT r;
    ::GetWindowRect(dialog, &r);
    EXPECT_TRUE(SaveScreenBmp(name, r));
    // MapDialogRect converts whole rectangles from dialog units to pixels; only the left and top
    // edges are used.
    RECT units = {x, y, 0, 0};
    ::MapDialogRect(dialog, &units);
    POINT at = {units.left, units.top};
    ::ClientToScreen(dialog, &at);
    HDC screen = ::GetDC(nullptr);
    COLORREF colour = ::GetPixel(screen, at.x, at.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

// Sent, not posted: when it returns, OnOK has run, including a message box answered by the script,
// and the test can read the dialog's members.
void Ok(HWND dialog)
{
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void Cancel(HWND dialog)
{
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

TEST(ProgIdDialogs, ParseTakesOnlyUnitAddresses)
{
    struct
    {
        const wchar_t* text;
        int value; // 0: refused
    } cases[] = {{L"0x05", 5}, {L"0xFE", 254}, {L"FEh", 254}, {L"0b111", 7}, {L" 17 ", 17}, {L"254", 254},
                 {L"0x1FF", 0}, {L"257", 0},  {L"0", 0},      {L"0xFF", 0},  {L"255", 0},   {L"abc", 0},
                 {L"", 0},      {L"0x", 0},   {L"12abc", 0},  {L"-5", 0}};
    // value starts at -1 and is compared only for accepted texts; an expected 0 marks a refusal,
    // which no valid ProgID can be confused with.
    for (auto& c : cases) {
        int value = -1;
        bool ok = ParseProgId(c.text, value);
        EXPECT_EQ(c.value != 0, ok) << seamtest::U8(c.text);
        if (c.value) {
            EXPECT_EQ(c.value, value) << seamtest::U8(c.text);
        }
    }
}

// Reads the dialog's picture from the screen: in the screen case.
TEST(ScreenProgIdDialogs, NewProgIdUnchangedEditsCancel)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    CNewProgIdDialog dialog;
    dialog.m_nNewProgId = 5;
    CString shownOld, shownNew;
    COLORREF background = 0;
    INT_PTR result = RunWith(dialog, [&](HWND window) {
        background = Picture(window, "progid_new_dialog.bmp", 90, 60);
        shownOld = ItemText(window, CNewProgIdDialog::IDC_OLD);
        shownNew = ItemText(window, CNewProgIdDialog::IDC_NEW);
        // Both fields still show 0x05, so OK finds equal values and ends with IDCANCEL.
        Ok(window);
    });
    EXPECT_EQ(L"0x05", shownOld);
    EXPECT_EQ(L"0x05", shownNew);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(CNoxSettings().Col_MainBackground, background) << "between the buttons";
}

TEST(ProgIdDialogs, NewProgIdRefusesWhatNoUnitAnswersTo)
{
    for (const wchar_t* typed : {L"0x1FF", L"0", L"abc", L"0xFF"}) {
        SCOPED_TRACE(seamtest::U8(typed));
        CNewProgIdDialog dialog;
        dialog.m_nNewProgId = 5;
        DialogScript script;
        // Supplies the answer to the one message that the refusal shows.
        script.Box(IDOK);
        int afterOk = -1;
        RunWith(dialog, [&](HWND window) {
            ::SetDlgItemTextW(window, CNewProgIdDialog::IDC_NEW, typed);
            Ok(window);
            // Read between OK and Cancel: the refusal leaves the dialog open, and Cancel is needed
            // to end the modal run.
            afterOk = dialog.m_nNewProgId;
            Cancel(window);
        });
        EXPECT_EQ(5, afterOk) << "a refused value is not taken";
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_EQ((UINT)MB_ICONEXCLAMATION, script.asked[0].nFlags);
    }
}

TEST(ProgIdDialogs, NewProgIdAccepted)
{
    CNewProgIdDialog dialog;
    dialog.m_nNewProgId = 5;
    INT_PTR result = RunWith(dialog, [&](HWND window) {
        ::SetDlgItemTextW(window, CNewProgIdDialog::IDC_NEW, L"0xFE");
        Ok(window);
    });
    // The old field was not touched and still held the preset 0x05, which is where the 5 in
    // m_nOldProgId comes from.
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0xFE, dialog.m_nNewProgId);
    EXPECT_EQ(5, dialog.m_nOldProgId);
}

TEST(ProgIdDialogs, GlobalProgIdListsUnitAddressesAndRefusesOthers)
{
    struct
    {
        const wchar_t* typed;
        INT_PTR result;
        int progId;
    } cases[] = {{L"0x1FF", IDCANCEL, 5}, {L"0", IDCANCEL, 5},   {L"abc", IDCANCEL, 5},
                 {L"257", IDCANCEL, 5},   {L"0xFE", IDOK, 254}, {L"7", IDOK, 7}};
    for (auto& c : cases) {
        SCOPED_TRACE(seamtest::U8(c.typed));
        CSelectGlobalProgIdDialog dialog;
        dialog.m_nProgId = 5;
        DialogScript script;
        // Only refused inputs get an answer prepared; the accepted ones must not ask, which the
        // count at the end checks.
        if (c.result == IDCANCEL)
            script.Box(IDOK);
        int count = 0;
        CString first, last, shown;
        int afterOk = -1;
        RunWith(dialog, [&](HWND window) {
            HWND combo = ::GetDlgItem(window, CSelectGlobalProgIdDialog::IDC_PROGID);
            count = (int)::SendMessageW(combo, CB_GETCOUNT, 0, 0);
            wchar_t buffer[16] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, 0, (LPARAM)buffer);
            first = buffer;
            ::SendMessageW(combo, CB_GETLBTEXT, count - 1, (LPARAM)buffer);
            last = buffer;
            // Taken before the text is replaced, so it shows the preset ProgID 5. The new text is
            // then set in one step, and no half-typed number is parsed on the way.
            shown = ItemText(window, CSelectGlobalProgIdDialog::IDC_PROGID);
            ::SetWindowTextW(combo, c.typed);
            // What typing reports while the text changes.
            ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(CSelectGlobalProgIdDialog::IDC_PROGID, CBN_EDITCHANGE),
                           (LPARAM)combo);
            Ok(window);
            afterOk = dialog.m_nProgId;
            // An accepted value has already ended the dialog through OK; only a refused one still
            // has to be closed.
            if (c.result == IDCANCEL)
                Cancel(window);
        });
        EXPECT_EQ(254, count);
        EXPECT_EQ(L"0x01", first);
        EXPECT_EQ(L"0xFE", last);
        EXPECT_EQ(L"0x05", shown);
        EXPECT_EQ(c.progId, afterOk);
        EXPECT_EQ(c.result == IDCANCEL ? 1u : 0u, script.asked.size()) << "a refused value gets a message";
    }
}

// Reads the dialog's picture from the screen: in the screen case.
TEST(ScreenProgIdDialogs, GlobalProgIdChosenFromTheList)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    CSelectGlobalProgIdDialog dialog;
    dialog.m_nProgId = 5;
    COLORREF background = 0;
    INT_PTR result = RunWith(dialog, [&](HWND window) {
        background = Picture(window, "progid_global_dialog.bmp", 85, 56);
        // Selecting by message does not make the combo report CBN_SELCHANGE, so the test sends it
        // itself. Index 0x7E is 126, and as the list starts at 1 the entry there is 0x7F = 127.
        HWND combo = ::GetDlgItem(window, CSelectGlobalProgIdDialog::IDC_PROGID);
        ::SendMessageW(combo, CB_SETCURSEL, 0x7E, 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(CSelectGlobalProgIdDialog::IDC_PROGID, CBN_SELCHANGE),
                       (LPARAM)combo);
        Ok(window);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(127, dialog.m_nProgId);
    EXPECT_EQ(CNoxSettings().Col_MainBackground, background) << "between the buttons";
}
