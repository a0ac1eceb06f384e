/*
 * Edits one CAN message in a modal dialog whose public members are both input and result. The
 * constructor takes the starting values, OnInitDialog puts them into the controls by hand, and
 * OnOK parses the controls and closes the dialog only when identifier and cycle pass their ranges.
 * The members count as the result only after IDOK.
 */
#include "CanMsgEditorDlg.h"
#include "BusEditorText.h"
#include "DialogSeam.h"
#include "NoxSettings.h"
#include "StringHelper.h"
#include "AfxWin.h"

CCanMsgEditorDlg::CCanMsgEditorDlg(bool isTx, DWORD id, DWORD extended, DWORD cycle, DWORD length)
    : CColorBkDialog(IDD, nullptr),
      m_bExtended(extended != 0),
      m_bTx(isTx),
      m_nMsgID(id),
      m_nCycle(cycle),
      m_nLength(length)
{
}

void CCanMsgEditorDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ID, m_Id);
    DDX_Control(dx, IDC_EXTENDED, m_Extended);
    DDX_Control(dx, IDC_CYCLE, m_Cycle);
    DDX_Control(dx, IDC_LENGTH, m_Length);
}

// Pads to 3 digits for an 11-bit identifier and to 8 for a 29-bit one, so 0x123 shows as 0x123 or
// 0x00000123.
void CCanMsgEditorDlg::I_ShowId(DWORD id, bool extended)
{
    m_Id.SetWindowText(CStringHelper::ToHex((ULONGLONG)id, extended ? 8 : 3, true));
}

BOOL CCanMsgEditorDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    m_OK.SubclassDlgItem(IDOK, this);
    m_Cancel.SubclassDlgItem(IDCANCEL, this);
    m_OK.SetBkColor(look.Col_MainBackground);
    m_Cancel.SetBkColor(look.Col_MainBackground);
    SetWindowText(m_bTx ? L"Tx (Schreiben)" : L"Rx (Lesen)");
    busedit::TranslateWindow(this);

    m_Cycle.SetWindowText(CStringHelper::Format(L"%u", (unsigned)m_nCycle));
    I_ShowId(m_nMsgID, m_bExtended);
    m_Extended.SetCheck(m_bExtended ? BST_CHECKED : BST_UNCHECKED);
    // The template's list may come without its entries.
    if (m_Length.GetCount() == 0)
        for (int n = 1; n <= 8; ++n)
            m_Length.AddString(CStringHelper::Format(L"%d", n));
    // The controls are hidden but still filled, because OnOK reads cycle and length from them for
    // received messages too.
    if (!m_bTx)
        for (int id : {IDC_CYCLE, IDC_CYCLE_LABEL, IDC_LENGTH, IDC_LENGTH_LABEL})
            if (CWnd* item = GetDlgItem(id))
                item->ShowWindow(SW_HIDE);
    m_Id.SetFocus();
    // The list position is the length minus one; a length outside 1 to 8 selects nothing, which
    // OnOK reads back as 0.
    m_Length.SetCurSel(m_nLength >= 1 && m_nLength <= 8 ? (int)m_nLength - 1 : -1);
    // FALSE keeps the focus set on the identifier above; TRUE would let Windows choose the
    // control.
    return FALSE;
}

CString CCanMsgEditorDlg::RangeMessage(bool hex, int low, int high, int value)
{
    CString pattern = L"Der eingegebene Wert liegt ausserhalb des G\u00fcltigkeitsbreichs.<lb><lb>G\u00fcltig von: %d - "
                      L"%d<lb><lb>Eingabe: %d<lb><lb>Der Wert wird wieder zur\u00fcckgesetzt.";
    pattern.Replace(L"<lb>", L"\n");
    if (hex)
        pattern.Replace(L"%d", L"0x%x");
    // Translated before the numbers go in, so the lookup text does not depend on them; a
    // translation must keep the three placeholders.
    pattern = busedit::Translate(pattern);
    return CStringHelper::Format(pattern.GetString(), low, high, value);
}

void CCanMsgEditorDlg::OnOK()
{
    CString text;
    m_Id.GetWindowText(text);
    const int id = CStringHelper::ToInt(text);
    m_Cycle.GetWindowText(text);
    const int cycle = CStringHelper::ToInt(text);
    // Read before the checks because it picks the identifier's limit and the digits shown after a
    // refusal: 0x800 fails with the box clear and passes with it set.
    m_bExtended = m_Extended.GetCheck() == BST_CHECKED;
    m_nLength = (DWORD)(m_Length.GetCurSel() + 1);

    const int maxId = m_bExtended ? MAX_EXTENDED_ID : MAX_STANDARD_ID;
    if (id < 0 || id > maxId) {
        CDialogSeam::MsgBox(this, RangeMessage(true, 0, maxId, id), L"MsgID", MB_OK | MB_ICONEXCLAMATION);
        I_ShowId(m_nMsgID, m_bExtended);
        return;
    }
    if (cycle < 0 || cycle > MAX_CYCLE) {
        CDialogSeam::MsgBox(this, RangeMessage(false, 0, MAX_CYCLE, cycle), L"MsgID", MB_OK | MB_ICONEXCLAMATION);
        m_Cycle.SetWindowText(CStringHelper::Format(L"%u", (unsigned)m_nCycle));
        return;
    }
    m_nMsgID = (DWORD)id;
    m_nCycle = (DWORD)cycle;
    EndDialog(IDOK);
}
