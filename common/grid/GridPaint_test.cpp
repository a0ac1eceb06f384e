// The grid's painting: cells of every kind painted into the grid's memory
// picture and read back, each compared with a plain text cell of the text
// it must show or with the platform's own drawing of the same part. The
// suites that read pixels are Screen suites (the screen case); the layout rules
// that need no pixels run in the ordinary cases.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "QorXScrollBar.h"
#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace {

COleDateTime SeamClock()
{
    return COleDateTime(2024, 3, 5, 14, 7, 0);
}

// A grid of two rows of 160 pixels and eight lines of 40 on a hidden window:
// the subject cell in row 0, the cell it is compared with in row 1.
struct PaintGrid
{
    gridtest::HiddenHost host;
    CQorGrid grid;

    bool Open(int lines = 8)
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(2, lines);
        grid.SetCellWidth(0, 160);
        grid.SetCellWidth(1, 160);
        grid.SetDecimalChar(L",");
        grid.SetCurrencyName(L"\u20AC");
        return true;
    }
    gridtest::Picture Cell(int x, int y)
    {
        CRect r = grid.GetVisualCellRect(x, y);
        return gridtest::Grab(grid.GetMainDC()->GetSafeHdc(), r);
    }
    void ExpectShows(int y, const char* what)
    {
        gridtest::Picture subject = Cell(0, y), shown = Cell(1, y);
        EXPECT_TRUE(subject == shown) << what << ": first difference " << subject.FirstDifference(shown);
    }
};

// ---- number cells -------------------------------------------------------------

TEST(ScreenGridPaintNumbers, PercentCellsShowTheirLimitedValue)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open());
    g.grid.SetCellText(0, 0, L"140");
    g.grid.GetCellPointer(0, 0)->SetStyleEx(QGSX_PERCENT | QGSX_PERCENT_LIMIT);
    g.grid.SetCellText(1, 0, L"100%");
    g.grid.SetCellText(0, 1, L"140");
    g.grid.GetCellPointer(0, 1)->SetStyleEx(QGSX_PERCENT);
    g.grid.SetCellText(1, 1, L"140%");
    g.grid.SetCellText(0, 2, L"-7");
    g.grid.GetCellPointer(0, 2)->SetStyleEx(QGSX_PERCENT | QGSX_PERCENT_LIMIT);
    g.grid.SetCellText(1, 2, L"0%");
    g.grid.Redraw();
    ASSERT_NE(g.grid.GetMainDC(), nullptr);
    g.ExpectShows(0, "limited 140");
    g.ExpectShows(1, "unlimited 140");
    g.ExpectShows(2, "limited -7");
    EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(0, 0)), std::vector<std::wstring>{L"100"});
    EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(0, 1)), std::vector<std::wstring>{L"140"});
    EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(0, 2)), std::vector<std::wstring>{L"0"});
    // The comparison sees a difference where there is one.
    EXPECT_FALSE(g.Cell(0, 0) == g.Cell(1, 1));
}

TEST(ScreenGridPaintNumbers, MoneyCellsRoundHalfAwayFromZero)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open());
    struct Case
    {
        const wchar_t* stored;
        ULONGLONG style;
        const wchar_t* shown;
    } cases[] = {
        {L"1234,5", QGSX_MONEY | QGSX_CURRENCY, L"1234,50 \u20AC"},
        {L"1234,5", QGSX_MONEY | QGSX_CURRENCY | QGSX_CURRENCY_FRONT, L"\u20AC 1234,50"},
        {L"1,2349", QGSX_MONEY, L"1,23"},
        {L"-0,125", QGSX_MONEY, L"-0,13"},
        {L"2,675", QGSX_MONEY, L"2,68"},
    };
    for (int y = 0; y < 5; ++y) {
        g.grid.SetCellText(0, y, cases[y].stored);
        g.grid.GetCellPointer(0, y)->SetStyleEx(cases[y].style);
        g.grid.SetCellText(1, y, cases[y].shown);
    }
    g.grid.Redraw();
    for (int y = 0; y < 5; ++y) {
        g.ExpectShows(y, gridtest::Narrow(cases[y].shown).c_str());
        // Only the picture is rounded: the stored text stays.
        EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(0, y)), std::vector<std::wstring>{cases[y].stored});
    }
}

// ---- progress cells ---------------------------------------------------------------

