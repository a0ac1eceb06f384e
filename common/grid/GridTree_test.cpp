// Tree items of grid cells: the record's accessors, its first id in a fresh
// process, and the tree painter's places of box, icon, check box and label
// and its connector lines, read back from the painted pixels.
#include "AfxProcess.h"
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

namespace {

// GetItem and GetTreeItemPointer leave a cell without a record, whereas GetLevel creates one. The
// order of the first checks matters for that reason: after GetLevel the pointer can no longer be
// null.
TEST(GridTreeItem, AccessorsKeepIdAndParent)
{
    CQorGridCell cell;
    EXPECT_EQ(cell.GetItem().id, 0u) << "no record yet: a default one";
    EXPECT_EQ(cell.GetTreeItemPointer(), nullptr);
    EXPECT_EQ(cell.GetLevel(), 0);
    ASSERT_NE(cell.GetTreeItemPointer(), nullptr);
    // Other tests in this process may have taken ids before, so the exact start value 0x1000 is
    // left to the second process below.
    const UINT id = cell.GetItem().id;
    EXPECT_GE(id, 0x1000u);
    // 77 and 2 are chosen to differ from the 6 and 3 that SetItem brings, so the checks show which
    // of them survives.
    cell.SetParentItem(77);
    cell.SetTreeLevel(2);

    // SetItem copies text, flags and level but leaves the cell's own id and parent: 5 and 6 must
    // not arrive. A parent is changed through SetParentItem.
    GRIDTREEITEM other;
    other.id = 5;
    other.parentId = 6;
    other.text = L"Zündung";
    other.expanded = true;
    other.checked = true;
    other.level = 3;
    cell.SetItem(other);
    const GRIDTREEITEM now = cell.GetItem();
    EXPECT_EQ(now.id, id);
    EXPECT_EQ(now.parentId, 77u);
    EXPECT_EQ(now.text, CString(L"Zündung"));
    EXPECT_TRUE(now.expanded);
    EXPECT_TRUE(now.checked);
    EXPECT_EQ(now.level, 3);

    // Each new record takes the next id.
    CQorGridCell second;
    // Setting a level is enough to create the record. The plain GRIDTREEITEM above takes no number
    // from the counter, hence id + 1.
    second.SetTreeLevel(0);
    EXPECT_EQ(second.GetItem().id, id + 1);
}

// Started in a second process by the test below: the first record there.
TEST(GridTreeFirstRecord, WriteId)
{
    // The variable holds the path of the result file. An ordinary run of all tests does not set it
    // and skips, since earlier tests may have used up 0x1000.
    const wchar_t* out = _wgetenv(L"KELMIO_TREE_ID_TO");
    if (!out)
        GTEST_SKIP() << "started by GridTreeItem.FirstRecordOfAProcessGets0x1000 only";
    CQorGridCell cell;
    // Called for its side effect: it creates the record whose id is written below.
    cell.GetLevel();
    FILE* f = _wfopen(out, L"w");
    ASSERT_NE(f, nullptr);
    // Written in decimal, so 0x1000 arrives in the file as 4096; the reader uses the same %u.
    fprintf(f, "%u", cell.GetItem().id);
    fclose(f);
}

// Runs this same executable again with a filter for one test. The id comes back through a
// temporary file, the child's test result through its exit code.
TEST(GridTreeItem, FirstRecordOfAProcessGets0x1000)
{
    wchar_t exe[MAX_PATH], temp[MAX_PATH], file[MAX_PATH];
    ASSERT_TRUE(::GetModuleFileNameW(nullptr, exe, MAX_PATH));
    ASSERT_TRUE(::GetTempPathW(MAX_PATH, temp));
    // With 0 as the number the call also creates the file, so it exists and is empty until the
    // child writes to it.
    ASSERT_TRUE(::GetTempFileNameW(temp, L"tri", 0, file));
    CString command;
    // The quotes keep a path with spaces in one piece. The filter keeps other tests in the child
    // from creating a record first.
    command.Format(L"\"%s\" --gtest_filter=GridTreeFirstRecord.WriteId", exe);
    ::SetEnvironmentVariableW(L"KELMIO_TREE_ID_TO", file);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // The child inherits the environment, so the variable is set before this call and removed
    // straight after it.
    BOOL started = AfxStartProcess(nullptr, command.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    command.ReleaseBuffer();
    ::SetEnvironmentVariableW(L"KELMIO_TREE_ID_TO", nullptr);
    // Checked after the variable is removed, because a failed ASSERT leaves the function at once.
    ASSERT_TRUE(started);
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that could not be read does not pass for 0.
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
    unsigned id = 0;
    if (FILE* f = _wfopen(file, L"r")) {
        // An empty file converts nothing: fscanf does not return 1 and id stays 0, which fails the
        // last check too.
        EXPECT_EQ(fscanf(f, "%u", &id), 1);
        fclose(f);
    }
    ::DeleteFileW(file);
    EXPECT_EQ(id, 0x1000u);
}

// ---- painting ---------------------------------------------------------------------------

// A 16 x 16 (or 12 x 12) icon of one colour.
HICON SolidIcon(int size, COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP colourBits = ::CreateCompatibleBitmap(screen, size, size);
    HDC dc = ::CreateCompatibleDC(screen);
    // The old bitmap goes back in before the dc is deleted, so colourBits is free again when the
    // icon is made from it.
    HGDIOBJ old = ::SelectObject(dc, colourBits);
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT r = {0, 0, size, size};
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // Zero mask bits make every pixel opaque. Mask rows are padded to 16 bits: size 12 needs 12 *
    // 2 = 24 bytes, while 12 * 12 / 8 gives 18; the extra 64 cover the difference.
    std::string zeros((size_t)(size * size / 8 + 64), '\0');
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, zeros.data());
    ICONINFO info = {TRUE, 0, 0, mask, colourBits};
    // The icon gets its own copies of both bitmaps, so they are deleted here. The caller owns the
    // icon and has to destroy it.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colourBits);
    return icon;
}

// Each colour has a component of at least 100, so FirstDark does not mistake icon, check box or
// lines for label text.
const COLORREF kIcon = RGB(200, 0, 0);
const COLORREF kCheck = RGB(0, 0, 200);
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kWhite = RGB(255, 255, 255);

// A tree of four lines below the title line: A (level 0) with the children
// B and C (level 1), then D (level 0); the tree cells are 200 x 20.
struct TreePaint : public ::testing::Test
{
    CWnd parent;
    CQorGrid grid;
    HICON icon = nullptr, check = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Baum", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4711));
        grid.CreateTable(2, 5);
        grid.SetTreeMode(true);
        grid.SetCellWidth(0, 200);
        for (int y = 0; y < 5; ++y)
            grid.SetCellHeight(y, 20);
        icon = SolidIcon(16, kIcon);
        check = SolidIcon(12, kCheck);
        // Indexed by grid line: entry 0 stands for the title line, which the loop below leaves
        // out.
        const wchar_t* names[] = {L"", L"Antrieb", L"Bremse", L"Drehzahl", L"Zündung"};
        const int levels[] = {0, 0, 1, 1, 0};
        for (int y = 1; y < 5; ++y) {
            CQorGridCell* cell = Cell(y);
            GRIDTREEITEM item = cell->GetItem();
            item.text = names[y];
            item.level = levels[y];
            item.expanded = true;
            item.normalIcon = icon;
            item.uncheckedPicture = check;
            cell->SetItem(item);
            cell->SetParentItem(levels[y] == 0 ? (UINT)-1 : Cell(1)->GetItem().id);
        }
        grid.Redraw();
    }
    void TearDown() override
    {
        // SetUp may have stopped at an ASSERT, so either window can be missing. The icons go last,
        // after the windows that paint with them.
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        ::DestroyIcon(icon);
        ::DestroyIcon(check);
    }
    CQorGridCell* Cell(int y) { return grid.GetCellPointer(0, y); }

