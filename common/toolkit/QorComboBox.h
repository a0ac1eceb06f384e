// CQorComboBox: a combo box with an edit field that keeps its own copy of
// all items. Made a search combo, it filters its drop-down list while the
// user types: only the items matching the typed text followed by "*"
// (ignoring case; a "*" typed by the user stays a wildcard) are listed, and
// the list grows to show all of them at once. Opening the list with the
// mouse lists every item again. Item data and the selection of a search
// combo belong to the full item list, not to the filtered list.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxFlags.h"

class CMN_API CQorComboBox : public CComboBox
{
public:
    enum
    {
        OPT_SEARCHCOMBO = 0x1,
        OPT_DROPPED = 0x2,
    };

    CQorComboBox();
    ~CQorComboBox() override;

    void MakeSearchCombo() { m_Options.Set(OPT_SEARCHCOMBO); }
    // Into the list at index (-1 appends); the items follow the list.
    int InsertString(int index, CString text);
    void ResetContent();
    // A search combo: the index in the items of the selected entry, -1 for none.
    int GetCurSel();
    // A search combo keeps the data by item index; a negative index stores nothing.
    int SetItemData(int index, DWORD data);
    DWORD GetItemData(int index);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnCbnEditupdate();
    afx_msg void OnCbnDropdown();
    afx_msg void OnCbnCloseup();
    void I_FilterDropdown(CString text);

    CNoxFlags m_Options;
    CNoxArray<CString> m_Items;
    CNoxArray<DWORD, DWORD> m_ItemData;
};
