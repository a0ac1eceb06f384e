// The tree grid's structure: the preset, the items' records by position and
// by id, walking the items, inserting, expanding, collapsing and deleting
// them, and the queries on levels, children, parents and paths.
//
// There is no tree apart from the lines: line y > 0 holds one item in its
// first cell, the lines are the depth-first order of the tree and a parent
// is known only by its id.
#include "QorGrid.h"
#include "StringHelper.h"
#include <algorithm>
#include <vector>

namespace {
// Parent id of top-level items, and the value of the current item when there is none. Id 0 has
// another role: the look-ups return it for "no item".
constexpr UINT kRoot = (UINT)-1;
constexpr UINT kTreeStyle = 0x10420;
constexpr ULONGLONG kTreeStyleEx = 0x11600;
} // namespace

// ---- reading the lines ----------------------------------------------------------------

CQorGridCell* CQorGrid::I_TreeCell(int y)
{
    // Callers may pass any line, such as one past the end, and get null.
    if (y < 0 || y >= GetRows())
        return nullptr;
    return m_bQuickTree ? GetCellPointerQuick(0, y) : GetCellPointer(0, y);
}

// Level 0 for a missing cell or record ends the loops that walk a subtree while the level stays
// above the parent's.
int CQorGrid::I_TreeLevel(int y)
{
    CQorGridCell* cell = I_TreeCell(y);
    return cell && cell->GetTreeItemPointer() ? cell->GetTreeItemPointer()->level : 0;
}

UINT CQorGrid::I_TreeId(int y)
{
    CQorGridCell* cell = I_TreeCell(y);
    return cell && cell->GetTreeItemPointer() ? cell->GetTreeItemPointer()->id : 0;
}

int CQorGrid::I_TreeLine(UINT id)
{
    for (int y = 1; y < GetRows(); ++y) {
        CQorGridCell* cell = I_TreeCell(y);
        if (cell && cell->GetTreeItemPointer() && cell->GetTreeItemPointer()->id == id)
            return y;
    }
    return -1;
}

// ---- the preset -------------------------------------------------------------------------

