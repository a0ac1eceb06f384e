/*
 * Brings the main window up, routes its menu commands and window messages to their handlers, and
 * takes it down again. OnInitDialog publishes the settings store and opens the trace file, then
 * Startup reads the settings, builds menu and panes, creates the first project window and starts
 * the CAN adapter. One settings store, one ECU link and one CAN adapter are shared by the project
 * windows, so links and callbacks point back into this object and have to be detached before their
 * targets go. OnClose asks about unsaved projects, Shutdown releases them, and the destructor
 * cleans up what is left, also for an object that never became a window.
 */
#include "MFCApplication1Dlg.h"
#include "MainPaneFactory.h"
#include "DialogSeam.h"
#include "PaneOutputView.h"
#include "MFCApplication1App.h"
#include "NoxRegistry.h"
#include "StringHelper.h"
#include "WindowPositionManager.h"

CString CMFCApplication1Dlg::s_strRegistryKey = L"software\\Kelmio";

const wchar_t* const CMFCApplication1Dlg::COMPILE_SOURCE = L"CompileLogic.c";
const wchar_t* const CMFCApplication1Dlg::COMPILED_IMAGE = L"CompiledLogic.kmw";

namespace
{
// Startup loads the window placement under this name and Shutdown saves it under the same one;
// changing it loses the stored position.
const wchar_t* const kPlacementName = L"Kelmio2_Main";
// Height in pixels kept free above the project windows; I_PlaceProjects uses it both as their top
// edge and as the amount taken off their height.
const int kProjectTop = 100;
} // namespace

BEGIN_MESSAGE_MAP(CMFCApplication1Dlg, CColorBkDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_GETMINMAXINFO()
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_RESTORE, OnFileRestore)
ON_COMMAND(ID_FILE_SAVE, OnFileSaveCommand)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_EXIT, OnFileExit)
ON_COMMAND(ID_DB_VIEWER, OnDbViewer)
ON_COMMAND_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, OnRecentFile)
ON_COMMAND(ID_OPEN_AUTOSAVE, OnOpenAutosave)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_WIRING_MODE, OnWiringMode)
ON_COMMAND(ID_STANDARD_MODE, OnStandardMode)
ON_COMMAND(ID_SYMBOL_EDITOR, OnSymbolEditor)
ON_COMMAND(ID_HARDWARE_EDITOR, OnHardwareEditor)
ON_COMMAND(ID_SETTINGS, OnSettings)
ON_COMMAND_RANGE(ID_ZOOM_FIRST, ID_ZOOM_LAST, OnZoom)
ON_COMMAND(ID_RESET_LAYOUT, OnResetWindowLayout)
ON_COMMAND(ID_CAN_VIEWER, OnCanViewer)
ON_COMMAND(ID_EXTENDED_INFO, OnExtendedInfo)
ON_COMMAND(ID_NEW_PAGE, OnNewPage)
ON_COMMAND(ID_RENAME_PAGE, OnRenamePage)
ON_COMMAND(ID_DELETE_PAGE, OnDeletePage)
ON_COMMAND(ID_PROJECT_INFO, OnProjectInfo)
ON_COMMAND(ID_COMPILE, OnCompile)
ON_COMMAND_RANGE(ID_CAN_ADAPTER_FIRST, ID_CAN_ADAPTER_LAST, OnCanAdapter)
ON_COMMAND_RANGE(ID_CAN_BAUD_FIRST, ID_CAN_BAUD_LAST, OnCanBaudrate)
ON_COMMAND_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, OnLanguage)
ON_COMMAND(ID_IMPORT_TRANSLATIONS, ImportTranslations)
ON_COMMAND(ID_POWERSUPPLY_CLOSE, OnClosePowerSupplyCommand)
ON_COMMAND_RANGE(ID_POWERSUPPLY_FIRST, ID_POWERSUPPLY_LAST, OnPowerSupplyCommand)
ON_COMMAND(ID_SET_SERIAL, SetEcuSerialNumber)
ON_COMMAND(ID_WIPE_BANK, WipeMemoryBank)
ON_COMMAND(ID_DOWNLOAD_COMPILER, OnDownloadCompiler)
ON_COMMAND(ID_ABOUT, OnAbout)
ON_COMMAND(ID_CHECK_UPDATE, OnCheckForUpdate)
ON_COMMAND(ID_FLASH_DEVICE, OnFlashDevice)
ON_COMMAND(ID_EXTENDED_FLASH, OnExtendedFlash)
ON_COMMAND(ID_HARDWARE_INFO, OnHardwareInfo)
ON_COMMAND(ID_EDIT_CAN_VARIABLES, OnEditCanVariables)
ON_COMMAND(ID_FLASH_CAN_EEPROM, OnFlashCanEeprom)
ON_COMMAND(ID_READ_PROGID, OnReadProgId)
ON_COMMAND(ID_MEMORY_EDITOR, OnMemoryEditor)
ON_COMMAND(ID_CHANGE_PROGID, OnChangeProgId)
ON_COMMAND_RANGE(ID_ECU_BAUD_FIRST, ID_ECU_BAUD_LAST, OnChangeEcuBaudrate)
ON_COMMAND(ID_EXPORT_PAGES, OnExportPages)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_OS_VERSIONS, OnOsVersionHistory)
ON_COMMAND(ID_SERVICE_MAIL, SendServiceRequest)
ON_MESSAGE(MSG_UPDATE_MENU_ITEM, OnUpdateMenuItem)
ON_MESSAGE(WM_USER + 0x153, OnCanViewerClose)
ON_MESSAGE(MSG_COMPILE_STATE, OnCompileStateChanged)
END_MESSAGE_MAP()

