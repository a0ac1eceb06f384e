// CMFCApplication1Dlg: the main window, a modal dialog on template 102 that
// runs for the whole windowed run. It owns what the whole program shares:
// the settings store, the translation table, the application area, the
// project windows, the CAN adapter, the ECU link, the CAN monitor, the
// hardware templates and the power supply. The console programmer uses the
// same object without ever making it a window (registry values, the build
// pipeline, the ECU commands); lines then go to the output sink it sets.
#pragma once
#include "BusCom.h"
#include "CanViewer.h"
#include "ColorBkDialog.h"
#include "ConsoleServices.h"
#include "HardwareConfig.h"
#include "MainWindow.h"
#include "NoxFlags.h"
#include "NoxMainAppWindow.h"
#include "NoxTranslateMatrix.h"
#include "ProgPowerSupply.h"
#include "PaneProjectView.h"
#include "ProjectMainFrame.h"
#include "QorAppSettings.h"
#include "QorRecentFileList.h"
#include "NoxToolbar.h"
#include "XFile.h"
#include <atomic>

class CMFCApplication1Dlg : public CColorBkDialog, public IProjectFrameHost, public IMainWindow
{
public:
    enum { IDD = 102, IDB_MAIN_LOGO = 217 };
    // Window flags of m_Flags (the switch flags of the command line are
    // ORed in above them).
    enum : ULONGLONG
    {
        FLAG_TRACE_OPEN = 0x01,
        FLAG_WIRING_MODE = 0x02,
        FLAG_ALT_APPNAME = 0x08,
        FLAG_COMPILER = 0x10,
        FLAG_CAN_OVERFLOW = 0x40,
        FLAG_PSU_PROBED = 0x80,
        FLAG_EXTENDED_INFO = 0x100,
    };
    // Command ids of the menu bar and the toolbar.
    enum
    {
        ID_FILE_NEW = 20000,
        ID_FILE_OPEN = 20001,
        ID_FILE_RESTORE = 20002,
        ID_FILE_SAVE = 20003,
        ID_FILE_SAVE_AS = 20004,
        ID_FILE_PRINT = 20005,
        ID_FILE_EXIT = 20006,
        ID_DB_VIEWER = 20007,
        ID_RECENT_FIRST = 20008,
        ID_RECENT_LAST = 20017,
        ID_IMPORT_TRANSLATIONS = 20018,
        ID_NOTHING = 20019,
        ID_OPEN_AUTOSAVE = 20020,
        ID_EDIT_UNDO = 20040,
        ID_WIRING_MODE = 20041,
        ID_STANDARD_MODE = 20042,
        ID_SYMBOL_EDITOR = 20043,
        ID_HARDWARE_EDITOR = 20044,
        ID_SETTINGS = 20045,
        ID_ECU_BAUD_FIRST = 20055,
        ID_ECU_BAUD_LAST = 20065,
        ID_LANGUAGE_FIRST = 20070,
        ID_LANGUAGE_LAST = 20079,
        ID_ZOOM_FIRST = 20080,
        ID_ZOOM_LAST = 20084,
        ID_RESET_LAYOUT = 20085,
        ID_CAN_VIEWER = 20086,
        ID_EXTENDED_INFO = 20087,
        ID_NEW_PAGE = 20120,
        ID_RENAME_PAGE = 20121,
        ID_DELETE_PAGE = 20122,
        ID_PROJECT_INFO = 20123,
        ID_COMPILE = 20124,
        ID_EDIT_CAN_VARIABLES = 20125,
        ID_FLASH_CAN_EEPROM = 20126,
        ID_CAN_ADAPTER_FIRST = 20200,
        ID_CAN_ADAPTER_LAST = 20209,
        ID_CAN_BAUD_FIRST = 20210,
        ID_CAN_BAUD_LAST = 20219,
        ID_HARDWARE_INFO = 20250,
        ID_READ_PROGID = 20251,
        ID_MEMORY_EDITOR = 20252,
        ID_FLASH_DEVICE = 20253,
        ID_CHANGE_PROGID = 20254,
        ID_EXTENDED_FLASH = 20266,
        ID_EXPORT_PAGES = 20281,
        ID_SET_SERIAL = 20282,
        ID_WIPE_BANK = 20283,
        ID_DOWNLOAD_COMPILER = 20300,
        ID_ABOUT = 20301,
        ID_CHECK_UPDATE = 20302,
        ID_HELP = 20303,
        ID_OS_VERSIONS = 20304,
        ID_SERVICE_MAIL = 20305,
        ID_TOOLBAR = 80344,
        MSG_UPDATE_MENU_ITEM = 0x7FF0,
        // Posted by the build's worker: menu bar and toolbar show the
        // compile command's new state on the window's own thread.
        MSG_COMPILE_STATE = WM_APP + 0x124,
    };
    // One row of the menu text table: the base (German) text of an item as
    // it was built, and its command id or the negative text id of a
    // submenu header.
    struct MENU_TEXTS
    {
        CString text;
        int id = 0;
    };

