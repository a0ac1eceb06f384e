// CCanOpenAddEntryDlg: the modal dialog "CanOpen: Neuen Eintrag anlegen" in
// which the user defines a user entry of the CANopen dictionary: index
// (0x2000 to 0xFFFF), name, kind (Variable, Array, Struct), number of
// sub-entries and their data type. The caller presets the fields and reads
// the results after OK; building the entry is the editor's work.
#pragma once
#include "ColorBkDialog.h"
#include "NoxArray.h"
#include "XButton.h"

class CQorAppSettings;

class CCanOpenAddEntryDlg : public CColorBkDialog
{
public:
    enum
    {
        IDD = 262,
        IDC_INDEX = 1147,
        IDC_NAME = 1073,
        IDC_KIND = 1150,
        IDC_COUNT = 1148,
        IDC_TYPE = 1061,
    };
    struct ENTRY_VALUES
    {
        CString name;
        int kind = 0;
        int type = 8;
        int count = 1;
    };

    CCanOpenAddEntryDlg(WORD index, ENTRY_VALUES values, CWnd* parent = nullptr, CQorAppSettings* settings = nullptr);

    int m_nResultIndex = 0;
    CString m_strResultName;
    WORD m_wResultType = 0;
    int m_nResultCount = 0;
    int m_nResultKind = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString Translate(const CString& text);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();

    WORD m_wIndex;
    ENTRY_VALUES m_Preset;
    CStringArray m_aTypeNames;
    CNoxArray<WORD> m_aTypeCodes;
    CXButton m_btnCancel;
    CXButton m_btnOK;
    CQorAppSettings* m_pSettings;
};
