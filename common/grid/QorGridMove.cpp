// CQorGrid: exchanging two rows or lines in the display order, and the
// blended picture of a dragged cell.
#include "QorGrid.h"
#include <algorithm>
#include <utility>
#include <vector>

// Keeps display positions in two places, in the cells (display position, left, top) and in order
// tables built from them, so the exchanges change the cells and then rebuild the tables. Resizing
// and dragging are mouse sessions: a start method fills a process-wide state and captures the
// mouse, a display method follows the cursor, and an end or cancel method releases the capture.
// The end of a resize writes the new size and shifts what is displayed after it; the end of a drag
// reports source and target to the hook. Display, end and cancel return at once unless a session
// of this grid is running.
void CQorGrid::SwapRow(int x1, int x2)
{
    CQorGridCell* first = GetStoredCell(x1, 0);
    CQorGridCell* second = GetStoredCell(x2, 0);
    if ((first && first->IsFlagSet(QGF_FIXED_X)) || (second && second->IsFlagSet(QGF_FIXED_X)))
        return;
    // Passing null only rebuilds m_XOrder from the title cells, so that the positions looked up
    // next are current.
    GetXCellOrder(nullptr);
    int p1 = I_DisplayOfRow(x1), p2 = I_DisplayOfRow(x2);
    if (p1 == p2 || !first || !second)
        return;
    // From here on x1 is the row displayed first and x2 the later one; the sign of d and the shift
    // range p1 + 1 to p2 depend on that.
    if (p1 > p2) {
        std::swap(p1, p2);
        std::swap(x1, x2);
    }
    // What the rows behind the front place must move by, since the later row takes the earlier
    // one's left edge but brings its own width. With widths 50, 30, 80 at 0, 50, 80, exchanging
    // the outer two gives d = 30: the wide row goes to 0, the middle one from 50 to 80, and the
    // narrow one from 80 to 110.
    const int d = GetStoredCell(x2, 0)->GetWidth() - GetStoredCell(x1, 0)->GetWidth();
    const int lines = m_bFlip ? GetCols() : GetRows();
    for (int y = 0; y < lines; ++y) {
        CQorGridCell* a = GetStoredCell(x1, y);
        CQorGridCell* b = GetStoredCell(x2, y);
        if (!a || !b)
            continue;
        const int displayA = a->GetDisplayX(), posA = a->GetPosX();
        a->SetDisplayX(b->GetDisplayX());
        a->SetCellPosX(b->GetPosX());
        b->SetDisplayX(displayA);
        b->SetCellPosX(posA);
        a->SetFlag(QGF_CHANGED, true);
        b->SetFlag(QGF_CHANGED, true);
    }
    // The table has to show the new order before the shift below, because position p2 must now
    // name the row that moved back. The order can be shorter than the number of rows when a
    // display position is claimed by no title cell, hence the size check.
    if (p2 < m_XOrder.GetSize()) {
        const int entry = m_XOrder.GetAt(p1);
        m_XOrder.SetAt(p1, m_XOrder.GetAt(p2));
        m_XOrder.SetAt(p2, entry);
    }
    // Position p1 is left out: the row now standing there already has its final left edge. Rows
    // after p2 stay too, as the total width up to there is unchanged.
    for (int p = p1 + 1; p <= p2 && p < m_XOrder.GetSize(); ++p) {
        const int row = m_XOrder.GetAt(p);
        for (int y = 0; y < lines; ++y)
            if (CQorGridCell* cell = GetStoredCell(row, y))
                cell->SetCellPosX(cell->GetPosX() + d);
    }
    // Builds the table once more from the display positions now stored in the cells.
    GetXCellOrder(nullptr);
}

