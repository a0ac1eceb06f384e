// The grid's display orders, the layout string, virtual cells, the reset of
// the table and chained lines.
#include "QorGrid.h"
#include "StringHelper.h"
#include <algorithm>
#include <numeric>
#include <vector>

// ---- display orders -----------------------------------------------------------

namespace {
// The order into a word array only when every index fits; a grid beyond
// 65,535 lines leaves the word form empty rather than show lines twice.
void CopyOrder(const CArray<int, int>& from, CWordArray* to)
{
    if (!to)
        return;
    to->RemoveAll();
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        if (from.GetAt(i) < 0 || from.GetAt(i) > 0xFFFF)
            return;
    to->SetSize(from.GetSize());
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        to->SetAt(i, (WORD)from.GetAt(i));
}

void CopyOrder(const CArray<int, int>& from, CDWordArray* to)
{
    if (!to)
        return;
    // The orders hold stored indices, which are never negative, so each fits a DWORD and no range
    // check is needed.
    to->SetSize(from.GetSize());
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        to->SetAt(i, (DWORD)from.GetAt(i));
}
} // namespace

void CQorGrid::I_BuildXOrder()
{
    // Entry p: the first row whose title cell claims display position p; a
    // position nobody claims is left out.
    m_XOrder.RemoveAll();
    // The order can come out shorter than this count, so code that indexes by display position has
    // to check its size.
    int count = m_bFlip ? GetRows() : GetCols();
    if (m_Lines.GetSize() > 0) {
        // The first row per claimed position, found in one pass.
        std::vector<int> first((size_t)count, -1);
        for (int i = 0; i < count; ++i) {
            CQorGridCell* cell = m_bFlip ? GetStoredCell(0, i) : GetStoredCell(i, 0);
            if (!cell)
                continue;
            const int p = cell->GetDisplayX();
            // The lowest row index wins a position claimed twice. If rows 0, 1, 2 claim 2, 0, 0,
            // the order becomes 1, 0 and row 2 is left out.
            if (p >= 0 && p < count && first[(size_t)p] < 0)
                first[(size_t)p] = i;
        }
        for (int p = 0; p < count; ++p)
            if (first[(size_t)p] >= 0)
                m_XOrder.Add(first[(size_t)p]);
    }
}

void CQorGrid::I_BuildYOrder()
{
    // Lines by the top of their row-0 cell; a line without that cell counts
    // with the heights of the lines before it. Equal tops keep index order.
    int count = m_bFlip ? GetCols() : GetRows();
    std::vector<int> top((size_t)count, 0);
    int sum = 0;
    bool ascending = true;
    for (int i = 0; i < count; ++i) {
        CQorGridCell* cell = m_bFlip ? GetStoredCell(i, 0) : GetStoredCell(0, i);
        top[(size_t)i] = cell ? cell->GetPosY() : sum;
        // Added for every line, with or without a cell, so that a later line without one gets a
        // top that counts all lines before it.
        sum += m_bFlip ? m_Widths.GetAt(i) : m_Heights.GetAt(i);
        ascending = ascending && (i == 0 || top[(size_t)i - 1] <= top[(size_t)i]);
    }
    std::vector<int> index((size_t)count);
    std::iota(index.begin(), index.end(), 0);
    // The usual case of tops already in order skips the sort and keeps the index order.
    if (!ascending)
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) { return top[(size_t)a] < top[(size_t)b]; });
    m_YOrder.SetSize(count);
    m_YDisplay.SetSize(count);
    for (int p = 0; p < count; ++p) {
        // The two tables are inverses of each other and must be filled together. Tops 40, 0, 20
        // give the order 1, 2, 0 and the display positions 2, 0, 1. Unlike the row order, this one
        // holds every line.
        m_YOrder.SetAt(p, index[(size_t)p]);
        m_YDisplay.SetAt(index[(size_t)p], p);
    }
}

// Rebuilds the table on every call and then copies it out. With null only the rebuild remains,
// which other methods use to refresh m_XOrder before a lookup.
void CQorGrid::GetXCellOrder(CWordArray* order)
{
    I_BuildXOrder();
    CopyOrder(m_XOrder, order);
}

void CQorGrid::GetXCellOrder(CDWordArray* order)
{
    I_BuildXOrder();
    CopyOrder(m_XOrder, order);
}

