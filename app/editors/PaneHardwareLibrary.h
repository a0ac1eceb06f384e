// CPaneHardwareLibrary: the docked pane that lists the inputs, outputs and
// modules of the project's control unit (the configuration's three lists)
// as a tree grid below three group items. Each entry has a template symbol
// beside the unit's hardware template ("<Name>.sym", else
// "<SymbolName>.sym"); dragging the entry onto the logic sheet places a copy
// of it, tagged as a template symbol. A placed template symbol locks its
// entry and the entries it mutes (MuteModules, names separated by ";"), so
// that each resource is placed once. Entries without a symbol file are grey
// and italic and cannot be placed.
#pragma once
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include "ProjectFile.h"
#include "SymbolContainer.h"

class CQorAppSettings;
class CProjectMainFrame;

class CPaneHardwareLibrary : public CColorBkDialog
{
    DECLARE_DYNAMIC(CPaneHardwareLibrary)
public:
    enum
    {
        IDD = 146,
        IDC_GRID_HOST = 1009,
        IDC_GRID = 80003,
        IDC_DRAG_CURSOR = 104,
        DRAG_DISTANCE = 2,
    };
    // Bits of m_Flags.
    enum
    {
        FLAG_DRAGGING = 0x1,
        FLAG_PRESSED = 0x2,
        FLAG_PRESSED_LOCKED = 0x4,
    };
    struct TemplateInfo
    {
        CString strName;
        CString strFolder;
    };
    typedef CProjectFile::PROJECTCONFIG::MODULE MODULE;

    // Creates the pane as a child of the frame and fills it.
    CPaneHardwareLibrary(CQorAppSettings* settings, CProjectMainFrame* frame);
    ~CPaneHardwareLibrary() override;

    void InitPane();
    void TranslateGroups();
    // The entries again from the configuration, then the lock marks.
    void RefreshHardware();
    // The locks again from the symbols placed in the project.
    void RefreshLockMarks();
    CString FindTemplateSymbol(const MODULE& entry);
    void ScanTemplates(CString folder);
    void SetLocked(UINT id, bool locked);

    // For the tests and the frame: the line of an entry by its Name, -1
    // when none; whether a line is locked.
    int FindEntryLine(const CString& name);
    bool IsLineLocked(int line);
    MODULE* GetLineEntry(int line);

    CQorAppSettings* m_pSettings;
    int m_nInitWidth;
    int m_nInitHeight;
    CProjectMainFrame* m_pFrame;
    CProjectFile::PROJECTCONFIG* m_pConfig;
    CListGrid m_Grid;
    CStatic m_GridHost;
    UINT m_nGroupItem[3];
    UINT m_nDragItem;
    int m_nRowHeight;
    CSymbolContainer m_TemplateSymbol;
    CNoxFlags m_Flags;
    CPoint m_ptDragStart;
    HCURSOR m_hDragCursor;
    COLORREF m_crLocked;
    CString m_strTemplatePath;
    CString m_strTemplateFolder;
    CNoxArray<TemplateInfo> m_aTemplates;
    // The project window's font in bold, for the group captions.
    CFont m_GroupFont;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnGridLButtonDown(WPARAM, LPARAM record);
    afx_msg LRESULT OnGridLButtonDblClk(WPARAM, LPARAM record);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);

    void I_ShowInPropertyPane(CSymbolContainer* symbol);
    CString I_Translate(const CString& text);
    CFont* I_FrameFont();
};