    CMFCApplication1Dlg();
    ~CMFCApplication1Dlg() override;
    CMFCApplication1Dlg(const CMFCApplication1Dlg&) = delete;
    CMFCApplication1Dlg& operator=(const CMFCApplication1Dlg&) = delete;

    // ---- start-up and shutdown
    BOOL OnInitDialog() override;
    void Startup();
    bool Shutdown();
    void LoadTemplateList();
    static void ScanTemplateFolder(CString folder, CStringArray& paths);
    // The compiler driver on the search path, found without starting it;
    // the console programmer asks the same.
    static bool FindCompilerDriver(CString* pPath = nullptr);

    // ---- settings table (registry <-> settings store)
    void ReadSettings();
    void WriteSettings();
    // What the serial link gets of the stored "COM_Baud" and "COM_Timing".
    static int SerialBaudOf(int stored);
    static int SerialTimeoutOf(int stored);
    // The store's serial settings to the adapter object, for its next open.
    void SetAdapterSerialSettings();
    // The serial rates the link opens at, in rising order.
    static const int* GetSerialRates(int* count);
    // The box of a registry key without a template folder (tests answer it).
    virtual void ShowRegistryError();

    // ---- translation
    CString Translate(const CString& text) override;
    void TranslateWindow(CWnd* window) override;
    void TranslateMenu(CMenu* menu) override;

    // ---- what the panes, editors and dialogs ask of the main window
    CNoxArray<CNoxString, const CNoxString&>* GetAvailableLanguages() override
    {
        return m_TranslateMatrix.GetAvailableLanguages();
    }
    CBitmap* GetLogo() override { return m_pLogo; }
    CQorAppSettings* GetAppSettings() override { return m_pAppSettings ? m_pAppSettings : &m_AppSettings; }
    CNoxArray<CHardwareConfig>* GetHardwareTemplates() override { return &m_HardwareTemplates; }
    CWnd* GetMainWindow() override { return this; }
    CWnd* GetAppArea() override { return &m_MainAppWindow; }
    bool IsWiringMode() override { return m_Flags.IsSet(FLAG_WIRING_MODE); }
    bool IsExtendedInfo() override { return m_Flags.IsSet(FLAG_EXTENDED_INFO); }

    // ---- services
    BOOL PreTranslateMessage(MSG* msg) override;
    bool OnKeyShortcut(UINT virtualKey, bool ctrlDown);
    bool OnWheelOverSheet(const MSG& msg);
    CProjectMainFrame* GetActiveProject();
    UINT AskYesNoCancel(CWnd* parent, CString text, CString caption, bool withCancel);
    // The help window on the help file of the current language (ENGLISH
    // or GERMAN in the shared folder), or a message when it is missing.
    virtual void ShowHelp();

    // ---- main menu and toolbar
    void BuildMenu();
    void UpdateRecentFilesMenu();
    CString RegisterMenuText(CString text, int id, int* pIndex);
    CString GetMenuText(int id);
    void RetranslateUi();
    void RetranslateMenuItems(CNoxMenu::CNoxMenuItem* item);
    void RetranslateToolbar();
    COLORREF GetLogoBackgroundColor();
    // The logo of the application area, once: "Logo.bmp" of the shared
    // folder, else the built-in bitmap IDB_MAIN_LOGO.
    void LoadLogo();
    afx_msg LRESULT OnUpdateMenuItem(WPARAM wParam, LPARAM lParam);
    // The enabled and checked fields of an item, as the menu asks for them.
    void UpdateMenuItemState(CNoxMenu::CNoxMenuItem* item);
    // The autosave file: the work folder and "ProjectAutosave.vdp".
    CString GetAutosavePath();

    // ---- CAN adapter choice
    void UpdateCanMenuChecks();
    // Menu position n: 1 none, n the adapter kind n - 1.
    void OpenCanAdapter(int position);
    void StartCanAdapter(CString unused = CString());
    // The receive callback of m_CanCom (user value: the window), called on
    // the adapter's receive thread.
    static void CanReceiveCallback(CCanComunication* adapter, void* user);
    // Moves at most 21 frames of the waiting batch into the CAN monitor.
    void OnCanReceive(CCanComunication* adapter);
    // The active project's CAN variables for the monitor's list.
    void GetProjectCanVariables(CNoxArray<canview::CANBUSVAR>& variables);

