// CQorGrid: fitting rows and lines to their content, merged cells, frame
// lines, the end of a cell drag, the editor and tool-tip timers and the
// tool-tip settings.
#include "QorGrid.h"
#include <algorithm>
#include <vector>

// ---- fitting ------------------------------------------------------------------------

void CQorGrid::GrowCell(int x, int y)
{
    // The size tables are checked before the lookup because GetAt and SetAt below index them
    // directly. A position outside them throws, while a position without a cell is left alone.
    if (x < 0 || x >= m_Widths.GetSize() || y < 0 || y >= m_Heights.GetSize())
        AfxThrowInvalidArgException();
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return;
    // A text set since the last paint is measured first.
    cell->Refresh();
    // GetMaxWidth holds the widest line plus 10, plus 0 beside a bitmap.
    const int width = cell->GetMaxWidth();
    // Sizes are raised here and not lowered, so the cells of a row can be measured in any order
    // and the widest one wins.
    if (m_Widths.GetAt(x) < width)
        m_Widths.SetAt(x, (WORD)width);
    const int height = cell->GetMaxHeight();
    if (m_Heights.GetAt(y) < height)
        m_Heights.SetAt(y, (WORD)height);
}

void CQorGrid::GrowToFit()
{
    // An empty grid gives an end of -1, so the loops of the range version do not run and nothing
    // throws.
    GrowToFit(0, 0, GetCols() - 1, GetRows() - 1);
}

void CQorGrid::GrowToFit(int x, int y)
{
    GrowCell(x, y);
}

// Both corners belong to the range, and a reversed range does nothing. When a position lies
// outside the grid, GrowCell throws partway and the sizes already raised stay raised.
void CQorGrid::GrowToFit(int x1, int y1, int x2, int y2)
{
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            GrowCell(x, y);
}

// Sets row x to the widest need among all its cells and line y to the tallest need among all its
// cells. The result can therefore be larger than the old size, and a neighbour's content is not
// cut off for the sake of this one cell.
void CQorGrid::ShrinkCell(int x, int y, int minimum)
{
    if (!GetCellPointer(x, y))
        return;
    // A negative minimum stands for the creation height. The minimum limits the height below, not
    // the width.
    if (minimum < 0)
        minimum = m_nCreationHeight;
    int height = 0;
    for (int r = 0; r < GetCols(); ++r) {
        CQorGridCell* cell = GetCellPointer(r, y);
        // A missing cell counts as 20 high, and in the width loop as 80 wide, so a gap in the line
        // or row keeps the size from dropping below that.
        height = std::max(height, cell ? cell->GetMaxHeight() : 20);
    }
    int width = 0;
    for (int l = 0; l < GetRows(); ++l) {
        CQorGridCell* cell = GetCellPointer(x, l);
        width = std::max(width, cell ? cell->GetMaxWidth() : 80);
    }
    m_Widths.SetAt(x, (WORD)width);
    m_Heights.SetAt(y, (WORD)std::max(height, minimum));
}

void CQorGrid::ShrinkToFit(int minimum)
{
    ShrinkToFit(0, 0, GetCols() - 1, GetRows() - 1, minimum);
}

void CQorGrid::ShrinkToFit(int x, int y, int minimum)
{
    ShrinkCell(x, y, minimum);
}

void CQorGrid::ShrinkToFit(int x1, int y1, int x2, int y2, int minimum)
{
    // ShrinkCell measures a whole row and a whole line for one position, so a large range costs
    // far more than its number of cells suggests.
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            ShrinkCell(x, y, minimum);
}

namespace {
// The display positions after the one of index, through a complete order.
int DisplayOf(const CArray<int, int>& order, int count, int index)
{
    // Searches for the position that holds index: with the order 2, 0, 1, index 0 gives position
    // 1. An order shorter than count is not used, and then, as for an index that is not found, the
    // index serves as its own position.
    if (order.GetSize() >= count)
        for (INT_PTR p = 0; p < order.GetSize(); ++p)
            if (order.GetAt(p) == index)
                return (int)p;
    return index;
}
} // namespace

