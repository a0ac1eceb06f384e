// Scrolling the grid by pixels with a frozen row and line: the shifted
// memory picture against a fresh full pass, bringing lines and rows into
// view, the wheel; the themed and classic looks of control cells; and the
// picture of a grid with a cell of every kind as a test artefact.
#include "GridTestUtil.h"
#include "ToolkitInputTestUtil.h"
#include "QorGrid.h"
#include "QorXScrollBar.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace {

// Writes down what the wheel hooks see.
class CWheelGrid : public CQorGrid
{
public:
    CPoint wheelPoint{-2, -2};
    int vscrolls = 0;
    void GridMouseWheel(UINT flags, short delta, CPoint point) override
    {
        wheelPoint = point;
        CQorGrid::GridMouseWheel(flags, delta, point);
    }
    void GridVScroll() override { ++vscrolls; }
    int hscrolls = 0;
    void GridHScroll() override { ++hscrolls; }
};

// Ten rows of 90 pixels and thirty lines of 25 on a hidden window of
// 480 x 360: both bars, one frozen row and one frozen line.
struct ScrollGrid
{
    gridtest::HiddenHost host;
    CWheelGrid grid;

    bool Open()
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(10, 30);
        for (int x = 0; x < 10; ++x)
            grid.SetCellWidth(x, 90);
        for (int y = 0; y < 30; ++y)
            grid.SetCellHeight(y, 25);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 30; ++y) {
                CString text;
                text.Format(L"Z %d/%d", x, y);
                grid.SetCellText(x, y, text);
                if (x == 0 || y == 0)
                    grid.SetCellBkColor(x, y, y == 0 ? RGB(200, 200, 200) : RGB(255, 255, 200));
                // Some cells straddle the band edges in every position.
                if ((x + y) % 3 == 0)
                    grid.SetCellBkColor(x, y, RGB(220, 235, 255));
            }
        grid.SetFrozen(1, 1);
        grid.Redraw();
        return grid.GetMainDC() && grid.GetHScrollBar() && grid.GetVScrollBar();
    }
    gridtest::Picture Picture()
    {
        CRect client;
        grid.GetGridWnd()->GetClientRect(&client);
        return gridtest::Grab(grid.GetMainDC()->GetSafeHdc(), client);
    }
    int ScrollX()
    {
        int x, y;
        grid.GetScrollPosition(x, y);
        return x;
    }
    int ScrollY()
    {
        int x, y;
        grid.GetScrollPosition(x, y);
        return y;
    }
    void Send(UINT message, UINT code, UINT pos = 0)
    {
        CQorXScrollBar* bar = message == WM_VSCROLL ? grid.GetVScrollBar() : grid.GetHScrollBar();
        grid.SendMessage(message, MAKEWPARAM(code, pos), (LPARAM)bar->GetSafeHwnd());
    }
    int Page(bool vertical)
    {
        SCROLLINFO info = {sizeof(info), SIF_PAGE};
        (vertical ? grid.GetVScrollBar() : grid.GetHScrollBar())->GetScrollInfo(&info);
        return (int)info.nPage;
    }
};

// ---- the shifted picture against a full pass -------------------------------------