// Exchanges two lines by their tops alone. Lines carry no display number of their own here, since
// the line order is sorted from the tops, so swapping the tops and rebuilding the order is enough
// to change places. A line with a fixed first cell is left alone, and equal display positions end
// the call before the range check that throws.
void CQorGrid::SwapLine(int y1, int y2)
{
    // The range and count tests come first because this runs before the arguments have been
    // checked; an index out of range counts as not fixed.
    auto fixed = [this](int y) {
        CQorGridCell* cell = y >= 0 && y < m_Lines.GetSize() && m_Lines.GetAt(y)->GetCount() > 0
                                 ? m_Lines.GetAt(y)->GetCellPointer(0)
                                 : nullptr;
        return cell && cell->IsFlagSet(QGF_FIXED_Y);
    };
    if (fixed(y1) || fixed(y2))
        return;
    GetYCellOrder(nullptr);
    int p1 = I_DisplayOfLine(y1), p2 = I_DisplayOfLine(y2);
    if (p1 == p2)
        return;
    if (p1 > p2) {
        std::swap(p1, p2);
        std::swap(y1, y2);
    }
    if (y1 < 0 || y2 < 0 || y1 >= m_Lines.GetSize() || y2 >= m_Lines.GetSize())
        AfxThrowInvalidArgException();
    CGridLine* early = m_Lines.GetAt(y1);
    CGridLine* late = m_Lines.GetAt(y2);
    if (early->GetCount() == 0 || late->GetCount() == 0 || !early->GetCellPointer(0) || !late->GetCellPointer(0))
        AfxThrowInvalidArgException();
    // The same correction as for rows, with heights taken from the first cell of each line.
    // Heights 20, 25, 40 at 0, 20, 45 give d = 20 when the outer lines change places: the tall
    // line goes to 0, the middle one to 40 and the short one from 45 to 65.
    const int d = late->GetCellPointer(0)->GetHeight() - early->GetCellPointer(0)->GetHeight();
    for (int x = 0; x < early->GetCount() && x < late->GetCount(); ++x) {
        CQorGridCell* a = early->GetCellPointer(x);
        CQorGridCell* b = late->GetCellPointer(x);
        if (!a || !b)
            continue;
        const int posA = a->GetPosY();
        a->SetCellPosY(b->GetPosY());
        b->SetCellPosY(posA);
    }
    // Sorts by the exchanged tops, so that the loop below finds the moved line at p2 and leaves
    // the one at p1 where it is.
    GetYCellOrder(nullptr);
    for (int p = p1 + 1; p <= p2 && p < m_YOrder.GetSize(); ++p) {
        CGridLine* line = m_Lines.GetAt(m_YOrder.GetAt(p));
        for (int x = 0; x < line->GetCount(); ++x)
            if (CQorGridCell* cell = line->GetCellPointer(x))
                cell->SetCellPosY(cell->GetPosY() + d);
    }
    GetYCellOrder(nullptr);
}

namespace {
// Colour depth of the bitmap selected in a DC. A missing DC or bitmap gives 0, which the caller
// treats like a depth too low for mixing.
int BitsOf(CDC* dc)
{
    CBitmap* bitmap = dc ? dc->GetCurrentBitmap() : nullptr;
    BITMAP info = {};
    if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&info))
        return 0;
    return info.bmBitsPixel;
}

// The pixels of a cx x cy area of a bitmap as top-down 32-bit words.
bool ReadPixels(CDC* dc, HBITMAP bitmap, int cx, int cy, std::vector<DWORD>& pixels)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    // A negative height asks for the top row first, so pixel (col, row) lies at row * cx + col. At
    // 32 bits a pixel the rows need no padding.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    pixels.assign((size_t)cx * (size_t)cy, 0);
    // GetDIBits returns the number of scan lines copied; fewer than cy counts as failure, so no
    // partly filled buffer is mixed.
    return ::GetDIBits(dc->GetSafeHdc(), bitmap, 0, (UINT)cy, pixels.data(), &bi, DIB_RGB_COLORS) == cy;
}
} // namespace