// Sets the width of one row to its widest stored cell, also when that is narrower than before,
// then moves the cells displayed to its right. A row without stored cells gets width 0, which
// other methods here treat as hidden.
void CQorGrid::FitRow(int x)
{
    if (x < 0 || x >= GetCols())
        return;
    // With the cursor locked, the wait cursor is not set, so there is nothing to restore at the
    // end.
    HCURSOR previous = m_bLockCursor ? nullptr : ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    int width = 0;
    for (int y = 0; y < GetRows(); ++y)
        if (CQorGridCell* cell = GetStoredCell(x, y))
            width = std::max(width, cell->GetMaxWidth());
    // The signed difference must be taken before the new width is stored. Going from 80 to 100
    // gives 20, and from 100 to 80 gives -20, which pulls the following cells left.
    const int change = width - m_Widths.GetAt(x);
    m_Widths.SetAt(x, (WORD)width);
    // What lies to the right depends on the display order, not on the stored index, since rows can
    // be moved. The loop below therefore starts at the next display position and maps it back to a
    // row.
    const int p = DisplayOf(m_XOrder, GetCols(), x);
    for (int y = 0; y < GetRows(); ++y) {
        if (CQorGridCell* cell = GetStoredCell(x, y))
            cell->SetCellWidth(width);
        for (int q = p + 1; q < GetCols(); ++q)
            if (CQorGridCell* cell = GetStoredCell(MapDisplayRow(q), y))
                cell->SetCellPosX(cell->GetPosX() + change);
    }
    ArangeContent();
    OnFinishDraw();
    SupplyScrollBars(false);
    if (!m_bLockCursor)
        ::SetCursor(previous);
}

// Fits the height of one line and shifts the lines displayed below it. With redraw false the sizes
// and positions are still updated, so a caller can fit several lines and redraw once afterwards.
void CQorGrid::FitLine(int y, bool redraw)
{
    if (y < 0 || y >= GetRows())
        return;
    int height = 0;
    for (int x = 0; x < GetCols(); ++x)
        if (CQorGridCell* cell = GetStoredCell(x, y)) {
            // With autofit on, SetCellText runs before the automatic height is read, and 8 is
            // added to that height. Otherwise the cell's own maximum height is used as it is.
            if (m_bAutofitLines) {
                cell->SetCellText();
                height = std::max(height, cell->GetAutoHeight() + 8);
            } else {
                height = std::max(height, cell->GetMaxHeight());
            }
        }
    const int change = height - m_Heights.GetAt(y);
    m_Heights.SetAt(y, (WORD)height);
    const int q = DisplayOf(m_YOrder, GetRows(), y);
    for (int x = 0; x < GetCols(); ++x) {
        if (CQorGridCell* cell = GetStoredCell(x, y))
            cell->SetCellHeight(height);
        // Lines after this one in display order move by the same signed change, so the tops stay
        // contiguous without recomputing them all.
        for (int l = q + 1; l < GetRows(); ++l)
            if (CQorGridCell* cell = GetStoredCell(x, MapDisplayLine(l)))
                cell->SetCellPosY(cell->GetPosY() + change);
    }
    if (redraw) {
        ArangeContent();
        OnFinishDraw();
        SupplyScrollBars(false);
    }
}

int CQorGrid::GetTableHeight()
{
    int height = 0;
    for (INT_PTR y = 0; y < m_Heights.GetSize(); ++y)
        height += m_Heights.GetAt(y);
    return height;
}

// Gives the distance between the outer corners of the grid and its parent, so the parent's caption
// and border are included and the result is not a client coordinate. Without a parent it is the
// screen position, and without a window it is 0, 0.
void CQorGrid::GetTopLeft(CPoint& point)
{
    point = CPoint(0, 0);
    if (!GetSafeHwnd())
        return;
    CRect own, parent(0, 0, 0, 0);
    GetWindowRect(&own);
    if (CWnd* owner = GetParent())
        owner->GetWindowRect(&parent);
    point = CPoint(own.left - parent.left, own.top - parent.top);
}

// Takes and returns display positions, not row indexes; a width of 0 means hidden. The search
// stops before position 0, which is returned unchecked, so a result of 0 does not prove that the
// row there is visible.
int CQorGrid::GetPreviousNonHiddenX(int pos)
{
    if (m_XOrder.GetSize() > 0 && pos >= m_XOrder.GetSize())
        AfxThrowInvalidArgException();
    for (int p = pos - 1; p > 0; --p)
        if (m_Widths.GetAt(MapDisplayRow(p)) != 0)
            return p;
    return 0;
}

