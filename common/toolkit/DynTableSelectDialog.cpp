/*
 * Shows a string table in a grid where the user picks a row or ticks several, may filter by column
 * and may export what is visible as CSV. OnInitDialog builds the titles, filters and table column
 * indexes as parallel arrays, one entry per grid column, and a timer then has DisplayData fill the
 * grid. A filter hides lines by giving them height 0 and removes none, so a line number always
 * converts to its table row by subtraction. Display columns and filter types must be set before
 * the dialog opens.
 */
#include "CmnPch.h"
#include "DynTableSelectDialog.h"
#include "CsvField.h"
#include "ListGridNotify.h"
#include "QorGridBits.h"
#include "QorWorkIndicator.h"
#include "SingleTextlineDlg.h"
#include "StringHelper.h"
#include "ValueListDialog.h"
#include "XFile.h"
#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CDynTableSelectDialog, CColorBkDialog)

BEGIN_MESSAGE_MAP(CDynTableSelectDialog, CColorBkDialog)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, GridSelect)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDown)
    ON_BN_CLICKED(IDC_EXPORTCSV, OnBnClickedButtonExportCsv)
END_MESSAGE_MAP()

CDynTableSelectDialog::CDynTableSelectDialog(CString title, CString prompt, CQORStringTable* table, CWnd* parent,
                                             bool frameworkLook)
    : CColorBkDialog(IDD, parent), m_strTitle(title), m_strPrompt(prompt), m_pTable(table), m_nSelectedItem(-1),
      m_nMaxColWidth(-1), m_bMultiSelect(false), m_bFilter(false), m_bFrameworkLook(frameworkLook)
{
    m_FilterFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

CDynTableSelectDialog::~CDynTableSelectDialog() { m_FilterFont.DeleteObject(); }

void CDynTableSelectDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDC_EXPORTCSV, m_ExportCsv);
    DDX_Control(dx, IDC_PLACEHOLDER, m_Placeholder);
}

// Names are compared exactly with the table's column names in OnInitDialog. They choose which
// columns appear, not their order, which stays the table's; an empty list shows all columns.
void CDynTableSelectDialog::SetDisplayCols(CStringArray& names)
{
    m_DisplayCols.RemoveAll();
    for (int i = 0; i < (int)names.GetSize(); ++i)
        m_DisplayCols.Add(names[i]);
}

// Merely notes the wish; OnInitDialog assigns it to the grid column of the same name. A name that
// is not displayed has no effect, and of two entries for one column the later wins. For the list
// types the values' order matters, since a filter stores indexes into them.
void CDynTableSelectDialog::SetFilterType(CString column, EnFilterType type, CStringArray* values)
{
    FILTERINFO f;
    f.strColumn = column;
    f.eType = type;
    f.bFilterable = true;
    if (values)
        for (int i = 0; i < (int)values->GetSize(); ++i)
            f.values.Add((*values)[i]);
    m_FilterTypes.Add(f);
}

// Used to tick the rows from m_Selection when the grid is filled; rows count from 0 in the table,
// without title or filter line.
bool CDynTableSelectDialog::IsSelected(int row) const
{
    for (int i = 0; i < (int)m_Selection.GetSize(); ++i)
        if ((int)m_Selection[i] == row)
            return true;
    return false;
}

namespace {
// The controls that follow the window's size and how: the prompt and the
// list grow to the right (the list downwards too), the OK and cancel buttons
// keep their distance to the bottom right corner, the export button to the
// bottom left one.
const CDialogAnchors::SAnchor kAnchors[] = {
    {1001, true, false, false, false},  // prompt
    {1000, true, true, false, false},   // the list's place holder
    {IDOK, false, false, true, true},   //
    {IDCANCEL, false, false, true, true},
    {1061, false, false, false, true},  // CSV export
};
} // namespace

void CDynTableSelectDialog::I_Layout(int cx, int cy)
{
    m_Anchors.Layout(*this, cx, cy);
}

