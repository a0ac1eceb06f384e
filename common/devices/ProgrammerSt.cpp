/*
 * Drives a device programmer through three libraries loaded at run time: one for the hardware and
 * memory images, one for the device database, one for messages. The constructor binds them once
 * per process and derives the device name and option byte layout from the chosen CPU. Run then
 * goes from the connection through area preparation and file loading to the option bytes and the
 * program memory. Data is first placed in the libraries' memory images and goes to the device when
 * an area is programmed. Function pointers and the receiving window are process-wide, so objects
 * of the class share them.
 */
#include "ProgrammerSt.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Result for failures without a number of their own. The numbered steps of Run return 1 to 4, 20
// to 22, 30 and 40 to 42, and 0 means success.
const int kFailed = 0xFFFF;
const char* const kDatabase = "DBCFILE.CNF";
const LPCSTR kOptionArea = "OPTION BYTE";
const LPCSTR kProgramArea = "PROGRAM MEMORY";
// The toolkit's buffer sizes: names and values, lists, section texts.
const int kNameSize = 50;
const int kListSize = 5000;
const int kSectionSize = 30000;

// The name table, in binding order; the enumeration indexes it.
const char* const kEprcoreNames[] = {"ESelectHard", "ESelectDevice", "ESelectPort", "ESetPreferences", "EGetId",
                                     "ELoadFile", "ESaveFile", "EGetImagePtr", "ECheckSum", "EProgAll", "EProgArea",
                                     "EAllRead", "EReadArea", "EVerifyAll", "EVerifyArea", "EBlankAll",
                                     "EBlankArea", "EEraseAll", "EEraseArea", "ESetProtection", "ECloseComm"};
const char* const kDbcaNames[] = {"CGetList", "CGetSection", "CGetKeyValue", "CGetLastError", "CSetWorkingDir"};
const char* const kLefNames[] = {"LSetErrorCallBack", "LSetWarningCallBack", "LSetMessageCallBack",
                                 "LSetProgressCallBack", "LDisplayError", "LDisplayWarning", "LDisplayMessage",
                                 "LDisplayProgress", "LOpenLog", "LTraceLog", "LCloseLog", "LSetLogOptions"};
// The order must match the three name tables run together, since a name's place decides its slot.
// CGetKeyValue is third in the second table, so its slot is 21 + 2 = 23.
enum {
    F_ESelectHard, F_ESelectDevice, F_ESelectPort, F_ESetPreferences, F_EGetId, F_ELoadFile, F_ESaveFile,
    F_EGetImagePtr, F_ECheckSum, F_EProgAll, F_EProgArea, F_EAllRead, F_EReadArea, F_EVerifyAll, F_EVerifyArea,
    F_EBlankAll, F_EBlankArea, F_EEraseAll, F_EEraseArea, F_ESetProtection, F_ECloseComm,
    F_CGetList, F_CGetSection, F_CGetKeyValue, F_CGetLastError, F_CSetWorkingDir,
    F_LSetErrorCallBack, F_LSetWarningCallBack, F_LSetMessageCallBack, F_LSetProgressCallBack, F_LDisplayError,
    F_LDisplayWarning, F_LDisplayMessage, F_LDisplayProgress, F_LOpenLog, F_LTraceLog, F_LCloseLog,
    F_LSetLogOptions,
    F_COUNT
};
// 21 + 5 + 12 names. This catches an added or removed enumerator, but neither two swapped ones nor
// a change in the name tables alone.
static_assert(F_COUNT == 38, "the toolkit's 38 functions");

// The first slots are 0, 21 and 26. The count must equal the length of the name table, because
// I_Bind walks the table by count alone.
const struct
{
    const char* file;
    const char* const* names;
    int first, count;
} kLibraries[3] = {
    {"eprcore60.dll", kEprcoreNames, F_ESelectHard, 21},
    {"dbca60.dll", kDbcaNames, F_CGetList, 5},
    {"lef60.dll", kLefNames, F_LSetErrorCallBack, 12},
};

typedef int (*ST_TEXT_CALLBACK)(const char* text);

// Process-wide binding state, shared by every toolkit back end.
struct ST_BINDING
{
    // Set after the first attempt to bind, whether it worked or not, so it does not tell whether
    // the functions are usable.
    bool loaded = false;
    HWND window = nullptr; // receiver of the libraries' lines
    HMODULE modules[3] = {};
    FARPROC functions[F_COUNT] = {};
    char mapBuffer[kSectionSize] = {}; // lines of the last memory-map section
};
ST_BINDING s_Binding;