// The counterpart for lines, with height 0 as hidden and the same unchecked fallback to position
// 0.
int CQorGrid::GetPreviousNonHiddenY(int pos)
{
    if (m_YOrder.GetSize() > 0 && pos >= m_YOrder.GetSize())
        AfxThrowInvalidArgException();
    for (int p = pos - 1; p > 0; --p)
        if (m_Heights.GetAt(MapDisplayLine(p)) != 0)
            return p;
    return 0;
}

// ---- merged cells ---------------------------------------------------------------

void CQorGrid::ConnectCells(int x1, int y1, int x2, int y2)
{
    // Both corner cells must exist and the range must not be reversed; otherwise no flag is
    // touched.
    if (x2 < x1 || y2 < y1 || !GetCellPointer(x1, y1) || !GetCellPointer(x2, y2))
        return;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            CQorGridCell* cell = GetCellPointer(x, y);
            if (!cell)
                continue;
            // The top left cell becomes the master and the others point to it and stop being
            // shown. Merging 1, 1 to 2, 2 marks cell 1, 1 as connected and gives the other three
            // the master 1, 1.
            if (x == x1 && y == y1) {
                cell->SetFlag(QGF_CONNECTED | QGF_CHANGED, true);
            } else {
                cell->SetMaster(x1, y1);
                cell->SetFlag(QGF_SHOWN, false);
                cell->SetFlag(QGF_CHANGED, true);
            }
        }
}

// Takes the master's position; the position of a covered cell has no effect, because that cell
// lacks the connected flag.
void CQorGrid::DisconnectCell(int x, int y)
{
    CQorGridCell* master = GetCellPointer(x, y);
    if (!master || !master->IsFlagSet(QGF_CONNECTED))
        return;
    master->SetFlag(QGF_CONNECTED, false);
    // The covered cells right of and below the master; a missing cell ends
    // each run.
    int right = x, bottom = y;
    for (CQorGridCell* c; (c = GetCellPointer(right + 1, y)) && !c->IsFlagSet(QGF_SHOWN);)
        ++right;
    for (CQorGridCell* c; (c = GetCellPointer(x, bottom + 1)) && !c->IsFlagSet(QGF_SHOWN);)
        ++bottom;
    for (int r = x; r <= right; ++r)
        for (int l = y; l <= bottom; ++l)
            if (CQorGridCell* cell = GetCellPointer(r, l)) {
                cell->SetFlag(QGF_SHOWN | QGF_CHANGED, true);
                // A negative master position is what GetCellConnected and GetConnected read as
                // "not merged", so it has to be reset along with the flags.
                cell->SetMaster(-1, -1);
            }
}

// Accepts the master or a covered cell. The rectangle holds cell indexes, not pixels, and its
// right and bottom are inclusive: a merge of 1, 1 to 3, 2 gives 1, 1, 3, 2. It stays empty when
// the cell is not merged.
bool CQorGrid::GetCellConnected(int x, int y, CRect* rect)
{
    if (rect)
        rect->SetRectEmpty();
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return false;
    CQorGridCell* master = cell;
    if (!cell->IsFlagSet(QGF_CONNECTED)) {
        if (cell->GetMasterX() < 0 || cell->GetMasterY() < 0)
            return false;
        master = GetCellPointer(cell->GetMasterX(), cell->GetMasterY());
        if (!master)
            return false;
    }
    const int mx = master->GetX(), my = master->GetY();
    // Comparing the stored master position keeps a neighbouring merge with another master from
    // being counted. The extent is not stored anywhere, so it is walked along the master's line
    // and row.
    auto covered = [this, mx, my](int r, int l) {
        CQorGridCell* c = GetCellPointer(r, l);
        return c && c->GetMasterX() == mx && c->GetMasterY() == my;
    };
    int right = mx, bottom = my;
    while (covered(right + 1, my))
        ++right;
    while (covered(mx, bottom + 1))
        ++bottom;
    if (rect && (right > mx || bottom > my))
        rect->SetRect(mx, my, right, bottom);
    return true;
}

// Answers from the cell's own flag and master position without walking the merge, so it is cheaper
// than GetCellConnected but gives no extent. The master is reported as -1, -1 for a cell that is
// not merged.
bool CQorGrid::GetConnected(int x, int y, CPoint* master)
{
    CQorGridCell* cell = GetCellPointerEx(x, y);
    CPoint found(-1, -1);
    bool merged = false;
    if (cell && cell->IsFlagSet(QGF_CONNECTED)) {
        found = CPoint(x, y);
        merged = true;
    } else if (cell && cell->GetMasterX() >= 0 && cell->GetMasterY() >= 0) {
        found = CPoint(cell->GetMasterX(), cell->GetMasterY());
        merged = true;
    }
    if (master)
        *master = found;
    return merged;
}

