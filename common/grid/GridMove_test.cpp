// Exchanging rows and lines in the display order, the drag picture's
// transparency level and the blend of a dragged cell over memory pictures
// of 8, 16, 24 and 32 bits per pixel.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// The using-declaration makes the base class's TransparentBlit public here, so the blend tests can
// call it directly on memory pictures without starting a drag.
class CBlendGrid : public CQorGrid
{
public:
    using CQorGrid::TransparentBlit;
};

// The five widths and the five heights all differ, so a shifted row or line shows up in the
// positions. The expected lists are running sums of them: widths 40, 50, 60, 80 give the left
// edges 0, 40, 90, 150, 230. Changing a size here means recomputing those lists.
struct MoveGridTest : public ::testing::Test
{
    CWnd parent;
    CBlendGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 580, 360), &parent, 4716));
        grid.CreateTable(5, 5);
        const int widths[] = {40, 50, 60, 80, 70};
        for (int x = 0; x < 5; ++x)
            grid.SetCellWidth(x, widths[x]);
        const int heights[] = {20, 30, 25, 45, 22};
        for (int y = 0; y < 5; ++y)
            grid.SetCellHeight(y, heights[y]);
        grid.Redraw();
    }
    // GoogleTest also calls this after a fatal failure in SetUp, hence the handle checks. The
    // child window goes before its parent.
    void TearDown() override
    {
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Indexed by stored cell, not by display position: after an exchange, entry 1 still belongs to
    // the same cells and tells where they now stand.
    std::vector<int> RowLefts(int y)
    {
        std::vector<int> out;
        for (int x = 0; x < 5; ++x)
            out.push_back(grid.GetStoredCell(x, y)->GetPosX());
        return out;
    }
    std::vector<int> LineTops(int x)
    {
        std::vector<int> out;
        for (int y = 0; y < 5; ++y)
            out.push_back(grid.GetStoredCell(x, y)->GetPosY());
        return out;
    }
};

TEST_F(MoveGridTest, SwapRowShiftsTheRowsBetweenByTheWidthDifference)
{
    // Rows at positions 1 (50 wide) and 3 (80 wide); position 2 is 60 wide.
    ASSERT_EQ(RowLefts(0), (std::vector<int>{0, 40, 90, 150, 230}));
    grid.SwapRow(1, 3);
    // The display order is now 0, 3, 2, 1, 4. Stored row 3 starts at 40, row 2 moves by 80 - 50 =
    // 30 to 120, and row 1 starts at 120 + 60 = 180. Row 4 stays at 230 because the total width
    // before it is the same.
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(RowLefts(y), (std::vector<int>{0, 180, 120, 40, 230})) << "line " << y;
    CWordArray order;
    grid.GetXCellOrder(&order);
    ASSERT_EQ(order.GetSize(), 5);
    EXPECT_EQ(order.GetAt(1), 3);
    EXPECT_EQ(order.GetAt(2), 2);
    EXPECT_EQ(order.GetAt(3), 1);
    // Given the other way round: the same exchange back.
    grid.SwapRow(1, 3);
    EXPECT_EQ(RowLefts(2), (std::vector<int>{0, 40, 90, 150, 230}));
}

TEST_F(MoveGridTest, SwapRowLeavesFrozenRowsAndItselfAlone)
{
    grid.SwapRow(2, 2);
    EXPECT_EQ(RowLefts(1), (std::vector<int>{0, 40, 90, 150, 230}));
    grid.SetFrozen(1, 0);
    grid.Redraw();
    grid.SwapRow(0, 3);
    EXPECT_EQ(RowLefts(1), (std::vector<int>{0, 40, 90, 150, 230}));
}

TEST_F(MoveGridTest, SwapLineShiftsTheLinesBetweenByTheHeightDifference)
{
    ASSERT_EQ(LineTops(0), (std::vector<int>{0, 20, 50, 75, 120}));
    grid.SwapLine(3, 1);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(LineTops(x), (std::vector<int>{0, 90, 65, 20, 120})) << "row " << x;
    CWordArray order;
    grid.GetYCellOrder(&order);
    EXPECT_EQ(order.GetAt(1), 3);
    EXPECT_EQ(order.GetAt(3), 1);
    // MFC exceptions are thrown as pointers, so the expected type is a pointer too.
    EXPECT_THROW(grid.SwapLine(1, 9), CInvalidArgException*);
}

