// Test-only helpers of the programming back ends: a window that records the
// log lines sent to it, a host callback with fixed answers, and a watcher
// that answers the message boxes of a thread and keeps their texts.
#pragma once
#include "DevicesTestUtil.h"
#include "ProgrammerBase.h"
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace progtest {

// A hidden window standing for the progress dialog; keeps every line that
// arrives as one of the three log messages.
class LogWindow
{
public:
    struct LINE
    {
        UINT message;
        CString text;
    };

    LogWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KelmioProgrammerTestLog";
        RegisterClassW(&wc);
        HWND h = CreateWindowExW(0, wc.lpszClassName, L"Programmierung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        SetWindowLongPtrW(h, GWLP_USERDATA, (LONG_PTR)this);
        m_Wnd.Attach(h);
    }
    ~LogWindow()
    {
        HWND h = m_Wnd.Detach();
        DestroyWindow(h);
    }
    CWnd* Wnd() { return &m_Wnd; }
    std::vector<LINE> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }
    // The texts of the plain log lines (message 0x43C), in order.
    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        for (const LINE& l : Lines())
            if (l.message == WM_PROGRAMMER_LOG)
                texts.push_back(l.text.Std());
        return texts;
    }
    bool Has(const std::wstring& text)
    {
        for (const std::wstring& t : Texts())
            if (t == text)
                return true;
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.clear();
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM w, LPARAM l)
    {
        if (message >= WM_PROGRAMMER_LOG && message <= WM_PROGRAMMER_ERROR) {
            LogWindow* self = (LogWindow*)GetWindowLongPtrW(h, GWLP_USERDATA);
            if (self && l) {
                std::lock_guard<std::mutex> lock(self->m_Lock);
                self->m_Lines.push_back({message, *(const CString*)l});
            }
            return 0;
        }
        return DefWindowProcW(h, message, w, l);
    }

    CWnd m_Wnd;
    std::mutex m_Lock;
    std::vector<LINE> m_Lines;
};

// The host: fixed answers to the questions, every event recorded.
struct Host
{
    CString flasherDir, vandrelPath, javaPath, ipePath, stLibDir;
    bool changeConfig = false;
    PickItConfig newConfig;
    std::vector<int> events;

    static bool Callback(ProgrammerCallbackType type, void* user, void* data)
    {
        Host* host = (Host*)user;
        host->events.push_back((int)type);
        switch (type) {
        case PRG_CB_GET_ST_LIB_DIR: *(CString*)data = host->stLibDir; break;
        case PRG_CB_GET_FLASHER_DIR: *(CString*)data = host->flasherDir; break;
        case PRG_CB_GET_VANDREL_PATH: *(CString*)data = host->vandrelPath; break;
        case PRG_CB_GET_JAVA_PATH: *(CString*)data = host->javaPath; break;
        case PRG_CB_GET_IPE_PATH: *(CString*)data = host->ipePath; break;
        case PRG_CB_GET_PICKIT_CONFIG:
            if (host->changeConfig)
                *(PickItConfig*)data = host->newConfig;
            break;
        default: break;
        }
        return true;
    }
};

// Answers every dialog box (class "#32770") the thread shows with its
// default button, until destroyed, and keeps the boxes' texts.
class BoxWatcher
{
public:
    explicit BoxWatcher(DWORD thread = GetCurrentThreadId())
        : m_Stop(false), m_Worker([this, thread] { Run(thread); })
    {
    }
    ~BoxWatcher()
    {
        m_Stop = true;
        m_Worker.join();
    }
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Texts;
    }

private:
    void Run(DWORD thread)
    {
        while (!m_Stop) {
            Sleep(50);
            HWND box = coretest::VisibleThreadDialog(thread);
            if (!box || box == m_Last)
                continue;
            Sleep(100);
            // The box's text is its longest static text.
            std::wstring text;
            EnumChildWindows(
                box,
                [](HWND child, LPARAM out) {
                    wchar_t cls[32], buf[1024];
                    GetClassNameW(child, cls, 32);
                    if (_wcsicmp(cls, L"Static") == 0) {
                        GetWindowTextW(child, buf, 1024);
                        std::wstring* best = (std::wstring*)out;
                        if (wcslen(buf) > best->size())
                            *best = buf;
                    }
                    return TRUE;
                },
                (LPARAM)&text);
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Texts.push_back(text);
            }
            m_Last = box;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }

    std::atomic<bool> m_Stop;
    HWND m_Last = nullptr;
    std::mutex m_Lock;
    std::vector<std::wstring> m_Texts;
    std::thread m_Worker;
};

// Waits for the condition while handling this thread's messages (sent log
// lines from a worker thread); false after the time-out.
template <typename F> bool PumpUntil(F condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Puts the process-wide Microchip options back to their start values.
inline void ResetPickItConfig()
{
    PickItConfig& c = ProgrammerPickItConfig();
    c.BlankCheck = c.Erase = c.Verify = c.AskAgain = 1;
}

} // namespace progtest