// Every call goes through here: the function's result, or 0 when it is not bound.
template <typename R, typename... A> R Call(int index, A... args)
{
    // The signature is built from the argument types at the call site and nothing checks it
    // against the library, so each argument must have exactly the expected type: a literal 0 goes
    // as an int, an id to be filled in as an int*. For a pointer result the unbound answer is
    // null.
    FARPROC f = s_Binding.functions[index];
    if (!f)
        return R();
    return reinterpret_cast<R (*)(A...)>(f)(args...);
}

std::string Ansi(const CString& text, UINT codePage = CP_ACP)
{
    // A length of 0 makes the conversion call fail, so empty text is answered here. The length
    // passed below excludes the terminator, so n counts text bytes only.
    if (text.IsEmpty())
        return std::string();
    int n = WideCharToMultiByte(codePage, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(codePage, 0, text, text.GetLength(), &s[0], n, nullptr, nullptr);
    return s;
}

CString Wide(const char* text)
{
    if (!text || !*text)
        return CString();
    // The length -1 makes n include the terminator, so w ends in an extra null character; going
    // through c_str() drops it.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &w[0], n);
    return CString(w.c_str());
}

int SendLine(UINT message, const char* text)
{
    CString line = Wide(text);
    // SendMessageW returns only after the window has handled the message, so the address of the
    // local line stays valid for the receiver; a posted message would leave it dangling. If the
    // window belongs to another thread, the calling library waits until that thread has answered.
    if (s_Binding.window)
        ::SendMessageW(s_Binding.window, message, 0, (LPARAM)&line);
    return 1;
}
int OnError(const char* text) { return SendLine(WM_PROGRAMMER_ERROR, text); }
int OnWarning(const char* text) { return SendLine(WM_PROGRAMMER_WARNING, text); }
int OnMessage(const char* text) { return SendLine(WM_PROGRAMMER_LOG, text); }
// Progress text is dropped, but the library gets the same answer 1 as from the other callbacks.
int OnProgress(const char*) { return 1; }

void ErrorBox(const CString& text)
{
    ::MessageBoxW(nullptr, text, AfxGetAppName(), MB_OK | MB_ICONERROR);
}

} // namespace

// ---- binding ----------------------------------------------------------------------

bool CProgrammerSt::IsLoaded()
{
    return s_Binding.loaded;
}

// Fills the slots library by library and stops with a message box at the first library or function
// that is missing. Libraries bound before that stay bound, and the working directory and callbacks
// are then not set.
void CProgrammerSt::I_Bind(const CString& folder)
{
    // The libraries find their own dependencies through PATH.
    std::vector<wchar_t> path(4096);
    DWORD n = GetEnvironmentVariableW(L"PATH", path.data(), (DWORD)path.size());
    // With a buffer that is too small the call returns the needed size including the terminator
    // and delivers no usable text, so it is repeated with a larger buffer.
    if (n >= path.size()) {
        path.resize(n + 1);
        n = GetEnvironmentVariableW(L"PATH", path.data(), (DWORD)path.size());
    }
    CString current = n ? CString(path.data()) : CString();
    // Put in front so that this folder is searched before the rest of PATH; the test avoids adding
    // it again when the libraries are bound a second time.
    if (current.Find(folder) < 0)
        SetEnvironmentVariableW(L"PATH", folder + L";" + current);

    std::string ansiFolder = Ansi(folder, CP_THREAD_ACP);
    for (int lib = 0; lib < 3; ++lib) {
        std::string file = kLibraries[lib].file;
        std::string full = ansiFolder.empty() ? file
                           : ansiFolder.back() == '\\' ? ansiFolder + file
                                                       : ansiFolder + "\\" + file;
        HMODULE module = LoadLibraryExA(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) {
            DWORD error = GetLastError();
            LPWSTR text = nullptr;
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, (LPWSTR)&text, 0, nullptr);
            ErrorBox(text ? CString(text) : CString());
            if (text)
                LocalFree(text);
            CString box;
            box.Format(L"Cannot load %s", (LPCWSTR)Wide(full.c_str()));
            ErrorBox(box);
            return;
        }
        s_Binding.modules[lib] = module;
        for (int i = 0; i < kLibraries[lib].count; ++i) {
            FARPROC f = GetProcAddress(module, kLibraries[lib].names[i]);
            if (!f) {
                CString box;
                box.Format(L"Bad %s DLL : cannot find \"%s\".", (LPCWSTR)Wide(kLibraries[lib].file),
                           (LPCWSTR)Wide(kLibraries[lib].names[i]));
                ErrorBox(box);
                // Slots filled before the missing name was met point into the library that is
                // about to be freed, so its whole range is cleared first.
                for (int k = 0; k < kLibraries[lib].count; ++k)
                    s_Binding.functions[kLibraries[lib].first + k] = nullptr;
                FreeLibrary(module);
                s_Binding.modules[lib] = nullptr;
                return;
            }
            s_Binding.functions[kLibraries[lib].first + i] = f;
        }
    }
    Call<int>(F_CSetWorkingDir, ansiFolder.c_str());
    Call<int>(F_LSetErrorCallBack, (ST_TEXT_CALLBACK)&OnError);
    Call<int>(F_LSetWarningCallBack, (ST_TEXT_CALLBACK)&OnWarning);
    Call<int>(F_LSetMessageCallBack, (ST_TEXT_CALLBACK)&OnMessage);
    Call<int>(F_LSetProgressCallBack, (ST_TEXT_CALLBACK)&OnProgress);
}