    // ---- language file ("Languages.lpk" in the shared folder)
    void LoadTranslations();
    afx_msg void OnLanguage(UINT id);
    // Builds a new language file from "Translation.txt" in the shared
    // folder; the old file stays until the new one is complete.
    afx_msg void ImportTranslations();

    // ---- project file commands
    void OpenProject(CString path);
    // The save question before a project is replaced: false when the user
    // cancelled or the save left the project modified.
    bool AskSaveChanges(CProjectMainFrame* project);
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFileRestore();
    // The file "Wiederherstellen" works on: the open project's, else the
    // one that failed to load.
    CString GetRecoverPath() const;
    // Saves the active project under its path, or asks for one; false when
    // the project is still modified afterwards (the save failed or the user
    // cancelled the choice of a path).
    virtual bool OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnFilePrint();
    afx_msg void OnFileExit();
    afx_msg void OnDbViewer();
    afx_msg void OnRecentFile(UINT id);
    afx_msg void OnOpenAutosave();
    void AutosaveProject() override;
    // ---- what the project windows ask of the main window
    CString GetAppName() override { return m_strAppName; }
    void SetMainCaption(const CString& caption) override;
    void AddRecentFile(const CString& path) override;
    // The backup dialog of the restore command; true when it copied a
    // backup over the project file.
    virtual bool RunRestoreDialog(CString path);
    // The database viewer on a chosen file (a stand-in until it comes).
    virtual void RunDbViewer(CString path) { (void)path; }

    // ---- editing and view commands
    afx_msg void OnEditUndo();
    afx_msg void OnWiringMode();
    afx_msg void OnStandardMode();
    afx_msg void OnSymbolEditor();
    afx_msg void OnHardwareEditor();
    afx_msg void OnSettings();
    afx_msg void OnZoom(UINT id);
    afx_msg void OnResetWindowLayout();
    afx_msg void OnCanViewer();
    afx_msg void OnExtendedInfo();
    afx_msg void OnNewPage();
    afx_msg void OnRenamePage();
    afx_msg void OnDeletePage();
    afx_msg void OnProjectInfo();
    afx_msg void OnCanAdapter(UINT id);
    afx_msg void OnCanBaudrate(UINT id);
    // The modal tool dialogs (the two editors are stand-ins until the
    // editors bring them; the settings dialog is CToolSettingsDialog).
    // The symbol editor on the library of the active project's symbol-library
    // pane (its path; else "SymbolLibrary.lib" in the symbol folder).
    virtual void RunSymbolEditor();
    // The path of the library the symbol editor opens.
    CString GetSymbolLibraryPath();
    virtual void RunHardwareEditor();
    virtual void RunSettingsDialog();

    // ---- settings in the registry ("software\Kelmio" of the current user;
    // tests point s_strRegistryKey at a key of their own)
    static CString s_strRegistryKey;
    CString ReadRegistryValue(CString name);
    bool WriteRegistryValue(CString name, CString value);
    // One entry in the trace file; nothing while it is not open.
    void WriteLog(CString text, bool withTime = true);

    // ---- build pipeline
    // Writes the source, starts the compiler and the worker and returns at
    // once; true when the build was started. pImagePath (may be null) gets
    // the path the image will have. The configuration (null in the window)
    // chooses the linker files by its CAN protocol; without it the active
    // project's protocol counts (m_nActiveCanProtocol).
    bool StartCompile(CString code, CString* pImagePath, CCanComunication* pAdapter, CONSOLECONFIG* pConfig);
    bool RunTool(CString commandLine, CString currentDirectory, HANDLE* pOutputRead, HANDLE* pInputRead,
                 HANDLE* pInputWrite, PROCESS_INFORMATION* pProcess);
    // 0 when the tool has ended and its exit code was stored.
    DWORD ReadToolOutput(DWORD* pExitCode);
    void CompileStep();
    static DWORD WINAPI CompileThread(LPVOID pWindow);
    void SetCompilerRunning(bool running);
    // Command 20124: generates the active project's code and builds it.
    afx_msg void OnCompile();
    // Command 20300: the compiler vendor's download page, after a question.
    afx_msg void OnDownloadCompiler();
    // The compiler vendor's pages (shown in the compiler notices).
    static const wchar_t* const COMPILER_HOME_PAGE;
    static const wchar_t* const COMPILER_DOWNLOAD_PAGE;
    // Opens an address in the browser (tests record it instead).
    virtual void OpenWebPage(const CString& address);
    // Waits for the worker of a started build to end (bounded).
    bool WaitForCompile(DWORD timeoutMs);

