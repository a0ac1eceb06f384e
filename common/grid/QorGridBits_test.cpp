// Every cell bit of QorGridBits.h against the numbers written down in the
// cell's own bit tables (first column) and in the list of bits the grid's
// layout, painting and editing code reads (second column; 0 where that list
// does not name the bit). The compiler checks the table.
#include "QorGridBits.h"
#include "QorGridCell.h"
#include <gtest/gtest.h>

namespace {

// A zero in either number column means that its source does not name the bit, so a zero is skipped
// and not compared. At least one of the two must be filled.
struct BitRow
{
    ULONGLONG header;
    ULONGLONG cellTable;
    ULONGLONG layoutList;
};

// Returns the index of the first row that breaks a rule, or -1 when the whole table holds. Taking
// the array by reference lets the compiler deduce N, so added rows are checked without touching a
// count.
template <size_t N> constexpr int FirstMismatch(const BitRow (&rows)[N])
{
    for (size_t i = 0; i < N; ++i) {
        // QGSX_INTEGER has 0 here, so this test passes it by and the number in the second column
        // alone decides.
        if (rows[i].header != rows[i].cellTable && rows[i].cellTable != 0)
            return (int)i;
        if (rows[i].layoutList != 0 && rows[i].layoutList != rows[i].header)
            return (int)i;
        // A row with no number from either source would pass both tests above unchecked, so it
        // counts as a mismatch.
        if (rows[i].cellTable == 0 && rows[i].layoutList == 0)
            return (int)i;
    }
    return -1;
}

// One bit each, no bit twice within one word.
template <size_t N> constexpr int FirstOverlap(const BitRow (&rows)[N])
{
    // The index returned is that of a row with no bit or several, or of the later row of an equal
    // pair; -1 means none.
    for (size_t i = 0; i < N; ++i) {
        ULONGLONG v = rows[i].header;
        // v & (v - 1) clears the lowest set bit: 0x10 & 0xF gives 0, while 0x18 & 0x17 leaves 0x10
        // and is refused. Zero needs its own test, because the expression gives 0 for it too.
        if (v == 0 || (v & (v - 1)) != 0)
            return (int)i;
        for (size_t j = i + 1; j < N; ++j)
            if (rows[j].header == v)
                return (int)j;
    }
    return -1;
}

// The asserts below see only constants that have a row, so a new bit needs one in the table of its
// word. These 32 rows fill the whole 32-bit style word: a further style has to go into an extended
// word.
constexpr BitRow kStyle[] = {
    {QGS_NEWCELL, 0x1, 0},
    {QGS_THICKFRAME, 0x2, 0x2},
    {QGS_FRAME_BOTTOM, 0x4, 0x4},
    {QGS_FRAME_TOP, 0x8, 0x8},
    {QGS_FRAME_LEFT, 0x10, 0x10},
    {QGS_FRAME_RIGHT, 0x20, 0x20},
    {QGS_INNER_BOTTOM, 0x40, 0x40},
    {QGS_INNER_TOP, 0x80, 0x80},
    {QGS_INNER_LEFT, 0x100, 0x100},
    {QGS_INNER_RIGHT, 0x200, 0x200},
    {QGS_ALIGN_LEFT, 0x400, 0x400},
    {QGS_ALIGN_CENTER, 0x800, 0x800},
    {QGS_ALIGN_RIGHT, 0x1000, 0},
    {QGS_UNDERLINE, 0x2000, 0},
    {QGS_ALIGN_TOP, 0x4000, 0},
    {QGS_ALIGN_BOTTOM, 0x8000, 0},
    {QGS_ALIGN_VCENTER, 0x10000, 0},
    {QGS_TEXTBREAK, 0x20000, 0},
    {QGS_READONLY, 0x40000, 0},
    {QGS_EDIT, 0x80000, 0},
    {QGS_COMBO, 0x100000, 0x100000},
    {QGS_LIST, 0x200000, 0x200000},
    {QGS_CHECKBOX, 0x400000, 0x400000},
    {QGS_FOCUSFRAME, 0x800000, 0},
    {QGS_RESIZE_ROW, 0x1000000, 0x1000000},
    {QGS_RESIZE_LINE, 0x2000000, 0x2000000},
    {QGS_BUTTON, 0x4000000, 0},
    {QGS_BITMAP, 0x8000000, 0},
    {QGS_BITMAP_STRETCH, 0x10000000, 0},
    {QGS_BITMAP_TRANSPARENT, 0x20000000, 0},
    {QGS_RAISED3D, 0x40000000, 0x40000000},
    {QGS_CROSSCURSOR, 0x80000000, 0},
};

// The two columns write the same numbers with and without leading zeros. QGSX_INTEGER and
// QGSX_AUTOGROW are the rows with 0 in the first column, as only the second list names them.
constexpr BitRow kStyleEx[] = {
    {QGSX_DATE, 0x1, 0},
    {QGSX_SINGLELINE, 0x2, 0},
    {QGSX_OWNERDRAWN, 0x4, 0},
    {QGSX_MOVE_X, 0x8, 0x8},
    {QGSX_MOVE_Y, 0x10, 0x10},
    {QGSX_NOTIFY_LEFT, 0x20, 0x20},
    {QGSX_NOTIFY_RIGHT, 0x40, 0x40},
    {QGSX_NOTIFY_UP, 0x80, 0x80},
    {QGSX_NOTIFY_DOWN, 0x100, 0x100},
    {QGSX_TREECELL, 0x200, 0x200},
    {QGSX_HANDCURSOR, 0x800, 0},
    {QGSX_TREECHECK, 0x2000, 0x2000},
    {QGSX_TREEICON, 0x4000, 0x4000},
    {QGSX_NOTEMPTY, 0x8000, 0x8000},
    {QGSX_TREEEXPAND, 0x10000, 0x10000},
    {QGSX_ENDELLIPSIS, 0x20000, 0x20000},
    {QGSX_NOSORTARROW, 0x40000, 0},
    {QGSX_STRIKEOUT, 0x100000, 0},
    {QGSX_ITALIC, 0x200000, 0},
    {QGSX_BOLD, 0x400000, 0},
    {QGSX_NOSELECT, 0x800000, 0},
    {QGSX_DIAGONAL_DOWN, 0x1000000, 0},
    {QGSX_DIAGONAL_UP, 0x2000000, 0},
    {QGSX_ROTATE90, 0x4000000, 0},
    {QGSX_ROTATE270, 0x8000000, 0},
    {QGSX_EDIT_SELECTALL, 0x10000000, 0},
    {QGSX_EDIT_TRIPLECLICK, 0x20000000, 0},
    {QGSX_PERCENT, 0x40000000, 0},
    {QGSX_PERCENT_LIMIT, 0x80000000, 0},
    {QGSX_DECIMAL, 0x0000000100000000ULL, 0x100000000ULL},
    {QGSX_INTEGER, 0, 0x200000000ULL},
    {QGSX_RANGE_UPPER, 0x0000000400000000ULL, 0x400000000ULL},
    {QGSX_RANGE_LOWER, 0x0000000800000000ULL, 0x800000000ULL},
    {QGSX_RANGECHECK, 0x0000001000000000ULL, 0x1000000000ULL},
    {QGSX_NODBLCLKEXPAND, 0x0000002000000000ULL, 0x2000000000ULL},
    {QGSX_EXPANDALLBUTTONS, 0x0000004000000000ULL, 0x4000000000ULL},
    {QGSX_BITMAP_FIT, 0x0000008000000000ULL, 0},
    {QGSX_OWNERDRAWN_ALL, 0x0000040000000000ULL, 0},
    {QGSX_CORNER_TOPLEFT, 0x0000200000000000ULL, 0x200000000000ULL},
    {QGSX_CORNER_TOPRIGHT, 0x0000400000000000ULL, 0x400000000000ULL},
    {QGSX_CORNER_BOTTOMLEFT, 0x0000800000000000ULL, 0x800000000000ULL},
    {QGSX_CORNER_BOTTOMRIGHT, 0x0001000000000000ULL, 0x1000000000000ULL},
    {QGSX_CORNER_EDGE, 0x0002000000000000ULL, 0},
    {QGSX_MONEY, 0x0010000000000000ULL, 0},
    {QGSX_MONEY_OPTION, 0x0020000000000000ULL, 0},
    {QGSX_CURRENCY, 0x0040000000000000ULL, 0},
    {QGSX_CURRENCY_FRONT, 0x0080000000000000ULL, 0},
    {QGSX_WRAPEDIT, 0x0100000000000000ULL, 0x100000000000000ULL},
    {QGSX_AUTOGROW, 0, 0x200000000000000ULL},
    {QGSX_PASSWORD, 0x0400000000000000ULL, 0},
    {QGSX_PROGRESS, 0x0800000000000000ULL, 0},
    {QGSX_PROGRESS_TEXT, 0x1000000000000000ULL, 0},
    {QGSX_PROGRESS_THEMED, 0x2000000000000000ULL, 0},
    {QGSX_PROGRESS_3D, 0x4000000000000000ULL, 0},
};

constexpr BitRow kStyleEx2[] = {
    {QGSX2_WORDWRAP, 0x1, 0},
};

constexpr BitRow kFlags[] = {
    {QGF_EDIT_TAB, 0x1, 0x1},
    {QGF_EDIT_ENTER, 0x2, 0x2},
    {QGF_OWNBITMAP, 0x4, 0x4},
    {QGF_EDIT_MOUSE, 0x8, 0x8},
    {QGF_CHECKED, 0x10, 0x10},
    {QGF_ENABLED, 0x20, 0x20},
    {QGF_CHANGED, 0x40, 0x40},
    {QGF_THREADREDRAW, 0x80, 0},
    {QGF_FOCUS, 0x100, 0},
    {QGF_EDITING, 0x1000, 0},
    {QGF_EDGE_BOTTOM, 0x2000, 0x2000},
    {QGF_FOCUSFRAME, 0x4000, 0},
    {QGF_SHOWN, 0x10000, 0x10000},
    {QGF_CONNECTED, 0x40000, 0x40000},
    {QGF_FIXED_X, 0x100000, 0x100000},
    {QGF_FIXED_Y, 0x200000, 0x200000},
    {QGF_SORTABLE, 0x400000, 0x400000},
    {QGF_SELECTED, 0x1000000, 0x1000000},
    {QGF_EDGE_LEFT, 0x2000000, 0x2000000},
    {QGF_EDGE_RIGHT, 0x4000000, 0x4000000},
    {QGF_EDGE_TOP, 0x8000000, 0x8000000},
};

static_assert(FirstMismatch(kStyle) == -1, "a style bit differs from its documented number");
static_assert(FirstMismatch(kStyleEx) == -1, "an extended style bit differs from its documented number");
static_assert(FirstMismatch(kStyleEx2) == -1, "an extended style 2 bit differs from its documented number");
static_assert(FirstMismatch(kFlags) == -1, "a flag bit differs from its documented number");
// kStyleEx2 has a single row and so no pair to compare; with a second row it belongs in this
// condition too.
static_assert(FirstOverlap(kStyle) == -1 && FirstOverlap(kStyleEx) == -1 && FirstOverlap(kFlags) == -1,
              "a bit is used twice in one word");
// 0x10000 + 0x400 + 0x10 + 0x8: vertically centred, left-aligned, frame lines left and top.
static_assert(QGS_STANDARD == 0x10418, "standard style of new cells");
static_assert(QGF_NEWCELL == (0x20 | 0x40 | 0x10000), "flags of a new cell");

} // namespace

// A new cell carries the documented start values of its words.
TEST(GridCellBits, NewCellWords)
{
    // The cell stands alone, without line or grid, so these are the constructor's own values: the
    // style is QGS_NEWCELL and not yet QGS_STANDARD.
    CQorGridCell cell;
    EXPECT_EQ((UINT)QGS_NEWCELL, cell.GetStyle());
    EXPECT_EQ(0ULL, cell.GetStyleEx());
    EXPECT_EQ(0ULL, cell.GetStyleEx2());
    // DWORD is unsigned long and the constant unsigned int; the cast gives both sides of the
    // comparison one type.
    EXPECT_EQ((DWORD)QGF_NEWCELL, cell.GetFlags());
}