// Clearing the slots turns later calls into the answer 0 instead of jumps into unloaded code.
// Clearing the flag lets the next constructed object bind again.
void CProgrammerSt::UnloadLibraries()
{
    for (HMODULE& m : s_Binding.modules) {
        if (m)
            FreeLibrary(m);
        m = nullptr;
    }
    for (FARPROC& f : s_Binding.functions)
        f = nullptr;
    s_Binding.loaded = false;
}

// ---- life --------------------------------------------------------------------------

CProgrammerSt::CProgrammerSt(CWnd* dialog, PROGRAMMER_SOFT_DATA* entry, PROGRAMMER_CALLBACK callback, void* user)
    : CProgrammerBase(dialog, entry, callback, user), m_wOptionBase(0xE000), m_wOffset0(0x0F), m_wOffset1(0x10),
      m_wProtectionMask(0x02), m_bStopRequested(false)
{
    CString folder;
    I_Ask(PRG_CB_GET_ST_LIB_DIR, &folder);
    // Replaced by each new object, so the libraries' lines go to the dialog of the one constructed
    // last.
    s_Binding.window = I_DialogWindow();
    if (!s_Binding.loaded) {
        // Tried once per process: after a failed binding the unbound calls
        // answer 0 and the sequence fails at its first step.
        I_Bind(folder);
        s_Binding.loaded = true;
    }
    CString cpu = entry ? entry->Cpu : CString();
    if (cpu == L"ST7FLITE05")
        m_strDeviceName = L"ST7FLITE02/05";
    else if (cpu == L"ST72F324")
        m_strDeviceName = L"ST72F324x2";
    else
        m_strDeviceName = cpu;
    if (m_strDeviceName == L"ST7FLITE02/05") {
        m_wOptionBase = 0xFA00;
    } else if (m_strDeviceName.Left(8) == L"ST72F324") {
        // Comparing eight characters covers the name ST72F324x2 set above as well as other names
        // with the same beginning.
        m_wOptionBase = 0xA000;
        m_wOffset0 = 0x20;
        m_wOffset1 = 0x30;
        m_wProtectionMask = 0x00;
    }
}

CProgrammerSt::~CProgrammerSt()
{
    // Cleared before the connection is closed, so lines sent during closing are dropped instead of
    // reaching the dialog. The libraries stay loaded for the next object.
    s_Binding.window = nullptr;
    Call<int>(F_ECloseComm);
    m_strDeviceName.Empty();
}

void CProgrammerSt::Abort()
{
    m_bStopRequested = true;
}

// ---- device database ---------------------------------------------------------------

CString CProgrammerSt::I_Alias()
{
    char value[kNameSize] = {};
    std::string device = Ansi(m_strDeviceName);
    // An alias that is present but empty counts as none; the device name itself then selects the
    // database sections.
    if (Call<int>(F_CGetKeyValue, kDatabase, "ALIAS", device.c_str(), value) && value[0])
        return Wide(value);
    return m_strDeviceName;
}

// Appends to items without clearing it, which lets Run collect several sections in one array.
// Lines are trimmed and empty ones skipped: "A\n B \n\nC" adds A, B and C. If the call writes
// nothing, the zeroed buffer yields no items.
void CProgrammerSt::I_List(const CString& section, CStringArray& items)
{
    std::vector<char> list(kListSize, 0);
    std::string name = Ansi(section);
    Call<int>(F_CGetList, kDatabase, name.c_str(), list.data());
    list[kListSize - 1] = 0;
    CString text = Wide(list.data());
    int start = 0;
    while (start <= text.GetLength() && !text.IsEmpty()) {
        int end = text.Find(L'\n', start);
        CString item = text.Mid(start, end < 0 ? text.GetLength() - start : end - start);
        item.Trim(L" \t");
        if (!item.IsEmpty())
            items.Add(item);
        if (end < 0)
            break;
        start = end + 1;
    }
}

