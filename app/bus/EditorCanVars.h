// CEditorCanVars: the modal editor of a project's standard CAN messages and
// of the variables in their data fields, one tab per direction. It works on
// the working lists of a CCanMessageList read from the project's CAN
// message rows when it opens; OK checks the lists and writes the rows back
// in one pass, Cancel leaves the project's rows as they were.
//
// The grid (control 80009) reports to the dialog through its posted
// messages; every message box goes through the dialog seam, the message
// dialog and the CAN library dialog through the two virtual calls below.
#pragma once
#include "CanLibraryDlg.h"
#include "CanMessageList.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "ProjectFile.h"
#include "RyTabCtrl.h"
#include "XButton.h"

class CQorAppSettings;

class CEditorCanVars : public CColorBkDialog
{
public:
    enum
    {
        IDD = 168,
        IDC_TAB = 1031,
        IDC_GRIDPLACE = 1009,
        IDC_NEW_MESSAGE = 1032,
        IDC_LIBRARY = 1037,
        IDC_GRID = 80009,
        IDB_LOGO = 164,
        IDB_DELETE = 171,
        IDB_EDIT = 172,
        IDB_STORE = 173,
        BAND_HEIGHT = 70,
        COLUMNS = 5,
    };

    // rows: the project's CAN message rows, read when the dialog opens and
    // written by OK. settings: the program's settings (the CAN library's
    // path), may be null.
    explicit CEditorCanVars(CProjectFile::CANMESSAGES& rows, CQorAppSettings* settings = nullptr,
                            CWnd* parent = nullptr);
    ~CEditorCanVars() override;

    // 1 once OK has stored the lists into the project.
    BYTE m_bChanged;

    // The grid's reports (the message handlers and tests call these).
    void OnGridLButtonUp(int x, int y);
    void OnGridComboChange(int x, int y, int selection);
    void OnGridControlCell(int x, int y, bool edited, const CString& text);
    void OnNewMessage();
    void OnCanLibrary();
    void SelectTab(int tab);

    CCanMessageList& GetLists() { return m_Lists; }
    CListGrid& GetGrid() { return m_Grid; }
    CNoxMainAppWindow& GetBand() { return m_Band; }
    int GetSelectedTab();
    CString GetCell(int x, int y);
    CString GetAttrib(int y, LPCWSTR key) { return m_Grid.GetUserAttrib(0, y, key); }
    // The text of the message rows, as FillGrid writes it.
    CString MessageRowText(const CCanMessageList::CANMSG& message);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The message dialog on message; false when the user cancelled.
    virtual bool EditMessageValues(CCanMessageList::CANMSG& message);
    // The CAN library dialog in its picking mode (false on cancel) and in
    // its storing mode.
    virtual bool PickLibraryVariables(CNoxArray<CCanLibraryDlg::LIB_CAN_MSG>& picked);
    virtual void StoreLibraryVariable(const CCanLibraryDlg::LIB_CAN_MSG& variable);

    CString T(const CString& text);
    bool AskYesNo(const CString& text);
    void ShowMessage(const CString& text, UINT icon);
    void FillGrid();
    void AddMessageRow(const CCanMessageList::CANMSG& message, int index);
    void AddVariableRow(const CCanMessageList::CANVAR& variable, int index);
    void AddNewVariableRow(DWORD id);
    bool CurrentTx();

    DECLARE_MESSAGE_MAP()
    afx_msg void OnTabSelChange(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnGridLButtonUpMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridComboChangeMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridControlCellMsg(WPARAM, LPARAM lParam);

    CXButton m_Cancel;
    CXButton m_OK;
    CXButton m_NewMessage;
    CXButton m_Library;
    CBitmap m_bmpLogo;
    CNoxMainAppWindow m_Band;
    CListGrid m_Grid;
    CStatic m_GridPlace;
    CStringArray m_aTitles;
    CStringArray m_aValues;
    CProjectFile::CANMESSAGES& m_Rows;
    CQorAppSettings* m_pSettings;
    CCanMessageList m_Lists;
    CNoxTabCtrl m_Tab;
    int m_nColumns;
    CString m_strExtended, m_strCycle, m_strYes, m_strNo, m_strNewTx, m_strNewRx, m_strNewVariable;
    CBitmap m_bmpDelete;
    CBitmap m_bmpEdit;
    CBitmap m_bmpStore;
};
