// CProjectMainFrame: the window of an open project. It owns the project
// model (CProjectMainFrameModel) and hosts the six docked panes of the
// editor in a pane manager: symbol library, logic sheet, properties, output,
// hardware and CAN. The pane layout is kept in the registry under
// "KM2_PROSPACE_MANAGER" with the fixed pane ids "PANE1" to "PANE6"; holding
// Ctrl while the window is created starts from the default layout. Timer 13
// autosaves every five minutes through the main window.
//
// The main window is reached through IProjectFrameHost, the panes are made
// by a CProjectPaneFactory: panes whose editors are not there yet are plain
// windows that show their caption (CProjectPaneStub); the CAN pane is one. Loading and saving go
// through a CProjectStorage whose hooks reach the panes and the main window.
// Without a parent window the frame is the model alone (no window, no
// panes; the logic sheet is a windowless one), as the console run and the
// tests of the main window's commands use it.
#pragma once
#include "ColorBkDialog.h"
#include "NoxPaneManager.h"
#include "ProjectMainFrameModel.h"
#include "PaneSymbolLibrary.h"
#include <memory>

class CPaneOutputView;
class CPaneProjectView;
class CPaneHardwareLibrary;
class CProjectStorage;
class CQorAppSettings;
class CProjectMainFrame;

// What the project window asks of the main window.
class IProjectFrameHost
{
public:
    virtual ~IProjectFrameHost() {}
    virtual CString Translate(const CString& text) = 0;
    virtual CString GetAppName() = 0;
    virtual void SetMainCaption(const CString& caption) = 0;
    // Saves the active project to the autosave file of the work folder.
    virtual void AutosaveProject() = 0;
    // A saved project's path goes on top of the recent files
    // ("MRU_Vandrel"); the main window also builds its menu again.
    virtual void AddRecentFile(const CString& path);
};

// A pane whose editor is not there yet: a child window that shows its
// caption on a light background.
class CProjectPaneStub : public CWnd
{
public:
    bool CreateStub(CWnd* parent, const CString& caption, CSize size);
    ~CProjectPaneStub() override {}

    int m_nInitWidth = 0;
    int m_nInitHeight = 0;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
};

// What the project window asks of its CAN pane (the pane itself belongs to
// the bus configuration): open the bus editor, fill its tree from the
// project, repaint its banner and ProgID, take the texts of a new language.
class IProjectCanPane
{
public:
    virtual ~IProjectCanPane() {}
    virtual void OpenBusEditor() = 0;
    virtual void FillTree() = 0;
    virtual void Redraw() = 0;
    virtual void Retranslate() = 0;
};

// The CAN pane of a project window without the bus configuration (the
// console run, the editors' own tests): the caption only.
class CPaneCanLibStub : public CProjectPaneStub, public IProjectCanPane
{
public:
    void OpenBusEditor() override {}
    void FillTree() override {}
    void Redraw() override {}
    void Retranslate() override {}
};

// Makes the six panes of a project window.
class CProjectPaneFactory
{
public:
    virtual ~CProjectPaneFactory() {}
    // The pane at position (1 symbol library, 2 logic sheet, 3 properties,
    // 4 output, 5 hardware, 6 CAN) as a child of the frame, initialised;
    // initSize takes the window size the pane recorded. Null when the pane
    // cannot be made. The frame owns and deletes the window.
    virtual CWnd* CreatePane(int position, CProjectMainFrame& frame, CSize& initSize);
};

class CProjectMainFrame : public CColorBkDialog, public CProjectMainFrameModel
{
    DECLARE_DYNAMIC(CProjectMainFrame)
public:
    enum
    {
        IDD = 134,
        PANE_COUNT = 6,
        PANE_MIN_HEADERS = 3,
        AUTOSAVE_TIMER = 13,
        AUTOSAVE_PERIOD_MS = 300000,
        WM_PANEMANAGER_NOTIFY = WM_USER + 86,
        PANEMANAGER_ID = 80450,
        PANEMANAGER_EVENTS = 0xBC,
    };
    enum PanePosition
    {
        PANE_SYMBOLS = 0,
        PANE_SHEET,
        PANE_PROPERTIES,
        PANE_OUTPUT,
        PANE_HARDWARE,
        PANE_CAN,
    };
    static const wchar_t* const LAYOUT_NAME;

    // What the project information dialog reports.
    struct PROJECTINFO_RESULT
    {
        bool bModified = false;
        bool bHardwareChanged = false;
        bool bBusChanged = false;
    };

