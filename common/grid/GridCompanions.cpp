/*
 * Passes mouse, key and change messages from the windows opened over a grid cell back to that cell
 * and its grid. The list runs its own handling first and then calls the grid's hooks, while the
 * combo box hands on Tab and a changed selection. The editor first checks a press against what
 * NoteOpening stored, then lets the edit field act, and last decides by key whether to close the
 * edit, call the grid or let the key through. The back-pointers may be null and are tested before
 * use.
 */
#include "GridCompanions.h"
#include "QorGrid.h"
#include <cstdlib>

namespace {
bool KeyDown(int key)
{
    // The high bit means held down. GetKeyState answers for the moment of the message being
    // handled, not for the keyboard's present state.
    return (::GetKeyState(key) & 0x8000) != 0;
}
} // namespace

// ---- CGridListBox ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGridListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CGridListBox::OnLButtonDown(UINT flags, CPoint point)
{
    // Default passes the current message to the list box, so the list has already dealt with the
    // press when the grid's hook runs. The other four mouse handlers keep the same order.
    Default();
    if (m_pGrid)
        m_pGrid->ListBoxLButtonDown(flags, point, this);
}

void CGridListBox::OnRButtonDown(UINT flags, CPoint point)
{
    Default();
    if (m_pGrid)
        m_pGrid->ListBoxRButtonDown(flags, point, this);
}

void CGridListBox::OnLButtonUp(UINT flags, CPoint point)
{
    Default();
    if (m_pGrid)
        m_pGrid->ListBoxLButtonUp(flags, point, this);
}

void CGridListBox::OnRButtonUp(UINT flags, CPoint point)
{
    Default();
    if (m_pGrid)
        m_pGrid->ListBoxRButtonUp(flags, point, this);
}

void CGridListBox::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    if (m_pGrid)
        m_pGrid->ListBoxMouseMove(flags, point, this);
}

// ---- CQorGridCombo --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQorGridCombo, CComboBox)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelchange)
END_MESSAGE_MAP()

BOOL CQorGridCombo::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && m_pOwner) {
        if (CQorGrid* grid = m_pOwner->GetParent()) {
            grid->CloseComboByTimer(m_pOwner->GetX(), m_pOwner->GetY());
            // TRUE swallows the Tab. Without an owner cell or its grid it takes the ordinary route
            // below.
            return TRUE;
        }
    }
    return CComboBox::PreTranslateMessage(msg);
}

void CQorGridCombo::OnSelchange()
{
    if (m_pOwner && m_pOwner->GetCBPointer())
        m_pOwner->SelChangeCombo();
}

// ---- CQorGridEdit ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQorGridEdit, CQorEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BOOL CQorGridEdit::OnChange()
{
    BOOL result = CQorEdit::OnEnChange();
    if (m_pParentCell)
        m_pParentCell->NotifyEditChange();
    // With ON_CONTROL_REFLECT_EX this value decides whether the parent window gets EN_CHANGE too:
    // FALSE lets it through, TRUE stops it here.
    return result;
}

// No context menu over the editor: the right click goes to the grid.
void CQorGridEdit::OnContextMenu(CWnd*, CPoint) {}

// Must run while the message that opened the editor is still the current one, because time and
// position are taken from it.
void CQorGridEdit::NoteOpening()
{
    m_bOpenedByPress = ::GetKeyState(VK_LBUTTON) < 0;
    m_nOpenTime = (DWORD)::GetMessageTime();
    const DWORD pos = ::GetMessagePos();
    // Screen coordinates are negative left of or above the primary monitor; the cast turns 0xFFF6
    // into -10 rather than 65526.
    m_OpenPoint.x = (short)LOWORD(pos);
    m_OpenPoint.y = (short)HIWORD(pos);
}

