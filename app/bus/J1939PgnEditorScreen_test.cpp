// The J1939 parameter-group dialog on the screen: texts set on its fields
// (each setting fires the field's change report as typing does), then the
// members and the other fields read back; OK's checks through the dialog
// seam.
#include "BusTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "J1939PgnEditor.h"
#include "ScreenBmpTestUtil.h"
#include "StockDialogTestUtil.h"
#include "StringHelper.h"

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

std::string Field(CWnd& dlg, int id)
{
    return Narrow(CString(Text(Item(dlg, id)).c_str()));
}

void Set(CWnd& dlg, int id, LPCWSTR text)
{
    ::SetWindowTextW(Item(dlg, id), text);
}

bool Checked(CWnd& dlg, int id)
{
    return ::SendMessageW(Item(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A check box clicked as the user clicks it: the state flips, the command follows.
void Tick(CWnd& dlg, int id)
{
    // BM_SETCHECK changes the state without telling the parent, so BN_CLICKED has to be sent by
    // hand for the dialog to take in the new state.
    HWND box = Item(dlg, id);
    ::SendMessageW(box, BM_SETCHECK, Checked(dlg, id) ? BST_UNCHECKED : BST_CHECKED, 0);
    ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)box);
}

} // namespace

TEST(ScreenJ1939PgnEditor, NumberAndPartsKeptInStep)
{
    KELMIO_REQUIRE_SCREEN();
    CJ1939PgnEditor dlg(0, 0, 0, 0);
    DialogScript script;
    // 0x3FFFF is the largest number that fits in 18 bits, so 0x40000 is the first value to be
    // refused. The script expects exactly this one box and answers it with OK.
    script.Box(L"PGN > 0x3FFFF.", IDOK);
    // Everything below is copied out while the dialog is running, because its controls can no
    // longer be read once RunModal returns. The expectations then compare the copies.
    std::vector<std::string> seen;
    DWORD afterDp = 0, afterTop = 0, afterRefused = 0;
    bool topEdp = false, topDp = false;
    bool shot = false;
    INT_PTR result = RunModal(dlg, {[&] {
        ::SetFocus(Item(dlg, IDOK));
        // 0x0FECA splits into PF 0xFE (bits 8 to 15) and PS 0xCA (bits 0 to 7). Bits 16 (DP) and
        // 17 (EDP) are clear, so both boxes must be unticked.
        Set(dlg, CJ1939PgnEditor::IDC_PGN, L"0x0FECA");
        seen = {Field(dlg, CJ1939PgnEditor::IDC_PF), Field(dlg, CJ1939PgnEditor::IDC_PS),
                Checked(dlg, CJ1939PgnEditor::IDC_EDP) ? "EDP" : "-", Checked(dlg, CJ1939PgnEditor::IDC_DP) ? "DP" : "-"};
        // Ticking DP sets bit 16, which must turn 0x0FECA into 0x1FECA and leave PF and PS as they
        // are.
        Tick(dlg, CJ1939PgnEditor::IDC_DP);
        afterDp = dlg.m_nPgn;
        Set(dlg, CJ1939PgnEditor::IDC_PGN, L"0x3FFFF");
        afterTop = dlg.m_nPgn;
        topEdp = Checked(dlg, CJ1939PgnEditor::IDC_EDP);
        topDp = Checked(dlg, CJ1939PgnEditor::IDC_DP);
        // After the refusal both the member and the field's text must be back at 0x3FFFF, the last
        // accepted number.
        Set(dlg, CJ1939PgnEditor::IDC_PGN, L"0x40000");
        afterRefused = dlg.m_nPgn;
        seen.push_back(Field(dlg, CJ1939PgnEditor::IDC_PGN));
        shot = Snapshot(dlg, "j1939_pgn_dialog.bmp");
        dlg.Confirm();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ((std::vector<std::string>{"0xFE", "0xCA", "-", "-", "0x3FFFF"}), seen);
    EXPECT_EQ(0x1FECAu, afterDp);
    EXPECT_EQ(0x3FFFFu, afterTop);
    EXPECT_TRUE(topEdp);
    EXPECT_TRUE(topDp);
    EXPECT_EQ(0x3FFFFu, afterRefused);
    EXPECT_EQ(0x3FFFFu, dlg.m_nPgn);
    ASSERT_TRUE(shot);
    BmpFile picture;
    ASSERT_TRUE(picture.Read("..\\j1939_pgn_dialog.bmp"));
    // A pixel counts as dark when its three channels add up to less than 200 of 765. More than 500
    // of them show that the snapshot holds drawn text and not an empty area.
    int darks = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            darks += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_GT(picture.width, 250);
    EXPECT_GT(darks, 500);
}

TEST(ScreenJ1939PgnEditor, PduFieldsReadAsNumbers)
{
    KELMIO_REQUIRE_SCREEN();
    struct CASE
    {
        int field;
        const wchar_t* text;
        // The number expected after the field is set. The start value 0x11234 has DP set, PF 0x12
        // and PS 0x34, so PF 0xFE gives 0x1FE34 and PS 0xFE gives 0x112FE. Bare "FE", without
        // prefix or suffix, is not taken as hex and counts as 0, giving 0x10034 or 0x11200.
        DWORD pgn;
    } cases[] = {
        {CJ1939PgnEditor::IDC_PF, L"0xFE", 0x1FE34},
        {CJ1939PgnEditor::IDC_PF, L"FEh", 0x1FE34},
        {CJ1939PgnEditor::IDC_PF, L"254", 0x1FE34},
        {CJ1939PgnEditor::IDC_PF, L"FE", 0x10034},
        {CJ1939PgnEditor::IDC_PS, L"0xFE", 0x112FE},
        {CJ1939PgnEditor::IDC_PS, L"254", 0x112FE},
        {CJ1939PgnEditor::IDC_PS, L"FE", 0x11200},
    };
    for (const CASE& c : cases) {
        CJ1939PgnEditor dlg(0x11234, 100, 50, 6);
        std::string pgnField;
        INT_PTR result = RunModal(dlg, {[&] {
            ::SetFocus(Item(dlg, IDOK));
            Set(dlg, c.field, c.text);
            pgnField = Field(dlg, CJ1939PgnEditor::IDC_PGN);
            dlg.Confirm();
            return true;
        }});
        EXPECT_EQ(IDOK, result) << Narrow(c.text);
        EXPECT_EQ(c.pgn, dlg.m_nPgn) << Narrow(c.text);
        // The PGN field must follow the part that was set, written as five hex digits with the
        // prefix. Cycle time and priority must come through untouched.
        EXPECT_EQ(Narrow(CStringHelper::ToHex((ULONGLONG)c.pgn, 5, true)), pgnField) << Narrow(c.text);
        EXPECT_EQ(100u, dlg.m_nCycleTime);
        EXPECT_EQ(6u, dlg.m_nPriority);
    }
}

// Ctrl+A on the real keyboard selects the whole text of each field.
TEST(ScreenJ1939PgnEditor, CtrlASelectsTheWholeField)
{
    KELMIO_REQUIRE_SCREEN();
    const int fields[] = {CJ1939PgnEditor::IDC_PGN, CJ1939PgnEditor::IDC_PF, CJ1939PgnEditor::IDC_CYCLE,
                          CJ1939PgnEditor::IDC_INHIBIT};
    for (int field : fields) {
        SCOPED_TRACE(field);
        CJ1939PgnEditor dlg(0x11234, 100, 50, 6);
        DWORD selection = 0;
        int length = -1, waited = 0;
        RunModal(dlg, {[&] {
                           ::SetForegroundWindow(dlg.GetSafeHwnd());
                           // The caret is put behind the first character with nothing selected, so
                           // a selection from 0 to the end can only come from the key press.
                           HWND edit = Item(dlg, field);
                           ::SetFocus(edit);
                           ::SendMessageW(edit, EM_SETSEL, 1, 1);
                           length = ::GetWindowTextLengthW(edit);
                           INPUT in[4] = {};
                           for (INPUT& i : in)
                               i.type = INPUT_KEYBOARD;
                           // The four events are Ctrl down, A down, A up, Ctrl up. Ctrl has to be
                           // released last, and leaving it down would affect later keyboard input.
                           in[0].ki.wVk = in[3].ki.wVk = VK_CONTROL;
                           in[1].ki.wVk = in[2].ki.wVk = 'A';
                           in[2].ki.dwFlags = in[3].ki.dwFlags = KEYEVENTF_KEYUP;
                           ::SendInput(4, in, sizeof(INPUT));
                           return true;
                       },
                       [&] {
                           // SendInput only queues the keys, so they take effect after the first
                           // step has returned. This step returns false to be called again until
                           // the selection is complete, and gives up on the 50th look so that a
                           // lost key press ends in a failed expectation and not in a hang.
                           selection = (DWORD)::SendMessageW(Item(dlg, field), EM_GETSEL, 0, 0);
                           const bool all = LOWORD(selection) == 0 && (int)HIWORD(selection) == length;
                           if (!all && ++waited < 50)
                               return false;
                           dlg.EndDialog(IDCANCEL);
                           return true;
                       }});
        // In an empty field a selection of 0 to 0 would match the length without any key having
        // worked.
        EXPECT_GT(length, 1);
        EXPECT_EQ(0, (int)LOWORD(selection));
        EXPECT_EQ(length, (int)HIWORD(selection));
    }
}

TEST(ScreenJ1939PgnEditor, OkRefusesTimesAndPriorityOutOfRange)
{
    KELMIO_REQUIRE_SCREEN();
    struct CASE
    {
        int field;
        const wchar_t* text;
        // The box expected on OK, or null where the value must be accepted. 65535 and 7 are the
        // last allowed values and 65536 and 8 the first refused ones; -1 is refused with the same
        // text as a priority that is too large.
        const wchar_t* message;
    } cases[] = {
        {CJ1939PgnEditor::IDC_CYCLE, L"70000", L"Cycle time > 65535ms."},
        {CJ1939PgnEditor::IDC_INHIBIT, L"65536", L"Inhibit time > 65535ms."},
        {CJ1939PgnEditor::IDC_PRIORITY, L"-1", L"Priority > 7."},
        {CJ1939PgnEditor::IDC_PRIORITY, L"8", L"Priority > 7."},
        {CJ1939PgnEditor::IDC_CYCLE, L"65535", nullptr},
        {CJ1939PgnEditor::IDC_PRIORITY, L"7", nullptr},
    };
    for (const CASE& c : cases) {
        CJ1939PgnEditor dlg(0x0FECA, 100, 0, 3);
        DialogScript script;
        if (c.message)
            script.Box(c.message, IDOK);
        bool stayed = false;
        INT_PTR result = RunModal(dlg, {[&] {
            ::SetFocus(Item(dlg, IDOK));
            Set(dlg, c.field, c.text);
            dlg.Confirm();
            if (c.message) {
                // A refused OK must leave the dialog open. Escape then ends it, which is why the
                // refused cases expect IDCANCEL.
                stayed = Shown(dlg);
                Escape(dlg);
            }
            return true;
        }});
        EXPECT_TRUE(script.Done()) << Narrow(c.text);
        EXPECT_EQ(c.message ? IDCANCEL : IDOK, result) << Narrow(c.text);
        if (c.message) {
            EXPECT_TRUE(stayed) << Narrow(c.text);
        }
        EXPECT_EQ(0x0FECAu, dlg.m_nPgn);
    }
}