// Any value other than 0 turns an axis on. The other style bits are kept, and positions without a
// cell are skipped, so a cell created later does not get these frames from here.
void CQorGrid::SetGridLines(int horizontal, int vertical)
{
    for (int y = 0; y < m_Lines.GetSize(); ++y) {
        CGridLine* line = m_Lines.GetAt(y);
        for (int x = 0; x < line->GetCount(); ++x)
            if (CQorGridCell* cell = line->GetCellPointer(x)) {
                UINT style = cell->GetStyle();
                style = horizontal ? style | QGS_FRAME_BOTTOM | QGS_FRAME_TOP
                                   : style & ~(QGS_FRAME_BOTTOM | QGS_FRAME_TOP);
                style = vertical ? style | QGS_FRAME_LEFT | QGS_FRAME_RIGHT
                                 : style & ~(QGS_FRAME_LEFT | QGS_FRAME_RIGHT);
                cell->SetStyle(style);
            }
    }
}

// ---- mouse and the end of a drag ----------------------------------------------------

CPoint CQorGrid::GetCellByPoint(CPoint point)
{
    // The -1 start values remain if CalcMouseEvent does not set them, so callers must be ready for
    // a negative position.
    int x = -1, y = -1;
    CPoint inCell;
    CalcMouseEvent(point, x, y, inCell);
    return CPoint(x, y);
}

// Ends a drag: releases the mouse, finds the cell under the drop point and, with automatic
// swapping on, moves the dragged row and line there. The target stays in m_DropTarget, with -1, -1
// for no hit.
void CQorGrid::CheckDragEndCell(CPoint screenPoint, CQorGridCell* dragged)
{
    ::ReleaseCapture();
    m_DropTarget = CPoint(-1, -1);
    if (!dragged || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CPoint point = screenPoint;
    m_pGridWnd->ScreenToClient(&point);
    // A cell that may not move on an axis keeps its own place on it.
    if (!(dragged->GetStyleEx() & QGSX_MOVE_Y))
        point.y = dragged->GetPosY() + 1 - (dragged->IsFlagSet(QGF_FIXED_Y) ? 0 : m_nScrollY);
    if (!(dragged->GetStyleEx() & QGSX_MOVE_X))
        point.x = dragged->GetPosX() + 1 - (dragged->IsFlagSet(QGF_FIXED_X) ? 0 : m_nScrollX);
    bool found = false;
    for (int x = 0; x < GetCols() && !found; ++x)
        for (int y = 0; y < GetRows() && !found; ++y) {
            CQorGridCell* cell = GetStoredCell(x, y);
            if (!cell || cell->IsFlagSet(QGF_CONNECTED))
                continue;
            CRect r = cell->GetCellRect();
            r.OffsetRect(cell->IsFlagSet(QGF_FIXED_X) ? 0 : -m_nScrollX, cell->IsFlagSet(QGF_FIXED_Y) ? 0 : -m_nScrollY);
            if (r.PtInRect(point)) {
                m_DropTarget = CPoint(x, y);
                found = true;
            }
        }
    // Without automatic swapping the drop changes nothing in the grid beyond the recorded target.
    if (!found || !m_bAutoSwap)
        return;
    // The dragged row and line move to the target's display positions.
    GetXCellOrder(nullptr);
    // Both orders are brought up to date first, because the display positions below are looked up
    // in them.
    GetYCellOrder(nullptr);
    int row = dragged->GetX();
    // A hidden row cannot be what was seen moving, so the nearest visible row before it is moved
    // in its place.
    if (m_Widths.GetAt(row) == 0)
        row = MapDisplayRow(GetPreviousNonHiddenX(DisplayOf(m_XOrder, GetCols(), row)));
    const int from = DisplayOf(m_XOrder, GetCols(), row), to = DisplayOf(m_XOrder, GetCols(), m_DropTarget.x);
    if (from != to && m_XOrder.GetSize() >= GetCols()) {
        CDWordArray order;
        order.SetSize(m_XOrder.GetSize());
        for (INT_PTR i = 0; i < m_XOrder.GetSize(); ++i)
            order.SetAt(i, (DWORD)m_XOrder.GetAt(i));
        // The moved entry ends up exactly at the target's old position. With the order 0, 1, 2, 3,
        // moving position 0 to 2 leaves 1, 2, 3 after the removal and 1, 2, 0, 3 after the
        // insertion.
        const DWORD moved = order.GetAt(from);
        order.RemoveAt(from);
        order.InsertAt(to, moved);
        SetXCellOrder(&order, false);
    }
    const int fromLine = I_DisplayOfLine(dragged->GetY()), toLine = I_DisplayOfLine(m_DropTarget.y);
    if (fromLine != toLine && fromLine >= 0 && toLine >= 0) {
        // The line order follows the tops of the lines.
        std::vector<int> display;
        for (int q = 0; q < GetRows(); ++q)
            display.push_back(MapDisplayLine(q));
        const int moved = display[(size_t)fromLine];
        display.erase(display.begin() + fromLine);
        display.insert(display.begin() + toLine, moved);
        // Tops are rebuilt from 0 in the new sequence by adding up the heights. The order must be
        // fetched again afterwards, since it is derived from these tops.
        int top = 0;
        for (int y : display) {
            for (int r = 0; r < GetCols(); ++r)
                if (CQorGridCell* cell = GetStoredCell(r, y))
                    cell->SetCellPosY(top);
            top += m_Heights.GetAt(y);
        }
        GetYCellOrder(nullptr);
    }
    UpdateCellPos();
    Redraw();
}

// ---- timers -------------------------------------------------------------------------

void CQorGrid::EditNotify(UINT key, __int64 flags, int x, int y)
{
    // The key, flags and cell are kept for the timer that fires 150 ms later. Setting a running
    // timer again restarts it, so a second call within that time replaces the first.
    m_nEditKey = key;
    m_nEditFlags = flags;
    m_EditCell = CPoint(x, y);
    if (GetSafeHwnd())
        SetTimer(TIMER_EDITNAVIGATION, 150, nullptr);
}

// ---- tool-tip settings ----------------------------------------------------------------

int CQorGrid::SetToolTip(int x, int y, CString text)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return 0;
    cell->SetToolTip(text);
    return 1;
}

