/*
 * Runs a modal prompt for one text. The constructor and the setters only store values that
 * OnInitDialog later applies to the controls, so they take effect only when called before DoModal.
 * m_strText carries the text in and, after OK, back out; Cancel leaves it as it was. m_bMultiLine
 * decides which of the two fields OnOK and the extra buttons work on. Extra button records and
 * template buttons are matched by index, the first record belonging to IDC_EXTRA1.
 */
#include "CmnPch.h"
#include "SingleTextlineDlg.h"
#include "NoxSettings.h"

IMPLEMENT_DYNAMIC(CSingleTextlineDlg, CColorBkDialog)

BEGIN_MESSAGE_MAP(CSingleTextlineDlg, CColorBkDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_EXTRA1, OnBnClickedExtrabutton1)
    ON_BN_CLICKED(IDC_EXTRA2, OnBnClickedExtrabutton2)
END_MESSAGE_MAP()

CSingleTextlineDlg::CSingleTextlineDlg(CString title, CString label, CString text, CWnd* parent, bool frameworkLook)
    : CColorBkDialog(IDD, parent), m_strText(text), m_strTitle(title), m_strLabel(label),
      m_bFrameworkLook(frameworkLook), m_bMultiLine(false), m_bReadOnly(false), m_bPassword(false), m_nExtraButtons(0)
{
    for (EXTRABUTTON& b : m_ExtraButtons) {
        b.pReceiver = nullptr;
        b.nMessage = 0;
        b.nParam = 0;
    }
}

CSingleTextlineDlg::~CSingleTextlineDlg() {}

bool CSingleTextlineDlg::AddExtraButton(CString caption, CWnd* receiver, UINT message, WPARAM param)
{
    // The checks come before the counter moves, so a refused call uses up no slot. The receiver is
    // kept as a plain pointer: its CWnd object must outlive the dialog.
    if (m_nExtraButtons >= MAX_EXTRA_BUTTONS || !receiver || caption.IsEmpty())
        return false;
    EXTRABUTTON& b = m_ExtraButtons[m_nExtraButtons++];
    b.pReceiver = receiver;
    b.nMessage = message;
    b.strCaption = caption;
    b.nParam = param;
    return true;
}

void CSingleTextlineDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    // The first exchange attaches both fields to their windows, and OnInitDialog relies on that.
    // The buttons are missing here because they are attached only with the framework look.
    DDX_Control(dx, IDC_TEXT, m_Edit);
    DDX_Control(dx, IDC_MULTILINE, m_MultiLine);
}

namespace {
void MoveBy(CWnd* dialog, CWnd* child, int dx, int dy, int growX = 0, int growY = 0)
{
    if (!child->GetSafeHwnd())
        return;
    CRect r;
    child->GetWindowRect(&r);
    // SetWindowPos places a child in client coordinates, while GetWindowRect gives screen
    // coordinates.
    dialog->ScreenToClient(&r);
    child->SetWindowPos(nullptr, r.left + dx, r.top + dy, r.Width() + growX, r.Height() + growY,
                        SWP_NOZORDER | SWP_NOACTIVATE);
}
} // namespace

