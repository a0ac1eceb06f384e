// Real input for the toolkit's screen tests: the owner's message loop with
// PreTranslateMessage first (where the controls filter their keys), key
// chords on the real keyboard, and the clipboard's text as a second Windows
// process reads it.
#pragma once
#include "Afx.h"
#include "AfxProcess.h"
#include <stdio.h>
#include <string>

// The owner's message loop as the application runs it: PreTranslateMessage
// first.
template <class F> bool PumpTranslated(F done, unsigned timeoutMs = 3000)
{
    DWORD start = ::GetTickCount();
    MSG msg;
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (!done())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}
inline void Settle(unsigned ms = 200) { PumpTranslated([] { return false; }, ms); }

// A key with a modifier held, on the real keyboard.
inline void ChordReal(WORD modifier, WORD key)
{
    INPUT in[4] = {};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = modifier;
    in[1].ki.wVk = key;
    in[2].ki.wVk = key;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = modifier;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, in, sizeof(INPUT));
}

// The clipboard's text as a second Windows process reads it: this program
// once more, running only ClipboardReader.WriteText.
inline std::wstring ClipboardOfASecondProcess()
{
    wchar_t exe[MAX_PATH], temp[MAX_PATH], file[MAX_PATH];
    if (!::GetModuleFileNameW(nullptr, exe, MAX_PATH) || !::GetTempPathW(MAX_PATH, temp) ||
        !::GetTempFileNameW(temp, L"clp", 0, file))
        return L"(no process)";
    CString command;
    command.Format(L"\"%s\" --gtest_filter=ClipboardReader.WriteText", exe);
    ::SetEnvironmentVariableW(L"KELMIO_CLIPBOARD_READ_TO", file);
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi = {};
    BOOL started = AfxStartProcess(nullptr, command.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    command.ReleaseBuffer();
    ::SetEnvironmentVariableW(L"KELMIO_CLIPBOARD_READ_TO", nullptr);
    ::CloseHandle(nul);
    std::wstring text = L"(not started)";
    if (started) {
        // The message loop keeps running: the clipboard's owner may be asked.
        PumpTranslated([&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 60000);
        DWORD code = 1;
        ::GetExitCodeProcess(pi.hProcess, &code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        // The exit code tells a crash, a hang at its end or a refused start.
        text = L"(reader failed, exit code " + std::to_wstring(code) + L")";
        if (code == 0) {
            if (FILE* f = _wfopen(file, L"rb")) {
                text.clear();
                wchar_t buffer[256];
                size_t n;
                while ((n = fread(buffer, sizeof(wchar_t), 256, f)) > 0)
                    text.append(buffer, n);
                fclose(f);
            }
        }
    }
    ::DeleteFileW(file);
    return text;
}
