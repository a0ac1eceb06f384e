// The build pipeline of the main window: compile, link with the linker
// files of the project's CAN protocol, convert to HEX, and move the result
// to the compiled-logic image.
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "StringHelper.h"
#include "ToolOutputLines.h"
#include "XFile.h"
#include <shellapi.h>
#include <string.h>

namespace
{
const int kReadBlock = 4098;

void CloseAndForget(HANDLE& h)
{
    if (h) {
        CloseHandle(h);
        h = nullptr;
    }
}

struct LINKFILES
{
    const wchar_t* pszLine;
    const wchar_t* pszObject;
    const wchar_t* pszScript;
};

const LINKFILES& LinkFilesFor(int protocol)
{
    static const LINKFILES s_CanOpen = {L"Linking against CanOpen definition...", L"PJT_globals_CANOPEN.o",
                                        L"p24HJ256GP610_Lnk_CANOPEN.gld"};
    static const LINKFILES s_J1939 = {L"Linking against SAEJ1939 definition...", L"PJT_globals_SAEJ1939.o",
                                      L"p24HJ256GP610_Lnk_SAEJ1939.gld"};
    static const LINKFILES s_Standard = {L"Linking against standard definition...", L"PJT_globals.o",
                                         L"p24HJ256GP610_Logic_0X5C00.gld"};
    return protocol == 1 ? s_CanOpen : protocol == 2 ? s_J1939 : s_Standard;
}

CString Banner(const wchar_t* words)
{
    return CString(L"====") + CString(L' ', 25) + words + CString(L' ', 32) + L"====";
}
} // namespace

// A path on a tool's command line, in double quotes.
CString CMFCApplication1Dlg::I_Quoted(CString path)
{
    return L"\"" + path + L"\"";
}

// A folder as the tools get it: no trailing blanks or backslashes, so that
// a closing quote is never read as an escaped one ("C:\Shared\"").
CString CMFCApplication1Dlg::I_Folder(CString path)
{
    path.TrimRight(L' ');
    while (path.GetLength() > 3 && (path.Right(1) == L"\\" || path.Right(1) == L"/"))
        path = path.Left(path.GetLength() - 1);
    return path;
}

void CMFCApplication1Dlg::I_AddLine(const CString& line)
{
    if (m_pOutput)
        m_pOutput->AddLine(line);
}

void CMFCApplication1Dlg::I_Report(const CString& text, UINT icon)
{
    if (m_hWnd)
        ::MessageBoxW(m_hWnd, text, L"", MB_OK | icon);
    else
        I_AddLine(L"ERROR: " + text);
}

