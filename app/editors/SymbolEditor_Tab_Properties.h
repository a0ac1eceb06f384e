// CSymbolEditor_Tab_Properties: the "Eigenschaften" page of the symbol
// editor. The list on the left holds the working symbol's properties (the
// parameters every placed instance carries), each line with a rename and a
// delete picture; the fields on the right edit the chosen property: type
// (bool or int), initial value, range and description. Numbers are typed
// in decimal, or hexadecimal with "0x" or a trailing "h", or binary with
// "0b"; the range checks and the storing read them the same way, and the
// fields show them as four hexadecimal digits.
#pragma once
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "QorEdit.h"
#include "SymbolContainer.h"

class IMainWindow;

class CSymbolEditor_Tab_Properties : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditor_Tab_Properties)
public:
    enum
    {
        IDD = 189,
        IDC_GRID_HOST = 1002,
        IDC_NEW = 1060,
        IDC_TYPE = 1061,
        IDC_DESC = 1062,
        IDC_INIT_VALUE = 1063,
        IDC_BOOL_INIT = 1064,
        IDC_MIN = 1065,
        IDC_MAX = 1066,
        IDC_GRID = 80013,
        IDB_RENAME = 172,
        IDB_DELETE = 171,
    };

    CSymbolEditor_Tab_Properties();
    ~CSymbolEditor_Tab_Properties() override;

    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);

    // No property chosen.
    void SelectNone();
    // Shows and enables the fields as the type and the choice require.
    void UpdateFields();
    // The list filled again from the symbol; nothing is chosen afterwards.
    void RefreshList();
    // The chosen property put into the fields (nothing stored meanwhile).
    void ShowProperty();
    // All fields taken over into the chosen property.
    void StoreFields();

    // Buttons and grid cells.
    void OnNew();
    void OnRename();
    void OnDelete();

    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
    IMainWindow* m_pMain;

    CListBox m_GridHost;
    CButton m_New;
    CComboBox m_Type;
    CComboBox m_BoolInit;
    CQorEdit m_InitValue;
    CQorEdit m_Min;
    CQorEdit m_Max;
    CQorEdit m_Desc;
    CListGrid m_Grid;
    CStringArray m_GridNames;
    CStringArray m_GridValues;
    CBitmap m_bmpRename;
    CBitmap m_bmpDelete;
    CSymbolContainer::PROPERTY* m_pSelected;
    int m_nSelectedLine;
    bool m_bLoading;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnNewClicked();
    afx_msg void OnTypeChange();
    afx_msg void OnFieldChange();
    afx_msg void OnInitValueChange();
    afx_msg void OnMinChange();
    afx_msg void OnMaxChange();
    afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);

    bool I_HasSymbol() const;
    CString I_Translate(const CString& text);
    // A message about a field's range: "Gültig von: low - high".
    void I_RangeMessage(int low, int high);
    // The checks of a new or changed name; skipLine is the line of the
    // property being renamed (-1 none). False after the warning.
    bool I_CheckName(const CString& name, int skipLine);
    static CString I_Hex(int value);
};
