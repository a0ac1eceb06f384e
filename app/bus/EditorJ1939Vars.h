// CEditorJ1939Vars: the modal editor of a project's SAE J1939 block: the
// NAME fields and start address in a two-column grid, the parameter groups
// of the Tx and Rx groups with their variables in a tree grid (the working
// copy lives in the grid's lines and their attributes). OK builds the
// staging list from the grid; only a list that passes the checks of
// CJ1939Config goes into the project block, together with the NAME fields.
// m_bChanged tells the caller whether a NAME field or the list really
// changed (the caller then marks the project modified).
#pragma once
#include "ColorBkDialog.h"
#include "J1939Config.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "ProjectFile.h"
#include "XButton.h"

class CQorAppSettings;

class CEditorJ1939Vars : public CColorBkDialog
{
public:
    enum
    {
        IDD = 242,
        IDC_NAMEPLACE = 1128,
        IDC_VARPLACE = 1129,
        IDC_NAMEGRID = 3100,
        IDC_VARGRID = 3101,
        IDB_LOGO = 165,
        IDI_GROUP = 246,
        IDI_PGN = 247,
        IDI_VAR = 248,
        IDM_PANES = 153,
        SUBMENU_EDIT = 10,
        ID_EDIT_PGN = 32817,
        ID_REQUEST_NAME = 20033,
        BAND_HEIGHT = 70,
    };
    // The setting that holds the web address of the NAME request.
    static const wchar_t* const SETTING_NAME_URL;

    CEditorJ1939Vars(CProjectFile::SAEJ1939& block, CQorAppSettings* settings = nullptr, CWnd* parent = nullptr);
    ~CEditorJ1939Vars() override;

    bool m_bChanged;

    // The grid's reports and the commands (the handlers and tests call these).
    void OnGridButtonClick(int x, int y);
    void OnEditPgn(int line);
    void OnRequestSaeName();
    CListGrid& GetNameGrid() { return m_NameGrid; }
    CListGrid& GetVarGrid() { return m_VarGrid; }
    CString GetAttrib(int y, LPCWSTR key) { return m_VarGrid.GetUserAttrib(0, y, key); }
    int GetNameRowLine(int row) const { return row >= 0 && row < CJ1939Config::NAME_ROWS ? m_nNameRows[row] : -1; }
    // The staging list the grid gives (the caller owns the records).
    void BuildList(CNoxArray<CJ1939Config::PGN*>& list);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The parameter-group dialog on the record's values; false on cancel.
    virtual bool EditPgnValues(CJ1939Config::PGN& pgn);
    // Opens the web address with the shell.
    virtual void OpenAddress(const CString& address);

    CString T(const CString& text);
    void BuildNameGrid();
    void FillNameGrid();
    void ReadNameGrid(CProjectFile::SAEJ1939& work);
    void BuildVariableGrid();
    UINT AddPgnLine(CJ1939Config::PGN* pgn, bool askUser);
    void AddVariableLine(CJ1939Config::SDN* sdn, UINT pgnItem, bool isNew);
    void ReadPgnLine(int line, CJ1939Config::PGN& pgn);

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnGridButtonClickMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridRButtonDownMsg(WPARAM, LPARAM lParam);
    afx_msg void OnEditPgnCommand();
    afx_msg void OnRequestSaeNameCommand();

    CStatic m_NamePlace;
    CStatic m_VarPlace;
    CXButton m_Cancel;
    CXButton m_OK;
    CNoxMainAppWindow m_AppArea;
    CBitmap m_Logo;
    CListGrid m_NameGrid;
    CListGrid m_VarGrid;
    CStringArray m_aTitles;
    CProjectFile::SAEJ1939& m_J1939;
    CQorAppSettings* m_pSettings;
    CJ1939Config m_Config;
    int m_nNameRows[CJ1939Config::NAME_ROWS];
    UINT m_nTxItem;
    UINT m_nRxItem;
    int m_nContextLine;
    HICON m_hIconGroup;
    HICON m_hIconPgn;
    HICON m_hIconVar;
};
