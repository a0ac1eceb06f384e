// The tree grid's presentation and editing: check boxes, icons, the title
// cell's expand-all and collapse-all areas, hiding the content, the test of
// an item's ancestry, copying and moving an item with its subtree, and the
// grid's own copy of one cell's content into another.
#include "QorGrid.h"

namespace {
constexpr UINT kRoot = (UINT)-1;

// Paints the cell and puts it on the screen at once.
void ShowNow(CQorGrid* grid, CQorGridCell* cell)
{
    cell->DrawCellQuick();
    cell->BlitCell();
    grid->BlitGrid();
}
} // namespace

// ---- check boxes and icons ------------------------------------------------------------

void CQorGrid::ShowTreeCheckbox(int x, int y, bool show)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return;
    cell->SetStyleEx(show ? (cell->GetStyleEx() | QGSX_TREECHECK) : (cell->GetStyleEx() & ~QGSX_TREECHECK));
    cell->SetFlag(QGF_CHANGED, true);
    cell->DrawCellQuick();
}

void CQorGrid::ShowTreeCheckbox(UINT id, bool show)
{
    const int y = I_TreeLine(id);
    if (y >= 0)
        ShowTreeCheckbox(0, y, show);
}

void CQorGrid::CheckItem(UINT id, bool checked)
{
    const int y = I_TreeLine(id);
    CQorGridCell* cell = y < 0 ? nullptr : I_TreeCell(y);
    if (!cell || !cell->GetTreeItemPointer())
        return;
    cell->GetTreeItemPointer()->checked = checked;
    cell->SetFlag(QGF_CHANGED, true);
    ShowNow(this, cell);
}

void CQorGrid::SetTreeIcon(int x, int y, HICON selected, HICON normal)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell || !cell->GetTreeItemPointer())
        return;
    ModifyCellStyleEx(x, y, 0, QGSX_TREEICON);
    cell->GetTreeItemPointer()->selectedIcon = selected;
    cell->GetTreeItemPointer()->normalIcon = normal;
}

void CQorGrid::SetTreeIcons(UINT id, HICON selected, HICON normal)
{
    const int y = I_TreeLine(id);
    if (y >= 0)
        SetTreeIcon(0, y, selected, normal);
}

// ---- the title cell's press areas ----------------------------------------------------------

void CQorGrid::SetTreeStateControlEnabled(bool on)
{
    CQorGridCell* cell = GetRows() > 0 ? GetCellPointer(0, 0) : nullptr;
    if (!cell)
        return;
    cell->SetStyleEx(on ? (cell->GetStyleEx() | QGSX_EXPANDALLBUTTONS) : (cell->GetStyleEx() & ~QGSX_EXPANDALLBUTTONS));
    cell->SetFlag(QGF_CHANGED, true);
    cell->DrawCellQuick();
}

bool CQorGrid::GetTreeStateControlEnabled()
{
    CQorGridCell* cell = GetRows() > 0 ? GetCellPointer(0, 0) : nullptr;
    return cell && (cell->GetStyleEx() & QGSX_EXPANDALLBUTTONS);
}

// ---- hiding the content -------------------------------------------------------------------

void CQorGrid::DisplayContent(bool show)
{
    if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    m_bContentHidden = !show;
    m_pGridWnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (!show) {
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, m_crMasterBk);
    }
}

// ---- ancestry, copying and moving ----------------------------------------------------------

bool CQorGrid::IsItemInChildpath(UINT item, UINT ancestor)
{
    if (ancestor == kRoot)
        return true;
    if (item == 0 || ancestor == 0)
        return false;
    const int line = I_TreeLine(item);
    const int above = I_TreeLine(ancestor);
    if (line < 0 || above < 0 || I_TreeLevel(line) <= I_TreeLevel(above))
        return false;
    UINT parent = GetTreeItemPointer(0, line)->parentId;
    for (int steps = 0; parent != 0 && parent != kRoot && steps < GetRows(); ++steps) {
        if (parent == ancestor)
            return true;
        const int y = I_TreeLine(parent);
        if (y < 0)
            return false;
        parent = GetTreeItemPointer(0, y)->parentId;
    }
    return false;
}