CMFCApplication1Dlg::CMFCApplication1Dlg()
    : CColorBkDialog(IDD, nullptr), m_pPowerSupply(nullptr), m_ToolProcess(),
      m_hToolOutputRead(nullptr), m_hToolInputRead(nullptr), m_hToolInputWrite(nullptr), m_CompileState(0),
      m_bCompileDone(true), m_pCompileAdapter(nullptr), m_pCompileConfig(nullptr), m_nActiveCanProtocol(0),
      m_hIcon(nullptr), m_pAppSettings(nullptr), m_pLogo(nullptr), m_nRecentMenuIndex(-1), m_nActiveProject(-1),
      m_nLanguageIndex(-1), m_nZoom(100), m_pOutput(nullptr), m_hCompileThread(nullptr), m_dwLastExitCode(0)
{
    // LoadIconW hands out a shared icon, so the destructor has no handle to destroy.
    m_hIcon = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(130));
    // The window's link talks through the window's adapter (opened at
    // start-up and by the adapter and bit-rate commands), reads the
    // window's settings and addresses the unit of whichever project is
    // active when it opens. Callers with an adapter or configuration of
    // their own (the console programmer, the build) hand them over instead.
    m_BusCom.m_pAppCan = &m_CanCom;
    m_BusCom.m_pAppSettings = &m_AppSettings;
    // A function instead of a stored pointer, so the link follows a change of the active project
    // and never keeps the configuration of a deleted one. It yields null while no project is
    // active.
    m_BusCom.m_ActiveConfigSource = [this]() -> const CBusCom::CONFIG* {
        CProjectMainFrame* project = GetActiveProject();
        return project ? &project->m_Project.config : nullptr;
    };
}

CMFCApplication1Dlg::~CMFCApplication1Dlg()
{
    delete m_pPowerSupply;
    m_pPowerSupply = nullptr;
    // The worker reads members of this object: it must have ended first.
    if (m_hCompileThread) {
        // Waits without a limit: a build still running delays the destruction until its worker has
        // returned.
        WaitForSingleObject(m_hCompileThread, INFINITE);
        CloseHandle(m_hCompileThread);
    }
    // The adapter's receive callback carries this window as its user value, so the adapter is
    // closed before projects and settings are taken apart.
    if (m_CanCom.GetOpen())
        m_CanCom.Close();
    // Only a window that started writes its settings back; the console
    // run's object never read them.
    if (m_pAppSettings)
        WriteSettings();
    // After Shutdown the list is already empty and this loop does nothing; it serves objects that
    // were never closed through OnClose. The output sink is detached before the project that owns
    // the pane is deleted, so neither the build nor the link keeps a dangling pointer.
    for (int i = m_Projects.GetSize() - 1; i >= 0; --i) {
        if (m_Projects[i] && m_pOutput && m_pOutput == m_Projects[i]->m_pOutputView)
            SetOutputSink(nullptr);
        delete m_Projects[i];
    }
    m_Projects.RemoveAll();
    // Takes back the translator only if this object installed it, since the function captures
    // this.
    if (m_bSeamTranslator)
        CDialogSeam::SetTranslator(nullptr);
    delete m_pLogo;
    if (m_TraceFile.IsOpen())
        m_TraceFile.Close();
    // The store goes with the window: nobody may find the window in it.
    IMainWindow::Unregister(m_pAppSettings, this);
}

