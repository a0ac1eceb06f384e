// Operations on many cells at once: the range setters, the row designs,
// the corner marks, caller-owned cell bitmaps and the standard list look.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// rows x lines cells of 80 x 30 on a hidden window.
struct RangeGrid
{
    // Declared before the grid, so it is destroyed after it: members go in reverse order, and the
    // host window outlives the grid attached to it.
    gridtest::HiddenHost host;
    CQorGrid grid;

    // A row here is an x position and a line a y position, so CreateTable takes the x count first.
    // The getters name them the other way: GetCols counts x and GetRows counts y. Returns false
    // before any table call when the host cannot take the grid.
    bool Open(int rows, int lines)
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(rows, lines);
        for (int x = 0; x < rows; ++x)
            grid.SetCellWidth(x, 80);
        for (int y = 0; y < lines; ++y)
            grid.SetCellHeight(y, 30);
        grid.Redraw();
        return true;
    }
    // Clears the changed mark of every cell, so that a test sees which
    // cells an operation marked.
    void ClearChanged()
    {
        // Positions for which GetCellPointer gives null are skipped, here and in Cells.
        for (int x = 0; x < grid.GetCols(); ++x)
            for (int y = 0; y < grid.GetRows(); ++y)
                if (CQorGridCell* cell = grid.GetCellPointer(x, y))
                    cell->SetFlag(QGF_CHANGED, false);
    }
    // "x,y" of the cells in line order whose check holds.
    template <class Check>
    std::string Cells(Check check)
    {
        // The outer loop runs over y, so the rectangle from 2,0 to 3,1 reads "2,0 3,0 2,1 3,1".
        // The blank is put in only once something stands in the text, and no match gives an empty
        // string.
        std::string out;
        for (int y = 0; y < grid.GetRows(); ++y)
            for (int x = 0; x < grid.GetCols(); ++x)
                if (CQorGridCell* cell = grid.GetCellPointer(x, y))
                    if (check(cell))
                        out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
        return out;
    }
};

// The tests need a colour that an untouched cell does not have; otherwise Cells would list
// positions outside the rectangle, and the EXPECT_NE checks would fail.
const COLORREF kRed = RGB(200, 0, 0);

} // namespace

// ---- range setters -------------------------------------------------------------------

TEST(GridRange, SettersTouchExactlyTheRectangle)
{
    // One setter with the check that recognises its effect. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case
    {
        const char* name;
        void (*apply)(CQorGrid&);
        bool (*changed)(CQorGridCell*);
    };
    // The cases share one rectangle, x 2 to 3 and y 0 to 1 with both corners included, so one
    // expected string serves them all.
    const Case cases[] = {
        {"background", [](CQorGrid& g) { g.RangeSetBkColor(2, 0, 3, 1, kRed); },
         [](CQorGridCell* c) { return c->GetBkColor() == kRed; }},
        {"text colour", [](CQorGrid& g) { g.RangeSetTextColor(2, 0, 3, 1, kRed); },
         [](CQorGridCell* c) { return c->GetTextColor() == kRed; }},
        {"frame colour", [](CQorGrid& g) { g.RangeSetFrameColor(2, 0, 3, 1, kRed); },
         [](CQorGridCell* c) { return c->GetFrameColor() == kRed; }},
        {"background by index", [](CQorGrid& g) { g.RangeSetBkColorQ(2, 0, 3, 1, kRed); },
         [](CQorGridCell* c) { return c->GetBkColor() == kRed; }},
        {"text colour by index", [](CQorGrid& g) { g.RangeSetTextColorQ(2, 0, 3, 1, kRed); },
         [](CQorGridCell* c) { return c->GetTextColor() == kRed; }},
        {"style", [](CQorGrid& g) { g.RangeSetCellStyle(2, 0, 3, 1, QGS_BUTTON); },
         [](CQorGridCell* c) { return c->GetStyle() == QGS_BUTTON; }},
        {"extended style", [](CQorGrid& g) { g.RangeSetCellStyleEx(2, 0, 3, 1, (__int64)QGSX_BOLD); },
         [](CQorGridCell* c) { return c->GetStyleEx() == QGSX_BOLD; }},
        {"cleared text", [](CQorGrid& g) { g.RangeClearCellText(2, 0, 3, 1); },
         [](CQorGridCell* c) { return c->GetCellText()->GetSize() == 0; }},
        {"selected", [](CQorGrid& g) { g.RangeSelect(2, 0, 3, 1, true); },
         [](CQorGridCell* c) { return c->GetSelected(); }},
    };
    for (const Case& c : cases) {
        // A new grid for each case: a red background left by the first case would let "background
        // by index" pass without its setter doing anything.
        RangeGrid g;
        ASSERT_TRUE(g.Open(5, 3));
        // The text must be there first, or the check of "cleared text" would also hold for cells
        // outside the rectangle.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 3; ++y)
                g.grid.SetCellText(x, y, L"Wert");
        // Comes after the filling and right before the setter, so that the marks found below stem
        // from the setter alone.
        g.ClearChanged();
        c.apply(g.grid);
        EXPECT_EQ(g.Cells(c.changed), "2,0 3,0 2,1 3,1") << c.name;
        // The changed mark has to match the same four cells: a setter that marks too few or too
        // many fails even when its values are right.
        EXPECT_EQ(g.Cells([](CQorGridCell* cell) { return cell->IsFlagSet(QGF_CHANGED); }), "2,0 3,0 2,1 3,1")
            << c.name;
    }
}

