// Stand-ins for the project window and its panes until the editors bring
// them: the members the main window and its commands use, with no drawing
// of their own. A project window is a plain child window of the application
// area; its logic sheet and CAN pane draw nothing. It loads and saves the
// project file whole (also as a copy, for the autosave), keeps undo
// snapshots of the project's information and configuration and runs the
// five-minute autosave timer. Replaced as a whole when the real project
// window lands.
#pragma once
#include "BusComTypes.h"
#include "CmnDefs.h"
#include "NoxArray.h"
#include "ProjectFile.h"

class CMFCApplication1Dlg;
class CProjectMainFrame;
class CProjectSections;

class CPaneCanLib
{
public:
    virtual ~CPaneCanLib() {}
    virtual void OpenBusEditor() {}
};

class CPaneProjectView
{
public:
    virtual ~CPaneProjectView() {}
    virtual void DeleteSelection() {}
    // The project window restores its newest undo snapshot; redrawn.
    virtual void Undo();
    virtual void MoveSelection(UINT virtualKey) { (void)virtualKey; }
    virtual void Redraw(bool) {}
    virtual void PrintProject() {}
    virtual void AddPage() {}
    virtual void RenamePage() {}
    virtual void DeletePage() {}
    virtual void ResetWireRoutes() {}

    double m_dZoom = 100.0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    // The window the sheet belongs to (set by it).
    CProjectMainFrame* m_pFrame = nullptr;
};

class CPaneSymbolLibrary
{
public:
    virtual ~CPaneSymbolLibrary() {}
    virtual bool LoadLibrary(CString path) { (void)path; return true; }
    CString m_strLibraryPath;
};

class CProjectMainFrame : public CWnd
{
public:
    struct HISTORYENTRY
    {
        CString date;
        CString version;
        bool released = false;
        CString remarks;
    };

    CProjectMainFrame(int projectIndex, CWnd* parent);
    ~CProjectMainFrame() override;

    virtual void ClearProject();
    virtual void NewProject(bool askForInformation);
    // Reads the whole file. A failed read leaves what was read so far (and
    // reports the failure through the main window).
    virtual bool LoadProject(CString path);
    // Writes the whole project to path. A save clears the modified flag and
    // the undo snapshots and, with addToRecentFiles, puts the path on top of
    // the main window's recent files; a copy (the autosave) leaves all of
    // them alone. Either way the recent-files submenu is built again.
    virtual bool SaveProject(CString path, bool addToRecentFiles, bool asCopy = false);
    // Undo: the state before an edit, newest last (at most 20 kept).
    void TakeSnapshot();
    bool RestoreSnapshot();
    int GetSnapshotCount() const { return m_Snapshots.GetSize(); }
    virtual bool GenerateLogicCode(CString& code);
    virtual bool GenerateCanConfig(DATAPAGE* pages);
    void SetCompiledLogicFile(CString path);
    void SetGlobalProgId(int progId);
    int GetGlobalProgId() const { return m_nGlobalProgId; }
    virtual void EditProjectInfo() {}
    virtual void ResetPaneLayout() {}
    virtual void TranslatePaneCaptions() {}

    CProjectFile::PROJECTCONFIG m_Config;
    CProjectFile::PROJECTINFO m_ProjectInfo;
    CNoxArray<HISTORYENTRY> m_History;
    CProjectFile::CANMESSAGES m_CanMessages;
    CNoxArray<CProjectFile::SYMBOLINFO> m_SymbolInfo;
    CString m_strCompiledFile;
    // Side by side: the main window clears both together.
    bool m_bModified;
    bool m_bCompiled;
    // Owned; tests put recorders in their place.
    CPaneCanLib* m_pCanLib;
    CPaneProjectView* m_pProjectView;
    CPaneSymbolLibrary* m_pSymbolLibrary;
    // The main window (for the recent files, the autosave and the reports).
    CMFCApplication1Dlg* m_pMainWindow;
    // What the file held beyond the records above (symbols, wires, CAN
    // configuration); owned.
    CProjectSections* m_pSections;

    enum { AUTOSAVE_TIMER = 1, AUTOSAVE_INTERVAL_MS = 5 * 60 * 1000, MAX_SNAPSHOTS = 20 };

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);

    struct SNAPSHOT
    {
        CProjectFile::PROJECTINFO info;
        CProjectFile::PROJECTCONFIG config;
    };
    CNoxArray<SNAPSHOT> m_Snapshots;
    int m_nProjectIndex;
    int m_nGlobalProgId;
};