    // The cell painted at (10, 4) of a white 240 x 30 picture.
    gridtest::Picture Paint(int y, ULONGLONG styleEx)
    {
        CQorGridCell* cell = Cell(y);
        // The tree flag is added here; tests name just the parts they want to see.
        cell->SetStyleEx(QGSX_TREECELL | styleEx);
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 240, 30);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 240, 30, kWhite);
        // A 200 x 20 cell at (10, 4) covers columns 10 to 209 and rows 4 to 23, which leaves a
        // white margin on all sides.
        cell->PrintCell(&dc, 10, 4, 1.0, false);
        // Grabbed while the bitmap is still selected; the returned picture is read after dc and
        // bitmap are gone.
        gridtest::Picture picture = gridtest::Grab(dc.GetSafeHdc(), RECT{0, 0, 240, 30});
        dc.SelectObject(old);
        return picture;
    }
    // The leftmost column from `from` on with a dark pixel in rows 5 .. 20.
    static int FirstDark(const gridtest::Picture& p, int from)
    {
        // Columns form the outer loop, so the first hit is the leftmost one. Without a hit the
        // result is -1, which fails the callers' lower bound.
        for (int x = from; x < p.width; ++x)
            for (int y = 5; y < 21; ++y) {
                const COLORREF c = p.At(x, y);
                if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100)
                    return x;
            }
        return -1;
    }
};