TEST(GridRange, ModifyKeepsTheOtherBitsAndQFormsThrow)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.SetCellStyle(1, 1, QGS_FRAME_TOP | QGS_TEXTBREAK);
    g.grid.SetCellStyleEx(1, 1, (__int64)(QGSX_BOLD | QGSX_MOVE_X));
    // The first mask is taken away, the second added: FRAME_TOP | TEXTBREAK without FRAME_TOP and
    // with BUTTON gives TEXTBREAK | BUTTON in cell 1,1.
    g.grid.RangeModifyStyle(1, 1, 2, 2, QGS_FRAME_TOP, QGS_BUTTON);
    // Equal corners make a range of one cell. BOLD is in neither mask and so must survive.
    g.grid.RangeModifyStyleEx(1, 1, 1, 1, (__int64)QGSX_MOVE_X, (__int64)QGSX_ENDELLIPSIS);
    EXPECT_EQ(g.grid.GetCellStyle(1, 1), QGS_TEXTBREAK | QGS_BUTTON);
    EXPECT_EQ((ULONGLONG)g.grid.GetCellStyleEx(1, 1), QGSX_BOLD | QGSX_ENDELLIPSIS);
    EXPECT_TRUE(g.grid.GetCellStyle(2, 2) & QGS_BUTTON);
    EXPECT_FALSE(g.grid.GetCellStyle(0, 0) & QGS_BUTTON);

    // Plain forms skip what lies outside, Q forms refuse it.
    g.grid.RangeSetBkColor(2, 2, 9, 9, kRed);
    EXPECT_EQ(g.grid.GetCellBkColor(2, 2), kRed);
    // The first corner 2,2 is a valid cell, but x 3 lies outside the 3 x 3 table, and that is
    // enough for the refusal. MFC throws its exceptions by pointer, hence the pointer type.
    EXPECT_THROW(g.grid.RangeSetBkColorQ(2, 2, 3, 2, kRed), CInvalidArgException*);
    EXPECT_THROW(g.grid.RangeSetTextColorQ(0, 3, 0, 3, kRed), CInvalidArgException*);
}