void CQorGrid::ModifyToStandardTreeGrid()
{
    m_bTreeMode = true;
    if (GetRows() > 0) {
        for (int x = 0; x < GetCols(); ++x) {
            CQorGridCell* cell = GetCellPointer(x, 0);
            if (!cell)
                continue;
            cell->SetBkColor(::GetSysColor(COLOR_BTNFACE));
            cell->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
            // Raised, resizable at the right edge, no frame lines.
            cell->SetStyle((cell->GetStyle() & ~0x3FCu) | 0x41000000u);
            // Column 0, which holds the tree, does not get QGSX_MOVE_X; the other columns do.
            cell->SetStyleEx(cell->GetStyleEx() | 0x20000 | (x > 0 ? QGSX_MOVE_X : 0));
            cell->SetFlag(QGF_CHANGED, true);
            cell->DrawCellQuick();
        }
    }
    SetLineSelect(true);
    EnableSelection(true);
    EnableExtendedSelection(true);
    SetFrozen(1, 1);
    // The order of the lines is the tree itself, so sorting rows would tear items away from their
    // parents.
    SetAutoSortRows(false);
    for (int y = 1; y < GetRows(); ++y)
        if (CQorGridCell* cell = GetCellPointer(0, y)) {
            // Replaces both styles whole instead of adding bits, so what the cell had before is
            // lost unless the constants contain it.
            cell->SetStyle(kTreeStyle);
            cell->SetStyleEx(kTreeStyleEx);
            cell->SetFlag(QGF_CHANGED, true);
        }
    if (GetRows() > 0 && GetCols() > 0)
        if (CQorGridCell* root = GetCellPointer(0, 0))
            root->DeclareRoot();
    SetSelectionColor(true, ::GetSysColor(COLOR_HIGHLIGHT));
    SetSelectionTextColor(true, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
}

// ---- records by position and by id --------------------------------------------------------

GRIDTREEITEM* CQorGrid::GetTreeItemPointer(int x, int y)
{
    // Points at the cell's own record: changes made through it take effect at once, but the caller
    // has to set QGF_CHANGED itself.
    CQorGridCell* cell = m_bQuickTree ? GetCellPointerQuick(x, y) : GetCellPointer(x, y);
    return cell ? cell->GetTreeItemPointer() : nullptr;
}

GRIDTREEITEM CQorGrid::GetTreeItem(int x, int y)
{
    // Gives a copy, and a default record where there is none, so changes must be written back with
    // SetTreeItem.
    GRIDTREEITEM* item = GetTreeItemPointer(x, y);
    return item ? *item : GRIDTREEITEM();
}

GRIDTREEITEM CQorGrid::GetTreeItem(UINT id)
{
    // FindItem also moves the current item to this id, or resets it if the id is unknown, so
    // calling this in the middle of a GetNextItem walk changes where the walk goes on.
    const int y = FindItem(id);
    return y < 0 ? GRIDTREEITEM() : GetTreeItem(0, y);
}

GRIDTREEITEM CQorGrid::GetTreeItem(CString path)
{
    // Goes down one level per token: for A\B it looks for A among the top-level items, then for B
    // among the children of A. The loop depends on GetToken taking the token off the path. A token
    // without a match sets current to 0 and the result is a default record.
    UINT current = kRoot;
    CDWordArray children;
    while (!path.IsEmpty() && current != 0) {
        const CString token = CStringHelper::GetToken(path, L'\\');
        GetDirectChildItems(current, &children);
        UINT match = 0;
        // Of two siblings with the same label the later one wins.
        for (INT_PTR i = children.GetSize() - 1; i >= 0 && !match; --i) {
            const int y = I_TreeLine(children.GetAt(i));
            GRIDTREEITEM* item = y < 0 ? nullptr : GetTreeItemPointer(0, y);
            if (item && item->text == token)
                match = item->id;
        }
        current = match;
    }
    return current == 0 ? GRIDTREEITEM() : GetTreeItem(current);
}

void CQorGrid::SetTreeItem(int x, int y, GRIDTREEITEM item)
{
    // SetItem keeps the cell's id and parentId, so none of the SetTreeItem overloads can move or
    // rename an item.
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetItem(item);
}

void CQorGrid::SetTreeItem(UINT id, GRIDTREEITEM item)
{
    // Moves the current item, as GetTreeItem by id does.
    const int y = FindItem(id);
    if (y >= 0)
        SetTreeItem(0, y, item);
}

void CQorGrid::SetTreeItem(GRIDTREEITEM item)
{
    // Here the record's own id only serves to find the line to write to.
    SetTreeItem(item.id, item);
}

void CQorGrid::ChangeTreeItemID(int x, int y, UINT id)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetTreeItemID(id);
}

UINT CQorGrid::GetItemID(int y)
{
    return I_TreeId(y);
}

void CQorGrid::SetTreeGridUserData(UINT id, void* data)
{
    // The pointer is stored as given; nothing here copies or frees what it points to.
    const int y = I_TreeLine(id);
    if (GRIDTREEITEM* item = y < 0 ? nullptr : GetTreeItemPointer(0, y))
        item->userData = data;
}

void* CQorGrid::GetTreeGridUserData(UINT id)
{
    const int y = I_TreeLine(id);
    GRIDTREEITEM* item = y < 0 ? nullptr : GetTreeItemPointer(0, y);
    return item ? item->userData : nullptr;
}

void CQorGrid::SetItemNoExpandStateChange(UINT id, bool on)
{
    const int y = I_TreeLine(id);
    CQorGridCell* cell = y < 0 ? nullptr : I_TreeCell(y);
    if (!cell)
        return;
    // The flag blocks more than the mouse: I_ExpandLine, CollapsItem and CollapseAllItems all
    // leave an item with this style as it is.
    cell->SetStyleEx(on ? (cell->GetStyleEx() | QGSX_NODBLCLKEXPAND) : (cell->GetStyleEx() & ~QGSX_NODBLCLKEXPAND));
    cell->SetFlag(QGF_CHANGED, true);
    cell->DrawCellQuick();
}

