#include "MFCApplication1App.h"
#include "MFCApplication1Dlg.h"
#include "ProjectFile.h"
#include "StringHelper.h"
#include <locale.h>
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>

namespace
{
const wchar_t* const kOpenSwitch = L"-open\"";

struct SWITCHFLAG
{
    const wchar_t* pszText;
    unsigned long long nFlag;
};
const SWITCHFLAG s_Flags[] = {
    {L"-cp_open", APPFLAG_CP_OPEN}, {L"-prog", APPFLAG_PROG},         {L"-can", APPFLAG_CAN},
    {L"-pcan", APPFLAG_PCAN},       {L"-oldlogic", APPFLAG_OLDLOGIC}, {L"-can_only", APPFLAG_CAN_ONLY},
};

// Positions where a token starts outside double quotes: only there can a
// switch stand, so that "-oldlogic" sets no other switch and a quoted path
// that contains a switch's text sets nothing.
std::vector<int> TokenStarts(const CString& line)
{
    std::vector<int> starts;
    bool quoted = false, inToken = false;
    for (int i = 0; i < line.GetLength(); ++i) {
        wchar_t c = line[i];
        if (!quoted && (c == L' ' || c == L'\t')) {
            inToken = false;
            continue;
        }
        if (!inToken && !quoted && c != L'"')
            starts.push_back(i);
        inToken = true;
        if (c == L'"')
            quoted = !quoted;
    }
    return starts;
}

int TokenEnd(const CString& line, int from)
{
    int end = from;
    while (end < line.GetLength() && line[end] != L' ' && line[end] != L'\t')
        ++end;
    return end;
}

// Where the switch's text ends when a token is exactly the switch (flags)
// or starts with it (values); -1 when no token is.
int FindSwitch(const CString& line, const wchar_t* text, bool exact)
{
    int n = (int)wcslen(text);
    for (int start : TokenStarts(line)) {
        if (line.Mid(start, n) != text)
            continue;
        if (!exact || TokenEnd(line, start) == start + n)
            return start + n;
    }
    return -1;
}

CString CommonDocumentsFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                path)))
        return CString();
    CString folder = path;
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L"\\";
    return folder;
}
// path made absolute against the current folder (empty stays empty).
CString FullPath(const CString& path)
{
    if (path.IsEmpty())
        return path;
    wchar_t full[MAX_PATH * 2] = {};
    DWORD n = ::GetFullPathNameW(path, MAX_PATH * 2, full, nullptr);
    return n > 0 && n < MAX_PATH * 2 ? CString(full) : path;
}
} // namespace

CString GetAppVersionText()
{
    // The one reader of the program's version record lives with the project
    // file, which stores the version with every save.
    WORD version[4] = {0, 0, 0, 0};
    CProjectFile::GetAppVersion(version);
    return CStringHelper::Format(L"%d.%d.%d.%d", (int)version[0], (int)version[1], (int)version[2], (int)version[3]);
}

CMFCApplication1App::CMFCApplication1App()
    : CWinApp(), m_nParentProcessId(-1), m_nCanSpeed(3), m_nProgId(0xFE), m_nSetCanSpeed(-1), m_nSetProgId(-1),
      m_nExitCode(-1), m_nCepAddress(0xFFFFFFFF), m_Flags(0), m_bFlashResult(false), m_pConsoleProject(nullptr),
      m_pConsoleLink(nullptr), m_pConsoleCapture(nullptr), m_hConsoleOut(nullptr), m_bOwnConsoleHandle(false)
{
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
    for (DATAPAGE& page : m_CanPages)
        page.nPageAddress = DATAPAGE_UNUSED;
    m_strLogPath = CommonDocumentsFolder() + L"KM_DebugTrace.txt";
    CXFile& trace = *GetDebugTrace();
    if (!trace.IsOpen()) {
        CXFile::Delete(m_strLogPath);
        if (trace.Open(m_strLogPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary)) {
            trace.WriteLogFile(L"Opened Logfile.", 0, true);
            trace.WriteLogFile(L"Kelmio version: " + GetAppVersionText(), 0, true);
            trace.WriteLogFile(CString(L'-', 90), 0, true);
        }
    }
}

CMFCApplication1App::~CMFCApplication1App()
{
    I_FreeCanPages();
    CXFile& trace = *GetDebugTrace();
    if (trace.IsOpen()) {
        trace.WriteLogFile(CString(L'-', 90), 0, true);
        trace.WriteLogFile(L"Closed Logfile.", 0, true);
        trace.Close();
    }
}

bool CMFCApplication1App::InitInstance(CString commandLine)
{
    // Text sorting of the grids follows the user's collation: a German
    // user finds "\u00c4" beside "A". Set once, before any window exists.
    setlocale(LC_COLLATE, "");
    // Window placements live in the application profile under this key.
    SetRegistryKey(L"Local AppWizard-Generated Applications");
    bool console = ParseProgrammerSwitches(commandLine);
    if (console && IsSet(APPFLAG_PROG)) {
        RunConsoleProgrammer();
        return false;
    }
    if (FindSwitch(commandLine, L"-?", true) >= 0)
        return false;
    // The main window's modal loop is the program's main loop. The
    // editors and dialogs reach it through the settings store, where it
    // enters itself as IMainWindow when it starts.
    CMFCApplication1Dlg window;
    CWnd* previousMain = m_pMainWnd;
    m_pMainWnd = &window;
    // A name relative to the folder the program was started in opens as
    // the menu opens it: by its full path, which the recent files and the
    // backups beside it are named by.
    window.m_strOpenFile = FullPath(m_strOpenFile);
    window.m_Flags.Set(m_Flags);
    window.DoModal();
    m_pMainWnd = previousMain;
    return false;
}