TEST(GridRange, WidthsHeightsAndFonts)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(4, 4));
    // First and last x position, both included, then the width: 1 and 2 become 50 while 0 and 3
    // keep 80.
    g.grid.RangeSetCellWidth(1, 2, 50);
    EXPECT_EQ(g.grid.GetCellWidth(0), 80);
    EXPECT_EQ(g.grid.GetCellWidth(1), 50);
    EXPECT_EQ(g.grid.GetCellWidth(2), 50);
    EXPECT_EQ(g.grid.GetCellWidth(3), 80);
    // The cell carries the width itself as well, so a cell far down the row is asked in addition
    // to the grid.
    EXPECT_EQ(g.grid.GetCellPointer(2, 3)->GetWidth(), 50);
    g.grid.RangeSetCellHeight(2, 3, 44);
    EXPECT_EQ(g.grid.GetCellHeight(1), 30);
    EXPECT_EQ(g.grid.GetCellHeight(2), 44);
    EXPECT_EQ(g.grid.GetCellHeight(3), 44);

    CFont font;
    // The size is given in tenths of a point, so 120 means 12 points.
    ASSERT_TRUE(font.CreatePointFont(120, L"Courier New"));
    g.grid.RangeSetFont(0, 0, 1, 0, &font);
    EXPECT_EQ(std::wstring(g.grid.GetCellFont(1, 0).lfFaceName), L"Courier New");
    // The height in logical units depends on the screen's resolution, so it is compared with the
    // source font and not with a fixed number.
    EXPECT_EQ(g.grid.GetCellFont(1, 0).lfHeight, gridtest::LogFontOf(&font).lfHeight);
    EXPECT_NE(std::wstring(g.grid.GetCellFont(2, 0).lfFaceName), L"Courier New");
}

// ---- single cells: extent and bitmaps --------------------------------------------------

TEST(GridRange, CallersBitmapStaysTheCallers)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(2, 2));
    CClientDC screen(nullptr);
    CBitmap own;
    ASSERT_TRUE(own.CreateCompatibleBitmap(&screen, 8, 8));
    // A bitmap id is set first to show that the pointer form below replaces it: the id then reads
    // 0 although a pointer is set.
    g.grid.SetCellBitmap(1, 1, 4711u);
    EXPECT_EQ(g.grid.GetCellBitmap(1, 1), 4711u);
    g.grid.SetCellBitmap(1, 1, &own, 99);
    CQorGridCell* cell = g.grid.GetCellPointer(1, 1);
    EXPECT_EQ(g.grid.GetCellBitmap(1, 1), 0u);
    EXPECT_EQ(cell->GetBitmapPointer(), &own);
    EXPECT_FALSE(cell->IsFlagSet(QGF_OWNBITMAP));
    // Takes the bitmap out of the cell again. It also matters for the end of the test: own is
    // declared after the grid and is destroyed before it, so the cell must not still point to it.
    g.grid.SetCellBitmapQ(1, 1, nullptr, 0);
    EXPECT_EQ(cell->GetBitmapPointer(), nullptr);
    // The caller's bitmap lives on.
    BITMAP info = {};
    // GetBitmap returns 0 for a handle that no longer exists, so this shows that the cell did not
    // delete the bitmap when it let go of it.
    EXPECT_NE(own.GetBitmap(&info), 0);
    // In a 2 x 2 table x 2 is already outside: the Q form throws, while the plain getter below
    // just answers 0.
    EXPECT_THROW(g.grid.SetCellBitmapQ(2, 0, &own, 0), CInvalidArgException*);
    EXPECT_EQ(g.grid.GetCellBitmap(5, 5), 0u);

    // Cleared first, so that the mark checked below can come only from SetCellExtent.
    g.grid.GetCellPointer(0, 1)->SetFlag(QGF_CHANGED, false);
    g.grid.SetCellExtent(0, 1, 123, 45);
    EXPECT_EQ(g.grid.GetCellPointer(0, 1)->GetTextExtent(), CSize(123, 45));
    EXPECT_TRUE(g.grid.GetCellPointer(0, 1)->IsFlagSet(QGF_CHANGED));
}

// ---- corner marks ---------------------------------------------------------------------