TEST(ScreenGridScroll, ShiftedPictureEqualsAFullRepaint)
{
    GRID_REQUIRE_SCREEN();
    ScrollGrid g;
    ASSERT_TRUE(g.Open());
    struct Step
    {
        UINT message, code, pos;
        const char* name;
    } steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, "line down"},   {WM_VSCROLL, SB_LINEDOWN, 0, "line down again"},
        {WM_VSCROLL, SB_PAGEDOWN, 0, "page down"},   {WM_VSCROLL, SB_THUMBPOSITION, 137, "thumb to 137"},
        {WM_VSCROLL, SB_LINEUP, 0, "line up"},       {WM_VSCROLL, SB_PAGEUP, 0, "page up"},
        {WM_HSCROLL, SB_LINERIGHT, 0, "line right"}, {WM_HSCROLL, SB_PAGERIGHT, 0, "page right"},
        {WM_HSCROLL, SB_THUMBPOSITION, 55, "thumb to 55"}, {WM_HSCROLL, SB_LINELEFT, 0, "line left"},
        {WM_VSCROLL, SB_THUMBPOSITION, 3, "thumb to 3"},
    };
    for (const Step& step : steps) {
        const int x0 = g.ScrollX(), y0 = g.ScrollY();
        g.Send(step.message, step.code, step.pos);
        int expected = step.message == WM_VSCROLL ? y0 : x0;
        switch (step.code) {
        case SB_LINEDOWN: expected += 20; break;
        case SB_LINEUP: expected -= 20; break;
        case SB_PAGEDOWN: expected += g.Page(step.message == WM_VSCROLL); break;
        case SB_PAGEUP: expected -= g.Page(step.message == WM_VSCROLL); break;
        case SB_THUMBPOSITION: expected = (int)step.pos; break;
        }
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
        (step.message == WM_VSCROLL ? g.grid.GetVScrollBar() : g.grid.GetHScrollBar())->GetScrollInfo(&info);
        expected = std::max(0, std::min(expected, info.nMax - (int)info.nPage));
        EXPECT_EQ(step.message == WM_VSCROLL ? g.ScrollY() : g.ScrollX(), expected) << step.name;
        gridtest::Picture shifted = g.Picture();
        g.grid.ArangeContent();
        gridtest::Picture full = g.Picture();
        EXPECT_TRUE(shifted == full) << step.name << ": first difference " << shifted.FirstDifference(full);
    }
    // The frozen corner and the frozen title line stayed in place.
    gridtest::Picture now = g.Picture();
    EXPECT_EQ(now.At(80, 12), RGB(220, 235, 255)) << "corner cell 0/0";
    EXPECT_EQ(now.At(100 + 2, 12), RGB(200, 200, 200)) << "title line";
}

// ---- bringing lines and rows into view ---------------------------------------------

TEST(GridScrollTo, LinesFollowTheirRules)
{
    ScrollGrid g;
    ASSERT_TRUE(g.Open());
    CRect client;
    g.grid.GetGridWnd()->GetClientRect(&client);
    const int H = client.Height();

    g.grid.ScrollToLine(0); // frozen
    EXPECT_EQ(g.ScrollY(), 0);
    g.grid.ScrollToLine(5); // wholly visible already
    EXPECT_EQ(g.ScrollY(), 0);
    g.grid.ScrollToLine(20); // below: its bottom meets the window's bottom
    EXPECT_EQ(g.ScrollY(), 21 * 25 - H);
    CRect line = g.grid.GetVisualCellRect(3, 20);
    EXPECT_EQ(line.bottom, H);
    g.grid.ScrollToLine(4); // above the first visible line: right under the frozen line
    EXPECT_EQ(g.ScrollY(), 3 * 25);
    EXPECT_EQ(g.grid.GetVisualCellRect(3, 4).top, 25);
    g.grid.ScrollToLine(1); // positions 0 to 2: the bottom rule, the top fits
    EXPECT_EQ(g.ScrollY(), 0);
    g.grid.ScrollToLine(30); // outside
    g.grid.ScrollToLine(-1);
    EXPECT_EQ(g.ScrollY(), 0);
    EXPECT_EQ(g.grid.GetVScrollBar()->GetScrollPos(), 0);
}