BOOL CDynTableSelectDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    // The template must be captured before the dialog is enlarged below, or the controls would be
    // measured from the wrong starting size.
    m_Anchors.Capture(*this, kAnchors, (int)(sizeof kAnchors / sizeof kAnchors[0]));
    SetWindowTextW(m_strTitle);
    SetDlgItemTextW(IDC_PROMPT, m_strPrompt);
    m_GridTitles.RemoveAll();
    m_Filters.RemoveAll();
    m_ColIndexes.RemoveAll();
    if (m_pTable) {
        // The checkbox column takes entry 0 in each of the three arrays; -1 marks that it has no
        // table column. With it, table column 0 stands in grid column 1.
        if (m_bMultiSelect) {
            m_GridTitles.Add(L" ");
            m_Filters.Add(FILTERINFO());
            m_ColIndexes.Add(-1);
        }
        for (int c = 0; c < m_pTable->GetColCount(); ++c) {
            CString name = m_pTable->GetColName(c);
            bool shown = m_DisplayCols.GetSize() == 0;
            for (int d = 0; d < m_DisplayCols.GetSize() && !shown; ++d)
                shown = m_DisplayCols[d] == name;
            if (!shown)
                continue;
            m_GridTitles.Add(name);
            m_ColIndexes.Add(c);
            FILTERINFO f;
            f.strColumn = name;
            m_Filters.Add(f);
        }
        // Replaces the whole default entry, including its value list. The search starts behind the
        // checkbox column, which must not receive a filter.
        for (int t = 0; t < m_FilterTypes.GetSize(); ++t)
            for (int x = m_bMultiSelect ? 1 : 0; x < m_Filters.GetSize(); ++x)
                if (m_Filters[x].strColumn == m_FilterTypes[t].strColumn)
                    m_Filters[x] = m_FilterTypes[t];
        if (m_Grid.Create(&m_Placeholder, IDC_GRID, m_GridTitles, false)) {
            m_Grid.LockUpdate(true);
            if (m_bMultiSelect)
                m_Grid.SetCellWidth(0, 20);
            m_Grid.LockUpdate(false);
            m_Grid.Redraw();
            for (int x = 0; x < m_Grid.GetCols(); ++x)
                m_Grid.GrowToFit(x, 0);
            m_Grid.Redraw();
            for (int x = 0; x < m_Grid.GetCols(); ++x)
                m_Grid.SetCellWidth(x, m_Grid.GetCellWidth(x) + 6);
        }
        SetWindowPos(nullptr, 0, 0, 1024, 500, SWP_NOMOVE | SWP_NOZORDER);
        CenterWindow();
    }
    if (m_bFrameworkLook) {
        SetDialogBkColor(m_Look.Col_MainBackground);
        for (CXButton* b : {&m_Cancel, &m_OK, &m_ExportCsv})
            b->SetBkColor(m_Look.Col_MainBackground);
        if (m_Grid.GetSafeHwnd())
            m_Grid.SetColorSheme(&m_Look);
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The rows are filled from the message loop after this method has returned, so a large table
    // does not hold up the initialisation.
    SetTimer(TIMER_FILL, 50, nullptr);
    return TRUE;
}