bool CQorGrid::GetItemNoExpandStateChange(UINT id)
{
    const int y = I_TreeLine(id);
    CQorGridCell* cell = y < 0 ? nullptr : I_TreeCell(y);
    return cell && (cell->GetStyleEx() & QGSX_NODBLCLKEXPAND);
}

// ---- finding and walking ----------------------------------------------------------------

int CQorGrid::FindItem(UINT id)
{
    // Reset first, so after a failed search no stale item is left to step from.
    m_nCurrentTreeItem = kRoot;
    const int y = I_TreeLine(id);
    if (y >= 0)
        m_nCurrentTreeItem = id;
    return y;
}

namespace {
// One step from the current item; the title line (the root) is not an item
// to step onto.
int StepItem(CQorGrid* grid, UINT& current, int step, bool visibleOnly)
{
    // FindItem takes the id by value, so it may reset the member that current refers to. An
    // unknown current item therefore ends the walk and leaves kRoot behind, while running past the
    // first or last item returns -1 and keeps the current item.
    int y = grid->FindItem(current);
    if (y < 0)
        return -1;
    for (y += step; y >= 1 && y < grid->GetRows(); y += step) {
        // Height 0 marks lines hidden under a collapsed item.
        if (visibleOnly && grid->GetCellHeight(y) == 0)
            continue;
        GRIDTREEITEM* item = grid->GetTreeItemPointer(0, y);
        if (!item)
            return -1;
        current = item->id;
        return y;
    }
    return -1;
}
} // namespace

int CQorGrid::GetNextItem(bool visibleOnly)
{
    // A walk starts with FindItem, or by setting the current item, and then steps from there.
    return StepItem(this, m_nCurrentTreeItem, 1, visibleOnly);
}

int CQorGrid::GetPreviousItem(bool visibleOnly)
{
    return StepItem(this, m_nCurrentTreeItem, -1, visibleOnly);
}

// ---- inserting ----------------------------------------------------------------------------

int CQorGrid::InsertTreeItem(CString text, UINT id, bool asChild)
{
    int y;
    UINT parent;
    bool shown;
    // The id names the parent if asChild is set and otherwise the sibling to insert after; kRoot
    // ignores asChild and puts a top-level item below the last line.
    if (id == kRoot) {
        y = InsertLine(-1);
        parent = kRoot;
        shown = true;
    } else {
        const int p = I_TreeLine(id);
        // An unknown id throws here, whereas the overload with append returns -1 for a missing
        // parent.
        if (p < 0)
            AfxThrowInvalidArgException();
        CQorGridCell* itemCell = I_TreeCell(p);
        GRIDTREEITEM* item = itemCell->GetTreeItemPointer();
        itemCell->SetFlag(QGF_CHANGED, true);
        if (asChild) {
            // A new child goes directly below its parent and so in front of the children already
            // there. The comma expression drops the result of InsertLine and uses p + 1 as the
            // line.
            y = p + 1 >= GetRows() ? InsertLine(-1) : (InsertLine(p + 1), p + 1);
            parent = id;
            shown = item->expanded;
        } else {
            // After the item's whole subtree.
            const int level = item->level;
            int q = p + 1;
            while (q < GetRows() && I_TreeLevel(q) > level)
                ++q;
            parent = item->parentId;
            y = q >= GetRows() ? InsertLine(-1) : (InsertLine(q), q);
            if (item->level == 0 || parent == kRoot) {
                shown = true;
            } else {
                const int pl = I_TreeLine(parent);
                GRIDTREEITEM* up = pl < 0 ? nullptr : GetTreeItemPointer(0, pl);
                shown = up && up->expanded;
            }
        }
    }
    if (y < 0)
        return -1;

    // Level -1 asks for the level to be counted from the parent ids.
    I_SetUpTreeLine(y, parent, -1, shown, text);
    if (m_bTreeInstantRedraw)
        Redraw();
    if (y == 1)
        if (CQorGridCell* root = GetCellPointer(0, 0))
            root->DeclareRoot();
    return y;
}