void CQorGrid::SetToolTipQ(int x, int y, CString text)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetToolTip(text);
}

CString CQorGrid::GetToolTip(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetToolTip() : CString();
}

void CQorGrid::EnableToolTips(int on)
{
    // Exactly 1 switches tips on; any other value, 2 included, switches them off. The flag is
    // stored even when there is no window yet.
    m_bToolTips = on == 1;
    if (GetSafeHwnd())
        CWnd::EnableToolTips(m_bToolTips ? TRUE : FALSE);
}

int CQorGrid::SetToolTipMode(int mode)
{
    const int previous = m_nToolTipMode;
    // A mode outside 1 to 4 becomes 1, which shows the cell's tip text. The choice takes effect in
    // OnToolTipNotify.
    m_nToolTipMode = mode >= 1 && mode <= 4 ? mode : 1;
    return previous;
}

COLORREF CQorGrid::SetInfoBoxBkColor(COLORREF colour)
{
    const COLORREF previous = m_crInfoBk;
    m_crInfoBk = colour;
    return previous;
}

COLORREF CQorGrid::SetInfoBoxTextColor(COLORREF colour)
{
    const COLORREF previous = m_crInfoText;
    m_crInfoText = colour;
    return previous;
}

// ---- the tip of the cell under the cursor ------------------------------------------

#include "InfoBox.h"
#include "QorGridTipWatch.h"
#include <commctrl.h>