void CDynTableSelectDialog::OnTimer(UINT_PTR id)
{
    if (id != TIMER_FILL) {
        CColorBkDialog::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed. DisplayData appends without clearing, so a second
    // tick would add the rows twice.
    KillTimer(TIMER_FILL);
    DisplayData();
}

void CDynTableSelectDialog::DisplayData()
{
    // Without a table OnInitDialog creates no grid, and the timer then ends here.
    if (!m_pTable || !m_Grid.GetSafeHwnd())
        return;
    CWaitCursor wait;
    const int cols = m_Grid.GetCols();
    if (m_bFilter) {
        int line = m_Grid.InsertDataLine(-1);
        m_Grid.SetCellHeight(line, 15);
        for (int x = 0; x < cols; ++x) {
            if (m_Filters[x].bFilterable) {
                m_Grid.SetCellBkColor(x, line, m_Look.Col_MenuPopupColor);
                m_Grid.SetCellTextColor(x, line, m_Look.Col_TextColor);
                m_Grid.SetCellFont(x, line, &m_FilterFont);
                m_Grid.SetCellText(x, line, L"<Filter>");
            } else {
                m_Grid.SetCellBkColor(x, line, m_Look.Col_InactiveArea);
                m_Grid.SetCellTextColor(x, line, m_Look.Col_TextDisabledColor);
            }
        }
        m_Grid.SetFrozen(0, 2);
    }
    // Rows go in by table order, hidden or not by a later filter, which is what lets OnOK compute
    // the row from the line.
    for (int row = 0; row < m_pTable->GetRowCount(); ++row) {
        int line = m_Grid.InsertDataLine(-1);
        if (line < 0)
            continue;
        for (int x = 0; x < cols; ++x) {
            // The checkbox column's -1 gives an empty text here and must not reach GetValue.
            const int c = m_ColIndexes[x];
            m_Grid.SetCellText(x, line, c < 0 ? CString() : m_pTable->GetValue(c, row));
            m_Grid.SetCellStyle(x, line, m_Grid.GetCellStyle(x, line) | QGS_TEXTBREAK);
        }
        if (m_bMultiSelect) {
            m_Grid.SetCellStyle(0, line, m_Grid.GetCellStyle(0, line) | QGS_CHECKBOX);
            m_Grid.SetCheckboxCheck(0, line, IsSelected(row));
        }
    }
    m_Grid.LockUpdate(true);
    m_Grid.GrowToFit();
    // Limits below 21, among them the initial -1, mean no limit. With 200, a column of 350 shrinks
    // to 200 and one of 120 stays.
    if (m_nMaxColWidth >= 21)
        for (int x = 0; x < cols; ++x)
            if (m_Grid.GetCellWidth(x) > m_nMaxColWidth)
                m_Grid.SetCellWidth(x, m_nMaxColWidth);
    // Set again because the fitting and the limit above also ran over the checkbox column.
    if (m_bMultiSelect)
        m_Grid.SetCellWidth(0, 20);
    m_Grid.LockUpdate(false);
    m_Grid.Redraw();
}

// Turns the stored filter into the text of the filter cell. A text filter is shown as typed; the
// list types hold indexes, so with the values A, B, C the filter "0, 2" becomes "A, C". Indexes
// out of range are skipped, and if nothing is left the cell reads "<Filter>" again.
CString CDynTableSelectDialog::I_FilterCaption(const FILTERINFO& filter) const
{
    if (filter.strFilter.IsEmpty())
        return L"<Filter>";
    if (filter.eType == FILTERTYPE_TEXT)
        return filter.strFilter;
    CString caption;
    CString rest = filter.strFilter;
    int pos = 0;
    CString token = rest.Tokenize(L",", pos);
    // The cast gives access to the value list through its non-const methods; the filter is just
    // read.
    FILTERINFO& f = const_cast<FILTERINFO&>(filter);
    while (!token.IsEmpty()) {
        int index = _wtoi(token.Trim());
        if (index >= 0 && index < f.values.GetSize()) {
            if (!caption.IsEmpty())
                caption += L", ";
            caption += f.values[index];
        }
        token = rest.Tokenize(L",", pos);
    }
    return caption.IsEmpty() ? CString(L"<Filter>") : caption;
}

// The patterns a cell of the column must match one of; empty = no filter.
CString CDynTableSelectDialog::I_FilterPattern(const FILTERINFO& filter, CStringArray& patterns) const
{
    patterns.RemoveAll();
    if (filter.strFilter.IsEmpty())
        return CString();
    FILTERINFO& f = const_cast<FILTERINFO&>(filter);
    // An index outside the value list yields an empty text instead of an access out of range.
    auto value = [&f](int index) { return index >= 0 && index < f.values.GetSize() ? f.values[index] : CString(); };
    switch (filter.eType) {
    case FILTERTYPE_TEXT:
        // The asterisks on both sides let the text stand anywhere in the cell: "ab" becomes
        // "*ab*".
        patterns.Add(L"*" + filter.strFilter + L"*");
        break;
    case FILTERTYPE_SINGLE:
        patterns.Add(L"*" + value(_wtoi(filter.strFilter)) + L"*");
        break;
    // One pattern per chosen index: with the values A, B, C the filter "0, 2" gives "*A*" and
    // "*C*".
    case FILTERTYPE_MULTI: {
        CString rest = filter.strFilter;
        int pos = 0;
        for (CString token = rest.Tokenize(L",", pos); !token.IsEmpty(); token = rest.Tokenize(L",", pos))
            patterns.Add(L"*" + value(_wtoi(token.Trim())) + L"*");
        break;
    }
    }
    return patterns.GetSize() ? patterns[0] : CString();
}

// Within a column one matching pattern is enough, but a line must pass each filtered column: a
// line hidden by one is skipped by the next and not shown again. The method can only hide, so the
// caller has to restore the heights first.
void CDynTableSelectDialog::I_FilterTable()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    for (int x = m_bMultiSelect ? 1 : 0; x < m_Grid.GetCols() && x < m_Filters.GetSize(); ++x) {
        if (!m_Filters[x].bFilterable)
            continue;
        CStringArray patterns;
        I_FilterPattern(m_Filters[x], patterns);
        if (patterns.GetSize() == 0)
            continue;
        for (int y = m_Grid.GetRows() - 1; y >= 2; --y) {
            if (m_Grid.GetCellHeight(y) <= 0)
                continue;
            CString cell = m_Grid.GetCellStringQ(x, y);
            bool match = false;
            for (int p = 0; p < (int)patterns.GetSize() && !match; ++p)
                match = CStringHelper::IsWildcardmatching(cell, patterns[p], true);
            if (!match)
                m_Grid.SetCellHeight(y, 0);
        }
    }
}

