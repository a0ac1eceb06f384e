// The cell's side of its in-place editor and drop-down list: opening the
// editor, closing it by Tab, Enter, Escape or a click, and the focus marks.
#include "QorGridCell.h"
#include "QorGrid.h"
#include "QorGridEditRules.h"
#include "InfoBox.h"
#include <algorithm>

namespace {
// EditLine stores the cell's text under this attribute name, before it tests whether the cell may
// be edited at all, so a refused edit refreshes the stored text too.
const wchar_t* const kOldStringKey = L"[$INTERN|EDIT_OLDSTRING$]";

// The grid's in edit from now on, and the cell tip, which shows the value
// from before the edit, gone at once. (The tip's watch looks every 100 ms,
// and its timer waits while input comes: an edit typed and taken with Enter
// could begin and end between two looks and leave the old value's tip on
// the screen for good.)
void BeginEdit(CQorGrid* grid)
{
    grid->SetInEdit(true);
    grid->CloseToolTip();
    CInfoBox* box = grid->GetInfoBox();
    CWnd* shown = box ? box->GetVisibleWindow() : nullptr;
    if (shown && shown->GetSafeHwnd() && shown->IsWindowVisible())
        box->Hide();
}

// Puts the separator between lines and none after the last, so "ab" and "c" give "ab\r\nc" and an
// empty array gives an empty string. The full "\r\n" pair is what a Windows edit control needs to
// show a line break.
CString JoinLines(const CStringArray& lines)
{
    CString text;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines.GetAt(i);
    }
    return text;
}
} // namespace

// Builds the font for the editor or drop-down list from the cell's LOGFONTW plus the style bits.
// On false there is no font and the control keeps its default one. The cell owns the CFont, and
// WM_SETFONT does not copy it, so it has to outlive the control that uses it.
bool CQorGridCell::I_MakeEditFont()
{
    delete I_Ext().editFont;
    I_Extra().editFont = nullptr;
    if (!m_pLogFont)
        return false;
    LOGFONTW lf = *m_pLogFont;
    lf.lfUnderline = (m_nStyle & QGS_UNDERLINE) ? TRUE : FALSE;
    lf.lfStrikeOut = (m_nStyleEx & QGSX_STRIKEOUT) ? TRUE : FALSE;
    lf.lfItalic = (m_nStyleEx & QGSX_ITALIC) ? TRUE : FALSE;
    // Adds 300 to the weight, capped at 900: normal 400 becomes 700, and 700 becomes 900 rather
    // than 1000.
    if (m_nStyleEx & QGSX_BOLD)
        lf.lfWeight = std::min(900L, (LONG)lf.lfWeight + 300);
    I_Extra().editFont = new CFont;
    if (!I_Ext().editFont->CreateFontIndirect(&lf)) {
        delete I_Ext().editFont;
        I_Extra().editFont = nullptr;
        return false;
    }
    return true;
}

void CQorGridCell::I_Repaint()
{
    Refresh();
    BlitCell();
    if (m_pGrid)
        m_pGrid->BlitGrid();
}

// Gives the cell's rectangle where a child control has to sit in the drawing window. The scroll
// offset is taken off per axis unless the cell is fixed on it: with a left edge of 500 and scrollX
// 120 the control goes to 380, while a cell fixed in x stays at 500.
CRect CQorGridCell::I_ControlRect() const
{
    CRect rect = GetCellRect();
    int scrollX = 0, scrollY = 0;
    if (m_pGrid)
        m_pGrid->GetScrollPosition(scrollX, scrollY);
    rect.OffsetRect(IsFlagSet(QGF_FIXED_X) ? 0 : -scrollX, IsFlagSet(QGF_FIXED_Y) ? 0 : -scrollY);
    return rect;
}

