// Tree items of grid cells: the cell's record and its accessors, the grid's
// look-ups over the lines' items and the painter of a tree cell with its
// indentation, connector lines, expand box, icon, check box and label.
#include "QorGridCell.h"
#include "QorGrid.h"
#include <algorithm>

namespace {
// The first cell of a line, which holds the line's item.
CQorGridCell* TreeCell(CQorGrid* grid, int line)
{
    // Asks for column 0, so callers pass only a line; a null grid or a missing cell both come back
    // as null.
    return grid ? grid->GetCellPointerEx(0, line) : nullptr;
}

int LevelOf(CQorGrid* grid, int line)
{
    // A line without a cell counts as level 0, which ends the downward scans below just as a
    // top-level item would.
    CQorGridCell* cell = TreeCell(grid, line);
    return cell ? cell->GetLevel() : 0;
}
} // namespace

// ---- the cell's record ----------------------------------------------------------------

GRIDTREEITEM CQorGridCell::GetItem() const
{
    return m_pTreeItem ? *m_pTreeItem : GRIDTREEITEM();
}

// Takes over everything from the given record except its id and parentId, which stay as the cell
// has them, so a caller can edit a copy and write it back without relinking the item. The level
// does come from the given record.
void CQorGridCell::SetItem(GRIDTREEITEM item)
{
    if (!ValidTreeItem())
        return;
    item.id = m_pTreeItem->id;
    item.parentId = m_pTreeItem->parentId;
    *m_pTreeItem = item;
    SetFlag(QGF_CHANGED, true);
}

// Only the link changes here: the level is not recounted and QGF_CHANGED is not set, so whoever
// moves an item must also call SetTreeLevel.
void CQorGridCell::SetParentItem(UINT id)
{
    if (ValidTreeItem())
        m_pTreeItem->parentId = id;
}

void CQorGridCell::SetTreeLevel(int level)
{
    if (ValidTreeItem()) {
        m_pTreeItem->level = level;
        SetFlag(QGF_CHANGED, true);
    }
}

int CQorGridCell::GetLevel()
{
    return ValidTreeItem() ? m_pTreeItem->level : 0;
}

// ---- the grid's look-ups ----------------------------------------------------------------

int CQorGrid::FindTreeLine(UINT id)
{
    for (int line = 0; line < GetRows(); ++line) {
        CQorGridCell* cell = TreeCell(this, line);
        if (cell && cell->GetTreeItemPointer() && cell->GetTreeItemPointer()->id == id)
            return line;
    }
    return -1;
}

bool CQorGrid::HasChildItems(UINT id)
{
    // Because the lines are in depth-first order, a first child can only stand right below its
    // parent, so looking at one line is enough.
    const int line = FindTreeLine(id);
    if (line < 0 || line + 1 >= GetRows())
        return false;
    CQorGridCell* next = TreeCell(this, line + 1);
    return next && next->GetTreeItemPointer() && next->GetTreeItemPointer()->parentId == id;
}

bool CQorGrid::HasLineAtLevel(int level, int y)
{
    // The level 0 column is drawn only if the grid wants lines at the root; the painter relies on
    // this check when it loops down to level 0.
    if (level == 0 && !m_bTreeLinesAtRoot)
        return false;
    if (CQorGridCell* cell = TreeCell(this, y))
        cell->ValidTreeItem();
    for (int line = y + 1; line < GetRows(); ++line) {
        const int l = LevelOf(this, line);
        if (l < level)
            return false;
        if (l == level)
            return true;
    }
    return false;
}

// ---- painting ------------------------------------------------------------------------------