// Lets the user edit one column's filter and changes just strFilter, whose form depends on the
// type: the text itself, a single index such as "2", or a list such as "0, 2". I_FilterCaption and
// I_FilterPattern read the same forms, so the three must be changed together.
void CDynTableSelectDialog::I_HandleFilterCol(FILTERINFO* filter)
{
    CString title;
    title.Format(L"Filter für Spalte '%s'", (LPCWSTR)filter->strColumn);
    CStringArray values;
    for (int i = 0; i < filter->values.GetSize(); ++i)
        values.Add(filter->values[i]);
    switch (filter->eType) {
    case FILTERTYPE_TEXT: {
        CSingleTextlineDlg dlg(title, L"Bitte wählen Sie den Filtertext aus", filter->strFilter, this,
                               m_bFrameworkLook);
        if (dlg.DoModal() == IDOK)
            filter->strFilter = dlg.GetText();
        break;
    }
    case FILTERTYPE_SINGLE: {
        CValueListDialog dlg(title, L"Bitte wählen Sie das Filterelement aus.", values, this,
                             m_bFrameworkLook ? &m_Look : nullptr, false);
        // Cancelling the single choice leads to a question whether to delete the filter; any
        // answer but Yes keeps it.
        if (dlg.DoModal() == IDOK)
            filter->strFilter.Format(L"%d", dlg.GetSelection());
        else if (::MessageBoxW(GetSafeHwnd(), L"Wollen Sie den bestehenden Filter löschen?", L"Filter",
                               MB_YESNO | MB_ICONQUESTION) == IDYES)
            filter->strFilter.Empty();
        break;
    }
    case FILTERTYPE_MULTI: {
        CValueListDialog dlg(title, L"Bitte wählen Sie das Filterelement aus.", values, this,
                             m_bFrameworkLook ? &m_Look : nullptr, true);
        // The stored list is parsed back into indexes so that the dialog opens with the present
        // choice: "0, 2" gives 0 and 2.
        CWordArray chosen;
        CString rest = filter->strFilter;
        int pos = 0;
        for (CString token = rest.Tokenize(L",", pos); !token.IsEmpty(); token = rest.Tokenize(L",", pos))
            chosen.Add((WORD)_wtoi(token.Trim()));
        dlg.SetSelectedItems(chosen);
        if (dlg.DoModal() == IDOK) {
            dlg.GetSelectedItems(chosen);
            // Built up from nothing, so an empty choice leaves an empty text, which means no
            // filter.
            CString text;
            for (int i = 0; i < (int)chosen.GetSize(); ++i) {
                CString n;
                n.Format(i ? L", %d" : L"%d", (int)chosen[i]);
                text += n;
            }
            filter->strFilter = text;
        }
        break;
    }
    }
}

LRESULT CDynTableSelectDialog::OnGridLButtonDown(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    // Reacts to the filter line alone; clicks on titles and data are left to the grid.
    if (!m_bFilter || !event || event->y != 1 || event->x < 0 || event->x >= m_Filters.GetSize())
        return 0;
    CWaitCursor wait;
    CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    m_Grid.LockUpdate(true);
    // Lines hidden by the previous filter must come back before filtering anew, or a loosened
    // filter could not show them again.
    for (int y = 2; y < m_Grid.GetRows(); ++y)
        m_Grid.SetCellHeight(y, 20);
    // Points into m_Filters, so the edit lands in the array that I_FilterTable reads next.
    FILTERINFO* filter = m_Filters.GetPtrAt(event->x);
    if (filter->bFilterable) {
        I_HandleFilterCol(filter);
        m_Grid.SetCellText(event->x, 1, I_FilterCaption(*filter));
        m_Grid.SetCellTextColor(event->x, 1, m_Look.Col_TextColor);
    }
    // Runs over all columns, not just the one clicked, because the heights of every data line were
    // reset above.
    I_FilterTable();
    m_Grid.LockUpdate(false);
    m_Grid.Redraw();
    return 0;
}