// An unopened key and a value that is not there both give an empty string, so callers can't tell
// the two apart. The first case also leaves a line in the trace file.
CString CMFCApplication1Dlg::ReadRegistryValue(CString name)
{
    CNoxRegistry registry;
    if (!registry.SetMasterKey(s_strRegistryKey, false)) {
        WriteLog(CStringHelper::Format(L"%s: MasterKey Read request: %s", L"Registry error", (LPCTSTR)name));
        return CString();
    }
    // Trailing blanks are cut off, so a value written as "abc  " comes back as "abc".
    CString value = registry.ReadTextKey(name, CString());
    value.TrimRight(L' ');
    return value;
}

// False means that either the key could not be opened or the write itself failed; only the first
// case is logged here.
bool CMFCApplication1Dlg::WriteRegistryValue(CString name, CString value)
{
    CNoxRegistry registry;
    if (!registry.SetMasterKey(s_strRegistryKey, false)) {
        WriteLog(CStringHelper::Format(L"%s: MasterKey Write request: %s", L"Registry error", (LPCTSTR)name));
        return false;
    }
    return registry.WriteKey(name, value);
}

void CMFCApplication1Dlg::WriteLog(CString text, bool withTime)
{
    // Lines logged before OnInitDialog has created the trace file, or after Shutdown has closed
    // it, are dropped silently.
    if (!m_TraceFile.IsOpen())
        return;
    if (withTime)
        text = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"DD.MM.YYYY hh:mm.ss") + L": " + text;
    m_TraceFile.WriteString(text);
}

bool CMFCApplication1Dlg::FindCompilerDriver(CString* pPath)
{
    // Looked up, never started: a program of that name in the current
    // folder or on the path must not run just because it is there.
    wchar_t found[MAX_PATH] = {};
    if (SearchPathW(nullptr, L"xc16-gcc.exe", nullptr, MAX_PATH, found, nullptr) == 0)
        return false;
    // The caller's string stays untouched when nothing was found; callers that need just the
    // answer pass no pointer.
    if (pPath)
        *pPath = found;
    return true;
}

// ---- start-up ---------------------------------------------------------------

