// CMFCApplication1Dlg: the main window. So far the members that the build
// and the console programmer use: the registry values the build reads and
// the build pipeline (compiler driver, linker, HEX converter as child
// processes), and the ECU memory commands on the window's ECU link. The
// console programmer runs them on an object that never becomes a window;
// lines then go to the output sink it sets.
#pragma once
#include "BusCom.h"
#include "ConsoleServices.h"
#include "ProgPowerSupply.h"
#include <atomic>

class CMFCApplication1Dlg
{
public:
    CMFCApplication1Dlg();
    virtual ~CMFCApplication1Dlg();
    CMFCApplication1Dlg(const CMFCApplication1Dlg&) = delete;
    CMFCApplication1Dlg& operator=(const CMFCApplication1Dlg&) = delete;

    // ---- settings in the registry ("software\Kelmio" of the current user;
    // tests point s_strRegistryKey at a key of their own)
    static CString s_strRegistryKey;
    CString ReadRegistryValue(CString name);
    bool WriteRegistryValue(CString name, CString value);
    // The trace file; written only while it is open.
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
    HWND GetSafeHwnd() const { return m_hWnd; }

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

protected:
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

    HWND m_hWnd;
    IOutputSink* m_pOutput;
    HANDLE m_hCompileThread;
    DWORD m_dwLastExitCode;
};
