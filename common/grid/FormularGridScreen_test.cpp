// Pictures on the display: a form built from the fixture script with
// loaded values (artefact formular.bmp in the build folder) and a list
// grid with its filter line and a text filter applied (listfilter.bmp).
// Screen suites: they run in the screen case.
#include "GridTestUtil.h"
#include "FormularGrid.h"
#include "DBResultTable.h"
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Turns the UTF-8 bytes into UTF-16 in two passes, the first call only asking for the length. A
// file that cannot be opened gives an empty string and no error here, so the failure shows up in
// whatever uses the text.
CString Fixture(const char* name)
{
    std::ifstream in(std::string(KELMIO_TESTDATA "/grid/") + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string utf8 = bytes.str();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring wide((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], n);
    return CString(wide.c_str());
}

// Reads the display itself, so a window lying on top changes the answer. Off the screen GetPixel
// gives CLR_INVALID, whose red part is 255, so DarkPixels does not count such a point.
COLORREF ScreenPixel(CPoint p)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// Screen position of a point dx, dy inside a cell. The cell must exist, since its pointer is used
// unchecked.
CPoint At(CQorGrid& grid, int x, int y, int dx, int dy)
{
    CQorGridCell* cell = grid.GetCellPointer(x, y);
    POINT p = {cell->GetPosX() + dx, cell->GetPosY() + dy};
    ::ClientToScreen(grid.GetGridWnd()->GetSafeHwnd(), &p);
    return CPoint(p.x, p.y);
}

// Dark pixels (red below 80) in a rectangle of a cell.
int DarkPixels(CQorGrid& grid, int x, int y, CRect r)
{
    // The right and bottom edges are excluded: CRect(4, 2, 80, 18) covers 76 by 16, or 1216,
    // pixels.
    int dark = 0;
    for (int py = r.top; py < r.bottom; ++py)
        for (int px = r.left; px < r.right; ++px)
            dark += GetRValue(ScreenPixel(At(grid, x, y, px, py))) < 80;
    return dark;
}

// Answers WM_GETFONT with its own font, which the default window procedure would not do. The font
// has to be created before a child asks for it, so the tests call CreateFont ahead of CreateEx.
class CFontOwner : public CWnd
{
public:
    CFont font;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETFONT)
            return (LRESULT)font.GetSafeHandle();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives the same single record whatever is asked. The values go in by position, so their order has
// to fit the order of the bound fields in the fixture script.
bool LoadRecord(CFormularGrid*, CDBResultTable* table, CString, void*)
{
    const wchar_t* values[] = {L"Motorsteuerung Süd", L"1234,5", L"B2", L"ja", L"2024-03-01 10:20:30"};
    for (int c = 0; c < 5; ++c) {
        CString name;
        name.Format(L"FLDCNT_%d", c);
        table->AddCol(name);
    }
    table->InsertRow();
    for (int c = 0; c < 5; ++c)
        table->SetValue(c, 0, values[c]);
    return true;
}

} // namespace

TEST(ScreenFormularGrid, PictureOfAFormFromTheFixtureScript)
{
    GRID_REQUIRE_SCREEN();
    CFontOwner owner;
    owner.font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Steuergerät", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 720, 300,
                               nullptr, nullptr));
    CWnd placeholder;
    ASSERT_TRUE(placeholder.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 690, 250), &owner, 1040));
    CFormularGrid form;
    ASSERT_TRUE(form.CreateFromScript(&placeholder, 4040, Fixture("form_ecu.txt"), false));
    form.SetCallbackQuery(LoadRecord, nullptr);
    // A group of fields is queried only once its filter has a value, so this comes before
    // SetValues.
    form.SetFilterValue(L"7", L"WERKSTATT", L"ECU", L"");
    form.SetValues();
    ::SetForegroundWindow(owner.GetSafeHwnd());
    form.Redraw();
    // The checks below read the display, so painting must have reached it first; GdiFlush then
    // sends off this thread's batched GDI calls.
    Settle(300);
    ::GdiFlush();
    RECT r;
    ::GetWindowRect(owner.GetSafeHwnd(), &r);
    // Saved ahead of the checks, so the picture is there to look at when one of them fails.
    EXPECT_TRUE(SaveScreenBmp("..\\formular.bmp", r));

    CFormularGrid::FIELDINFO& name = *form.GetItem(1);
    EXPECT_EQ(name.x, 2);
    EXPECT_EQ(name.y, 3);
    // The record holds 2024-03-01 10:20:30; the default date form DD.MM.YYYY reorders it and drops
    // the time.
    EXPECT_EQ(CString(L"01.03.2024"), form.GetCellStringQ(form.GetItem(5)->x, form.GetItem(5)->y));
    // The edit cell on the window colour, the form around it in the face
    // colour; the value cell's frame in the profile's border colour.
    EXPECT_EQ(ScreenPixel(At(form, 2, 3, form.GetCellWidth(2) - 6, 10)), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ScreenPixel(At(form, 0, 2, 5, 5)), ::GetSysColor(COLOR_BTNFACE));
    CNoxSettings look;
    EXPECT_EQ(ScreenPixel(At(form, 2, 3, form.GetCellWidth(2) / 2, 0)), look.Col_BorderColor);
    // Text in the label, the value and the headline.
    EXPECT_GT(DarkPixels(form, 1, 3, CRect(4, 2, 80, 18)), 10);
    EXPECT_GT(DarkPixels(form, 2, 3, CRect(2, 2, 100, 18)), 10);
    EXPECT_GT(DarkPixels(form, 0, 1, CRect(4, 0, 120, form.GetCellHeight(1))), 60);
    form.DestroyWindow();
    owner.DestroyWindow();
}