// Opens the editor over the cell, or returns the one already open here. Null means there is no
// editor: no grid or window, a read-only cell, another cell that kept its editor, a failed Create,
// or an editor closed again during the grid's BeginEdit call.
CQorGridEdit* CQorGridCell::EditLine()
{
    if (!m_pGrid)
        return nullptr;
    SetAttrib(kOldStringKey, JoinLines(m_Text));
    SetFlag(QGF_EDIT_TAB | QGF_EDIT_ENTER, false);
    // One editor is open at a time, tracked by the shared s_pOpenEdit and s_pActiveCell. A close
    // that succeeds clears s_pActiveCell, so finding the other cell still there with its editor
    // means its text was refused.
    if (s_pOpenEdit && s_pActiveCell && s_pActiveCell != this) {
        s_pActiveCell->CloseEdit(true);
        // The owner kept the open editor: no second one beside it.
        if (s_pActiveCell && s_pActiveCell != this && s_pActiveCell->I_Ext().edit)
            return nullptr;
    }
    if (m_nStyle & QGS_READONLY)
        return nullptr;
    CWnd* host = m_pGrid->GetGridWnd();
    if (!host || !host->GetSafeHwnd())
        return nullptr;

    // The cell where it shows at the grid's scroll position, kept off the
    // frozen bands.
    CRect rect = I_ControlRect();
    // The "rows" counted here run across: they are bounded by GetCols and add up widths, while the
    // lines add up heights. Both loops go by display position and map it to the table index, so
    // moved columns and lines are measured where they show.
    int frozenRows = 0, frozenLines = 0;
    m_pGrid->GetFrozen(frozenRows, frozenLines);
    int frozenWidth = 0, frozenHeight = 0;
    for (int i = 0; i < frozenRows && i < m_pGrid->GetCols(); ++i)
        frozenWidth += m_pGrid->GetWidthTable().GetAt(m_pGrid->MapDisplayRow(i));
    for (int i = 0; i < frozenLines && i < m_pGrid->GetRows(); ++i)
        frozenHeight += m_pGrid->GetHeightTable().GetAt(m_pGrid->MapDisplayLine(i));
    // A fixed cell lies in the band itself and is left alone. For a scrolled one the edge is
    // pushed to the band's end: bands of 40 and 60 give a frozenWidth of 100, and a left edge of
    // 70 becomes 100.
    if (frozenLines > 0 && !IsFlagSet(QGF_FIXED_Y))
        rect.top = std::max((int)rect.top, frozenHeight);
    if (frozenRows > 0 && !IsFlagSet(QGF_FIXED_X))
        rect.left = std::max((int)rect.left, frozenWidth);
    // Taken before the frame insets below, because s_ActiveRect is to cover the whole visible cell
    // and not just the editor.
    const CRect cellRect = rect;

    // The style is saved before the six low bits are set, so that I_TakeEdit or HideFocus can put
    // it back. The flag test matters: a second pass would save the framed style as the original.
    // This also has to run before the insets are computed, since they read m_nStyle.
    if ((m_nStyle & QGS_FOCUSFRAME) && !IsFlagSet(QGF_FOCUSFRAME)) {
        I_Extra().savedStyle = m_nStyle;
        SetFlag(QGF_FOCUSFRAME, true);
        m_nStyle |= 0x3F;
        SetFlag(QGF_CHANGED, true);
        I_Repaint();
    }
    if (I_Ext().edit)
        return I_Ext().edit;

    // A single-line cell offers its first line alone. I_TakeEdit rebuilds m_Text from the editor's
    // text, so further lines do not outlast an accepted edit.
    CString text;
    if (m_nStyleEx & QGSX_SINGLELINE)
        text = m_Text.GetSize() > 0 ? m_Text.GetAt(0) : CString();
    else
        text = JoinLines(m_Text);

    // Inside the frame lines of the (possibly framed) style.
    rect.top += (m_nStyle & QGS_INNER_TOP) ? 3 : (m_nStyle & QGS_FRAME_TOP) ? 2 : 0;
    // The inner line wins over the frame line on each side, and the top frame counts 2 where the
    // others count 1. A rectangle from 10 to 30 with plain top and bottom frames becomes 12 to 29.
    // I_GrowWithEdit and EditLabel use the same numbers, so change them together.
    rect.bottom -= (m_nStyle & QGS_INNER_BOTTOM) ? 3 : (m_nStyle & QGS_FRAME_BOTTOM) ? 1 : 0;
    rect.left += (m_nStyle & QGS_INNER_LEFT) ? 3 : (m_nStyle & QGS_FRAME_LEFT) ? 1 : 0;
    rect.right -= (m_nStyle & QGS_INNER_RIGHT) ? 3 : (m_nStyle & QGS_FRAME_RIGHT) ? 1 : 0;

    DWORD style = (m_nStyle & QGS_ALIGN_RIGHT) ? ES_RIGHT : (m_nStyle & QGS_ALIGN_CENTER) ? ES_CENTER : ES_LEFT;
    // The control is multi-line even for a single-line cell; what differs is that Enter makes a
    // new line just in the others.
    if (!(m_nStyleEx & QGSX_SINGLELINE))
        style |= ES_WANTRETURN;
    style |= WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL;
    // A multi-line edit control without ES_AUTOHSCROLL wraps at its right edge, so leaving the
    // style out is what turns wrapping on.
    if (!(m_nStyleEx & QGSX_WRAPEDIT) && !(m_nStyleEx2 & QGSX2_WORDWRAP))
        style |= ES_AUTOHSCROLL;

    SetFlag(QGF_EDIT_MOUSE, false);
    CQorGridEdit* editor = new CQorGridEdit;
    editor->SetParentCell(this);
    editor->SetSpellchecker(m_pGrid->GetSpellChecker());
    // The cell, the shared pointers and the edit state are set before the window exists, so the
    // failure branch after Create has to undo all of them before it deletes the editor.
    I_Extra().edit = editor;
    s_pActiveCell = this;
    s_pOpenEdit = editor;
    SetFlag(QGF_EDITING, true);
    BeginEdit(m_pGrid);
    if (!editor->Create(style, rect, host, QORGRID_EDIT_ID)) {
        I_Extra().edit = nullptr;
        s_pActiveCell = nullptr;
        s_pOpenEdit = nullptr;
        SetFlag(QGF_EDITING, false);
        m_pGrid->SetInEdit(false);
        delete editor;
        return nullptr;
    }
    m_pGrid->SetComboCell(m_nX, m_nY);
    if (I_MakeEditFont())
        editor->SetFont(I_Ext().editFont);
    // Cell text holds "." as the decimal sign and the editor shows the grid's own, so "3.5"
    // appears as "3,5" when that is a comma. I_TakeEdit turns it back.
    if ((m_nStyleEx & QGSX_DECIMAL) && !m_pGrid->GetDecimalChar().IsEmpty())
        text.Replace(L".", m_pGrid->GetDecimalChar());
    if (m_nStyleEx & QGSX_PASSWORD)
        editor->SendMessage(EM_SETPASSWORDCHAR, (WPARAM)L'*');
    // The starting point for NotifyEditChange, which compares typed numbers with it. It has to be
    // in the form shown, after the decimal sign was replaced.
    I_Extra().editBefore = text;
    editor->SetText(text);
    editor->SetFocus();
    if (m_nStyleEx & QGSX_EDIT_SELECTALL) {
        editor->SendMessage(EM_SETSEL, 0, (LPARAM)-1);
        editor->SendMessage(EM_SCROLLCARET);
    }
    editor->NoteOpening();
    if (m_nStyleEx & QGSX_EDIT_TRIPLECLICK)
        editor->SetTrippleClickSelectAllEnabled(true);
    CString name;
    name.Format(L"%d:%d", m_nX, m_nY);
    editor->SetEditName(name);
    m_pGrid->BeginEdit(editor, m_nX, m_nY);
    // The grid's BeginEdit call can lead to the editor being closed and deleted. The member is
    // tested, not the local pointer, which would then point to freed memory.
    if (!I_Ext().edit)
        return nullptr;
    s_pActiveCell = this;
    CRect screen = cellRect;
    host->ClientToScreen(&screen);
    s_ActiveRect = screen;
    // Installed last, so the early returns above leave no hook behind.
    I_InstallMouseHook();
    return editor;
}

