// Stand-in for the external programming programs (the stand-alone flasher,
// the Microchip command-line programmer, the Java runtime that starts the
// Microchip IDE, the Vandrel application). One program, built under each
// tool's name; what it does is chosen by environment variables:
//   KELMIO_PROG_LOG=<file>     appends "<program>" and one "argv[i]=<text>"
//                              line per argument (UTF-8), then "end"
//   KELMIO_PROG_OUTPUT=<file>  copies that file's bytes to stdout unchanged
//   KELMIO_PROG_STDERR=<text>  writes the text and CR LF to stderr
//   KELMIO_PROG_EXIT=<n>       exit code (default 0)
//   KELMIO_PROG_HANG=1         after the output, waits until terminated
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

std::string Utf8(const wchar_t* text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s((size_t)(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[2048];
    DWORD n = GetEnvironmentVariableW(name, buf, 2048);
    return n > 0 && n < 2048 ? std::wstring(buf, n) : std::wstring();
}

void WriteAllTo(HANDLE out, const std::string& data)
{
    DWORD written = 0;
    size_t pos = 0;
    while (pos < data.size() && WriteFile(out, data.data() + pos, (DWORD)(data.size() - pos), &written, nullptr) &&
           written > 0)
        pos += written;
}

void LogArguments(const std::wstring& logPath)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const wchar_t* name = wcsrchr(module, L'\\');
    std::string record = Utf8(name ? name + 1 : module) + "\n";
    for (int i = 1; argv && i < argc; ++i)
        record += "argv[" + std::to_string(i) + "]=" + Utf8(argv[i]) + "\n";
    record += "end\n";
    LocalFree(argv);
    // Appended whole: a second tool of the same run adds its own record.
    for (int attempt = 0; attempt < 50; ++attempt) {
        HANDLE log = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (log != INVALID_HANDLE_VALUE) {
            WriteAllTo(log, record);
            CloseHandle(log);
            return;
        }
        Sleep(20);
    }
}

} // namespace

int wmain()
{
    std::wstring log = Env(L"KELMIO_PROG_LOG");
    if (!log.empty())
        LogArguments(log);

    std::wstring output = Env(L"KELMIO_PROG_OUTPUT");
    if (!output.empty()) {
        HANDLE in = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (in != INVALID_HANDLE_VALUE) {
            std::string data;
            char buf[4096];
            DWORD got;
            while (ReadFile(in, buf, sizeof buf, &got, nullptr) && got > 0)
                data.append(buf, got);
            CloseHandle(in);
            WriteAllTo(GetStdHandle(STD_OUTPUT_HANDLE), data);
        }
    }
    std::wstring err = Env(L"KELMIO_PROG_STDERR");
    if (!err.empty())
        WriteAllTo(GetStdHandle(STD_ERROR_HANDLE), Utf8(err.c_str()) + "\r\n");

    if (Env(L"KELMIO_PROG_HANG") == L"1")
        for (;;)
            Sleep(1000);
    std::wstring code = Env(L"KELMIO_PROG_EXIT");
    return code.empty() ? 0 : _wtoi(code.c_str());
}
