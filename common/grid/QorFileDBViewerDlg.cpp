// The database viewer dialog (see QorFileDBViewerDlg.h).
#include "QorFileDBViewerDlg.h"
#include "QorWorkIndicator.h"

// Runs SQL on one open database and shows the result in a grid. The constructor opens m_DB, and
// OnInitDialog then lists its tables and creates the grid inside the placeholder. Choosing a table
// and pressing Enter in the statement field both end in Query, which rebuilds the grid from the
// result m_DB holds.
BEGIN_MESSAGE_MAP(CQorFileDBViewerDlg, CDialogEx)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_CBN_SELCHANGE(IDC_TABLES, OnCbnSelchangeTableCombo)
END_MESSAGE_MAP()

CQorFileDBViewerDlg::CQorFileDBViewerDlg(CString path, CWnd* parent) : CDialogEx(IDD, parent)
{
    // No window exists yet, so a failed open is only acted on in OnInitDialog.
    m_DB.OpenDB(path, false);
}

CQorFileDBViewerDlg::~CQorFileDBViewerDlg()
{
    m_DB.CloseDB();
    if (m_Grid.GetSafeHwnd())
        m_Grid.DestroyWindow();
}

void CQorFileDBViewerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRIDFRAME, m_Placeholder);
    DDX_Control(dx, IDC_TABLES, m_TableList);
    DDX_Control(dx, IDC_STATEMENT, m_Statement);
}

BOOL CQorFileDBViewerDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    if (!m_DB.GetDBOpen()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CStringArray tables;
    m_DB.GetAvailableTables(&tables);
    for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        m_TableList.AddString(tables.GetAt(i));
    CStringArray titles;
    titles.Add(L"   ");
    m_Grid.Create(&m_Placeholder, IDC_GRID, titles, false);
    m_Grid.Redraw();
    return TRUE;
}

void CQorFileDBViewerDlg::OnCbnSelchangeTableCombo()
{
    const int selected = m_TableList.GetCurSel();
    // GetCurSel gives CB_ERR (-1) when nothing is selected.
    if (selected < 0)
        return;
    CString table;
    m_TableList.GetLBText(selected, table);
    Query(L"select * from " + table);
}

BOOL CQorFileDBViewerDlg::PreTranslateMessage(MSG* msg)
{
    // Enter runs the statement; the field keeps its text and gets no break.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_Statement.GetSafeHwnd() &&
        msg->hwnd == m_Statement.GetSafeHwnd()) {
        CString statement;
        m_Statement.GetWindowText(statement);
        Query(statement);
        return TRUE;
    }
    return CDialogEx::PreTranslateMessage(msg);
}

void CQorFileDBViewerDlg::Query(CString statement)
{
    // The result is not examined: a failing statement shows what the engine
    // holds afterwards.
    m_DB.SQL(statement);
    CStringArray names, titles;
    // The plain names fetch the fields, the padded ones head the columns: "ID" becomes "  ID  ".
    // Both lists keep the same order, so each value lands under its title.
    m_DB.GetResultFieldNames(&names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        titles.Add(L"  " + names.GetAt(i) + L"  ");
    m_Grid.ResetContent(titles);
    m_Grid.LockUpdate(true);
    {
        CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        CStringArray values;
        while (m_DB.HasData()) {
            values.RemoveAll();
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                values.Add(m_DB.GetField(names.GetAt(i)));
            m_Grid.InsertDataLine(titles, values, -1);
            // Moves to the next row; without it the loop would not end.
            m_DB.NextDataSet();
        }
        // Gives GrowToFit the same starting width in each column, whatever the previous result
        // left.
        for (int x = 0; x < m_Grid.GetCols(); ++x)
            m_Grid.SetCellWidth(x, 10);
        CWaitCursor wait;
        m_Grid.GrowToFit();
        m_Grid.LockUpdate(false);
    }
    m_Grid.Redraw();
}

void CQorFileDBViewerDlg::OnSize(UINT type, int cx, int cy)
{
    CDialogEx::OnSize(type, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has created the grid.
    if (!m_Grid.GetSafeHwnd() || !m_Placeholder.GetSafeHwnd())
        return;
    CRect frame;
    m_Placeholder.GetWindowRect(&frame);
    // SWP_NOMOVE ignores the zero position, so only the frame's size counts.
    m_Grid.SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_Grid.Redraw();
}

void CQorFileDBViewerDlg::OnClose()
{
    // Sets DoModal's result to IDOK, unlike the IDCANCEL of a failed open.
    EndDialog(IDOK);
    CDialogEx::OnClose();
}