// Draws the cell picture over dest, mixed with what dest already shows. level is a percentage from
// 0 to 100: 0 keeps the background and 100 shows only the cell. Whenever mixing is switched off or
// cannot be done, the picture is copied opaquely instead, so the dragged cell still appears.
void CQorGrid::TransparentBlit(CDC* dest, CDC* src, int x, int y, int cx, int cy, double level)
{
    if (!dest || !src || cx <= 0 || cy <= 0)
        return;
    if (!m_bTransparentMoveCell) {
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    CDC temp;
    CBitmap picture;
    if (!temp.CreateCompatibleDC(dest) || !picture.CreateCompatibleBitmap(dest, cx, cy)) {
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    // temp first receives the background under the target area; the mixing is done on that copy,
    // and dest is written only once at the end.
    CBitmap* old = temp.SelectObject(&picture);
    temp.BitBlt(0, 0, cx, cy, dest, x, y, SRCCOPY);
    CBitmap* cellPicture = src->GetCurrentBitmap();
    // Depths below 15 bits are left unmixed. The old bitmap goes back into temp before leaving,
    // because picture must not be destroyed while it is still selected.
    if (BitsOf(&temp) < 15 || BitsOf(src) < 15 || !cellPicture) {
        temp.SelectObject(old);
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    // The cell picture may be smaller than the area: only the common part
    // is mixed, the rest keeps the background.
    BITMAP cellInfo = {};
    cellPicture->GetBitmap(&cellInfo);
    const int w = std::min(cx, (int)cellInfo.bmWidth), h = std::min(cy, (int)cellInfo.bmHeight);
    std::vector<DWORD> back, cell;
    // picture has to be out of every DC while its bits are read and later set; it is selected
    // again only for the final copy.
    temp.SelectObject(old);
    const bool read = ReadPixels(&temp, (HBITMAP)picture.GetSafeHandle(), cx, cy, back) &&
                      ReadPixels(src, (HBITMAP)cellPicture->GetSafeHandle(), (int)cellInfo.bmWidth, h, cell);
    if (!read) {
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    const double keep = (100.0 - level) / 100.0, take = level / 100.0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // A reference into the background buffer: the result overwrites the pixel in place, so
            // pixels outside the common part keep their old value.
            DWORD& b = back[(size_t)row * (size_t)cx + (size_t)col];
            // The two buffers have different row lengths: back was read cx wide, cell with the
            // full width of its bitmap, even where only w columns are used.
            const DWORD c = cell[(size_t)row * (size_t)cellInfo.bmWidth + (size_t)col];
            DWORD mixed = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                // Each colour byte is weighted on its own and the fraction is cut off. At level 25
                // a background of 200 and a cell value of 100 give 200 * 0.75 + 100 * 0.25 = 175.
                // The loop stops before bit 24, so the unused top byte stays 0.
                const int channel = (int)(((b >> shift) & 0xFF) * keep + ((c >> shift) & 0xFF) * take);
                mixed |= (DWORD)(channel & 0xFF) << shift;
            }
            b = mixed;
        }
    // Must describe the buffer just as ReadPixels did, 32 bits and top-down, or the picture would
    // come back upside down or with shifted rows.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBits(temp.GetSafeHdc(), (HBITMAP)picture.GetSafeHandle(), 0, (UINT)cy, back.data(), &bi, DIB_RGB_COLORS);
    old = temp.SelectObject(&picture);
    dest->BitBlt(x, y, cx, cy, &temp, 0, 0, SRCCOPY);
    temp.SelectObject(old);
}

// ---- the measure line ----------------------------------------------------------

namespace {
// One resize at a time in the process.
struct MeasureState
{
    bool active = false;
    // Tells the first drawing that there is no earlier line to erase.
    bool firstDraw = true;
    // True when a line's height is being changed, which makes the measure line run across the
    // window.
    bool horizontal = false;
    // The row and line whose size will change. For a left or top edge this is the neighbour before
    // the cell that was grabbed.
    int row = 0, line = 0;
    CPoint position;   // moved by the mouse without limits
    CPoint drawn;      // where the line was drawn, clamped to the bounds
    CPoint bound;      // lowest place of the line
    CPoint lastCursor; // screen coordinates
    // The grid that started the resize; since the state is shared, other grids recognise by it
    // that the session is not theirs.
    CQorGrid* grid = nullptr;
};
MeasureState s_Measure;
} // namespace

// A cell's left edge belongs to the row displayed just before it, so that neighbour's style
// decides. The row at display position 0 has no such neighbour and cannot be resized from its
// left. The order is rebuilt first because both lookups go by display position.
bool CQorGrid::GetLeftResizeable(int x, int y)
{
    GetXCellOrder(nullptr);
    const int p = I_DisplayOfRow(x);
    if (p <= 0 || p > GetCols() - 1 || y < 0 || y >= GetRows())
        return false;
    CQorGridCell* left = GetStoredCell(MapDisplayRow(p - 1), y);
    return left && (left->GetStyle() & QGS_RESIZE_ROW);
}

// The counterpart for lines: the cell displayed directly above decides, and the topmost line gives
// false.
bool CQorGrid::GetTopResizeable(int x, int y)
{
    GetYCellOrder(nullptr);
    const int p = I_DisplayOfLine(y);
    if (p <= 0 || p > GetRows() - 1 || x < 0 || x >= GetCols())
        return false;
    CQorGridCell* above = GetStoredCell(x, MapDisplayLine(p - 1));
    return above && (above->GetStyle() & QGS_RESIZE_LINE);
}

bool CQorGrid::IsResizeMessure() const
{
    return s_Measure.active && s_Measure.grid == this;
}

CPoint CQorGrid::GetMessurePosition() const
{
    return s_Measure.drawn;
}

// Starts a resize at an edge of cell (x, y). It works out which row or line will change, where the
// measure line starts and how far back it may go, then draws it for the first time. If top or
// bottom is given, only the height is changed at the end, whatever left and right say.
void CQorGrid::ResizeMessure(int x, int y, bool left, bool right, bool top, bool bottom)
{
    // Clears whatever an earlier resize left behind, including firstDraw, before anything is
    // filled in.
    s_Measure = MeasureState();
    s_Measure.active = true;
    s_Measure.grid = this;
    GetXCellOrder(nullptr);
    GetYCellOrder(nullptr);
    CQorGridCell* cell = GetStoredCell(x, y);
    if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd() || !cell) {
        s_Measure.active = false;
        return;
    }
    // With the capture the window keeps getting mouse messages while the button is held and the
    // pointer is outside it.
    m_pGridWnd->SetCapture();
    ::GetCursorPos(&s_Measure.lastCursor);
    CRect r = cell->GetCellRect();
    // Cell rectangles are in table coordinates; the scroll offset turns them into window
    // coordinates, except along an axis where the cell is fixed.
    r.OffsetRect(cell->IsFlagSet(QGF_FIXED_X) ? 0 : -m_nScrollX, cell->IsFlagSet(QGF_FIXED_Y) ? 0 : -m_nScrollY);
    s_Measure.position.x = right ? r.right - 1 : r.left - 1;
    s_Measure.position.y = bottom ? r.bottom - 1 : r.top - 1;
    s_Measure.row = x;
    s_Measure.line = y;
    s_Measure.bound = CPoint(0, 0);
    if (right) {
        // One pixel before the row's left edge, so that line position minus this value is the
        // width. For a cell from 100 to 180 the line starts at 179 and this is 99, which gives 80;
        // dragging 20 to the right gives 199 - 99 = 100.
        s_Measure.bound.x = r.left - 1;
    } else if (left) {
        const int p = I_DisplayOfRow(x);
        if (p > 0) {
            // A left edge changes the previous visible row, so hidden ones in between are passed
            // over and the limit is measured from that row's left edge.
            s_Measure.row = MapDisplayRow(GetPreviousNonHiddenX(p));
            if (CQorGridCell* prev = GetStoredCell(s_Measure.row, y))
                s_Measure.bound.x = prev->GetPosX() - (prev->IsFlagSet(QGF_FIXED_X) ? 0 : m_nScrollX) - 1;
        }
    }
    if (bottom) {
        s_Measure.bound.y = r.top - 1;
    } else if (top) {
        const int p = I_DisplayOfLine(y);
        if (p > 0) {
            s_Measure.line = MapDisplayLine(GetPreviousNonHiddenY(p));
            if (CQorGridCell* prev = GetStoredCell(x, s_Measure.line))
                s_Measure.bound.y = prev->GetPosY() - (prev->IsFlagSet(QGF_FIXED_Y) ? 0 : m_nScrollY) - 1;
        }
    }
    // Moves the limit out by the smallest size allowed, so the line stops there. EndResizeMessure
    // takes the same amount off again to get back to the edge.
    s_Measure.bound.x += m_nMinTrackWidth;
    s_Measure.bound.y += m_nMinTrackHeight;
    s_Measure.horizontal = top || bottom;
    ::SetCursor(::LoadCursor(nullptr, s_Measure.horizontal ? IDC_SIZENS : IDC_SIZEWE));
    m_bLockCursor = true;
    DisplayResizeMessure();
}

// Inverts a strip three pixels thick across the window. Inverting the same strip a second time
// restores the pixels, which is how the line is erased without repainting; the calls must
// therefore come in pairs with the same position.
void CQorGrid::I_InvertMeasure(CPoint at)
{
    CClientDC dc(m_pGridWnd);
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    if (s_Measure.horizontal)
        dc.PatBlt(0, at.y, client.Width(), 3, DSTINVERT);
    else
        dc.PatBlt(at.x, 0, 3, client.Height(), DSTINVERT);
}

void CQorGrid::DisplayResizeMessure()
{
    if (!IsResizeMessure() || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const CPoint move = cursor - s_Measure.lastCursor;
    // Erases the line at the place stored when it was drawn, before the new one goes on.
    if (!s_Measure.firstDraw)
        I_InvertMeasure(s_Measure.drawn);
    CPoint drawn(std::max((int)(s_Measure.position.x + move.x), (int)s_Measure.bound.x),
                 std::max((int)(s_Measure.position.y + move.y), (int)s_Measure.bound.y));
    I_InvertMeasure(drawn);
    // The position moves on without the limit, so the line stays in step with the pointer. With a
    // limit of 110 and a position of 120, moving 30 left gives 90 with the line held at 110;
    // moving 15 back gives 105, and the line still waits at 110.
    s_Measure.position += move;
    s_Measure.drawn = drawn;
    s_Measure.lastCursor = cursor;
    s_Measure.firstDraw = false;
}

// Ends the resize and applies the size. The measure state is closed in any case; an unchanged size
// or an index outside the size table then leaves before the table is touched.
void CQorGrid::EndResizeMessure()
{
    if (!IsResizeMessure())
        return;
    // Cleared before the capture is released, because ReleaseCapture sends a message to the window
    // at once and a handler must already find the session closed.
    s_Measure.active = false;
    ::ReleaseCapture();
    m_bLockCursor = false;
    BlitGrid();
    m_ResizeCell = CPoint(s_Measure.row, s_Measure.line);
    if (!s_Measure.horizontal) {
        // Uses the unlimited position, so the smallest size has to be enforced again here.
        const int size = std::max(s_Measure.position.x - (s_Measure.bound.x - m_nMinTrackWidth), (LONG)m_nMinTrackWidth);
        const int x = s_Measure.row;
        if (x < 0 || x >= m_Widths.GetSize() || size == m_Widths.GetAt(x))
            return;
        // The difference must be taken before the table entry is overwritten. It is what the rows
        // displayed after this one have to move by.
        const int d = size - m_Widths.GetAt(x);
        const int p = I_DisplayOfRow(x);
        m_Widths.SetAt(x, (WORD)size);
        for (int y = 0; y < GetRows(); ++y) {
            if (CQorGridCell* cell = GetStoredCell(x, y))
                cell->SetCellSize(size, cell->GetHeight());
            // Runs over display positions, not stored indices: the rows to the right on screen can
            // have lower stored indices.
            for (int q = p + 1; q < GetCols(); ++q)
                if (CQorGridCell* cell = GetStoredCell(MapDisplayRow(q), y))
                    cell->SetCellPosX(cell->GetPosX() + d);
        }
    } else {
        const int size = std::max(s_Measure.position.y - (s_Measure.bound.y - m_nMinTrackHeight), (LONG)m_nMinTrackHeight);
        const int y = s_Measure.line;
        if (y < 0 || y >= m_Heights.GetSize() || size == m_Heights.GetAt(y))
            return;
        const int d = size - m_Heights.GetAt(y);
        // As for rows, only lines displayed below the changed one move, by the difference in
        // height.
        const int p = I_DisplayOfLine(y);
        m_Heights.SetAt(y, (WORD)size);
        for (int x = 0; x < GetCols(); ++x) {
            if (CQorGridCell* cell = GetStoredCell(x, y))
                cell->SetCellSize(cell->GetWidth(), size);
            for (int q = p + 1; q < GetRows(); ++q)
                if (CQorGridCell* cell = GetStoredCell(x, MapDisplayLine(q)))
                    cell->SetCellPosY(cell->GetPosY() + d);
        }
    }
    ArangeContent();
    OnFinishDraw();
    SupplyScrollBars(false);
}

// Closes the session as the end does, but leaves sizes and positions as they were.
void CQorGrid::CancelResizeMessure()
{
    if (!IsResizeMessure())
        return;
    s_Measure.active = false;
    ::ReleaseCapture();
    m_bLockCursor = false;
    BlitGrid();
}

// ---- dragging a cell -------------------------------------------------------------

namespace {
// One drag at a time in the process.
struct DragState
{
    bool active = false;
    CQorGrid* grid = nullptr;
    // Points at a cell of the grid; nothing here deletes it.
    CQorGridCell* cell = nullptr;
    // The directions the cell may move in, taken from its extended style when the drag starts.
    bool sideways = false, upDown = false;
    CPoint image;       // top-left of the drag image in the drawing window
    CPoint lastCursor;  // screen coordinates
    CPoint startCursor; // screen coordinates
    // Cell under the pointer, or -1, -1 while none has been found.
    CPoint target = CPoint(-1, -1);
    // Off-screen picture of the window. CreateMemoryDC allocates it with its bitmap, and
    // DeleteMemoryDC frees both.
    CDC* picture = nullptr;
    CBitmap* bitmap = nullptr;
    CBitmap* oldBitmap = nullptr;
};
DragState s_Drag;
} // namespace

bool CQorGrid::IsMovingCell() const
{
    return s_Drag.active && s_Drag.grid == this;
}

CPoint CQorGrid::GetMovingImagePosition() const
{
    return s_Drag.image;
}

// Prepares an off-screen picture as large as the client area. A former one is freed first, so
// repeated calls do not pile up. If GDI refuses, the pointers end as null and
// DisplayingMovingCell's counterpart check in DisplayMovingCell draws nothing.
void CQorGrid::CreateMemoryDC()
{
    DeleteMemoryDC();
    if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    CClientDC screen(m_pGridWnd);
    s_Drag.picture = new CDC;
    s_Drag.bitmap = new CBitmap;
    // The bitmap is made to match the window DC; one made from the fresh memory DC would be
    // monochrome. The size is at least 1 by 1, since the client area can be empty.
    if (!s_Drag.picture->CreateCompatibleDC(&screen) ||
        !s_Drag.bitmap->CreateCompatibleBitmap(&screen, std::max(1, client.Width()), std::max(1, client.Height()))) {
        DeleteMemoryDC();
        return;
    }
    s_Drag.oldBitmap = s_Drag.picture->SelectObject(s_Drag.bitmap);
}

// The bitmap must be selected out before it is deleted, as GDI does not free one that is still in
// a DC. All pointers are reset, so a second call does nothing.
void CQorGrid::DeleteMemoryDC()
{
    if (s_Drag.picture && s_Drag.oldBitmap)
        s_Drag.picture->SelectObject(s_Drag.oldBitmap);
    delete s_Drag.picture;
    delete s_Drag.bitmap;
    s_Drag.picture = nullptr;
    s_Drag.bitmap = nullptr;
    s_Drag.oldBitmap = nullptr;
}

// Starts dragging a cell. x and y are only set to -1 here; the target is found later from the
// pointer. The drag becomes active only once there is a cell, a DC for its picture, the main
// picture and a window.
void CQorGrid::MoveCell(CQorGridCell* cell, int& x, int& y)
{
    x = -1;
    y = -1;
    s_Drag.target = CPoint(-1, -1);
    s_Drag.cell = cell;
    if (!cell)
        return;
    // The cell is painted once, here. DisplayMovingCell asks for the DC with the same size and
    // copies from it without painting again, so it relies on the picture still being there.
    CDC* cellPicture = GetDrawDC(cell->GetWidth(), cell->GetHeight());
    if (cellPicture)
        cell->PrintCell(cellPicture, 0, 0, 1.0, false);
    if (!cellPicture || !m_pMainDC || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    s_Drag.active = true;
    s_Drag.grid = this;
    m_pGridWnd->SetCapture();
    CreateMemoryDC();
    const ULONGLONG ex = cell->GetStyleEx();
    s_Drag.sideways = (ex & QGSX_MOVE_X) != 0;
    s_Drag.upDown = (ex & QGSX_MOVE_Y) != 0;
    LPCWSTR cursor = s_Drag.sideways && s_Drag.upDown ? IDC_SIZEALL : s_Drag.sideways ? IDC_SIZEWE
                                                      : s_Drag.upDown              ? IDC_SIZENS
                                                                                   : nullptr;
    if (cursor)
        ::SetCursor(::LoadCursor(nullptr, cursor));
    m_bLockCursor = true;
    // The image starts exactly over the cell: table position less the scroll offset on axes where
    // the cell is not fixed. A left of 300 scrolled by 120 gives 180.
    s_Drag.image = CPoint(cell->GetPosX() - (cell->IsFlagSet(QGF_FIXED_X) ? 0 : m_nScrollX),
                          cell->GetPosY() - (cell->IsFlagSet(QGF_FIXED_Y) ? 0 : m_nScrollY));
    ::GetCursorPos(&s_Drag.lastCursor);
    // Stays unchanged during the drag; comparing with it tells on which side of the target the
    // insertion mark belongs.
    s_Drag.startCursor = s_Drag.lastCursor;
}

// Draws one step of the drag: grid picture, mixed cell and insertion marks are put together
// off-screen and reach the window in a single copy, so the steps in between are not seen.
void CQorGrid::DisplayMovingCell()
{
    if (!IsMovingCell() || !s_Drag.picture || !s_Drag.cell || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CQorGridCell* cell = s_Drag.cell;
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    CDC* picture = s_Drag.picture;
    // Starting from the grid's picture each time removes the cell image and marks of the previous
    // step.
    if (m_pMainDC)
        picture->BitBlt(0, 0, client.Width(), client.Height(), m_pMainDC, 0, 0, SRCCOPY);
    if (CDC* cellPicture = GetDrawDC(cell->GetWidth(), cell->GetHeight()))
        TransparentBlit(picture, cellPicture, s_Drag.image.x, s_Drag.image.y, cell->GetWidth(), cell->GetHeight(),
                        m_dTransparenz);

    CPoint cursor;
    ::GetCursorPos(&cursor);
    const CPoint move = cursor - s_Drag.lastCursor;
    s_Drag.lastCursor = cursor;
    // Movement counts only along the permitted axes, though lastCursor follows the pointer on
    // both.
    if (s_Drag.sideways)
        s_Drag.image.x += move.x;
    if (s_Drag.upDown)
        s_Drag.image.y += move.y;

    // Without a frozen part the limit is set far to the negative side, so that the comparisons
    // below do not hold marks back near the window's edge.
    const int frozenWidth = m_nFrozenRows > 0 ? m_nFrozenWidth : -1000;
    const int frozenHeight = m_nFrozenLines > 0 ? m_nFrozenHeight : -1000;
    CPoint inWindow = cursor;
    m_pGridWnd->ScreenToClient(&inWindow);
    s_Drag.target = GetCellByPoint(inWindow);
    // No mark is shown while the pointer is over the frozen part in a direction of the drag, with
    // two pixels of tolerance.
    if (s_Drag.target.x >= 0 && s_Drag.target.y >= 0 &&
        !(s_Drag.sideways && inWindow.x < frozenWidth - 2) && !(s_Drag.upDown && inWindow.y < frozenHeight - 2)) {
        if (s_Drag.sideways) {
            if (CQorGridCell* head = GetStoredCell(s_Drag.target.x, 0)) {
                const int left = head->GetPosX() - (head->IsFlagSet(QGF_FIXED_X) ? 0 : m_nScrollX);
                // The mark stands at the target's near edge when the pointer is left of where the
                // drag began, otherwise at its far edge. A target at 200 with width 80 is marked
                // at 200 or at 279.
                const int at = cursor.x < s_Drag.startCursor.x ? left : left + head->GetWidth() - 1;
                if (at >= frozenWidth)
                    picture->FillSolidRect(at, 0, 2, GetHeightTable().GetSize() ? GetHeightTable().GetAt(MapDisplayLine(0)) : 0,
                                           m_crMoveInsert);
            }
        }
        if (s_Drag.upDown) {
            if (CQorGridCell* head = GetStoredCell(0, s_Drag.target.y)) {
                const int top = head->GetPosY() - (head->IsFlagSet(QGF_FIXED_Y) ? 0 : m_nScrollY);
                const int at = cursor.y < s_Drag.startCursor.y ? top : top + head->GetHeight() - 1;
                if (at >= frozenHeight)
                    picture->FillSolidRect(0, at, GetWidthTable().GetSize() ? GetWidthTable().GetAt(MapDisplayRow(0)) : 0, 2,
                                           m_crMoveInsert);
            }
        }
    }
    // At the edges the grid scrolls along the drag, within its bars.
    if (s_Drag.target.x >= 0 && s_Drag.target.y >= 0) {
        // The further the pointer is past the edge, the larger the step: in a window 400 wide, a
        // pointer at 415 scrolls 15 to the right. The left edge is the end of the frozen part, or
        // 0 without one.
        if (s_Drag.sideways && m_pHScroll && m_pHScroll->GetSafeHwnd()) {
            const int edge = std::max(frozenWidth, 0);
            if (inWindow.x < edge)
                SetScrollPos(m_nScrollX - (edge - inWindow.x), m_nScrollY, true);
            else if (inWindow.x > client.Width())
                SetScrollPos(m_nScrollX + (inWindow.x - client.Width()), m_nScrollY, true);
        }
        if (s_Drag.upDown && m_pVScroll && m_pVScroll->GetSafeHwnd()) {
            const int edge = std::max(frozenHeight, 0);
            if (inWindow.y < edge)
                SetScrollPos(m_nScrollX, m_nScrollY - (edge - inWindow.y), true);
            else if (inWindow.y > client.Height())
                SetScrollPos(m_nScrollX, m_nScrollY + (inWindow.y - client.Height()), true);
        }
    }
    CClientDC screen(m_pGridWnd);
    screen.BitBlt(0, 0, client.Width(), client.Height(), picture, 0, 0, SRCCOPY);
}

// Ends the drag at the pointer's present place. The session is closed and its GDI objects are
// freed before the hook is asked, and the hook can refuse the move by returning false.
void CQorGrid::EndMovingCell()
{
    if (!IsMovingCell())
        return;
    BlitGrid();
    m_bLockCursor = false;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CPoint inWindow = cursor;
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->ScreenToClient(&inWindow);
    // Looked up afresh, since the pointer may have moved since the last drawing.
    s_Drag.target = GetCellByPoint(inWindow);
    s_Drag.active = false;
    // The release that ends the drag is consumed here, not by a cell.
    CQorGridCell::SetCellMoving(false);
    ::ReleaseCapture();
    DeleteMemoryDC();
    CQorGridCell* cell = s_Drag.cell;
    if (!cell)
        return;
    // Read before the hook and CheckDragEndCell run, so that later calls report the indices the
    // cell had at the release.
    const int x = cell->GetX(), y = cell->GetY();
    if (!m_pHookGrid->NotifyEndCellMoving(x, y, s_Drag.target.x, s_Drag.target.y))
        return;
    m_pHookGrid->EndCellMoving(x, y);
    CheckDragEndCell(cursor, cell);
    m_pHookGrid->EndCellMoving(x, y);
}

// Gives the drag up without asking or telling the hook and without looking for a target; the cell
// stays where it was.
void CQorGrid::CancelMovingCell()
{
    if (!IsMovingCell())
        return;
    s_Drag.active = false;
    CQorGridCell::SetCellMoving(false);
    m_bLockCursor = false;
    ::ReleaseCapture();
    DeleteMemoryDC();
    BlitGrid();
}