void CQorGrid::I_SetUpTreeLine(int y, UINT parent, int level, bool shown, const CString& text)
{
    CQorGridCell* cell = I_TreeCell(y);
    if (cell) {
        cell->SetStyle(kTreeStyle);
        cell->SetStyleEx(kTreeStyleEx | (m_bShowTreeSelect ? QGSX_TREEICON : 0));
        cell->SetFlag(QGF_CHANGED, true);
        cell->DrawCellQuick();
        // The record has to exist before parent, level and text can be set in it.
        if (cell->ValidTreeItem()) {
            cell->SetParentItem(parent);
            if (level < 0) {
                // Counted along the parent ids: a parent no line holds ends it.
                level = 0;
                // For a parent at level 1, the parent and then the grandparent are counted before
                // kRoot ends the loop, which gives level 2. The bound by the number of lines stops
                // a ring of parent ids.
                for (UINT up = parent; up != kRoot && level < GetRows();) {
                    const int line = I_TreeLine(up);
                    if (line < 0)
                        break;
                    ++level;
                    up = GetTreeItemPointer(0, line)->parentId;
                }
            }
            cell->SetTreeLevel(level);
        }
    }
    // Hidden items keep their line and only lose its height, so the order of the lines stays
    // complete.
    SetCellHeight(y, shown ? m_nTreeItemHeight : 0);
    if (cell && cell->GetTreeItemPointer())
        cell->GetTreeItemPointer()->text = text;
}

// Each item goes below the last line, where InsertTreeItem would put a
// child of a parent whose descendants end the lines; its level is its
// parent's plus one, which the count along the parent ids gives for a
// parent whose own ancestors all stand in these lines. The lines' tops
// run on from the heights above instead of being summed for each line.
int CQorGrid::AppendTreeItems(const std::vector<CString>& texts, const std::vector<int>& parents)
{
    // If the two lists differ in length, the surplus entries are ignored.
    const int count = (int)std::min(texts.size(), parents.size());
    int first = -1;
    int top = -1;
    // The line given to each entry, or -1 if it was skipped, so later entries can find their
    // parent.
    std::vector<int> lines((size_t)count, -1);
    // Entries must come in depth-first order, since each one lands at the end. Parents -1, 0, 1, 0
    // give levels 0, 1, 2, 1 and a proper tree; with -1, 0, 0, 1 the last entry would stand below
    // entry 2, although its parent is entry 1.
    for (int i = 0; i < count; ++i) {
        const int p = parents[(size_t)i];
        UINT parent = kRoot;
        int level = 0;
        bool shown = true;
        if (p >= 0) {
            // A parent must be an earlier entry. One that points to itself, forward or to a
            // skipped entry is skipped, and with it the entries that hang on it.
            const int pl = p < i ? lines[(size_t)p] : -1;
            GRIDTREEITEM* item = pl < 0 ? nullptr : GetTreeItemPointer(0, pl);
            if (!item)
                continue;
            if (CQorGridCell* itemCell = I_TreeCell(pl))
                itemCell->SetFlag(QGF_CHANGED, true);
            parent = item->id;
            level = item->level + 1;
            shown = item->expanded;
        }
        // Summed once, just before the first insertion; after that each new line adds its own
        // height, which is 0 for a hidden one.
        if (top < 0) {
            top = 0;
            for (int h = 0; h < GetRows(); ++h)
                top += GetCellHeight(h);
        }
        const int y = I_InsertLine(-1, top);
        if (y < 0)
            break;
        I_SetUpTreeLine(y, parent, level, shown, texts[(size_t)i]);
        top += GetCellHeight(y);
        lines[(size_t)i] = y;
        if (first < 0)
            first = y;
        if (y == 1)
            if (CQorGridCell* root = GetCellPointer(0, 0))
                root->DeclareRoot();
    }
    // One redraw for the whole batch. The result is the line of the first item inserted, or -1 if
    // there was none.
    if (first >= 0 && m_bTreeInstantRedraw)
        Redraw();
    return first;
}

