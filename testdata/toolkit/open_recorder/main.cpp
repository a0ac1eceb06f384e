// A program registered by the mail dialog's test as the handler of a file
// type: started through the shell, it writes the argument it was given
// (UTF-8) to the file named by KELMIO_OPEN_OUT, so the test sees what the
// shell opened.
#include <windows.h>
#include <shellapi.h>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    wchar_t out[1024];
    DWORD n = GetEnvironmentVariableW(L"KELMIO_OPEN_OUT", out, 1024);
    if (!argv || argc < 2 || n == 0 || n >= 1024)
        return 1;
    std::wstring arg = argv[1];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, arg.c_str(), (int)arg.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, arg.c_str(), (int)arg.size(), &utf8[0], bytes, nullptr, nullptr);
    // Written under a temporary name and renamed, so the reader never sees
    // half a file.
    std::wstring part = std::wstring(out) + L".part";
    HANDLE h = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(h, utf8.data(), (DWORD)utf8.size(), &written, nullptr);
    CloseHandle(h);
    return MoveFileExW(part.c_str(), out, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