TEST_F(MoveGridTest, TransparencyLevelIsClamped)
{
    EXPECT_EQ(grid.GetTransparenzLevel(), 50);
    grid.SetTransparenzLevel(150);
    EXPECT_EQ(grid.GetTransparenzLevel(), 100);
    grid.SetTransparenzLevel(-3);
    EXPECT_EQ(grid.GetTransparenzLevel(), 0);
    grid.SetTransparenzLevel(30);
    EXPECT_EQ(grid.GetTransparenzLevel(), 30);
}

// A memory picture of the given depth, filled with one colour.
struct Picture
{
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Picture(int bits, int cx, int cy, COLORREF fill)
    {
        // BITMAPINFO declares a single colour entry; this layout puts room for all 256 right
        // behind the header, as an 8-bit picture needs.
        struct
        {
            BITMAPINFOHEADER h;
            RGBQUAD colours[256];
        } bi = {};
        bi.h.biSize = sizeof(bi.h);
        bi.h.biWidth = cx;
        bi.h.biHeight = cy;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = (WORD)bits;
        bi.h.biCompression = BI_RGB;
        // Index bits 0-1 give blue, 2-4 green and 5-7 red. Entry 0 is exact black, but entry 255
        // has red and green of 7 * 36 = 252, so pure white has no exact match.
        if (bits == 8)
            for (int i = 0; i < 256; ++i)
                bi.colours[i] = RGBQUAD{(BYTE)((i & 3) * 85), (BYTE)(((i >> 2) & 7) * 36), (BYTE)((i >> 5) * 36), 0};
        void* bits_ = nullptr;
        dc.CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(dc.GetSafeHdc(), (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    // The bitmap must leave the DC before it can be deleted. The dc member is still alive here,
    // since members are destroyed after this body.
    ~Picture()
    {
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bitmap);
    }
};

// Compares channel by channel, limit included; a tolerance of 0 demands equality.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST_F(MoveGridTest, DraggedCellIsBlendedFromFifteenBitsOn)
{
    struct Case
    {
        int bits;
        // Uncompressed 16-bit pictures hold five bits per channel, so neighbouring levels lie
        // about 8 apart.
        int tolerance;
    } cases[] = {{16, 8}, {24, 1}, {32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Picture back(c.bits, 60, 40, RGB(255, 255, 255));
        Picture cell(c.bits, 20, 10, RGB(0, 0, 255));
        grid.TransparentBlit(&back.dc, &cell.dc, 10, 5, 20, 10, 50);
        // At level 50, red and green are halfway between 255 and 0, about 127, while blue is 255
        // in both pictures.
        EXPECT_TRUE(Near(back.dc.GetPixel(15, 8), RGB(127, 127, 255), c.tolerance))
            << std::hex << back.dc.GetPixel(15, 8);
        EXPECT_TRUE(Near(back.dc.GetPixel(5, 8), RGB(255, 255, 255), 0)) << "outside the image";
        grid.TransparentBlit(&back.dc, &cell.dc, 40, 20, 20, 10, 100);
        EXPECT_TRUE(Near(back.dc.GetPixel(45, 25), RGB(0, 0, 255), c.tolerance));
    }
}

TEST_F(MoveGridTest, DraggedCellIsOpaqueBelowFifteenBitsOrWithTheBlendOff)
{
    {
        Picture back(8, 60, 40, RGB(255, 255, 255));
        Picture cell(8, 20, 10, RGB(0, 0, 0));
        grid.TransparentBlit(&back.dc, &cell.dc, 10, 5, 20, 10, 50);
        // Level 50 would give a mid grey if blended; exact black shows that the cell was copied.
        EXPECT_EQ(back.dc.GetPixel(15, 8), RGB(0, 0, 0));
    }
    // A 24-bit picture would blend at level 50, so the pure blue expected below can come only from
    // this switch.
    grid.SetTransparentMoveCell(false);
    Picture back(24, 60, 40, RGB(255, 255, 255));
    Picture cell(24, 20, 10, RGB(0, 0, 255));
    grid.TransparentBlit(&back.dc, &cell.dc, 10, 5, 20, 10, 50);
    EXPECT_EQ(back.dc.GetPixel(15, 8), RGB(0, 0, 255));
}

} // namespace