TEST(ScreenGridPaintProgress, ValuesOutsideTheRangeAndEmptyCells)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open());
    // Subjects and the values they must look like.
    const wchar_t* subjects[] = {L"-5", L"250", nullptr};
    const wchar_t* shown[] = {L"0", L"100", L"0"};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x)
            g.grid.GetCellPointer(x, y)->SetStyleEx(QGSX_PROGRESS | QGSX_PROGRESS_TEXT);
        if (subjects[y])
            g.grid.SetCellText(0, y, subjects[y]);
        g.grid.SetCellText(1, y, shown[y]);
    }
    // A half-full bar for contrast.
    g.grid.GetCellPointer(0, 3)->SetStyleEx(QGSX_PROGRESS | QGSX_PROGRESS_TEXT);
    g.grid.SetCellText(0, 3, L"50");
    g.grid.Redraw();
    g.ExpectShows(0, "-5");
    g.ExpectShows(1, "250");
    g.ExpectShows(2, "empty");

    const COLORREF fill = ::GetSysColor(COLOR_HIGHLIGHT);
    // The bar lies right of the label; a line through its middle.
    auto filled = [&](int y) {
        gridtest::Picture cell = g.Cell(0, y);
        int n = 0;
        for (int x = 0; x < cell.width; ++x)
            n += cell.At(x, 10) == fill;
        return n;
    };
    EXPECT_EQ(filled(0), 0);
    EXPECT_EQ(filled(2), 0);
    const int full = filled(1), half = filled(3);
    EXPECT_GT(full, 80);
    EXPECT_NEAR(half, full / 2, 1);
    EXPECT_FALSE(g.Cell(0, 0) == g.Cell(0, 1));
}

// ---- date cells ---------------------------------------------------------------------

TEST(GridPaintDate, EmptyDateCellTakesTheClockInTheDefaultForm)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open());
    CQorGridCell::SetPaintClock(&SeamClock);
    g.grid.GetCellPointer(0, 0)->SetStyleEx(QGSX_DATE);
    g.grid.Redraw();
    CQorGridCell::SetPaintClock(nullptr);
    EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(0, 0)), std::vector<std::wstring>{L"2024/05/03 14:07"});
    // A date cell with text keeps it.
    g.grid.Redraw();
    EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(0, 0)), std::vector<std::wstring>{L"2024/05/03 14:07"});
}

TEST(ScreenGridPaintDate, DateCellShowsItsTextClassically)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open());
    g.grid.GetCellPointer(0, 0)->SetStyleEx(QGSX_DATE);
    g.grid.SetCellText(0, 0, L"2024/05/03 14:07");
    g.grid.Redraw();
    gridtest::Picture cell = g.Cell(0, 0);
    // Black text from x 4 on, and no calendar button at the right end: the
    // platform here has no date picker style, so the classic look shows.
    int dark = 0;
    for (int y = 1; y < cell.height; ++y)
        for (int x = 4; x < 120; ++x)
            dark += cell.At(x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 40);
    for (int y = 2; y < cell.height; ++y)
        for (int x = cell.width - 20; x < cell.width; ++x)
            ASSERT_EQ(cell.At(x, y), RGB(255, 255, 255)) << x << "," << y;
}

// ---- the cell picture, the owner-draw hook and the tables ------------------------

TEST(ScreenGridPaintCells, CellLargerThanTheCellPictureDrawsCompletely)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open(2));
    g.grid.SetCellWidth(0, 100);
    g.grid.SetCellHeight(0, 40);
    CQorGridCell* cell = g.grid.GetCellPointer(0, 0);
    cell->SetStyle(QGS_FRAME_RIGHT | QGS_FRAME_BOTTOM | QGS_ALIGN_LEFT);
    cell->SetFrameColor(RGB(0, 0, 255));
    g.grid.SetMaxCellDCSize(10, 10);
    g.grid.Redraw();
    EXPECT_GE(g.grid.GetCellDCBitmapSize().cx, 100);
    EXPECT_GE(g.grid.GetCellDCBitmapSize().cy, 40);
    gridtest::Picture picture = g.Cell(0, 0);
    ASSERT_EQ(picture.width, 100);
    EXPECT_EQ(picture.At(99, 39), RGB(0, 0, 255));
    EXPECT_EQ(picture.At(99, 0), RGB(0, 0, 255));
    EXPECT_EQ(picture.At(0, 39), RGB(0, 0, 255));
    EXPECT_EQ(picture.At(50, 20), RGB(255, 255, 255));
    // The picture keeps its grown size until the next Redraw.
    CSize grown = g.grid.GetCellDCBitmapSize();
    g.grid.Update();
    EXPECT_EQ(g.grid.GetCellDCBitmapSize(), grown);
}

