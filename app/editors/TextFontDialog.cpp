/*
 * Lets the user edit a text and choose its font, with the edit control as a reduced preview.
 * OnInitDialog fills the controls from the public members. A chosen font goes into m_LogFont at
 * once, but the text returns to m_strText only through OnOK.
 */
#include "TextFontDialog.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include <commdlg.h>

BEGIN_MESSAGE_MAP(CTextFontDialog, CColorBkDialog)
ON_BN_CLICKED(IDC_FONT, OnFontButton)
END_MESSAGE_MAP()

CTextFontDialog::CTextFontDialog(IMainWindow* main, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_LogFont(), m_bEditable(true), m_pMain(main)
{
}

CTextFontDialog::~CTextFontDialog() { m_PreviewFont.DeleteObject(); }

void CTextFontDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FONT, m_FontButton);
    DDX_Control(dx, IDC_TEXT, m_Edit);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

BOOL CTextFontDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings settings;
    SetDialogBkColor(settings.Col_MainBackground);
    m_Edit.SetText(m_strText);
    // Checks only where a spell checker is set on the edit.
    m_Edit.Spellcheck();
    // Both the edit's own read-only state and that of the window control are set.
    if (!m_bEditable) {
        m_Edit.SetEditReadOnly(true);
        m_Edit.SetReadOnly(TRUE);
    }
    ApplyPreviewFont();
    return TRUE;
}

LOGFONT CTextFontDialog::PreviewOf(const LOGFONT& font)
{
    // Face, weight and the other fields stay; a height of -20 becomes -12.
    LOGFONT preview = font;
    // Truncated toward zero: -5 gives -3.
    preview.lfHeight = (LONG)(font.lfHeight * 0.6);
    preview.lfWidth = (LONG)(font.lfWidth * 0.6);
    return preview;
}

void CTextFontDialog::ApplyPreviewFont()
{
    LOGFONT preview = PreviewOf(m_LogFont);
    // A CFont must be empty before CreateFontIndirect can attach a new font to it.
    m_PreviewFont.DeleteObject();
    m_PreviewFont.CreateFontIndirect(&preview);
    if (!m_Edit.GetSafeHwnd())
        return;
    m_Edit.SetFont(&m_PreviewFont, TRUE);
    m_Edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool CTextFontDialog::AskFont(LOGFONT& font)
{
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetCurrentFont(&font);
    return true;
}

void CTextFontDialog::OnFontButton()
{
    // Works on a copy, so a cancelled choice leaves m_LogFont alone.
    LOGFONT font = m_LogFont;
    if (!AskFont(font))
        return;
    m_LogFont = font;
    ApplyPreviewFont();
}

void CTextFontDialog::OnOK()
{
    // Fetched before the base class ends the dialog.
    m_strText = m_Edit.GetText();
    CColorBkDialog::OnOK();
}
