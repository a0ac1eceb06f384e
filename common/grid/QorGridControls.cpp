// The grid cell's mouse and its control cells: check boxes and buttons that
// track the mouse until it is released, the drop-down list of a combo cell,
// the date-time picker of a date cell and the thread mouse hook that closes
// an open control or editor on a click outside it.
#include "QorGridCell.h"
#include "QorGrid.h"
#include "Clipboard.h"
#include "DateTimeConverter.h"
#include <commctrl.h>
#include <vssym32.h>

namespace {
// Handles the mouse for one grid cell and runs the controls that open in it. LButtonDown offers a
// press in a fixed order to the tree boxes, a drag, a control, the title buttons, the editor, and
// at last resizing or selection; several of these end the click. The edge flags that choose
// resizing are set beforehand by I_FindResizeZone, which MouseMove calls. The combo and the date
// picker record their cell in s_pActiveCell and its screen rectangle in s_ActiveRect, then install
// a thread mouse hook whose callback closes them on a press outside.
const UINT kEdgeFlags = QGF_EDGE_BOTTOM | QGF_EDGE_LEFT | QGF_EDGE_RIGHT | QGF_EDGE_TOP;

bool CtrlDown()
{
    // The high bit means the key is down at this moment, whatever messages are still queued.
    return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool LeftButtonDown()
{
    // GetAsyncKeyState reports physical buttons, so with swapped buttons the logical left one has
    // to be asked for as VK_RBUTTON.
    const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (::GetAsyncKeyState(button) & 0x8000) != 0;
}

// The cursor in the coordinates of a window.
CPoint CursorIn(HWND window)
{
    POINT p = {};
    ::GetCursorPos(&p);
    // Without a window the point stays in screen coordinates.
    if (window)
        ::ScreenToClient(window, &p);
    return CPoint(p.x, p.y);
}

// The picker shows the cell's format: years and days in its own letters and
// hours as a 24-hour field (its "h" has no AM/PM and would lose the
// afternoon).
CString PickerFormat(CString format)
{
    // Only these three letters change, because the picker tells month "M" from minute "m" by case.
    // "YYYY/DD/MM hh:mm" becomes "yyyy/dd/MM HH:mm".
    format.Replace(L"Y", L"y");
    format.Replace(L"D", L"d");
    format.Replace(L"h", L"H");
    return format;
}

// The mouse is polled until the left button is up; a guard ends a wait that
// never sees the release.
const DWORD kReleaseWaitMs = 30000;

// The click of such a cell takes effect when the button is released.
const ULONGLONG kActOnRelease = 0x0000008000000000ULL;
} // namespace

// ---- mouse ---------------------------------------------------------------------------

void CQorGridCell::CalcMousePos(CPoint& point) const
{
    int sx = 0, sy = 0;
    if (m_pGrid)
        m_pGrid->GetScrollPosition(sx, sy);
    // Turns a client point into one relative to the cell, as the press handlers expect. Client x
    // 180 with a scroll of 50 and a cell at 200 gives 180 + 50 - 200 = 30. A fixed axis leaves the
    // scroll out.
    point.x += (IsFlagSet(QGF_FIXED_X) ? 0 : sx) - m_nPosX;
    point.y += (IsFlagSet(QGF_FIXED_Y) ? 0 : sy) - m_nPosY;
}

void CQorGridCell::LButtonDown(UINT flags, CPoint point)
{
    CQorGrid* grid = m_pGrid;
    if (!grid)
        return;
    grid->SetActiveMessageCell(m_nX, m_nY);
    grid->FocusCell(m_nX, m_nY);

    // Shift click: the cell's text to the clipboard, never a password.
    if ((::GetAsyncKeyState(VK_SHIFT) & 0x8000) && grid->GetOptionSet(CQorGrid::EnShiftClickCopiesText) &&
        !(m_nStyleEx & QGSX_PASSWORD)) {
        // Lines are joined with a break between them and none after the last. Copying does not end
        // the click, which goes on to the steps below.
        CString text;
        for (INT_PTR i = 0; i < m_Text.GetSize(); ++i) {
            if (i > 0)
                text += L"\r\n";
            text += m_Text.GetAt(i);
        }
        CClipboard::CopyToClipboardW(text);
        CClipboard::CopyToClipboardA(text);
    }

    // The check box of a tree item.
    if ((m_nStyleEx & QGSX_TREECELL) && (m_nStyleEx & QGSX_TREECHECK) && ValidTreeItem() &&
        point.x >= I_Ext().checkLeft && point.x < I_Ext().checkLeft + 12 && point.y >= 3 && point.y < 15) {
        // The box takes 12 by 12 pixels, y from 3 to 14. Unlike the expand box, toggling it lets
        // the click go on, so the cell can still be selected by the same press.
        m_pTreeItem->checked = !m_pTreeItem->checked;
        SetFlag(QGF_CHANGED, true);
        I_Repaint();
        grid->GridTreeItemCheck(m_pTreeItem->id);
    }

    // The expand box of a tree item (drawn for an item with children)
    // toggles its expand state.
    if ((m_nStyleEx & QGSX_TREECELL) && (m_nStyleEx & QGSX_TREEEXPAND) && ValidTreeItem() &&
        grid->HasChildItems(m_pTreeItem->id)) {
        // Each level indents by 20 pixels, so at level 2 the box reaches from x 43 to 52.
        const int left = 20 * m_pTreeItem->level + 3;
        if (point.x >= left && point.x <= left + 9 && point.y >= 3 && point.y <= 12) {
            const UINT id = m_pTreeItem->id;
            if (m_pTreeItem->expanded)
                grid->CollapsItem(id, true);
            else
                grid->ExpandItem(id, true);
            grid->Redraw();
            // The click ends here: no selection, no ChangeSelection.
            return;
        }
    }

    // A movable cell pressed well inside its borders: a drag starts once the
    // cursor has travelled 4 pixels on an allowed axis with the button down.
    const bool sideways = (m_nStyleEx & QGSX_MOVE_X) && !IsFlagSet(QGF_FIXED_X);
    const bool upDown = (m_nStyleEx & QGSX_MOVE_Y) && !IsFlagSet(QGF_FIXED_Y);
    // The excluded borders match the strips of I_FindResizeZone, the first 6 and the last 5
    // pixels, so a press there is left to resizing.
    if ((sideways || upDown) && point.x > 5 && point.x < m_nWidth - 5 && point.y > 5 && point.y < m_nHeight - 5) {
        CPoint press;
        ::GetCursorPos(&press);
        grid->GridLButtonDown(flags, point, m_nX, m_nY);
        bool moved = false;
        while (LeftButtonDown()) {
            CPoint now;
            ::GetCursorPos(&now);
            if ((sideways && abs(now.x - press.x) > 3) || (upDown && abs(now.y - press.y) > 3)) {
                moved = true;
                break;
            }
            ::Sleep(10);
        }
        if (moved) {
            // With the capture the host window keeps getting mouse messages when the cursor leaves
            // it during the drag.
            if (CWnd* host = grid->GetGridWnd())
                if (host->GetSafeHwnd())
                    host->SetCapture();
            // While this is set, LButtonUp skips its notification and the sort click, and only
            // then clears it.
            s_bCellMoving = true;
            grid->CellMoving(m_nX, m_nY);
            int x = 0, y = 0;
            grid->MoveCell(this, x, y);
            return;
        }
    }

    const bool ctrl = CtrlDown();
    // With Ctrl held, or on a disabled cell, no control starts and the press goes on towards
    // selection. That is how a check box or button cell can be selected without being operated.
    if (!ctrl && IsFlagSet(QGF_ENABLED)) {
        // Date, combo, check box and button are tested in this order and the first match ends the
        // click, so a cell with several of these styles runs just one control and ChangeSelection
        // is not called here.
        if (m_nStyleEx & QGSX_DATE) {
            // The last 30 pixels count as the drop-down button: in a cell 100 wide, x from 70 on.
            I_Extra().dropDownHit = point.x >= m_nWidth - 30;
            grid->BeginControlCell(m_nX, m_nY, 0);
            HandleDateTimeCell();
            grid->EndControlCell(m_nX, m_nY, 0);
            return;
        }
        if (m_nStyle & QGS_COMBO) {
            SetFlag(QGF_EDIT_ENTER, false);
            grid->BeginControlCell(m_nX, m_nY, 1);
            HandleComboCell();
            return;
        }
        if (m_nStyle & QGS_CHECKBOX) {
            HandleCellCheckbox();
            return;
        }
        if (m_nStyle & QGS_BUTTON) {
            ButtonCellHandle();
            return;
        }
    }
    if ((m_nStyle & QGS_FOCUSFRAME) && !IsFlagSet(QGF_FOCUSFRAME)) {
        // Saved before the style bits are added. The QGF_FOCUSFRAME test above keeps a second
        // click from saving the already widened style over the original one.
        I_Extra().savedStyle = m_nStyle;
        SetFlag(QGF_FOCUSFRAME, true);
        m_nStyle |= 0x3F;
        SetFlag(QGF_CHANGED, true);
        I_Repaint();
    }
    // In a resize zone the grid is not asked at all. Elsewhere a refusal ends the click, though a
    // focus frame set just above stays.
    if (!(m_nFlags & kEdgeFlags) && !grid->GridLButtonDown(flags, point, m_nX, m_nY))
        return;
    // Act on release: the rest of the click waits for the button to come up.
    if (m_nStyleEx & kActOnRelease) {
        // The unsigned difference stays right when the tick counter wraps to zero during the wait.
        const DWORD start = ::GetTickCount();
        while (LeftButtonDown() && ::GetTickCount() - start < kReleaseWaitMs)
            ::Sleep(0);
    }
    // The title buttons of a tree grid at the right end of a title cell:
    // expand or collapse every item that has children; the click goes on.
    if (m_nY == 0 && grid->GetTreeMode() && (m_nStyleEx & QGSX_EXPANDALLBUTTONS) && point.y >= 1 &&
        point.y < grid->GetTreeItemHeight()) {
        // Two 15 pixel buttons measured from the right edge: in a cell 200 wide, expand takes x
        // 150 to 164 and collapse 130 to 144. The gap between them does nothing.
        const bool expand = point.x >= m_nWidth - 50 && point.x < m_nWidth - 35;
        const bool collapse = point.x >= m_nWidth - 70 && point.x < m_nWidth - 55;
        if (expand || collapse) {
            grid->LockUpdate(true);
            // Starts below the title line and reads GetRows() again on each pass, so a count that
            // changes while items open or close is followed.
            for (int line = 1; line < grid->GetRows(); ++line) {
                const GRIDTREEITEM item = grid->GetTreeItem(0, line);
                // Lines without a tree item have id 0 and are passed over, as are items without
                // children.
                if (!item.id || !grid->HasChildItems(item.id))
                    continue;
                if (expand)
                    grid->ExpandItem(item.id, true);
                else
                    grid->CollapsItem(item.id, true);
            }
            grid->LockUpdate(false);
            grid->Redraw();
        }
    }
    // Opening the editor replaces selection: neither I_SelectByClick nor ChangeSelection runs. A
    // Ctrl click skips the editor, so an edit cell can still be added to a selection.
    if ((m_nStyle & QGS_EDIT) && !ctrl) {
        EditLine();
        return;
    }
    // The current cell is this one since the hand-over above.
    if (m_nFlags & kEdgeFlags) {
        // A press in a resize zone starts the measure line instead of selecting.
        if (grid->PreAutoResizeCell(m_nX, m_nY))
            grid->ResizeMessure(m_nX, m_nY, IsFlagSet(QGF_EDGE_LEFT), IsFlagSet(QGF_EDGE_RIGHT),
                                IsFlagSet(QGF_EDGE_TOP), IsFlagSet(QGF_EDGE_BOTTOM));
    } else if (grid->GetSelectionEnabled() && !(m_nStyleEx & QGSX_NOSELECT) && !(grid->GetLineSelect() && m_nY == 0)) {
        // Ctrl was sampled before any wait for the release, while Shift is read only now, so
        // letting go of Shift during that wait changes which selection is made.
        grid->I_SelectByClick(m_nX, m_nY, ctrl, (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
    }
    grid->ChangeSelection();
}

// Sets at most one edge flag, since each match clears the earlier ones. Right therefore wins over
// left in a very narrow cell, and the line edges win over the row edges in a corner: at point (78,
// 18) of an 80 by 20 cell, right is set first and then replaced by bottom.
void CQorGridCell::I_FindResizeZone(CPoint point, bool askGrid)
{
    SetFlag(kEdgeFlags, false);
    if (!m_pGrid)
        return;
    if (m_nStyle & QGS_RESIZE_ROW) {
        // The left edge resizes the row before this one, so the first row has none. With askGrid
        // false the grid's permission is skipped and the position alone decides.
        if (point.x < 6 && m_nX != 0 && m_nPosX != 0 && (!askGrid || m_pGrid->GetLeftResizeable(m_nX, m_nY))) {
            SetFlag(kEdgeFlags, false);
            SetFlag(QGF_EDGE_LEFT, true);
        }
        if (point.x >= m_nWidth - 5) {
            SetFlag(kEdgeFlags, false);
            SetFlag(QGF_EDGE_RIGHT, true);
        }
    }
    if (m_nStyle & QGS_RESIZE_LINE) {
        if (point.y < 6 && m_nY != 0 && m_nPosY != 0 && (!askGrid || m_pGrid->GetTopResizeable(m_nX, m_nY))) {
            SetFlag(kEdgeFlags, false);
            SetFlag(QGF_EDGE_TOP, true);
        }
        if (point.y >= m_nHeight - 5) {
            SetFlag(kEdgeFlags, false);
            SetFlag(QGF_EDGE_BOTTOM, true);
        }
    }
}

void CQorGridCell::MouseMove(UINT flags, CPoint point)
{
    if (!m_pGrid)
        return;
    m_pGrid->GridMouseMove(flags, point, m_nX, m_nY);
    // The flags stay on the cell after the move, and the next LButtonDown reads them to tell a
    // resize from a click.
    I_FindResizeZone(point, true);
    LPCWSTR cursor = nullptr;
    // The order is the priority: a resize zone in a sortable title cell shows the sizing cursor,
    // not the arrow.
    if (m_nFlags & (QGF_EDGE_TOP | QGF_EDGE_BOTTOM))
        cursor = IDC_SIZENS;
    else if (m_nFlags & (QGF_EDGE_LEFT | QGF_EDGE_RIGHT))
        cursor = IDC_SIZEWE;
    else if (IsFlagSet(QGF_SORTABLE))
        cursor = IDC_UPARROW;
    else if (m_nStyle & QGS_CROSSCURSOR)
        cursor = IDC_CROSS;
    else if (m_nStyleEx & QGSX_HANDCURSOR)
        cursor = IDC_HAND;
    if (cursor)
        ::SetCursor(::LoadCursor(nullptr, cursor));
}

void CQorGridCell::LButtonUp(UINT flags, CPoint point)
{
    if (!m_pGrid)
        return;
    m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    // The release that ends a resize or a drag is not reported to the grid and does not sort; it
    // only resets the state below.
    if (!(m_nFlags & kEdgeFlags) && !s_bCellMoving) {
        // A refused release leaves the zone and the moving flag as they are.
        if (!m_pGrid->GridLButtonUp(flags, point, m_nX, m_nY))
            return;
        // The sort click: released well inside a title cell.
        if (m_nY == 0 && m_pGrid->GetAutoSortRows() && point.x > 3 && point.x < m_nWidth - 3 && point.y > 3 &&
            point.y < m_nHeight - 3)
            m_pGrid->AutoSort(m_nX, false, true);
    }
    SetFlag(kEdgeFlags, false);
    s_bCellMoving = false;
}

void CQorGridCell::LButtonDblClk(UINT flags, CPoint point)
{
    if (!m_pGrid)
        return;
    m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    // Check box, button, combo and date cells take the second press of a
    // quick pair as a click of its own, as a Windows button does: two quick
    // clicks on a check box toggle it twice.
    if (IsFlagSet(QGF_ENABLED) && !CtrlDown() &&
        ((m_nStyle & (QGS_CHECKBOX | QGS_BUTTON | QGS_COMBO)) || (m_nStyleEx & QGSX_DATE))) {
        LButtonDown(flags, point);
        return;
    }
    // A double click on a resize zone fits the row or line to its content.
    I_FindResizeZone(point, false);
    if ((m_nFlags & kEdgeFlags) && m_pGrid->PreAutoResizeCell(m_nX, m_nY)) {
        CQorGrid* grid = m_pGrid;
        // GetPreviousNonHiddenX and GetPreviousNonHiddenY work on display positions while FitRow
        // and FitLine take real indexes, hence the way there and back. With rows shown as 0, 2, 1,
        // the left edge of row 1 is at position 2, so the neighbour at position 1 is fitted, which
        // is row 2.
        CDWordArray rows, lines;
        grid->GetXCellOrder(&rows);
        grid->GetYCellOrder(&lines);
        auto displayOf = [](const CDWordArray& order, int index) {
            for (INT_PTR k = 0; k < order.GetSize(); ++k)
                if ((int)order.GetAt(k) == index)
                    return (int)k;
            // An index that the order does not list counts as its own position.
            return index;
        };
        if (IsFlagSet(QGF_EDGE_LEFT) && m_nX != 0)
            grid->FitRow(grid->MapDisplayRow(grid->GetPreviousNonHiddenX(displayOf(rows, m_nX))));
        else if (IsFlagSet(QGF_EDGE_RIGHT))
            grid->FitRow(m_nX);
        else if (IsFlagSet(QGF_EDGE_TOP) && m_nY != 0)
            grid->FitLine(grid->MapDisplayLine(grid->GetPreviousNonHiddenY(displayOf(lines, m_nY))), true);
        else if (IsFlagSet(QGF_EDGE_BOTTOM))
            grid->FitLine(m_nY, true);
        // The button-up of this double click neither notifies nor sorts.
        s_bCellMoving = true;
        const CPoint resized = grid->GetResizeCell();
        grid->PostAutoResizeCell(resized.x, resized.y);
        return;
    }
    // A tree item with children opens or closes.
    if ((m_nStyleEx & QGSX_TREECELL) && !(m_nStyleEx & QGSX_NODBLCLKEXPAND) && ValidTreeItem() &&
        m_pGrid->HasChildItems(m_pTreeItem->id)) {
        const UINT id = m_pTreeItem->id;
        if (m_pTreeItem->expanded)
            m_pGrid->CollapsItem(id, true);
        else
            m_pGrid->ExpandItem(id, true);
        // Unlike the resize branch this one does not return, so the grid is still told about the
        // double click.
        m_pGrid->Redraw();
    }
    m_pGrid->GridLButtonDblClk(m_nX, m_nY, flags, point);
}

void CQorGridCell::RButtonDown(UINT flags, CPoint point)
{
    if (!m_pGrid)
        return;
    m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    m_pGrid->GridRButtonDown(flags, point, m_nX, m_nY);
}

void CQorGridCell::RButtonUp(UINT flags, CPoint point)
{
    if (!m_pGrid)
        return;
    m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    m_pGrid->GridRButtonUp(flags, point, m_nX, m_nY);
}

// ---- the mouse hook -------------------------------------------------------------------

void CQorGridCell::I_InstallMouseHook()
{
    // The hook covers only this thread, so no module handle is needed. A cell that already holds a
    // hook keeps it, as a second one would overwrite the handle and could no longer be removed.
    if (!I_Ext().mouseHook)
        I_Extra().mouseHook = ::SetWindowsHookExW(WH_MOUSE, &CQorGridCell::MouseCallBack, nullptr, ::GetCurrentThreadId());
}

void CQorGridCell::I_RemoveMouseHook()
{
    if (I_Ext().mouseHook) {
        ::UnhookWindowsHookEx(I_Ext().mouseHook);
        // The cleared handle lets the next control install the hook again and makes a repeated
        // removal harmless.
        I_Extra().mouseHook = nullptr;
    }
}

LRESULT CALLBACK CQorGridCell::MouseCallBack(int code, WPARAM wParam, LPARAM lParam)
{
    // While the owner answers whether the edit may end, a click is the
    // owner's (its message box): it goes on untouched.
    if (code == HC_ACTION && lParam && !s_bAskingOwner) {
        // The hook delivers the point in screen coordinates, which is why s_ActiveRect is kept in
        // them too.
        const MOUSEHOOKSTRUCT* mouse = (const MOUSEHOOKSTRUCT*)lParam;
        const CPoint at(mouse->pt.x, mouse->pt.y);
        CQorGridCell* cell = s_pActiveCell;
        // A second click soon after a refused one arrives as a double click.
        if (wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONDBLCLK) {
            if (cell && cell->I_Ext().edit && cell->I_Ext().edit->GetSafeHwnd()) {
                CRect rect;
                cell->I_Ext().edit->GetWindowRect(&rect);
                // For an editor the rectangle is read from its window on each press, so a moved or
                // resized editor is tested where it is now. Combo and picker keep the rectangle
                // stored when they opened.
                s_ActiveRect = rect;
            }
            if (cell && !s_ActiveRect.PtInRect(at)) {
                if (cell->I_Ext().comboBox) {
                    // The dropped list lies outside the cell's rectangle, so a press on an entry
                    // would count as outside. While the list is down the combo is left to handle
                    // the press itself.
                    if (!cell->I_Ext().comboBox->GetSafeHwnd() || !cell->I_Ext().comboBox->SendMessage(CB_GETDROPPEDSTATE))
                        cell->CloseComboBox();
                } else if (cell->I_Ext().edit) {
                    // A close the owner refused ends the click here: the
                    // editor and the focus stay, nothing else is asked.
                    cell->CloseEdit(true);
                    // A cell that is still active with its editor means that the close was
                    // refused. Returning nonzero keeps the press from reaching the window under
                    // the cursor.
                    if (s_pActiveCell == cell && cell->I_Ext().edit)
                        return 1;
                } else if (!cell->CloseDateTimeCell()) {
                    cell->I_RemoveMouseHook();
                    s_pActiveCell = nullptr;
                } else {
                    ::Sleep(0);
                }
            }
        } else if (wParam == WM_RBUTTONDOWN && cell && cell->I_Ext().edit) {
            // A right press outside closes the editor. Inside, it closes too unless
            // EditRightButton answers true.
            if (!s_ActiveRect.PtInRect(at))
                cell->CloseEdit(true);
            else if (!(cell->m_pGrid && cell->m_pGrid->EditRightButton(cell->m_nX, cell->m_nY)))
                cell->CloseEdit(true);
            // Only a press outside is swallowed after a refused close; one inside goes on to the
            // editor.
            if (!s_ActiveRect.PtInRect(at) && s_pActiveCell == cell && cell->I_Ext().edit)
                return 1;
        }
    }
    // Windows ignores the first argument, so no hook handle has to be found here.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// ---- check box and button -----------------------------------------------------------

void CQorGridCell::SetCheck(bool checked)
{
    // Sets the state only: in contrast to a click there is no repaint and no GridClickedCheckbox
    // here.
    SetFlag(QGF_CHECKED, checked);
    SetFlag(QGF_CHANGED, true);
}

void CQorGridCell::HandleCellCheckbox()
{
    if ((m_nStyle & QGS_READONLY) || !IsFlagSet(QGF_ENABLED) || !m_pGrid)
        return;
    HWND host = m_pGrid->GetGridWnd() ? m_pGrid->GetGridWnd()->GetSafeHwnd() : nullptr;
    const DWORD start = ::GetTickCount();
    // Blocks until the release without handling messages. When the time limit runs out, the code
    // goes on as if the button had come up.
    while (LeftButtonDown() && ::GetTickCount() - start < kReleaseWaitMs)
        ::Sleep(5);
    // Moving off the cell before the release cancels the click, as with a Windows check box.
    if (!I_ControlRect().PtInRect(CursorIn(host)))
        return;
    ToggleFlag(QGF_CHECKED);
    SetFlag(QGF_CHANGED, true);
    I_Repaint();
    // Comes after the toggle, so a handler that reads the cell finds the new state.
    m_pGrid->GridClickedCheckbox(m_nX, m_nY);
}

// Runs one button press from start to end: it draws into the grid's draw DC, copies each picture
// to the main DC, follows the cursor until the release, and calls CellButton only when the button
// comes up over the cell.
void CQorGridCell::ButtonCellHandle()
{
    if ((m_nStyle & QGS_READONLY) || !IsFlagSet(QGF_ENABLED) || !m_pGrid)
        return;
    CQorGrid* grid = m_pGrid;
    HWND host = grid->GetGridWnd() ? grid->GetGridWnd()->GetSafeHwnd() : nullptr;
    CDC* dc = grid->GetDrawDC(m_nWidth, m_nHeight);
    if (!dc || !dc->GetSafeHdc())
        return;
    const CString caption = m_Text.GetSize() > 0 ? m_Text.GetAt(0) : CString();
    CFont font;
    CFont* oldFont = nullptr;
    if (m_pLogFont && font.CreateFontIndirect(m_pLogFont))
        oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_crText);
    // An empty caption is measured as one space, so the extent still has the height of the font.
    const CSize extent = dc->GetTextExtent(caption.IsEmpty() ? CString(L" ") : caption);
    const CRect whole(0, 0, m_nWidth, m_nHeight);

    auto unthemed = [&](bool pressed) {
        dc->FillSolidRect(&whole, ::GetSysColor(COLOR_BTNFACE));
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
        dc->Draw3dRect(0, 0, m_nWidth, m_nHeight, pressed ? shadow : light, pressed ? light : shadow);
        dc->Draw3dRect(0, 0, m_nWidth - 1, m_nHeight - 1, pressed ? shadow : light, pressed ? light : shadow);
    };
    auto drawCaption = [&](bool pressed) {
        // The released caption sits one pixel up and left of centre and the pressed one on it, so
        // pressing seems to push it in. For width 80 and a text of 30, x is 24 released and 25
        // pressed.
        const int shift = pressed ? 0 : 1;
        dc->TextOut(m_nWidth / 2 - extent.cx / 2 - shift, m_nHeight / 2 - extent.cy / 2 - shift, caption);
    };
    auto show = [&]() {
        CDC* main = grid->GetMainDC();
        if (!main)
            return;
        const CRect rect = I_ControlRect();
        main->BitBlt(rect.left, rect.top, m_nWidth, m_nHeight, dc, 0, 0, SRCCOPY);
        grid->BlitGrid();
    };

    // Returns null when visual styles are off; the loop then draws the button with system colours.
    HTHEME theme = ::OpenThemeData(::GetDesktopWindow(), L"Button");
    bool inside = false;
    bool first = true;
    const DWORD start = ::GetTickCount();
    while (LeftButtonDown() && ::GetTickCount() - start < kReleaseWaitMs) {
        const bool now = I_ControlRect().PtInRect(CursorIn(host)) != FALSE;
        // Draws on the first pass and then only when the cursor crosses the border, so holding
        // still causes no repainting.
        if (first || now != inside) {
            first = false;
            inside = now;
            if (theme)
                ::DrawThemeBackground(theme, dc->GetSafeHdc(), BP_PUSHBUTTON, inside ? PBS_PRESSED : PBS_NORMAL,
                                      &whole, nullptr);
            else
                unthemed(inside);
            drawCaption(inside);
            show();
        }
        ::Sleep(5);
    }
    if (theme)
        ::CloseThemeData(theme);
    unthemed(false);
    drawCaption(false);
    show();
    // The font is a local object and must leave the DC before its destructor deletes it.
    if (oldFont)
        dc->SelectObject(oldFont);
    // Tested anew after the loop, because the cursor may have moved since the last pass.
    if (I_ControlRect().PtInRect(CursorIn(host)))
        grid->CellButton(m_nX, m_nY);
}

// ---- list ---------------------------------------------------------------------------------

CGridListBox* CQorGridCell::CreateListBox()
{
    if (!m_pGrid || !m_pGrid->GetSafeHwnd())
        return nullptr;
    if (I_Ext().listBox) {
        if (I_Ext().listBox->GetSafeHwnd())
            I_Ext().listBox->DestroyWindow();
        delete I_Ext().listBox;
        I_Extra().listBox = nullptr;
    }
    // The old font goes only after the window that used it is destroyed. A control does not own
    // the font from WM_SETFONT, so the cell has to keep the new one for as long as the list lives.
    delete I_Ext().listFont;
    I_Extra().listFont = nullptr;
    CGridListBox* list = new CGridListBox;
    if (!list->Create(QORGRID_LIST_STYLE, CRect(1, 1, m_nWidth - 2, m_nHeight - 2), m_pGrid, QORGRID_LIST_ID)) {
        // The old list and font are gone by now, so after a failure the cell holds neither.
        delete list;
        return nullptr;
    }
    I_Extra().listBox = list;
    list->SetParent(m_pGrid, m_nX, m_nY);
    if (m_pLogFont) {
        I_Extra().listFont = new CFont;
        if (I_Ext().listFont->CreateFontIndirect(m_pLogFont))
            list->SendMessage(WM_SETFONT, (WPARAM)I_Ext().listFont->GetSafeHandle(), TRUE);
    }
    return list;
}

// ---- combo ------------------------------------------------------------------------------

void CQorGridCell::HandleComboCell()
{
    if ((m_nStyle & QGS_READONLY) || !m_pGrid || !m_pGrid->GetSafeHwnd())
        return;
    if (I_Ext().comboBox) {
        if (I_Ext().comboBox->GetSafeHwnd())
            I_Ext().comboBox->DestroyWindow();
        delete I_Ext().comboBox;
        I_Extra().comboBox = nullptr;
    }
    // Set before the window is created and taken back if that fails, so the hook callback is not
    // left with a cell that has no control.
    s_pActiveCell = this;
    I_MakeEditFont();
    const CRect rect = I_ControlRect();
    CRect listRect = rect;
    // The height given to a drop-down combo includes its list, so the 100 extra pixels go to the
    // list and not to the closed field.
    listRect.bottom += 100;
    CQorGridCombo* combo = new CQorGridCombo;
    combo->m_pOwner = this;
    if (!combo->Create(QORGRID_COMBO_STYLE, listRect, m_pGrid, QORGRID_COMBO_ID)) {
        delete combo;
        s_pActiveCell = nullptr;
        return;
    }
    I_Extra().comboBox = combo;
    CRect screen = rect;
    if (CWnd* host = m_pGrid->GetGridWnd())
        host->ClientToScreen(&screen);
    // Covers the cell only, without the added list height.
    s_ActiveRect = screen;
    if (I_Ext().editFont)
        combo->SendMessage(WM_SETFONT, (WPARAM)I_Ext().editFont->GetSafeHandle(), TRUE);
    // Index -1 appends and CB_INSERTSTRING does not sort, so an entry's position equals its index
    // in m_Text, which curSel relies on.
    for (INT_PTR i = 0; i < m_Text.GetSize(); ++i)
        combo->SendMessage(CB_INSERTSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)m_Text.GetAt(i));
    combo->SendMessage(CB_SETCURSEL, (WPARAM)I_Ext().curSel);
    combo->SendMessage(CB_SETDROPPEDWIDTH, 100);
    // The list drops only while the button is still down; after a quick click the combo opens
    // closed.
    if (LeftButtonDown())
        combo->SendMessage(CB_SHOWDROPDOWN, TRUE);
    m_pGrid->SetComboCell(m_nX, m_nY);
    // Comes last, when the combo and s_ActiveRect that the callback reads are in place.
    I_InstallMouseHook();
}

// ---- date and time ----------------------------------------------------------------------

void CQorGridCell::HandleDateTimeCell()
{
    if ((m_nStyle & QGS_READONLY) || !m_pGrid)
        return;
    CWnd* host = m_pGrid->GetGridWnd();
    if (!host || !host->GetSafeHwnd())
        return;
    s_pActiveCell = this;
    I_MakeEditFont();
    const CRect rect = I_ControlRect();
    CRect screen = rect;
    host->ClientToScreen(&screen);
    s_ActiveRect = screen;
    CRect pickerRect = rect;
    pickerRect.DeflateRect(1, 1);
    // The control object is kept between openings and only its window is made anew.
    if (!I_Ext().dateTime)
        I_Extra().dateTime = new CDateTimeCtrl;
    else if (I_Ext().dateTime->GetSafeHwnd())
        I_Ext().dateTime->DestroyWindow();

    const CString format = GetDateTimeFormat().IsEmpty() ? CString(L"YYYY/DD/MM hh:mm") : GetDateTimeFormat();
    CDateTimeConverter converter;
    converter.SetFormat(format);
    // A cell without text takes the current date and time, as its painting
    // does.
    if (m_Text.GetSize() == 0) {
        const COleDateTime now = s_pClock ? s_pClock() : COleDateTime::GetCurrentTime();
        // Writes the current time into the cell itself, so entry 0 exists for the conversion
        // below. It stays there even if the picker cannot be created.
        m_Text.Add(converter.ConvertToFormat(converter.ConvertToReverseDirect(now)));
    }
    const COleDateTime date = converter.ConvertToOleDirect(converter.ConvertToReverse(m_Text.GetAt(0)));

    if (!I_Ext().dateTime->Create(WS_CHILD | WS_VISIBLE | DTS_RIGHTALIGN, pickerRect, host, QORGRID_EDIT_ID)) {
        s_pActiveCell = nullptr;
        return;
    }
    if (I_Ext().editFont)
        I_Ext().dateTime->SendMessage(WM_SETFONT, (WPARAM)I_Ext().editFont->GetSafeHandle(), TRUE);
    I_Ext().dateTime->SetTime(date);
    I_Ext().dateTime->SetFormat(PickerFormat(format));
    const CPoint at = CursorIn(I_Ext().dateTime->GetSafeHwnd());
    // The press that opened the picker went to the grid, so a copy is posted at the cursor's place
    // in the new window. Being posted, it is handled only after this method has returned and the
    // hook is installed.
    I_Ext().dateTime->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    m_pGrid->SetComboCell(m_nX, m_nY);
    I_InstallMouseHook();
}

bool CQorGridCell::CloseDateTimeCell()
{
    // Returns false only when another cell, or none, is active. True does not prove that the
    // picker closed: a press on its calendar also gives true.
    if (s_pActiveCell != this)
        return false;
    if (I_Ext().dateTime && I_Ext().dateTime->GetSafeHwnd()) {
        HWND calendar = (HWND)I_Ext().dateTime->SendMessage(DTM_GETMONTHCAL);
        if (calendar && ::IsWindowVisible(calendar)) {
            RECT r;
            POINT p;
            ::GetWindowRect(calendar, &r);
            ::GetCursorPos(&p);
            // The open calendar is a window of its own, reaching beyond s_ActiveRect. Without this
            // test, choosing a day would close the picker before the day was taken.
            if (::PtInRect(&r, p))
                return true;
        }
        COleDateTime date;
        // If the picker yields no time, the cell keeps its old text, but the close goes on.
        if (I_Ext().dateTime->GetTime(date)) {
            CDateTimeConverter converter;
            converter.SetFormat(GetDateTimeFormat().IsEmpty() ? CString(L"YYYY/DD/MM hh:mm") : GetDateTimeFormat());
            // Written in the cell's own format, not in the letters changed for the picker, so the
            // next opening can read it back.
            const CString text = converter.ConvertToFormat(converter.ConvertToReverseDirect(date));
            m_Text.RemoveAll();
            m_Text.Add(text);
        }
        I_Ext().dateTime->DestroyWindow();
    }
    I_RemoveMouseHook();
    // The text is stored, the hook removed and the active cell cleared before EndControlCell, so
    // the grid hears of the end when this state is settled.
    s_pActiveCell = nullptr;
    SetFlag(QGF_CHANGED, true);
    I_Repaint();
    if (m_pGrid)
        m_pGrid->EndControlCell(m_nX, m_nY, 0);
    return true;
}

bool CQorGridCell::DTEditEnter()
{
    return m_pGrid ? m_pGrid->DTEditEnter(m_nX, m_nY) : true;
}

bool CQorGridCell::DTEditEscape()
{
    return m_pGrid ? m_pGrid->DTEditEscape(m_nX, m_nY) : true;
}

bool CQorGridCell::DTEditTab()
{
    // Without a grid Tab answers false, while Enter and Escape answer true.
    return m_pGrid ? m_pGrid->DTEditTab(m_nX, m_nY) : false;
}
