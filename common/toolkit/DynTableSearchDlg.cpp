#include "CmnPch.h"
#include "DynTableSearchDlg.h"
#include "ListGridNotify.h"
#include "QorWorkIndicator.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CDynTableSearchDlg, CDialogEx)

BEGIN_MESSAGE_MAP(CDynTableSearchDlg, CDialogEx)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_SEARCH, OnBnClickedSearchButton)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, ListSelect)
END_MESSAGE_MAP()

CDynTableSearchDlg::CDynTableSearchDlg(CWnd* receiver, CString title, CString prompt, CString filterLabel,
                                       CStringArray& columns, CWnd* parent)
    : CDialogEx(IDD, parent), m_strTitle(title), m_strPrompt(prompt), m_strFilterLabel(filterLabel),
      m_pReceiver(receiver), m_nSelectedItem(-1)
{
    m_Titles.Copy(columns);
}

CDynTableSearchDlg::~CDynTableSearchDlg() {}

void CDynTableSearchDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROMPT, m_Prompt);
    DDX_Control(dx, IDC_FILTERLABEL, m_FilterLabel);
    DDX_Control(dx, IDC_GRIDFRAME, m_GridFrame);
    DDX_Control(dx, IDC_SEARCHTEXT, m_SearchText);
    DDX_Control(dx, IDC_SEARCH, m_Search);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

namespace {
// The controls that follow the window's size and how: the prompt and the
// grid's place holder grow to the right (the place holder downwards too),
// the OK and cancel buttons keep their distance to the bottom right corner,
// the search button to the bottom left one; the filter label and the
// search field stay where they are.
const CDialogAnchors::SAnchor kAnchors[] = {
    {CDynTableSearchDlg::IDC_PROMPT, true, false, false, false},
    {CDynTableSearchDlg::IDC_FILTERLABEL, false, false, false, false},
    {CDynTableSearchDlg::IDC_SEARCHTEXT, false, false, false, false},
    {CDynTableSearchDlg::IDC_GRIDFRAME, true, true, false, false},
    {IDOK, false, false, true, true},
    {IDCANCEL, false, false, true, true},
    {CDynTableSearchDlg::IDC_SEARCH, false, false, false, true},
};
} // namespace

void CDynTableSearchDlg::I_Layout(int cx, int cy)
{
    m_Anchors.Layout(*this, cx, cy);
}

BOOL CDynTableSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetWindowRect(&m_rcOpening);
    // Must come before the SetWindowPos below, whose WM_SIZE leads to I_Layout; a size message
    // before this point finds no template size and moves nothing.
    m_Anchors.Capture(*this, kAnchors, (int)(sizeof kAnchors / sizeof kAnchors[0]));
    SetWindowTextW(m_strTitle);
    m_Prompt.SetWindowTextW(m_strPrompt);
    m_FilterLabel.SetWindowTextW(m_strFilterLabel);
    if (m_Grid.Create(&m_GridFrame, IDC_GRID, m_Titles, false)) {
        m_Grid.LockUpdate(true);
        m_Grid.GrowToFit();
        m_Grid.LockUpdate(false);
        m_Grid.Redraw();
        // 100 is added to the column widths for what surrounds them: columns of 150 and 250 give
        // 500, while a sum above 1024 is cut to 1024.
        int width = 100;
        for (int x = 0; x < m_Grid.GetCols(); ++x)
            width += m_Grid.GetCellWidth(x);
        SetWindowPos(nullptr, 0, 0, std::min(width, 1024), 500, SWP_NOMOVE | SWP_NOZORDER);
    }
    CenterWindow();
    m_SearchText.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first tab stop.
    return FALSE;
}

// Enter in the search field would otherwise reach the dialog's default button handling, so it is
// taken here and starts a search.
BOOL CDynTableSearchDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_SearchText.GetSafeHwnd() &&
        msg->hwnd == m_SearchText.GetSafeHwnd()) {
        OnBnClickedSearchButton();
        return TRUE;
    }
    return CDialogEx::PreTranslateMessage(msg);
}