TEST(GridCorners, RecordOnFirstUseAndColoursInTheirOrder)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    EXPECT_EQ(g.grid.GetCornerWidth(1, 1), 0) << "no record yet";
    // Starting values that differ from the expected colour, so a call that leaves its arguments
    // untouched is noticed.
    COLORREF tl = 1, tr = 1, bl = 1, br = 1;
    // This getter is not free of effects: it creates the missing record, and the width goes from 0
    // to the default 5. COLORREF holds blue in its high byte, so 0x00FF0000 is pure blue.
    ASSERT_TRUE(g.grid.GetCornerColors(1, 1, tl, tr, bl, br));
    EXPECT_EQ(g.grid.GetCornerWidth(1, 1), 5);
    for (COLORREF c : {tl, tr, bl, br})
        EXPECT_EQ(c, 0x00FF0000u);

    // Four different values, so that two corners swapped on the way in or out would show.
    g.grid.SetCornerColors(2, 1, RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0));
    ASSERT_TRUE(g.grid.GetCornerColors(2, 1, tl, tr, bl, br));
    EXPECT_EQ(tl, RGB(1, 0, 0));
    EXPECT_EQ(tr, RGB(2, 0, 0));
    EXPECT_EQ(bl, RGB(3, 0, 0));
    EXPECT_EQ(br, RGB(4, 0, 0));
    // The record holds the bottom-right colour before the bottom-left one.
    CQorGridCell::CORNERMARKS* marks = g.grid.GetCellPointer(2, 1)->GetCornerMarks();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->bottomRight, RGB(4, 0, 0));
    EXPECT_EQ(marks->bottomLeft, RGB(3, 0, 0));
    const COLORREF* stored = &marks->topLeft;
    EXPECT_EQ(stored[2], RGB(4, 0, 0)) << "third in storage order: bottom right";

    g.grid.SetCornerWidth(0, 2, 9);
    EXPECT_EQ(g.grid.GetCornerWidth(0, 2), 9);
    // Outside the table the width is -1, which keeps it apart from the 0 of a cell without a
    // record.
    EXPECT_EQ(g.grid.GetCornerWidth(3, 0), -1);
    EXPECT_FALSE(g.grid.GetCornerColors(0, 3, tl, tr, bl, br));
}

TEST(GridCorners, VirtualPositionsGetNoCell)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.VirtualizeCell(1, 1);
    // Setting a width on a virtual position is dropped and does not create the cell; the getter
    // then answers -1, as it does outside the table.
    g.grid.SetCornerWidth(1, 1, 7);
    EXPECT_EQ(g.grid.GetCornerWidth(1, 1), -1);
    EXPECT_TRUE(g.grid.IsCellVirtual(1, 1));
    // With the flip the indices are exchanged.
    g.grid.FlipRowCol(true);
    g.grid.SetCornerWidth(2, 0, 8);
    // The flip is undone before reading. Reading 2,0 under the flip would succeed even if the
    // setter and the getter both ignored it.
    g.grid.FlipRowCol(false);
    EXPECT_EQ(g.grid.GetCornerWidth(0, 2), 8);
}

// ---- row designs ----------------------------------------------------------------------

TEST(GridRowDesign, OutsideTheTableAllZero)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(2, 2));
    // The nearest positions outside a table of two rows, one at each end.
    for (int x : {-1, 2}) {
        ROWCELLDESIGN d = g.grid.GetRowCellDesign(x);
        EXPECT_EQ(d.style, 0u) << x;
        EXPECT_EQ(d.styleEx, 0) << x;
        EXPECT_FALSE(d.fontValid) << x;
        EXPECT_EQ(d.font.lfHeight, 0) << x;
        EXPECT_EQ(d.font.lfFaceName[0], L'\0') << x;
        EXPECT_EQ(d.textColor, 0u) << x;
        EXPECT_EQ(d.backgroundColor, 0u) << x;
        EXPECT_EQ(d.frameColor, 0u) << x;
        EXPECT_EQ(d.bitmapId, 0u) << x;
    }
    ROWCELLDESIGN d;
    d.backgroundColor = kRed;
    // A design for a row that does not exist is ignored without an exception.
    g.grid.SetRowCellDesign(5, d);
    EXPECT_NE(g.grid.GetCellBkColor(1, 1), kRed);
}