TEST(ScreenGridPaintCells, OwnerDrawnDefaultAtZoomTwo)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open(2));
    CQorGridCell* cell = g.grid.GetCellPointer(0, 0);
    cell->SetStyle(QGS_THICKFRAME | QGS_FRAME_TOP);
    cell->SetFrameColor(RGB(200, 0, 0));
    cell->SetBkColor(RGB(0, 128, 0));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 60, 30);
    CBitmap* old = dc.SelectObject(&bitmap);
    g.grid.OwnerdrawnCell(0, 0, &dc, CSize(60, 30), 2.0, false, false);
    gridtest::Picture p = gridtest::Grab(dc.GetSafeHdc(), CRect(0, 0, 60, 30));
    dc.SelectObject(old);
    // The top line: 3 pixels wide, inset 2, ending 4 pixels before the right.
    for (int y = 2; y < 5; ++y) {
        EXPECT_EQ(p.At(2, y), RGB(200, 0, 0)) << y;
        EXPECT_EQ(p.At(55, y), RGB(200, 0, 0)) << y;
        EXPECT_EQ(p.At(56, y), RGB(0, 128, 0)) << y;
        EXPECT_EQ(p.At(1, y), RGB(0, 128, 0)) << y;
    }
    EXPECT_EQ(p.At(30, 1), RGB(0, 128, 0));
    EXPECT_EQ(p.At(30, 5), RGB(0, 128, 0));
    EXPECT_EQ(p.Count(RGB(200, 0, 0)), 3 * 54);
}

TEST(GridPaintTables, SizesOutsideTheTablesAndTheDragOpacity)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open(3));
    EXPECT_EQ(g.grid.GetCellHeight(-1), -1);
    EXPECT_EQ(g.grid.GetCellHeight(3), -1);
    EXPECT_EQ(g.grid.GetCellWidth(2), -1);
    EXPECT_EQ(g.grid.GetCellWidth(1), 160);
    g.grid.SetTransparenzLevel(150);
    EXPECT_EQ(g.grid.GetTransparenzLevel(), 100.0);
    g.grid.SetTransparenzLevel(-3);
    EXPECT_EQ(g.grid.GetTransparenzLevel(), 0.0);
}

TEST(GridPaintTables, UpdateLinesMovesTheLaterLines)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open(5));
    g.grid.Redraw();
    g.grid.SetCellHeight(1, 70);
    g.grid.UpdateLines(2, -1);
    EXPECT_EQ(g.grid.GetCellPointer(1, 2)->GetPosY(), 40 + 70);
    EXPECT_EQ(g.grid.GetCellPointer(0, 4)->GetPosY(), 40 + 70 + 40 + 40);
    // Nothing changed: the next line already starts where it belongs.
    g.grid.UpdateLines(2, -1);
    EXPECT_EQ(g.grid.GetCellPointer(0, 4)->GetPosY(), 190);
}

TEST(GridPaintTables, AutofitKeepsHiddenLinesAndTheListTitle)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open(4));
    g.grid.SetAutofitLines(true);
    g.grid.SetListGridAutomationEnabled(true);
    g.grid.SetCellHeight(2, 0);
    for (int y : {0, 2, 3}) {
        g.grid.AddCellText(0, y, L"eins");
        g.grid.AddCellText(0, y, L"zwei");
        g.grid.AddCellText(0, y, L"drei");
        g.grid.RecalcCellLayout(-1, y);
    }
    g.grid.RecalcLayout();
    EXPECT_EQ(g.grid.GetCellHeight(0), 40) << "the title line of a list grid";
    EXPECT_EQ(g.grid.GetCellHeight(2), 0) << "a hidden line";
    EXPECT_EQ(g.grid.GetCellHeight(3), g.grid.GetCellPointer(0, 3)->GetAutoHeight() + 8);
    EXPECT_GT(g.grid.GetCellHeight(3), 40);
}


// ---- selection, frames, sort arrow, plain and scaled painting ---------------------