void CQorGrid::GetYCellOrder(CWordArray* order)
{
    I_BuildYOrder();
    CopyOrder(m_YOrder, order);
}

void CQorGrid::GetYCellOrder(CDWordArray* order)
{
    I_BuildYOrder();
    CopyOrder(m_YOrder, order);
}

namespace {
// True when the array names each row from 0 to rows - 1 exactly once: the size matches, and no
// entry is out of range or repeated.
template <class ARRAY> bool IsRowPermutation(ARRAY* order, int rows)
{
    if (!order || order->GetSize() != rows)
        return false;
    std::vector<bool> seen((size_t)rows, false);
    for (int p = 0; p < rows; ++p) {
        // Wide enough for any DWORD, so a huge entry is seen as too large instead of turning
        // negative.
        const long long x = (long long)order->GetAt(p);
        if (x < 0 || x >= rows || seen[(size_t)x])
            return false;
        seen[(size_t)x] = true;
    }
    return true;
}
} // namespace

bool CQorGrid::SetXCellOrder(CWordArray* order, bool redraw)
{
    // Checked before the copy because order may be null; the other overload tests the widened
    // array again.
    if (!IsRowPermutation(order, GetCols()))
        return false;
    CDWordArray wide;
    wide.SetSize(order->GetSize());
    for (INT_PTR i = 0; i < order->GetSize(); ++i)
        wide.SetAt(i, order->GetAt(i));
    return SetXCellOrder(&wide, redraw);
}

bool CQorGrid::SetXCellOrder(CDWordArray* order, bool redraw)
{
    int rows = GetCols();
    // The whole order is checked before the first cell is changed, so a refused one leaves the
    // grid as it was.
    if (!IsRowPermutation(order, rows))
        return false;
    // Running left edge. Widths 50, 30, 80 in the order 2, 0, 1 put row 2 at 0, row 0 at 80 and
    // row 1 at 130.
    int left = 0;
    m_XOrder.SetSize(rows);
    for (int p = 0; p < rows; ++p) {
        int x = (int)order->GetAt(p);
        for (int y = 0; y < m_Lines.GetSize(); ++y)
            if (CQorGridCell* cell = m_Lines.GetAt(y)->GetCellPointer(x)) {
                cell->SetDisplayX(p);
                cell->SetCellPosX(left);
            }
        left += m_Widths.GetAt(x);
        // The table is written along with the cells, so no rebuild is needed afterwards.
        m_XOrder.SetAt(p, x);
    }
    if (redraw)
        Redraw();
    return true;
}

// Turns stored indices into display positions, using the tables as last built. A value that is not
// in its table becomes -1.
void CQorGrid::GetRealCellPos(int& x, int& y)
{
    auto find = [](const CArray<int, int>& order, int value) {
        for (int i = 0; i < order.GetSize(); ++i)
            if (order.GetAt(i) == value)
                return i;
        return -1;
    };
    x = find(m_XOrder, x);
    // The line's display position from the inverse table where it agrees.
    if (y >= 0 && y < m_YDisplay.GetSize() && m_YDisplay.GetSize() == m_YOrder.GetSize() &&
        m_YOrder.GetAt(m_YDisplay.GetAt(y)) == y)
        y = m_YDisplay.GetAt(y);
    else
        y = find(m_YOrder, y);
}

// The reverse of GetRealCellPos. If either table is empty both results are -1; otherwise x and y
// must already be valid positions in the tables, as they are not checked here.
void CQorGrid::GetCellIdByPos(int& x, int& y)
{
    if (m_XOrder.GetSize() == 0 || m_YOrder.GetSize() == 0) {
        x = y = -1;
        return;
    }
    x = m_XOrder.GetAt(x);
    y = m_YOrder.GetAt(y);
}

// ---- layout string ------------------------------------------------------------

CString CQorGrid::GetCellLayout()
{
    CString layout, entry;
    for (int p = 0; p < m_XOrder.GetSize(); ++p) {
        int x = m_XOrder.GetAt(p);
        // One piece per row in display order: stored index, a dash, the width, a bar. Widths 50
        // and 30 with row 1 shown first give 1-30|0-50|.
        entry.Format(L"%d-%d|", x, (int)m_Widths.GetAt(x));
        layout += entry;
    }
    return layout;
}

