// The stock windows with tables on the screen: the table selection, its
// search front end, the list report and the mail dialog. Each one's picture
// is saved into the build folder as the test's artefact and a few of its
// pixels compared (the progress and splash windows have theirs beside their
// other tests).
#include <gtest/gtest.h>
#include "DynTableSearchDlg.h"
#include "DynTableSelectDialog.h"
#include "MailDlg.h"
#include "NoxSettings.h"
#include "PrintSaveListDlg.h"
#include "StockDialogTestUtil.h"

using namespace stockdialogtest;

namespace {

// The checks read pixels back from the screen, so SetUp applies the screen requirement before a
// test body creates its first window.
class ScreenStockWindows : public ::testing::Test
{
protected:
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

// Takes client coordinates and hands ScreenPixel the converted screen point, so callers need not
// know where the dialog stands.
COLORREF StockWindowsScreenClientPixel(CWnd& dialog, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(dialog.GetSafeHwnd(), &p);
    return ScreenPixel(p.x, p.y);
}

// The bottom-left corner of the dialog's client area, where no control lies.
COLORREF Background(CWnd& dialog)
{
    RECT c;
    ::GetClientRect(dialog.GetSafeHwnd(), &c);
    // The bottom of a client rectangle is exclusive: with a height of 300 the last pixel row is
    // 299, and this reads row 298.
    return StockWindowsScreenClientPixel(dialog, 2, c.bottom - 2);
}

// A cell's rectangle on the screen (no scrolling in these tests).
RECT CellOnScreen(CQorGrid& grid, int x, int y)
{
    // A RECT is laid out as two POINTs, hence the count of 2 for MapWindowPoints; the null target
    // window stands for the screen.
    CRect r = grid.GetCellPointer(x, y)->GetCellRect();
    ::MapWindowPoints(grid.GetGridWnd()->GetSafeHwnd(), nullptr, (POINT*)&r, 2);
    return r;
}

// The part of a cell that the grid shows, less a margin of two pixels.
RECT ShownCellInside(CQorGrid& grid, int x, int y)
{
    // Cell and client area are both brought to screen coordinates before they are intersected. A
    // wholly visible cell of 100 by 20 pixels shrinks to 96 by 16, which keeps its edges out of
    // the colour counts.
    RECT cell = CellOnScreen(grid, x, y), client, shown = {};
    HWND drawing = grid.GetGridWnd()->GetSafeHwnd();
    ::GetClientRect(drawing, &client);
    ::MapWindowPoints(drawing, nullptr, (POINT*)&client, 2);
    ::IntersectRect(&shown, &cell, &client);
    ::InflateRect(&shown, -2, -2);
    return shown;
}

// How many pixels of the screen rectangle have the colour.
int CountOnScreen(const RECT& r, COLORREF colour)
{
    // The device context of the whole screen takes the rectangle's coordinates as they are. Right
    // and bottom are exclusive, as in Area, so a rectangle filled with one colour gives a count
    // equal to its area.
    HDC screen = ::GetDC(nullptr);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += ::GetPixel(screen, x, y) == colour;
    ::ReleaseDC(nullptr, screen);
    return n;
}

int Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }

// A point of the grid's drawing window below its last line.
COLORREF BelowTheLines(CQorGrid& grid, int lastLine)
{
    // Takes the point halfway between the last line and the window's lower edge: with the line
    // ending at 140 and the window at 340 it reads row 240. The lines must therefore leave free
    // space below them, or the point hits something else than the empty grid.
    RECT last = CellOnScreen(grid, 0, lastLine);
    RECT window;
    ::GetWindowRect(grid.GetGridWnd()->GetSafeHwnd(), &window);
    int y = (last.bottom + window.bottom) / 2;
    return ScreenPixel(last.left + 5, y);
}

} // namespace