// Decides whether the text may be taken. The grid is asked just when a check fails, with reason 1
// for a forbidden empty text and 2 for a value out of range, and its yes overrides the check. An
// empty text it lets through still goes on to the range check. On refusal the focus goes back to
// the editor.
bool CQorGridCell::I_EditAccepted(const CString& text)
{
    if (!m_pGrid)
        return true;
    auto ask = [this](UINT reason) {
        // The old value is restored rather than false, so that an ask nested inside another does
        // not end the outer one's mark early.
        const bool wasAsking = s_bAskingOwner;
        s_bAskingOwner = true;
        const bool accepted = m_pGrid->EditException(m_nX, m_nY, reason);
        s_bAskingOwner = wasAsking;
        return accepted;
    };
    if ((text.IsEmpty() && (m_nStyleEx & QGSX_NOTEMPTY) && !ask(1)) ||
        ((m_nStyleEx & QGSX_RANGECHECK) && !CheckRange() && !ask(2))) {
        I_KeepRefusedEdit();
        return false;
    }
    return true;
}

void CQorGridCell::I_KeepRefusedEdit()
{
    // The editor keeps the focus, so that the user goes on typing in it.
    if (I_Ext().edit && I_Ext().edit->GetSafeHwnd() && ::GetFocus() != I_Ext().edit->GetSafeHwnd())
        I_Ext().edit->SetFocus();
}

// Reads the editor's window itself, not the text passed to I_EditAccepted. Without an editor
// window it answers false, which in a range-checked cell leads to the question with reason 2.
bool CQorGridCell::CheckRange()
{
    if (!I_Ext().edit || !I_Ext().edit->GetSafeHwnd())
        return false;
    CString text;
    I_Ext().edit->GetWindowText(text);
    return QorGridTextInRange(text, GetRange(), m_nStyleEx, m_pGrid ? m_pGrid->GetDecimalChar() : CString(L"."));
}

// Moves the editor's text into the cell and destroys the editor. It makes no check of its own:
// OnKillEditFocus and CloseEdit call I_EditAccepted first. With no editor it does nothing, so a
// second call is harmless.
void CQorGridCell::I_TakeEdit()
{
    CQorGridEdit* editor = I_Ext().edit;
    if (!editor)
        return;
    if (IsFlagSet(QGF_FOCUSFRAME) && (I_Ext().savedStyle & QGS_FOCUSFRAME)) {
        SetFlag(QGF_FOCUSFRAME, false);
        m_nStyle = I_Ext().savedStyle;
        SetFlag(QGF_CHANGED, true);
    }
    // The text has to be read here, while the window still exists.
    CString text;
    if (editor->GetSafeHwnd())
        text = editor->GetText();
    if (s_pOpenEdit == editor)
        s_pOpenEdit = nullptr;
    // The cell lets go of the editor before its window is destroyed. Destroying a window that has
    // the focus makes it lose the focus, and OnKillEditFocus then finds no editor and returns
    // instead of taking the text a second time.
    I_Extra().edit = nullptr;
    editor->SetParentCell(nullptr);
    if (editor->GetSafeHwnd())
        editor->DestroyWindow();
    delete editor;

    m_Text.RemoveAll();
    if ((m_nStyleEx & QGSX_DECIMAL) && m_pGrid && !m_pGrid->GetDecimalChar().IsEmpty())
        text.Replace(m_pGrid->GetDecimalChar(), L".");
    // "\r\n" becomes two "\n", and the empty piece between them is skipped below. Blank lines go
    // the same way: "a\r\n\r\nb" gives the two lines "a" and "b", and an empty text leaves m_Text
    // empty.
    text.Replace(L"\r", L"\n");
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        if (end > start)
            m_Text.Add(text.Mid(start, end - start));
        start = end + 1;
    }
    SetFlag(QGF_EDITING, false);
    SetFlag(QGF_SHOWN | QGF_CHANGED, true);
    if (m_pGrid)
        m_pGrid->SetInEdit(false);
    Refresh();
    BlitCell();
    SetCellText();
    if (m_pGrid) {
        // The grid is told after m_Text is rebuilt and the edit state is off, so a handler that
        // reads the cell gets the new value.
        m_pGrid->GridEditCell(m_nX, m_nY);
        m_pGrid->BlitGrid();
    }
    // CloseEdit has removed the hook by now, but the way through OnKillEditFocus has not.
    I_RemoveMouseHook();
    if (s_pActiveCell == this)
        s_pActiveCell = nullptr;
}

