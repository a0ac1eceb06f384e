// Control cells of the grid (check box, combo with its drop-down list,
// button, in-place editor) and the keyboard: arrows, Tab and Enter move and
// activate the focused cell.
#include "NoxGrid.h"
#include "NoxList.h"
#include "NoxScrollbar.h"

// ---- The editor's Escape -----------------------------------------------------------------------

void CNoxGridEdit::EventHandler_KeyEvent(KeyEvent& e)
{
    // Escape stops here and is not passed on: _I_CancelEdit destroys this editor's window, so the
    // base class must not handle the key afterwards.
    if (e.bDown && e.nVirtKey == VK_ESCAPE && m_pGrid) {
        m_pGrid->_I_CancelEdit();
        return;
    }
    CNoxEdit::EventHandler_KeyEvent(e);
}

// Called by _I_StartEdit once the editor exists. It records what EventHandler_Mouse needs to
// recognise the second press of the double click that opened the editor.
void CNoxGridEdit::NoteOpening()
{
    // GetKeyState sets the high bit of a SHORT while the key is down, so a negative value means
    // the button is held.
    m_bOpenedByPress = ::GetKeyState(VK_LBUTTON) < 0;
    m_nOpenTime = (DWORD)::GetMessageTime();
}

// The first left press after a mouse opening selects the whole text if it comes within the
// double-click time. The flag is cleared either way, so later presses place the cursor as usual.
void CNoxGridEdit::EventHandler_Mouse(CNoxMouseEvent& e)
{
    if (m_bOpenedByPress && e.IsLeftButton() && (e.IsButtonDown() || e.IsDoubleClick())) {
        m_bOpenedByPress = false;
        // The unsigned difference survives the wrap of the message time: opened at 0xFFFFFF00 and
        // pressed at 0x64 gives 356 milliseconds.
        if ((DWORD)::GetMessageTime() - m_nOpenTime <= ::GetDoubleClickTime()) {
            if (GetHWnd())
                ::SetFocus(GetHWnd());
            const int length = GetText().GetLength();
            SetCurPos(length);
            SetSelection(0, length);
            return;
        }
    }
    CNoxEdit::EventHandler_Mouse(e);
}

// ---- Clicks on control cells -------------------------------------------------------------------

void CNoxGrid::_I_HandleCtrlCell(CNoxMouseEvent& e, CNoxPoint id, CNoxGridCellDesign* d)
{
    // The style tests run in a fixed order and the first match wins: a cell with both the check
    // box and the button style behaves as a check box. _I_DrawCtrlCell tests in the same order, so
    // a cell acts as what it looks like.
    CNoxGridCell* cell = GetCellSafe(id.x, id.y);
    if (!cell || !d || e.IsMove() || e.IsWheelUp() || e.IsWheelDown())
        return;
    const CNoxFlags& st = d->Style;
    // A control cell takes the second press of a double click as a press of
    // its own: two quick clicks toggle a check box twice.
    const bool press = e.IsButtonDown() || e.IsDoubleClick();
    const bool leftDown = e.IsLeftButton() && press;
    if (st.IsSet(NOXGS_CHECKBOX)) {
        if (leftDown && cell->GetEnabled()) {
            // The new state is set and drawn before the event, so the handler reads the state the
            // user sees.
            cell->SetChecked(!cell->GetChecked());
            _I_RedrawCell(cell);
            EventHandler_CellCheckboxChanged(cell);
        }
        return;
    }
    if (st.IsSet(NOXGS_COMBO)) {
        if (leftDown && cell->GetEnabled())
            _I_OpenCombo(cell);
        return;
    }
    if (st.IsSet(NOXGS_PROGRESS))
        return;
    if (st.IsSet(NOXGS_BUTTON)) {
        if (!e.IsLeftButton())
            return;
        if (press && cell->GetEnabled()) {
            // The capture brings the release to the grid even when the mouse has left it.
            // m_PressedCell remembers which button was pressed, and only a release on that same
            // cell counts as a click.
            m_PressedCell = id;
            _I_Capture();
            cell->SetButtonStatePressed(true);
            _I_RedrawCell(cell);
        } else if (e.IsButtonUp() && m_PressedCell == id) {
            // The pressed state and the capture end before the click event, so a handler that
            // opens a window of its own does not start with the mouse captured. The redraw after
            // it shows what the handler changed in the cell.
            m_PressedCell.Set(-1, -1);
            _I_Uncapture();
            cell->SetButtonStatePressed(false);
            EventHandler_CellButtonClicked(cell);
            _I_RedrawCell(cell);
        } else
            _I_RedrawCell(cell);
        return;
    }
    // A bitmap cell counts before an edit cell.
    if (st.IsSet(NOXGS_EDIT) && !st.IsSet(NOXGS_BITMAP))
        _I_StartEdit(id, d);
}

