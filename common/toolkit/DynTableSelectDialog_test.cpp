#include <gtest/gtest.h>
#include "DynTableSelectDialog.h"
#include "ListGridNotify.h"
#include "StockDialogTestUtil.h"
#include <cstdio>
#include <string>

using namespace stockdialogtest;

namespace {

// The filter question answered by the test instead of the user.
class CScriptedFilterDialog : public CDynTableSelectDialog
{
public:
    using CDynTableSelectDialog::CDynTableSelectDialog;
    // Written into the filter at each question; an empty text takes the filter off again.
    CString m_strAnswer;
    // Stays empty until a filter question comes, so it also shows that a click asked nothing.
    CString m_strAskedColumn;
    void I_HandleFilterCol(FILTERINFO* filter) override
    {
        m_strAskedColumn = filter->strColumn;
        filter->strFilter = m_strAnswer;
    }
};

// The columns go in first, since the values are then set by column index. A row with fewer values
// than columns leaves its remaining cells unset.
void Fill(CQORStringTable& table, std::vector<const wchar_t*> columns, std::vector<std::vector<const wchar_t*>> rows)
{
    for (const wchar_t* c : columns)
        table.AddCol(c);
    for (auto& r : rows) {
        int row = table.InsertRow();
        for (size_t c = 0; c < r.size(); ++c)
            table.SetValue((int)c, row, r[c]);
    }
}

// Reads in binary mode, so the CR LF pairs of the export reach the comparison unchanged. A file
// that cannot be opened gives a text of its own and is not mistaken for an empty export.
std::string ReadFile(const wchar_t* path)
{
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return "(missing)";
    std::string out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

// The window handle is tested before the rows are counted, because the grid may not have been
// created yet. The count includes titles and filter line: three table rows with a filter need 5.
bool Filled(CDynTableSelectDialog& dlg, int lines)
{
    return dlg.GetGrid()->GetSafeHwnd() && dlg.GetGrid()->GetRows() >= lines;
}

void ClickFilterCell(CDynTableSelectDialog& dlg, int x)
{
    // The event may live on the stack because SendMessage returns only after the dialog has
    // handled it.
    LISTGRID_BUTTONEVENT event;
    event.x = x;
    event.y = 1;
    event.grid = dlg.GetGrid();
    ::SendMessageW(dlg.GetSafeHwnd(), WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&event);
}

} // namespace

// "AB" and "xaby" contain "ab" when case is ignored; "a b" does not, because of the blank between
// the letters.
TEST(DynTableSelectDialog, ATextFilterKeepsMatchesInAnyCaseAndTheExportLeavesOutHiddenLines)
{
    CQORStringTable table;
    Fill(table, {L"Name", L"Wert"}, {{L"AB", L"1"}, {L"xaby", L"2"}, {L"a b", L"3"}});
    CScriptedFilterDialog dlg(L"Auswahl", L"Bitte wählen", &table, nullptr, true);
    dlg.EnableFilter();
    dlg.SetFilterType(L"Name", CDynTableSelectDialog::FILTERTYPE_TEXT, nullptr);
    dlg.m_strAnswer = L"ab";
    const CString path = L"..\\tableselect_filtered.csv";
    bool done = false;
    RunModal(dlg,
             {[&] { return Filled(dlg, 5); },
              [&] {
                  CListGrid* grid = dlg.GetGrid();
                  // A filterable column without a filter text shows this caption; once a text is
                  // set, the cell shows the text instead.
                  EXPECT_EQ(L"<Filter>", std::wstring(grid->GetCellStringQ(0, 1).GetString()));
                  // Wert has no filter type: a click on its cell asks nothing.
                  ClickFilterCell(dlg, 1);
                  EXPECT_TRUE(dlg.m_strAskedColumn.IsEmpty());
                  ClickFilterCell(dlg, 0);
                  EXPECT_EQ(L"Name", std::wstring(dlg.m_strAskedColumn.GetString()));
                  EXPECT_EQ(L"ab", std::wstring(grid->GetCellStringQ(0, 1).GetString()));
                  EXPECT_GT(grid->GetCellHeight(2), 0);
                  EXPECT_GT(grid->GetCellHeight(3), 0);
                  EXPECT_EQ(0, grid->GetCellHeight(4));
                  // Exported while the filter is on. The file is read only after the dialog has
                  // closed, and still has to lack the third row although that row is shown again
                  // by then.
                  EXPECT_TRUE(dlg.ExportCsv(path));
                  EXPECT_TRUE(Snapshot(dlg, "tableselect_dialog.bmp"));
                  // An empty filter text shows every line again.
                  dlg.m_strAnswer = L"";
                  ClickFilterCell(dlg, 0);
                  EXPECT_GT(grid->GetCellHeight(4), 0);
                  Press(dlg, IDCANCEL);
                  return true;
              }},
             &done);
    EXPECT_TRUE(done);
    EXPECT_EQ("Name;Wert\r\nAB;1\r\nxaby;2\r\n", ReadFile(path));
}

// Without the leading separator "v" would slide from column C2 into C1 when the file is read back.
TEST(DynTableSelectDialog, AnEmptyFirstCellStartsItsLineWithTheSeparator)
{
    CQORStringTable table;
    Fill(table, {L"C1", L"C2"}, {{L"", L"v"}});
    CDynTableSelectDialog dlg(L"T", L"P", &table, nullptr, false);
    const CString path = L"..\\tableselect_plain.csv";
    bool done = false;
    RunModal(dlg, {[&] { return Filled(dlg, 2); },
                   [&] {
                       EXPECT_TRUE(dlg.ExportCsv(path));
                       Press(dlg, IDCANCEL);
                       return true;
                   }},
             &done);
    EXPECT_TRUE(done);
    EXPECT_EQ("C1;C2\r\n;v\r\n", ReadFile(path));
}

TEST(DynTableSelectDialog, MultipleSelectionShowsAndReturnsCheckMarksByRow)
{
    CQORStringTable table;
    Fill(table, {L"Name"}, {{L"a"}, {L"b"}, {L"c"}, {L"d"}});
    CDynTableSelectDialog dlg(L"T", L"P", &table, nullptr, true);
    dlg.EnableFilter();
    dlg.EnableMultiSelect(true);
    CWordArray preset;
    preset.Add(0);
    dlg.SetSelectedItems(preset);
    bool done = false;
    INT_PTR result = RunModal(dlg, {[&] { return Filled(dlg, 6); },
                                    [&] {
                                        CListGrid* grid = dlg.GetGrid();
                                        // Multiple selection puts the check boxes in column 0,
                                        // under a blank title.
                                        EXPECT_EQ(L" ", std::wstring(grid->GetCellStringQ(0, 0).GetString()));
                                        EXPECT_TRUE(grid->GetCheckboxCheck(0, 2));
                                        EXPECT_FALSE(grid->GetCheckboxCheck(0, 3));
                                        grid->SetCheckboxCheck(0, 5, true);
                                        Press(dlg, IDOK);
                                        return true;
                                    }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    // Fetched after the modal loop has ended, from the dialog object, which outlives its window.
    CWordArray chosen;
    dlg.GetSelectedItems(chosen);
    ASSERT_EQ(2, (int)chosen.GetSize());
    EXPECT_EQ(0, chosen[0]);
    EXPECT_EQ(3, chosen[1]);
    EXPECT_TRUE(dlg.IsSelected(3));
    EXPECT_FALSE(dlg.IsSelected(1));
}

// "X" is no column of the table and is passed over. The remaining two appear in the table's order,
// A before C, not in the order they were asked for; cell (1, 2) is therefore column C of row 1.
TEST(DynTableSelectDialog, DisplayColumnsAndSingleSelection)
{
    CQORStringTable table;
    Fill(table, {L"A", L"B", L"C"}, {{L"a0", L"b0", L"c0"}, {L"a1", L"b1", L"c1"}});
    CDynTableSelectDialog dlg(L"T", L"P", &table, nullptr, true);
    CStringArray shown;
    shown.Add(L"C");
    shown.Add(L"X");
    shown.Add(L"A");
    dlg.SetDisplayCols(shown);
    bool done = false;
    INT_PTR result = RunModal(dlg, {[&] { return Filled(dlg, 3); },
                                    [&] {
                                        CListGrid* grid = dlg.GetGrid();
                                        EXPECT_EQ(2, grid->GetCols());
                                        EXPECT_EQ(L"A", std::wstring(grid->GetCellStringQ(0, 0).GetString()));
                                        EXPECT_EQ(L"c1", std::wstring(grid->GetCellStringQ(1, 2).GetString()));
                                        grid->SelectLine(2, true, true);
                                        Press(dlg, IDOK);
                                        return true;
                                    }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, dlg.GetSelectedItem());
}

// With a null table no grid window is created, so there is no filling to wait for and the first
// step can check at once. OK still closes the dialog with IDOK, and -1 stands for no selection.
TEST(DynTableSelectDialog, WithoutATableItOpensEmptyAndReturnsMinusOne)
{
    CDynTableSelectDialog dlg(L"T", L"P", nullptr, nullptr, true);
    bool done = false;
    INT_PTR result = RunModal(dlg, {[&] {
                                  EXPECT_FALSE(dlg.GetGrid()->GetSafeHwnd());
                                  Press(dlg, IDOK);
                                  return true;
                              }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(-1, dlg.GetSelectedItem());
}

// At its opening size and after a resize the list and the buttons fill the
// window: the margins of the template stay at the right and the bottom.
TEST(DynTableSelectDialog, TheListAndTheButtonsFollowTheWindowsSize)
{
    CQORStringTable table;
    Fill(table, {L"Gr\u00F6\u00DFe", L"Wert"}, {{L"L\u00E4nge", L"1"}, {L"Breite", L"2"}});
    CDynTableSelectDialog dlg(L"Tabellenauswahl", L"Bitte eine Zeile w\u00E4hlen", &table, nullptr, true);
    bool done = false;
    // Measures the controls in the dialog's client coordinates, so the same limits hold at
    // whatever size the window has. The trace text tells in a failure message which of the two
    // sizes was being checked.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        CRect client, grid, ok, cancel, csv;
        dlg.GetClientRect(&client);
        // ASSERT_TRUE needs a function returning void and leaves only this inner lambda; the
        // checks after the call still run.
        auto place = [&](CWnd* w, CRect& r) {
            ASSERT_TRUE(w && w->GetSafeHwnd());
            w->GetWindowRect(&r);
            dlg.ScreenToClient(&r);
        };
        place(dlg.GetGrid(), grid);
        place(dlg.GetDlgItem(IDOK), ok);
        place(dlg.GetDlgItem(IDCANCEL), cancel);
        place(dlg.GetDlgItem(1061), csv);
        EXPECT_LT(client.right - grid.right, 20) << "the list reaches the right edge";
        EXPECT_LT(client.bottom - grid.bottom, 60) << "the list reaches down to the buttons";
        EXPECT_LT(grid.bottom, ok.top) << "the list ends above the buttons";
        EXPECT_LT(client.right - cancel.right, 20);
        EXPECT_LT(client.bottom - cancel.bottom, 20);
        EXPECT_EQ(ok.top, cancel.top);
        EXPECT_LT(ok.right, cancel.left);
        // The export button sits two pixels lower than OK, an offset that has to survive the
        // resize.
        EXPECT_EQ(csv.top, ok.top + 2) << "as in the template";
        EXPECT_LT(csv.left, 20);
    };
    RunModal(dlg, {[&] { return Filled(dlg, 3); },
                   [&] {
                       CRect window;
                       dlg.GetWindowRect(&window);
                       EXPECT_EQ(1024, window.Width());
                       EXPECT_EQ(500, window.Height());
                       check("at the opening size");
                       EXPECT_TRUE(Snapshot(dlg, "tableselect_layout.bmp"));
                       // The position arguments are ignored because of SWP_NOMOVE. The size
                       // message is handled before SetWindowPos returns, so the new layout can be
                       // checked directly afterwards.
                       dlg.SetWindowPos(nullptr, 0, 0, 700, 420, SWP_NOMOVE | SWP_NOZORDER);
                       check("made smaller");
                       Press(dlg, IDCANCEL);
                       return true;
                   }},
             &done);
    EXPECT_TRUE(done);
}

// The export that the Linux side reads back with python's csv module after
// iconv from code page 1252, into the folder KELMIO_TABLECSV_SAMPLE names.
TEST(TableCsvSample, Write)
{
    // A return of 0 means the variable is not set, and the test is then skipped rather than
    // failed.
    wchar_t folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"KELMIO_TABLECSV_SAMPLE", folder, MAX_PATH))
        GTEST_SKIP() << "KELMIO_TABLECSV_SAMPLE not set";
    CQORStringTable table;
    // The cells hold what needs care in the export: the separator, a line break, quotes, and
    // letters beyond ASCII for the code page. Only the success of writing is checked here.
    Fill(table, {L"Größe", L"Text"}, {{L"a;b", L"Zeile 1\r\nZeile 2"}, {L"sagt \"hallo\"", L"ä"}});
    CDynTableSelectDialog dlg(L"T", L"P", &table, nullptr, false);
    const CString path = CString(folder) + L"\\export.csv";
    bool done = false;
    RunModal(dlg, {[&] { return Filled(dlg, 3); },
                   [&] {
                       EXPECT_TRUE(dlg.ExportCsv(path));
                       Press(dlg, IDCANCEL);
                       return true;
                   }},
             &done);
    EXPECT_TRUE(done);
}