// The steps given to RunModal work on the open dialog and put what they see into locals; the
// comparisons follow once the dialog has closed.
TEST_F(ScreenStockWindows, TableSelection)
{
    CNoxSettings look;
    CQORStringTable table;
    table.AddCol(L"Name");
    table.AddCol(L"Wert");
    for (const wchar_t* name : {L"Öldruck", L"Drehzahl", L"Kühlmittel"}) {
        int row = table.InsertRow();
        table.SetValue(0, row, name);
        table.SetValue(1, row, L"1");
    }
    CDynTableSelectDialog dlg(L"Signal wählen", L"Bitte wählen Sie ein Signal:", &table, nullptr, true);
    dlg.EnableFilter();
    // Name alone gets a filter, which leaves Wert as the column whose cell in the filter line must
    // look inactive.
    dlg.SetFilterType(L"Name", CDynTableSelectDialog::FILTERTYPE_TEXT, nullptr);
    COLORREF background = 0;
    int inactive = 0, area = 0, selected = 0, selectedArea = 0;
    COLORREF selection = 0;
    bool saved = false;
    // Five lines are the three table rows plus two above them, the filter line being number 1. The
    // picture has to wait until they are there.
    RunModal(dlg, {[&] { return dlg.GetGrid()->GetRows() >= 5; },
                   [&] {
                       CListGrid* grid = dlg.GetGrid();
                       grid->SelectLine(3, true, true);
                       selection = grid->GetSelectionColor();
                       // Picture and pixels are taken after the selection is set and before
                       // Cancel, while the dialog still stands on the screen.
                       saved = Snapshot(dlg, "stock_tableselect.bmp");
                       background = Background(dlg);
                       // Wert has no filter: its cell of the filter line is grey.
                       RECT cell = ShownCellInside(*grid, 1, 1);
                       inactive = CountOnScreen(cell, look.Col_InactiveArea);
                       area = Area(cell);
                       RECT chosen = ShownCellInside(*grid, 1, 3);
                       selected = CountOnScreen(chosen, selection);
                       selectedArea = Area(chosen);
                       Press(dlg, IDCANCEL);
                       return true;
                   }});
    EXPECT_TRUE(saved);
    EXPECT_EQ(look.Col_MainBackground, background);
    // With an empty rectangle both numbers would be 0 and the next comparison would pass without
    // having looked at a pixel.
    ASSERT_GT(area, 0);
    EXPECT_EQ(area, inactive);
    // The chosen line in the selection colour, apart from its text.
    ASSERT_GT(selectedArea, 0);
    // The text takes up part of the cell and its smoothed edges have mixed colours, so more than
    // half is asked for instead of the full area.
    EXPECT_GT(selected, selectedArea / 2);
}

// Follows a search through the front end: the dialog sends the typed text to the receiver window,
// the receiver adds a row to the result table, and the dialog's grid shows it.
TEST_F(ScreenStockWindows, TableSearch)
{
    // Answers every search with one hit.
    class CReceiver : public CWnd
    {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_DYNTABLESEARCH_QUERY) {
                // For this message lParam carries the result table and wParam the address of the
                // search text; the casts hold for no other message.
                CQORStringTable* hits = (CQORStringTable*)lParam;
                int row = hits->InsertRow();
                hits->SetValue(0, row, *(CString*)wParam);
                hits->SetValue(1, row, L"Überdruck im Kreis 2");
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } receiver;
    // WS_POPUP without WS_VISIBLE keeps the receiver hidden; it is there to be sent messages. It
    // must have its window before the dialog runs.
    ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"Empfänger", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CStringArray columns;
    columns.Add(L"Code");
    columns.Add(L"Beschreibung");
    CDynTableSearchDlg dlg(&receiver, L"Fehler suchen", L"Suchtext eingeben", L"Filter:", columns, nullptr);
    COLORREF background = 0, below = 0, master = 0, hitColour = 0;
    int hit = 0, hitArea = 0;
    bool saved = false;
    // Three steps: enter the text and press Search, wait for two lines (the headings and the one
    // hit), then measure.
    RunModal(dlg, {[&] {
                       ::SetWindowTextW(Item(dlg, CDynTableSearchDlg::IDC_SEARCHTEXT), L"P0815");
                       Press(dlg, CDynTableSearchDlg::IDC_SEARCH);
                       return true;
                   },
                   [&] { return dlg.GetGrid()->GetRows() >= 2; },
                   [&] {
                       CListGrid* grid = dlg.GetGrid();
                       saved = Snapshot(dlg, "stock_tablesearch.bmp");
                       background = Background(dlg);
                       below = BelowTheLines(*grid, 1);
                       master = grid->GetMasterBkColor();
                       // The hit's line in its cells' colour, apart from the text.
                       hitColour = grid->GetCellBkColor(1, 1);
                       RECT cell = ShownCellInside(*grid, 1, 1);
                       hit = CountOnScreen(cell, hitColour);
                       hitArea = Area(cell);
                       // The receiver copied the search text into column 0, so finding it here
                       // shows that the text went out and the answer came back.
                       EXPECT_EQ(L"P0815", std::wstring(grid->GetCellStringQ(0, 1).GetString()));
                       Press(dlg, IDCANCEL);
                       return true;
                   }});
    // The dialog was given the receiver's address, so the receiver's window goes after the modal
    // run has ended.
    receiver.DestroyWindow();
    EXPECT_TRUE(saved);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), background);
    EXPECT_EQ(master, below);
    // If the hit had the grid's empty colour, the count below could not tell a drawn line from
    // bare background.
    EXPECT_NE(master, hitColour);
    ASSERT_GT(hitArea, 0);
    EXPECT_GT(hit, hitArea / 2);
}