// ---- Drop-down list ------------------------------------------------------------------------------

bool CNoxGrid::IsDropDownOpen() const { return m_pDropList && m_pDropList->GetHWnd(); }

// m_pDropList and m_pDropCell are cleared together, so a stale cell is never paired with a new
// list. With no list open this only resets the pointers.
void CNoxGrid::_I_CloseCombo()
{
    if (m_pDropList) {
        m_pDropList->Destroy();
        delete m_pDropList;
    }
    m_pDropList = nullptr;
    m_pDropCell = nullptr;
}

// Builds the list below the cell, or above it when there is no room. Closing the previous list
// first keeps it to one open list, and each early return then leaves both pointers null.
void CNoxGrid::_I_OpenCombo(CNoxGridCell* cell)
{
    _I_CloseCombo();
    CNoxPoint id = cell ? cell->GetAbsoluteID() : CNoxPoint(-1, -1);
    CNoxArray<CNoxDataObject>* items = GetCellData(id.x, id.y);
    if (!items || !m_hWnd)
        return;
    CNoxGridCellDesign* d = cell->GetActiveDesign();
    HFONT font = _I_CellFont(d);
    const int line = CNoxCanvas::GetTextHeightDirect(font);
    CNoxRect r = GetCellRectAbsolut(id.x, id.y);
    // The list is at least as wide as the cell and grows to its widest item text.
    int width = r.Width();
    for (int i = 0; i < items->GetSize(); ++i) {
        int w = CNoxCanvas::GetTextExtentDirect((*items)[i].GetText(), font).cx;
        if (w > width)
            width = w;
    }
    CNoxRect cellOnScreen = r;
    ClientToScreen(&cellOnScreen);
    int drop = cell->GetComboDropHeight();
    int n = 0;
    // Only whole lines are counted, and their sum must stay below the drop height. With lines of
    // 16, a height of 100 gives 6 lines (96), while a height of 96 gives only 5 (80).
    while (line > 0 && n < items->GetSize() && (n + 1) * line < drop)
        ++n;
    const int height = n * line;
    CNoxRect list(cellOnScreen.left, cellOnScreen.bottom, cellOnScreen.left + width, cellOnScreen.bottom + height);
    // A list wider than its cell lines up with the cell's right edge. A cell from 100 to 180 with
    // a list 120 wide moves the list by -40, to 60 to 180.
    if (width > r.Width())
        list.Move(cellOnScreen.right - list.right, 0);
    const int sx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), sy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (list.left < 0)
        list.Move(-list.left, 0);
    if (list.right > sx)
        list.Move(sx - list.right, 0);
    if (list.bottom > sy) {
        list.bottom = cellOnScreen.top;
        list.top = list.bottom - height;
    }
    // With a list top of -20 and lines of 16, the first branch moves it to 0, the loop to -4 and
    // then 12. A line height of 0 must take the first branch, as the loop would never end.
    if (list.top < 0) {
        if (m_Options.IsSet(NOXGO_SHOWCELLFOCUS) || line <= 0)
            list.Move(0, -list.top);
        else
            while (list.top < 0)
                list.Move(0, line);
    }
    m_pDropList = new CNoxList();
    unsigned long long style = m_Options.IsSet(NOXGO_COMBOLIST_STYLE) ? 0x19 : 0x11;
    if (!m_pDropList->Create(this, list, style, DROPLIST_ID)) {
        delete m_pDropList;
        m_pDropList = nullptr;
        return;
    }
    if (d && d->Font)
        m_pDropList->SetFont(d->Font);
    // The list shows a copy of the cell's items: picking one leaves the
    // program's list as it is.
    for (int i = 0; i < items->GetSize(); ++i) {
        CNoxDataObject item = (*items)[i];
        // The copied flag is dropped because the selection is set from the cell's GetSelItem once
        // all items are in.
        item.SetSelected(false);
        m_pDropList->AddItem(item);
    }
    m_pDropList->Redraw();
    m_pDropList->SetCurSel(cell->GetSelItem());
    // EventHandler_NoxEvent writes the choice to this cell when the list closes, so the cell has
    // to live as long as the list is open.
    m_pDropCell = cell;
}

// ---- In-place editor -----------------------------------------------------------------------------