TEST(GridRowDesign, DressesTheRowAndLaterVirtualCells)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(3, 4));
    ROWCELLDESIGN d;
    d.style = QGS_FRAME_TOP | QGS_TEXTBREAK;
    d.styleEx = (__int64)QGSX_BOLD;
    d.textColor = RGB(0, 0, 200);
    d.backgroundColor = RGB(255, 255, 200);
    d.frameColor = RGB(0, 128, 0);
    d.fontValid = true;
    wcscpy_s(d.font.lfFaceName, L"Courier New");
    // A negative height asks for the character height, a positive one for the cell height.
    d.font.lfHeight = -19;
    g.grid.SetRowCellDesign(1, d);

    const ROWCELLDESIGN back = g.grid.GetRowCellDesign(1);
    EXPECT_EQ(back.frameColor, RGB(0, 128, 0));
    EXPECT_EQ(std::wstring(back.font.lfFaceName), L"Courier New");
    for (int y = 0; y < 4; ++y) {
        CQorGridCell* cell = g.grid.GetCellPointer(1, y);
        EXPECT_EQ(cell->GetStyle(), QGS_FRAME_TOP | QGS_TEXTBREAK) << y;
        EXPECT_EQ(cell->GetStyleEx(), QGSX_BOLD) << y;
        EXPECT_EQ(cell->GetTextColor(), RGB(0, 0, 200)) << y;
        EXPECT_EQ(cell->GetBkColor(), RGB(255, 255, 200)) << y;
        EXPECT_EQ(cell->GetFrameColor(), RGB(0, 128, 0)) << y;
        EXPECT_EQ(cell->GetCellFont().lfHeight, -19) << y;
        EXPECT_EQ(std::wstring(cell->GetCellFont().lfFaceName), L"Courier New") << y;
    }
    EXPECT_NE(g.grid.GetCellBkColor(0, 1), RGB(255, 255, 200)) << "other rows keep their look";

    g.grid.VirtualizeCell(1, 2);
    // The new cell must get its look from the row design kept by the grid, since nothing sets its
    // colour or style after it is made.
    CQorGridCell* made = g.grid.CreateVirtualCell(1, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetBkColor(), RGB(255, 255, 200));
    EXPECT_EQ(made->GetStyleEx(), QGSX_BOLD);
}

TEST(GridRowDesign, TitleStaysUnderListAutomation)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(2, 3));
    g.grid.SetListGridAutomationEnabled(true);
    // Starts from the row's present design and changes one field, so that the other values stay as
    // they were.
    ROWCELLDESIGN d = g.grid.GetRowCellDesign(0);
    d.backgroundColor = kRed;
    g.grid.SetRowCellDesign(0, d);
    EXPECT_NE(g.grid.GetCellBkColor(0, 0), kRed);
    EXPECT_EQ(g.grid.GetCellBkColor(0, 1), kRed);
    EXPECT_EQ(g.grid.GetCellBkColor(0, 2), kRed);
}

// ---- the standard list look -------------------------------------------------------------

