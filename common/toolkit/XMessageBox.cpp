/*
 * Runs a modal box with a text, an icon, one or two buttons and a check box, and keeps the answer
 * for the caller. The style word is only stored until OnInitDialog turns it into the icon, the
 * button texts and the yes/no and OK-only flags. OnOK and OnCancel choose the result by those
 * flags, so the setters have to run before DoModal.
 */
#include "CmnPch.h"
#include "XMessageBox.h"

IMPLEMENT_DYNAMIC(CXMessageBox, CDialog)

BEGIN_MESSAGE_MAP(CXMessageBox, CDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_DONTSHOW, OnClickedDontshowCheck)
END_MESSAGE_MAP()

CXMessageBox::CXMessageBox() : CXMessageBox(nullptr, nullptr) {}

// The result starts as IDCANCEL, which is what getRetVal gives if neither button handler has run.
CXMessageBox::CXMessageBox(bool* dontShowAgain, CWnd* parent)
    : CDialog(IDD, parent), m_nStyle(0), m_pDontShowAgain(dontShowAgain), m_bYesNo(false), m_bOkCancel(false),
      m_bOkOnly(false), m_hIcon(nullptr), m_nResult(IDCANCEL)
{
}

// The icon is a shared system icon: nothing to destroy.
CXMessageBox::~CXMessageBox() {}

int CXMessageBox::Show(CString message, CString caption, UINT style, bool& dontShowAgain, CWnd* parent)
{
    CXMessageBox box(&dontShowAgain, parent);
    box.SetCaption(caption);
    box.SetMessage(message);
    box.SetIcon(style);
    box.DoModal();
    return box.getRetVal();
}

void CXMessageBox::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DONTSHOW, m_Check);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDC_MSGICON, m_Icon);
    DDX_Control(dx, IDC_MESSAGE, m_Message);
}

BOOL CXMessageBox::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows; the
    // calls below need that.
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    m_Message.SetWindowText(m_strMessage);
    m_Check.SetCheck(m_pDontShowAgain && *m_pDontShowAgain ? BST_CHECKED : BST_UNCHECKED);

    LPCWSTR icon;
    // 0xF0 cuts out the icon bits: MB_YESNO | MB_ICONEXCLAMATION is 0x34 and leaves 0x30.
    switch (m_nStyle & 0xF0) {
    case MB_ICONHAND:
        icon = IDI_HAND;
        break;
    case MB_ICONQUESTION:
        icon = IDI_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        icon = IDI_EXCLAMATION;
        break;
    case MB_ICONASTERISK:
        icon = IDI_ASTERISK;
        break;
    default:
        icon = IDI_WINLOGO;
        break;
    }
    m_hIcon = ::LoadIconW(nullptr, icon);
    m_Icon.SetIcon(m_hIcon);

    // By the bits 0x4 (yes/no) and 0x1 (OK/Cancel); the other kinds of the
    // style word are not offered.
    m_bYesNo = (m_nStyle & MB_YESNO) != 0;
    m_bOkCancel = !m_bYesNo && (m_nStyle & MB_OKCANCEL) != 0;
    m_bOkOnly = !m_bYesNo && !m_bOkCancel;
    if (m_bYesNo) {
        m_OK.SetWindowText(L"Ja");
        m_Cancel.SetWindowText(L"Nein");
    } else if (m_bOkOnly) {
        // The one button left is the one with the id IDCANCEL, so a click on it and Esc both end
        // in OnCancel, which answers IDOK here.
        m_Cancel.SetWindowText(L"OK");
        m_OK.ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CXMessageBox::OnOK()
{
    m_nResult = m_bYesNo ? IDYES : IDOK;
    EndDialog(m_nResult);
}

// Button 2, Esc and the close box.
void CXMessageBox::OnCancel()
{
    m_nResult = m_bYesNo ? IDNO : m_bOkOnly ? IDOK : IDCANCEL;
    EndDialog(m_nResult);
}

void CXMessageBox::OnPaint()
{
    // The controls draw themselves: the area is only validated.
    CPaintDC paint(this);
}

void CXMessageBox::OnClickedDontshowCheck()
{
    // The pointer is null after the default constructor; the click then has nowhere to go.
    if (m_pDontShowAgain)
        *m_pDontShowAgain = m_Check.GetCheck() == BST_CHECKED;
}