BOOL CQorGridEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd != m_hWnd)
        return CWnd::PreTranslateMessage(msg);
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK) {
        // The second press of the double click that opened the editor.
        const bool second = m_bOpenedByPress && msg->time - m_nOpenTime <= ::GetDoubleClickTime() &&
                            std::abs(msg->pt.x - m_OpenPoint.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) &&
                            std::abs(msg->pt.y - m_OpenPoint.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK);
        // Cleared by the first press of either outcome, so a later click places the caret as
        // usual.
        m_bOpenedByPress = false;
        if (second) {
            SetSel(0, -1);
            // Passing the press on would set the caret and lose the selection.
            return TRUE;
        }
    }
    // The edit field's own handling (suggestions, spell check) comes first.
    // It may turn a Tab into Enter for its list; the key table below reads
    // the key as it was pressed.
    const WPARAM pressed = msg->wParam;
    if (CQorEdit::PreTranslateMessage(msg))
        return TRUE;
    if (msg->message == WM_KEYDOWN)
        msg->wParam = pressed;
    if (msg->message == WM_RBUTTONDOWN || msg->message == WM_CONTEXTMENU) {
        if (m_pParentCell && m_pParentCell->GetParent())
            m_pParentCell->GetParent()->GridRButtonDown(0, CPoint(0, 0), m_pParentCell->GetX(),
                                                        m_pParentCell->GetY());
        return TRUE;
    }
    // CQorEdit has had its turn above, so from here on unhandled messages go straight to CWnd.
    if (msg->message != WM_KEYDOWN)
        return CWnd::PreTranslateMessage(msg);
    const UINT key = (UINT)msg->wParam;
    if (!m_pParentCell) {
        if (key == VK_TAB)
            return TRUE;
        return CWnd::PreTranslateMessage(msg);
    }
    CQorGridCell* cell = m_pParentCell;
    CQorGrid* grid = cell->GetParent();
    const int x = cell->GetX(), y = cell->GetY();
    const ULONGLONG styleEx = cell->GetStyleEx();
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);

    switch (key) {
    case VK_TAB:
        if (cell->IsEditSuggestion()) {
            CSuggestionList* list = m_pSuggestionList;
            if (list && list->GetSafeHwnd()) {
                list->HandleKeys(VK_RETURN);
                if (list->GetFrame()->GetSafeHwnd())
                    list->GetFrame()->ShowWindow(SW_HIDE);
            }
            cell->CloseEditByTab();
        } else if (grid && grid->GetAllowTabInEdit() && !(styleEx & 0x80000ULL)) {
            // The tab goes to the end of the text, wherever the caret was. The length is read
            // again afterwards because the text has grown, say from 5 to 6.
            int end = GetWindowTextLength();
            SetSel(end, end);
            ReplaceSel(L"\t", FALSE);
            end = GetWindowTextLength();
            SendMessage(EM_SETSEL, (WPARAM)end, (LPARAM)end);
            SendMessage(EM_SCROLLCARET);
        } else {
            cell->CloseEditByTab();
        }
        return TRUE;
    case VK_RETURN:
        if ((styleEx & 0x2ULL) || (styleEx & 0x100000000000ULL) || ctrl) {
            // EditCloseEnter can refuse; Enter then reaches the edit field like any other key.
            if (cell->EditCloseEnter()) {
                cell->CloseEdit(false);
                return TRUE;
            }
        }
        return CWnd::PreTranslateMessage(msg);
    case VK_ESCAPE:
        if (cell->EditEscape()) {
            cell->CloseEdit(false);
            return TRUE;
        }
        return CWnd::PreTranslateMessage(msg);
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        // The cell hears of the arrow before the caret moves, and the edit field still gets the
        // key.
        cell->EditNotify(key);
        return CWnd::PreTranslateMessage(msg);
    default:
        break;
    }
    if (!grid)
        return CWnd::PreTranslateMessage(msg);
    if (ctrl) {
        if (key == 'C' || key == 'c' || key == VK_INSERT) {
            grid->BeginCopy(x, y);
            return TRUE;
        }
        if (key == 'V' || key == 'v') {
            grid->InsertCopy(x, y);
            return TRUE;
        }
        if (key == 'X' || key == 'x') {
            // The copy has to come before the deletion, which would otherwise leave nothing to
            // copy.
            grid->BeginCopy(x, y);
            grid->DeleteSelection(x, y);
            return TRUE;
        }
        grid->GridKeyPressed(x, y, key);
        return CWnd::PreTranslateMessage(msg);
    }
    if (shift) {
        if (key == VK_INSERT) {
            grid->InsertCopy(x, y);
            return TRUE;
        }
        if (key == VK_DELETE) {
            grid->BeginCopy(x, y);
            grid->DeleteSelection(x, y);
            return CWnd::PreTranslateMessage(msg);
        }
    }
    // Remaining keys are reported to the grid and still reach the edit field, so typing works
    // normally.
    grid->GridKeyPressed(x, y, key);
    return CWnd::PreTranslateMessage(msg);
}

// ---- CCellButton ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCellButton, CButton)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CCellButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // TRUE ends the cursor handling, so no default processing replaces the arrow.
    return TRUE;
}