// Ends the edit when the focus leaves the editor. Unlike CloseEdit it makes no EndControlCell call
// and does not treat tree labels apart.
void CQorGridCell::OnKillEditFocus()
{
    if (!I_Ext().edit)
        return;
    CString text;
    if (I_Ext().edit->GetSafeHwnd())
        text = I_Ext().edit->GetText();
    if (!I_EditAccepted(text))
        return;
    I_TakeEdit();
}

// Closes the editor if its text is accepted. There is no return value: callers look at whether the
// edit pointer is still set to learn of a refusal.
void CQorGridCell::CloseEdit(bool byMouse)
{
    SetFlag(QGF_EDIT_MOUSE, byMouse);
    // An editor object whose window is already gone has no text to give, so it is just unhooked
    // from the cell and deleted, and m_Text stays as it was.
    if (I_Ext().edit && !I_Ext().edit->GetSafeHwnd()) {
        if (s_pOpenEdit == I_Ext().edit)
            s_pOpenEdit = nullptr;
        I_Ext().edit->SetParentCell(nullptr);
        delete I_Ext().edit;
        I_Extra().edit = nullptr;
    }
    if (!I_Ext().edit) {
        if (s_pActiveCell == this)
            s_pActiveCell = nullptr;
        return;
    }
    // The first row of a tree grid edits item labels: the label editor ends
    // with its own checks and goes when it loses the focus.
    if (m_nX == 0 && m_pGrid && m_pGrid->GetTreeMode()) {
        EndEditLabel();
        if (s_pActiveCell == this)
            s_pActiveCell = nullptr;
        return;
    }
    if (!I_EditAccepted(I_Ext().edit->GetText()))
        return;
    I_RemoveMouseHook();
    if (s_pActiveCell == this)
        s_pActiveCell = nullptr;
    // The hook and s_pActiveCell are cleared before this call, while the editor is still open.
    // Should the call close the editor, I_TakeEdit finds none and returns.
    if (m_pGrid)
        m_pGrid->EndControlCell(m_nX, m_nY, 2);
    I_TakeEdit();
}

// Leaves the Tab mark set on the cell; the next EditLine clears it. The focus moves on after the
// editor is gone.
void CQorGridCell::CloseEditByTab()
{
    SetFlag(QGF_EDIT_TAB, true);
    SetFlag(QGF_EDIT_ENTER, false);
    CloseEdit(false);
    // A refused close keeps the editor and the focus where they are.
    if (I_Ext().edit)
        return;
    if (m_pGrid)
        m_pGrid->SwitchFocus(m_nX, m_nY);
}

// Closes nothing itself: it passes the question to the grid and returns its answer, or true when
// there is no grid.
bool CQorGridCell::EditCloseEnter()
{
    SetFlag(QGF_EDIT_ENTER, false);
    return m_pGrid ? m_pGrid->OnCloseEditByEnter(m_nX, m_nY) : true;
}

bool CQorGridCell::EditEscape()
{
    SetFlag(QGF_EDIT_ENTER, false);
    return m_pGrid ? m_pGrid->OnCloseEditByEscape() : true;
}

// Runs on each change in the editor, in a fixed order: letter case, number check, growing, then
// the notice to the grid. inEditChange stays set while the editor is rewritten and is cleared on
// both ways out; left set, it would silence all later changes.
void CQorGridCell::NotifyEditChange()
{
    // Writing the text back raises the change once more: that one is ours.
    if (I_Ext().inEditChange || !m_pGrid || !I_Ext().edit || !I_Ext().edit->GetSafeHwnd())
        return;
    I_Extra().inEditChange = true;
    CQorGridEdit* editor = I_Ext().edit;
    CString text;
    editor->GetWindowText(text);
    // Read before the text is replaced, because SetText loses the caret. Case conversion keeps the
    // length, so the same positions still fit.
    DWORD selStart = 0, selEnd = 0;
    editor->SendMessage(EM_GETSEL, (WPARAM)&selStart, (LPARAM)&selEnd);

    const bool upper = (m_nStyleEx & QGSX_RANGE_UPPER) != 0;
    const bool lower = !upper && (m_nStyleEx & QGSX_RANGE_LOWER);
    if (upper || lower) {
        CString converted = text;
        if (upper)
            converted.MakeUpper();
        else
            converted.MakeLower();
        if (converted != text) {
            text = converted;
            editor->SetText(text);
            editor->SendMessage(EM_SETSEL, selStart, selEnd);
            editor->SendMessage(EM_SCROLLCARET);
        }
    }

    if (m_nStyleEx & QGSX_DECIMAL) {
        CString result;
        int caret = 0;
        // On false the editor gets the result and caret handed back. editBefore keeps the last
        // accepted text for the next comparison, and the grid hears nothing of the rejected input.
        if (!QorGridNumericInput(I_Extra().editBefore, text, (int)selEnd, m_pGrid->GetDecimalChar(),
                                 (m_nStyleEx & QGSX_INTEGER) != 0, result, caret)) {
            editor->SetText(result);
            editor->SendMessage(EM_SETSEL, caret, caret);
            editor->SendMessage(EM_SCROLLCARET);
            I_Extra().inEditChange = false;
            return;
        }
    }
    I_Extra().editBefore = text;

    if ((m_nStyleEx & QGSX_WRAPEDIT) && (m_nStyleEx & QGSX_AUTOGROW))
        I_GrowWithEdit();

    // Cleared before the grid is told, so that a change a handler makes to the editor goes through
    // the same checks.
    I_Extra().inEditChange = false;
    m_pGrid->GridCellEditInProgress(m_nX, m_nY, text);
}