    // ---- ECU memory commands on m_BusCom
    // Saves the unit's logic and CAN configuration pages as a page text
    // file (no header, "EOF" at the end); no file is left after a failure.
    void ExportPages(CString path);
    // Command 20282: the unit's serial number, edited by the user.
    void SetEcuSerialNumber();
    // Command 20283: erases memory bank 1 (64 pages) after a question.
    void WipeMemoryBank();
    // The boxes and the one-line input of the commands (MsgBox flags and
    // results); tests put recorders in their place.
    virtual UINT ShowMessage(const CString& text, const CString& caption, UINT flags);
    // True with the edited text, false when the user cancels.
    virtual bool AskTextLine(const CString& title, const CString& prompt, CString& text);

    // ---- help commands: the about box (20301, ToolAboutDlg.cpp) and the
    // online update (20302, UpdateCheck.cpp)
    afx_msg void OnAbout();
    afx_msg void OnCheckForUpdate();
    // ---- flashing (MFCApplication1DlgFlash.cpp)
    // Command 20253: the flash-device dialog for the active project.
    afx_msg void OnFlashDevice();
    // Command 20266: the extended flashing dialog.
    afx_msg void OnExtendedFlash();
    // Command 20250: reads the unit's information and shows it.
    afx_msg void OnHardwareInfo();

    // ---- ECU service commands (MFCApplication1DlgService.cpp)
    afx_msg void OnEditCanVariables();            // 20125
    afx_msg void OnFlashCanEeprom();              // 20126
    afx_msg void OnReadProgId();                  // 20251
    afx_msg void OnMemoryEditor();                // 20252
    afx_msg void OnChangeProgId();                // 20254
    afx_msg void OnChangeEcuBaudrate(UINT id);    // 20055 to 20065
    afx_msg void OnExportPages();                 // 20281
    afx_msg void OnHelp() { ShowHelp(); }         // 20303
    afx_msg void OnOsVersionHistory();            // 20304
    afx_msg void SendServiceRequest();            // 20305
    // The help file ShowHelp opens.
    CString GetHelpFilePath();
    // The dialogs of the commands; tests answer them.
    virtual CString AskFilePath(bool open, CString defaultExtension, CString fileName, CString filter, DWORD flags);
    // Old and new ProgID; false when cancelled or both are equal.
    virtual bool AskNewProgId(int globalProgId, BYTE& oldProgId, BYTE& newProgId);
    virtual bool AskServiceRequest(const CString& title, const CString& prompt, CString& text);
    virtual void RunHelpWindow(const CString& path);
    virtual void RunMemoryEditor();
    // The yes/no box of the commands: true only for "Ja".
    virtual bool AskServiceQuestion(const CString& text);
    // A box with the translated text, "[br]" as line breaks, no caption.
    void ReportService(const CString& text, UINT icon);
    // False (after the message) when no project is open.
    bool RequireProject();

    // ---- bench power supply ("Netzteile" entries 20270 and up)
    enum { ID_POWERSUPPLY_FIRST = 20270, ID_POWERSUPPLY_LAST = 20280, ID_POWERSUPPLY_CLOSE = 20267 };
    // Opens the tool window of the supply of row id - 20270; the open one
    // stays when it is of that kind, another one is closed first.
    void OnPowerSupply(UINT id);
    // The tool window was closed: its holder goes (the supply is off).
    void OnClosePowerSupply();
    afx_msg void OnPowerSupplyCommand(UINT id) { OnPowerSupply(id); }
    afx_msg void OnClosePowerSupplyCommand() { OnClosePowerSupply(); }
    CPowerSupplyHolder* m_pPowerSupply;

    // The ECU link of the window, used by every dialog and command; its
    // adapter, settings and configuration are the window's.
    CBusCom m_BusCom;
    // The active project's global ProgID (the node of its own unit), 254
    // without a project.
    int GetActiveGlobalProgId();

    // Where the output pane will stand: lines of the build and of the ECU
    // link go here.
    void SetOutputSink(IOutputSink* pSink)
    {
        m_pOutput = pSink;
        m_BusCom.m_pOutput = pSink;
    }