int CQorGrid::InsertTreeItem(CString text, UINT id, bool asChild, bool append)
{
    // Only asChild together with append needs the search for the last child; other calls go to the
    // plain overload.
    if (!(asChild && append))
        return InsertTreeItem(text, id, asChild);
    const int p = I_TreeLine(id);
    if (p < 0)
        return -1;
    if (!HasChildItems(id))
        return InsertTreeItem(text, id, true);
    const int level = I_TreeLevel(p);
    // Uses the current item for the walk, so the caller's position is lost.
    m_nCurrentTreeItem = id;
    UINT lastChild = 0;
    // With levels 0, 1, 2, 1, 0 and the parent first, lastChild becomes the item in the second
    // line and then that in the fourth, and the fifth ends the walk. Inserting after that sibling
    // puts the new item behind all the children.
    for (int y = GetNextItem(false); y >= 0 && I_TreeLevel(y) > level; y = GetNextItem(false))
        if (I_TreeLevel(y) == level + 1)
            lastChild = I_TreeId(y);
    return InsertTreeItem(text, lastChild, false);
}

// ---- expanding and collapsing ---------------------------------------------------------------

void CQorGrid::ExpandItem(UINT id, bool store)
{
    const int y = I_TreeLine(id);
    if (y >= 0)
        I_ExpandLine(y, store);
}

void CQorGrid::I_ExpandLine(int line, bool store)
{
    CQorGridCell* cell = I_TreeCell(line);
    if (!cell || !cell->GetTreeItemPointer() || (cell->GetStyleEx() & QGSX_NODBLCLKEXPAND))
        return;
    GRIDTREEITEM* item = cell->GetTreeItemPointer();
    // The grid's hook can refuse the change by returning false; nothing has been altered at that
    // point.
    if (!GridTreeChangeExpandState(0, line, item->id, true))
        return;
    // Without store only the heights change, and the item keeps its remembered state.
    if (store) {
        item->expanded = true;
        cell->SetFlag(QGF_CHANGED, true);
    }
    const int level = item->level;
    // In the recursive call this is the step that shows the child itself.
    SetCellHeight(line, m_nTreeItemHeight);
    for (int y = line + 1; y < GetRows(); ++y) {
        const int l = I_TreeLevel(y);
        if (l <= level)
            break;
        // Deeper lines are left to the recursion for their own parent, so those under a collapsed
        // child stay hidden.
        if (l != level + 1)
            continue;
        // A direct child shows; an expanded one shows its own subtree.
        GRIDTREEITEM* child = GetTreeItemPointer(0, y);
        // The child's flag is already set, so the recursion passes false for store; the hook is
        // still asked for each expanded child.
        if (child && child->expanded)
            I_ExpandLine(y, false);
        else
            SetCellHeight(y, m_nTreeItemHeight);
    }
}

void CQorGrid::CollapsItem(UINT id, bool store)
{
    const int line = I_TreeLine(id);
    CQorGridCell* cell = line < 0 ? nullptr : I_TreeCell(line);
    if (!cell || (cell->GetStyleEx() & QGSX_NODBLCLKEXPAND))
        return;
    GRIDTREEITEM* item = cell->GetTreeItemPointer();
    if (!GridTreeChangeExpandState(0, line, id, false))
        return;
    if (store) {
        item->expanded = false;
        cell->SetFlag(QGF_CHANGED, true);
    }
    // Hides all descendants but leaves their expanded flags alone, so expanding the item again
    // brings back the branch as it was.
    for (int y = line + 1; y < GetRows() && I_TreeLevel(y) > item->level; ++y)
        SetCellHeight(y, 0);
}

