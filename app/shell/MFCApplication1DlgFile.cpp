// The project file commands of the main window: new, open (with the save
// question), restore, save, save as, print, exit, the recent files and the
// autosave copy. The reading and writing itself is the project window's
// (CProjectStorage); the backup recovery is CFileRecoverDialog.
#include "MFCApplication1Dlg.h"
#include "FileRecoverDialog.h"
#include "ProjectBackups.h"
#include "StringHelper.h"

namespace
{
const wchar_t* const kOpenFilter = L"*.vdp|*.vdp|V1-Projects(*.exf)|*.exf|";
const wchar_t* const kSaveFilter = L"*.vdp|*.vdp||";
const wchar_t* const kMissingFile =
    L"Die gewählte Datei existiert nicht mehr oder wurde verschoben. Sie wird aus der Liste entfernt.";

// A file that is there and has backups of its own beside it, the ones the
// recovery dialog lists.
bool CanRecover(const CString& path)
{
    CStringArray backups;
    return CXFile::Exists(path) && CProjectBackups::ListBackups(path, backups) > 0;
}
} // namespace

void CMFCApplication1Dlg::I_ResetCanViewer()
{
    m_CanViewer.m_ExtraRxIds.RemoveAll();
    m_CanViewer.ResetContent();
}

bool CMFCApplication1Dlg::AskSaveChanges(CProjectMainFrame* project)
{
    UINT answer = AskYesNoCancel(this, Translate(L"Sie haben Änderungen vorgenommen. Wollen Sie diese speichern?"),
                                 Translate(L"Es wurden Änderungen gemacht"), true);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        OnFileSave();
        return !project->m_bModified;
    }
    return true;
}

void CMFCApplication1Dlg::OpenProject(CString path)
{
    if (path.IsEmpty())
        return;
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return;
    if (project->m_bModified && !AskSaveChanges(project))
        return;
    project->m_bModified = false;
    project->m_bCompiled = false;
    if (!project->LoadProject(path)) {
        // The project window started a new project without a path, so
        // that no save writes the empty model over a file. The file stays
        // the one that "Wiederherstellen" works on, and its backups are
        // offered at once.
        m_strProjectPath.Empty();
        m_strRecoverPath = CanRecover(path) ? path : CString();
        if (!m_strRecoverPath.IsEmpty() && RunRestoreDialog(m_strRecoverPath))
            OpenProject(m_strRecoverPath);
        return;
    }
    m_strRecoverPath.Empty();
    m_RecentFiles.AddEntry(path);
    m_RecentFiles.Write(L"MRU_Vandrel");
    UpdateRecentFilesMenu();
    // An imported exchange file lives on as the project file beside it.
    m_strProjectPath = project->m_strProjectPath.IsEmpty() ? path : project->m_strProjectPath;
    I_ResetCanViewer();
}

void CMFCApplication1Dlg::OnFileNew()
{
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return;
    if (project->m_bModified && !AskSaveChanges(project))
        return;
    m_strProjectPath.Empty();
    m_strRecoverPath.Empty();
    project->NewProject(true);
    I_ResetCanViewer();
}

void CMFCApplication1Dlg::OnFileOpen()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, kOpenFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The place the dialog covered is drawn again before the load, and the
    // wait cursor stands until the sheet shows the project.
    CWaitCursor wait;
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    OpenProject(dialog.GetPathName());
}

bool CMFCApplication1Dlg::RunRestoreDialog(CString path)
{
    CFileRecoverDialog dialog(this, this);
    dialog.m_strProjectFile = path;
    return dialog.DoModal() == IDOK;
}

CString CMFCApplication1Dlg::GetRecoverPath() const
{
    return m_strProjectPath.IsEmpty() ? m_strRecoverPath : m_strProjectPath;
}

void CMFCApplication1Dlg::OnFileRestore()
{
    const CString path = GetRecoverPath();
    if (path.IsEmpty())
        return;
    if (!RunRestoreDialog(path))
        return;
    if (CProjectMainFrame* project = GetActiveProject()) {
        project->m_bModified = false;
        project->m_bCompiled = false;
    }
    OpenProject(path);
}

bool CMFCApplication1Dlg::OnFileSave()
{
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return false;
    if (m_strProjectPath.IsEmpty())
        OnFileSaveAs();
    else
        project->SaveProject(m_strProjectPath, true);
    return !project->m_bModified;
}

void CMFCApplication1Dlg::OnFileSaveAs()
{
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return;
    CString path = CXFile::GetLoadSaveFile(false, L"vdp", L"", kSaveFilter, OFN_OVERWRITEPROMPT, this);
    if (path.IsEmpty())
        return;
    if (project->SaveProject(path, true))
        m_strProjectPath = path;
}

void CMFCApplication1Dlg::OnFilePrint()
{
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pProjectView)
        project->m_pProjectView->PrintProject();
}

void CMFCApplication1Dlg::OnFileExit() { PostMessage(WM_CLOSE); }

void CMFCApplication1Dlg::OnDbViewer()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, L"*.*|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    RunDbViewer(dialog.GetPathName());
}

void CMFCApplication1Dlg::OnRecentFile(UINT id)
{
    int i = (int)id - ID_RECENT_FIRST;
    int count = m_RecentFiles.GetEntryCount();
    if (count > m_RecentFiles.GetMaxEntries())
        count = m_RecentFiles.GetMaxEntries();
    if (i < 0 || i >= count)
        return;
    CString path = m_RecentFiles.GetEntry(i);
    if (!CXFile::Exists(path)) {
        ShowMessage(Translate(kMissingFile), L"", MB_ICONINFORMATION);
        m_RecentFiles.RemoveEntry(i);
        m_RecentFiles.Write(L"MRU_Vandrel");
        UpdateRecentFilesMenu();
    }
    OpenProject(path);
}

void CMFCApplication1Dlg::OnOpenAutosave()
{
    CString path = m_strAutosavePath;
    if (!CXFile::Exists(path))
        ShowMessage(Translate(kMissingFile), L"", MB_ICONINFORMATION);
    OpenProject(path);
}

void CMFCApplication1Dlg::AutosaveProject()
{
    // Without a work folder there is no place for the copy.
    if (m_AppSettings.Get(L"Path_Work").GetString().IsEmpty())
        return;
    CWaitCursor wait;
    // A copy only: the project stays modified under its own path, its undo
    // steps stay, and the recent files do not change.
    if (CProjectMainFrame* project = GetActiveProject()) {
        project->SaveProject(GetAutosavePath(), false, true);
        // The menu's last entry opens the copy.
        UpdateRecentFilesMenu();
    }
}

void CMFCApplication1Dlg::SetMainCaption(const CString& caption)
{
    if (GetSafeHwnd())
        SetWindowText(caption);
}

void CMFCApplication1Dlg::AddRecentFile(const CString& path)
{
    m_RecentFiles.AddEntry(path);
    m_RecentFiles.Write(L"MRU_Vandrel");
    UpdateRecentFilesMenu();
}
