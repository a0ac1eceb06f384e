// A program with the version record 2.8.0.0 that opens the program's about
// box, keeps its picture and writes the texts it shows:
//     about_probe.exe <picture.bmp> <texts.txt>
// The texts file holds one line per control of the box (UTF-8).
#include "MFCApplication1Dlg.h"
#include "ScreenBmpTestUtil.h"
#include "ToolAboutDlg.h"
#include <shellapi.h>
#include <string>

namespace {

// The timer callback has no parameter for user data, so wWinMain hands it the paths and the dialog
// through these.
std::wstring g_Picture, g_Texts;
CDialog* g_Dialog = nullptr;

// With length -1 the count n includes the terminator, so a two-letter ASCII text gives n = 3 and a
// string of 2. Empty text (n = 1) and failure (n = 0) both return an empty string.
std::string Utf8(const wchar_t* text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Runs from the message loop of DoModal. It re-arms itself until the box is visible, and its final
// IDOK ends the box.
void CALLBACK Shoot(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    HWND w = g_Dialog->GetSafeHwnd();
    if (!w || !::IsWindowVisible(w)) {
        ::SetTimer(nullptr, 0, 50, Shoot);
        return;
    }
    ::SetWindowPos(w, HWND_TOPMOST, 60, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::UpdateWindow(w);
    DWORD start = ::GetTickCount();
    MSG msg;
    // The box lives on this thread, so messages are pumped while waiting; a plain sleep would hold
    // up its painting.
    while (::GetTickCount() - start < 400) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
    std::string texts;
    for (HWND child = ::GetWindow(w, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t buf[256] = L"";
        ::GetWindowTextW(child, buf, 256);
        // A leading 0xFFFF marks a resource ordinal instead of text.
        texts += (buf[0] == 0xFFFF ? std::string("<icon>") : Utf8(buf)) + "\n";
    }
    RECT shot;
    ::GetWindowRect(w, &shot);
    SaveScreenBmp(Utf8(g_Picture.c_str()).c_str(), shot);
    FILE* f = _wfopen(g_Texts.c_str(), L"wb");
    if (f) {
        fwrite(texts.data(), 1, texts.size(), f);
        fclose(f);
    }
    ::PostMessageW(w, WM_COMMAND, IDOK, 0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    g_Picture = argv[1];
    g_Texts = argv[2];
    // The wide strings above already hold copies of the arguments.
    LocalFree(argv);
    CMFCApplication1Dlg main;
    main.m_strAppName = L"Kelmio";
    CToolAboutDlg dialog(&main, nullptr);
    g_Dialog = &dialog;
    ::SetTimer(nullptr, 0, 100, Shoot);
    return dialog.DoModal() == IDOK ? 0 : 1;
}
