/*
 * Asks for a new CANopen object entry: index, name, data type, kind and number of elements.
 * OnInitDialog fills the controls from the preset, and OnOK reads them into the result members and
 * then checks them one after another. The results are written before the checks, so they are valid
 * only when the dialog ends with IDOK. Messages go through Translate, which returns the text
 * unchanged without settings or a main window.
 */
#include "CanOpenAddEntryDlg.h"
#include "DialogSeam.h"
#include "DrawTools.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QorAppSettings.h"
#include "StringHelper.h"
#include "AfxWin.h"

BEGIN_MESSAGE_MAP(CCanOpenAddEntryDlg, CColorBkDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCanOpenAddEntryDlg::CCanOpenAddEntryDlg(WORD index, ENTRY_VALUES values, CWnd* parent, CQorAppSettings* settings)
    : CColorBkDialog(IDD, parent), m_wIndex(index), m_Preset(values), m_pSettings(settings)
{
}

CString CCanOpenAddEntryDlg::Translate(const CString& text)
{
    if (m_pSettings)
        if (IMainWindow* mainWindow = IMainWindow::Get(m_pSettings))
            return mainWindow->Translate(text);
    return text;
}

BOOL CCanOpenAddEntryDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    if (m_pSettings)
        if (IMainWindow* mainWindow = IMainWindow::Get(m_pSettings))
            mainWindow->TranslateWindow(this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    for (CXButton* b : {&m_btnCancel, &m_btnOK})
        b->SetBkColor(look.Col_MainBackground);

    const LPCWSTR names[] = {L"INT8", L"INT16", L"INT32", L"UINT8", L"UINT16", L"UINT32"};
    // Runs parallel to the names: the list position chosen in OnOK indexes these codes, so both
    // arrays and the combo box must keep the same order.
    const WORD codes[] = {26, 29, 32, 5, 8, 14};
    // Position 4, UINT16, stays selected when the preset type matches no code; type 14 would
    // select position 5.
    int selected = 4;
    for (int i = 0; i < 6; ++i) {
        m_aTypeNames.Add(names[i]);
        m_aTypeCodes.Add(codes[i]);
        SendDlgItemMessage(IDC_TYPE, CB_ADDSTRING, 0, (LPARAM)names[i]);
        if (codes[i] == m_Preset.type)
            selected = i;
    }
    SendDlgItemMessage(IDC_TYPE, CB_SETCURSEL, selected, 0);
    CString text;
    text.Format(L"%u", (unsigned)m_Preset.count);
    SetDlgItemText(IDC_COUNT, text);
    text.Format(L"0x%.4X", (unsigned)m_wIndex);
    SetDlgItemText(IDC_INDEX, text);
    SetDlgItemText(IDC_NAME, m_Preset.name);
    // The position is the kind itself: 0 Variable, 1 Array, 2 Struct. OnOK relies on 0 meaning
    // Variable.
    for (LPCWSTR kind : {L"Variable", L"Array", L"Struct"})
        SendDlgItemMessage(IDC_KIND, CB_ADDSTRING, 0, (LPARAM)kind);
    SendDlgItemMessage(IDC_KIND, CB_SETCURSEL, m_Preset.kind, 0);
    return TRUE;
}

void CCanOpenAddEntryDlg::OnOK()
{
    CString text;
    GetDlgItemText(IDC_INDEX, text);
    m_nResultIndex = CStringHelper::ToInt(text);
    GetDlgItemText(IDC_NAME, m_strResultName);
    GetDlgItemText(IDC_COUNT, text);
    m_nResultCount = CStringHelper::ToInt(text);
    int type = (int)SendDlgItemMessage(IDC_TYPE, CB_GETCURSEL, 0, 0);
    // Without a selection CB_GETCURSEL gives -1, and the type becomes 0 instead of indexing
    // outside the array.
    m_wResultType = type >= 0 && type < m_aTypeCodes.GetSize() ? m_aTypeCodes[type] : (WORD)0;
    m_nResultKind = (int)SendDlgItemMessage(IDC_KIND, CB_GETCURSEL, 0, 0);

    // Only shows the message; each caller has to return itself to keep the dialog open.
    auto refuse = [this](LPCWSTR message) {
        CDialogSeam::MsgBox(this, Translate(message), L"CanOpen", MB_OK | MB_ICONHAND);
    };
    // Both ends are allowed: 0x2000 and 0xFFFF pass, 0x1FFF is refused.
    if (m_nResultIndex < 0x2000 || m_nResultIndex > 0xFFFF) {
        refuse(L"Die angegebene ID ist f\u00fcr den durch Benutzer erstellbaren ID-Bereich nicht zul\u00e4ssig.");
        return;
    }
    if (m_nResultCount < 1) {
        refuse(L"Die Anzahl muss mindestens 1 sein.");
        return;
    }
    // The question comes up only for an empty name, and any answer but Yes returns to the dialog.
    if (m_strResultName.IsEmpty() &&
        CDialogSeam::AskYesNoCancel(this, Translate(L"Der Name is leer. Wollen Sie ohne Namen fortfahren?"),
                                    L"CanOpen", false) != IDYES)
        return;
    // A Variable holds one element, so a count of 3 is refused here but passes for an Array.
    if (m_nResultKind == 0 && m_nResultCount != 1) {
        refuse(L"Die Anzahl muss 1 mit Type Variable sein.");
        return;
    }
    CColorBkDialog::OnOK();
}

void CCanOpenAddEntryDlg::OnPaint()
{
    // Needed although dc is not used again: its constructor calls BeginPaint, which validates the
    // update region. Without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CDrawTools::RedrawWindow(this, false);
}
