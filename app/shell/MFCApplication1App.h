// CMFCApplication1App: the application object. It opens the debug log when
// it is constructed, reads the command line, and then runs the console
// programmer without a window, prints the switch help, or shows the main
// window; the process ends with the exit code ExitInstance chooses.
// It is the framework's application object: the main window it shows is
// the one AfxGetMainWnd hands to the editors and dialogs.
#pragma once
#include "Afx.h"
#include "ConsoleServices.h"
#include "XFile.h"
#include "DebugTrace.h"
#include <memory>

// Flag constants of m_Flags: the high half marks the switch flags, the low
// half holds the flag's own bit; a flag is set only when all bits are.
#define APPFLAG_CP_OPEN 0x1000000000000001ULL
#define APPFLAG_PROG 0x1000000000000002ULL
#define APPFLAG_CAN 0x1000000000000004ULL
#define APPFLAG_PCAN 0x1000000000000008ULL
#define APPFLAG_OLDLOGIC 0x1000000000000010ULL
#define APPFLAG_CAN_ONLY 0x1000000000000020ULL
#define APPFLAG_OWN_CONSOLE 0x1000000000000040ULL

// Exit codes of the console programmer beside 111 and 240 to 243: each
// failure that stops a run has its own.
#define EXIT_MISSING_FILE 244
#define EXIT_UNSUPPORTED_TYPE 245
#define EXIT_PROJECT_FAILED 246
#define EXIT_NO_COMPILER 247
#define EXIT_BUILD_FAILED 248
#define EXIT_NO_PAGES 249
#define EXIT_CAN_RANGE 250
#define EXIT_SECOND_UNIT 251

// The program file's version as "%d.%d.%d.%d" (0.0.0.0 without a record).
CString GetAppVersionText();

class CMFCApplication1App : public CWinApp
{
public:
    CMFCApplication1App();
    virtual ~CMFCApplication1App();
    CMFCApplication1App(const CMFCApplication1App&) = delete;
    CMFCApplication1App& operator=(const CMFCApplication1App&) = delete;

    // commandLine: the text after the program name.
    bool InitInstance(CString commandLine);
    int ExitInstance() override;

    bool ParseProgrammerSwitches(CString commandLine);
    bool GetOpenFileArgument(CString commandLine);
    bool PrintConsoleHelp();
    void AttachParentConsole();
    void DetachConsole();
    void ConsoleWriteLine(CString text);

    // ---- console programmer
    void RunConsoleProgrammer();
    void ConsoleBuildAndFlash();
    bool ConsoleOpenProject(CString projectPath, CString imageTarget);
    CString ConsoleGenerateCode();
    bool ConsoleCompile(CString code, CString imageTarget);
    // Returns the exit code the run ends with when it is fatal (0 otherwise).
    int ConsoleFlash(CString type);

    bool IsSet(unsigned long long flag) const { return (m_Flags & flag) == flag; }

    CString m_strOpenFile;
    CString m_strLogPath;
    int m_nParentProcessId;
    unsigned long m_nCanSpeed;
    unsigned long m_nProgId;
    int m_nSetCanSpeed;
    int m_nSetProgId;
    int m_nExitCode;
    unsigned long m_nCepAddress;
    unsigned long long m_Flags;
    DATAPAGE m_CanPages[2];
    CONSOLECONFIG m_ConsoleConfig;
    bool m_bFlashResult;

    // The project model and the ECU link of the console run (null: not
    // available, which the run reports as a failed project or adapter).
    IConsoleProject* m_pConsoleProject;
    IConsoleLink* m_pConsoleLink;
    std::unique_ptr<IConsoleProject> m_OwnProject;
    std::unique_ptr<IConsoleLink> m_OwnLink;
    // Where console lines go instead of standard output (tests).
    IOutputSink* m_pConsoleCapture;

private:
    int I_Stop(int exitCode);
    int I_StopSecondUnit();
    void I_FreeCanPages();
    static CString I_SharedPath();

    HANDLE m_hConsoleOut;
    bool m_bOwnConsoleHandle;
};