TEST(ScreenGridPaintLook, SelectedCellsInvertedOrFilled)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open(3));
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            g.grid.SetCellText(x, y, L"Spannung");
    g.grid.GetCellPointer(0, 0)->SetFlag(QGF_SELECTED, true);
    g.grid.Redraw();
    gridtest::Picture inverted = g.Cell(0, 0), normal = g.Cell(1, 0);
    ASSERT_EQ(inverted.width, normal.width);
    for (size_t i = 0; i < normal.pixels.size(); ++i)
        ASSERT_EQ(inverted.pixels[i], normal.pixels[i] ^ 0x00FFFFFF) << i;

    // With a selection colour the cell is filled with it and not inverted.
    g.grid.SetSelectionColor(true, RGB(255, 255, 0));
    g.grid.GetCellPointer(0, 1)->SetFlag(QGF_SELECTED, true);
    g.grid.Redraw();
    gridtest::Picture filled = g.Cell(0, 1);
    EXPECT_EQ(filled.At(150, 20), RGB(255, 255, 0));
    EXPECT_EQ(filled.At(0, 20), RGB(0, 0, 0)) << "the frame line";
    EXPECT_GT(filled.Count(RGB(0, 0, 0)), 40 + 160 + 40) << "black text besides the frame";
}

TEST(ScreenGridPaintLook, ThickFrameLinesCentredOnePixelInside)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open(2));
    CQorGridCell* cell = g.grid.GetCellPointer(0, 0);
    cell->SetStyle(QGS_THICKFRAME | QGS_FRAME_TOP | QGS_FRAME_BOTTOM | QGS_FRAME_LEFT | QGS_FRAME_RIGHT);
    cell->SetFrameColor(RGB(0, 0, 255));
    g.grid.Redraw();
    gridtest::Picture p = g.Cell(0, 0);
    const COLORREF blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.At(80, i), blue) << "top " << i;
        EXPECT_EQ(p.At(80, 39 - i), blue) << "bottom " << i;
        EXPECT_EQ(p.At(i, 20), blue) << "left " << i;
        EXPECT_EQ(p.At(159 - i, 20), blue) << "right " << i;
    }
    EXPECT_EQ(p.At(80, 3), white);
    EXPECT_EQ(p.At(80, 36), white);
    EXPECT_EQ(p.At(3, 20), white);
    EXPECT_EQ(p.At(156, 20), white);
}

TEST(ScreenGridPaintLook, SortArrowOnlyWithMoreThanOneLine)
{
    GRID_REQUIRE_SCREEN();
    for (int lines : {1, 2}) {
        PaintGrid g;
        ASSERT_TRUE(g.Open(lines));
        CQorGridCell* title = g.grid.GetCellPointer(0, 0);
        title->SetSortable(true);
        title->SetSortMode(2); // stored as 1: tip up
        g.grid.Redraw();
        gridtest::Picture p = g.Cell(0, 0);
        // Inside the triangle from x 146 to 156 around the middle line 20.
        const int grey = p.Count(RGB(0x80, 0x80, 0x80));
        if (lines == 1) {
            EXPECT_EQ(grey, 0);
        } else {
            EXPECT_GT(grey, 20);
            EXPECT_EQ(p.At(151, 22), RGB(0x80, 0x80, 0x80));
            // Tip up: the point 4 above the middle is inside, 4 below the
            // base is outside.
            EXPECT_EQ(p.At(151, 17), RGB(0x80, 0x80, 0x80));
            EXPECT_EQ(p.At(151, 26), RGB(255, 255, 255));
            EXPECT_EQ(p.At(140, 22), RGB(255, 255, 255));
        }
    }
}

