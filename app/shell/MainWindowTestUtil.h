// Test-only helpers for the main window run modally: steps from a thread
// timer inside its modal loop, the framework box of this thread and its
// buttons, the common file dialog of this thread, and the registry and
// folders of a start.
#pragma once
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "ShellTestUtil.h"
#include "WindowTestUtil.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace mainwndtest {

inline CString Text(HWND window)
{
    wchar_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 512);
    return buffer;
}

// The open box of this thread (a hidden framework dialog, or one of another
// program, may stand before it in the window order).
inline HWND OpenBox()
{
    HWND box = ThreadNoxDialog();
    return box && CNoxWindow::FromHandle(box) ? box : nullptr;
}

inline HWND ButtonOf(HWND box, const wchar_t* caption)
{
    for (DWORD id = 3150; id < 3170; ++id) {
        CNoxWindow* item = CNoxWindow::FromHandle(box)->GetDlgitem(id);
        if (item && Text(item->GetHWnd()) == caption)
            return item->GetHWnd();
    }
    return nullptr;
}

// The visible common file dialog of this thread, or null.
inline HWND OpenFileDialog()
{
    struct Search
    {
        HWND found = nullptr;
    } search;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t cls[32] = {};
            ::GetClassNameW(window, cls, 32);
            // The file dialogs hold the file-name field (0x47C or 0x480).
            if (wcscmp(cls, L"#32770") == 0 && ::IsWindowVisible(window) &&
                (::GetDlgItem(window, 0x47C) || ::GetDlgItem(window, 0x480))) {
                ((Search*)data)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// Steps run from a thread timer inside the window's modal loop; each step
// returns true when it is done, and the next one follows at the next tick.
// A step that is not done within 30 s fails the test, and the open box and
// the window are closed, so that a lost answer ends the run instead of
// holding it.
inline std::vector<std::function<bool()>> g_steps;
inline size_t g_step = 0;
inline DWORD g_stepStart = 0;
inline CMFCApplication1Dlg* g_window = nullptr;
inline void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    static bool s_busy = false;
    if (s_busy)
        return;
    if (g_step >= g_steps.size()) {
        static int s_tries = 0;
        if (g_step == (size_t)-1 && g_window) {
            if (HWND dialog = OpenFileDialog())
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            else if (HWND box = ThreadNoxDialog())
                ::PostMessageW(box, ++s_tries % 20 == 1 ? WM_KEYDOWN : (s_tries % 20 == 10 ? WM_CLOSE : WM_NULL),
                               VK_ESCAPE, 0);
            else
                g_window->EndDialog(IDABORT);
        }
        return;
    }
    if (::GetTickCount() - g_stepStart > 30000) {
        ADD_FAILURE() << "step " << g_step << " not done within 30 s";
        g_step = (size_t)-1;
        return;
    }
    s_busy = true;
    if (g_steps[g_step]()) {
        ++g_step;
        g_stepStart = ::GetTickCount();
    }
    s_busy = false;
}

inline INT_PTR RunWindow(CMFCApplication1Dlg& window, std::vector<std::function<bool()>> steps)
{
    g_steps = std::move(steps);
    g_step = 0;
    g_stepStart = ::GetTickCount();
    g_window = &window;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &StepTimer);
    INT_PTR result = window.DoModal();
    ::KillTimer(nullptr, timer);
    g_window = nullptr;
    return result;
}

// A first step: the window shown and in the foreground, the keyboard focus
// on its application area.
inline std::function<bool()> FocusApplicationArea(CMFCApplication1Dlg& window)
{
    return [&window]() {
        if (!::IsWindowVisible(window.GetSafeHwnd()))
            return false;
        ::SetForegroundWindow(window.GetSafeHwnd());
        ::SetFocus(window.m_MainAppWindow.GetSafeHwnd());
        return ::GetFocus() == window.m_MainAppWindow.GetSafeHwnd();
    };
}

// A step: the window shown and in the foreground, a real click on the
// first item of its menu bar ("Datei").
inline std::function<bool()> ClickFirstMenuItem(CMFCApplication1Dlg& window)
{
    return [&window]() {
        if (!::IsWindowVisible(window.GetSafeHwnd()))
            return false;
        ::SetForegroundWindow(window.GetSafeHwnd());
        CRect bar = window.m_MainAppWindow.GetMenuRect();
        ClickReal(window.m_MainAppWindow.GetSafeHwnd(), bar.left + 32, bar.top + 20);
        return true;
    };
}

// A step: once the menu's popup is open, a real click on the given row.
inline std::function<bool()> ClickPopupRow(CMFCApplication1Dlg& window, int row)
{
    return [&window, row]() {
        CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
        if (!menu->IsPopupOpen())
            return false;
        CNoxMenu::CNoxMenuPopup* popup = menu->GetPopup();
        CRect cell = popup->GetRowRect(row);
        CPoint at = popup->GetScreenPos();
        POINT p = {at.x + 40, at.y + cell.top + cell.Height() / 2};
        ::SetCursorPos(p.x, p.y);
        ::ScreenToClient(popup->m_hWnd, &p);
        ClickReal(popup->m_hWnd, p.x, p.y);
        return true;
    };
}

// A last step: once the window that stillOpen asks after has gone, the
// main window is closed.
inline std::function<bool()> CloseOnceGone(CMFCApplication1Dlg& window, std::function<bool()> stillOpen)
{
    return [&window, stillOpen]() {
        if (stillOpen())
            return false;
        window.PostMessage(WM_CLOSE);
        return true;
    };
}

// A step that clicks the box's button once the box is open.
inline std::function<bool()> Answer(const wchar_t* button)
{
    return [button]() {
        HWND box = OpenBox();
        if (!box)
            return false;
        HWND b = ButtonOf(box, button);
        EXPECT_NE(nullptr, b) << CString(button).ToNarrow();
        Click(b ? b : ButtonOf(box, L"Nein"));
        return true;
    };
}

// A step that types a path into the file dialog once it has the focus, and
// confirms it with Enter, as a user does.
inline std::function<bool()> TypeIntoFileDialog(const CString& path)
{
    return [path]() {
        HWND dialog = OpenFileDialog();
        if (!dialog)
            return false;
        if (::GetForegroundWindow() != dialog) {
            ::SetForegroundWindow(dialog);
            return false;
        }
        HWND focus = ::GetFocus();
        if (!focus || !::IsChild(dialog, focus))
            return false;
        TypeReal(path);
        KeyReal(VK_RETURN);
        return true;
    };
}

// The registry and the shared folder of a start: a template folder with
// one template, and a title with an umlaut.
struct StartSetup
{
    shelltest::BuildSetup build;
    coretest::TempDir templates{L"main_templates"};
    StartSetup(bool withTemplates = true)
    {
        CMFCApplication1Dlg probe;
        CString fixture = CString(KELMIO_TESTDATA "/project/templates/plain.exf");
        fixture.Replace(L'/', L'\\');
        CopyFileW(fixture, templates.File(L"plain.exf"), FALSE);
        probe.WriteRegistryValue(L"ControlPath", withTemplates ? templates.Path() : CString());
        probe.WriteRegistryValue(L"AppName", L"Kelmio Prüfstand");
    }
};

inline bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace mainwndtest