TEST(ScreenListGridFilter, PictureOfAListFilteredByText)
{
    GRID_REQUIRE_SCREEN();
    CFontOwner owner;
    owner.font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Signale", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 480, 260, nullptr,
                               nullptr));
    CListGrid grid;
    CStringArray titles;
    titles.Add(L"Signal");
    titles.Add(L"Wert");
    ASSERT_TRUE(grid.Create(CRect(10, 10, 460, 210), &owner, 4041, titles, true));
    const COLORREF active = RGB(255, 250, 220), inactive = RGB(200, 200, 200), text = RGB(0, 0, 160);
    const int filterLine = grid.MakeFilterGrid(active, inactive, text);
    grid.SetCellWidth(0, 220);
    grid.SetCellWidth(1, 200);
    const wchar_t* names[] = {L"Öltemperatur", L"Kühlmitteldruck", L"Öldruck", L"Drehzahl Lüfter"};
    const wchar_t* values[] = {L"87 °C", L"1,8 bar", L"3,2 bar", L"2400 1/min"};
    for (int i = 0; i < 4; ++i) {
        // The new lines follow the filter line in this order, so name i stands on filterLine + 1 +
        // i.
        const int line = grid.InsertDataLine(-1);
        grid.SetCellText(0, line, names[i]);
        grid.SetCellText(1, line, values[i]);
    }
    CListGrid::FILTERDATA data;
    data.active = true;
    grid.SetFilterData(0, data);
    grid.SetCellTextQuick(0, filterLine, L"öl");
    grid.FilterContent(true);
    ::SetForegroundWindow(owner.GetSafeHwnd());
    Settle(300);
    ::GdiFlush();
    RECT r;
    ::GetWindowRect(owner.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\listfilter.bmp", r));

    // A filtered-out line stays in the grid with height 0. The text "öl" matches Öltemperatur and
    // Öldruck despite the capital; Kühlmitteldruck at + 2 and Drehzahl Lüfter at + 4 do not
    // contain it.
    EXPECT_EQ(grid.GetCellHeight(filterLine + 2), 0);
    EXPECT_EQ(grid.GetCellHeight(filterLine + 4), 0);
    const int cx = grid.GetCellWidth(0);
    // The active filter cell, the funnel in black, the inactive cell.
    EXPECT_EQ(ScreenPixel(At(grid, 0, filterLine, cx - 40, 8)), active);
    EXPECT_EQ(ScreenPixel(At(grid, 0, filterLine, cx - 27 + 3, 9)), RGB(0, 0, 0));
    EXPECT_EQ(ScreenPixel(At(grid, 1, filterLine, 60, 8)), inactive);
    // The filter text drawn in its colour.
    int blue = 0;
    for (int x = 2; x < 40; ++x)
        for (int y = 2; y < 14; ++y) {
            const COLORREF c = ScreenPixel(At(grid, 0, filterLine, x, y));
            // The text colour has blue 160 and red 0 and is counted; the cell's own colour has
            // blue 220 but red 255 and is not.
            blue += GetBValue(c) > 120 && GetRValue(c) < 120;
        }
    EXPECT_GT(blue, 5);
    grid.DestroyWindow();
    owner.DestroyWindow();
}