TEST(ScreenGridPaintLook, ShortTextsKeepTheirEndAndPlainPrintingIsBlackOnWhite)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open(2));
    g.grid.SetCellWidth(0, 20);
    g.grid.SetCellWidth(1, 20);
    g.grid.SetCellText(0, 0, L"WWWW");
    g.grid.GetCellPointer(0, 0)->SetStyleEx(QGSX_ENDELLIPSIS);
    g.grid.SetCellText(1, 0, L"WWWW");
    g.grid.Redraw();
    g.ExpectShows(0, "four characters");

    CQorGridCell* cell = g.grid.GetCellPointer(0, 1);
    g.grid.SetCellText(0, 1, L"Last");
    cell->SetBkColor(RGB(255, 0, 0));
    cell->SetTextColor(RGB(0, 0, 255));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 100, 100);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 255, 0));
    cell->PrintCell(&dc, 5, 5, 2.0, true);
    gridtest::Picture p = gridtest::Grab(dc.GetSafeHdc(), CRect(0, 0, 100, 100));
    dc.SelectObject(old);
    EXPECT_EQ(p.Count(RGB(255, 0, 0)), 0);
    EXPECT_EQ(p.Count(RGB(0, 0, 255)), 0);
    EXPECT_GT(p.Count(RGB(0, 0, 0)), 100);
    // At scale 2 the 20 x 40 cell covers 40 x 80 from (5, 5); its left
    // frame line, 2 pixels wide, is centred on the edge.
    EXPECT_EQ(p.At(3, 50), RGB(0, 255, 0));
    EXPECT_EQ(p.At(5, 50), RGB(0, 0, 0));
    EXPECT_EQ(p.At(44, 50), RGB(255, 255, 255));
    EXPECT_EQ(p.At(45, 50), RGB(0, 255, 0));
    EXPECT_EQ(p.At(30, 84), RGB(255, 255, 255));
    EXPECT_EQ(p.At(30, 85), RGB(0, 255, 0));
}

// ---- corner marks, merged cells, turned text and text blocks ------------------------

// The box around the pixels of one colour inside a cell picture, leaving out
// its frame lines at the left and top.
CRect Extent(const gridtest::Picture& p, COLORREF colour)
{
    CRect box(p.width, p.height, -1, -1);
    for (int y = 1; y < p.height; ++y)
        for (int x = 1; x < p.width; ++x)
            if (p.At(x, y) == colour) {
                box.left = std::min((int)box.left, x);
                box.top = std::min((int)box.top, y);
                box.right = std::max((int)box.right, x + 1);
                box.bottom = std::max((int)box.bottom, y + 1);
            }
    return box;
}

