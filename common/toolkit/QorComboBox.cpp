/*
 * Keeps a full copy of the items beside the control's own list, so the visible list can be emptied
 * and refilled while the user types. An edit refills it with the matches, and opening it with the
 * left mouse button down refills it with everything. Calls qualified with CComboBox change the
 * visible list alone; the class's own InsertString and ResetContent change the copy as well.
 */
#include "QorComboBox.h"
#include "StringHelper.h"

BEGIN_MESSAGE_MAP(CQorComboBox, CComboBox)
    ON_CONTROL_REFLECT(CBN_EDITUPDATE, OnCbnEditupdate)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, OnCbnDropdown)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCbnCloseup)
END_MESSAGE_MAP()

CQorComboBox::CQorComboBox() {}

CQorComboBox::~CQorComboBox()
{
    m_Items.RemoveAll();
    m_ItemData.RemoveAll();
}

int CQorComboBox::InsertString(int index, CString text)
{
    int result = CComboBox::InsertString(index, text);
    if (index == -1) {
        m_Items.Add(text);
    } else if (result >= 0) {
        // The items keep every entry in list order: the text goes in at the
        // same place, and stored data moves on with its item.
        int at = index < m_Items.GetSize() ? index : m_Items.GetSize();
        m_Items.InsertAt(at, text);
        // The data may be shorter than the items, since missing entries read as 0. Inserting at 1
        // turns {0, 11, 22} into {0, 0, 11, 22}.
        if (at < m_ItemData.GetSize())
            m_ItemData.InsertAt(at, 0);
    }
    return result;
}

void CQorComboBox::ResetContent()
{
    CComboBox::ResetContent();
    m_Items.RemoveAll();
    m_ItemData.RemoveAll();
}

int CQorComboBox::GetCurSel()
{
    if (!m_Options.IsSet(OPT_SEARCHCOMBO))
        return CComboBox::GetCurSel();
    CString text;
    int selected = CComboBox::GetCurSel();
    if (selected >= 0 && CComboBox::GetLBTextLen(selected) >= 0)
        CComboBox::GetLBText(selected, text);
    // The list index is of no use while filtered, so the entry is found by its text. With equal
    // texts the first item is returned.
    for (int i = 0; i < m_Items.GetSize(); ++i)
        if (m_Items[i] == text)
            return i;
    return -1;
}

int CQorComboBox::SetItemData(int index, DWORD data)
{
    if (!m_Options.IsSet(OPT_SEARCHCOMBO))
        return CComboBox::SetItemData(index, data);
    if (index < 0)
        return index;
    // Fills the gap with zeros: storing at index 2 in empty data leaves three entries.
    while (m_ItemData.GetSize() < index + 1)
        m_ItemData.Add(0);
    m_ItemData.SetAt(index, data, false);
    return index;
}

DWORD CQorComboBox::GetItemData(int index)
{
    if (!m_Options.IsSet(OPT_SEARCHCOMBO))
        return (DWORD)CComboBox::GetItemData(index);
    if (index < 0 || index >= m_ItemData.GetSize())
        return 0;
    return m_ItemData[index];
}

void CQorComboBox::OnCbnEditupdate()
{
    CString text;
    GetWindowText(text);
    if (m_Options.IsSet(OPT_SEARCHCOMBO))
        I_FilterDropdown(text);
    // Opening and refilling the list changed the edit field: the typed
    // text goes back, the caret behind it.
    SetWindowText(text);
    SetEditSel(text.GetLength(), -1);
}

void CQorComboBox::I_FilterDropdown(CString text)
{
    // Opening raises CBN_DROPDOWN, whose handler sets OPT_DROPPED, so the next typed character
    // does not open the list again.
    if (!m_Options.IsSet(OPT_DROPPED))
        ShowDropDown(TRUE);
    CString pattern = text + L"*";
    CComboBox::ResetContent();
    int shown = 0;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        if (CStringHelper::IsWildcardmatching(m_Items[i], pattern, true)) {
            CComboBox::InsertString(-1, m_Items[i]);
            ++shown;
        }
    }
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(&info) || !info.hwndList)
        return;
    RECT r;
    ::GetWindowRect(info.hwndList, &r);
    int height = 0;
    // Adds up the listed items only: three of 16 pixels and an edge of 2 give 48 + 8 = 56. Without
    // a match just the edges remain.
    for (int i = 0; i < shown; ++i)
        height += CComboBox::GetItemHeight(i);
    height += 4 * ::GetSystemMetrics(SM_CYEDGE);
    ::SetWindowPos(info.hwndList, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
}

void CQorComboBox::OnCbnDropdown()
{
    // Opened by the keyboard or by the filter: the list stays as it is.
    if (::GetKeyState(VK_LBUTTON) < 0) {
        CString kept;
        GetWindowText(kept);
        SetWindowText(L"");
        CComboBox::ResetContent();
        int select = -1;
        for (int i = 0; i < m_Items.GetSize(); ++i) {
            CComboBox::InsertString(-1, m_Items[i]);
            if (m_Items[i] == kept)
                select = i;
        }
        // Selects the item that stood in the edit field; -1 leaves nothing selected and the field
        // empty.
        CComboBox::SetCurSel(select);
    }
    m_Options.Set(OPT_DROPPED);
}

void CQorComboBox::OnCbnCloseup() { m_Options.Clear(OPT_DROPPED); }
