// CEditorCanOpen: the modal dialog "CanOpen Konfiguration" in which the user
// edits the CANopen object dictionary of a project window: a tree of the
// communication objects ("Allgemein") and the user's objects
// ("Dictionary") with the sub-entries and their title, access, data type,
// value and PDO lines. Changes go into the project's CANopen block at once
// and set m_bModified; " Abbrechen" puts back the block as it was when the
// editor opened. What the editor does to the block is CCanOpenEditModel.
#pragma once
#include "CanOpenAddEntryDlg.h"
#include "CanOpenEditModel.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "XButton.h"

class CProjectMainFrameModel;
class CQorAppSettings;
class CXFile;

class CEditorCanOpen : public CColorBkDialog
{
public:
    enum
    {
        IDD = 249,
        IDC_GRIDFRAME = 1009,
        IDC_GRID = 80301,
        IDB_LOGO = 166,
        IDB_DELETE = 171,
        IDI_ENTRY = 247,
        IDI_SUB = 248,
        IDI_MENU = 251,
        ID_IMPORT_EDS = 20034,
        ID_EXPORT_EDS = 20035,
        IDR_CONTEXT = 153,
        ID_EDIT_ENTRY = 32817,
        ID_EDIT_SUBENTRY = 32820,
        MENU_ENTRY = 10,
        MENU_SUBENTRY = 11,
        FRAME_HEIGHT = 70,
    };
    static constexpr COLORREF UNSUPPORTED_COLOUR = 0xA0A0E8;

    // project: the project window's model whose CANopen block is edited;
    // settings: the settings store through which the main window
    // translates (null: German texts).
    explicit CEditorCanOpen(CProjectMainFrameModel* project, CQorAppSettings* settings = nullptr,
                            CWnd* parent = nullptr);
    ~CEditorCanOpen() override;

    bool m_bModified = false;

    CCanOpenEditModel& GetModel() { return m_Model; }
    CListGrid& GetGrid() { return m_Grid; }
    UINT GetGeneralItem() const { return m_nGeneralItem; }
    UINT GetDictionaryItem() const { return m_nDictionaryItem; }
    // The line of an entry, of its sub-entry at position, or of one of that
    // sub-entry's property lines (key "TITLE", "ACCESS", "TYPE", "VALUE",
    // "PDO"); -1 when none.
    int FindEntryLine(WORD index);
    int FindSubLine(WORD index, int position);
    int FindPropertyLine(WORD index, int position, const CString& key);

    // The grid's events (also called by tests with the cell they name).
    void OnGridLButtonDown(int x, int y);
    void OnGridControlCell(int x, int y, const CString& text, bool edited);
    void OnGridButtonClick(int x, int y, bool checkBox);
    void OnGridRButtonDown(int x, int y);

    // Entries and sub-entries of the user's objects.
    void AddEntry();
    void DeleteEntry(int line, WORD index);
    void AddSubEntry(WORD index);
    void DeleteSubEntry(int line);
    void EditEntry();
    void EditSubEntry();
    int GetMenuLine() const { return m_nMenuLine; }
    void SetMenuLine(int line) { m_nMenuLine = line; }

    // EDS files: the commands of the two menu items.
    void ImportEds();
    void ExportEds();
    // One line of an 8-bit text file (ANSI code page); end set at its end.
    static CString ReadEdsLine(CXFile& file, bool* end);

    void FillDictionary();
    void EditValue(CString text, CString kind, WORD index, int position, int line);
    void EditProperty(int line);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The pick list: true on OK with the chosen positions.
    virtual bool ChooseFromList(const CString& prompt, CStringArray& items, bool multiple, CWordArray& preselected,
                                CWordArray& chosen);
    // The add-entry dialog: true on OK with its results.
    virtual bool RunAddEntryDialog(WORD index, const CCanOpenAddEntryDlg::ENTRY_VALUES& preset,
                                   CCanOpenEditModel::ENTRY_VALUES& result);
    // Sub-menu of menu 153 at the mouse.
    virtual void OpenContextMenu(int subMenu);
    void ShowMessage(const CString& text, const CString& caption, UINT flags);
    bool AskDelete(int line);
    CString Translate(const CString& text);
    void CreateGrid();
    void I_SetValueCell(int line, const CString& text);

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnGridLButtonDownMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridControlCellMsg(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGridButtonClickMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridRButtonDownMsg(WPARAM, LPARAM lParam);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();

    CNoxMainAppWindow m_Frame;
    CStatic m_GridFrame;
    CXButton m_btnCancel;
    CXButton m_btnOK;
    CBitmap m_bmpLogo;
    CBitmap m_bmpDelete;
    CListGrid m_Grid;
    CStringArray m_aTypeNames;
    CNoxArray<WORD> m_aTypeCodes;
    UINT m_nGeneralItem = 0;
    UINT m_nDictionaryItem = 0;
    CString m_strDeviceName;
    CString m_strTitleCaption;
    CString m_strAccessCaption;
    CString m_strTypeCaption;
    CString m_strValueCaption;
    CString m_strPdoCaption;
    WORD m_wHeartbeat = 0;
    HICON m_hEntryIcon = nullptr;
    HICON m_hSubIcon = nullptr;
    int m_nMenuLine = -1;
    RECT m_rcInitial{0, 0, 0, 0};
    CRect m_rcGridMargins{-1, -1, -1, -1};
    CPoint m_ptButtonOffsets[2];
    CQorAppSettings* m_pSettings;
    CCanOpenEditModel m_Model;
};