TEST(GridScrollTo, RowsStayInsideTheBarRange)
{
    ScrollGrid g;
    ASSERT_TRUE(g.Open());
    CRect client;
    g.grid.GetGridWnd()->GetClientRect(&client);
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    g.grid.GetHScrollBar()->GetScrollInfo(&info);
    const int limit = info.nMax - (int)info.nPage;

    g.grid.ScrollToRow(0); // frozen
    EXPECT_EQ(g.ScrollX(), 0);
    g.grid.ScrollToRow(2); // visible
    EXPECT_EQ(g.ScrollX(), 0);
    g.grid.ScrollToRow(6); // right of the window: its right edge at the window's
    EXPECT_EQ(g.ScrollX(), 7 * 90 - client.Width());
    g.grid.ScrollToRow(9); // the last row: never beyond the bar's maximum minus its page
    EXPECT_EQ(g.ScrollX(), std::min(10 * 90 - client.Width(), limit));
    EXPECT_LE(g.ScrollX(), limit);
    EXPECT_EQ(g.grid.GetHScrollBar()->GetScrollPos(), g.ScrollX());
    g.grid.ScrollToRow(4); // left of the first visible row: right of the frozen row
    EXPECT_EQ(g.ScrollX(), 3 * 90);
    EXPECT_EQ(g.grid.GetVisualCellRect(4, 5).left, 90);
}

TEST(GridScrollWheel, OneNotchMovesByTheScrollSpeed)
{
    ScrollGrid g;
    ASSERT_TRUE(g.Open());
    struct Case
    {
        short delta;
        int expected;
    } cases[] = {{-120, 20}, {-240, 40}, {0, 60}, {120, 40}, {240, 20}, {120, 0}, {120, 0}};
    for (const Case& c : cases) {
        g.grid.EventMouseWheel(0, c.delta, CPoint(200, 150));
        EXPECT_EQ(g.ScrollY(), c.expected) << c.delta;
        EXPECT_EQ(g.grid.GetVScrollBar()->GetScrollPos(), c.expected);
    }
    EXPECT_EQ(g.grid.vscrolls, 7);
    // The point reaches the hook in the hit cell's coordinates: (200, 150)
    // lies in row 2 (from 180) and line 6 (from 150) at scroll 0.
    EXPECT_EQ(g.grid.wheelPoint, CPoint(20, 0));
    // Outside every cell.
    g.grid.EventMouseWheel(0, -120, CPoint(-5, -5));
    EXPECT_EQ(g.grid.wheelPoint, CPoint(-1, -1));
    // Speed 1 shifts the picture pixel by pixel.
    g.grid.SetScrollSpeed(1);
    const int before = g.ScrollY();
    g.grid.EventMouseWheel(0, -120, CPoint(200, 150));
    EXPECT_EQ(g.ScrollY(), before + 1);
}

// The horizontal wheel (tilt) on the drawing window: the horizontal bar
// moves by the system's characters per notch in the average width of the
// grid's standard font, right for a positive delta, held at both ends; the
// vertical position stays.
TEST(GridScrollWheel, TiltMovesTheHorizontalBarByTheSystemsCharacters)
{
    ScrollGrid g;
    ASSERT_TRUE(g.Open());
    UINT chars = 0;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0));
    ASSERT_EQ(3u, chars); // the Windows default, as the test prefix has it
    TEXTMETRICW tm = {};
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, g.grid.GetCellStdFont()->GetSafeHandle());
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    const int step = 3 * (int)tm.tmAveCharWidth;
    ASSERT_GT(step, 0);
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    g.grid.GetHScrollBar()->GetScrollInfo(&info);
    const int limit = info.nMax - (int)info.nPage;
    ASSERT_GT(limit, 3 * step);
    HWND w = g.grid.GetGridWnd()->GetSafeHwnd();
    POINT at = {200, 150};
    ::ClientToScreen(w, &at);
    // As the system gives it: posted to the window with the focus, through
    // the program's loop.
    auto tilt = [&](short delta) {
        ::PostMessageW(w, WM_MOUSEHWHEEL, MAKEWPARAM(0, (WORD)delta), MAKELPARAM(at.x, at.y));
        PumpTranslated([&] { return ::GetQueueStatus(QS_POSTMESSAGE) == 0; }, 3000);
    };
    struct Case
    {
        short delta;
        int expected;
    } cases[] = {{120, step}, {240, 3 * step}, {-120, 2 * step}, {-1200, 0}, {-120, 0}};
    for (const Case& c : cases) {
        tilt(c.delta);
        EXPECT_EQ(c.expected, g.ScrollX()) << c.delta;
        EXPECT_EQ(c.expected, g.grid.GetHScrollBar()->GetScrollPos()) << c.delta;
        EXPECT_EQ(0, g.ScrollY()) << c.delta;
    }
    EXPECT_EQ(4, g.grid.hscrolls) << "one notice per move, none where the bar stays";
    for (int i = 0; i < 200; ++i)
        tilt(120);
    EXPECT_EQ(limit, g.ScrollX());
    EXPECT_EQ(0, g.grid.vscrolls);
}

