/*
 * Keeps one parameter group number and its parts in step while the user types. The number lives in
 * m_nPgn alone: a handler changes its own bits there, then UpdateControls writes the other fields
 * from it. m_bUpdating marks text written by the program, so that the change messages it causes
 * are not taken for input. Times and priority are stored as typed and are tested against their
 * limits only on OK.
 */
#include "J1939PgnEditor.h"
#include "BusEditorText.h"
#include "DialogSeam.h"
#include "DrawTools.h"
#include "StringHelper.h"
#include "AfxWin.h"

BEGIN_MESSAGE_MAP(CJ1939PgnEditor, CColorBkDialog)
    ON_WM_PAINT()
    ON_EN_CHANGE(IDC_PGN, OnChangePgn)
    ON_BN_CLICKED(IDC_EDP, OnClickEdp)
    ON_BN_CLICKED(IDC_DP, OnClickDp)
    ON_EN_CHANGE(IDC_PF, OnChangePduFormat)
    ON_EN_CHANGE(IDC_PS, OnChangePduSpecific)
    ON_EN_CHANGE(IDC_CYCLE, OnChangeCycleTime)
    ON_EN_CHANGE(IDC_INHIBIT, OnChangeInhibitTime)
    ON_EN_CHANGE(IDC_PRIORITY, OnChangePriority)
END_MESSAGE_MAP()

CJ1939PgnEditor::CJ1939PgnEditor(DWORD pgn, DWORD cycleTime, DWORD inhibitTime, DWORD priority, CWnd* parent)
    : CColorBkDialog(IDD, parent),
      m_nPgn(pgn),
      m_nCycleTime(cycleTime),
      m_nInhibitTime(inhibitTime),
      m_nPriority(priority),
      m_bUpdating(true)
{
    m_PgnFont.CreateFont(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

void CJ1939PgnEditor::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EDP, m_Edp);
    DDX_Control(dx, IDC_DP, m_Dp);
    DDX_Control(dx, IDC_CYCLE, m_Cycle);
    DDX_Control(dx, IDC_INHIBIT, m_Inhibit);
    DDX_Control(dx, IDC_PF, m_Pf);
    DDX_Control(dx, IDC_PS, m_Ps);
    DDX_Control(dx, IDC_PGN, m_Pgn);
    DDX_Control(dx, IDC_PRIORITY, m_Priority);
    DDX_Control(dx, IDC_GROUP, m_Group);
}

BOOL CJ1939PgnEditor::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    // Subclassing needs existing windows, so it comes after the base class has set up the dialog.
    m_OK.SubclassDlgItem(IDOK, this);
    m_Cancel.SubclassDlgItem(IDCANCEL, this);
    SetDialogBkColor(m_Look.Col_MenuPopupColor);
    m_OK.SetBkColor(m_Look.Col_MenuPopupColor);
    m_Cancel.SetBkColor(m_Look.Col_MenuPopupColor);
    busedit::TranslateWindow(this);
    // The control only uses the font and does not own it, which is why the font is a member that
    // lasts as long as the dialog.
    m_Pgn.SetFont(&m_PgnFont);
    m_Pgn.SetTextColor(m_Look.Col_HighlightTextColor);
    m_Pgn.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    m_Pgn.SetBkColor(m_Look.Col_MenuHighlightColor);
    m_Pgn.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // Room for "0x" and five digits; the two byte fields below get "0x" and two digits.
    m_Pgn.LimitText(7);
    m_Ps.LimitText(4);
    m_Pf.LimitText(4);
    // m_bUpdating has been true since the constructor, so changes during the setup were ignored.
    // This call fills every field and then opens the handlers.
    UpdateControls(true);
    return FALSE;
}

void CJ1939PgnEditor::UpdateControls(bool all)
{
    if (!GetSafeHwnd())
        return;
    m_bUpdating = true;
    // Rewriting the field being typed in would replace a half-entered text, so it is left out
    // unless all is set.
    HWND focus = ::GetFocus();
    auto put = [&](CQorEdit& edit, const CString& text) {
        if (all || edit.GetSafeHwnd() != focus)
            edit.SetText(text);
    };
    put(m_Cycle, CStringHelper::Format(L"%u", (unsigned)m_nCycleTime));
    put(m_Inhibit, CStringHelper::Format(L"%u", (unsigned)m_nInhibitTime));
    put(m_Priority, CStringHelper::Format(L"%u", (unsigned)m_nPriority));
    put(m_Pf, CStringHelper::ToHex((ULONGLONG)((m_nPgn >> 8) & 0xFF), 2, true));
    put(m_Ps, CStringHelper::ToHex((ULONGLONG)(m_nPgn & 0xFF), 2, true));
    put(m_Pgn, CStringHelper::ToHex((ULONGLONG)m_nPgn, 5, true));
    if (all || m_Edp.GetSafeHwnd() != focus)
        m_Edp.SendMessage(BM_SETCHECK, (m_nPgn & 0x20000) ? BST_CHECKED : BST_UNCHECKED, 0);
    if (all || m_Dp.GetSafeHwnd() != focus)
        m_Dp.SendMessage(BM_SETCHECK, (m_nPgn & 0x10000) ? BST_CHECKED : BST_UNCHECKED, 0);
    // Keeps bits 0-17: a number such as 0x4FECA given to the constructor is held as 0x0FECA from
    // here on.
    m_nPgn &= 0x3FFFF;
    m_bUpdating = false;
}