BOOL CSingleTextlineDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CXButton* extras[MAX_EXTRA_BUTTONS] = {&m_Extra1, &m_Extra2};
    if (m_bFrameworkLook) {
        CNoxSettings look;
        SetDialogBkColor(look.Col_MainBackground);
        m_OK.SubclassDlgItem(IDOK, this);
        m_Cancel.SubclassDlgItem(IDCANCEL, this);
        m_Extra1.SubclassDlgItem(IDC_EXTRA1, this);
        m_Extra2.SubclassDlgItem(IDC_EXTRA2, this);
        for (CXButton* b : {&m_OK, &m_Cancel, &m_Extra1, &m_Extra2})
            b->SetBkColor(look.Col_MainBackground);
        CRect window;
        GetWindowRect(&window);
        // The window grows by the same 40 pixels as the children move down: a height of 200
        // becomes 240, and 540 if multi-line mode adds its 300 below.
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + FRAME_HEIGHT,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The header shows the logo box at 60 x 20 so that it fits into the
        // 40 pixels the children were pushed down by.
        m_Frame.GetSettings()->N_cxLogoDefault = 60;
        m_Frame.GetSettings()->N_cyLogoDefault = 20;
        m_Frame.PushChilds(this, 0, FRAME_HEIGHT);
        m_Frame.Startup(this);
        CRect client;
        GetClientRect(&client);
        m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_Frame.SetStatustext(m_strTitle);
    }
    if (!m_strPrompt.IsEmpty())
        m_Edit.SetPrompt(m_strPrompt);
    if (m_bPassword) {
        m_Edit.ModifyStyle(0, ES_PASSWORD);
        m_Edit.SetPasswordChar(L'\x25CF');
    }
    for (int i = 0; i < m_nExtraButtons; ++i) {
        // Without the framework look the buttons are not subclassed and stay
        // hidden: the records then have no visible effect.
        if (!extras[i]->GetSafeHwnd())
            continue;
        extras[i]->ShowWindow(SW_SHOW);
        extras[i]->SetText(m_ExtraButtons[i].strCaption);
        extras[i]->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    m_Edit.SetText(m_strText);
    SetDlgItemText(IDC_LABEL, m_strLabel);
    SetWindowText(m_strTitle);
    if (m_bMultiLine) {
        m_MultiLine.ShowWindow(SW_SHOW);
        m_MultiLine.SetWindowText(m_strText);
        m_Edit.ShowWindow(SW_HIDE);
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + MULTILINE_GROWTH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Centred only after growing, so that the final height counts.
        CenterWindow();
        CRect single, multi;
        m_Edit.GetWindowRect(&single);
        m_MultiLine.GetWindowRect(&multi);
        ScreenToClient(&multi);
        m_MultiLine.SetWindowPos(nullptr, multi.left, multi.top, single.Width(), single.Height() + MULTILINE_GROWTH,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
        // Without the framework look the CXButton has no window, so the control is fetched by id.
        // That works because IDC_EXTRA1 and IDC_EXTRA2 are consecutive numbers.
        for (int i = 0; i < m_nExtraButtons; ++i)
            MoveBy(this, extras[i]->GetSafeHwnd() ? (CWnd*)extras[i] : GetDlgItem(IDC_EXTRA1 + i), 0,
                   MULTILINE_GROWTH);
        MoveBy(this, GetDlgItem(IDOK), 0, MULTILINE_GROWTH);
        MoveBy(this, GetDlgItem(IDCANCEL), 0, MULTILINE_GROWTH);
        m_MultiLine.SetFocus();
    } else {
        m_MultiLine.ShowWindow(SW_HIDE);
        m_Edit.SetSel(0, -1);
        m_Edit.SendMessage(EM_SCROLLCARET);
        m_Edit.SetFocus();
    }
    if (m_bReadOnly) {
        m_Edit.SendMessage(EM_SETREADONLY, TRUE);
        m_MultiLine.SendMessage(EM_SETREADONLY, TRUE);
    }
    // FALSE keeps the dialog manager from replacing the focus set above.
    return FALSE;
}

void CSingleTextlineDlg::OnOK()
{
    // The text is copied before EndDialog because the controls are gone once DoModal returns, and
    // GetText reads m_strText alone.
    if (m_bMultiLine)
        m_MultiLine.GetWindowText(m_strText);
    else
        m_strText = m_Edit.GetText();
    EndDialog(IDOK);
}

void CSingleTextlineDlg::OnPaint()
{
    // Constructed before the early return because it validates the update region; otherwise
    // WM_PAINT would keep arriving.
    CPaintDC paint(this);
    if (!m_bFrameworkLook || !m_Frame.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    CBrush border;
    border.CreateSolidBrush(m_Frame.GetSettings()->Col_BorderColor);
    paint.FrameRect(&client, &border);
}

void CSingleTextlineDlg::OnBnClickedExtrabutton1() { I_ExtraButton(0); }
void CSingleTextlineDlg::OnBnClickedExtrabutton2() { I_ExtraButton(1); }

void CSingleTextlineDlg::I_ExtraButton(int index)
{
    if (index >= m_nExtraButtons)
        return;
    EXTRABUTTON& b = m_ExtraButtons[index];
    if (!b.pReceiver || !b.pReceiver->GetSafeHwnd())
        return;
    CString text;
    if (m_bMultiLine)
        m_MultiLine.GetWindowText(text);
    else
        text = m_Edit.GetText();
    // SendMessage returns only after the receiver has handled the message, so the address of the
    // local text is valid for exactly that long.
    if (!b.pReceiver->SendMessage(b.nMessage, b.nParam, (LPARAM)&text))
        return;
    if (m_bMultiLine)
        m_MultiLine.SetWindowText(text);
    else
        m_Edit.SetText(text);
}