TEST(GridScrollTo, EditorOpensWhereTheCellShows)
{
    ScrollGrid g;
    ASSERT_TRUE(g.Open());
    g.grid.SetScrollPos(45, 100, false);
    g.grid.ArangeContent();
    auto editorRect = [&](CQorGridCell* cell) {
        CQorGridEdit* editor = cell->EditLine();
        CRect r(0, 0, 0, 0);
        if (editor) {
            editor->GetWindowRect(&r);
            g.grid.GetGridWnd()->ScreenToClient(&r);
            cell->CloseEdit(false);
        }
        return r;
    };
    // Standard frame: 1 in from the left line, 2 below the top line.
    EXPECT_EQ(editorRect(g.grid.GetCellPointer(3, 10)), CRect(3 * 90 - 45 + 1, 10 * 25 - 100 + 2, 4 * 90 - 45, 11 * 25 - 100));
    // A line scrolled under the frozen line opens its editor below it.
    EXPECT_EQ(editorRect(g.grid.GetCellPointer(3, 4)).top, 25 + 2);
    // A frozen title cell stays in its place.
    EXPECT_EQ(editorRect(g.grid.GetCellPointer(3, 0)), CRect(3 * 90 - 45 + 1, 2, 4 * 90 - 45, 25));
}

// ---- themed and classic looks of control cells ---------------------------------

// One control cell of 120 x 24 without frame lines, alone in a grid.
struct LookGrid
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    CQorGridCell* cell = nullptr;

    bool Open(UINT style, ULONGLONG styleEx, bool themed)
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(1, 1);
        grid.SetCellWidth(0, 120);
        grid.SetCellHeight(0, 24);
        cell = grid.GetCellPointer(0, 0);
        cell->SetStyle(style);
        cell->SetStyleEx(styleEx);
        if (!themed)
            ::SetWindowTheme(grid.GetGridWnd()->GetSafeHwnd(), L" ", L" ");
        return true;
    }
    gridtest::Picture Paint()
    {
        grid.Redraw();
        return gridtest::Grab(grid.GetMainDC()->GetSafeHdc(), grid.GetVisualCellRect(0, 0));
    }
    // The platform's own drawing of theme parts over a white cell.
    gridtest::Picture Reference(const wchar_t* classes, std::vector<std::pair<std::pair<int, int>, RECT>> parts)
    {
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 120, 24);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 120, 24, RGB(255, 255, 255));
        HTHEME theme = ::OpenThemeData(grid.GetGridWnd()->GetSafeHwnd(), classes);
        for (auto& part : parts)
            ::DrawThemeBackground(theme, dc.GetSafeHdc(), part.first.first, part.first.second, &part.second, nullptr);
        if (theme)
            ::CloseThemeData(theme);
        gridtest::Picture p = gridtest::Grab(dc.GetSafeHdc(), CRect(0, 0, 120, 24));
        dc.SelectObject(old);
        return p;
    }
    bool Themed(const wchar_t* classes)
    {
        HTHEME theme = ::OpenThemeData(grid.GetGridWnd()->GetSafeHwnd(), classes);
        if (theme)
            ::CloseThemeData(theme);
        return theme != nullptr;
    }
};