    // The file names of a build, relative to the work folder.
    static const wchar_t* const COMPILE_SOURCE;
    static const wchar_t* const COMPILED_IMAGE;

    CString m_strCompileWorkPath;
    CString m_strCompileSource;
    CString m_strCompiledImage;
    PROCESS_INFORMATION m_ToolProcess;
    HANDLE m_hToolOutputRead;
    HANDLE m_hToolInputRead;
    HANDLE m_hToolInputWrite;
    int m_CompileState;
    std::atomic<bool> m_bCompileDone;
    CCanComunication* m_pCompileAdapter;
    CONSOLECONFIG* m_pCompileConfig;
    // The open project's file (empty: none or not saved) and CAN protocol.
    CString m_strProjectPath;
    // A project file that failed to load and has backups: never saved
    // over, only restored from (empty once a project opens or is new).
    CString m_strRecoverPath;
    int m_nActiveCanProtocol;

    // ---- members of the window
    CNoxArray<MENU_TEXTS> m_MenuTexts;
    HICON m_hIcon;
    CQorAppSettings* m_pAppSettings;
    CXFile m_TraceFile;
    CString m_strTraceFile;
    CString m_strAppName;
    CString m_strCanAdapter;
    CString m_strLanguage;
    CString m_strOpenFile;
    CString m_strAutosavePath;
    CNoxFlags m_Flags;
    CQorAppSettings m_AppSettings;
    CNoxTranslateMatrix m_TranslateMatrix;
    CNoxMainAppWindow m_MainAppWindow;
    CNoxToolbar m_Toolbar;
    CBitmap* m_pLogo;
    CBitmap m_ImageStrip;
    int m_nRecentMenuIndex;
    int m_nActiveProject;
    int m_nLanguageIndex;
    int m_nZoom;
    CQorRecentFileList m_RecentFiles;
    CNoxArray<CProjectMainFrame*, CProjectMainFrame*> m_Projects;
    CNoxArray<CHardwareConfig> m_HardwareTemplates;
    // What the CAN monitor asks of the main window. Host and monitor stand
    // before the adapter, so that the adapter's receive thread has ended
    // before they go.
    class CCanMonitorHost : public canview::ICanViewerHost
    {
    public:
        explicit CCanMonitorHost(CMFCApplication1Dlg* window) : m_pWindow(window) {}
        void GetProjectCanVariables(CNoxArray<canview::CANBUSVAR>& out) override;
        bool GetActiveProgId(int& progId) override;
        CString Translate(const CString& text) override;
        bool GetExportOption() override;
        CString GetWorkPath() override;
        CCanComunication* GetCan() override;
        void BatchesProcessed(int dropped) override;

    private:
        CMFCApplication1Dlg* m_pWindow;
        int m_nExportOption = -1; // read once from "SUPPLY_TempEdit"
    };
    CCanMonitorHost m_CanHost{this};
    canview::CCanViewer m_CanViewer{&m_CanHost};
    CCanComunication m_CanCom;

protected:
    // A new project window, its generator asking the unit through this
    // window's link.
    CProjectMainFrame* I_NewProjectWindow();
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnFileSaveCommand() { OnFileSave(); }
    afx_msg LRESULT OnCanViewerClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileStateChanged(WPARAM wParam, LPARAM lParam);
    // Draws menu bar and toolbar again (on the window's thread).
    void I_ShowCommandStates();
    void I_PlaceProjects();

    // Reads the unit's information through the main window's ECU link
    // during the link step; the build does not use the result.
    virtual void ReadEcuInfoForBuild() {}

private:
    void I_AddLine(const CString& line);
    void I_BuildFileMenu();
    void I_BuildEditMenu();
    void I_BuildViewMenu();
    void I_BuildProjectMenu();
    void I_BuildHardwareMenu(bool& withPowerSupplies);
    void I_BuildHelpMenu(bool withPowerSupplies);
    void I_BuildToolbar();
    void I_ResetCanViewer();
    // A box in the window; in console use the line instead, since nobody
    // would see the box.
    void I_Report(const CString& text, UINT icon);
    void I_EndBuild();
    static CString I_Quoted(CString path);
    static CString I_Folder(CString path);

    IOutputSink* m_pOutput;
    // The settings rows ReadSettings took from the registry: only those are
    // written back (a start-up stopped at an empty template folder reads no
    // more, and the rest must keep their stored values).
    CStringArray m_ReadRows;
    HANDLE m_hCompileThread;
    DWORD m_dwLastExitCode;
    bool m_bSeamTranslator = false;
};
