/*
 * Programs an entry by starting external command-line tools and reading their output. The
 * constructor calls Prepare, which chooses the tool by the entry's Programmer text, asks the host
 * for paths and fills m_Commands and m_DisplayTexts in step. Run then passes the commands one by
 * one to RunProcess and stops at the first nonzero result. RunProcess sends the tool's output to
 * the log line by line and settles the result code. Abort may come from another thread meanwhile;
 * m_ProcessLock guards the process handle that both use.
 */
#include "ProgrammerClassic.h"
#include "AfxProcess.h"
#include "CommonPaths.h"
#include "ToolOutputLines.h"
#include "XFile.h"
#include <vector>

namespace {

const int kPipeBuffer = 16384;
const int kReadChunk = 20;
// Serves both as the exit code forced on a stopped process and as the result of an aborted run.
const int kAborted = 0xFFF0;
// The result when the pipe or the process could not be created.
const int kNotStarted = 0xFFFF;
const LPCWSTR kIgnoreError = L"{IGNORE_ERROR}";

// Shared by all back ends; null stands for the built-in list.
CProgrammerClassic::PFN_CHOOSEPROCESSOR s_pChooser = nullptr;

} // namespace

CProgrammerClassic::CProgrammerClassic(CWnd* dialog, PROGRAMMER_SOFT_DATA* entry, PROGRAMMER_CALLBACK callback,
                                       void* user)
    : CProgrammerBase(dialog, entry, callback, user), m_bAbortRequested(false)
{
    InitializeCriticalSection(&m_ProcessLock);
    // Prepare runs during construction, so its questions and boxes appear before Run is called.
    m_bValid = Prepare() ? 1 : 0;
}

CProgrammerClassic::~CProgrammerClassic()
{
    m_Commands.RemoveAll();
    m_DisplayTexts.RemoveAll();
    DeleteCriticalSection(&m_ProcessLock);
}

CProgrammerClassic::PFN_CHOOSEPROCESSOR CProgrammerClassic::SetProcessorChooser(PFN_CHOOSEPROCESSOR chooser)
{
    PFN_CHOOSEPROCESSOR previous = s_pChooser ? s_pChooser : &I_DefaultChooser;
    s_pChooser = chooser;
    return previous;
}

// The marker has to stay outside the quotes because RunProcess looks for it in the first 14
// characters: {IGNORE_ERROR}C:\a b\t.exe becomes {IGNORE_ERROR}"C:\a b\t.exe".
CString CProgrammerClassic::I_Quoted(const CString& path)
{
    // A path with blanks must not be split by the process start: unquoted,
    // "C:\Program Files\x\tool.exe" would start "C:\Program.exe" first.
    // A host may put "{IGNORE_ERROR}" in front of a path: it stays in front.
    if (path.Left(14) == kIgnoreError)
        return CString(kIgnoreError) + I_Quoted(path.Mid(14));
    // A path that already starts with a quote is taken as it is, so it is not quoted twice.
    if (path.GetLength() >= 2 && path[0] == L'"')
        return path;
    return L"\"" + path + L"\"";
}

// ---- option-byte files -------------------------------------------------------------

void CProgrammerClassic::GetOptionByteAddresses(const CString& cpu, WORD& address0, WORD& address1, BYTE& mask)
{
    // Only the exact device name of the two small parts moves the option
    // bytes; the toolkit back end compares the entry's Cpu before it is
    // renamed, so "ST7FLITE05" keeps the default addresses here.
    if (cpu == L"ST7FLITE02/05") {
        address0 = 0xFA0F;
        address1 = 0xFA10;
        mask = 0x02;
    } else if (cpu.Left(8) == L"ST72F324") {
        address0 = 0xA020;
        address1 = 0xA030;
        mask = 0x00;
    } else {
        address0 = 0xE00F;
        address1 = 0xE010;
        mask = 0x02;
    }
}