void CQorGridCell::PrintTreeCell(CDC* dc, int x, int y, double scale, bool plain)
{
    // Height 0 is how a collapsed branch hides its lines, so there is nothing to paint for them.
    if (m_nHeight == 0 || !dc || !dc->GetSafeHdc() || !ValidTreeItem())
        return;
    const double s = scale;
    // Scaled sizes are cut to whole pixels: at scale 1.5, S(7) gives 10.
    auto S = [s](double v) { return (int)(v * s); };
    const int W = S(m_nWidth), H = S(m_nHeight);
    const int L = m_pTreeItem->level;
    const int one = S(1);
    const int b = S(12), n = S(16);
    // The running left edge of the content: icon and check box each push it to the right, and the
    // label starts where it ends up. At scale 1 a level 2 item begins at x + 60.
    int c = x + S(20) + S(20 * L);
    const int h = b / 2 + S(7);
    // Column of this item's own connector line; cx below is the column of its children. At scale 1
    // and level 2, c is x + 60 and h is 13, so lx is x + 47 and cx is x + 67, which is also what
    // lx becomes for a level 3 item.
    const int lx = c - h;
    const int my = y + 1 + b / 2;
    const int cx = c + S(20) - h;
    const int yb = y + H + one + 1;
    const COLORREF background = plain ? 0x00FFFFFF : m_crBackground;

    dc->FillSolidRect(x, y, W, H, background);
    // The owner's drawing comes after the background fill and before the tree parts, so lines,
    // pictures and label lie on top of it.
    if ((m_nStyleEx & QGSX_OWNERDRAWN) && m_pGrid)
        m_pGrid->OwnerdrawnCell(m_nX, m_nY, dc, CSize(m_nWidth, m_nHeight), s, plain, false);

    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // At least 16 pixels each way, since the pictures are drawn at 12 or 16 pixels whatever the
    // scale; at scale 0.5 n is only 8.
    bitmap.CreateCompatibleBitmap(dc, std::max(n, 16), std::max(n, 16));
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    const bool solid = m_pGrid && m_pGrid->GetSolidTreeLines();
    CPen pen(solid ? PS_SOLID : PS_DOT, 1, m_pGrid ? m_pGrid->GetTreeLineColor() : 0);
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    memory.SetBkMode(TRANSPARENT);
    const int oldStretch = dc->SetStretchBltMode(HALFTONE);
    memory.SetStretchBltMode(HALFTONE);
    // Items below level 0 always get their connectors; only top-level ones depend on the grid's
    // setting.
    const bool rootLines = L > 0 || !m_pGrid || m_pGrid->GetTreeLinesAtRoot();
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };

    const UINT id = m_pTreeItem->id;
    const bool hasChildren = m_pGrid && m_pGrid->HasChildItems(id);
    const bool expanded = m_pTreeItem->expanded;

    if ((m_nStyleEx & QGSX_TREELINES) && m_pGrid) {
        const int lines = m_pGrid->GetRows();
        bool laterSibling = false;
        // The next line of the same level is a sibling unless a shallower line comes first.
        for (int k = m_nY + 1; k < lines; ++k) {
            const int level = LevelOf(m_pGrid, k);
            if (level < L)
                break;
            if (level == L) {
                laterSibling = true;
                break;
            }
        }
        const bool childFollows = m_nY + 1 < lines && LevelOf(m_pGrid, m_nY + 1) > L;
        const bool firstChild = m_nY > 0 && LevelOf(m_pGrid, m_nY - 1) < L;
        if (laterSibling) {
            const bool boxed = ((m_nStyleEx & QGSX_TREEEXPAND) && hasChildren) || (m_nStyleEx & QGSX_TREEOWNLINE);
            // With an expand box the vertical line starts lower, at y + 11 for scale 1, instead of
            // at the cell's top.
            const int from = boxed ? y + (b + one) - 2 : y;
            if (!childFollows) {
                line(lx, from, lx, yb);
            } else {
                if (rootLines)
                    line(lx, from, lx, y + H);
                if (expanded)
                    line(cx, yb, cx, my);
            }
        } else if (expanded && childFollows) {
            line(cx, yb, cx, my);
        }
        if (firstChild)
            line(lx, y, lx, my);
        if (rootLines) {
            line(lx, my, c, my);
            line(lx, my, lx, y - 1);
        }
        // Columns of the ancestors that still have siblings further down. Each level up lies 20
        // units to the left: for level 2, k = 1 gives lx - 20, the column a level 1 item uses for
        // itself.
        for (int k = L - 1; k >= 0; --k) {
            const int i = L - k;
            if (m_pGrid->HasLineAtLevel(k, m_nY))
                line(lx - S(20 * i), y, lx - S(20 * i), y + H);
        }
    }

    if ((m_nStyleEx & QGSX_TREETOPLINE) && m_pGrid) {
        // Draws the level 0 column through this cell if a later visible line is top-level or holds
        // no item. Hidden lines are skipped and deeper ones passed over, and the break keeps it to
        // one line.
        for (int k = m_nY + 1; k < m_pGrid->GetRows(); ++k) {
            if (m_pGrid->GetCellHeight(k) == 0)
                continue;
            CQorGridCell* next = TreeCell(m_pGrid, k);
            if (!next || !next->GetTreeItemPointer() || next->GetTreeItemPointer()->level == 0) {
                line(x + b / 2 + one, y, x + b / 2 + one, y + H);
                break;
            }
        }
    }

    // A small picture of size w x w is made in the memory DC (at scale 1 on
    // the pixels already there) and stretched to its place.
    auto prepare = [&](int px, int py, int w, COLORREF fill) {
        // Copying the target keeps the connector lines already drawn under the picture. At another
        // scale the target area has a different size than the w x w picture, so a plain fill is
        // used.
        if (s == 1.0)
            memory.BitBlt(0, 0, w, w, dc, px, py, SRCCOPY);
        else
            memory.FillSolidRect(0, 0, w, w, fill);
    };

    if ((m_nStyleEx & QGSX_TREEEXPAND) && hasChildren) {
        // Puts the box's centre on the connectors: at scale 1 bx is c - 18 and by is y + 2, and
        // the centre pixel (5, 5) lands on c - 13 and y + 7, which are lx and my.
        const int bx = c - S(6) - b, by = y + S(2);
        prepare(bx, by, 12, background);
        CPen grey(PS_SOLID, 1, 0x00808080);
        CPen* old = memory.SelectObject(&grey);
        CGdiObject* oldBrush = memory.SelectStockObject(WHITE_BRUSH);
        memory.Rectangle(1, 1, 11, 11);
        // The pen is a local of this block and must be out of the memory DC before it is
        // destroyed.
        memory.SelectObject(oldBrush);
        memory.SelectObject(old);
        // The bar covers pixels 3 to 7 of row 5, a minus; the upright bar over rows 3 to 7 turns
        // it into a plus for a collapsed item.
        memory.FillSolidRect(3, 5, 5, 1, 0x00808080);
        if (!expanded)
            memory.FillSolidRect(5, 3, 1, 5, 0x00808080);
        dc->StretchBlt(bx, by, b, b, &memory, 0, 0, 12, 12, SRCCOPY);
    }

    if (m_nStyleEx & QGSX_TREEICON) {
        // Moves the label first and then places the icon back from it, with a gap of 2 units on
        // its right.
        c += S(18);
        const int ix = c - S(2) - n;
        prepare(ix, y + 1, 16, background);
        HICON icon = IsFlagSet(QGF_SELECTED) ? m_pTreeItem->selectedIcon : m_pTreeItem->normalIcon;
        if (icon)
            ::DrawIconEx(memory.GetSafeHdc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
        dc->StretchBlt(ix, y + one, n, n, &memory, 0, 0, 16, 16, SRCCOPY);
    }

    if (m_nStyleEx & QGSX_TREECHECK) {
        c += b + S(2);
        const int left = c - S(2) - b;
        memory.FillSolidRect(0, 0, 12, 12, background);
        HICON picture = m_pTreeItem->checked ? m_pTreeItem->checkedPicture : m_pTreeItem->uncheckedPicture;
        if (picture) {
            ::DrawIconEx(memory.GetSafeHdc(), 0, 0, picture, 12, 12, 0, nullptr, DI_NORMAL);
        } else {
            // Without pictures of its own the item shows the standard box.
            RECT box = {0, 0, 12, 12};
            ::DrawFrameControl(memory.GetSafeHdc(), &box, DFC_BUTTON,
                               DFCS_BUTTONCHECK | DFCS_FLAT | (m_pTreeItem->checked ? DFCS_CHECKED : 0));
        }
        // Only unscaled painting records where the check box stands, relative to the cell's left
        // edge, so a scaled print does not replace the screen position.
        if (s == 1.0)
            I_Extra().checkLeft = left - x;
        dc->StretchBlt(left, y + S(2), b, b, &memory, 0, 0, 12, 12, SRCCOPY);
    }

    // The grid's standard font is stored in the cell here, so later paints find it set.
    if (!m_pLogFont && m_pGrid)
        SetCellFont(m_pGrid->GetCellStdFont());
    CFont font;
    CFont* oldFont = MakeCellFont(&font, s) ? dc->SelectObject(&font) : nullptr;
    const COLORREF oldText = dc->GetTextColor();
    const COLORREF oldBk = dc->GetBkColor();
    CString label = m_pTreeItem->text;
    // An item without text of its own shows the cell's first text line.
    if (label.IsEmpty() && m_Text.GetSize() > 0)
        label = m_Text.GetAt(0);
    if (IsFlagSet(QGF_SELECTED)) {
        // Opaque mode lets the highlight colour fill just the area behind the label, not the whole
        // cell.
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(plain ? 0 : m_crText);
    }
    dc->TextOut(c, y + 1, label);

    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    // Font, pen and bitmap are locals, so each is selected out of its DC before it is destroyed at
    // the end of the function; the caller's DC gets back its colours and modes.
    if (oldFont)
        dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
    dc->SetStretchBltMode(oldStretch);
    memory.SelectObject(oldBitmap);
    memory.DeleteDC();
}