// Takes the start from the first line and the end from the last, so gaps between lines fall inside
// the range: [0x1000-0x10ff] followed by [0x1200-0x13ff] gives 0x1000 to 0x13ff. An empty section
// or an unreadable line returns false with both at -1. The lines are cut apart in the shared
// buffer, which each call overwrites.
bool CProgrammerSt::I_AreaRange(const CString& area, long& start, long& end)
{
    CString section;
    section.Format(L"DEVICE.%s.Eprcore.Tab.%s.Map", (LPCWSTR)I_Alias(), (LPCWSTR)area);
    std::string name = Ansi(section);
    memset(s_Binding.mapBuffer, 0, sizeof(s_Binding.mapBuffer));
    start = end = -1;
    if (!Call<int>(F_CGetSection, kDatabase, name.c_str(), s_Binding.mapBuffer))
        return false;
    s_Binding.mapBuffer[kSectionSize - 1] = 0;
    bool first = true;
    char* line = s_Binding.mapBuffer;
    while (line && *line) {
        char* next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        unsigned long from = 0, to = 0;
        if (sscanf(line, "[0x%lx-0x%lx]", &from, &to) != 2) {
            start = end = -1;
            return false;
        }
        if (first)
            start = (long)from;
        first = false;
        end = (long)to;
        line = next;
    }
    return !first;
}

// Fills the area's image with the database's blank value. The value must be a number without
// trailing text; base 0 accepts decimal, 0x and octal forms, and only its low byte is used.
bool CProgrammerSt::I_BlankFill(const CString& area)
{
    CString section;
    section.Format(L"DEVICE.%s.Eprcore.Tab.%s", (LPCWSTR)I_Alias(), (LPCWSTR)area);
    std::string name = Ansi(section), areaName = Ansi(area);
    char value[kNameSize] = {};
    if (!Call<int>(F_CGetKeyValue, kDatabase, name.c_str(), "BlankValue", value))
        return false;
    char* rest = nullptr;
    long blank = strtol(value, &rest, 0);
    if (!value[0] || !rest || *rest)
        return false;
    int id = 0;
    if (Call<int>(F_EGetId, areaName.c_str(), &id) != 1)
        return false;
    int unused = 0;
    unsigned char* image = Call<unsigned char*>(F_EGetImagePtr, id, &unused);
    if (!image)
        return false;
    long start, end;
    // Both ends are inclusive, hence the + 1: 0x1000 to 0x13ff fills 0x400 bytes. Without a usable
    // range nothing is filled, yet the result is still true.
    if (I_AreaRange(area, start, end) && start >= 0 && start <= end)
        memset(image + start, (int)(blank & 0xFF), (size_t)(end - start + 1));
    return true;
}

// Changes the image only; the device gets the byte with the next EProgAll for this area. The
// address serves directly as the index into the image.
bool CProgrammerSt::I_WriteOptionByte(int areaId, WORD address, BYTE value)
{
    int unused = 0;
    unsigned char* image = Call<unsigned char*>(F_EGetImagePtr, areaId, &unused);
    if (!image)
        return false;
    image[address] = value;
    return true;
}

// ---- the sequence ------------------------------------------------------------------

bool CProgrammerSt::I_Initialise()
{
    std::string device = Ansi(m_strDeviceName);
    const char* protocol = m_strDeviceName.Left(4) == L"STM8" ? "SWIM" : "ICP OPT Disable";
    // The chain stops at the first call that answers 0, so the port is selected only after
    // hardware, preferences and device were accepted.
    return Call<int>(F_ESelectHard, "RLINK", protocol, 0) && Call<int>(F_ESetPreferences, 1, 0) &&
           Call<int>(F_ESelectDevice, device.c_str()) && Call<int>(F_ESelectPort, "USB");
}

