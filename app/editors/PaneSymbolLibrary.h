// CPaneSymbolLibrary: the docked pane that lists the symbols of a symbol
// library ("SymbolLibrary.lib" in the folder of Path_Symbols, or another
// library file) as a tree whose groups are the symbols' library paths.
// Selecting a symbol shows it read-only in the property pane, dragging it
// onto the logic sheet places a copy there, double-clicking it opens its
// information card, and the context menu switches between the standard
// library and another library file. Loaded symbols are cached: each one is
// read from the library once per loading of the library.
//
// A file without any table becomes a library (the symbol tables are
// created in it); a file that holds other tables (a project file holds the
// symbol tables beside its own, a CAN library has none of them) is no symbol
// library: the pane says so and leaves the file as it was.
#pragma once
#include "ColorBkDialog.h"
#include "NoxArray.h"
#include "SymbolContainer.h"
#include "ViewTree.h"

class CQorAppSettings;
class CProjectMainFrame;
class CImageFlowViewDlg;

class CPaneSymbolLibrary : public CColorBkDialog
{
    DECLARE_DYNAMIC(CPaneSymbolLibrary)
public:
    enum
    {
        IDD = 136,
        IDC_TREE = 10000,
        IDB_TREE_IMAGES = 150,
        IDR_CONTEXT_MENUS = 153,
        ID_STANDARD_LIBRARY = 32772,
        ID_CHANGE_LIBRARY = 32773,
    };
    // Tree images: groups, (unused), symbols.
    enum { IMAGE_GROUP = 0, IMAGE_ARROW = 1, IMAGE_SYMBOL = 2 };

    struct CACHEDSYMBOL
    {
        int nSymbolID = -1;
        CSymbolContainer Symbol;
    };

    // Without a parent the pane is a windowless one (the project model
    // without a window); it still knows its library path.
    explicit CPaneSymbolLibrary(CWnd* parent = nullptr, CQorAppSettings* settings = nullptr);
    ~CPaneSymbolLibrary() override;

    // Registers the pane under "SymbolLibrary", takes its size and colours
    // and creates the tree with its images.
    void InitPane();
    // Loads a library file into the tree; an empty path means the standard
    // library. Always true (the old stub's signature).
    virtual bool LoadLibrary(CString path);
    // The cached symbol of a tree item, loaded on first use; null for no
    // item, a group or a symbol that does not load. Valid until the library
    // is loaded again or the pane goes.
    CSymbolContainer* GetSymbolForItem(HTREEITEM item);
    void ClearCache();
    // The symbol's information card in the image view (modal); null does
    // nothing.
    void ShowSymbolInfo(CSymbolContainer* symbol);
    // Whether the library file is open.
    bool IsLibraryOpen() const { return m_bLibraryOpen; }

    CQorAppSettings* m_pSettings;
    int m_nInitWidth;
    int m_nInitHeight;
    CSymbolContainer m_Library;
    CViewTree m_Tree;
    CImageList m_Images;
    CNoxArray<CACHEDSYMBOL*> m_Cache;
    CString m_strLibraryPath;
    // The project window whose sheet takes drops (else the one the
    // settings store names).
    CProjectMainFrame* m_pFrame;
    // How often a symbol was read from the library.
    int m_nSymbolReads;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTreeDrop(WPARAM, LPARAM item);
    afx_msg LRESULT OnTreeSelChanged(WPARAM, LPARAM item);
    afx_msg LRESULT OnTreeDblClk(WPARAM, LPARAM item);
    afx_msg LRESULT OnTreeRButtonDown(WPARAM, LPARAM item);
    afx_msg void OnStandardLibrary();
    afx_msg void OnChangeLibrary();

    // The modal image view of a card; the tests put their own in place.
    virtual void RunCardDialog(CImageFlowViewDlg& dialog);
    // Opens the context menu at the screen point.
    virtual void TrackMenu(CMenu* popup, CPoint screen);
    // Tells the user that the file is no symbol library.
    virtual void ReportNoLibrary(const CString& path);

    CProjectMainFrame* I_Frame();
    void I_ShowInPropertyPane(CSymbolContainer* symbol);
    CString I_Translate(const CString& text);
    void I_CloseLibrary();
    static bool I_IsSymbolLibrary(const CStringArray& tables);

    bool m_bLibraryOpen;
};
