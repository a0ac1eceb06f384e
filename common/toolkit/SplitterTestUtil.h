// Helpers of the pane manager's tests: a receiver window that records the
// notifications it gets, and a fixture with a parent window, pane windows
// and one base splitter.
#pragma once
#include "Splitter.h"
#include "FloatingPane.h"
#include "SplitterTab.h"
#include "TestMsgSequence.h"
#include <memory>
#include <string>
#include <vector>

namespace splittertest {

inline std::string Narrow(const CString& text)
{
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i)
        s += (char)(text[i] < 128 ? text[i] : '?');
    return s;
}

inline std::string RectText(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The receiver (and parent) of a pane manager: every notification becomes
// one line of its sequence; 512 is answered with closeAnswer.
class CPaneReceiver : public CWnd
{
public:
    TestMsgSequence seq;
    LRESULT closeAnswer = 1;
    bool record = true;
    // Paints the split bar itself (answers the handled flag).
    bool paintBar = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != SPLITTER_MSG_NOTIFY)
            return CWnd::WindowProc(message, wParam, lParam);
        std::string line = "event " + std::to_string(wParam);
        switch (wParam) {
        case CSplitter::EVT_DRAWSPLITBAR:
        case CSplitter::EVT_DRAWEMPTYPANE:
        case CSplitter::EVT_DRAWHEADER: {
            auto* info = reinterpret_cast<CSplitter::SplitterDrawInfo*>(lParam);
            line += " pane " + std::to_string(info->nPane) + " " + RectText(info->rcArea);
            if (wParam == CSplitter::EVT_DRAWHEADER)
                line += " " + Narrow(info->strTitle);
            if (wParam == CSplitter::EVT_DRAWSPLITBAR && paintBar) {
                info->pDC->FillSolidRect(&info->rcArea, RGB(255, 0, 255));
                info->bHandled = true;
            }
            break;
        }
        case CSplitter::EVT_UNDOCKED:
        case CSplitter::EVT_BEFOREDOCK:
            line += " " + Narrow(reinterpret_cast<CFloatingPane*>(lParam)->GetPaneInfo()->strName);
            break;
        case CSplitter::EVT_PANEWANTED:
        case CSplitter::EVT_CLOSEPANE:
            line += " " + Narrow(reinterpret_cast<CSplitter::PANEINFO*>(lParam)->strName);
            break;
        }
        if (record)
            seq.Add(line);
        return wParam == CSplitter::EVT_CLOSEPANE ? closeAnswer : 0;
    }
};

struct PaneFixture
{
    CPaneReceiver receiver;
    std::vector<std::unique_ptr<CStatic>> panes;
    std::unique_ptr<CSplitter> root;

    bool MakeReceiver(int width, int height, bool visible = false, int x = 0, int y = 0)
    {
        return receiver.CreateEx(0, nullptr, L"Projekt", WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0), x, y,
                                 width, height, nullptr, nullptr) != FALSE;
    }
    CStatic* MakePane(LPCWSTR text)
    {
        panes.push_back(std::make_unique<CStatic>());
        CStatic* s = panes.back().get();
        s->Create(text, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, CRect(0, 0, 10, 10), &receiver);
        return s;
    }
    static CSplitter::PANEINFO Record(LPCWSTR name, CWnd* wnd, bool header = false)
    {
        CSplitter::PANEINFO p;
        p.strName = name;
        p.pWnd = wnd;
        p.bHeader = header;
        p.nFloatingWidth = 120;
        p.nFloatingHeight = 80;
        // A sizing frame makes the display's window manager part of every
        // floating window (taking one down waits two seconds on a bare Xvfb).
        p.bResizable = false;
        return p;
    }
    // A side-by-side splitter over the receiver's client area.
    CSplitter* MakeRoot(int width, int height, DWORD flags = CSplitter::SPLITTER_HORZ, LPCWSTR name = L"Wurzel")
    {
        root = std::make_unique<CSplitter>();
        if (!root->Create(&receiver, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, flags, CRect(0, 0, width, height), 100,
                          name))
            return nullptr;
        root->SetBase();
        root->SetPaneWindow(CSplitter::PANE_1, nullptr); // its own base
        return root.get();
    }
    // The rectangle of a pane window in its parent's client coordinates.
    static CRect PlaceOf(CWnd* wnd)
    {
        CRect r;
        wnd->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(wnd->GetSafeHwnd()), (LPPOINT)&r, 2);
        return r;
    }
    ~PaneFixture()
    {
        root.reset();
        CSplitter fresh; // the floater list is process-wide: nothing stays behind
        fresh.CleanUp();
        if (receiver.GetSafeHwnd())
            receiver.DestroyWindow();
    }
};

// Watches the windows this thread creates while it lives (a CBT hook):
// windows of the refused name fail to be created, and the style asked for
// the last window of the watched class is kept.
class CCreateWatch
{
public:
    CCreateWatch(LPCWSTR refusedName, LPCWSTR watchedClass = nullptr)
    {
        s_refused = refusedName;
        s_class = watchedClass;
        s_style = 0;
        m_hook = ::SetWindowsHookExW(WH_CBT, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~CCreateWatch() { ::UnhookWindowsHookEx(m_hook); }
    bool Installed() const { return m_hook != nullptr; }
    DWORD Style() const { return s_style; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            if (s_class && cs->lpszClass && !IS_INTRESOURCE(cs->lpszClass) && _wcsicmp(cs->lpszClass, s_class) == 0)
                s_style = (DWORD)cs->style;
            if (s_refused && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && wcscmp(cs->lpszName, s_refused) == 0)
                return 1;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline LPCWSTR s_refused = nullptr;
    static inline LPCWSTR s_class = nullptr;
    static inline DWORD s_style = 0;
    HHOOK m_hook;
};

// Shown by its own style (the test windows' parent is hidden).
inline bool Shown(CWnd* wnd)
{
    return (::GetWindowLongW(wnd->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

} // namespace splittertest
