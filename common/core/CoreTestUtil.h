// Test-only helpers of core_tests (db_tests use them too): scratch folders
// under the temp folder and whole-file reads and writes that do not go
// through the classes under test.
#pragma once
#include "CmnDefs.h"
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace coretest {

// A scratch folder under GetTempPathW, removed with everything in it.
class TempDir
{
public:
    // The folder's name starts with prefix, then "_", the process and a counter.
    explicit TempDir(LPCWSTR prefix = L"kelmio_core")
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        m_Path.Format(L"%s%s_%lu_%lu", base, prefix, GetCurrentProcessId(), GetTickCount() + s_Counter++);
        CreateDirectoryW(m_Path, nullptr);
    }
    ~TempDir() { RemoveTree(m_Path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    CString File(LPCWSTR name) const { return m_Path + L"\\" + name; }
    const CString& Path() const { return m_Path; }

    static void RemoveTree(const CString& path)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(path + L"\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                CString name = fd.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                CString full = path + L"\\" + name;
                SetFileAttributesW(full, FILE_ATTRIBUTE_NORMAL);
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileW(full);
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(path);
    }

private:
    CString m_Path;
    static inline unsigned long s_Counter = 0;
};

inline std::string ReadAll(const CString& path)
{
    std::string data;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    char buf[4096];
    DWORD got;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0)
        data.append(buf, got);
    CloseHandle(h);
    return data;
}

inline bool WriteAll(const CString& path, const std::string& data)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = data.empty() || WriteFile(h, data.data(), (DWORD)data.size(), &written, nullptr);
    CloseHandle(h);
    return ok && written == data.size();
}

// The fixture of that name under testdata/core.
inline CString Fixture(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/core/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back((char)b);
    return s;
}

// The visible dialog box (class "#32770") of the given thread, or nullptr.
inline HWND VisibleThreadDialog(DWORD thread)
{
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND h, LPARAM out) {
            wchar_t cls[32];
            GetClassNameW(h, cls, 32);
            if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(h)) {
                *(HWND*)out = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&found);
    return found;
}

// Answers the next dialog box (class "#32770") that the given thread shows:
// puts a text into one of its controls when asked, then presses a button.
// Gives up after ten seconds, so a test never waits for ever.
class DialogPresser
{
public:
    DialogPresser(DWORD uiThread, UINT button, UINT textControl = 0, CString text = CString())
        : m_Pressed(false), m_Worker([=] { Run(uiThread, button, textControl, text); })
    {
    }
    ~DialogPresser() { Join(); }
    void Join()
    {
        if (m_Worker.joinable())
            m_Worker.join();
    }
    bool Pressed() const { return m_Pressed; }

private:
    void Run(DWORD uiThread, UINT button, UINT textControl, CString text)
    {
        for (int i = 0; i < 200 && !m_Pressed; ++i) {
            Sleep(50);
            HWND dialog = VisibleThreadDialog(uiThread);
            if (!dialog)
                continue;
            Sleep(300); // let the dialog finish its initialisation
            if (textControl)
                SetDlgItemTextW(dialog, (int)textControl, text);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            m_Pressed = true;
        }
    }

    std::atomic<bool> m_Pressed;
    std::thread m_Worker;
};

// Suites named Screen* press keys, click, use the clipboard or depend on
// which window is at a screen point: they need a display and a wineserver
// of their own, so they run only in the screen case that sets
// KELMIO_SCREEN_TESTS (a session of its own, core/Tests.cmake).
#define KELMIO_REQUIRE_SCREEN()                                                                                 \
    do {                                                                                                        \
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))                                                                  \
            GTEST_SKIP() << "runs in the screen case only";                                              \
    } while (0)

} // namespace coretest