int CProgrammerSt::Run()
{
    m_nResultCode = 0;
    Log(L"-- Initialisiere Verbindung...");
    if (!I_Initialise()) {
        Log(L"### Fehler bei der Initialisierung!");
        return m_nResultCode = kFailed;
    }

    CString alias = I_Alias();
    CStringArray areas, protections;
    CString section;
    section.Format(L"DEVICE.%s.Eprcore.Tab", (LPCWSTR)alias);
    I_List(section, areas);
    // The names of all areas end up in one array; a name listed for two areas is therefore
    // activated twice.
    for (INT_PTR i = 0; i < areas.GetSize(); ++i) {
        section.Format(L"DEVICE.%s.Eprcore.Tab.%s.Protection", (LPCWSTR)alias, (LPCWSTR)areas[i]);
        I_List(section, protections);
    }
    for (INT_PTR i = 0; i < protections.GetSize(); ++i) {
        Log(L"-- Aktiviere Schutz: " + protections[i]);
        std::string name = Ansi(protections[i]);
        if (!Call<int>(F_ESetProtection, name.c_str(), 1)) {
            Log(L"### Fehler bei der Aktivierung!");
            return m_nResultCode = kFailed;
        }
    }
    if (!m_pData || m_pData->File.IsEmpty()) {
        Log(L"### Programmdatei nicht angegeben!");
        return m_nResultCode = kFailed;
    }

    Log(L"-- Initialisiere Speicherbereiche!");
    int optionId = 0, programId = 0, code = 0;
    // All four steps run even after a failure, and a later failure replaces an earlier number: if
    // steps 2 and 4 fail, the result is 4.
    if (!Call<int>(F_EGetId, kOptionArea, &optionId))
        code = 1;
    if (!I_BlankFill(L"OPTION BYTE"))
        code = 2;
    if (!Call<int>(F_EGetId, kProgramArea, &programId))
        code = 3;
    if (!I_BlankFill(L"PROGRAM MEMORY"))
        code = 4;
    if (code) {
        Log(L"### Fehler bei der Initialisierung der Speicherbereiche!");
        return m_nResultCode = code;
    }

    Log(L"Load File");
    Log(L"-- Lade Programmdatei: " + m_pData->File);
    std::string file = Ansi(m_pData->File);
    // Must follow the blank fill, which would otherwise overwrite the loaded program. Addresses
    // the file does not cover keep the blank value.
    if (!Call<int>(F_ELoadFile, file.c_str(), programId)) {
        Log(L"### Programmdatei konnte nicht geladen werden!");
        return m_nResultCode = kFailed;
    }
    LogDone();

    const BYTE mask = GetProtectionMask();
    const BYTE byte0 = m_pData->OptionByte0, byte1 = m_pData->OptionByte1;
    // Puts both option bytes into the image and programs the whole option area. As above, the last
    // failure decides: with base 20, a refused EProgAll gives 22 even if a byte could not be
    // written before.
    auto writeOptions = [&](BYTE first, int codeBase) {
        int c = 0;
        if (!I_WriteOptionByte(optionId, GetOptionByteAddress(0), first))
            c = codeBase;
        if (!I_WriteOptionByte(optionId, GetOptionByteAddress(1), byte1))
            c = codeBase + 1;
        if (!Call<int>(F_EProgAll, optionId))
            c = codeBase + 2;
        LogDone();
        return c;
    };

    Log(L"Enable RP");
    Log(L"-- Aktiviere Schreibschutz...");
    // A device that is protected already refuses this step; it is cleared next.
    if (writeOptions((BYTE)(byte0 | mask), 10))
        Log(L"### Fehler beim Aktivieren vom Schreibschutz, wird ignoriert!");

    Log(L"Disable RP");
    Log(L"-- Deaktiviere Schreibschutz...");
    // With byte0 0x03 and mask 0x02 the first pass wrote 0x03, this one writes 0x01, and the last
    // step restores 0x03. With a mask of 0 both passes write byte0 unchanged.
    if ((code = writeOptions((BYTE)(byte0 & ~mask), 20)) != 0) {
        Log(L"### Fehler beim Deaktivieren vom Schreibschutz!");
        return m_nResultCode = code;
    }

    Log(L"Program");
    Log(L"-- Programmiere PROGRAM MEMORY");
    if (!Call<int>(F_EProgAll, programId))
        code = 30;
    LogDone();
    if (code) {
        Log(L"### Fehler beim Programmieren!");
        return m_nResultCode = code;
    }

    // Runs only if the requested byte has a mask bit set; otherwise the byte written by the
    // previous pass already is the requested one. It comes last so that the program memory is
    // written with those bits cleared.
    if (byte0 & mask) {
        Log(L"Reenabling RP");
        Log(L"-- Reaktiviere Schreibschutz...");
        code = writeOptions(byte0, 40);
    }
    Log(code ? L"### Fehler beim Reaktivieren vom Schreibschutz!" : L"Finished!");
    return m_nResultCode = code;
}