TEST_F(ScreenStockWindows, ListReport)
{
    CNoxSettings look;
    // Fills the list when the dialog asks.
    class CReceiver : public CWnd
    {
    public:
        // Dialog and receiver need each other: the receiver is made first because the dialog's
        // constructor takes its address, and this pointer is set afterwards. Until then the null
        // check makes WindowProc pass the request on.
        CPrintSaveListDlg* dialog = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The number must be the one passed to the dialog's constructor below, WM_APP + 31.
            if (message == WM_APP + 31 && wParam == CPrintSaveListDlg::NOTIFY_FILL && dialog) {
                CListGrid* list = dialog->GetList();
                for (const wchar_t* text : {L"Überspannung", L"Unterspannung"}) {
                    int line = list->InsertDataLine(-1);
                    list->SetCellText(0, line, text);
                }
                list->Redraw();
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } receiver;
    ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"Empfänger", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CPrintSaveListDlg dlg(L"Fehlerspeicher", L"Einträge des Steuergeräts", true, true, WM_APP + 31, &receiver,
                          nullptr);
    receiver.dialog = &dlg;
    COLORREF background = 0, below = 0, master = 0;
    int rows = 0;
    bool saved = false;
    // Three lines are the two entries filled in by the receiver and one line above them.
    RunModal(dlg, {[&] { return dlg.GetList()->GetRows() >= 3; },
                   [&] {
                       CListGrid* list = dlg.GetList();
                       rows = list->GetRows();
                       saved = Snapshot(dlg, "stock_listreport.bmp");
                       background = Background(dlg);
                       below = BelowTheLines(*list, rows - 1);
                       master = list->GetMasterBkColor();
                       Press(dlg, IDOK);
                       return true;
                   }});
    receiver.DestroyWindow();
    EXPECT_TRUE(saved);
    EXPECT_EQ(3, rows);
    EXPECT_EQ(look.Col_MainBackground, background);
    EXPECT_EQ(master, below);
}

TEST_F(ScreenStockWindows, MailDialog)
{
    CNoxSettings look;
    CMailDlg dlg(false, false, nullptr);
    dlg.SetTitle(L"Servicemeldung");
    dlg.SetVon(L"Werkstatt", L"werkstatt@example.de:Werkstatt");
    dlg.AddAn(L"A", L"a@example.de");
    dlg.SetBetreff(L"Fehlerspeicher");
    dlg.SetContent(L"Grüße aus der Werkstatt");
    dlg.AddAttachement(L"log.txt", L"C:\\daten\\log.txt");
    COLORREF background = 0;
    int white = 0, area = 0;
    bool saved = false;
    // One step is enough here, since the fields were filled before the dialog opened and no answer
    // has to be waited for.
    RunModal(dlg, {[&] {
                 saved = Snapshot(dlg, "stock_mail.bmp");
                 background = Background(dlg);
                 // The subject field, apart from its text, in the window colour.
                 RECT subject;
                 ::GetWindowRect(Item(dlg, CMailDlg::IDC_SUBJECT), &subject);
                 ::InflateRect(&subject, -3, -3);
                 // Three pixels less on every side leave the field's border out, so what differs
                 // from the window colour is the text.
                 white = CountOnScreen(subject, ::GetSysColor(COLOR_WINDOW));
                 area = Area(subject);
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_TRUE(saved);
    EXPECT_EQ(look.Col_MainBackground, background);
    ASSERT_GT(area, 0);
    EXPECT_GT(white, area / 2);
}