// Reads the form that GetCellLayout writes: a piece's place in the string is the display position,
// its first number the row. A string whose number of pieces differs from the number of rows
// changes nothing, though the redraw still follows if asked for.
void CQorGrid::SetCellLayout(CString layout, bool redraw)
{
    CStringArray pieces;
    CStringHelper::UncoilList(pieces, layout, L"|", false);
    if (pieces.GetSize() == GetCols()) {
        for (int p = 0; p < pieces.GetSize(); ++p) {
            CString piece = pieces.GetAt(p);
            // Relies on GetToken taking the row number off the front of piece, because what is
            // left is read as the width next.
            int x = (int)CStringHelper::ToDWord(CStringHelper::GetToken(piece, L"-"));
            int width = (int)CStringHelper::ToDWord(piece);
            for (int y = 0; y < GetRows(); ++y)
                if (CQorGridCell* cell = GetCellPointer(x, y))
                    cell->SetDisplayX(p);
            SetCellWidth(x, width);
        }
    }
    if (redraw)
        Redraw();
}

// ---- virtual cells ------------------------------------------------------------

CQorGridCell* CQorGrid::CreateVirtualCell(int x, int y)
{
    if (m_bFlip)
        std::swap(x, y);
    if (x < 0 || x >= GetCols() || y < 0 || y >= GetRows() || y >= m_Lines.GetSize())
        return nullptr;
    // The line can hold fewer slots than the grid has rows, so its own count is checked as well.
    CGridLine* line = m_Lines.GetAt(y);
    if (x >= line->GetCount() || line->GetCellPointer(x))
        return nullptr;
    line->CreateCell(x, y);
    CQorGridCell* cell = line->GetCellPointer(x);
    if (!cell)
        return nullptr;
    ROWCELLDESIGN design = GetRowCellDesign(x);
    cell->SetStyle(design.style);
    cell->SetStyleEx((ULONGLONG)design.styleEx);
    cell->SetBkColor(design.backgroundColor);
    cell->SetTextColor(design.textColor);
    cell->SetFrameColor(design.frameColor);
    cell->SetCellBitmap(design.bitmapId);
    if (design.fontValid)
        cell->SetCellFont(design.font);
    // A new cell has to be marked fixed like its neighbours, since drawing positions and swaps go
    // by these flags.
    cell->SetFlag(QGF_FIXED_X, x < m_nFrozenRows);
    cell->SetFlag(QGF_FIXED_Y, y < m_nFrozenLines);

    // Left and top from the widths and heights before the cell's display
    // positions, each order used only when it is complete.
    int displayX = x, displayY = y;
    // With an incomplete order the stored index serves as display position. With the order 2, 0, 1
    // and widths 50, 30, 80, a cell in row 1 has position 2 and its left edge at 80 + 50 = 130.
    if (m_XOrder.GetSize() >= GetCols())
        for (int p = 0; p < m_XOrder.GetSize(); ++p)
            if (m_XOrder.GetAt(p) == x) {
                displayX = p;
                break;
            }
    if (m_YOrder.GetSize() >= GetRows())
        displayY = I_DisplayOfLine(y);
    int left = 0, top = 0;
    for (int p = 0; p < displayX; ++p)
        left += m_Widths.GetAt(MapDisplayRow(p));
    for (int p = 0; p < displayY; ++p)
        top += m_Heights.GetAt(MapDisplayLine(p));
    cell->SetCellPos(left, top);
    return cell;
}

// Deletes the cell object; an empty slot is what IsCellVirtual reports as virtual and
// CreateVirtualCell can fill again.
void CQorGrid::VirtualizeCell(int x, int y)
{
    if (y < 0 || y >= m_Lines.GetSize())
        return;
    m_Lines.GetAt(y)->DeleteCell(x);
}

void CQorGrid::VirtualizeRow(int x)
{
    for (int y = 0; y < m_Lines.GetSize(); ++y)
        m_Lines.GetAt(y)->DeleteCell(x);
}

void CQorGrid::VirtualizeLine(int y)
{
    if (y < 0 || y >= m_Lines.GetSize())
        return;
    CGridLine* line = m_Lines.GetAt(y);
    // Counting upwards works only as long as DeleteCell empties the slot and leaves the line's
    // count alone.
    for (int x = 0; x < line->GetCount(); ++x)
        line->DeleteCell(x);
}