// A copy or move onto the item itself or into its own subtree would copy
// the subtree into itself (and a move would then delete the copy with the
// source): both are refused, as are unknown items and targets.
bool CQorGrid::I_TreeTargetAllowed(UINT id, UINT target)
{
    if (id == 0 || id == kRoot || I_TreeLine(id) < 0)
        return false;
    if (target == kRoot)
        return true;
    if (target == 0 || target == id || I_TreeLine(target) < 0)
        return false;
    return !IsItemInChildpath(target, id);
}

bool CQorGrid::CopyTreeItem(UINT id, UINT target, bool asChild, int depth)
{
    return I_CopyTreeItem(id, target, asChild, depth, nullptr);
}

bool CQorGrid::I_CopyTreeItem(UINT id, UINT target, bool asChild, int depth, UINT* copy)
{
    if (depth == 0 && !I_TreeTargetAllowed(id, target))
        return false;
    const int from = I_TreeLine(id);
    if (from < 0)
        return false;
    CDWordArray children;
    GetDirectChildItems(id, &children);
    const GRIDTREEITEM source = GetTreeItem(0, from);

    const int to = InsertTreeItem(source.text, target, asChild);
    GRIDTREEITEM* made = to < 0 ? nullptr : GetTreeItemPointer(0, to);
    if (!made)
        return false;
    const UINT madeId = made->id;
    if (copy)
        *copy = madeId;
    made->checked = source.checked;
    made->checkedPicture = source.checkedPicture;
    made->uncheckedPicture = source.uncheckedPicture;
    made->selectedIcon = source.selectedIcon;
    made->normalIcon = source.normalIcon;
    if (source.expanded) {
        // A copy below a collapsed item stays hidden: only its field is set.
        if (GetCellHeight(to) != 0)
            ExpandItem(madeId, true);
        else
            made->expanded = true;
    }
    // The insertion may have moved the source down.
    const int sourceLine = I_TreeLine(id);
    const int copyLine = I_TreeLine(madeId);
    for (int x = 0; x < GetCols() && sourceLine >= 0 && copyLine >= 0; ++x)
        CopyCellContent(x, sourceLine, x, copyLine);

    // The first child copy goes below the new item, each further one after
    // the previous copy's subtree: the children keep their order.
    UINT previous = 0;
    for (INT_PTR i = 0; i < children.GetSize(); ++i) {
        UINT childCopy = 0;
        const bool first = previous == 0;
        if (!I_CopyTreeItem(children.GetAt(i), first ? madeId : previous, first, depth + 1, &childCopy))
            return false;
        previous = childCopy;
    }
    // Below a hidden copy every copied line stays hidden, whatever the
    // expand states that came along.
    const int made2 = I_TreeLine(madeId);
    if (made2 >= 0 && GetCellHeight(made2) == 0) {
        const int level = I_TreeLevel(made2);
        for (int y = made2 + 1; y < GetRows() && I_TreeLevel(y) > level; ++y)
            SetCellHeight(y, 0);
    }
    return true;
}

bool CQorGrid::MoveTreeItem(UINT id, UINT target, bool asChild)
{
    if (!I_TreeTargetAllowed(id, target))
        return false;
    I_CopyTreeItem(id, target, asChild, 1, nullptr);
    DeleteItem(id);
    return true;
}

// ---- one cell's content into another ----------------------------------------------------------

void CQorGrid::CopyCellContent(int x1, int y1, int x2, int y2)
{
    CQorGridCell* from = GetCellPointerEx(x1, y1);
    CQorGridCell* to = GetCellPointerEx(x2, y2);
    if (!from || !to || from == to)
        return;
    to->SetStyleEx(from->GetStyleEx());
    to->SetBkColor(from->GetBkColor());
    to->SetTextColor(from->GetTextColor());
    to->SetFrameColor(from->GetFrameColor());
    to->SetStyle(from->GetStyle());
    to->ClearCellText();
    CStringArray* text = from->GetCellText();
    for (INT_PTR i = 0; i < text->GetSize(); ++i)
        to->AddCellText(text->GetAt(i));
    to->SetCurSel(from->GetCurSel());
    to->SetFlag(QGF_ENABLED, from->IsFlagSet(QGF_ENABLED));
    to->SetFlag(QGF_CHANGED, true);
    if (!m_bLockUpdate)
        ShowNow(this, to);
}
