/*
 * Turns typed ProgIDs into numbers and runs the two dialogs that ask for them. Typed text goes
 * through ParseProgId, which writes its result only on success, so refused input leaves the
 * dialogs' members as they were. The caller presets the public members before the dialog opens and
 * reads them after IDOK. Without a main window the dialogs work untranslated.
 */
#include "ProgIdDialogs.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "StringHelper.h"

namespace {

// Expects lower case, which ParseProgId ensures beforehand. In base 2 the digit 2 fails, as 2 < 2
// is false.
bool IsDigitOf(wchar_t c, int base)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0' < base;
    return base == 16 && ((c >= L'a' && c <= L'f'));
}

void RefuseProgId(CWnd* parent, IMainWindow* main)
{
    CString text = L"Bitte geben Sie eine ProgID von 0x01 bis 0xFE an.";
    CDialogSeam::MsgBox(parent, main ? main->Translate(text) : text, L"", MB_ICONEXCLAMATION);
}

} // namespace

bool ParseProgId(const CString& typed, int& value)
{
    CString text = typed;
    text.Trim();
    text.MakeLower();
    CString digits = text;
    int base = 10;
    if (text.Left(2) == L"0x") {
        digits = text.Mid(2);
        base = 16;
    } else if (text.Left(2) == L"0b") {
        digits = text.Mid(2);
        base = 2;
    } else if (text.Right(1) == L"h") {
        digits = text.Left(text.GetLength() - 1);
        base = 16;
    }
    // Eight digits are just enough for binary 11111110 = 254 and keep hexadecimal input within 32
    // bits. The length counts leading zeros too.
    if (digits.IsEmpty() || digits.GetLength() > 8)
        return false;
    // Checks each character before converting, so "12abc" and "-5" are refused as a whole and not
    // read up to the first bad character.
    for (int i = 0; i < digits.GetLength(); ++i)
        if (!IsDigitOf(digits[i], base))
            return false;
    int number = CStringHelper::ToInt(text);
    if (number < 1 || number > 254)
        return false;
    value = number;
    return true;
}

// ---- CNewProgIdDialog ----------------------------------------------------

CNewProgIdDialog::CNewProgIdDialog(IMainWindow* main, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_nNewProgId(0), m_nOldProgId(0), m_pMain(main)
{
}

void CNewProgIdDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NEW, m_NewEdit);
    DDX_Control(dx, IDC_OLD, m_OldEdit);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

BOOL CNewProgIdDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings settings;
    SetDialogBkColor(settings.Col_MainBackground);
    // Both fields start with m_nNewProgId, the value the caller presets; m_nOldProgId is only a
    // result.
    m_NewEdit.SetText(CStringHelper::ToHex(m_nNewProgId, true));
    m_OldEdit.SetText(CStringHelper::ToHex(m_nNewProgId, true));
    return TRUE;
}

void CNewProgIdDialog::OnOK()
{
    int newId = 0, oldId = 0;
    if (!ParseProgId(m_NewEdit.GetText(), newId) || !ParseProgId(m_OldEdit.GetText(), oldId)) {
        RefuseProgId(this, m_pMain);
        return;
    }
    // Nothing to change, so this ends like Cancel and leaves both members alone.
    if (newId == oldId) {
        EndDialog(IDCANCEL);
        return;
    }
    m_nNewProgId = (BYTE)newId;
    m_nOldProgId = (BYTE)oldId;
    EndDialog(IDOK);
}

// ---- CSelectGlobalProgIdDialog -------------------------------------------

BEGIN_MESSAGE_MAP(CSelectGlobalProgIdDialog, CColorBkDialog)
ON_CBN_SELCHANGE(CSelectGlobalProgIdDialog::IDC_PROGID, OnSelChange)
ON_CBN_EDITCHANGE(CSelectGlobalProgIdDialog::IDC_PROGID, OnEditChange)
END_MESSAGE_MAP()

CSelectGlobalProgIdDialog::CSelectGlobalProgIdDialog(IMainWindow* main, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_nProgId(1), m_pMain(main)
{
}

void CSelectGlobalProgIdDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGID, m_Combo);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

BOOL CSelectGlobalProgIdDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings settings;
    SetDialogBkColor(settings.Col_MainBackground);
    // List index i holds ProgID i + 1, from 0x01 at 0 to 0xFE at 253.
    for (int id = 1; id <= 254; ++id)
        m_Combo.AddString(CStringHelper::ToHex((BYTE)id, true));
    m_Combo.SetWindowText(CStringHelper::ToHex((BYTE)(m_nProgId & 0xFF), true));
    return TRUE;
}

void CSelectGlobalProgIdDialog::OnSelChange()
{
    int index = m_Combo.GetCurSel();
    if (index < 0)
        return;
    // Reads the list entry and not the combo's text, which Windows has not yet updated when it
    // reports the new selection.
    CString text;
    m_Combo.GetLBText(index, text);
    int value = 0;
    if (ParseProgId(text, value))
        m_nProgId = value;
}

void CSelectGlobalProgIdDialog::OnEditChange()
{
    // While typing, only a valid ProgID is taken; OK checks the text.
    CString text;
    m_Combo.GetWindowText(text);
    int value = 0;
    if (ParseProgId(text, value))
        m_nProgId = value;
}

// Parses the text afresh, since m_nProgId may still hold an earlier valid value. A refusal keeps
// the dialog open.
void CSelectGlobalProgIdDialog::OnOK()
{
    CString text;
    m_Combo.GetWindowText(text);
    int value = 0;
    if (!ParseProgId(text, value)) {
        RefuseProgId(this, m_pMain);
        return;
    }
    m_nProgId = value;
    EndDialog(IDOK);
}
