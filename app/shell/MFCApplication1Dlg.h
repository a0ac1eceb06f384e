// CMFCApplication1Dlg: the main window, a modal dialog on template 102 that
// runs for the whole windowed run. It owns what the whole program shares:
// the settings store, the translation table, the application area, the
// project windows, the CAN adapter, the ECU link, the CAN monitor, the
// hardware templates and the power supply. The console programmer uses the
// same object without ever making it a window (registry values, the build
// pipeline, the ECU commands); lines then go to the output sink it sets.
#pragma once
#include "BusCom.h"
#include "CanViewerStandIn.h"
#include "ColorBkDialog.h"
#include "ConsoleServices.h"
#include "HardwareConfig.h"
#include "NoxFlags.h"
#include "NoxMainAppWindow.h"
#include "NoxTranslateMatrix.h"
#include "ProgPowerSupply.h"
#include "ProjectWindowStandIn.h"
#include "QorAppSettings.h"
#include "QorRecentFileList.h"
#include "ToolbarStandIn.h"
#include "XFile.h"
#include <atomic>

class CMFCApplication1Dlg : public CColorBkDialog
{
public:
    enum { IDD = 102 };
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
    enum { ID_WIRING_MODE = 20041, ID_STANDARD_MODE = 20042 };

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
    // The box of a registry key without a template folder (tests answer it).
    virtual void ShowRegistryError();

    // ---- translation
    CString Translate(const CString& text);
    void TranslateWindow(CWnd* window);
    void TranslateMenu(CMenu* menu);

    // ---- services
    BOOL PreTranslateMessage(MSG* msg) override;
    bool OnKeyShortcut(UINT virtualKey, bool ctrlDown);
    CProjectMainFrame* GetActiveProject();
    UINT AskYesNoCancel(CWnd* parent, CString text, CString caption, bool withCancel);
    // Saves the active project under its path, or asks for one; false when
    // the save failed or the user cancelled the choice of a path.
    virtual bool OnFileSave();
    virtual void ShowHelp() {}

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

    // ---- bench power supply ("Netzteile" entries 20270 and up)
    enum { ID_POWERSUPPLY_FIRST = 20270, ID_POWERSUPPLY_LAST = 20280, ID_POWERSUPPLY_CLOSE = 20267 };
    // Opens the tool window of the supply of row id - 20270; the open one
    // stays when it is of that kind, another one is closed first.
    void OnPowerSupply(UINT id);
    // The tool window was closed: its holder goes (the supply is off).
    void OnClosePowerSupply();
    CPowerSupplyHolder* m_pPowerSupply;

    // The ECU link of the window, used by every dialog and command; its
    // adapter, settings and configuration are the window's.
    CBusCom m_BusCom;
    // The open project's global ProgID (the node of its own unit).
    int m_nActiveGlobalProgId;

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
    int m_nActiveCanProtocol;

    // ---- members of the window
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
    int m_nRecentMenuIndex;
    int m_nActiveProject;
    int m_nLanguageIndex;
    int m_nZoom;
    CQorRecentFileList m_RecentFiles;
    CNoxArray<CProjectMainFrame*, CProjectMainFrame*> m_Projects;
    CNoxArray<CHardwareConfig> m_HardwareTemplates;
    CCanComunication m_CanCom;
    CCanViewer m_CanViewer;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    void I_PlaceProjects();

    // Reads the unit's information through the main window's ECU link
    // during the link step; the build does not use the result.
    virtual void ReadEcuInfoForBuild() {}

private:
    void I_AddLine(const CString& line);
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
};