void CDynTableSelectDialog::OnOK()
{
    if (m_Grid.GetSafeHwnd()) {
        const int first = GetFirstDataLine();
        const int line = m_Grid.GetSelectedLine();
        if (line >= first)
            m_nSelectedItem = line - first;
        if (m_bMultiSelect) {
            m_Selection.RemoveAll();
            // Goes through hidden lines as well, so a row ticked before a filter hid it still
            // counts as selected.
            for (int y = first; y < m_Grid.GetRows(); ++y)
                if (m_Grid.GetCheckboxCheck(0, y))
                    m_Selection.Add((WORD)(y - first));
        }
    }
    EndDialog(IDOK);
}

// A double click accepts at once. With multiple selection it ticks the line and adds it to the
// rows already ticked; otherwise it selects the line, which OnOK then reads back.
LRESULT CDynTableSelectDialog::GridSelect(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    if (!event || event->y <= 0 || event->y >= m_Grid.GetRows() || (m_bFilter && event->y == 1))
        return 0;
    if (m_bMultiSelect)
        m_Grid.SetCheckboxCheck(0, event->y, true);
    else
        m_Grid.SelectLine(event->y, true, true);
    OnOK();
    return 0;
}

bool CDynTableSelectDialog::ExportCsv(CString path)
{
    // Binary mode, since the lines bring their own "\r\n" and text mode would double the carriage
    // return.
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return false;
    bool ok = true;
    for (int y = 0; y < m_Grid.GetRows(); ++y) {
        // Leaves out the filter line and the lines hidden by a filter; the title line is written
        // whatever its height.
        if ((m_bFilter && y == 1) || (y > 0 && m_Grid.GetCellHeight(y) <= 0))
            continue;
        std::wstring line;
        for (int x = 0; x < m_Grid.GetCols(); ++x) {
            if (x)
                line += L';';
            line += CsvField(std::wstring(m_Grid.GetCellStringQ(x, y).GetString()), L';');
        }
        line += L"\r\n";
        CString text(line.c_str());
        // The text is converted with code page 1252. The buffer belongs to the caller and is
        // released with delete[] below.
        char* bytes = CStringHelper::MakeAnsi(text, true, 1252);
        if (bytes) {
            // The write stands before "&& ok", so later lines are still written after a failure
            // while the failure is remembered.
            ok = fwrite(bytes, 1, strlen(bytes), file) == strlen(bytes) && ok;
            delete[] bytes;
        }
    }
    // Closing flushes the buffer, so a full disk may show up just here. fclose comes first in the
    // condition so that the file is closed even when a write has failed.
    return fclose(file) == 0 && ok;
}

void CDynTableSelectDialog::OnBnClickedButtonExportCsv()
{
    CString path = CXFile::GetLoadSaveFile(false, L"csv", L"", L"CSV-Dateien (*.csv)|*.csv||",
                                           OFN_OVERWRITEPROMPT, this);
    // An empty path means that no file was chosen; nothing is written or reported.
    if (path.IsEmpty())
        return;
    bool ok;
    {
        // The inner block ends the wait cursor and the indicator before a message box appears.
        CWaitCursor wait;
        CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        ok = ExportCsv(path);
    }
    if (ok)
        ::MessageBoxW(GetSafeHwnd(), L"Export abgeschlossen", L"Hinweis", MB_OK | MB_ICONINFORMATION);
    else
        ::MessageBoxW(GetSafeHwnd(), L"Fehler beim Erstellen der Exportdatei", L"Dateifehler", MB_OK | MB_ICONERROR);
}

void CDynTableSelectDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = 475;
    info->ptMinTrackSize.y = 320;
}

void CDynTableSelectDialog::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED)
        I_Layout(cx, cy);
    // The place holder has been moved by I_Layout at this point, and the grid takes over its new
    // rectangle.
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetWindosPos(&m_Placeholder);
        m_Grid.Redraw();
    }
}

void CDynTableSelectDialog::OnPaint()
{
    {
        // The DC is needed for validating the update region even though nothing is drawn with it;
        // its block ends before the buttons are redrawn.
        CPaintDC paint(this);
    }
    for (CXButton* b : {&m_OK, &m_Cancel})
        if (b->GetSafeHwnd())
            b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