TEST(GridListLook, TitlesSelectionSortingAndFrozenLine)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(3, 5));
    // One title gets bits of its own, to show further down that the list look adjusts the style
    // instead of replacing it.
    g.grid.SetCellStyle(1, 0, QGS_STANDARD | QGS_TEXTBREAK);
    g.grid.SetCellStyleEx(1, 0, (__int64)QGSX_BOLD);
    const UINT before = g.grid.GetCellStyle(1, 0);
    const COLORREF dataBk = g.grid.GetCellBkColor(1, 1);
    g.grid.ModifyToStandardListGrid();

    for (int x = 0; x < 3; ++x) {
        CQorGridCell* title = g.grid.GetCellPointer(x, 0);
        EXPECT_EQ(title->GetBkColor(), ::GetSysColor(COLOR_BTNFACE)) << x;
        EXPECT_EQ(title->GetTextColor(), ::GetSysColor(COLOR_BTNTEXT)) << x;
        // The mask 0x3FC covers bits 2 to 9, which must all be clear.
        EXPECT_EQ(title->GetStyle() & 0x3FCu, 0u) << "no frame or inner lines " << x;
        EXPECT_EQ(title->GetStyle() & (QGS_RAISED3D | QGS_RESIZE_ROW), QGS_RAISED3D | QGS_RESIZE_ROW) << x;
        EXPECT_EQ(title->GetStyleEx() & 0x20008u, 0x20008u) << x;
        EXPECT_TRUE(title->IsFlagSet(QGF_SORTABLE)) << x;
        EXPECT_EQ(g.grid.GetSortMethod(x), 0) << x;
    }
    // The exact result for the prepared title: bits 2 to 9 go, two flags are added, and the rest,
    // TEXTBREAK among them, stays.
    EXPECT_EQ(g.grid.GetCellStyle(1, 0), (before & ~0x3FCu) | QGS_RAISED3D | QGS_RESIZE_ROW);
    EXPECT_EQ((ULONGLONG)g.grid.GetCellStyleEx(1, 0), QGSX_BOLD | 0x20008u);
    EXPECT_EQ(g.grid.GetCellBkColor(1, 1), dataBk) << "the lines below keep their look";

    EXPECT_EQ(g.grid.GetSelectionColor(), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(g.grid.GetSelectionTextColor(), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_TRUE(g.grid.GetAutoSortRows());
    EXPECT_TRUE(g.grid.GetLineSelect());
    EXPECT_TRUE(g.grid.GetSelectionEnabled());
    EXPECT_TRUE(g.grid.GetSelMode());
    EXPECT_TRUE(g.grid.GetListGridAutomationEnabled());
    int rows = -1, lines = -1;
    g.grid.GetFrozen(rows, lines);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(g.grid.GetCellPointer(2, 0)->IsFlagSet(QGF_FIXED_Y));

    // Two frozen lines stay two; switching the automation off ends auto-sort.
    RangeGrid h;
    ASSERT_TRUE(h.Open(2, 5));
    // Set before the list look is applied: it freezes one line where none was frozen, as in the
    // first grid, but must not reduce a larger number.
    h.grid.SetFrozen(1, 2);
    h.grid.ModifyToStandardListGrid();
    h.grid.GetFrozen(rows, lines);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(lines, 2);
    h.grid.SetListGridAutomationEnabled(false);
    EXPECT_FALSE(h.grid.GetAutoSortRows());
    EXPECT_FALSE(h.grid.GetCellPointer(1, 0)->IsFlagSet(QGF_SORTABLE));
}

TEST(GridListLook, TitleLineStaysWhenScrolledAndContentClears)
{
    RangeGrid g;
    ASSERT_TRUE(g.Open(2, 30));
    g.grid.SetCellText(0, 0, L"Nr");
    g.grid.ModifyToStandardListGrid();
    g.grid.Redraw();
    g.grid.ScrollToLine(20);
    int sx = 0, sy = 0;
    g.grid.GetScrollPos(sx, sy);
    // Without a real scroll the title would be at the top anyway and the picture below would prove
    // nothing.
    ASSERT_GT(sy, 0);
    // The picture still shows the button-face title at the top, the white
    // lines below it.
    ASSERT_NE(g.grid.GetMainDC(), nullptr);
    // Two line heights of 30: y 15 is the middle of the title, y 45 the middle of the band right
    // under it.
    gridtest::Picture p = gridtest::Grab(g.grid.GetMainDC()->GetSafeHdc(), CRect(0, 0, 80, 60));
    EXPECT_EQ(p.At(60, 15), ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    EXPECT_EQ(p.At(60, 45), RGB(255, 255, 255));

    g.grid.ClearListContent();
    // Of the 30 lines the title remains, with its text.
    EXPECT_EQ(g.grid.GetRows(), 1);
    EXPECT_EQ(g.grid.GetCellString(0, 0), CString(L"Nr"));
}
