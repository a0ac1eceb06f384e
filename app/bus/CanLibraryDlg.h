// CCanLibraryDlg: the modal dialog that works with CAN message libraries.
// Pick mode: the user opens a group, ticks variables and confirms; the
// ticked variables come back in m_aMessages, Tx first. Store mode: the
// caller fills m_aMessages, the user chooses or creates a group, and OK
// writes the variables into it. In both modes libraries are created,
// opened and imported into, and groups and variables renamed and deleted;
// every change is committed when it is made. The library last opened is
// kept in the setting "Path_CanLib".
//
// The dialog's questions (text lines, yes/no, messages, file dialogs) go
// through the dialog seam, so that a test answers them.
#pragma once
#include "CanLibrary.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxArray.h"
#include "NoxSettings.h"
#include "XButton.h"

class CQorAppSettings;

class CCanLibraryDlg : public CColorBkDialog
{
public:
    enum
    {
        IDD = 176,
        IDC_OPEN = 1039,
        IDC_PATH = 1038,
        IDC_GRIDPLACE = 1009,
        IDC_HINT = 1040,
        IDC_NEW = 1041,
        IDC_IMPORT = 1133,
        IDC_GRID = 80011,
        IDB_DELETE = 171,
        IDB_EDIT = 172,
    };
    struct LIB_CAN_MSG
    {
        CString VarName;
        DWORD MsgID = 0;
        bool Extended = false;
        int Offset = 0;
        int Length = 0;
        bool IsTx = false;
    };

    explicit CCanLibraryDlg(CQorAppSettings* settings = nullptr, CWnd* parent = nullptr);
    ~CCanLibraryDlg() override;

    CNoxArray<LIB_CAN_MSG> m_aMessages;
    bool m_bStoreMode = false;

    // The grid's events, as the grid reports them (also for tests).
    void OnGridLButtonDown(int x, int y);
    void OnGridLButtonDblClk(int x, int y);
    CListGrid& GetGrid() { return m_Grid; }
    int GetView() const { return m_nView; }
    const CString& GetLibPath() const { return m_strLibPath; }
    const CString& GetGroup() const { return m_strGroup; }
    // The text of a grid line's cell, its TYPE and its check box.
    CString GetCell(int x, int y);
    CString GetLineType(int y);
    // The identifier as the variable view shows it.
    static CString FormatId(DWORD id, bool extended);

    void CreateLibrary();
    void OpenLibrary();
    // The library just created or opened becomes the dialog's and the setting's.
    void UseLibrary(const CString& path);
    void ImportExf();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The questions of the dialog, through the dialog seam.
    bool AskText(const CString& title, const CString& prompt, CString& text);
    bool AskYesNo(const CString& text);
    void ShowMessage(const CString& text, const CString& caption, UINT icon);
    CString AskFile(bool open, const CString& extension, const CString& filter, DWORD flags);

    CString Translate(const CString& text);
    void RefreshLibrary();
    void ShowView();
    void FillGroupList();
    void FillGroupContent();
    // The Tx and the Rx heading of the group's variables; m_nRxHeadLine
    // the line of the Rx heading.
    void AddDirectionHeadings();
    bool CreateGroup();
    void RenameGroup(int line);
    void DeleteGroup(int line);
    void RenameVariable(int line);
    void DeleteVariable(int line);
    void StoreMessages();
    void CollectSelection();

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnGridLButtonDownMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridLButtonDblClkMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridRButtonUpMsg(WPARAM, LPARAM) { return 0; }

    CXButton m_Open;
    CEdit m_Path;
    CStatic m_GridPlace;
    CStatic m_Hint;
    CXButton m_Cancel;
    CXButton m_OK;
    CXButton m_New;
    CXButton m_Import;
    CListGrid m_Grid;
    CStringArray m_aTitles;
    CStringArray m_aValues;
    CCanLibrary m_DB;
    CString m_strLibPath;
    CString m_strNewLine;
    CString m_strUpLine;
    CString m_strGroup;
    CQorAppSettings* m_pSettings;
    int m_nVersion = 0;
    int m_nNameWidth = 0;
    int m_nEditCol = 6;
    int m_nDeleteCol = 7;
    int m_nRxHeadLine = -1;
    int m_nView = 0;
    CNoxSettings m_Look;
    CBitmap m_bmpDelete;
    CBitmap m_bmpEdit;
};