TEST_F(TreePaint, BoxIconCheckAndLabelPlacesAtLevelZero)
{
    const gridtest::Picture p = Paint(1, QGSX_TREEEXPAND | QGSX_TREEICON | QGSX_TREECHECK);
    const int x = 10, y = 4;
    // Box frame from x + 3 to x + 12, minus bar in the middle; expanded: no
    // plus bar.
    for (int k = 3; k <= 12; ++k) {
        EXPECT_EQ(p.At(x + k, y + 3), kGrey) << k;
        EXPECT_EQ(p.At(x + k, y + 12), kGrey) << k;
        EXPECT_EQ(p.At(x + 3, y + k), kGrey) << k;
        EXPECT_EQ(p.At(x + 12, y + k), kGrey) << k;
    }
    EXPECT_EQ(p.At(x + 2, y + 7), kWhite);
    EXPECT_EQ(p.At(x + 13, y + 7), kWhite);
    // The minus bar is probed at columns 5 and 9 of row 7. White at column 7, row 5 shows that the
    // upright bar is missing.
    EXPECT_EQ(p.At(x + 5, y + 7), kGrey);
    EXPECT_EQ(p.At(x + 9, y + 7), kGrey);
    EXPECT_EQ(p.At(x + 7, y + 5), kWhite);
    // Icon from x + 20 (16 wide), check box from x + 38 (12 wide).
    EXPECT_EQ(p.At(x + 19, y + 8), kWhite);
    // Two opposite corners pin the icon to columns 20 to 35 and rows 1 to 16. Two white columns
    // follow, so the check box begins at 20 + 16 + 2 = 38.
    EXPECT_EQ(p.At(x + 20, y + 1), kIcon);
    EXPECT_EQ(p.At(x + 35, y + 16), kIcon);
    EXPECT_EQ(p.At(x + 36, y + 8), kWhite);
    EXPECT_EQ(p.At(x + 37, y + 8), kWhite);
    EXPECT_EQ(p.At(x + 38, y + 2), kCheck);
    EXPECT_EQ(p.At(x + 49, y + 13), kCheck);
    EXPECT_EQ(p.At(x + 50, y + 8), kWhite);
    // Counted from the cell's left edge, without the 10 of the paint position.
    EXPECT_EQ(Cell(1)->GetTreeCheckLeft(), 38);
    // The label starts at x + 52 (its first glyph within its side bearing).
    const int label = FirstDark(p, x + 50);
    EXPECT_GE(label, x + 52);
    EXPECT_LE(label, x + 54);
}

