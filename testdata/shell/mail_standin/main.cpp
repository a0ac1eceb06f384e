// A stand-in mail program for the service mail check: registered as the
// "mailto" handler of the test prefix, it writes the link it was started
// with (its first argument, UTF-8) to the file named by KELMIO_MAIL_OUT.
#include <windows.h>
#include <shellapi.h>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    wchar_t out[1024];
    DWORD n = GetEnvironmentVariableW(L"KELMIO_MAIL_OUT", out, 1024);
    if (!argv || argc < 2 || n == 0 || n >= 1024)
        return 1;
    std::wstring link = argv[1];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, link.c_str(), (int)link.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, link.c_str(), (int)link.size(), &utf8[0], bytes, nullptr, nullptr);
    HANDLE h = CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(h, utf8.data(), (DWORD)utf8.size(), &written, nullptr);
    CloseHandle(h);
    return 0;
}