int CMFCApplication1App::ExitInstance()
{
    const int framework = CWinApp::ExitInstance();
    return m_nExitCode > 0 ? m_nExitCode : framework;
}

bool CMFCApplication1App::ParseProgrammerSwitches(CString commandLine)
{
    for (const SWITCHFLAG& f : s_Flags)
        if (FindSwitch(commandLine, f.pszText, true) >= 0)
            m_Flags |= f.nFlag;
    if (FindSwitch(commandLine, L"-?", true) >= 0)
        return PrintConsoleHelp();

    // "-pid1234": up to the next blank; "-cep_set_progid 25" reads on over
    // blanks (the C runtime's number rule).
    int at = FindSwitch(commandLine, L"-pid", false);
    if (at >= 0)
        m_nParentProcessId = _wtoi(commandLine.Mid(at, TokenEnd(commandLine, at) - at));
    at = FindSwitch(commandLine, L"-cep_set_canspd", false);
    if (at >= 0)
        m_nSetCanSpeed = _wtoi(commandLine.Mid(at));
    at = FindSwitch(commandLine, L"-cep_set_progid", false);
    if (at >= 0)
        m_nSetProgId = _wtoi(commandLine.Mid(at));
    at = FindSwitch(commandLine, L"-cep_address", false);
    if (at >= 0)
        m_nCepAddress = CStringHelper::ToDWord(commandLine.Mid(at, TokenEnd(commandLine, at) - at));
    at = FindSwitch(commandLine, L"-canspd", false);
    if (at >= 0)
        m_nCanSpeed = CStringHelper::ToDWord(commandLine.Mid(at, TokenEnd(commandLine, at) - at));
    at = FindSwitch(commandLine, L"-progid", false);
    if (at >= 0)
        m_nProgId = CStringHelper::ToDWord(commandLine.Mid(at, TokenEnd(commandLine, at) - at));

    return GetOpenFileArgument(commandLine) && IsSet(APPFLAG_PROG);
}

bool CMFCApplication1App::GetOpenFileArgument(CString commandLine)
{
    m_strOpenFile = L"";
    int at = FindSwitch(commandLine, kOpenSwitch, false);
    if (at >= 0) {
        int close = commandLine.Find(L'"', at);
        if (close >= 0) {
            m_strOpenFile = commandLine.Mid(at, close - at);
            return true;
        }
        return false;
    }
    // A project named alone: quoted as the shell passes a document opened
    // from it, or bare as a console (and Wine, for a path without blanks)
    // passes it. Whatever its length: "a.vdp" is a project file too.
    CString line = commandLine;
    line.Trim();
    if (line.GetLength() >= 2 && line.Left(1) == L"\"" && line.Right(1) == L"\"")
        line = line.Mid(1, line.GetLength() - 2);
    if (line.IsEmpty() || line.Find(L'"') >= 0 || line.Left(1) == L"-" || IsSet(APPFLAG_PROG))
        return false;
    CString ext = CStringHelper::GetFileExt(line);
    ext.MakeUpper();
    if (ext != L"VDP")
        return false;
    m_strOpenFile = line;
    return true;
}

bool CMFCApplication1App::PrintConsoleHelp()
{
    AttachParentConsole();
    ConsoleWriteLine(L"");
    ConsoleWriteLine(L"Kelmio core V " + GetAppVersionText());
    ConsoleWriteLine(L"");
    ConsoleWriteLine(L"Switches: -?" + CString(L' ', 25) + L"Help");
    ConsoleWriteLine(CString(L' ', 10) + L"-open\"[FILENAME.EXT]\"    Opens a file");
    Sleep(100);
    DetachConsole();
    Sleep(100);
    return true;
}

void CMFCApplication1App::AttachParentConsole()
{
    if (IsSet(APPFLAG_OWN_CONSOLE) || m_hConsoleOut)
        return;
    // Output the caller redirected (a pipe or a file, as from a script)
    // is written as it is.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        m_hConsoleOut = out;
        m_bOwnConsoleHandle = false;
        return;
    }
    DWORD pid = m_nParentProcessId == -1 ? ATTACH_PARENT_PROCESS : (DWORD)m_nParentProcessId;
    if (!AttachConsole(pid)) {
        if (AllocConsole())
            m_Flags |= APPFLAG_OWN_CONSOLE;
    }
    out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return;
    m_hConsoleOut = out;
    m_bOwnConsoleHandle = true;
}

void CMFCApplication1App::DetachConsole()
{
    if (m_hConsoleOut && m_bOwnConsoleHandle)
        CloseHandle(m_hConsoleOut);
    m_hConsoleOut = nullptr;
    m_bOwnConsoleHandle = false;
    if (IsSet(APPFLAG_OWN_CONSOLE) && FreeConsole())
        m_Flags &= ~(APPFLAG_OWN_CONSOLE & 0xFFFFFFFFULL);
}

void CMFCApplication1App::ConsoleWriteLine(CString text)
{
    if (m_pConsoleCapture) {
        m_pConsoleCapture->AddLine(text);
        return;
    }
    char* bytes = CStringHelper::MakeAnsi(text);
    if (!bytes)
        return;
    if (m_hConsoleOut) {
        std::string line = std::string(bytes) + "\r\n";
        DWORD written = 0;
        WriteFile(m_hConsoleOut, line.data(), (DWORD)line.size(), &written, nullptr);
        FlushFileBuffers(m_hConsoleOut);
    }
    delete[] bytes;
}
