// The CAN message dialog on the screen: texts set on its fields, OK, and
// the members read back; the range message through the dialog seam.
#include "BusTestUtil.h"
#include "CanMsgEditorDlg.h"
#include "DialogSeamTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "StockDialogTestUtil.h"
#include "StringHelper.h"

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

std::string FieldText(CWnd& dlg, int id)
{
    return Narrow(CString(Text(Item(dlg, id)).c_str()));
}

void SetField(CWnd& dlg, int id, LPCWSTR text)
{
    ::SetWindowTextW(Item(dlg, id), text);
}

void SetExtended(CWnd& dlg, bool on)
{
    ::SendMessageW(Item(dlg, CCanMsgEditorDlg::IDC_EXTENDED), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The line breaks are already real ones here, since RangeMessage replaces its <lb> marks before
// the box appears. The comparison expects the German text, so it holds only while the translation
// leaves it as it is.
const wchar_t* const RANGE_TEXT = L"Der eingegebene Wert liegt ausserhalb des G\u00fcltigkeitsbreichs.\n\nG\u00fcltig von: "
                                  L"%s - %s\n\nEingabe: %s\n\nDer Wert wird wieder zur\u00fcckgesetzt.";

// Takes the three numbers as text, so one pattern covers both the hexadecimal message of the
// identifier and the decimal one of the cycle.
CString Range(LPCWSTR low, LPCWSTR high, LPCWSTR value)
{
    return CStringHelper::Format(RANGE_TEXT, low, high, value);
}

} // namespace

// Runs a fresh dialog for each row, enters the row's values and presses OK while it is open. An
// accepted row must end with IDOK, the expected members and no message box; a refused row must
// leave the dialog open, restore the field and show exactly one box.
TEST(ScreenCanMsgEditorDlg, InputsAcceptedOrRefusedWithTheRangeMessage)
{
    KELMIO_REQUIRE_SCREEN();
    struct CASE
    {
        const wchar_t* id;
        // Decides which limit applies: 0x7FF when false, 0x1FFFFFFF when true. The rows test each
        // limit itself and the value just above it.
        bool extended;
        const wchar_t* cycle;
        // Position in the length list, one less than the length: 7 gives 8 bytes, 0 gives 1.
        int lengthIndex;
        // Accepted: the values read back; refused: the message and the text
        // the field shows again.
        bool accepted;
        DWORD outId, outCycle, outLength;
        // Lowest value, highest value and input, separated by bars and written as the message
        // prints them; null for accepted rows.
        const wchar_t* message;
        int field;
        // What the field falls back to: the identifier 0 or the cycle 100 the dialog was opened
        // with. The identifier has 3 or 8 digits, following the extended box as the row set it.
        const char* fieldText;
    } cases[] = {
        {L"0x7ff", false, L"100", 7, true, 0x7FF, 100, 8, nullptr, 0, nullptr},
        {L"7FFh", false, L"0", 0, true, 0x7FF, 0, 1, nullptr, 0, nullptr},
        {L"0x800", false, L"100", 7, false, 0, 0, 0, L"0x0|0x7ff|0x800", CCanMsgEditorDlg::IDC_ID, "0x000"},
        {L"0x1FFFFFFF", true, L"10", 3, true, 0x1FFFFFFF, 10, 4, nullptr, 0, nullptr},
        {L"0x20000000", true, L"10", 3, false, 0, 0, 0, L"0x0|0x1fffffff|0x20000000", CCanMsgEditorDlg::IDC_ID,
         "0x00000000"},
        {L"0x12", false, L"4095", 7, true, 0x12, 4095, 8, nullptr, 0, nullptr},
        {L"0x12", false, L"4096", 7, false, 0, 0, 0, L"0|4095|4096", CCanMsgEditorDlg::IDC_CYCLE, "100"},
        {L"0x12", false, L"-1", 7, false, 0, 0, 0, L"0|4095|-1", CCanMsgEditorDlg::IDC_CYCLE, "100"},
        {L"kein", false, L"", 7, true, 0, 0, 8, nullptr, 0, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(Narrow(CString(c.id) + L" " + c.cycle));
        CCanMsgEditorDlg dlg(true, 0, 0, 100, 8);
        DialogScript script;
        // Only a refused row prepares an answer for a box; for an accepted one the script must
        // record none.
        if (!c.accepted)
            script.Box(IDOK);
        std::string shown;
        bool stayed = false;
        INT_PTR result = RunModal(dlg, {[&] {
            SetField(dlg, CCanMsgEditorDlg::IDC_ID, c.id);
            SetExtended(dlg, c.extended);
            SetField(dlg, CCanMsgEditorDlg::IDC_CYCLE, c.cycle);
            ::SendMessageW(Item(dlg, CCanMsgEditorDlg::IDC_LENGTH), CB_SETCURSEL, c.lengthIndex, 0);
            dlg.Confirm();
            // A refused OK leaves the dialog running, so its state is read first and Escape then
            // ends it; otherwise RunModal would not return.
            if (!c.accepted) {
                stayed = Shown(dlg);
                shown = FieldText(dlg, c.field);
                Escape(dlg);
            }
            return true;
        }});
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result);
        if (c.accepted) {
            EXPECT_EQ(c.outId, dlg.m_nMsgID);
            EXPECT_EQ(c.outCycle, dlg.m_nCycle);
            EXPECT_EQ(c.outLength, dlg.m_nLength);
            EXPECT_EQ(c.extended, dlg.m_bExtended);
            EXPECT_TRUE(script.asked.empty());
            continue;
        }
        EXPECT_TRUE(stayed);
        EXPECT_EQ(c.fieldText, shown);
        ASSERT_EQ(1u, script.asked.size());
        CString parts = c.message;
        // For "0|4095|4096" a is 1 and b is 6, so the parts are Left(1) = "0", Mid(2, 4) = "4095"
        // and Mid(7) = "4096".
        int a = parts.Find(L'|'), b = parts.Find(L'|', a + 1);
        EXPECT_EQ(Range(parts.Left(a), parts.Mid(a + 1, b - a - 1), parts.Mid(b + 1)), script.asked[0].strText);
        EXPECT_EQ(CString(L"MsgID"), script.asked[0].strCaption);
        // The mask drops the button bits, so only the icon is compared.
        EXPECT_EQ((UINT)MB_ICONEXCLAMATION, script.asked[0].nFlags & MB_ICONMASK);
    }
}

// Opens a received message with a cycle and a length it never shows, then confirms it untouched.
// Both values must come back from the hidden controls, and the identifier must appear with 8
// digits because the extended flag is set.
TEST(ScreenCanMsgEditorDlg, ReceivedMessageShowsOnlyTheIdentifier)
{
    KELMIO_REQUIRE_SCREEN();
    CCanMsgEditorDlg dlg(false, 0x123, 1, 77, 3);
    std::string caption, id;
    // Each flag starts at the opposite of what is expected, so the test fails if the step in the
    // dialog does not run.
    bool cycleShown = true, lengthShown = true, checked = false;
    bool shot = false;
    INT_PTR result = RunModal(dlg, {[&] {
        caption = Narrow(CString(Text(dlg.GetSafeHwnd()).c_str()));
        id = FieldText(dlg, CCanMsgEditorDlg::IDC_ID);
        // Joined with "or", so a label left visible without its field fails the test as well.
        cycleShown = Visible(Item(dlg, CCanMsgEditorDlg::IDC_CYCLE)) || Visible(Item(dlg, CCanMsgEditorDlg::IDC_CYCLE_LABEL));
        lengthShown =
            Visible(Item(dlg, CCanMsgEditorDlg::IDC_LENGTH)) || Visible(Item(dlg, CCanMsgEditorDlg::IDC_LENGTH_LABEL));
        checked = ::SendMessageW(Item(dlg, CCanMsgEditorDlg::IDC_EXTENDED), BM_GETCHECK, 0, 0) == BST_CHECKED;
        // The picture has to be taken before Confirm, which closes the dialog.
        shot = Snapshot(dlg, "canmsg_rx_dialog.bmp");
        dlg.Confirm();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("Rx (Lesen)", caption);
    EXPECT_EQ("0x00000123", id);
    EXPECT_FALSE(cycleShown);
    EXPECT_FALSE(lengthShown);
    EXPECT_TRUE(checked);
    // Cycle and length pass through unchanged.
    EXPECT_EQ(0x123u, dlg.m_nMsgID);
    EXPECT_EQ(77u, dlg.m_nCycle);
    EXPECT_EQ(3u, dlg.m_nLength);
    EXPECT_TRUE(shot);
}

// Opens a transmitted message with the values 0, 100 and 8, reads what the controls show and
// leaves with Escape. The saved picture is then checked roughly for size and for drawn text.
TEST(ScreenCanMsgEditorDlg, NewTxMessageShowsItsPresets)
{
    KELMIO_REQUIRE_SCREEN();
    CCanMsgEditorDlg dlg(true, 0, 0, 100, 8);
    std::string caption, id, cycle;
    int length = -1, entries = 0;
    bool shot = false;
    INT_PTR result = RunModal(dlg, {[&] {
        caption = Narrow(CString(Text(dlg.GetSafeHwnd()).c_str()));
        id = FieldText(dlg, CCanMsgEditorDlg::IDC_ID);
        cycle = FieldText(dlg, CCanMsgEditorDlg::IDC_CYCLE);
        // Length 8 must select position 7, and the list must hold exactly eight entries, whether
        // they come from the template or from OnInitDialog.
        length = (int)::SendMessageW(Item(dlg, CCanMsgEditorDlg::IDC_LENGTH), CB_GETCURSEL, 0, 0);
        entries = (int)::SendMessageW(Item(dlg, CCanMsgEditorDlg::IDC_LENGTH), CB_GETCOUNT, 0, 0);
        shot = Snapshot(dlg, "canmsg_tx_dialog.bmp");
        Escape(dlg);
        return true;
    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ("Tx (Schreiben)", caption);
    EXPECT_EQ("0x000", id);
    EXPECT_EQ("100", cycle);
    EXPECT_EQ(7, length);
    EXPECT_EQ(8, entries);
    ASSERT_TRUE(shot);
    // The picture: the dialog's face and the texts of its labels.
    BmpFile picture;
    ASSERT_TRUE(picture.Read("..\\canmsg_tx_dialog.bmp"));
    int darks = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            // The comparison adds 1 or 0. A pixel of 60, 60, 60 sums to 180 and counts as dark; a
            // mid grey of 128 each sums to 384 and does not.
            darks += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_GT(picture.width, 150);
    // A loose lower bound: it shows that something dark was drawn on the face, not which text it
    // is.
    EXPECT_GT(darks, 300);
}