// Splits marked text into rows with one format word each. Letters between two bars change the
// format: "|bc|Hi\n|n|x" gives "Hi" with 0x11 and "x" with 0x01.
void CQorGrid::ParseToolTip(const CString& text, CStringArray& rows, CWordArray& formats)
{
    CString row;
    UINT format = 0;
    bool inTag = false;
    int letters = 0;
    auto add = [&]() {
        // An empty row is added as one blank, so empty lines survive. The format is read when the
        // row ends, so a tag in the middle applies to the whole row, and it carries over to later
        // rows until changed.
        rows.Add(row.IsEmpty() ? CString(L" ") : row);
        formats.Add((WORD)format);
        row.Empty();
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            add();
        } else if (c == L'|') {
            if (!inTag) {
                inTag = true;
                letters = 0;
            } else {
                inTag = false;
                // Two bars with nothing between them stand for one literal bar.
                if (letters == 0)
                    row += L'|';
            }
        } else if (!inTag) {
            row += c;
        } else {
            ++letters;
            switch (c) {
            // Alignment uses the three low bits, and setting one clears the other two. Bit 0x10 is
            // independent of them.
            case L'l': case L'L': format = (format | 0x2) & ~0x5u; break;
            case L'c': case L'C': format = (format | 0x1) & ~0x6u; break;
            case L'r': case L'R': format = (format | 0x4) & ~0x3u; break;
            case L'b': case L'B': format |= 0x10; break;
            case L'n': case L'N': format &= ~0x10u; break;
            default: break;
            }
        }
    }
    // Adds a last row that has no line break. Text ending in a break gets no extra row, and empty
    // text gives none.
    if (!row.IsEmpty())
        add();
}

// While a tip shows, a timer looks after it: the tip goes when an edit
// begins in the grid, when the grid's window stops being the active one or
// a modal box disables it, and when another window comes over the cell.
namespace {
// The active window when the tip opened (one tip shows at a time).
HWND s_hTipActive = nullptr;

bool TipOutlived(CQorGrid* grid)
{
    HWND self = grid->GetSafeHwnd();
    if (!self || grid->GetInEdit())
        return true;
    // A modal box disables the top-level window rather than the grid itself, so the enabled state
    // is asked of the root.
    HWND root = ::GetAncestor(self, GA_ROOT);
    if (!::IsWindowVisible(self) || !::IsWindowEnabled(root))
        return true;
    // GetActiveWindow reports the window of the calling thread and gives null when another
    // application is in front, which also counts as a change here.
    if (s_hTipActive && ::GetActiveWindow() != s_hTipActive)
        return true;
    POINT cursor;
    ::GetCursorPos(&cursor);
    HWND over = ::WindowFromPoint(cursor);
    CInfoBox* box = grid->GetInfoBox();
    HWND tip = box && box->GetVisibleWindow() ? box->GetVisibleWindow()->GetSafeHwnd() : nullptr;
    // The tip and the balloon may lie under the cursor themselves and must not count as covering
    // windows. Other windows count when they belong to a different top-level window.
    return over && over != tip && over != grid->GetBalloonWindow() && ::GetAncestor(over, GA_ROOT) != root;
}
} // namespace

// Takes down the balloon, if there is one; an open info box is not touched and has to be hidden
// separately.
void CQorGrid::CloseToolTip()
{
    if (GetSafeHwnd())
        KillTimer(TIMER_TOOLTIP);
    if (!m_hBalloon)
        return;
    // The control finds a tool by its window and id, so both must match what OnToolTipNotify
    // registered.
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetSafeHwnd();
    tool.uId = 0;
    ::SendMessageW(m_hBalloon, TTM_TRACKACTIVATE, FALSE, (LPARAM)&tool);
    ::SendMessageW(m_hBalloon, TTM_DELTOOLW, 0, (LPARAM)&tool);
    ::DestroyWindow(m_hBalloon);
    // OnToolTipNotify opens no new balloon while this handle is set, so it must be cleared here.
    m_hBalloon = nullptr;
    ArangeContent();
    OnFinishDraw();
}