// The lines below a collapsed item are hidden up to the next line of its
// level or above: one pass keeps the levels of the collapsed items above.
void CQorGrid::CollapseAllItems(bool store)
{
    std::vector<int> collapsed;
    for (int y = 1; y < GetRows(); ++y) {
        CQorGridCell* cell = I_TreeCell(y);
        GRIDTREEITEM* item = cell ? cell->GetTreeItemPointer() : nullptr;
        const int level = I_TreeLevel(y);
        while (!collapsed.empty() && collapsed.back() >= level)
            collapsed.pop_back();
        if (!collapsed.empty())
            SetCellHeight(y, 0);
        // An item that may not collapse is not pushed, so its children stay visible unless an
        // ancestor above it was collapsed.
        if (!cell || !item || (cell->GetStyleEx() & QGSX_NODBLCLKEXPAND))
            continue;
        if (!GridTreeChangeExpandState(0, y, item->id, false))
            continue;
        if (store) {
            item->expanded = false;
            cell->SetFlag(QGF_CHANGED, true);
        }
        collapsed.push_back(item->level);
    }
}

bool CQorGrid::GetTreeExpanded(UINT id)
{
    const int y = I_TreeLine(id);
    GRIDTREEITEM* item = y < 0 ? nullptr : GetTreeItemPointer(0, y);
    return item && item->expanded;
}

// ---- deleting -------------------------------------------------------------------------------

void CQorGrid::DeleteItem(UINT id)
{
    const int y = I_TreeLine(id);
    if (y < 0)
        return;
    I_DeleteTreeLine(y);
    if (m_bTreeInstantRedraw)
        Redraw();
}

void CQorGrid::I_DeleteTreeLine(int line)
{
    // Read before anything is removed, as the loop compares each following line with it.
    const int level = I_TreeLevel(line);
    // The descendants first, always from the line right below the item.
    while (line + 1 < GetRows() && I_TreeLevel(line + 1) > level) {
        const UINT child = I_TreeId(line + 1);
        // Recurses only if the id really leads back to this line. With a duplicate or zero id just
        // the line goes, and its descendants, still deeper than the starting level, are removed by
        // the next rounds.
        if (child && HasChildItems(child) && I_TreeLine(child) == line + 1)
            I_DeleteTreeLine(line + 1);
        else
            RemoveLine(line + 1);
    }
    // The line above draws its tree lines anew.
    if (line > 0) {
        for (int x = 0; x < GetCols(); ++x)
            if (CQorGridCell* above = GetCellPointer(x, line - 1))
                above->SetFlag(QGF_CHANGED, true);
    }
    RemoveLine(line);
}

void CQorGrid::RemoveAllItems()
{
    // From the bottom up, so removing a line does not shift those still to come. The title line
    // stays, and the redraw does not depend on m_bTreeInstantRedraw.
    for (int y = GetRows() - 1; y >= 1; --y)
        RemoveLine(y);
    Redraw();
}

// ---- levels, children, parents, paths ----------------------------------------------------------

int CQorGrid::GetTreeItemLevel(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // A missing cell gives -1, a cell without a usable record 0.
    return cell ? cell->GetLevel() : -1;
}

int CQorGrid::GetTreeItemLevel(UINT id)
{
    const int y = I_TreeLine(id);
    return y < 0 ? -1 : GetTreeItemLevel(0, y);
}

