// CSymbolEditor_Main: the modal symbol editor "Symboleditor" over the open
// symbol library: the library's symbols as a folder tree, one symbol at a
// time loaded into a working copy, its ports in a side grid (groups IN, OUT
// and LOCAL), five pages for its drawing, code, properties, description and
// attachments, and a menu band for new, import, export, delete and move.
// The editor writes into the library only on a user action (save, "Ja" to
// the save question, new, import, move, delete). Esc and the window's
// close button leave it open; only OK closes it.
#pragma once
#include "ColorBkDialog.h"
#include "CymbolEditor_Tab_Graphic.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "RyTabCtrl.h"
#include "SymbolContainer.h"
#include "SymbolEditor_Tab_Attachements.h"
#include "SymbolEditor_Tab_CodeEditor.h"
#include "SymbolEditor_Tab_Description.h"
#include "SymbolEditor_Tab_Properties.h"
#include "XButton.h"

class CSymbolEditor_Main : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditor_Main)
public:
    enum
    {
        IDD = 178,
        IDB_TREE = 150,
        IDB_LOGO = 161,
        IDB_DELETE = 171,
        IDI_NEW = 198,
        IDI_EXPORT = 199,
        IDI_DELETE = 200,
        IDI_MOVE = 201,
        IDC_PORTAREA = 1009,
        IDC_TREE = 1042,
        IDC_TABS = 1044,
        IDC_SAVE = 1045,
        IDC_PAGEAREA = 1048,
        IDC_PORTGRID = 80011,
        ID_NEW = 20010,
        ID_IMPORT = 20011,
        ID_EXPORT = 20012,
        ID_DELETE = 20013,
        ID_MOVE = 20014,
        FRAME_HEIGHT = 80,
        TREE_SYMBOL_IMAGE = 2,
    };
    enum { PAGE_GRAPHIC = 0, PAGE_CODE, PAGE_PROPERTIES, PAGE_DESCRIPTION, PAGE_ATTACHMENTS };

    // library: the container whose library database is open (not owned; may
    // be null).
    CSymbolEditor_Main(CSymbolContainer* library, CWnd* parent = nullptr);
    ~CSymbolEditor_Main() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void CreatePages();
    void ShowPage();
    void BuildMenuBar();
    void FillSymbolTree();
    void RefreshAll();
    void RefreshPortGrid();
    void AskSaveChanges();

    // Port grid actions on a line of the grid.
    void OnAddPort(const CString& group);
    void OnDeletePort(int line);
    void OnEditPort(int line);

    // Menu and button commands.
    void OnSave();
    void OnNewSymbol();
    void OnImportSymbol();
    void OnExportSymbol();
    void OnDeleteSymbol();
    void OnMoveSymbol();
    // Takes ownership of the symbol and stores it under a folder the user picks.
    void StoreNewSymbol(CSymbolContainer* symbol);
    // Loads the library symbol of the tree item (the tree's selection change).
    void OnTreeItemSelected(HTREEITEM item);

    // The type text of a port line ("BOOL", "INT", "UNKNOWN").
    static CString PortTypeText(int type);
    // The name check of new symbols: the message (untranslated), empty when good.
    static CString CheckSymbolName(const CString& name);

    CNoxMainAppWindow m_Frame;
    CBitmap m_Logo;
    CNoxTabCtrl m_Tabs;
    CTreeCtrl m_Tree;
    CXButton m_OK;
    CXButton m_Save;
    CStatic m_PortArea;
    CStatic m_PageArea;
    CListGrid m_PortGrid;
    CImageList m_Images;
    CSymbolContainer* m_pLibrary;
    CSymbolContainer* m_pSymbol;
    CString m_strSymbolFolder;
    CBitmap m_DeleteBitmap;
    bool m_bModified;
    CymbolEditor_Tab_Graphic m_Graphic;
    CSymbolEditor_Tab_CodeEditor m_Code;
    CSymbolEditor_Tab_Properties m_Properties;
    CSymbolEditor_Tab_Description m_Description;
    CSymbolEditor_Tab_Attachements m_Attachments;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override {}
    // The port dialog on a record; false when cancelled.
    virtual bool RunPortDialog(CSymbolContainer::PORTVAR& port);
    // The new-symbol dialog: false when cancelled, else the name and the
    // base SymbolID (-1 none).
    virtual bool RunNewSymbolDialog(CString& name, int& baseId);
    // The move dialog on the working symbol; false when cancelled.
    virtual bool RunMoveDialog();

    DECLARE_MESSAGE_MAP()
    afx_msg void OnSaveButton() { OnSave(); }
    afx_msg void OnNewCommand() { OnNewSymbol(); }
    afx_msg void OnImportCommand() { OnImportSymbol(); }
    afx_msg void OnExportCommand() { OnExportSymbol(); }
    afx_msg void OnDeleteCommand() { OnDeleteSymbol(); }
    afx_msg void OnMoveCommand() { OnMoveSymbol(); }
    afx_msg void OnTabSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnDrawGroupCell(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnPortGridClick(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnPortGridDoubleClick(WPARAM, LPARAM lParam);

    CString I_Translate(const CString& text);
    bool I_HasSymbol() const { return m_pSymbol && !m_pSymbol->GetName().IsEmpty(); }
    void I_AddGroupLine(const CString& title, const CString& key);
    static int I_KindOfKey(const CString& key);
    // The library folder of the symbol folder (without its trailing "\").
    CString I_StoreFolder() const;
    // A typed library folder: "/" read as "\", no separator at either end
    // and none doubled; empty for the root.
    static CString I_CleanSymbolPath(CString path);
};