void CNoxGrid::_I_StartEdit(CNoxPoint id, CNoxGridCellDesign* d)
{
    CNoxGridCell* cell = GetCellSafe(id.x, id.y);
    if (!cell || !d || !m_hWnd)
        return;
    // From here on _I_CloseEdit would write to the new cell. An editor still open is destroyed
    // below without storing its text, so a caller that wants to keep it calls _I_CloseEdit first,
    // as ActivateLogicCell does.
    m_EditCell = id;
    _I_CalcExtents();
    CNoxRect r = GetCellRectAbsolut(id.x, id.y);
    m_EditBoxSize.Set(r.Width(), r.Height());
    m_EditStyle = d->Style;
    bool scrolled = false;
    CNoxPoint pos = GetLogicCellByAbsoluteCell(id.x, id.y);
    // A scrollable cell partly under the frozen columns is scrolled out first. With a frozen width
    // of 50, a cell at 30 and a scroll position of 100, the new position 80 puts the cell at 50.
    if (pos.x >= m_Frozen.cx && r.left < m_FrozenExtent.cx) {
        _I_SetScroll(true, m_ScrollPos.x - (m_FrozenExtent.cx - r.left));
        scrolled = true;
    }
    if (pos.y >= m_Frozen.cy && r.top < m_FrozenExtent.cy) {
        _I_SetScroll(false, m_ScrollPos.y - (m_FrozenExtent.cy - r.top));
        scrolled = true;
    }
    if (m_Edit.GetHWnd())
        m_Edit.Destroy();
    // The repaint may limit the scroll position again, so the editor's rectangle is read only
    // after it.
    if (scrolled) {
        Redraw();
        r = GetCellRectAbsolut(id.x, id.y);
    }
    unsigned long long options = 1;
    if (d->Style.IsSet(NOXGS_ALIGN_RIGHT))
        options |= 8;
    if (d->Style.IsSet(NOXGS_MULTILINE))
        options |= 2;
    if (d->Style.IsSet(NOXGS_EDIT_NUMBER))
        options |= 0xC0;
    if (!m_Edit.Create(this, r, options, EDITOR_ID))
        return;
    // The font is looked up from the narrowest source to the widest: cell, column, global design,
    // then the grid's default.
    HFONT font = d->Font;
    CNoxGridCellDesign* colDesign = cell->GetColumn() ? cell->GetColumn()->m_pDesign : nullptr;
    if (!font && colDesign)
        font = colDesign->Font;
    if (!font)
        font = m_GlobalDesign.Font;
    if (!font)
        font = _I_CellFont(nullptr);
    // The styled font belongs to the grid and outlives the edit that used it. It is deleted only
    // now that the old editor window, which was drawing with it, is gone.
    if (m_hEditFont)
        ::DeleteObject(m_hEditFont);
    m_hEditFont = nullptr;
    if (d->Style.IsAnySet(NOXGS_BOLD | NOXGS_ITALIC | NOXGS_STRIKEOUT | NOXGS_UNDERLINE | NOXGS_TEXT_90 |
                          NOXGS_TEXT_270)) {
        // The same changes as in _I_DrawCell, so the text keeps its look while it is edited.
        // Escapement counts tenths of a degree: 900 is a quarter turn.
        LOGFONTW lf = {};
        ::GetObjectW(font, sizeof(lf), &lf);
        if (d->Style.IsSet(NOXGS_BOLD))
            lf.lfWeight = 700;
        if (d->Style.IsSet(NOXGS_ITALIC))
            lf.lfItalic = TRUE;
        if (d->Style.IsSet(NOXGS_STRIKEOUT))
            lf.lfStrikeOut = TRUE;
        if (d->Style.IsSet(NOXGS_UNDERLINE))
            lf.lfUnderline = TRUE;
        if (d->Style.IsSet(NOXGS_TEXT_90))
            lf.lfEscapement = lf.lfOrientation = 900;
        else if (d->Style.IsSet(NOXGS_TEXT_270))
            lf.lfEscapement = lf.lfOrientation = 2700;
        m_hEditFont = ::CreateFontIndirectW(&lf);
        if (m_hEditFont)
            font = m_hEditFont;
    }
    m_Edit.SetFont(font);
    m_Edit.GetThemeSettings()->Colors[13] = d->BackgroundColor;
    m_Edit.GetThemeSettings()->Colors[2] = d->TextColor;
    if (d->Style.IsSet(NOXGS_PASSWORD))
        m_Edit.SetPasswordMode(true, '*');
    // _I_CancelEdit puts this text back.
    m_EditOriginal = cell->GetText();
    m_Edit.SetText(cell->GetText().c_str(), false);
    m_Edit.SetCurPos(cell->GetText().GetLength());
    m_Edit.NoteOpening();
    EventHandler_BeginEditCell(cell);
    m_Edit.SetFocus();
}

