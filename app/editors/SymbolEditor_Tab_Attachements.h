// CSymbolEditor_Tab_Attachements: the "Anhänge" page of the symbol editor:
// the files attached to the working symbol (data sheets, pictures), each
// with a remark. A double click opens one: its bytes go to a new file in a
// folder of the program's own under the temporary folder, and the shell
// opens that file. The name comes from the symbol, and so perhaps from an
// imported *.sym file: only a plain file name of one of the types the add
// dialog offers is opened, never a path, a device or a program.
#pragma once
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include <functional>

class CSymbolContainer;
class IMainWindow;

class CSymbolEditor_Tab_Attachements : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditor_Tab_Attachements)
public:
    enum { IDD = 194, IDC_GRID_HOST = 1009, IDC_NEW = 1032, IDC_GRID = 80014, IDB_DELETE = 171 };

    CSymbolEditor_Tab_Attachements();
    ~CSymbolEditor_Tab_Attachements() override;

    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);
    // The list filled again from the symbol's user objects.
    void RefreshList();

    // Button "Neu": a file chosen by the user becomes an attachment.
    void OnNew();
    // Column 1 edits the remark, column 2 deletes (line 1 and up).
    void OnGridClickAt(int x, int y);
    // Column 0 opens the attachment.
    void OnGridDoubleClickAt(int x, int y);
    // The attachment at the user-object index written out and opened; the
    // written file's path, empty when refused or failed.
    CString OpenAttachment(int index);

    // True for a plain file name: no folder, drive or stream, no reserved
    // device name, no trailing dot or blank.
    static bool IsPlainFileName(const CString& name);
    // True when the extension is one the add dialog offers.
    static bool IsOpenableType(const CString& name);
    // The folder the opened attachments are written to (made on first use;
    // empty when it cannot be made).
    static CString GetOpenFolder();
    // Puts a function in place of the shell's "open" (null: the shell again).
    static void SetShellOpener(std::function<void(const CString&)> opener);

    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
    IMainWindow* m_pMain;

    CStatic m_GridHost;
    CButton m_New;
    CListGrid m_Grid;
    CStringArray m_GridNames;
    CStringArray m_GridValues;
    CBitmap m_bmpDelete;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnNewClicked();
    afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridDoubleClick(WPARAM wParam, LPARAM lParam);

    CString I_Translate(const CString& text);
    bool I_HasSymbol() const;
    int I_LineIndex(int y);
    // A new file for name in the open folder (CREATE_NEW, numbered when the
    // name is taken); INVALID_HANDLE_VALUE when none can be made.
    static HANDLE I_CreateNewFile(const CString& name, CString& path);
};