// Adds a line of empty slots at pos, or at the end for -1. A grid without lines accepts only -1.
void CQorGrid::InsertVirtualGridLine(int pos)
{
    if (!m_pGridWnd)
        CreateGridWin();
    int lines = (int)m_Lines.GetSize();
    if (pos != -1 && (pos < 0 || pos > lines || lines == 0))
        return;
    CGridLine* line = new CGridLine;
    line->SetParent(this);
    if (pos == -1) {
        m_Heights.Add((WORD)m_nCreationHeight);
        m_Lines.Add(line);
    } else {
        // Heights and lines are matched by index, so both get their entry at the same place.
        m_Heights.InsertAt(pos, (WORD)m_nCreationHeight);
        m_Lines.InsertAt(pos, line);
        // The lines behind the new one have moved up by one index. Chain targets are line indices
        // too, so both are adjusted; appending moves nothing and needs neither.
        I_RenumberLines(pos + 1);
        I_ShiftChains(pos);
    }
    // One slot per row, or one when the grid had no lines; the line adds a
    // width of 80 for a slot beyond the width table.
    int slots = lines == 0 ? 1 : GetCols();
    for (int i = 0; i < slots; ++i)
        line->InsertVirtualCell(-1);
}

// Adds an empty slot to every line at pos, or at the end for -1. Without lines there is nothing to
// hold a slot, so the call ends early.
void CQorGrid::InsertVirtualGridRow(int pos)
{
    if (!m_pGridWnd)
        CreateGridWin();
    if (m_Lines.GetSize() == 0)
        return;
    // The width goes in before the slots, so the width table already covers the new row when the
    // lines are extended.
    if (pos == -1)
        m_Widths.Add((WORD)80);
    else if (pos >= 0 && pos <= GetCols())
        m_Widths.InsertAt(pos, (WORD)80);
    else
        return;
    for (int y = 0; y < m_Lines.GetSize(); ++y) {
        CGridLine* line = m_Lines.GetAt(y);
        line->InsertVirtualCell(pos);
        if (pos >= 0)
            for (int x = pos + 1; x < line->GetCount(); ++x)
                if (CQorGridCell* cell = line->GetCellPointer(x))
                    cell->SetCellID(x, y);
    }
}

// A place outside the grid gives false, so false alone does not mean that a cell exists.
bool CQorGrid::IsCellVirtual(int x, int y)
{
    if (x < 0 || x >= GetCols() || y < 0 || y >= GetRows() || y >= m_Lines.GetSize())
        return false;
    CGridLine* line = m_Lines.GetAt(y);
    return x < line->GetCount() && line->GetCellPointer(x) == nullptr;
}

// ---- chained lines ------------------------------------------------------------

void CQorGrid::ChainLineTo(int line, int target)
{
    if (line < 0 || line >= m_Lines.GetSize() || target < 0 || target >= m_Lines.GetSize() ||
        m_Lines.GetAt(line)->GetCount() == 0 || m_Lines.GetAt(target)->GetCount() == 0)
        AfxThrowInvalidArgException();
    CGridLine* chained = m_Lines.GetAt(line);
    if (!chained->GetCellPointer(0) || !m_Lines.GetAt(target)->GetCellPointer(0))
        return;
    // Every real cell gets the target, but the queries below read only the first one, which is why
    // that cell has to exist.
    for (int x = 0; x < chained->GetCount(); ++x)
        if (CQorGridCell* cell = chained->GetCellPointer(x))
            cell->SetChainTarget(target);
}

int CQorGrid::GetChainedToLine(int line)
{
    if (line < 0 || line >= m_Lines.GetSize() || m_Lines.GetAt(line)->GetCount() == 0)
        AfxThrowInvalidArgException();
    CQorGridCell* cell = m_Lines.GetAt(line)->GetCellPointer(0);
    // A virtual first cell has no target to read and is reported as -1.
    return cell ? cell->GetChainTarget() : -1;
}

int CQorGrid::GetChainedToTargetLine(int target, CNoxArray<int>& lines)
{
    lines.RemoveAll();
    for (int y = (int)m_Lines.GetSize() - 1; y >= 0; --y) {
        CQorGridCell* cell = m_Lines.GetAt(y)->GetCellPointer(0);
        if (cell && cell->GetChainTarget() == target)
            lines.Add(y);
    }
    return lines.GetSize();
}