void CNoxGrid::_I_CloseEdit()
{
    // Ends an edit and keeps its text; without an editor window there is nothing to do. The text
    // has to be read before Destroy, and the end event comes last, when the cell holds its final
    // text and the grid has the focus again.
    if (!m_Edit.GetHWnd())
        return;
    CNoxGridCell* cell = GetCellSafe(m_EditCell.x, m_EditCell.y);
    if (cell)
        cell->SetText(m_Edit.GetText());
    m_Edit.Destroy();
    if (m_hWnd)
        ::SetFocus(m_hWnd);
    if (cell) {
        _I_RedrawCell(cell);
        EventHandler_EndEditCell(cell);
    }
}

// Escape: the cell gets its text from before the edit back.
void CNoxGrid::_I_CancelEdit()
{
    if (!m_Edit.GetHWnd())
        return;
    // Cancelling is closing with the old text, so the cell is written and the end event is sent
    // here too.
    m_Edit.SetText(m_EditOriginal.c_str(), false);
    _I_CloseEdit();
}

// ---- Children's notifications ----------------------------------------------------------------------

bool CNoxGrid::EventHandler_NoxEvent(NoxNotification& n)
{
    if (n.nCode == NOXN_LIST_CLOSEDROPDOWN && m_pDropList && n.pSource == m_pDropList) {
        // Cell and selection are read first because _I_CloseCombo deletes the list and clears
        // m_pDropCell.
        CNoxGridCell* cell = m_pDropCell;
        int selection = m_pDropList->GetCurSel();
        _I_CloseCombo();
        if (cell) {
            int previous = cell->GetSelItem();
            cell->SetSelItem(selection);
            _I_RedrawCell(cell);
            // Choosing the item that was already selected closes the list without an event.
            if (selection != previous)
                EventHandler_ComboSelChanged(cell);
        }
        return true;
    }
    if (n.nCode == NOXN_EDIT_CHANGE && n.pSource == &m_Edit) {
        if (!m_Edit.GetHWnd())
            return true;
        char last = m_Edit.GetLastInputChar();
        bool enter = last == '\n' || last == '\r';
        // Tab ends every edit. Enter ends it only in a single-line cell; in a multiline cell it is
        // part of the text and counts as an ordinary change.
        if (last == '\t' || (enter && !m_EditStyle.IsSet(NOXGS_MULTILINE))) {
            // Taken before closing, because the end event runs program code that may open another
            // edit and so change m_EditCell.
            CNoxPoint edited = GetLogicCellByAbsoluteCell(m_EditCell.x, m_EditCell.y);
            _I_CloseEdit();
            // Tab goes on from the edited cell, whichever cell had the focus.
            if (last == '\t') {
                m_FocusCell = edited;
                _I_KeyboardAutomation(VK_TAB);
            }
            return true;
        }
        EventHandler_ChangeEditCell(GetCellSafe(m_EditCell.x, m_EditCell.y));
        return true;
    }
    return false;
}

// ---- Keyboard ------------------------------------------------------------------------------------

void CNoxGrid::ActivateLogicCell(int x, int y)
{
    // Frozen cells and positions outside the grid cannot be activated.
    if (x < m_Frozen.cx || y < m_Frozen.cy || x >= m_ColOrder.GetSize() || y >= m_RowOrder.GetSize())
        return;
    // Stores the text of an open edit before the press below can start a new one.
    _I_CloseEdit();
    CNoxPoint id = GetAbsolutCellByLogicCell(x, y);
    CNoxGridCell* cell = GetCellSafe(id.x, id.y);
    CNoxGridCellDesign* d = cell ? cell->GetActiveDesign() : nullptr;
    if (!d)
        return;
    // The press is placed one pixel inside the cell. _I_HandleCtrlCell acts on the id, not on this
    // point.
    CNoxRect r = GetCellRectLogic(x, y);
    CNoxMouseEvent down;
    down.SetEvent(CNoxMouseEvent::ET_BUTTONDOWN, CNoxMouseEvent::MOUSE_LEFT, CNoxPoint(r.left + 1, r.top + 1));
    _I_HandleCtrlCell(down, id, d);
    // A key has no button to let go: a button cell is released at once.
    if (d->Style.IsSet(NOXGS_BUTTON) && !d->Style.IsAnySet(NOXGS_CHECKBOX | NOXGS_COMBO | NOXGS_PROGRESS) &&
        m_PressedCell == id) {
        // m_PressedCell matches only if the press was accepted, so a disabled button gets no
        // release and no click.
        CNoxMouseEvent up(down);
        up.SetEvent(CNoxMouseEvent::ET_BUTTONUP, CNoxMouseEvent::MOUSE_LEFT, down.GetEventPos());
        _I_HandleCtrlCell(up, id, d);
    }
}