// Makes the line higher when the wrapped text no longer fits, scrolls it into view and moves the
// editor to match. It does not shrink the line when text is removed.
void CQorGridCell::I_GrowWithEdit()
{
    CQorGridEdit* editor = I_Ext().edit;
    const int lines = (int)editor->SendMessage(EM_GETLINECOUNT);
    CClientDC dc(editor);
    CFont* font = editor->GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    const int textHeight = dc.GetTextExtent(L"Tp").cy;
    if (oldFont)
        dc.SelectObject(oldFont);
    CRect client;
    editor->GetClientRect(&client);
    // Three lines of 16 need 48; in a client height of 40 the line grows, to 48 + 2 + 1 = 51 with
    // plain top and bottom frames.
    if (textHeight <= 0 || lines * textHeight <= client.Height())
        return;
    const int top = (m_nStyle & QGS_INNER_TOP) ? 3 : (m_nStyle & QGS_FRAME_TOP) ? 2 : 0;
    const int bottom = (m_nStyle & QGS_INNER_BOTTOM) ? 3 : (m_nStyle & QGS_FRAME_BOTTOM) ? 1 : 0;
    const int left = (m_nStyle & QGS_INNER_LEFT) ? 3 : (m_nStyle & QGS_FRAME_LEFT) ? 1 : 0;
    const int right = (m_nStyle & QGS_INNER_RIGHT) ? 3 : (m_nStyle & QGS_FRAME_RIGHT) ? 1 : 0;
    m_pGrid->SetCellHeight(m_nY, lines * textHeight + top + bottom);
    m_pGrid->Redraw();

    // Scroll so that the grown line ends at the bottom of the drawing window.
    CWnd* host = m_pGrid->GetGridWnd();
    if (!host || !host->GetSafeHwnd())
        return;
    CRect view;
    host->GetClientRect(&view);
    int frozenRows = 0, frozenLines = 0;
    m_pGrid->GetFrozen(frozenRows, frozenLines);
    int frozenHeight = 0, below = 0;
    bool reached = false;
    // Adds up heights in display order up to and including this cell's line, the frozen ones apart
    // because they do not scroll.
    for (int i = 0; i < m_pGrid->GetRows() && !reached; ++i) {
        const int line = m_pGrid->MapDisplayLine(i);
        const int h = m_pGrid->GetHeightTable().GetAt(line);
        if (i < frozenLines)
            frozenHeight += h;
        else
            below += h;
        reached = line == m_nY;
    }
    // The scroll position that puts the line's lower edge at the bottom: with 500 below the band,
    // a view of 400 and a band of 60 it is 500 - 340 = 160. A negative value means the line fits
    // without scrolling.
    const int pos = below - (view.Height() - frozenHeight);
    if (pos >= 0) {
        int sx = 0, sy = 0;
        m_pGrid->GetScrollPosition(sx, sy);
        m_pGrid->SetScrollPos(sx, pos, true);
    }

    // Computed anew, since both the line height and the scroll position may have changed above.
    CRect rect = I_ControlRect();
    if (frozenLines > 0 && !IsFlagSet(QGF_FIXED_Y))
        rect.top = std::max((int)rect.top, frozenHeight);
    rect.top += top;
    rect.bottom -= bottom;
    rect.left += left;
    rect.right -= right;
    CRect now;
    editor->GetWindowRect(&now);
    host->ScreenToClient(&now);
    if (now != rect)
        editor->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect screen = rect;
    host->ClientToScreen(&screen);
    s_ActiveRect = screen;
}

bool CQorGridCell::IsEditSuggestion()
{
    return I_Ext().edit && I_Ext().edit->GetSuggestionsEnabled() && I_Ext().edit->GetSuggestionListPtr();
}

// Takes over the new selection and tells the grid at once. s_bComboChanged stays set, so
// OnComboBox later reads the selection again and tells the grid once more.
void CQorGridCell::SelChangeCombo()
{
    if (!I_Ext().comboBox)
        return;
    SetFlag(QGF_CHANGED, true);
    I_Extra().curSel = (int)I_Ext().comboBox->SendMessage(CB_GETCURSEL);
    s_bComboChanged = true;
    if (m_pGrid)
        m_pGrid->GridComboSelChange(m_nX, m_nY);
}

// Does not read the selection; HideFocus does that before it calls here. The member is cleared
// before the window goes, so a message handled during the teardown finds no list.
void CQorGridCell::CloseComboBox()
{
    if (s_pActiveCell == this)
        s_pActiveCell = nullptr;
    if (!I_Ext().comboBox)
        return;
    CComboBox* combo = I_Ext().comboBox;
    I_Extra().comboBox = nullptr;
    if (combo->GetSafeHwnd())
        combo->DestroyWindow();
    delete combo;
    I_RemoveMouseHook();
    SetFlag(QGF_CHANGED, true);
    I_Repaint();
}

void CQorGridCell::CloseComboByTab()
{
    if (m_pGrid)
        m_pGrid->CloseComboByTimer(m_nX, m_nY);
}

void CQorGridCell::OnComboBox()
{
    if (!I_Ext().comboBox)
        return;
    const bool changed = s_bComboChanged;
    if (changed)
        I_Extra().curSel = (int)I_Ext().comboBox->SendMessage(CB_GETCURSEL);
    SetFlag(QGF_CHANGED, true);
    I_Repaint();
    if (changed && m_pGrid)
        m_pGrid->GridComboSelChange(m_nX, m_nY);
    s_bComboChanged = false;
}

