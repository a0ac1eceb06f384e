// CQorGrid: setting and clearing the selection, line selection, the
// visible extent of the content and the extended cell styles.
#include "QorGrid.h"
#include <utility>

void CQorGrid::SetLineSelect(bool on)
{
    // Switching line selection on also enables selection and extended selection; switching it off
    // leaves both as they are.
    m_bLineSelect = on;
    if (on) {
        m_bSelectionEnabled = true;
        m_bExtendedSelection = true;
    }
}

void CQorGrid::SetSelection(int x, int y, bool select)
{
    // In line mode x plays no part and the whole line takes the new state. Cells before a gap keep
    // the state they were just given. A line out of range returns without the hook, whereas a
    // missing cell outside line mode still reaches it.
    if (m_bLineSelect) {
        if (y < 0 || y >= GetRows())
            return;
        for (int r = 0; r < GetCols(); ++r) {
            CQorGridCell* cell = GetCellPointer(r, y);
            // A gap in the line ends it here, without the hook.
            if (!cell)
                return;
            cell->SetFlag(QGF_SELECTED, select);
            if (select)
                m_bHasSelection = true;
            NotifySelection(cell->GetX(), cell->GetY(), select);
            cell->SetFlag(QGF_CHANGED, true);
            // Set for deselecting as well, so it names the last line handled, not necessarily one
            // that is selected.
            m_nLastSelectedLine = y;
        }
    } else if (CQorGridCell* cell = GetCellPointer(x, y)) {
        cell->SetSelected(select);
        cell->SetFlag(QGF_CHANGED, true);
    }
    m_pHookGrid->ChangeSelection();
}

bool CQorGrid::GetSelected(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell && cell->GetSelected();
}

void CQorGrid::ClearSelection()
{
    CArray<CPoint, CPoint> entries;
    // The loop runs over a copy, so that NotifySelection may change m_Selection meanwhile without
    // upsetting the index.
    entries.Copy(m_Selection);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        CPoint at = entries.GetAt(i);
        // The list holds stored positions; the cell is read as stored.
        int x = at.x, y = at.y;
        // With the grid flipped, stored (2, 5) has to be asked for as (5, 2). NotifySelection
        // below still gets the stored form.
        if (m_bFlip)
            std::swap(x, y);
        CQorGridCell* cell = GetCellPointer(x, y);
        if (!cell)
            continue;
        cell->SetFlag(QGF_SELECTED, false);
        cell->SetFlag(QGF_CHANGED, true);
        NotifySelection(at.x, at.y, false);
    }
    // Emptying the list also drops entries whose cell no longer exists, which the loop skipped.
    // ChangeSelection is not called here.
    m_Selection.RemoveAll();
    m_bHasSelection = false;
}

void CQorGrid::GetSightRect(CRect* rect)
{
    if (!rect)
        return;
    CRect table;
    GetGridRect(table);
    // The right and bottom edges are those of the content after scrolling: a table 1000 wide with
    // an offset of 300 ends at 700. They are not limited to the client area.
    rect->SetRect(0, 0, table.Width() - m_nScrollX, (GetRows() ? table.Height() : 0) - m_nScrollY);
}

// ---- extended styles --------------------------------------------------------------

void CQorGrid::SetCellStyleEx(int x, int y, __int64 style)
{
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        // Replaces all extended bits; to change some and keep the rest, use ModifyCellStyleEx.
        cell->SetStyleEx((ULONGLONG)style);
        cell->DrawCellQuick();
    }
}

void CQorGrid::SetCellStyleEx2(int x, int y, __int64 style)
{
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        cell->SetStyleEx2((ULONGLONG)style);
        cell->DrawCellQuick();
    }
}

void CQorGrid::ModifyCellStyleEx(int x, int y, __int64 remove, __int64 add)
{
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        // Removal comes before addition, so a bit present in both masks ends up set.
        cell->SetStyleEx((cell->GetStyleEx() & ~(ULONGLONG)remove) | (ULONGLONG)add);
        cell->DrawCellQuick();
    }
}

void CQorGrid::ModifyCellStyleEx2(int x, int y, __int64 remove, __int64 add)
{
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        cell->SetStyleEx2((cell->GetStyleEx2() & ~(ULONGLONG)remove) | (ULONGLONG)add);
        cell->DrawCellQuick();
    }
}

void CQorGrid::ModifyCellStyleEx2Q(int x, int y, __int64 remove, __int64 add)
{
    // Differs from ModifyCellStyleEx2 only in fetching the cell through I_CellQ.
    if (CQorGridCell* cell = I_CellQ(x, y)) {
        cell->SetStyleEx2((cell->GetStyleEx2() & ~(ULONGLONG)remove) | (ULONGLONG)add);
        cell->DrawCellQuick();
    }
}

__int64 CQorGrid::GetCellStyleEx(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // 0 is returned both for a missing cell and for a cell without extended bits, so it cannot
    // serve as a test for existence. The three getters below share this.
    return cell ? (__int64)cell->GetStyleEx() : 0;
}

__int64 CQorGrid::GetCellStyleEx2(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? (__int64)cell->GetStyleEx2() : 0;
}

__int64 CQorGrid::GetCellStyleExQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? (__int64)cell->GetStyleEx() : 0;
}

__int64 CQorGrid::GetCellStyleEx2Q(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? (__int64)cell->GetStyleEx2() : 0;
}