void CNoxGrid::EventHandler_KeyEvent(KeyEvent& e)
{
    if (e.bDown && !e.nChar) {
        switch (e.nVirtKey) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_TAB:
        case VK_RETURN:
            // These keys end here even when keyboard automation is switched off; the base class
            // does not see them.
            _I_KeyboardAutomation(e.nVirtKey);
            return;
        default:
            break;
        }
    }
    CNoxWindow::EventHandler_KeyEvent(e);
}

void CNoxGrid::_I_KeyboardAutomation(DWORD key)
{
    if (!m_Options.IsSet(NOXGO_KEYBOARDAUTOMATION))
        return;
    if (key == VK_RETURN) {
        ActivateLogicCell(m_FocusCell.x, m_FocusCell.y);
        return;
    }
    const int cols = m_ColOrder.GetSize(), rows = m_RowOrder.GetSize();
    CNoxPoint now = m_FocusCell, next = m_FocusCell;
    switch (key) {
    case VK_TAB:
        // Tab runs through the scrollable cells row by row and wraps. With 5 columns, 1 of them
        // frozen, and 3 rows, none frozen, it goes from (4, 2) to (1, 0).
        ++next.x;
        if (next.x >= cols) {
            next.x = m_Frozen.cx;
            ++next.y;
            if (next.y >= rows)
                next.y = m_Frozen.cy;
        }
        break;
    case VK_LEFT:
        // The arrows stop at the frozen part and at the grid's edges instead of wrapping.
        if (next.x - 1 >= m_Frozen.cx)
            --next.x;
        break;
    case VK_UP:
        if (next.y - 1 >= m_Frozen.cy)
            --next.y;
        break;
    case VK_RIGHT:
        if (next.x + 1 < cols)
            ++next.x;
        break;
    case VK_DOWN:
        if (next.y + 1 < rows)
            ++next.y;
        break;
    default:
        return;
    }
    // The event comes before the move, while m_FocusCell still names the old cell.
    Eventhandler_Keyboardautomation(GetCellSafeLogic(now.x, now.y), key, next);
    // Needed when no scrollable cell exists: with 2 columns, both frozen, Tab wraps to column 2,
    // which is already past the end.
    if (next.x < m_Frozen.cx || next.y < m_Frozen.cy || next.x >= cols || next.y >= rows)
        return;
    m_FocusCell = next;
    _I_ScrollIntoView(next);
    Redraw();
}

void CNoxGrid::_I_ScrollIntoView(CNoxPoint pos)
{
    // Expects a scrollable position, which the caller has checked. A frozen cell would be taken
    // for one hidden under the frozen part.
    _I_CalcExtents();
    CNoxRect client = GetClientRect(false);
    CNoxRect r = GetCellRectLogic(pos.x, pos.y);
    // Room left for the cells beside the frozen part (a scroll bar takes
    // its share of the client area).
    int right = client.Width() - (m_pVScroll && IsScrollbarVisible(false) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int bottom = client.Height() - (m_pHScroll && IsScrollbarVisible(true) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    int x = m_ScrollPos.x, y = m_ScrollPos.y;
    if (r.left < m_FrozenExtent.cx)
        x -= m_FrozenExtent.cx - r.left;
    else if (r.right > right) {
        // A cell that fits is moved in by its right edge, a wider one by its left. With a frozen
        // width of 50 and a right limit of 300, a cell from 280 to 360 scrolls by 60, one from 200
        // to 500 by 150.
        if (r.Width() <= right - m_FrozenExtent.cx)
            x += r.right - right;
        else if (r.left > m_FrozenExtent.cx)
            x += r.left - m_FrozenExtent.cx;
    }
    if (r.top < m_FrozenExtent.cy)
        y -= m_FrozenExtent.cy - r.top;
    else if (r.bottom > bottom) {
        if (r.Height() <= bottom - m_FrozenExtent.cy)
            y += r.bottom - bottom;
        else if (r.top > m_FrozenExtent.cy)
            y += r.top - m_FrozenExtent.cy;
    }
    // Only the lower limit is applied here; _I_SupplyScrollbars applies the upper one during the
    // next repaint.
    if (x != m_ScrollPos.x)
        _I_SetScroll(true, x < 0 ? 0 : x);
    if (y != m_ScrollPos.y)
        _I_SetScroll(false, y < 0 ? 0 : y);
}