// The key is remembered whatever it is, but the grid hears of just the four arrow keys, and of
// those just the ones whose style bit is set. Other keys give a bit of 0 and stop at the test.
void CQorGridCell::EditNotify(UINT key)
{
    I_Extra().lastEditKey = key;
    const ULONGLONG bit = key == VK_UP ? QGSX_NOTIFY_UP
                        : key == VK_DOWN ? QGSX_NOTIFY_DOWN
                        : key == VK_LEFT ? QGSX_NOTIFY_LEFT
                        : key == VK_RIGHT ? QGSX_NOTIFY_RIGHT
                                          : 0;
    if (bit && (m_nStyleEx & bit) && m_pGrid)
        m_pGrid->EditNotify(key, (__int64)m_nStyleEx, m_nX, m_nY);
}

// The last argument tells the grid's handler the occasion: 0 here, 1 after SetFocus has opened the
// list, 2 when CloseEdit closes the editor.
void CQorGridCell::NotifyTimeChange()
{
    if (m_pGrid)
        m_pGrid->EndControlCell(m_nX, m_nY, 0);
}

// An index past the last line becomes -1, which CB_SETCURSEL takes as no selection: with three
// lines, 2 stays and 3 becomes -1. Negative values are stored as they come. While the grid's
// updates are locked nothing is repainted.
void CQorGridCell::SetCurSel(int selection)
{
    I_Extra().curSel = selection >= (int)m_Text.GetSize() ? -1 : selection;
    SetFlag(QGF_CHANGED, true);
    if (m_pGrid && !m_pGrid->GetLockUpdate())
        I_Repaint();
    // The changed mark stays set after the repaint.
    SetFlag(QGF_CHANGED, true);
}

// Marks the cell as focused and, for an enabled, writable drop-down cell, opens its list. It
// returns null on every path, so the result says nothing about success.
CWnd* CQorGridCell::SetFocus()
{
    if (m_pGrid)
        m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    SetFlag(QGF_FOCUS, true);
    if (!(m_nStyle & QGS_COMBO) || !IsFlagSet(QGF_ENABLED) || (m_nStyle & QGS_READONLY) || !m_pGrid)
        return nullptr;
    CWnd* host = m_pGrid->GetGridWnd();
    if (!host || !host->GetSafeHwnd())
        return nullptr;
    m_pGrid->BeginControlCell(m_nX, m_nY, 1);
    SetFlag(QGF_EDIT_ENTER, true);
    // The old list has to go before I_MakeEditFont, which deletes the font that list was using.
    if (I_Ext().comboBox) {
        if (I_Ext().comboBox->GetSafeHwnd())
            I_Ext().comboBox->DestroyWindow();
        delete I_Ext().comboBox;
        I_Extra().comboBox = nullptr;
    }
    I_MakeEditFont();
    s_pActiveCell = this;
    const CRect rect = I_ControlRect();
    CQorGridCombo* combo = new CQorGridCombo;
    combo->m_pOwner = this;
    CRect listRect = rect;
    // The height given to a drop-down combo box at creation includes its list, hence the extra
    // 100. s_ActiveRect below is made from the cell's rectangle without it.
    listRect.bottom += 100;
    if (!combo->Create(QORGRID_COMBO_STYLE, listRect, host, QORGRID_COMBO_ID)) {
        delete combo;
        s_pActiveCell = nullptr;
        return nullptr;
    }
    I_Extra().comboBox = combo;
    CRect screen = rect;
    host->ClientToScreen(&screen);
    s_ActiveRect = screen;
    if (I_Ext().editFont)
        combo->SetFont(I_Ext().editFont);
    // CB_INSERTSTRING with -1 appends and does not sort, so list positions match the indexes of
    // m_Text and curSel fits both.
    for (INT_PTR i = 0; i < m_Text.GetSize(); ++i)
        combo->SendMessage(CB_INSERTSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)m_Text.GetAt(i));
    combo->SendMessage(CB_SETCURSEL, (WPARAM)I_Ext().curSel);
    m_pGrid->SetComboCell(m_nX, m_nY);
    combo->SetFocus();
    I_InstallMouseHook();
    m_pGrid->EndControlCell(m_nX, m_nY, 1);
    return nullptr;
}

// Acts as a click in the middle of the cell, then takes the focus marks off the cell that was
// current.
void CQorGridCell::Activate()
{
    LButtonDown(0, CPoint(m_nWidth / 2, m_nHeight / 2));
    if (!m_pGrid)
        return;
    int cx = -1, cy = -1;
    m_pGrid->GetCurrentCell(cx, cy);
    if (CQorGridCell* current = m_pGrid->GetCellPointer(cx, cy))
        if (current != this)
            current->HideFocus();
    m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    // With an active cell its editor or list has the focus; giving it to the grid window would
    // take it away.
    if (m_pGrid->GetGridWnd() && m_pGrid->GetGridWnd()->GetSafeHwnd() && !s_pActiveCell)
        m_pGrid->GetGridWnd()->SetFocus();
    if (I_Ext().edit && I_Ext().edit->GetSafeHwnd()) {
        I_Ext().edit->SetFocus();
        I_Ext().edit->SetActiveWindow();
    }
}