BOOL CQorGrid::OnToolTipNotify(UINT, NMHDR*, LRESULT* result)
{
    if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return TRUE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CPoint client = cursor;
    m_pGridWnd->ScreenToClient(&client);
    int x = -1, y = -1;
    CPoint inCell;
    CalcMouseEvent(client, x, y, inCell);
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return TRUE;
    if (result)
        *result = 0;
    auto ownText = [cell]() {
        const UINT style = cell->GetStyle();
        // The tag carries the cell's own alignment into the tip, with right as the fallback. Each
        // text line is closed with a break, so ParseToolTip makes it a row of its own.
        CString text = (style & QGS_ALIGN_CENTER) ? L"|C|" : (style & QGS_ALIGN_LEFT) ? L"|L|" : L"|R|";
        CStringArray* lines = cell->GetCellText();
        for (INT_PTR i = 0; i < lines->GetSize(); ++i)
            text += lines->GetAt(i) + L"\n";
        return text;
    };
    CString text;
    switch (m_nToolTipMode) {
    case 2: text = ownText(); break;
    case 3: text = cell->GetCellText()->GetSize() > 0 ? ownText() : cell->GetToolTip(); break;
    case 4: text = cell->GetToolTip().IsEmpty() ? ownText() : cell->GetToolTip(); break;
    default: text = cell->GetToolTip(); break;
    }
    if (!m_pInfoBox)
        m_LastTipPos = CPoint(0, 0);
    // An unmoved cursor does not reopen the info box it has already shown. The balloon path does
    // not update this position and relies on its handle instead.
    if (text.IsEmpty() || cursor == m_LastTipPos)
        return TRUE;
    if (!m_bNotBalloon) {
        if (m_hBalloon)
            return TRUE;
        // A plain tool tip control knows no markup.
        m_strBalloonText = text;
        for (const wchar_t* tag : {L"|l|", L"|c|", L"|r|", L"|b|", L"|n|", L"|L|", L"|C|", L"|R|", L"|N|", L"|B|"})
            m_strBalloonText.Replace(tag, L"");
        m_hBalloon = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                       TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, GetSafeHwnd(), nullptr, nullptr, nullptr);
        if (!m_hBalloon)
            return TRUE;
        TTTOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // A tracked tip appears where TTM_TRACKPOSITION puts it and stays until it is deactivated,
        // which is why the watch timer has to end it.
        tool.uFlags = TTF_TRACK;
        tool.hwnd = GetSafeHwnd();
        tool.uId = 0;
        tool.lpszText = m_strBalloonText.GetBuffer();
        ::SendMessageW(m_hBalloon, TTM_ADDTOOLW, 0, (LPARAM)&tool);
        m_strBalloonText.ReleaseBuffer();
        ::SendMessageW(m_hBalloon, TTM_SETMAXTIPWIDTH, 0, 800);
        ::SendMessageW(m_hBalloon, TTM_TRACKPOSITION, 0, MAKELPARAM(m_LastMouseScreen.x, m_LastMouseScreen.y));
        ::SendMessageW(m_hBalloon, TTM_TRACKACTIVATE, TRUE, (LPARAM)&tool);
        // TipOutlived compares against this window, so it is recorded when the tip opens, before
        // the watch timer starts.
        s_hTipActive = ::GetActiveWindow();
        SetTimer(QORGRID_TIPWATCH_TIMER, QORGRID_TIPWATCH_MS, nullptr);
        return TRUE;
    }
    m_LastTipPos = cursor;
    // The previous box is owned by the grid and deleted before its replacement is made. If Create
    // fails, the new object stays in the member and no watch timer is started.
    delete m_pInfoBox;
    m_pInfoBox = new CInfoBox;
    if (!m_pInfoBox->Create(CWnd::FromHandle(::GetDesktopWindow()), m_bInfoBoxFrame ? IBF_FRAME : 0))
        return TRUE;
    m_pInfoBox->m_crBackground = m_crInfoBk;
    m_pInfoBox->m_crText = m_crInfoText;
    m_pInfoBox->SetRect(0, 0, ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    CStringArray rows;
    CWordArray formats;
    ParseToolTip(text, rows, formats);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        m_pInfoBox->Add(rows.GetAt(i), formats.GetAt(i));
    m_pInfoBox->MousePopUp(cursor.x + 10, cursor.y + 10, 5);
    s_hTipActive = ::GetActiveWindow();
    SetTimer(QORGRID_TIPWATCH_TIMER, QORGRID_TIPWATCH_MS, nullptr);
    return TRUE;
}

// One round of the tip watch. It closes a tip that TipOutlived rejects and leaves the timer
// running; the next round then finds nothing open, clears the remembered window and stops the
// timer.
void QorGridWatchToolTip(CQorGrid* grid)
{
    CInfoBox* box = grid->GetInfoBox();
    CWnd* shown = box ? box->GetVisibleWindow() : nullptr;
    bool open = grid->GetBalloonWindow() || (shown && shown->GetSafeHwnd() && shown->IsWindowVisible());
    if (!open) {
        s_hTipActive = nullptr;
        if (grid->GetSafeHwnd())
            grid->KillTimer(QORGRID_TIPWATCH_TIMER);
    } else if (TipOutlived(grid)) {
        // CloseToolTip deals with the balloon, so a visible info box needs its own call to Hide.
        grid->CloseToolTip();
        if (shown && shown->GetSafeHwnd() && shown->IsWindowVisible())
            box->Hide();
    }
}