    // Creates the window from template 134 as a child of parent and its
    // panes. settings is the application's settings store; host and
    // factory must outlive the window (a null factory: the built-in one).
    // Without a parent window (or one without a handle) no window is made.
    CProjectMainFrame(int projectIndex, CWnd* parent, CQorAppSettings* settings = nullptr,
                      IProjectFrameHost* host = nullptr, CProjectPaneFactory* factory = nullptr);
    ~CProjectMainFrame() override;

    void ResetPaneLayout();
    void TranslatePaneCaptions();

    void ClearProject() override;
    // The index, then the hardware pane's marks of placed hardware symbols.
    void RebuildSymbolIndex() override;
    void NewProject(bool askInfo);
    void EditProjectInfo();
    void UpdateMainCaption(CString path);
    void SetGlobalProgId(int progId);
    int GetGlobalProgId() const { return m_nGlobalProgId; }

    // After an edit of the bus configuration the placed bus symbols follow
    // it (CProjectBusSync): the standard-CAN variables, the J1939 symbols
    // and the CANopen objects. When a symbol changed or went, the project
    // counts as modified and the sheet is redrawn without routing; when one
    // went, the undo steps go too.
    void SetCanMsgProperties();
    void SetJ1939MsgProperties();
    void SetCanOpenProperties();

    // The project file (CProjectStorage): a failed load leaves a new
    // project without a path; a save with asCopy (the autosave) leaves the
    // modified flag, the undo steps, the path, the caption and the recent
    // files alone.
    virtual bool LoadProject(CString path);
    virtual bool SaveProject(CString path, bool addToMru, bool asCopy = false);
    // Swaps the backup with the project file after a question.
    bool RestoreBackup(const CString& projectFile, const CString& backupPath);
    CString GetLastSaveError() const;

    // The pane record of a pane, found under its current caption; null when
    // the pane is not in the layout.
    CSplitter::PANEINFO* FindPaneRecord(int position);
    CWnd* GetPane(int position) const { return position >= 0 && position < PANE_COUNT ? m_pPanes[position] : nullptr; }
    CString GetPaneCaption(int position) const { return m_strPaneCaptions[position]; }
    static CString GetPaneId(int position);

    CNoxPaneManager m_PaneManager;
    CQorAppSettings* m_pSettings;
    int m_nProjectIndex;
    CString m_strPaneCaptions[PANE_COUNT];
    IProjectFrameHost* m_pHost;
    CPaneOutputView* m_pOutputView;
    // The panes the main window reaches; they are among the frame's panes
    // (or windowless ones of the frame without a window) and owned by it.
    // A test may point them at recorders of its own, which it keeps.
    CPaneProjectView* m_pProjectView;
    CPaneSymbolLibrary* m_pSymbolLibrary;
    CPaneHardwareLibrary* m_pHardwareLibrary;
    IProjectCanPane* m_pCanLib;

protected:
    DECLARE_MESSAGE_MAP()
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg LRESULT OnPaneManagerNotify(WPARAM event, LPARAM record);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);

    void CreatePanes();
    void InitPaneManager();
    void BuildDefaultLayout(bool full);
    CSplitter::PANEINFO MakePaneInfo(const CString& caption, bool header, bool closeButton, bool tabTarget,
                                     bool resizable, CWnd* wnd, int width, int height);
    int PaneMinimum() const;
    void ResolvePane(CSplitter::PANEINFO* info);
    void DrawPaneHeader(CSplitter::SplitterDrawInfo* info);
    CString I_Translate(const CString& text);
    CSplitter* I_FirstSubSplitter();
    // Docks the pane at position into target as a dropped floating pane.
    void I_DockPane(int position, CSplitter* target, CSplitter::PaneIdentifier pane,
                              CSplitter::PanePosition where);

    // Calls into the panes; those of panes that are not there yet do
    // nothing.
    virtual void RunProjectInfoDialog(int& result, PROJECTINFO_RESULT& info);
    // The logic sheet's side of the model's changes.
    virtual void SheetResetPages();
    virtual void SheetRedraw(bool reroute);
    virtual void SheetClearPropertyView();
    // The hardware pane's entries and lock marks.
    virtual void HardwareRefresh();
    virtual void HardwareRefreshLockMarks();
    // The CAN pane's tree filled from the project, its banner and ProgID
    // repainted.
    virtual void CanFillTree();
    virtual void CanRedraw();

    CWnd* m_pPanes[PANE_COUNT];
    CSize m_InitSizes[PANE_COUNT];
    CProjectPaneFactory m_DefaultFactory;
    CProjectPaneFactory* m_pFactory;
    std::unique_ptr<CProjectStorage> m_pStorage;
    friend class CFrameStorage;
    friend class CFrameBusSync;
};