void CQorGrid::GetDirectChildItems(UINT id, CDWordArray* ids)
{
    if (!ids)
        return;
    // Emptied first, so an unknown id or an item without children leaves an empty list, not old
    // content.
    ids->RemoveAll();
    if (id == kRoot) {
        // Top-level items are recognised by their level, starting below the frozen lines.
        for (int y = m_nFrozenLines; y < GetRows(); ++y) {
            GRIDTREEITEM* item = GetTreeItemPointer(0, y);
            // The root of the title line is no child of itself.
            if (item && item->level == 0 && item->id != 0 && item->id != kRoot)
                ids->Add(item->id);
        }
        return;
    }
    if (!HasChildItems(id))
        return;
    const int line = I_TreeLine(id);
    const int level = I_TreeLevel(line);
    // Children are told by their level within the subtree, not by parentId, and are listed in line
    // order.
    for (int y = line + 1; y < GetRows() && I_TreeLevel(y) > level; ++y)
        if (I_TreeLevel(y) == level + 1)
            ids->Add(I_TreeId(y));
}

int CQorGrid::GetDirectChildCount(UINT id)
{
    CDWordArray ids;
    GetDirectChildItems(id, &ids);
    return (int)ids.GetSize();
}

int CQorGrid::GetDownlineCount(UINT id)
{
    const int line = I_TreeLine(id);
    if (line < 0)
        return 0;
    const int level = I_TreeLevel(line);
    int count = 0;
    // Counts descendants at every depth, including lines hidden by a collapsed item.
    for (int y = line + 1; y < GetRows() && I_TreeLevel(y) > level; ++y)
        ++count;
    return count;
}

UINT CQorGrid::GetParentItem(UINT id)
{
    const int y = I_TreeLine(id);
    GRIDTREEITEM* item = y < 0 ? nullptr : GetTreeItemPointer(0, y);
    // A top-level item inserted here answers kRoot, while 0 means the id was not found.
    return item ? item->parentId : 0;
}

void CQorGrid::FindLevelItems(int level, CDWordArray* ids)
{
    if (!ids)
        return;
    ids->RemoveAll();
    for (int y = 1; y < GetRows(); ++y) {
        GRIDTREEITEM* item = GetTreeItemPointer(0, y);
        if (item && item->level == level)
            ids->Add(item->id);
    }
}

CString CQorGrid::GetTreeItemPath(UINT id, bool)
{
    auto name = [this](int y) {
        GRIDTREEITEM* item = GetTreeItemPointer(0, y);
        if (item && !item->text.IsEmpty())
            return item->text;
        // Items without a text of their own are named by the cell's string.
        return GetCellStringQ(0, y);
    };
    int y = I_TreeLine(id);
    if (y < 0)
        return CString();
    // Built from the item upwards: C, then B\C, then A\B\C. The search by path compares only the
    // items' texts, so a name taken from the cell's string is not found again that way.
    CString path = name(y);
    UINT parent = GetTreeItemPointer(0, y)->parentId;
    // Bounded by the lines: a loop of parent ids cannot hang the caller.
    for (int steps = 0; parent != 0 && parent != kRoot && steps < GetRows(); ++steps) {
        y = I_TreeLine(parent);
        // A parent that no line holds ends the path early, and the part built so far is returned.
        if (y < 0)
            break;
        path = name(y) + L"\\" + path;
        parent = GetTreeItemPointer(0, y)->parentId;
    }
    return path;
}

UINT CQorGrid::GetTreeItemUnderMouse(bool activate, CPoint* point)
{
    if (!GetSafeHwnd() || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return 0;
    // A given point must be in screen coordinates, like the cursor position used without one. It
    // is copied, so the caller's point is not converted.
    CPoint at;
    if (point)
        at = *point;
    else
        ::GetCursorPos(&at);
    m_pGridWnd->ScreenToClient(&at);
    int x = -1, y = -1;
    CalcMouseEvent(x, y, at);
    if (x < 0 || y < 0)
        return 0;
    // Looks at the cell that was hit, not at the first cell of its line, so a column without tree
    // records gives 0.
    GRIDTREEITEM* item = GetTreeItemPointer(x, y);
    if (!item)
        return 0;
    // Frozen lines are not activated, but the id of an item found there is still returned.
    if (activate && y >= m_nFrozenLines)
        Activate(x, y);
    return item->id;
}