void CDynTableSearchDlg::OnBnClickedSearchButton()
{
    CQorWorkIndicator busy(this, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    CString text;
    m_SearchText.GetWindowTextW(text);
    // The columns are set up again after the reset so that the receiver can fill cells by column
    // index.
    m_Hits.Reset();
    for (int c = 0; c < (int)m_Titles.GetSize(); ++c)
        m_Hits.AddCol(m_Titles[c]);
    // SendMessage returns after the receiver has answered, so the address of the local text is
    // valid just for that call.
    if (m_pReceiver && m_pReceiver->GetSafeHwnd())
        m_pReceiver->SendMessageW(WM_DYNTABLESEARCH_QUERY, (WPARAM)&text, (LPARAM)&m_Hits);
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.ResetContent();
    m_Grid.LockUpdate(true);
    for (int row = 0; row < m_Hits.GetRowCount(); ++row) {
        int line = m_Grid.InsertDataLine(-1);
        // Bounded by both column counts: surplus hit columns are dropped and missing ones leave
        // their grid cells unset.
        for (int c = 0; c < m_Hits.GetColCount() && c < m_Grid.GetCols(); ++c)
            m_Grid.SetCellTextQ(c, line, m_Hits.GetValue(c, row));
    }
    m_Grid.LockUpdate(false);
    m_Grid.Redraw();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CDynTableSearchDlg::I_Accept(int line)
{
    m_nSelectedItem = line - 1;
    m_SelectedFields.RemoveAll();
    for (int c = 0; c < m_Grid.GetCols(); ++c)
        m_SelectedFields.Add(m_Grid.GetCellStringQ(c, line));
    EndDialog(IDOK);
}

void CDynTableSearchDlg::OnOK()
{
    // Only a chosen line closes the dialog.
    const int line = m_Grid.GetSafeHwnd() ? m_Grid.GetSelectedLine() : -1;
    if (line >= 1)
        I_Accept(line);
}

LRESULT CDynTableSearchDlg::ListSelect(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    // A double click on the title line is ignored.
    if (event && event->y >= 1 && event->y < m_Grid.GetRows())
        I_Accept(event->y);
    return 0;
}

CString CDynTableSearchDlg::GetSelectedField(int column) const
{
    if (column < 0 || column >= (int)m_SelectedFields.GetSize())
        return CString();
    return m_SelectedFields[column];
}

// Has an effect while the grid exists, that is after OnInitDialog has created it; an earlier call
// is ignored.
void CDynTableSearchDlg::SetFieldWidth(int column, int width)
{
    if (!m_Grid.GetSafeHwnd() || column < 0 || column >= m_Grid.GetCols())
        return;
    m_Grid.SetCellWidth(column, width);
    m_Grid.Redraw();
}

void CDynTableSearchDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // Windows sends this message before OnInitDialog has stored the opening rectangle; until then
    // the system's limits stay.
    if (m_rcOpening.Width() > 0) {
        info->ptMinTrackSize.x = m_rcOpening.Width();
        info->ptMinTrackSize.y = m_rcOpening.Height();
    }
}

void CDynTableSearchDlg::OnSize(UINT type, int cx, int cy)
{
    CDialogEx::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED)
        I_Layout(cx, cy);
    // The grid is not among the anchors; it is laid over its place holder, which I_Layout must
    // have moved first.
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetWindosPos(&m_GridFrame);
        m_Grid.Redraw();
    }
}

void CDynTableSearchDlg::OnPaint()
{
    {
        // Constructing the paint DC validates the update region; without it WM_PAINT would keep
        // coming.
        CPaintDC paint(this);
    }
    for (CXButton* b : {&m_Search, &m_Cancel, &m_OK})
        if (b->GetSafeHwnd())
            b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