// Saves the style and sets the frame bits as EditLine does, with the same guard against saving
// twice. Without a main DC the change is just marked for a later draw.
void CQorGridCell::ShowFocus()
{
    if (!(m_nStyle & QGS_FOCUSFRAME) || IsFlagSet(QGF_FOCUSFRAME))
        return;
    I_Extra().savedStyle = m_nStyle;
    SetFlag(QGF_FOCUSFRAME, true);
    m_nStyle |= 0x3F;
    SetFlag(QGF_CHANGED, true);
    if (m_pGrid && m_pGrid->GetMainDC())
        I_Repaint();
}

// Ends whatever is open in the cell, then takes off the frame. A refused edit does not stop it:
// the frame, the notice to the grid and the focus flag are handled all the same.
void CQorGridCell::HideFocus()
{
    if (I_Ext().comboBox) {
        // The selection lives in the window, so it has to be read before CloseComboBox destroys
        // it.
        if (I_Ext().comboBox->GetSafeHwnd())
            I_Extra().curSel = (int)I_Ext().comboBox->SendMessage(CB_GETCURSEL);
        CloseComboBox();
    }
    if (I_Ext().edit)
        CloseEdit(false);
    if (IsFlagSet(QGF_FOCUSFRAME)) {
        SetFlag(QGF_FOCUSFRAME, false);
        m_nStyle = I_Ext().savedStyle;
        SetFlag(QGF_CHANGED, true);
        if (m_pGrid && m_pGrid->GetMainDC())
            I_Repaint();
    }
    if (m_pGrid)
        m_pGrid->GridKillFocus(nullptr, m_nX, m_nY);
    SetFlag(QGF_FOCUS, false);
}

// Returns 1 when the key is used up and 0 when it may go on to the focused control. The order of
// the tests matters, since an earlier one can return before a later one sees the key.
int CQorGridCell::ProcessCellMessage(MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || !m_pGrid)
        return 0;
    SetFlag(QGF_EDIT_ENTER, false);
    const UINT key = (UINT)msg->wParam;
    CQorGrid* grid = m_pGrid;
    const bool treeRow = grid->GetTreeMode() && m_nX == 0;
    const bool editCell = (m_nStyle & QGS_EDIT) != 0;

    // No return here: F2 goes on through the tests below.
    if (key == VK_F2 && grid->GetAutoEditTreeLabelsEnabled() && (m_nStyleEx & QGSX_TREECELL) && ValidTreeItem())
        grid->EditTreeLabel(m_pTreeItem->id);
    if (key == VK_TAB) {
        grid->SwitchFocus(m_nX, m_nY);
        return 1;
    }
    if (key == VK_RETURN) {
        if (!I_Ext().edit && editCell) {
            EditLine();
            return 1;
        }
        // Moving the focus to the grid window is what ends the edit, by way of OnKillEditFocus. In
        // a multi-line cell outside the tree row, Enter falls through to the editor as a line
        // break.
        if (IsFlagSet(QGF_EDITING) && ((m_nStyleEx & QGSX_SINGLELINE) || treeRow)) {
            if (treeRow)
                EndEditLabel();
            SetFlag(QGF_EDIT_ENTER, true);
            SetFocus();
            if (CWnd* host = grid->GetGridWnd())
                if (host->GetSafeHwnd())
                    host->SetFocus();
            return 1;
        }
    }
    // With an editor open, Delete has to reach it to remove characters there.
    if (key == VK_DELETE && !s_pOpenEdit) {
        grid->DeleteSelection(m_nX, m_nY);
        grid->GridKeyPressed(m_nX, m_nY, key);
        return 1;
    }
    // Ctrl: only the letter keys and Insert. VK_NUMPAD3, VK_F7 and VK_F9 have
    // the codes of the small letters and are no clipboard keys.
    if (::GetAsyncKeyState(VK_CONTROL) & 0x8000) {
        if (key == 'C' || key == VK_INSERT) {
            grid->BeginCopy(m_nX, m_nY);
            return 1;
        }
        if (key == 'V') {
            grid->InsertCopy(m_nX, m_nY);
            return 1;
        }
        if (key == 'X') {
            grid->BeginCopy(m_nX, m_nY);
            grid->DeleteSelection(m_nX, m_nY);
            return 1;
        }
    }
    if (::GetAsyncKeyState(VK_SHIFT) & 0x8000) {
        if (key == VK_INSERT)
            grid->InsertCopy(m_nX, m_nY);
        else if (key == VK_DELETE) {
            grid->BeginCopy(m_nX, m_nY);
            grid->DeleteSelection(m_nX, m_nY);
        }
        // With Shift down, any key that gets this far is used up in a cell that is neither
        // editable nor a tree label, so Shift with an arrow does not move the current cell.
        if (!editCell && !treeRow)
            return 1;
    }
    // In an open editor or list the arrow keys move the caret or the selection, so the grid gets
    // them just when neither is open.
    if (!I_Ext().edit && !s_pOpenEdit && !I_Ext().comboBox) {
        if (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) {
            if (key == VK_UP)
                grid->GridKeyUp(m_nX, m_nY);
            else if (key == VK_DOWN)
                grid->GridKeyDown(m_nX, m_nY);
            else if (key == VK_LEFT)
                grid->GridKeyLeft(m_nX, m_nY);
            else
                grid->GridKeyRight(m_nX, m_nY);
            grid->GridKeyPressed(m_nX, m_nY, key);
            return 1;
        }
    }
    if (I_Ext().comboBox && I_Ext().comboBox->GetSafeHwnd())
        return I_Ext().comboBox->PreTranslateMessage(msg) ? 1 : 0;
    grid->GridKeyPressed(m_nX, m_nY, key);
    return 0;
}