CString CProgrammerClassic::FormatOptionByteRecords(WORD address0, WORD address1, BYTE byte0, BYTE byte1)
{
    CString text;
    const WORD addresses[2] = {address0, address1};
    const BYTE data[2] = {byte0, byte1};
    for (int i = 0; i < 2; ++i) {
        BYTE high = (BYTE)(addresses[i] >> 8), low = (BYTE)(addresses[i] & 0xFF);
        // The S-record checksum is the complement of the low byte of the sum over count, address
        // and data. The count 4 covers two address bytes, one data byte and the checksum. For
        // address E00F and data FF the sum is 1F2, the low byte F2 and the checksum 0D, giving
        // S104E00FFF0D.
        BYTE checksum = (BYTE)~(BYTE)(4 + high + low + data[i]);
        CString record;
        record.Format(L"S1%.2X%.2X%.2X%.2X%.2X\r\n", 4, high, low, data[i], checksum);
        text += record;
    }
    // The termination record carries no data: count 3, address 0, and FC as the complement of 3.
    text += L"S9030000FC";
    return text;
}

// The folder must end with a backslash, since the names are simply appended. Existing files are
// overwritten; the first one that cannot be opened ends the work, and those written before it
// remain.
bool CProgrammerClassic::WriteOptionByteFiles(const CString& folder, const PROGRAMMER_SOFT_DATA& entry)
{
    WORD address0, address1;
    // Bits that are set in RPON.s19 and cleared in RPOFF.s19: an option byte 0x13 with mask 0x02
    // gives 0x13 and 0x11. With mask 0 all three files are alike.
    BYTE mask;
    GetOptionByteAddresses(entry.Cpu, address0, address1, mask);
    const struct
    {
        LPCWSTR name;
        BYTE byte0;
    } files[] = {
        {L"RPON.s19", (BYTE)(entry.OptionByte0 | mask)},
        {L"RPOFF.s19", (BYTE)(entry.OptionByte0 & ~mask)},
        {L"RPRES.s19", entry.OptionByte0},
    };
    for (const auto& f : files) {
        CXFile file;
        if (!file.Open(folder + f.name, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return false;
        // One string write: the flasher's files end with a zero byte after
        // the termination record.
        file.WriteString(FormatOptionByteRecords(address0, address1, f.byte0, entry.OptionByte1));
        file.Close();
    }
    return true;
}

// ---- command lines -----------------------------------------------------------------

bool CProgrammerClassic::Prepare()
{
    m_Commands.RemoveAll();
    m_DisplayTexts.RemoveAll();
    if (!m_pData || !CXFile::IsFileAccessable(m_pData->File))
        return false;

    // The comparisons are exact, including case; every name other than the two below goes to
    // I_PrepareMicrochip.
    const CString& tool = m_pData->Programmer;
    if (tool == L"SEGGER UM05003_ST7") {
        CString folder;
        I_Ask(PRG_CB_GET_FLASHER_DIR, &folder);
        if (WriteOptionByteFiles(CCommonPaths::GetMyDocuments(), *m_pData)) {
            CString command;
            command.Format(L"%s -clearall -program -exit", (LPCWSTR)I_Quoted(folder + L"Flasher.exe"));
            m_Commands.Add(command);
        } else {
            m_Commands.Add(L"echo \"Fehler beim Erstellen der notwendigen temporären Dateien.\"");
        }
        // An empty display text makes Run log the command itself, and keeps both arrays at the
        // same length.
        m_DisplayTexts.Add(CString());
    } else if (tool == L"PEVRIN VANDREL") {
        CString program;
        I_Ask(PRG_CB_GET_VANDREL_PATH, &program);
        if (program.IsEmpty()) {
            I_Box(L"Es ist kein Aufrufpfad für Pevrin Vandrel hinterlegt. Bitte wenden Sie sich an Ihren "
                  L"Administrator.",
                  nullptr, MB_OK);
            return false;
        }
        CString command, display;
        command.Format(L"%s -open\"%s\" -prog", (LPCWSTR)I_Quoted(program), (LPCWSTR)m_pData->File);
        if (!m_pData->CgConfig.IsEmpty())
            command += L" " + m_pData->CgConfig;
        display.Format(L"vandrel.exe -open\"%s\" -prog %s", (LPCWSTR)m_pData->File, (LPCWSTR)m_pData->CgConfig);
        CString extension = CXFile::GetFileExt(m_pData->File);
        // Upper-cased so that the extension matches in any spelling, such as "osw".
        extension.MakeUpper();
        if (extension == L"OSW") {
            command += L" -noprotect";
            display += L" -noprotect";
        }
        m_Commands.Add(command);
        m_DisplayTexts.Add(display);
    } else if (!I_PrepareMicrochip()) {
        return false;
    }

    if (m_Commands.IsEmpty()) {
        I_Box(L"Bitten Sie zunächst einen Administrator, die Pfade zu den externen Tools auf Ihrem Computer "
              L"einzurichten und wiederholen Sie den Vorgang dann.",
              L"Fehlende Informationen", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CProgrammerClassic::I_PrepareMicrochip()
{
    CString tool = m_pData->Programmer;
    // The shortened name is written back to the entry: "MICROCHIP ICD 3" becomes "ICD 3". On the
    // next device the prefix is already gone and the name is used as it stands.
    if (tool.Left(9) == L"MICROCHIP") {
        tool = tool.Mid(9);
        tool.Trim();
        tool.MakeUpper();
        m_pData->Programmer = tool;
    }

    // Also the fallback for every name not listed below.
    CString code = L"PK3";
    if (tool == L"REAL ICE")
        code = L"RICE";
    else if (tool == L"ICD 3" || tool == L"ICD3")
        code = L"ICD3";
    else if (tool == L"PM3")
        code = L"PM3";

    if (m_pData->Cpu.IsEmpty()) {
        CStringArray values;
        for (LPCWSTR v : {L"24HJ64GP504", L"24HJ256GP610", L"24HJ256GP610A", L"18F67K22"})
            values.Add(v);
        CString chosen;
        PFN_CHOOSEPROCESSOR chooser = s_pChooser ? s_pChooser : &I_DefaultChooser;
        // A cancel ends the preparation without a message; confirming with nothing selected gives
        // an empty text and leads to the box below.
        if (!chooser(m_pDialog, L"Prozessor", L"Bitte wählen Sie den zu programmierenden Prozessor aus.", values,
                     chosen))
            return false;
        // Kept in the entry: later devices of the batch are not asked again.
        m_pData->Cpu = chosen;
        if (m_pData->Cpu.IsEmpty()) {
            I_Box(L"Sie müssen einen Prozessor zur Programmierung auswählen.", L"Fehlende Angaben",
                  MB_OK | MB_ICONINFORMATION);
            return false;
        }
    }

    PickItConfig& config = ProgrammerPickItConfig();
    if (config.AskAgain) {
        // The host edits a copy, which is stored whatever the callback answers. The question comes
        // again for the next entry as long as the stored AskAgain is set.
        PickItConfig copy = config;
        I_Ask(PRG_CB_GET_PICKIT_CONFIG, &copy);
        config = copy;
    }
    // Erase and blank check bring their own trailing blank, so an option that is off leaves
    // nothing behind. With erase and verify on, blank check off, ICD3 and 18F67K22, the arguments
    // begin "-E -W -Y -TPICD3 -P18F67K22 -M".
    CString erase = config.Erase ? L"-E " : L"";
    CString blank = config.BlankCheck ? L"-C " : L"";
    CString verify = config.Verify ? L"-Y" : L"";

    CString ipeArguments;
    ipeArguments.Format(L"%s-W %s%s -TP%s -P%s -M -F\"%s\"", (LPCWSTR)erase, (LPCWSTR)blank, (LPCWSTR)verify,
                        (LPCWSTR)code, (LPCWSTR)m_pData->Cpu, (LPCWSTR)m_pData->File);
    CString java, archive;
    I_Ask(PRG_CB_GET_JAVA_PATH, &java);
    I_Ask(PRG_CB_GET_IPE_PATH, &archive);
    CString command, display;
    command.Format(L"%s -jar \"%s\" %s", (LPCWSTR)I_Quoted(java), (LPCWSTR)archive, (LPCWSTR)ipeArguments);
    // The log shows the archive without its folder; without a backslash ReverseFind gives -1, and
    // Mid(0) keeps the whole text.
    display.Format(L"-jar \"%s\" %s", (LPCWSTR)archive.Mid(archive.ReverseFind(L'\\') + 1), (LPCWSTR)ipeArguments);

    // For this code the Java command is replaced by a program in the archive's folder:
    // C:\mp\ipe.jar leads to C:\mp\pk3cmd.exe. The voltage option is used only here.
    if (code == L"PK3") {
        CString voltage = m_pData->Voltage.IsEmpty() ? CString() : L"-V" + m_pData->Voltage;
        CString arguments;
        arguments.Format(L"%s%s%s %s -P%s -M -F\"%s\"", (LPCWSTR)erase, (LPCWSTR)blank, (LPCWSTR)verify,
                         (LPCWSTR)voltage, (LPCWSTR)m_pData->Cpu, (LPCWSTR)m_pData->File);
        int slash = archive.ReverseFind(L'\\');
        CString folder = slash < 0 ? archive : archive.Left(slash + 1);
        command.Format(L"%s %s", (LPCWSTR)I_Quoted(folder + L"pk3cmd.exe"), (LPCWSTR)arguments);
        display.Format(L"pk3cmd %s", (LPCWSTR)arguments);
    }
    m_Commands.Add(command);
    m_DisplayTexts.Add(display);
    return true;
}

// ---- running -----------------------------------------------------------------------

int CProgrammerClassic::Run()
{
    // The 1 is only returned, not stored in m_nResultCode.
    if (m_bRunning || !m_bValid)
        return 1;
    m_bRunning = 1;
    // The flag is tested before each command, so an abort between two commands keeps the next from
    // starting.
    for (INT_PTR i = 0; i < m_Commands.GetSize() && !m_bAbortRequested; ++i) {
        CString display = i < m_DisplayTexts.GetSize() ? m_DisplayTexts[i] : CString();
        if (!RunProcess(m_Commands[i], display.IsEmpty() ? m_Commands[i] : display))
            m_nResultCode = kNotStarted;
        if (m_nResultCode != 0)
            break;
    }
    m_bRunning = 0;
    return m_nResultCode;
}

void CProgrammerClassic::Abort()
{
    EnterCriticalSection(&m_ProcessLock);
    // Set even when no process is registered yet; RunProcess finds the flag when it stores the
    // handle and stops the process itself.
    m_bAbortRequested = true;
    m_nResultCode = kAborted;
    if (m_ProcessInfo.hProcess)
        TerminateProcess(m_ProcessInfo.hProcess, kAborted);
    LeaveCriticalSection(&m_ProcessLock);
}

bool CProgrammerClassic::RunProcess(CString command, CString display)
{
    bool ignoreErrors = command.Left(14) == kIgnoreError;
    if (ignoreErrors) {
        // The marker is not part of the command line and must go before the start.
        command = command.Mid(14);
        if (display.Left(14) == kIgnoreError)
            display = display.Mid(14);
    }
    Log(L"-- Aufruf:   ------------------\n");
    Log(display);
    Log(L"-- Ausgabe:   -----------------\n");

    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readInheritable = nullptr;
    if (!CreatePipe(&readInheritable, &m_hOutputWrite, &inherit, kPipeBuffer)) {
        DWORD error = GetLastError();
        CString text;
        text.Format(L"Der Vorgang konnte nicht durchgeführt werden.\n Fehlercode: %.8X", error);
        Log(text);
        return false;
    }
    // The pipe was created with both ends inheritable, but the tool should get only the write end.
    // The read end is therefore replaced by a duplicate that is not inherited.
    DuplicateHandle(GetCurrentProcess(), readInheritable, GetCurrentProcess(), &m_hOutputRead, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    CloseHandle(readInheritable);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = m_hOutputWrite;
    startup.hStdError = m_hOutputWrite;
    // CreateProcessW may write into the command line, so it gets a modifiable copy including the
    // terminating zero.
    std::vector<wchar_t> line((LPCWSTR)command, (LPCWSTR)command + command.GetLength() + 1);
    PROCESS_INFORMATION info = {};
    BOOL started = AfxStartProcess(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    DWORD error = started ? 0 : GetLastError();
    // The tool holds its own copy of the write end. If this one stayed open, ReadFile would never
    // report the end of the output and the loop below would hang.
    CloseHandle(m_hOutputWrite);
    m_hOutputWrite = nullptr;
    if (!started) {
        CString text;
        text.Format(L"Der Vorgang konnte nicht durchgeführt werden.\n Fehlercode: %.8X", error);
        Log(text);
        CloseHandle(m_hOutputRead);
        m_hOutputRead = nullptr;
        return false;
    }
    // Storing the handle and reading the flag under one lock closes the gap around the start: an
    // abort either finds the handle or is noticed here.
    EnterCriticalSection(&m_ProcessLock);
    m_ProcessInfo = info;
    bool abortedMeanwhile = m_bAbortRequested;
    LeaveCriticalSection(&m_ProcessLock);
    if (abortedMeanwhile)
        TerminateProcess(info.hProcess, kAborted);

    m_nResultCode = -1;
    int reported = -1;
    CToolOutputLines splitter;
    std::vector<CString> lines;
    auto logLines = [&] {
        for (const CString& l : lines) {
            if (l.IsEmpty())
                continue; // empty lines are dropped
            // A tool can report its result as text: "EXIT-CODE: 5" gives 5, and the last such line
            // counts.
            if (l.Left(11) == L"EXIT-CODE: ")
                reported = _wtoi(l.Mid(11));
            Log(l);
        }
        lines.clear();
    };
    char chunk[kReadChunk];
    DWORD got = 0;
    // Blocks until output arrives, and fails once every write end of the pipe is closed.
    while (ReadFile(m_hOutputRead, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        splitter.Feed(chunk, (int)got, lines);
        logLines();
    }
    // No more bytes can complete a line now, so the splitter hands over what it still holds.
    splitter.Flush(lines);
    logLines();
    CloseHandle(m_hOutputRead);
    m_hOutputRead = nullptr;

    // The output may end before the process does, and the exit code is final only after the
    // process has ended.
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(info.hProcess, &exitCode);
    EnterCriticalSection(&m_ProcessLock);
    // Cleared under the lock before the handles are closed, so that Abort cannot terminate through
    // a closed handle.
    m_ProcessInfo = PROCESS_INFORMATION();
    m_nResultCode = (int)exitCode;
    LeaveCriticalSection(&m_ProcessLock);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    // A reported code takes precedence over that of the process; -1 means no line gave one, and
    // negative reports are passed over too.
    if (reported >= 0)
        m_nResultCode = reported;
    if (m_bAbortRequested)
        m_nResultCode = kAborted; // a line printed before the stop does not undo it

    Log(L"--------");
    CString text;
    text.Format(L"EXIT-CODE: %d", (int)m_nResultCode);
    Log(text);
    // The real code is logged first; the 0 then lets Run go on with the next command.
    if (ignoreErrors) {
        m_nResultCode = 0;
        Log(L"Any errors are ignored and set to EXIT-CODE: 0");
    }
    return true;
}