TEST(ScreenGridLook, ButtonCellThemedAndClassic)
{
    GRID_REQUIRE_SCREEN();
    LookGrid themed;
    ASSERT_TRUE(themed.Open(QGS_BUTTON | QGS_ALIGN_LEFT, 0, true));
    ASSERT_TRUE(themed.Themed(L"Button")) << "the platform's visual style is expected to be on";
    gridtest::Picture picture = themed.Paint();
    gridtest::Picture reference = themed.Reference(L"Button", {{{BP_PUSHBUTTON, PBS_NORMAL}, {0, 0, 120, 24}}});
    EXPECT_TRUE(picture == reference) << picture.FirstDifference(reference);

    LookGrid classic;
    ASSERT_TRUE(classic.Open(QGS_BUTTON | QGS_ALIGN_LEFT, 0, false));
    ASSERT_FALSE(classic.Themed(L"Button"));
    picture = classic.Paint();
    EXPECT_EQ(picture.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(picture.At(119, 23), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(picture.At(118, 22), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(picture.At(60, 12), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(picture == reference);
}

TEST(ScreenGridLook, ComboCellThemedAndClassic)
{
    GRID_REQUIRE_SCREEN();
    LookGrid themed;
    ASSERT_TRUE(themed.Open(QGS_COMBO | QGS_ALIGN_LEFT, 0, true));
    ASSERT_TRUE(themed.Themed(L"ComboBox"));
    gridtest::Picture picture = themed.Paint();
    gridtest::Picture reference = themed.Reference(
        L"ComboBox", {{{CP_BORDER, 1}, {0, 0, 120, 24}}, {{CP_DROPDOWNBUTTONRIGHT, 1}, {100, 0, 120, 24}}});
    EXPECT_TRUE(picture == reference) << picture.FirstDifference(reference);

    LookGrid classic;
    ASSERT_TRUE(classic.Open(QGS_COMBO | QGS_ALIGN_LEFT, 0, false));
    picture = classic.Paint();
    // Sunken frame: shadow at the top left, white at the bottom right.
    EXPECT_EQ(picture.At(0, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(picture.At(119, 23), RGB(255, 255, 255));
    EXPECT_EQ(picture.At(2, 2), ::GetSysColor(COLOR_3DDKSHADOW));
    // The drop-down arrow's face.
    EXPECT_EQ(picture.At(119 - 3, 12), ::GetSysColor(COLOR_BTNFACE));
}

TEST(ScreenGridLook, CheckBoxCellThemedAndClassic)
{
    GRID_REQUIRE_SCREEN();
    for (bool checked : {false, true}) {
        LookGrid themed;
        ASSERT_TRUE(themed.Open(QGS_CHECKBOX | QGS_ALIGN_LEFT, 0, true));
        themed.cell->SetFlag(QGF_CHECKED, checked);
        gridtest::Picture picture = themed.Paint();
        gridtest::Picture reference = themed.Reference(
            L"Button", {{{BP_CHECKBOX, checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL}, {0, 0, 19, 24}}});
        EXPECT_TRUE(picture == reference) << checked << ": " << picture.FirstDifference(reference);

        LookGrid classic;
        ASSERT_TRUE(classic.Open(QGS_CHECKBOX | QGS_ALIGN_LEFT, 0, false));
        classic.cell->SetFlag(QGF_CHECKED, checked);
        picture = classic.Paint();
        // The platform's classic check box in the same place.
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 120, 24);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 120, 24, RGB(255, 255, 255));
        CRect box(-1, 12 - 7, 15 + 3 - 1, 12 + 7 - 1);
        dc.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
        gridtest::Picture classicReference = gridtest::Grab(dc.GetSafeHdc(), CRect(0, 0, 120, 24));
        dc.SelectObject(old);
        EXPECT_TRUE(picture == classicReference) << checked << ": " << picture.FirstDifference(classicReference);
    }
}

TEST(ScreenGridLook, ProgressCellThemedAndClassic)
{
    GRID_REQUIRE_SCREEN();
    const ULONGLONG style = QGSX_PROGRESS | QGSX_PROGRESS_THEMED;
    LookGrid themed;
    ASSERT_TRUE(themed.Open(QGS_ALIGN_CENTER, style, true));
    ASSERT_TRUE(themed.Themed(L"Progress"));
    themed.grid.SetCellText(0, 0, L"40");
    gridtest::Picture picture = themed.Paint();
    // The bar from (2, 2) to (118, 18), one pixel in for the parts.
    RECT bar = {3, 3, 117, 17};
    RECT fill = {3, 3, 3 + (int)(114 / 100.0 * 40), 17};
    gridtest::Picture reference = themed.Reference(L"Progress", {{{PP_BAR, 0}, bar}, {{PP_FILL, 1}, fill}});
    EXPECT_TRUE(picture == reference) << picture.FirstDifference(reference);

    LookGrid classic;
    ASSERT_TRUE(classic.Open(QGS_ALIGN_CENTER, style, false));
    classic.grid.SetCellText(0, 0, L"40");
    picture = classic.Paint();
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(picture.At(3, 10), highlight);
    EXPECT_EQ(picture.At(3 + 44, 10), highlight);
    EXPECT_EQ(picture.At(3 + 45, 10), RGB(255, 255, 255));
    EXPECT_EQ(picture.Count(highlight), 45 * 14);
}

// ---- the picture of a grid with every kind of cell --------------------------------

class CPictureGrid : public CQorGrid
{
public:
    void OwnerdrawnCell(int x, int y, CDC* dc, CSize size, double zoom, bool selected, bool printing) override
    {
        CQorGrid::OwnerdrawnCell(x, y, dc, size, zoom, selected, printing);
        CBrush brush(RGB(0, 150, 0));
        CBrush* old = dc->SelectObject(&brush);
        dc->Ellipse(4, 3, size.cx - 4, size.cy - 3);
        dc->SelectObject(old);
    }
};

TEST(ScreenGridPicture, EveryKindOfCellFrozenAndScrolled)
{
    GRID_REQUIRE_SCREEN();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 522,
                                362, nullptr, nullptr));
    CPictureGrid grid;
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 520, 360), &parent, 4711));
    struct Kind
    {
        const wchar_t* name;
        UINT style;
        ULONGLONG styleEx;
        const wchar_t* text;
        const wchar_t* hint;
    };
    const UINT standard = QGS_STANDARD;
    const Kind kinds[] = {
        {L"Text", standard, 0, L"Ölstand prüfen", L"linksbündig"},
        {L"Prozent", standard, QGSX_PERCENT | QGSX_PERCENT_LIMIT, L"140", L"auf 100 begrenzt"},
        {L"Betrag", standard, QGSX_MONEY | QGSX_CURRENCY, L"1234,5", L"zwei Stellen"},
        {L"Auswahl", QGS_COMBO, 0, L"Größe\nGewicht", L"erster Eintrag"},
        {L"Liste", QGS_LIST | QGS_STANDARD, 0, L"Äpfel\nBirnen", L"ohne Listenfeld"},
        {L"Kontrollkästchen", QGS_CHECKBOX, 0, L"Übernehmen", L"angekreuzt"},
        {L"Schaltfläche", QGS_BUTTON, 0, L"Öffnen", L"aktiv"},
        {L"Datum", standard, QGSX_DATE, L"2024/05/03 14:07", L"JJJJ/TT/MM"},
        {L"Fortschritt", standard, QGSX_PROGRESS | QGSX_PROGRESS_TEXT | QGSX_PROGRESS_THEMED, L"65", L"65 %"},
        {L"Bild", QGS_BITMAP | standard, 0, nullptr, L"mittig"},
        {L"Eigene Zeichnung", standard, QGSX_OWNERDRAWN, nullptr, L"Kreis"},
    };
    const int count = (int)(sizeof(kinds) / sizeof(kinds[0]));
    const int lines = 1 + 3 + count;
    grid.CreateTable(3, lines);
    const int widths[] = {130, 210, 150};
    for (int x = 0; x < 3; ++x)
        grid.SetCellWidth(x, widths[x]);
    for (int y = 0; y < lines; ++y)
        grid.SetCellHeight(y, 30);
    grid.SetDecimalChar(L",");
    grid.SetCurrencyName(L"\u20AC");
    const wchar_t* titles[] = {L"Art", L"Zelle", L"Hinweis"};
    for (int x = 0; x < 3; ++x) {
        grid.SetCellText(x, 0, titles[x]);
        grid.SetCellBkColor(x, 0, RGB(210, 220, 235));
    }
    for (int y = 1; y < 4; ++y) {
        grid.SetCellText(0, y, L"Füllzeile");
        grid.SetCellText(1, y, L"verdeckt");
    }
    for (int i = 0; i < count; ++i) {
        const int y = 4 + i;
        grid.SetCellText(0, y, kinds[i].name);
        grid.SetCellText(2, y, kinds[i].hint);
        CQorGridCell* cell = grid.GetCellPointer(1, y);
        cell->SetStyle(kinds[i].style);
        cell->SetStyleEx(kinds[i].styleEx);
        if (kinds[i].text)
            grid.SetCellText(1, y, kinds[i].text);
    }
    for (int y = 1; y < lines; ++y)
        grid.SetCellBkColor(0, y, RGB(245, 240, 225));
    grid.GetCellPointer(1, 4 + 3)->SetCurSel(0);
    grid.GetCellPointer(1, 4 + 5)->SetFlag(QGF_CHECKED, true);
    grid.SetCellBitmap(1, 4 + 9, 300);
    grid.SetFrozen(1, 1);
    grid.Redraw();
    ASSERT_NE(grid.GetVScrollBar(), nullptr);
    grid.SetScrollPos(0, 3 * 30, true);
    PumpUntil([] { return false; }, 300);
    grid.BlitGrid();
    ::GdiFlush();

    // The screen shows the memory picture.
    CWnd* drawing = grid.GetGridWnd();
    auto screen = [&](int x, int y) {
        POINT p = {x, y};
        ::ClientToScreen(drawing->GetSafeHwnd(), &p);
        HDC dc = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(dc, p.x, p.y);
        ::ReleaseDC(nullptr, dc);
        return c;
    };
    // The frozen title line and row stay; the first kind line follows the
    // title directly after three lines scrolled away.
    EXPECT_EQ(screen(300, 14), RGB(210, 220, 235)) << "title line";
    EXPECT_EQ(screen(120, 30 + 20), RGB(245, 240, 225)) << "frozen row beside the text line";
    EXPECT_EQ(grid.GetVisualCellRect(1, 4).top, 30);
    // The bitmap cell: 4 x 2 pixels, red over blue, centred.
    CRect picture = grid.GetVisualCellRect(1, 4 + 9);
    EXPECT_EQ(screen(picture.left + 103, picture.top + 14), RGB(255, 0, 0));
    EXPECT_EQ(screen(picture.left + 106, picture.top + 15), RGB(0, 0, 255));
    EXPECT_EQ(screen(picture.left + 102, picture.top + 14), RGB(255, 255, 255));
    // The owner-drawn circle.
    CRect own = grid.GetVisualCellRect(1, 4 + 10);
    EXPECT_EQ(screen(own.CenterPoint().x, own.CenterPoint().y), RGB(0, 150, 0));
    for (CPoint at : {CPoint(10, 10), CPoint(200, 100), CPoint(300, 200), CPoint(140, 300)})
        EXPECT_EQ(screen(at.x, at.y), grid.GetMainDC()->GetPixel(at.x, at.y)) << at.x << "," << at.y;

    RECT r;
    ::GetWindowRect(parent.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_paint.bmp", r));
    parent.DestroyWindow();
}

} // namespace