bool CMFCApplication1Dlg::StartCompile(CString code, CString* pImagePath, CCanComunication* pAdapter,
                                       CONSOLECONFIG* pConfig)
{
    m_strCompiledImage.Empty();
    if (pImagePath)
        pImagePath->Empty();
    m_pCompileAdapter = pAdapter;
    m_pCompileConfig = pConfig;
    if (code.IsEmpty()) {
        I_AddLine(L"INFO: No code availble, compilation cancelled!");
        return false;
    }
    // One build at a time per object: the worker of the last one is done.
    if (m_hCompileThread) {
        WaitForSingleObject(m_hCompileThread, INFINITE);
        CloseAndForget(m_hCompileThread);
    }
    SetCompilerRunning(true);

    CString shared = I_Folder(ReadRegistryValue(L"SharedPath"));
    m_strCompileWorkPath = I_Folder(ReadRegistryValue(L"WorkPath"));
    m_strCompileSource = CStringHelper::MakePath(m_strCompileWorkPath, COMPILE_SOURCE);

    // A double quote in a folder setting would end the quoted path early
    // and hand the rest to the tool as further options.
    if (shared.Find(L'"') >= 0) {
        I_AddLine(L"ERROR: SharedPath holds a double quote, compilation cancelled!");
        SetCompilerRunning(false);
        return false;
    }
    CXFile file;
    if (m_strCompileWorkPath.IsEmpty() || m_strCompileWorkPath.Find(L'"') >= 0 ||
        !file.Open(m_strCompileSource, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        I_AddLine(L"ERROR: Outputfile (.c) could not be generated");
        SetCompilerRunning(false);
        return false;
    }
    auto notWritten = [this]() {
        CXFile::Delete(m_strCompileSource);
        I_AddLine(L"ERROR: Outputfile (.c) could not be generated");
        SetCompilerRunning(false);
        return false;
    };
    char* bytes = CStringHelper::MakeAnsi(code);
    bool written = bytes != nullptr && file.Write(bytes, (int)strlen(bytes));
    delete[] bytes;
    file.Close();
    if (!written)
        return notWritten();

    CString command = CStringHelper::Format(
        L"xc16-gcc.exe %s  -o \"CompiledLogic.o\"  -c -mcpu=24HJ256GP610  -MMD -MF \"CompiledLogic.o.d\" -I%s",
        (LPCTSTR)I_Quoted(m_strCompileSource), (LPCTSTR)I_Quoted(shared));
    m_CompileState = 0;
    m_bCompileDone = false;
    if (!RunTool(command, m_strCompileWorkPath, &m_hToolOutputRead, &m_hToolInputRead, &m_hToolInputWrite,
                 &m_ToolProcess))
        ZeroMemory(&m_ToolProcess, sizeof(m_ToolProcess)); // the worker ends the build as failed
    m_hCompileThread = CreateThread(nullptr, 0, CompileThread, this, 0, nullptr);
    if (!m_hCompileThread) {
        CloseAndForget(m_ToolProcess.hProcess);
        CloseAndForget(m_ToolProcess.hThread);
        m_bCompileDone = true;
        return notWritten();
    }
    if (pImagePath)
        *pImagePath = CStringHelper::MakePath(m_strCompileWorkPath, COMPILED_IMAGE);
    return true;
}

bool CMFCApplication1Dlg::RunTool(CString commandLine, CString currentDirectory, HANDLE* pOutputRead,
                                  HANDLE* pInputRead, HANDLE* pInputWrite, PROCESS_INFORMATION* pProcess)
{
    SECURITY_ATTRIBUTES sa = {};
    sa.nLength = sizeof(sa);
    sa.bInheritHandle = TRUE;
    HANDLE outputWrite = nullptr;
    if (!CreatePipe(pOutputRead, &outputWrite, &sa, 0) ||
        !SetHandleInformation(*pOutputRead, HANDLE_FLAG_INHERIT, 0) ||
        !CreatePipe(pInputRead, pInputWrite, &sa, 0) ||
        !SetHandleInformation(*pInputWrite, HANDLE_FLAG_INHERIT, 0)) {
        I_Report(L"compiler process failed", MB_ICONEXCLAMATION);
        ExitProcess(240);
    }

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = outputWrite;
    si.hStdError = outputWrite;
    si.hStdInput = *pInputRead;
    ZeroMemory(pProcess, sizeof(*pProcess));
    CString line = commandLine; // CreateProcessW may write into the command line
    BOOL started = AfxStartProcess(nullptr, line.GetBuffer(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr,
                                   currentDirectory.IsEmpty() ? nullptr : (LPCWSTR)currentDirectory, &si, pProcess);
    line.ReleaseBuffer();
    // Reading ends when the tool ends only once no copy of the write end
    // is left here.
    CloseHandle(outputWrite);
    if (!started) {
        LPWSTR text = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ::GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPWSTR)&text, 0,
                       nullptr);
        CString message = text ? CString(text) : CString(L"The tool could not be started.");
        message.TrimRight(L"\r\n ");
        if (text)
            LocalFree(text);
        CloseAndForget(*pOutputRead);
        CloseAndForget(*pInputRead);
        CloseAndForget(*pInputWrite);
        I_Report(message, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

DWORD CMFCApplication1Dlg::ReadToolOutput(DWORD* pExitCode)
{
    if (m_ToolProcess.hProcess == nullptr) {
        // The tool never started: the step failed.
        m_CompileState = 0;
        *pExitCode = 0;
        return 0;
    }
    if (m_hToolOutputRead) {
        CToolOutputLines splitter;
        std::vector<CString> lines;
        char buffer[kReadBlock];
        DWORD got = 0;
        while (ReadFile(m_hToolOutputRead, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
            splitter.Feed(buffer, (int)got, lines);
            for (const CString& l : lines)
                I_AddLine(l);
            lines.clear();
        }
        splitter.Flush(lines);
        for (const CString& l : lines)
            I_AddLine(l);
    }
    DWORD wait = WaitForSingleObject(m_ToolProcess.hProcess, 0);
    if (wait != WAIT_OBJECT_0)
        return wait == 0 ? WAIT_TIMEOUT : wait;

    BOOL gotCode = GetExitCodeProcess(m_ToolProcess.hProcess, pExitCode);
    CloseAndForget(m_ToolProcess.hProcess);
    CloseAndForget(m_ToolProcess.hThread);
    CloseAndForget(m_hToolOutputRead);
    CloseAndForget(m_hToolInputRead);
    CloseAndForget(m_hToolInputWrite);
    if (!gotCode) {
        I_AddLine(L"ERROR: Compilertask: Executed command but couldn't get exit code!");
        m_CompileState = 0;
        return 0;
    }
    if (*pExitCode != 0 || m_CompileState < 0 || m_CompileState > 2)
        m_CompileState = 0;
    else
        ++m_CompileState;
    return 0;
}

void CMFCApplication1Dlg::I_EndBuild()
{
    CXFile::Delete(m_strCompileSource);
    SetCompilerRunning(false);
    m_bCompileDone = true;
}

void CMFCApplication1Dlg::CompileStep()
{
    if (m_strCompileWorkPath.IsEmpty())
        m_strCompileWorkPath = I_Folder(ReadRegistryValue(L"WorkPath"));
    bool started = m_ToolProcess.hProcess != nullptr;
    DWORD exitCode = 0;
    if (ReadToolOutput(&exitCode) != 0) {
        Sleep(1); // output closed, the process not yet ended
        return;
    }
    if (started)
        I_AddLine(exitCode == 0 ? CString(L"*** Success. ***")
                                : CStringHelper::Format(L"Process terminated with Code %lu.", (unsigned long)exitCode));

    switch (m_CompileState) {
    case 1: {
        CString shared = I_Folder(ReadRegistryValue(L"SharedPath"));
        I_AddLine(L"Choosing linker files...");
        ReadEcuInfoForBuild();
        int protocol = m_pCompileConfig ? m_pCompileConfig->nCanProtocol : m_nActiveCanProtocol;
        const LINKFILES& files = LinkFilesFor(protocol);
        I_AddLine(files.pszLine);
        CString command = CStringHelper::Format(
            L"xc16-gcc.exe -o \"CompiledLogic.elf\" \"CompiledLogic.o\" %s -mcpu=24HJ256GP610 -omf=elf "
            L"-Wl,--defsym=__MPLAB_BUILD=1,,--script=%s,--stack=16,--check-sections,--data-init,--pack-data,"
            L"--handles,--isr,--no-gc-sections,--fill-upper=0,--stackguard=16,--no-force-link,--smart-io,"
            L"--report-mem ",
            (LPCTSTR)I_Quoted(shared + L"\\" + files.pszObject), (LPCTSTR)I_Quoted(shared + L"\\" + files.pszScript));
        if (!RunTool(command, m_strCompileWorkPath, &m_hToolOutputRead, &m_hToolInputRead, &m_hToolInputWrite,
                     &m_ToolProcess)) {
            m_CompileState = 0;
            I_EndBuild();
        }
        break;
    }
    case 2:
        I_AddLine(L"Generate HEX-File...");
        if (!RunTool(L"xc16-bin2hex \"CompiledLogic.elf\" -a -omf=elf", m_strCompileWorkPath, &m_hToolOutputRead,
                     &m_hToolInputRead, &m_hToolInputWrite, &m_ToolProcess)) {
            m_CompileState = 0;
            I_EndBuild();
        }
        break;
    case 3: {
        I_AddLine(L"Generate KMW");
        CString image = m_strCompileWorkPath + L"\\" + COMPILED_IMAGE;
        CXFile::Delete(image);
        // Only an image that is there counts as built: a failed move must
        // not hand out the path of a missing or stale file.
        if (CXFile::Rename(m_strCompileWorkPath + L"\\CompiledLogic.hex", image))
            m_strCompiledImage = image;
        m_CompileState = 0;
        CXFile::Delete(m_strCompileSource);
        I_AddLine(m_strCompiledImage.IsEmpty() ? CString(L"ERROR: CompiledLogic.kmw could not be made")
                                               : CString(L"*** SUCCESS. ***"));
        SetCompilerRunning(false);
        CString folder = CStringHelper::GetFilePath(m_strProjectPath);
        if (!m_strCompiledImage.IsEmpty() && !m_strProjectPath.IsEmpty() && !folder.IsEmpty()) {
            CString copy = folder + CStringHelper::GetFileTitle(m_strProjectPath) + L".kmw";
            CXFile::Delete(copy);
            CXFile::Copy(m_strCompiledImage, copy);
        }
        m_bCompileDone = true;
        break;
    }
    default:
        I_EndBuild();
        break;
    }
}

DWORD WINAPI CMFCApplication1Dlg::CompileThread(LPVOID pWindow)
{
    CMFCApplication1Dlg* window = (CMFCApplication1Dlg*)pWindow;
    window->m_bCompileDone = false;
    while (!window->m_bCompileDone)
        window->CompileStep();
    window->m_bCompileDone = true;
    return 0;
}

bool CMFCApplication1Dlg::WaitForCompile(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!m_bCompileDone) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

void CMFCApplication1Dlg::SetCompilerRunning(bool running)
{
    // Only the compile command is refused while a build runs; everything
    // else stays usable. The console run has no menu to touch.
    if (GetSafeHwnd()) {
        if (m_Toolbar.GetSafeHwnd())
            m_Toolbar.SetEnabled(ID_COMPILE, !running);
        if (CNoxMenu* menu = m_MainAppWindow.GetMenu())
            menu->EnableItem(ID_COMPILE, !running);
        // The build ends on its worker, and a window of the user-interface
        // thread drawn from there would wait for that thread, which may be
        // waiting for the build: that thread draws.
        if (::GetWindowThreadProcessId(GetSafeHwnd(), nullptr) == ::GetCurrentThreadId())
            I_ShowCommandStates();
        else
            PostMessage(MSG_COMPILE_STATE);
    }
    CString rule(L'=', 81);
    if (running) {
        I_AddLine(CString());
        I_AddLine(rule);
        I_AddLine(Banner(L"COMPILER STARTED"));
        I_AddLine(rule);
    } else {
        I_AddLine(rule);
        I_AddLine(Banner(L"COMPILER STOPPED"));
        I_AddLine(rule);
        I_AddLine(CString());
    }
}

LRESULT CMFCApplication1Dlg::OnCompileStateChanged(WPARAM, LPARAM)
{
    I_ShowCommandStates();
    return 0;
}

void CMFCApplication1Dlg::I_ShowCommandStates()
{
    if (CNoxMenu* menu = m_MainAppWindow.GetMenu())
        if (m_MainAppWindow.GetSafeHwnd())
            menu->Update(nullptr);
    if (m_Toolbar.GetSafeHwnd())
        m_Toolbar.Render();
    if (m_MainAppWindow.GetSafeHwnd())
        m_MainAppWindow.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- the compile and download commands --------------------------------------

const wchar_t* const CMFCApplication1Dlg::COMPILER_HOME_PAGE = L"https://www.kelmio.de/compiler";
const wchar_t* const CMFCApplication1Dlg::COMPILER_DOWNLOAD_PAGE = L"https://www.kelmio.de/compiler/xc16-download";

void CMFCApplication1Dlg::OnCompile()
{
    // Without a project window there is nothing to build.
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return;
    CString code;
    project->GenerateLogicCode(code);
    if (!m_Flags.IsSet(FLAG_COMPILER)) {
        // Owned by the window: it holds the window's input until answered
        // (a box without owner can hide behind the window, which then
        // takes clicks and commands under the box's loop).
        MsgBox(m_hWnd,
               CNoxString((LPCTSTR)(Translate(L"Kein Compiler installiert.\n\nHerunterladbare installation:\n") +
                                    COMPILER_HOME_PAGE),
                          CP_ACP),
               CNoxString(), MB_ICONINFORMATION);
        return;
    }
    // One build at a time: a command that was queued before the button
    // went grey waits for the next click.
    if (!m_bCompileDone)
        return;
    m_nActiveCanProtocol = project->m_Project.config.CanProtocol;
    CString image;
    if (StartCompile(code, &image, nullptr, nullptr)) {
        project->m_strCompiledFile = image;
        project->m_bCompiled = !image.IsEmpty();
    }
    if (project->m_pProjectView)
        project->m_pProjectView->Redraw(false);
}

void CMFCApplication1Dlg::OnDownloadCompiler()
{
    UINT answer = AskYesNoCancel(this, Translate(L"Wollen Sie den Link zu einer externen Website zum Download öffnen?"),
                                 COMPILER_DOWNLOAD_PAGE, false);
    if (answer != IDNO)
        OpenWebPage(COMPILER_DOWNLOAD_PAGE);
}

void CMFCApplication1Dlg::OpenWebPage(const CString& address)
{
    ShellExecuteW(GetSafeHwnd(), L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}
