// The cell's side of its in-place editor and drop-down list: opening the
// editor, closing it by Tab, Enter, Escape or a click, and the focus marks.
#include "QorGridCell.h"
#include "QorGrid.h"
#include <algorithm>

CQorGridEdit* CQorGridCell::EditLine()
{
    if (!m_pGrid || (m_nStyle & QGS_READONLY))
        return nullptr;
    CWnd* host = m_pGrid->GetGridWnd();
    if (!host || !host->GetSafeHwnd())
        return nullptr;
    if (m_pEdit)
        return m_pEdit;
    if (s_pActiveCell && s_pActiveCell != this)
        s_pActiveCell->CloseEdit(true);

    // The cell where it shows at the grid's scroll position, kept off the
    // frozen bands; inside the cell's frame lines.
    CRect rect = GetCellRect();
    int scrollX = 0, scrollY = 0;
    m_pGrid->GetScrollPosition(scrollX, scrollY);
    rect.OffsetRect(IsFlagSet(QGF_FIXED_X) ? 0 : -scrollX, IsFlagSet(QGF_FIXED_Y) ? 0 : -scrollY);
    int frozenRows = 0, frozenLines = 0;
    m_pGrid->GetFrozen(frozenRows, frozenLines);
    int frozenWidth = 0, frozenHeight = 0;
    for (int i = 0; i < frozenRows && i < m_pGrid->GetCols(); ++i)
        frozenWidth += m_pGrid->GetWidthTable().GetAt(m_pGrid->MapDisplayRow(i));
    for (int i = 0; i < frozenLines && i < m_pGrid->GetRows(); ++i)
        frozenHeight += m_pGrid->GetHeightTable().GetAt(m_pGrid->MapDisplayLine(i));
    if (frozenLines > 0 && !IsFlagSet(QGF_FIXED_Y))
        rect.top = std::max((int)rect.top, frozenHeight);
    if (frozenRows > 0 && !IsFlagSet(QGF_FIXED_X))
        rect.left = std::max((int)rect.left, frozenWidth);
    rect.left += (m_nStyle & QGS_INNER_LEFT) ? 3 : (m_nStyle & QGS_FRAME_LEFT) ? 1 : 0;
    rect.right -= (m_nStyle & QGS_INNER_RIGHT) ? 3 : (m_nStyle & QGS_FRAME_RIGHT) ? 1 : 0;
    rect.top += (m_nStyle & QGS_INNER_TOP) ? 3 : (m_nStyle & QGS_FRAME_TOP) ? 2 : 0;
    rect.bottom -= (m_nStyle & QGS_INNER_BOTTOM) ? 3 : (m_nStyle & QGS_FRAME_BOTTOM) ? 1 : 0;

    CQorGridEdit* editor = new CQorGridEdit;
    editor->SetParentCell(this);
    editor->SetSpellchecker(m_pGrid->GetSpellChecker());
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL;
    if (!(m_nStyleEx & QGSX_WRAPEDIT))
        style |= ES_AUTOHSCROLL;
    if (!editor->Create(style, rect, host, QORGRID_EDIT_ID)) {
        delete editor;
        return nullptr;
    }
    m_pEdit = editor;
    s_pActiveCell = this;
    s_pOpenEdit = editor;
    SetFlag(QGF_EDIT_MOUSE, false);
    SetFlag(QGF_EDITING, true);
    m_pGrid->SetInEdit(true);

    delete m_pEditFont;
    m_pEditFont = new CFont;
    LOGFONTW lf = GetCellFont();
    if (m_pLogFont && m_pEditFont->CreateFontIndirect(&lf))
        editor->SetFont(m_pEditFont);
    CString text;
    for (INT_PTR i = 0; i < m_Text.GetSize(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += m_Text.GetAt(i);
    }
    editor->SetWindowText(text);
    editor->SetFocus();
    editor->SetSel(0, -1);
    m_pGrid->BeginEdit(editor, m_nX, m_nY);
    return editor;
}

void CQorGridCell::OnKillEditFocus()
{
    if (!m_pEdit)
        return;
    CQorGridEdit* editor = m_pEdit;
    m_pEdit = nullptr;
    if (s_pOpenEdit == editor)
        s_pOpenEdit = nullptr;
    if (s_pActiveCell == this)
        s_pActiveCell = nullptr;
    CString text;
    if (editor->GetSafeHwnd()) {
        editor->GetWindowText(text);
        editor->SetParentCell(nullptr);
        editor->DestroyWindow();
    }
    delete editor;
    SetFlag(QGF_EDITING, false);
    if (m_pGrid) {
        m_pGrid->SetInEdit(false);
        m_pGrid->SetCellText(m_nX, m_nY, text);
        m_pGrid->GridEditCell(m_nX, m_nY);
    } else {
        m_Text.RemoveAll();
        m_Text.Add(text);
        SetFlag(QGF_CHANGED, true);
    }
}

void CQorGridCell::CloseEdit(bool byMouse)
{
    SetFlag(QGF_EDIT_MOUSE, byMouse);
    if (m_pEdit && !m_pEdit->GetSafeHwnd()) {
        if (s_pOpenEdit == m_pEdit)
            s_pOpenEdit = nullptr;
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    if (!m_pEdit) {
        if (s_pActiveCell == this)
            s_pActiveCell = nullptr;
        return;
    }
    CString text = m_pEdit->GetText();
    if (m_pGrid && text.IsEmpty() && (m_nStyleEx & QGSX_NOTEMPTY) && !m_pGrid->EditException(m_nX, m_nY, 1))
        return;
    if (m_pGrid)
        m_pGrid->EndControlCell(m_nX, m_nY, 2);
    OnKillEditFocus();
}

void CQorGridCell::CloseEditByTab()
{
    SetFlag(QGF_EDIT_TAB, true);
    SetFlag(QGF_EDIT_ENTER, false);
    CloseEdit(false);
    if (m_pGrid)
        m_pGrid->SwitchFocus(m_nX, m_nY);
}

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

void CQorGridCell::NotifyEditChange()
{
    if (m_pGrid && m_pEdit && m_pEdit->GetSafeHwnd()) {
        CString text;
        m_pEdit->GetWindowText(text);
        m_pGrid->GridCellEditInProgress(m_nX, m_nY, text);
    }
}

bool CQorGridCell::IsEditSuggestion()
{
    return m_pEdit && m_pEdit->GetSuggestionsEnabled() && m_pEdit->GetSuggestionListPtr();
}

void CQorGridCell::SelChangeCombo()
{
    if (!m_pComboBox)
        return;
    SetFlag(QGF_CHANGED, true);
    m_nCurSel = (int)m_pComboBox->SendMessage(CB_GETCURSEL);
    s_bComboChanged = true;
    if (m_pGrid)
        m_pGrid->GridComboSelChange(m_nX, m_nY);
}

void CQorGridCell::CloseComboBox()
{
    if (!m_pComboBox)
        return;
    if (s_pActiveCell == this)
        s_pActiveCell = nullptr;
    CComboBox* combo = m_pComboBox;
    m_pComboBox = nullptr;
    if (combo->GetSafeHwnd())
        combo->DestroyWindow();
    delete combo;
    SetFlag(QGF_CHANGED, true);
}

CWnd* CQorGridCell::SetFocus()
{
    SetFlag(QGF_FOCUS, true);
    if (m_pGrid)
        m_pGrid->SetActiveMessageCell(m_nX, m_nY);
    ShowFocus();
    return nullptr;
}

void CQorGridCell::ShowFocus()
{
    if (!(m_nStyle & QGS_FOCUSFRAME) || IsFlagSet(QGF_FOCUSFRAME))
        return;
    m_nSavedStyle = m_nStyle;
    SetFlag(QGF_FOCUSFRAME, true);
    m_nStyle |= 0x3F;
    SetFlag(QGF_CHANGED, true);
}

void CQorGridCell::HideFocus()
{
    SetFlag(QGF_FOCUS, false);
    if (IsFlagSet(QGF_FOCUSFRAME)) {
        SetFlag(QGF_FOCUSFRAME, false);
        m_nStyle = m_nSavedStyle;
        SetFlag(QGF_CHANGED, true);
    }
}

int CQorGridCell::ProcessCellMessage(MSG*)
{
    return 0;
}
