// CQorGrid: the selection a left click on a cell makes, with Ctrl and Shift,
// in the extended and the line-select modes; the cell's rectangle and wheel,
// its clipped copy into the grid's picture and its text joined into one line.
#include "QorGrid.h"
#include <algorithm>

// Turns a click on a cell into a new selection and moves between grid and client coordinates for
// one cell. I_SelectByClick first drops the old selection unless Ctrl or Shift may extend it, then
// takes one branch: title cells and whole lines, Ctrl, Shift, or a plain click. Shift spans from
// m_SelAnchor, which the inverting clicks on a cell or line set. The hit tests build on
// GetClientRect.
bool CQorGridCell::s_bCellMoving = false;

namespace {
void Invert(CQorGridCell* cell)
{
    if (cell)
        cell->SetSelected(!cell->GetSelected());
}
} // namespace

void CQorGrid::I_SelectByClick(int x, int y, bool ctrl, bool shift)
{
    CQorGridCell* clicked = GetCellPointer(x, y);
    if (!clicked)
        return;
    if (m_bHasSelection && !((ctrl || shift) && m_bMultiSelection))
        ClearSelection();
    // Display positions: the orders are read fresh.
    GetXCellOrder(nullptr);
    GetYCellOrder(nullptr);
    // A row runs along x and a line along y here, so GetCols() bounds the first cell index and
    // GetRows() the second.
    const int rows = GetCols(), lines = GetRows();

    if (m_bExtendedSelection && (x == 0 || y == 0 || m_bLineSelect)) {
        if (x == 0 && y == 0 && !m_bLineSelect) {
            for (int r = 0; r < rows; ++r)
                for (int l = 0; l < lines; ++l)
                    Invert(GetCellPointer(r, l));
        } else if (y == 0 && !m_bLineSelect) {
            // A title cell inverts its whole row but leaves m_SelAnchor alone, so a later Shift
            // click still spans from the earlier anchor.
            for (int l = 0; l < lines; ++l)
                Invert(GetCellPointer(x, l));
        } else if (shift) {
            const int anchorLine = m_SelAnchor.y >= 0 ? m_SelAnchor.y : y;
            ClearSelection();
            const int from = std::min(I_DisplayOfLine(anchorLine), I_DisplayOfLine(y));
            const int to = std::max(I_DisplayOfLine(anchorLine), I_DisplayOfLine(y));
            for (int p = from; p <= to && p < lines; ++p) {
                const int line = MapDisplayLine(p);
                for (int r = 0; r < rows; ++r)
                    if (CQorGridCell* cell = GetCellPointer(r, line))
                        cell->SetSelected(true);
            }
            // An existing anchor stays, so repeated Shift clicks all span from the same line.
            if (m_SelAnchor.y < 0)
                m_SelAnchor = CPoint(x, y);
        } else {
            for (int r = 0; r < rows; ++r)
                Invert(GetCellPointer(r, y));
            m_SelAnchor = CPoint(x, y);
        }
    } else if (ctrl) {
        Invert(clicked);
        m_SelAnchor = CPoint(x, y);
    } else if (shift) {
        // A focus frame cell changes the selection only this way; without
        // multi-selection the click only cleared it.
        if (m_bMultiSelection) {
            const CPoint anchor = m_SelAnchor.x >= 0 && m_SelAnchor.y >= 0 ? m_SelAnchor : CPoint(x, y);
            ClearSelection();
            const int left = std::min(I_DisplayOfRow(anchor.x), I_DisplayOfRow(x));
            const int right = std::max(I_DisplayOfRow(anchor.x), I_DisplayOfRow(x));
            const int top = std::min(I_DisplayOfLine(anchor.y), I_DisplayOfLine(y));
            const int bottom = std::max(I_DisplayOfLine(anchor.y), I_DisplayOfLine(y));
            for (int p = left; p <= right && p < rows; ++p)
                for (int q = top; q <= bottom && q < lines; ++q) {
                    const int r = MapDisplayRow(p), l = MapDisplayLine(q);
                    CQorGridCell* cell = GetCellPointer(r, l);
                    // A missing cell ends only this row's run; the outer loop goes on with the
                    // next display position.
                    if (!cell)
                        break;
                    cell->SetSelected(true);
                }
        }
    } else if (!(clicked->GetStyle() & QGS_FOCUSFRAME)) {
        Invert(clicked);
        m_SelAnchor = CPoint(x, y);
    }
    ArangeContent();
    m_pHookGrid->OnFinishDraw();
}

// ---- the cell's rectangle and wheel ---------------------------------------------------

void CQorGridCell::GetClientRect(CRect& rect) const
{
    int sx = 0, sy = 0;
    if (m_pGrid)
        m_pGrid->GetScrollPosition(sx, sy);
    rect = GetCellRect();
    // Only an axis that is not fixed scrolls: a left edge at 200 with sx 50 becomes 150, while a
    // fixed cell stays at 200.
    rect.OffsetRect(IsFlagSet(QGF_FIXED_X) ? 0 : -sx, IsFlagSet(QGF_FIXED_Y) ? 0 : -sy);
}

bool CQorGridCell::MouseInX(CPoint point) const
{
    if (!IsFlagSet(QGF_SHOWN))
        return false;
    CRect rect;
    GetClientRect(rect);
    // Both borders are excluded: a cell from 150 to 200 takes x from 151 to 199.
    return rect.left < point.x && point.x < rect.right;
}

bool CQorGridCell::MouseInY(CPoint point) const
{
    if (!IsFlagSet(QGF_SHOWN))
        return false;
    CRect rect;
    GetClientRect(rect);
    return rect.top < point.y && point.y < rect.bottom;
}

void CQorGridCell::MouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_pGrid)
        m_pGrid->GridMouseWheel(flags, delta, point);
}

// ---- the cell picture and its text ------------------------------------------------------

void CQorGridCell::BlitCellEx()
{
    if (!m_pGrid || !m_pGrid->GetMainDC())
        return;
    const bool fixed = IsFlagSet(QGF_FIXED_X) || IsFlagSet(QGF_FIXED_Y);
    if (!fixed)
        m_pGrid->Clip(true);
    BlitCell();
    // Must repeat the test made before drawing, so each Clip(true) is undone.
    if (!fixed)
        m_pGrid->Clip(false);
    if (m_pDrawDC)
        m_pGrid->BlitGrid();
}

void CQorGridCell::CalcTextToMultilineViaSingleline()
{
    CString joined;
    for (INT_PTR i = 0; i < m_Text.GetSize(); ++i) {
        CString line = m_Text.GetAt(i);
        line.Trim();
        if (i > 0)
            joined += L" ";
        // An empty line still brings its separator: "a", "" and "b" become "a", two spaces, "b".
        joined += line;
    }
    m_Text.RemoveAll();
    m_Text.Add(joined);
    SetFlag(QGF_CHANGED, true);
    SetCellText();
    DrawCellQuick();
}