TEST(ScreenGridPaintKinds, CornerMarksMergedCellsTurnedTextAndBlocks)
{
    GRID_REQUIRE_SCREEN();
    PaintGrid g;
    ASSERT_TRUE(g.Open(4));
    // Line 0: a top-left corner mark in the default blue, size 5.
    g.grid.GetCellPointer(0, 0)->SetStyleEx(QGSX_CORNER_TOPLEFT);
    // Line 1: both cells merged into one red cell.
    CQorGridCell* master = g.grid.GetCellPointer(0, 1);
    CQorGridCell* covered = g.grid.GetCellPointer(1, 1);
    master->SetFlag(QGF_CONNECTED, true);
    master->SetBkColor(RGB(255, 0, 0));
    covered->SetFlag(QGF_SHOWN, false);
    covered->SetMaster(0, 1);
    covered->SetBkColor(RGB(0, 255, 0));
    // Line 2: the same text turned and upright.
    g.grid.SetCellHeight(2, 130);
    g.grid.SetCellText(0, 2, L"Drehzahl");
    g.grid.GetCellPointer(0, 2)->SetStyleEx(QGSX_ROTATE90);
    g.grid.SetCellText(1, 2, L"Drehzahl");
    // Line 3: a long text as one word-wrapped block.
    g.grid.SetCellHeight(3, 80);
    const wchar_t* longText = L"Grenzwert der Drehzahl überschritten";
    g.grid.SetCellText(0, 3, longText);
    g.grid.GetCellPointer(0, 3)->SetStyleEx2(QGSX2_WORDWRAP);
    g.grid.SetCellText(1, 3, longText);
    g.grid.Redraw();

    gridtest::Picture corner = g.Cell(0, 0);
    EXPECT_EQ(corner.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(corner.At(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(corner.At(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(corner.At(150, 1), RGB(255, 255, 255));

    EXPECT_EQ(master->GetWidth(), 320);
    gridtest::Picture merged = gridtest::Grab(g.grid.GetMainDC()->GetSafeHdc(), CRect(0, 40, 320, 80));
    EXPECT_EQ(merged.At(250, 20), RGB(255, 0, 0));
    EXPECT_EQ(merged.Count(RGB(0, 255, 0)), 0);
    EXPECT_EQ(merged.At(160, 20), RGB(255, 0, 0)) << "no frame line between the merged cells";

    CRect turned = Extent(g.Cell(0, 2), RGB(0, 0, 0)), upright = Extent(g.Cell(1, 2), RGB(0, 0, 0));
    EXPECT_GT(upright.Width(), upright.Height());
    EXPECT_GT(turned.Height(), turned.Width());
    EXPECT_NEAR(turned.Height(), upright.Width(), 3);

    CRect block = Extent(g.Cell(0, 3), RGB(0, 0, 0)), line = Extent(g.Cell(1, 3), RGB(0, 0, 0));
    EXPECT_LE(block.right, 160);
    EXPECT_GT(block.Height(), 2 * line.Height() - 4) << "wrapped onto more lines";
}

// ---- finders, size changes, refits ----------------------------------------------------

TEST(GridPaintWindow, VisibleFindersOnEmptyAndFrozenTables)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open(4));
    g.grid.Redraw();
    EXPECT_EQ(g.grid.GetTopNonFrozenVisible(-1), 0);
    EXPECT_EQ(g.grid.GetBottomNonFrozenVisible(-1), 3) << "the table fits: the last line";
    g.grid.SetFrozen(0, 4);
    EXPECT_EQ(g.grid.GetTopNonFrozenVisible(-1), 0) << "every line frozen";
    for (int y = 3; y >= 0; --y)
        g.grid.RemoveLine(y);
    EXPECT_EQ(g.grid.GetTopNonFrozenVisible(-1), 0);
    EXPECT_EQ(g.grid.GetLeftNonFrozenVisible(-1), 0);
    EXPECT_EQ(g.grid.GetBottomNonFrozenVisible(-1), 0);
    // Nothing to paint: the pass stops before it shows anything.
    g.grid.ArangeContent();
}

TEST(GridPaintWindow, SizeChangeMakesANewMemoryPicture)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open(4));
    g.grid.Redraw();
    auto size = [&] {
        BITMAP bm = {};
        ::GetObjectW(::GetCurrentObject(g.grid.GetMainDC()->GetSafeHdc(), OBJ_BITMAP), sizeof(bm), &bm);
        return CSize(bm.bmWidth, bm.bmHeight);
    };
    EXPECT_EQ(size(), CSize(480, 360));
    g.grid.MoveWindow(0, 0, 300, 120);
    EXPECT_EQ(size(), CSize(300, 120));
    // 320 x 160 no longer fits: both bars, and the drawing window leaves
    // room for them.
    ASSERT_NE(g.grid.GetVScrollBar(), nullptr);
    ASSERT_NE(g.grid.GetHScrollBar(), nullptr);
    CRect drawing;
    g.grid.GetGridWnd()->GetClientRect(&drawing);
    const int t = ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(drawing.Size(), CSize(300 - t, 120 - t));
    g.grid.MoveWindow(0, 0, 480, 360);
    EXPECT_EQ(g.grid.GetVScrollBar(), nullptr);
    EXPECT_EQ(g.grid.GetHScrollBar(), nullptr);
}

TEST(GridPaintWindow, UpdateExRefitsAndKeepsTheList)
{
    PaintGrid g;
    ASSERT_TRUE(g.Open(4));
    g.grid.Redraw();
    g.grid.SetAutofitLines(true);
    g.grid.AddCellText(1, 2, L"eins");
    g.grid.AddCellText(1, 2, L"zwei");
    g.grid.AddCellText(1, 2, L"drei");
    g.grid.RecalcCellLayout(-1, 2);
    g.grid.UpdateEx();
    const int fitted = g.grid.GetCellPointer(1, 2)->GetAutoHeight() + 8;
    EXPECT_EQ(g.grid.GetCellHeight(2), fitted);
    EXPECT_EQ(g.grid.GetCellPointer(0, 3)->GetPosY(), 40 + 40 + fitted);
    // Still listed: a later text change is fitted by the next pass.
    g.grid.AddCellText(1, 2, L"vier");
    g.grid.UpdateEx();
    EXPECT_EQ(g.grid.GetCellHeight(2), g.grid.GetCellPointer(1, 2)->GetAutoHeight() + 8);
    EXPECT_GT(g.grid.GetCellHeight(2), fitted);
    g.grid.RemoveLineUpdateFlag(2);
    g.grid.SetCellHeight(2, 40);
    g.grid.UpdateEx();
    EXPECT_EQ(g.grid.GetCellHeight(2), 40);
}

} // namespace