BOOL CMFCApplication1Dlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    SetDialogBkColor(m_MainAppWindow.GetSettings()->Col_MainBackground);

    // A non-null pointer marks an object that became a window: the destructor writes the settings
    // back only then. It has to be set before the entries below are stored through it.
    m_pAppSettings = &m_AppSettings;
    RyVariant value;
    m_pAppSettings->Set(L"NoxSettings", value.Set((void*)m_MainAppWindow.GetSettings(), L"CNoxSettings"));
    IMainWindow::Register(m_pAppSettings, this);
    // The store holds the address of the member, not a copy, so whoever reads this entry sees
    // later flag changes too.
    m_pAppSettings->Set(L"Flags", value.Set((void*)&m_Flags, L"CNoxFlags"));
    // The boxes of the editors' dialogs speak the window's language.
    CDialogSeam::SetTranslator([this](const CString& text) { return Translate(text); });
    m_bSeamTranslator = true;

    m_strTraceFile = m_TraceFile.CreateTempFile(1, L"Kelmio_Trace", L"txt");
    // The flag tells Shutdown that there is a trace file to close and delete.
    if (!m_strTraceFile.IsEmpty() && m_TraceFile.IsOpen())
        m_Flags.Set(FLAG_TRACE_OPEN);

    wchar_t about[128] = {};
    if (::LoadStringW(AfxGetInstanceHandle(), 101, about, 128) > 0) {
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            // Windows uses the low four bits of system command ids itself, so the id has them
            // clear and lies below 0xF000. OnSysCommand tests for the same 0x10.
            menu->AppendMenu(MF_STRING, 0x10, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    if (FindCompilerDriver())
        m_Flags.Set(FLAG_COMPILER);

    // Only the exact text "Y" switches this on; a missing value reads as empty and gives false.
    m_pAppSettings->Set(L"PropertyInt", value.Set(ReadRegistryValue(L"PropsInt") == L"Y"));
    // Noted as read, because rows missing from this list are not written back to the registry.
    m_ReadRows.Add(L"PropsInt");
    Startup();
    return TRUE;
}

void CMFCApplication1Dlg::Startup()
{
    {
        // The inner block ends the placement object's life right after the stored position has
        // been applied.
        CWindowPositionManager placement(L"", L"");
        placement.SetResize(true);
        placement.Load(this, kPlacementName, true);
    }
    WriteLog(L"Start Kelmio V " + GetAppVersionText());
    // Ten entries match the ten command ids 20008 to 20017 that the message map sends to
    // OnRecentFile; raising one needs the other.
    m_RecentFiles.SetMaxEntries(10);
    m_RecentFiles.Read(L"MRU_Vandrel");
    // Registered before StartCanAdapter runs below, so the callback is in place when the adapter
    // opens.
    m_CanCom.SetReceiverCallback(&CanReceiveCallback, this);

    // Has to come before the steps that use the store: the language search below takes "Language"
    // from it, and LoadTemplateList takes "Path_Templates".
    ReadSettings();
    LoadTranslations();
    LoadLogo();

    // The application area fills the client; its menu bar and toolbar are
    // built on it.
    BuildMenu();
    m_MainAppWindow.Update();

    // Language: the stored one when the table knows it (searched from the
    // last to the first).
    CNoxString language((LPCTSTR)m_AppSettings.Get(L"Language").GetString(), CP_ACP);
    CNoxArray<CNoxString, const CNoxString&>* languages = m_TranslateMatrix.GetAvailableLanguages();
    // Without a language list the index starts at -1 and the loop is skipped. When no entry
    // matches, m_nLanguageIndex keeps its -1 and the menu its base texts. RetranslateUi works on
    // the menu built above, so the search can't move ahead of BuildMenu.
    for (int i = languages ? languages->GetSize() - 1 : -1; i >= 0; --i) {
        if ((*languages)[i] == language) {
            m_nLanguageIndex = i;
            m_TranslateMatrix.SetCurLanguage(i);
            RetranslateUi();
            break;
        }
    }

    LoadTemplateList();

    I_NewProjectWindow();
    I_PlaceProjects();

    StartCanAdapter();
    m_CanViewer.CreateViewer(this);
    // The file given at start is opened last, when a project window, the adapter and the CAN
    // viewer have been set up.
    if (!m_strOpenFile.IsEmpty())
        OpenProject(m_strOpenFile);
}

CProjectMainFrame* CMFCApplication1Dlg::I_NewProjectWindow()
{
    // The panes of every project window, the CAN pane among them.
    static CMainPaneFactory panes;
    // The size before the Add is the new window's own index: 0 for the first project, 1 for the
    // second.
    CProjectMainFrame* project =
        new CProjectMainFrame(m_Projects.GetSize(), &m_MainAppWindow, m_pAppSettings, this, &panes);
    m_Projects.Add(project);
    // The build's and the link's lines go to the output pane, unless a
    // caller put a sink of its own in place.
    if (!m_pOutput && project->m_pOutputView)
        SetOutputSink(project->m_pOutputView);
    // The generator asks the unit's information through the window's link,
    // addressed to the project's global ProgID.
    project->m_ReadEcuInfo = [this, project](ECU_INFO* target) -> ECU_INFO* {
        if (!target)
            return target;
        // The link is shared with every other command, so its two target ids are put back after
        // the read. Without that, the next command would address this project's unit.
        int saved = m_BusCom.m_nTargetProgId, saved2 = m_BusCom.m_nTargetProgId2;
        m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = project->GetGlobalProgId();
        m_BusCom.ReadEcuInfo(*target);
        m_BusCom.m_nTargetProgId = saved;
        m_BusCom.m_nTargetProgId2 = saved2;
        return target;
    };
    return project;
}

void CMFCApplication1Dlg::LoadTemplateList()
{
    CStringArray paths;
    ScanTemplateFolder(m_AppSettings.Get(L"Path_Templates").GetString(), paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        CHardwareConfig config;
        // A file that can't be loaded is left out and the scan goes on with the next one.
        if (config.Load(paths[i]))
            m_HardwareTemplates.Add(config);
    }
}

// Collects the template files of a folder and, by calling itself, of its subfolders. Paths are
// appended to the caller's array, so it isn't cleared here; an empty folder name adds nothing.
void CMFCApplication1Dlg::ScanTemplateFolder(CString folder, CStringArray& paths)
{
    if (folder.IsEmpty())
        return;
    if (folder.Right(1) != L"\\")
        folder += L"\\";
    CFileFind find;
    BOOL more = find.FindFile(folder + L"*.*");
    while (more) {
        // CFileFind has valid file data only after this call. It returns zero already for the last
        // entry, which still has to be handled, so the result is tested at the top of the next
        // round.
        more = find.FindNextFile();
        if (find.IsDots())
            continue;
        if (find.IsDirectory())
            ScanTemplateFolder(find.GetFilePath(), paths);
        CString ext = CStringHelper::GetFileExt(find.GetFileName());
        // Makes the comparison independent of case: "exf" and "Exf" match as well.
        ext.MakeUpper();
        if (ext == L"EXF")
            paths.Add(find.GetFilePath());
    }
    find.Close();
}

void CMFCApplication1Dlg::I_PlaceProjects()
{
    // In console use there is no window and so no client area to measure.
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    for (int i = m_Projects.GetSize() - 1; i >= 0; --i) {
        CProjectMainFrame* project = m_Projects[i];
        // Each project gets the same rectangle under the top strip. With a client of 1200 by 800
        // it starts at y = 100 and is 1200 wide and 700 high. The stacking order is kept, so the
        // project in front stays in front.
        if (project && project->GetSafeHwnd())
            project->SetWindowPos(nullptr, 0, kProjectTop, client.Width(), client.Height() - kProjectTop,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- shutdown ---------------------------------------------------------------

void CMFCApplication1Dlg::OnClose()
{
    for (int i = 0; i < m_Projects.GetSize(); ++i) {
        CProjectMainFrame* project = m_Projects[i];
        if (!project || !project->m_bModified)
            continue;
        // OnFileSave works on the active project, so the one being asked about has to become
        // active first.
        m_nActiveProject = i;
        UINT answer = AskYesNoCancel(this, Translate(L"Sie haben Änderungen vorgenommen. Wollen Sie diese speichern?"),
                                     Translate(L"Es wurden Änderungen gemacht"), true);
        // Cancelled, or the save failed or was not made: the window stays
        // open, so that no edit is lost.
        if (answer == IDCANCEL)
            return;
        // Projects saved in earlier rounds stay saved even when a later question stops the
        // closing.
        if (answer == IDYES && !OnFileSave())
            return;
    }
    // Reached only when each modified project was saved or its changes were given up. EndDialog
    // makes the modal loop return IDOK.
    if (Shutdown()) {
        EndDialog(IDOK);
        Default();
    }
}

bool CMFCApplication1Dlg::Shutdown()
{
    m_CanViewer.SaveWindowPosition();
    // Cyclic sending stops before the adapter it sends through is closed.
    m_CanViewer.EnableCyclicSend(false);
    m_CanCom.Close();
    Sleep(50);
    // Runs backwards because RemoveAt shifts the entries behind the removed one.
    for (int i = m_Projects.GetSize() - 1; i >= 0; --i) {
        CProjectMainFrame* project = m_Projects[i];
        if (project && m_pOutput == project->m_pOutputView && m_pOutput)
            SetOutputSink(nullptr);
        if (project) {
            // OnClose has already settled the question of saving, so the mark is dropped before
            // the project is cleared.
            project->m_bModified = false;
            project->m_bCompiled = false;
            project->m_SymbolIndex.RemoveAll();
            project->ClearProject();
            delete project;
        }
        m_Projects.RemoveAt(i);
    }
    {
        // Needs the window to exist still; OnClose ends the dialog after this method has returned.
        CWindowPositionManager placement(L"", L"");
        placement.Save(this, kPlacementName);
    }
    delete m_pLogo;
    // The destructor deletes the logo too, which does nothing on a null pointer.
    m_pLogo = nullptr;
    if (m_Flags.IsSet(FLAG_TRACE_OPEN)) {
        // Closed first, since Windows refuses to delete a file held open without delete sharing.
        // The trace therefore does not outlast a normal shutdown.
        m_TraceFile.Close();
        CXFile::Delete(m_strTraceFile);
        m_Flags.Clear(FLAG_TRACE_OPEN);
    }
    return true;
}

// ---- plain window messages --------------------------------------------------

void CMFCApplication1Dlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The mask removes the low four bits, which Windows may set for its own use: 0x10 to 0x1F all
    // count as the about item.
    if ((id & 0xFFF0) == 0x10) {
        CDialogEx about(100, this);
        about.DoModal();
        return;
    }
    Default();
    (void)lParam;
}

void CMFCApplication1Dlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
        CRect client;
        GetClientRect(&client);
        // Centres the icon, rounding an odd remainder up: a client 35 wide and an icon 32 wide
        // give (35 - 32 + 1) / 2 = 2.
        int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
        // CPaintDC has already validated the paint area, so default handling isn't needed for the
        // minimised window.
        return;
    }
    Default();
}

HCURSOR CMFCApplication1Dlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }

void CMFCApplication1Dlg::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, before the application area has a
    // window.
    if (m_MainAppWindow.GetSafeHwnd()) {
        // The application area follows the client.
        m_MainAppWindow.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_MainAppWindow.Update();
        I_PlaceProjects();
    }
}

void CMFCApplication1Dlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The minimum counts the whole window with caption and frame, so the client can be somewhat
    // smaller than 1024 by 600.
    info->ptMinTrackSize.x = 1024;
    info->ptMinTrackSize.y = 600;
    Default();
}