// Leaves out the part left of the label: 20 per level, 18 or with an icon 34, and 16 more for a
// check box. Level 2 with icon and check box starts 40 + 34 + 16 = 90 from the cell's left edge.
CRect CQorGridCell::I_LabelRect() const
{
    CRect rect = I_ControlRect();
    const int level = m_pTreeItem ? m_pTreeItem->level : 0;
    rect.left += level * 20 + ((m_nStyleEx & QGSX_TREEICON) ? 34 : 18);
    if (m_nStyleEx & QGSX_TREECHECK)
        rect.left += 16;
    return rect;
}

// Opens the editor over a tree item's label, with the text from the item and not from m_Text. The
// steps and the clean-up after a failed Create follow EditLine.
void CQorGridCell::EditLabel()
{
    if (!m_pGrid || (m_nStyle & QGS_READONLY) || !ValidTreeItem())
        return;
    CRect rect = I_LabelRect();
    // Comes before the insets, which depend on the frame bits it may set.
    ShowFocus();
    if (I_Ext().edit)
        return;
    CWnd* host = m_pGrid->GetGridWnd();
    if (!host || !host->GetSafeHwnd())
        return;
    rect.left += (m_nStyle & QGS_INNER_LEFT) ? 3 : (m_nStyle & QGS_FRAME_LEFT) ? 1 : 0;
    rect.right -= (m_nStyle & QGS_INNER_RIGHT) ? 3 : (m_nStyle & QGS_FRAME_RIGHT) ? 1 : 0;
    rect.top += (m_nStyle & QGS_INNER_TOP) ? 3 : (m_nStyle & QGS_FRAME_TOP) ? 2 : 0;
    rect.bottom -= (m_nStyle & QGS_INNER_BOTTOM) ? 3 : (m_nStyle & QGS_FRAME_BOTTOM) ? 1 : 0;

    CQorGridEdit* editor = new CQorGridEdit;
    editor->SetParentCell(this);
    editor->SetSpellchecker(m_pGrid->GetSpellChecker());
    I_Extra().edit = editor;
    s_pActiveCell = this;
    s_pOpenEdit = editor;
    SetFlag(QGF_EDIT_MOUSE, false);
    SetFlag(QGF_EDITING, true);
    BeginEdit(m_pGrid);
    const DWORD style = (m_nStyleEx & QGSX_WRAPEDIT) ? (WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL)
                                                     : (WS_CHILD | WS_VISIBLE | ES_AUTOVSCROLL | ES_AUTOHSCROLL);
    if (!editor->Create(style, rect, host, QORGRID_EDIT_ID)) {
        I_Extra().edit = nullptr;
        s_pActiveCell = nullptr;
        s_pOpenEdit = nullptr;
        SetFlag(QGF_EDITING, false);
        m_pGrid->SetInEdit(false);
        delete editor;
        return;
    }
    m_pGrid->SetComboCell(m_nX, m_nY);
    if (I_MakeEditFont())
        editor->SetFont(I_Ext().editFont);
    I_Extra().editBefore = m_pTreeItem->text;
    editor->SetText(m_pTreeItem->text);
    editor->SetFocus();
    m_pGrid->BeginEdit(editor, m_nX, m_nY);
    CRect screen = rect;
    host->ClientToScreen(&screen);
    s_ActiveRect = screen;
    I_InstallMouseHook();
}

// Copies the accepted text into the tree item but leaves the editor open; I_TakeEdit removes it
// later. A refused text changes nothing here.
void CQorGridCell::EndEditLabel()
{
    if (!I_Ext().edit || !I_Ext().edit->GetSafeHwnd())
        return;
    const CString text = I_Ext().edit->GetText();
    if (!I_EditAccepted(text))
        return;
    I_RemoveMouseHook();
    if (s_pActiveCell == this)
        s_pActiveCell = nullptr;
    // The item is tested again, as it may no longer be valid by the time the edit ends.
    if (ValidTreeItem()) {
        m_pTreeItem->text = text;
        SetFlag(QGF_CHANGED, true);
    }
}

void CQorGridCell::SetCornerColors(COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft, COLORREF bottomRight)
{
    // Has to come first: the corner settings may not exist yet, as the null test in GetCornerWidth
    // shows.
    CornerConfig();
    I_Ext().corners->topLeft = topLeft;
    I_Ext().corners->topRight = topRight;
    I_Ext().corners->bottomLeft = bottomLeft;
    I_Ext().corners->bottomRight = bottomRight;
    SetFlag(QGF_CHANGED, true);
}

void CQorGridCell::GetCornerColors(COLORREF& topLeft, COLORREF& topRight, COLORREF& bottomLeft,
                                   COLORREF& bottomRight)
{
    CornerConfig();
    topLeft = I_Ext().corners->topLeft;
    topRight = I_Ext().corners->topRight;
    bottomLeft = I_Ext().corners->bottomLeft;
    bottomRight = I_Ext().corners->bottomRight;
}

void CQorGridCell::SetCornerWidth(int width)
{
    CornerConfig();
    I_Ext().corners->size = width;
    SetFlag(QGF_CHANGED, true);
}

// Being const, it does not call CornerConfig and answers 0 for a cell without corner settings.
int CQorGridCell::GetCornerWidth() const
{
    return I_Ext().corners ? I_Ext().corners->size : 0;
}
