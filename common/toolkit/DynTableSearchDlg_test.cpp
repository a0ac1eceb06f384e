/*
 * Tests the search dialog from the outside, through its controls and messages while it runs
 * modally. A receiver window answers each query with two made-up hits, so the grid's lines and the
 * returned texts can be foretold from the search text. The step functions act on the open dialog
 * and hand over to one another; results are checked after RunModal returns. The last test measures
 * the controls' places before and after a resize.
 */
#include <gtest/gtest.h>
#include "DynTableSearchDlg.h"
#include "StockDialogTestUtil.h"

using namespace stockdialogtest;

namespace {

// Answers the search with two hits per search text and records the texts.
class CSearchReceiver : public CWnd
{
public:
    std::vector<std::wstring> m_Searches;
    // Takes the query before MFC's own dispatch, so the class needs no message map; other messages
    // go on to CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DYNTABLESEARCH_QUERY) {
            // Copied, because wParam points to a local string of the dialog that ends with the
            // search.
            CString text = *(CString*)wParam;
            m_Searches.push_back(text.GetString());
            CQORStringTable* hits = (CQORStringTable*)lParam;
            for (int i = 1; i <= 2; ++i) {
                // The text "P01" becomes the rows "P01-1" and "P01-2", each with its own
                // description.
                int row = hits->InsertRow();
                hits->SetValue(0, row, text + CString(i == 1 ? L"-1" : L"-2"));
                hits->SetValue(1, row, i == 1 ? L"Überdruck" : L"Unterspannung");
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CStringArray& Columns()
{
    // Static because the dialog's constructor takes a non-const reference; it is refilled on each
    // call, so repeated use does not pile up columns.
    static CStringArray columns;
    columns.RemoveAll();
    columns.Add(L"Code");
    columns.Add(L"Beschreibung");
    return columns;
}

} // namespace

TEST(DynTableSearchDlg, TheSearchMessageFillsTheGridAndOkNeedsALine)
{
    CSearchReceiver receiver;
    // A real window is needed: the dialog checks the receiver's handle before it sends the query.
    ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"Empfänger", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CDynTableSearchDlg dlg(&receiver, L"Fehler suchen", L"Suchtext eingeben", L"Filter:", Columns(), nullptr);
    bool done = false;
    INT_PTR result = RunModal(
        dlg,
        {[&] {
             EXPECT_EQ(L"Fehler suchen", Text(dlg.GetSafeHwnd()));
             EXPECT_EQ(L"Suchtext eingeben", Text(Item(dlg, CDynTableSearchDlg::IDC_PROMPT)));
             ::SetWindowTextW(Item(dlg, CDynTableSearchDlg::IDC_SEARCHTEXT), L"P01");
             Press(dlg, CDynTableSearchDlg::IDC_SEARCH);
             return true;
         },
         [&] {
             CListGrid* grid = dlg.GetGrid();
             // The title line and two hits make 3 lines.
             EXPECT_EQ(3, grid->GetRows());
             EXPECT_EQ(L"P01-1", std::wstring(grid->GetCellStringQ(0, 1).GetString()));
             EXPECT_EQ(L"Unterspannung", std::wstring(grid->GetCellStringQ(1, 2).GetString()));
             // OK without a chosen line keeps the dialog open.
             Press(dlg, IDOK);
             return true;
         },
         [&] {
             EXPECT_TRUE(Shown(dlg));
             // Enter in the search field searches again and replaces the hits.
             ::SetWindowTextW(Item(dlg, CDynTableSearchDlg::IDC_SEARCHTEXT), L"U12");
             ::SetFocus(Item(dlg, CDynTableSearchDlg::IDC_SEARCHTEXT));
             // The key is posted, not sent, because PreTranslateMessage sees messages taken from
             // the queue; the result is therefore checked in the next step.
             HWND edit = Item(dlg, CDynTableSearchDlg::IDC_SEARCHTEXT);
             ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
             return true;
         },
         [&] {
             CListGrid* grid = dlg.GetGrid();
             // Still 3 lines and not 5: the second search has replaced the first one's hits.
             EXPECT_EQ(3, grid->GetRows());
             EXPECT_EQ(L"U12-1", std::wstring(grid->GetCellStringQ(0, 1).GetString()));
             EXPECT_TRUE(Snapshot(dlg, "tablesearch_dialog.bmp"));
             grid->SelectLine(2, true, true);
             Press(dlg, IDOK);
             return true;
         }},
        &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    // One query per search in the order made; pressing OK without a line has sent none.
    EXPECT_EQ((std::vector<std::wstring>{L"P01", L"U12"}), receiver.m_Searches);
    EXPECT_EQ(1, dlg.GetSelectedItem());
    EXPECT_EQ(L"U12-2", std::wstring(dlg.GetSelectedField(0).GetString()));
    EXPECT_EQ(L"Unterspannung", std::wstring(dlg.GetSelectedField(1).GetString()));
    EXPECT_TRUE(dlg.GetSelectedField(2).IsEmpty());
}

TEST(DynTableSearchDlg, WithoutAReceiverTheGridStaysEmptyAndCancelReturnsNoHit)
{
    CDynTableSearchDlg dlg(nullptr, L"T", L"P", L"Filter:", Columns(), nullptr);
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   // With no receiver the hit table stays empty, so the title line
                                   // alone remains.
                                   Press(dlg, CDynTableSearchDlg::IDC_SEARCH);
                                   return true;
                               },
                               [&] {
                                   EXPECT_EQ(1, dlg.GetGrid()->GetRows());
                                   Press(dlg, IDCANCEL);
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDCANCEL, result);
    // -1 is the constructor's value, which cancelling leaves untouched.
    EXPECT_EQ(-1, dlg.GetSelectedItem());
}

// At its opening size and after a resize the list and the buttons fill the
// window: the margins of the template stay at the right and the bottom, and
// the search field stays beside its label.
TEST(DynTableSearchDlg, TheListAndTheButtonsFollowTheWindowsSize)
{
    CDynTableSearchDlg dlg(nullptr, L"Fehler suchen", L"Suchtext eingeben", L"Filter:", Columns(), nullptr);
    bool done = false;
    // Empty until the first check stores the search field's place; the later check compares
    // against it.
    CRect field0;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        CRect client, grid, ok, cancel, search, field;
        dlg.GetClientRect(&client);
        // Gives a window's rectangle in client coordinates of the dialog, so that it can be
        // compared with the client area. A failed ASSERT_TRUE leaves just this lambda, not the
        // whole test.
        auto place = [&](HWND w, CRect& r) {
            ASSERT_TRUE(w && ::IsWindow(w));
            ::GetWindowRect(w, &r);
            dlg.ScreenToClient(&r);
        };
        place(dlg.GetGrid()->GetSafeHwnd(), grid);
        place(Item(dlg, IDOK), ok);
        place(Item(dlg, IDCANCEL), cancel);
        place(Item(dlg, CDynTableSearchDlg::IDC_SEARCH), search);
        place(Item(dlg, CDynTableSearchDlg::IDC_SEARCHTEXT), field);
        EXPECT_LT(client.right - grid.right, 20) << "the list reaches the right edge";
        // The bottom margin allowed is wider than the right one because the row of buttons lies
        // below the list.
        EXPECT_LT(client.bottom - grid.bottom, 60) << "the list reaches down to the buttons";
        EXPECT_LT(grid.bottom, ok.top) << "the list ends above the buttons";
        EXPECT_LT(client.right - cancel.right, 20);
        EXPECT_LT(client.bottom - cancel.bottom, 20);
        EXPECT_LT(ok.right, cancel.left);
        // Both buttons move down by the same amount, so their offset of 2 from the template must
        // survive any resize.
        EXPECT_EQ(search.top, ok.top + 2) << "as in the template";
        EXPECT_LT(search.left, 20);
        if (field0.IsRectEmpty())
            field0 = field;
        EXPECT_EQ(field0, field) << "the search field stays beside its label";
    };
    RunModal(dlg, {[&] {
                       CRect window;
                       dlg.GetWindowRect(&window);
                       // OnInitDialog sets this height whatever the columns need.
                       EXPECT_EQ(500, window.Height());
                       check("at the opening size");
                       EXPECT_TRUE(Snapshot(dlg, "tablesearch_layout.bmp"));
                       // SetWindowPos delivers WM_SIZE before it returns, so the new layout can be
                       // checked at once.
                       dlg.SetWindowPos(nullptr, 0, 0, window.Width() + 300, 620, SWP_NOMOVE | SWP_NOZORDER);
                       check("made larger");
                       Press(dlg, IDCANCEL);
                       return true;
                   }},
             &done);
    EXPECT_TRUE(done);
}