DWORD CJ1939PgnEditor::I_Read(CQorEdit& edit)
{
    CString text;
    edit.GetWindowText(text);
    // The cast is unsigned, so a negative result would turn into a very large value and fail the
    // upper limits.
    return (DWORD)CStringHelper::ToInt(text);
}

void CJ1939PgnEditor::I_Warn(LPCWSTR text)
{
    CDialogSeam::MsgBox(this, text, L"", MB_OK | MB_ICONEXCLAMATION);
}

void CJ1939PgnEditor::OnChangePgn()
{
    if (m_bUpdating)
        return;
    const DWORD value = I_Read(m_Pgn);
    // A number out of range leaves m_nPgn alone and the last good one is put back. That write
    // enters this handler once more, now with a valid number, and so ends after one round.
    if (value <= MAX_PGN) {
        m_nPgn = value;
        UpdateControls(false);
        return;
    }
    // The text set back comes round as a change of its own.
    m_Pgn.SetText(CStringHelper::ToHex((ULONGLONG)m_nPgn, 5, true));
    I_Warn(L"PGN > 0x3FFFF.");
}

void CJ1939PgnEditor::OnClickEdp()
{
    if (m_bUpdating)
        return;
    // Clears bit 17 before setting it from the box; the other bits stay, so 0x0FECA becomes
    // 0x2FECA when ticked.
    m_nPgn = (m_nPgn & ~0x20000u) | (m_Edp.GetCheck() == BST_CHECKED ? 0x20000u : 0);
    UpdateControls(false);
}

void CJ1939PgnEditor::OnClickDp()
{
    if (m_bUpdating)
        return;
    m_nPgn = (m_nPgn & ~0x10000u) | (m_Dp.GetCheck() == BST_CHECKED ? 0x10000u : 0);
    UpdateControls(false);
}

void CJ1939PgnEditor::OnChangePduFormat()
{
    if (m_bUpdating)
        return;
    // The mask keeps a larger input from spilling into the page bits. With 0x000CA held, 0xFE
    // gives 0x0FECA.
    m_nPgn = (m_nPgn & ~0xFF00u) | ((I_Read(m_Pf) & 0xFF) << 8);
    UpdateControls(false);
}

void CJ1939PgnEditor::OnChangePduSpecific()
{
    if (m_bUpdating)
        return;
    m_nPgn = (m_nPgn & ~0xFFu) | (I_Read(m_Ps) & 0xFF);
    UpdateControls(false);
}

void CJ1939PgnEditor::OnChangeCycleTime()
{
    if (!m_bUpdating)
        m_nCycleTime = I_Read(m_Cycle);
}

void CJ1939PgnEditor::OnChangeInhibitTime()
{
    if (!m_bUpdating)
        m_nInhibitTime = I_Read(m_Inhibit);
}

void CJ1939PgnEditor::OnChangePriority()
{
    if (!m_bUpdating)
        m_nPriority = I_Read(m_Priority);
}

void CJ1939PgnEditor::OnOK()
{
    // The first failure found is the one reported, and the dialog then stays open.
    const wchar_t* failure = nullptr;
    if (m_nPgn > MAX_PGN)
        failure = L"PGN > 0x3FFFF.";
    else if (m_nCycleTime > MAX_TIME)
        failure = L"Cycle time > 65535ms.";
    else if (m_nInhibitTime > MAX_TIME)
        failure = L"Inhibit time > 65535ms.";
    else if (m_nPriority > MAX_PRIORITY)
        failure = L"Priority > 7.";
    if (failure) {
        // The number is shown again in its full form, even if another value failed; the flag keeps
        // this from counting as input.
        m_bUpdating = true;
        m_Pgn.SetText(CStringHelper::ToHex((ULONGLONG)m_nPgn, 5, true));
        m_bUpdating = false;
        I_Warn(failure);
        return;
    }
    // The handlers have already stored the values in the public members, where the caller reads
    // them after the dialog has closed.
    EndDialog(IDOK);
}

void CJ1939PgnEditor::OnPaint()
{
    // The standard painting runs first; the frame is drawn over it and would otherwise be painted
    // out.
    Default();
    CDrawTools::DrawNoxFrame(&m_Group, m_Look.Col_MenuHighlightColor, m_Look.Col_BorderColor, m_Look.Col_TextColor);
}
