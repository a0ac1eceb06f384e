// Stand-ins for the project window and its panes until the editors bring
// them: the members the main window and its commands use, with no drawing
// of their own. A project window is a plain child window of the application
// area; its logic sheet and CAN pane do nothing. Replaced as a whole when
// the real project window lands.
#pragma once
#include "BusComTypes.h"
#include "CmnDefs.h"
#include "NoxArray.h"
#include "ProjectFile.h"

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
    virtual void Undo() {}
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
    virtual bool LoadProject(CString path);
    virtual bool SaveProject(CString path, bool addToRecentFiles);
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

protected:
    int m_nProjectIndex;
    int m_nGlobalProgId;
};