TEST_F(TreePaint, EachLevelMovesTwentyFurther)
{
    // B is a child without children: no box, icon and check 20 further.
    const gridtest::Picture p = Paint(2, QGSX_TREEEXPAND | QGSX_TREEICON | QGSX_TREECHECK);
    const int x = 10, y = 4;
    // A box would have its left edge here: 3 + 20 for one level. Likewise the icon moves from 20
    // to 40, the check box from 38 to 58 and the label from 52 to 72.
    EXPECT_EQ(p.At(x + 23, y + 3), kWhite) << "no box without children";
    EXPECT_EQ(p.At(x + 39, y + 8), kWhite);
    EXPECT_EQ(p.At(x + 40, y + 1), kIcon);
    EXPECT_EQ(p.At(x + 55, y + 16), kIcon);
    EXPECT_EQ(p.At(x + 57, y + 8), kWhite);
    EXPECT_EQ(p.At(x + 58, y + 2), kCheck);
    EXPECT_EQ(p.At(x + 69, y + 13), kCheck);
    const int label = FirstDark(p, x + 70);
    EXPECT_GE(label, x + 72);
    EXPECT_LE(label, x + 74);
}

TEST_F(TreePaint, CollapsedItemShowsThePlusSign)
{
    GRIDTREEITEM item = Cell(1)->GetItem();
    // GetItem returns a copy, so the change takes effect through SetItem.
    item.expanded = false;
    Cell(1)->SetItem(item);
    const gridtest::Picture p = Paint(1, QGSX_TREEEXPAND);
    EXPECT_EQ(p.At(10 + 7, 4 + 5), kGrey);
    EXPECT_EQ(p.At(10 + 7, 4 + 9), kGrey);
    EXPECT_EQ(p.At(10 + 5, 4 + 7), kGrey);
}

TEST_F(TreePaint, MiddleChildsLineRunsThroughTheLastChildsEndsInTheMiddle)
{
    // Solid lines, so that a single probed pixel cannot fall into a gap of a dotted one.
    grid.SetSolidTreeLines(true);
    grid.SetTreeLineColor(RGB(0, 160, 0));
    const COLORREF green = RGB(0, 160, 0);
    // The line runs through the middle of the box column, 7, moved by 20 for level 1: 27.
    const int x = 10, y = 4, lx = x + 27;
    const gridtest::Picture middle = Paint(2, QGSX_TREELINES);
    EXPECT_EQ(middle.At(lx, y + 2), green);
    EXPECT_EQ(middle.At(lx, y + 15), green);
    EXPECT_EQ(middle.At(lx, y + 19), green);
    EXPECT_EQ(middle.At(lx + 6, y + 7), green) << "the connector to the label";
    const gridtest::Picture last = Paint(3, QGSX_TREELINES);
    EXPECT_EQ(last.At(lx, y + 2), green);
    EXPECT_EQ(last.At(lx, y + 15), kWhite);
    EXPECT_EQ(last.At(lx + 6, y + 7), green);
}

TEST_F(TreePaint, CollapsedLinePaintsNothing)
{
    grid.SetCellHeight(3, 0);
    grid.Redraw();
    const gridtest::Picture p = Paint(3, QGSX_TREEICON | QGSX_TREECHECK);
    EXPECT_EQ(p.Count(kWhite), 240 * 30);
}

TEST_F(TreePaint, ClickOnTheCheckBoxTogglesTheItem)
{
    Paint(1, QGSX_TREEICON | QGSX_TREECHECK);
    CQorGridCell* cell = Cell(1);
    // Click points count from the cell's corner. Column 37 misses and 38 hits, column 49 hits at
    // row 14, and column 50 misses; the state goes false, true, false.
    cell->LButtonDown(0, CPoint(37, 8));
    EXPECT_FALSE(cell->GetItem().checked);
    cell->LButtonDown(0, CPoint(38, 3));
    EXPECT_TRUE(cell->GetItem().checked);
    cell->LButtonDown(0, CPoint(49, 14));
    EXPECT_FALSE(cell->GetItem().checked);
    cell->LButtonDown(0, CPoint(50, 8));
    cell->LButtonDown(0, CPoint(40, 15));
    EXPECT_FALSE(cell->GetItem().checked);
}

} // namespace
