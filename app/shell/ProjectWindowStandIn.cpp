/*
 * Keeps one project's records in memory, moves them to and from its file, and offers undo and a
 * timed autosave. Loading reads the file into m_pSections and copies the information,
 * configuration and CAN messages out to the window's own members; saving copies them back in
 * before writing. Undo is a stack of information and configuration only, emptied by ClearProject
 * and by each successful save that is not a copy. The timer merely asks the main window to
 * autosave.
 */
#include "ProjectWindowStandIn.h"
#include "MFCApplication1Dlg.h"
#include "ProjectSections.h"
#include "XFile.h"

void CPaneProjectView::Undo()
{
    if (m_pFrame)
        m_pFrame->RestoreSnapshot();
    // Runs even when no snapshot was left to restore.
    Redraw(false);
}

BEGIN_MESSAGE_MAP(CProjectMainFrame, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

CProjectMainFrame::CProjectMainFrame(int projectIndex, CWnd* parent)
    : m_bModified(false), m_bCompiled(false), m_pCanLib(new CPaneCanLib), m_pProjectView(new CPaneProjectView),
      m_pSymbolLibrary(new CPaneSymbolLibrary), m_pMainWindow(nullptr), m_pSections(new CProjectSections),
      m_nProjectIndex(projectIndex), m_nGlobalProgId(254)
{
    // Set only here: a pane put in this one's place has a null m_pFrame until it is assigned, and
    // its Undo then just redraws.
    m_pProjectView->m_pFrame = this;
    // Without a parent window there is neither a window handle nor an autosave timer, but the
    // records still load and save.
    if (parent && parent->GetSafeHwnd()) {
        RECT r = {0, 0, 10, 10};
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)), L"",
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, parent, 134 + projectIndex);
        if (GetSafeHwnd())
            SetTimer(AUTOSAVE_TIMER, AUTOSAVE_INTERVAL_MS, nullptr);
    }
}

CProjectMainFrame::~CProjectMainFrame()
{
    // The window goes first because DestroyWindow still sends messages to this object, so its
    // members must exist until then.
    if (GetSafeHwnd()) {
        KillTimer(AUTOSAVE_TIMER);
        DestroyWindow();
    }
    // Deletes whatever the pointers hold now, so a replacement must come from new.
    delete m_pCanLib;
    delete m_pProjectView;
    delete m_pSymbolLibrary;
    delete m_pSections;
}

void CProjectMainFrame::OnTimer(UINT_PTR id)
{
    if (id == AUTOSAVE_TIMER && m_pMainWindow)
        m_pMainWindow->AutosaveProject();
}

void CProjectMainFrame::ClearProject()
{
    m_ProjectInfo = CProjectFile::PROJECTINFO();
    m_Config = CProjectFile::PROJECTCONFIG();
    m_CanMessages = CProjectFile::CANMESSAGES();
    m_History.RemoveAll();
    m_SymbolInfo.RemoveAll();
    m_Snapshots.RemoveAll();
    // A fresh object drops the old project's symbols and wires, which the next save would
    // otherwise write again.
    delete m_pSections;
    m_pSections = new CProjectSections;
}

void CProjectMainFrame::NewProject(bool askForInformation)
{
    ClearProject();
    m_bModified = false;
    m_bCompiled = false;
    if (askForInformation)
        EditProjectInfo();
}

bool CProjectMainFrame::LoadProject(CString path)
{
    ClearProject();
    CProjectFile file;
    // Stops at the first failure, so Load runs only on an opened file.
    bool ok = CXFile::Exists(path) && file.Open(path, true) && m_pSections->Load(file);
    file.Close();
    // Whatever was read stays, as the real loader leaves it.
    m_ProjectInfo = m_pSections->info;
    m_Config = m_pSections->config;
    m_CanMessages = m_pSections->messages;
    if (!ok && m_pMainWindow)
        m_pMainWindow->ShowMessage(m_pMainWindow->Translate(L"Das Projekt konnte nicht geladen werden.") + L"\n" +
                                       path,
                                   L"", MB_ICONERROR);
    return ok;
}

bool CProjectMainFrame::SaveProject(CString path, bool addToRecentFiles, bool asCopy)
{
    if (path.IsEmpty())
        return false;
    // Edits live in the window's members; without these copies the file would get the values last
    // loaded.
    m_pSections->info = m_ProjectInfo;
    m_pSections->config = m_Config;
    m_pSections->messages = m_CanMessages;
    bool ok;
    {
        CProjectFile file;
        ok = file.Open(path, CXFile::Exists(path)) && m_pSections->Save(file);
        file.Close();
    }
    if (!ok) {
        if (m_pMainWindow)
            m_pMainWindow->ShowMessage(
                m_pMainWindow->Translate(L"Das Projekt konnte nicht gespeichert werden.") + L"\n" + path, L"",
                MB_ICONERROR);
        return false;
    }
    if (!asCopy) {
        m_bModified = false;
        m_Snapshots.RemoveAll();
    }
    if (m_pMainWindow) {
        if (addToRecentFiles && !asCopy) {
            m_pMainWindow->m_RecentFiles.AddEntry(path);
            m_pMainWindow->m_RecentFiles.Write(L"MRU_Vandrel");
        }
        m_pMainWindow->UpdateRecentFilesMenu();
    }
    return true;
}

void CProjectMainFrame::TakeSnapshot()
{
    SNAPSHOT snapshot;
    snapshot.info = m_ProjectInfo;
    snapshot.config = m_Config;
    // With 20 held, the 21st call drops index 0, the oldest, before adding.
    if (m_Snapshots.GetSize() >= MAX_SNAPSHOTS)
        m_Snapshots.RemoveAt(0);
    m_Snapshots.Add(snapshot);
}

bool CProjectMainFrame::RestoreSnapshot()
{
    int n = m_Snapshots.GetSize();
    if (n == 0)
        return false;
    m_ProjectInfo = m_Snapshots[n - 1].info;
    m_Config = m_Snapshots[n - 1].config;
    m_Snapshots.RemoveAt(n - 1);
    m_bModified = true;
    return true;
}

bool CProjectMainFrame::GenerateLogicCode(CString& code)
{
    code.Empty();
    return false;
}

bool CProjectMainFrame::GenerateCanConfig(DATAPAGE*) { return false; }

void CProjectMainFrame::SetCompiledLogicFile(CString path)
{
    m_strCompiledFile = path;
    if (!path.IsEmpty())
        m_bCompiled = true;
}

void CProjectMainFrame::SetGlobalProgId(int progId) { m_nGlobalProgId = progId; }
