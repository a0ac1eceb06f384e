// Test-only helpers for a test that is the user of the running program
// (Kelmio_Core.exe in a process of its own): it finds the program's windows
// and reads their texts, list and combo lines, tree items and pixels, and
// gives real input only (SendInput). No posted commands, no calls into the
// program.
#pragma once
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include <commctrl.h>
#include <windows.h>
#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace winuser {

inline std::wstring Env(const wchar_t* name)
{
    const wchar_t* v = _wgetenv(name);
    return v ? v : L"";
}

inline std::string Utf8(const std::wstring& w)
{
    if (w.empty())
        return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// What the user saw, step by step, for the checks of the script.
class StepLog
{
public:
    explicit StepLog(const std::wstring& path) : m_out(Utf8(path).c_str(), std::ios::binary | std::ios::trunc) {}
    void Line(const std::string& key, const std::wstring& value)
    {
        std::wstring v = value;
        std::replace(v.begin(), v.end(), L'\n', L'|');
        v.erase(std::remove(v.begin(), v.end(), L'\r'), v.end());
        m_out << key << ": " << Utf8(v) << "\n";
        m_out.flush();
    }

private:
    std::ofstream m_out;
};

// Waits for a condition, checking it every 50 ms.
inline bool WaitFor(const std::function<bool()>& condition, DWORD ms)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (::GetTickCount() - start > ms)
            return false;
        ::Sleep(50);
    }
}

inline std::wstring TextOf(HWND w)
{
    wchar_t buffer[4096] = L"";
    DWORD_PTR n = 0;
    if (!::SendMessageTimeoutW(w, WM_GETTEXT, 4096, (LPARAM)buffer, SMTO_ABORTIFHUNG, 2000, &n))
        return L"";
    return buffer;
}

inline std::wstring ClassOf(HWND w)
{
    wchar_t name[128] = L"";
    ::GetClassNameW(w, name, 128);
    return name;
}

inline RECT RectOf(HWND w)
{
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(w, &r);
    return r;
}

inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The program's visible top-level windows, newest first as the z-order has
// them.
inline std::vector<HWND> ProgramWindows(DWORD pid)
{
    struct Search
    {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    ::EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(w, &owner);
            if (owner == s->pid && ::IsWindowVisible(w))
                s->found.push_back(w);
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// A descendant of parent: by control id (and class, when given).
inline HWND FindChild(HWND parent, int id, const wchar_t* cls = nullptr, bool visibleOnly = true)
{
    struct Search
    {
        int id;
        const wchar_t* cls;
        bool visible;
        HWND found;
    } search{id, cls, visibleOnly, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (::GetDlgCtrlID(w) != s->id || (s->visible && !::IsWindowVisible(w)))
                return TRUE;
            if (s->cls && ClassOf(w) != s->cls)
                return TRUE;
            s->found = w;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

// A descendant button, static or edit by its text.
inline HWND FindChildByText(HWND parent, const std::wstring& text)
{
    struct Search
    {
        const std::wstring* text;
        HWND found;
    } search{&text, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (!::IsWindowVisible(w) || TextOf(w) != *s->text)
                return TRUE;
            s->found = w;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

// Every text of a window and its descendants, for the log and the checks.
inline std::wstring AllTexts(HWND w)
{
    std::wstring all = TextOf(w);
    ::EnumChildWindows(
        w,
        [](HWND c, LPARAM p) -> BOOL {
            if (!::IsWindowVisible(c))
                return TRUE;
            std::wstring t = TextOf(c);
            if (!t.empty())
                *reinterpret_cast<std::wstring*>(p) += L"\n" + t;
            return TRUE;
        },
        (LPARAM)&all);
    return all;
}

// ---- real input -------------------------------------------------------------

inline void Button(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(in));
}

inline void ClickAt(POINT p)
{
    MoveMouseTo(p.x, p.y);
    ::Sleep(30);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
}

// Both clicks in one input call: a user's process that is put aside between
// them on a busy machine does not part them into two single clicks.
inline void DoubleClickAt(POINT p)
{
    MoveMouseTo(p.x, p.y);
    ::Sleep(30);
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
    ::SendInput(4, in, sizeof(INPUT));
}

// Until the program has handled what was sent and queued to window w and
// waits for input (at most timeoutMs each).
inline void WaitUntilIdle(DWORD pid, HWND w, DWORD timeoutMs = 30000)
{
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored);
    if (HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid)) {
        ::WaitForInputIdle(process, timeoutMs);
        ::CloseHandle(process);
    }
}

// Until the keyboard of a file dialog is in its name field (an edit or a
// combo box of the dialog), where what is typed names the file.
inline bool WaitForNameField(HWND dialog, DWORD ms = 20000)
{
    return WaitFor([&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus &&
               ::GetAncestor(info.hwndFocus, GA_ROOT) == dialog &&
               (ClassOf(info.hwndFocus) == L"Edit" || ClassOf(info.hwndFocus) == L"ComboBox");
    }, ms);
}

// A drag as a hand makes it: press, a few moves on the way, release.
inline void DragFromTo(POINT from, POINT to)
{
    MoveMouseTo(from.x, from.y);
    ::Sleep(50);
    Button(MOUSEEVENTF_LEFTDOWN);
    ::Sleep(50);
    for (int i = 1; i <= 12; ++i) {
        MoveMouseTo(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12);
        ::Sleep(40);
    }
    ::Sleep(100);
    Button(MOUSEEVENTF_LEFTUP);
}

// A key with a modifier held (Alt, Shift, Ctrl) on the real keyboard.
inline void KeyWith(WORD modifier, WORD key)
{
    INPUT keys[4] = {};
    for (INPUT& k : keys)
        k.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = modifier;
    keys[1].ki.wVk = key;
    keys[2].ki.wVk = key;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = modifier;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, keys, sizeof(INPUT));
}

// Alt+F4 on the real keyboard.
inline void AltF4() { KeyWith(VK_MENU, VK_F4); }

// The window that holds the keyboard in the thread of w, or 0.
inline HWND FocusOf(HWND w)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(w, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// ---- the screen ---------------------------------------------------------------

struct Picture
{
    RECT rect = {0, 0, 0, 0};
    std::vector<COLORREF> pixels;
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    COLORREF At(int x, int y) const { return pixels[(size_t)y * Width() + x]; }
};

inline Picture Grab(RECT r)
{
    Picture p;
    p.rect = r;
    const int w = p.Width(), h = p.Height();
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    p.pixels.resize((size_t)w * h);
    const DWORD* src = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = RGB((src[i] >> 16) & 0xFF, (src[i] >> 8) & 0xFF, src[i] & 0xFF);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return p;
}

// The screen rectangle where two pictures of one place differ (empty when
// they are the same).
inline RECT Difference(const Picture& a, const Picture& b)
{
    RECT d = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) {
                d.left = std::min<LONG>(d.left, x);
                d.top = std::min<LONG>(d.top, y);
                d.right = std::max<LONG>(d.right, x + 1);
                d.bottom = std::max<LONG>(d.bottom, y + 1);
            }
    if (d.left > d.right)
        return RECT{0, 0, 0, 0};
    OffsetRect(&d, a.rect.left, a.rect.top);
    return d;
}

// A port's stub of a drawn block: its red pixels, the rightmost (output)
// or the leftmost (input) group; the point two pixels inside its outer
// end. (-1, -1) when the block shows none.
inline bool IsStubColour(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 190 && GetBValue(c) < 190; }

inline POINT PortStub(const Picture& picture, const RECT& block, bool output)
{
    int edge = output ? INT_MIN : INT_MAX;
    for (int y = block.top; y < block.bottom; ++y)
        for (int x = block.left; x < block.right; ++x)
            if (IsStubColour(picture.At(x - picture.rect.left, y - picture.rect.top)))
                edge = output ? std::max(edge, x) : std::min(edge, x);
    if (edge == INT_MIN || edge == INT_MAX)
        return POINT{-1, -1};
    long sum = 0, n = 0;
    for (int y = block.top; y < block.bottom; ++y)
        if (IsStubColour(picture.At(edge - picture.rect.left, y - picture.rect.top))) {
            sum += y;
            ++n;
        }
    return POINT{output ? edge - 2 : edge + 2, (LONG)(sum / n)};
}

// Waits until the place shows something else than before and then holds
// still (two pictures 150 ms apart the same): the drawing has ended.
inline bool WaitForChange(const Picture& before, DWORD ms)
{
    Picture last;
    return WaitFor(
        [&] {
            Picture now = Grab(before.rect);
            const RECT moved = Difference(before, now);
            const bool changed = moved.right > moved.left;
            const bool still = changed && !last.pixels.empty() && last.pixels == now.pixels;
            last = changed ? now : Picture();
            if (changed && !still)
                ::Sleep(100);
            return still;
        },
        ms);
}

// ---- controls of the other process -------------------------------------------

// Memory in the program's process for the tree view's queries.
class RemoteBuffer
{
public:
    RemoteBuffer(DWORD pid, size_t size) : m_size(size)
    {
        m_process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process)
            m_address = ::VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (m_address)
            ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        if (m_process)
            ::CloseHandle(m_process);
    }
    void* Address() const { return m_address; }
    bool Write(const void* data, size_t n, size_t offset = 0)
    {
        SIZE_T done = 0;
        return ::WriteProcessMemory(m_process, (BYTE*)m_address + offset, data, n, &done) && done == n;
    }
    bool Read(void* data, size_t n, size_t offset = 0)
    {
        SIZE_T done = 0;
        return ::ReadProcessMemory(m_process, (BYTE*)m_address + offset, data, n, &done) && done == n;
    }

private:
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
    size_t m_size;
};

inline std::wstring TreeItemText(HWND tree, DWORD pid, HTREEITEM item)
{
    RemoteBuffer remote(pid, sizeof(TVITEMW) + 512);
    TVITEMW query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = (LPWSTR)((BYTE*)remote.Address() + sizeof(TVITEMW));
    query.cchTextMax = 255;
    if (!remote.Write(&query, sizeof(query)))
        return L"";
    DWORD_PTR ok = 0;
    ::SendMessageTimeoutW(tree, TVM_GETITEMW, 0, (LPARAM)remote.Address(), SMTO_ABORTIFHUNG, 2000, &ok);
    wchar_t text[256] = L"";
    remote.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(TVITEMW));
    return text;
}

// The item's text rectangle on the screen (empty when it is not shown).
inline RECT TreeItemRect(HWND tree, DWORD pid, HTREEITEM item)
{
    RemoteBuffer remote(pid, sizeof(RECT));
    RECT r = {};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    DWORD_PTR ok = 0;
    if (!remote.Write(&r, sizeof(r)) ||
        !::SendMessageTimeoutW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)remote.Address(), SMTO_ABORTIFHUNG, 2000, &ok) ||
        !ok || !remote.Read(&r, sizeof(r)))
        return RECT{0, 0, 0, 0};
    POINT a = {r.left, r.top}, b = {r.right, r.bottom};
    ::ClientToScreen(tree, &a);
    ::ClientToScreen(tree, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

inline HTREEITEM TreeFind(HWND tree, DWORD pid, HTREEITEM parent, const std::wstring& text)
{
    HTREEITEM item = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                               (LPARAM)parent);
    for (; item; item = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item))
        if (TreeItemText(tree, pid, item) == text)
            return item;
    return nullptr;
}

inline std::vector<std::wstring> ListBoxLines(HWND list)
{
    std::vector<std::wstring> lines;
    DWORD_PTR count = 0;
    ::SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
    for (int i = 0; i < (int)count; ++i) {
        DWORD_PTR length = 0;
        ::SendMessageTimeoutW(list, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, 2000, &length);
        if ((int)length < 0 || length > 4000)
            continue;
        std::wstring text(length + 1, L'\0');
        DWORD_PTR n = 0;
        ::SendMessageTimeoutW(list, LB_GETTEXT, i, (LPARAM)&text[0], SMTO_ABORTIFHUNG, 2000, &n);
        text.resize(std::min<size_t>(n, length));
        lines.push_back(text);
    }
    return lines;
}

inline std::vector<std::wstring> ComboLines(HWND combo)
{
    std::vector<std::wstring> lines;
    DWORD_PTR count = 0;
    ::SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
    for (int i = 0; i < (int)count; ++i) {
        DWORD_PTR length = 0;
        ::SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, 2000, &length);
        if ((int)length < 0 || length > 4000)
            continue;
        std::wstring text(length + 1, L'\0');
        DWORD_PTR n = 0;
        ::SendMessageTimeoutW(combo, CB_GETLBTEXT, i, (LPARAM)&text[0], SMTO_ABORTIFHUNG, 2000, &n);
        text.resize(std::min<size_t>(n, length));
        lines.push_back(text);
    }
    return lines;
}

// ---- the program as its user sees it -------------------------------------------

// Places in the main window's toolbar: one 24-pixel cell per entry, the
// separators included.
enum ToolbarCell
{
    TB_OPEN = 1,
    TB_SAVE = 2,
    TB_CAN_VIEWER = 9,
    TB_HARDWARE_INFO = 12,
    TB_EXTENDED_FLASH = 13,
    TB_MEMORY_EDITOR = 14,
    TB_COMPILE = 16,
    TB_FLASH_CAN_EEPROM = 17,
    TB_FLASH_DEVICE = 18,
    TB_WIRING = 20,
    TB_STANDARD = 21,
};
const int kToolbarId = 80344;
const int kToolbarCell = 24;
const int kLibraryTreeId = 10000;
const int kOutputListId = 1003;
const int kSheetAreaId = 1001;
const int kPageTabsId = 1000;

class ProgramUser
{
public:
    DWORD pid = 0;
    HWND main = nullptr;
    StepLog log;
    std::wstring dir;
    std::wstring road;

    ProgramUser() : log(Env(L"KELMIO_ROAD_DIR") + L"\\steps.txt"), dir(Env(L"KELMIO_ROAD_DIR")), road(Env(L"KELMIO_WINDOW_ROAD")) {}

    std::string Artefact(const char* name) const { return Utf8(dir) + "\\" + name; }

    bool FindMain()
    {
        return WaitFor(
            [&] {
                HWND w = nullptr;
                while ((w = ::FindWindowExW(nullptr, w, L"#32770", nullptr)) != nullptr) {
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(w, &owner);
                    if (owner != ::GetCurrentProcessId() && ::IsWindowVisible(w) &&
                        TextOf(w).compare(0, 6, L"Kelmio") == 0 && FindChild(w, kLibraryTreeId)) {
                        main = w;
                        pid = owner;
                        return true;
                    }
                }
                return false;
            },
            180000);
    }

    // A window of the program above the main window (a dialog or a box).
    HWND TopDialog(const std::function<bool(HWND)>& match = nullptr)
    {
        for (HWND w : ProgramWindows(pid))
            if (w != main && (!match || match(w)) && ClassOf(w) != L"tooltips_class32")
                return w;
        return nullptr;
    }
    HWND WaitDialog(const std::function<bool(HWND)>& match, DWORD ms = 60000)
    {
        HWND found = nullptr;
        WaitFor([&] { return (found = TopDialog(match)) != nullptr; }, ms);
        return found;
    }
    bool NoDialog(DWORD ms = 30000)
    {
        return WaitFor([&] { return TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }) == nullptr; }, ms);
    }

    // A drag has ended in the program once no window of it holds the
    // mouse: a click sooner would still go to the window that captured it.
    bool WaitNoCapture(DWORD ms = 30000)
    {
        const DWORD thread = ::GetWindowThreadProcessId(main, nullptr);
        return WaitFor(
            [&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof(info);
                return ::GetGUIThreadInfo(thread, &info) && info.hwndCapture == nullptr;
            },
            ms);
    }

    POINT ToolbarCellCentre(int cell)
    {
        RECT bar = RectOf(FindChild(main, kToolbarId));
        return POINT{bar.left + cell * kToolbarCell + kToolbarCell / 2, (bar.top + bar.bottom) / 2};
    }
    RECT ToolbarCellRect(int cell)
    {
        RECT bar = RectOf(FindChild(main, kToolbarId));
        return RECT{bar.left + cell * kToolbarCell, bar.top, bar.left + (cell + 1) * kToolbarCell, bar.bottom};
    }
    void Toolbar(int cell) { ClickAt(ToolbarCellCentre(cell)); }

    HWND Output() { return FindChild(main, kOutputListId, L"ListBox"); }
    RECT Sheet()
    {
        // The sheet's area: the place its template keeps for it, left of
        // the vertical and above the horizontal scroll bar.
        HWND tabs = FindChild(main, kPageTabsId, L"SysTabControl32");
        HWND area = tabs ? ::GetDlgItem(::GetParent(tabs), kSheetAreaId) : nullptr;
        return area ? RectOf(area) : RECT{0, 0, 0, 0};
    }

    // Text of the dialog's static with that id, or of the whole dialog.
    void LogDialog(const std::string& key, HWND dialog) { log.Line(key, AllTexts(dialog)); }

    // The box or dialog that answers a command: its texts logged, closed
    // with Enter (the default button) or a click on a button of that text.
    std::wstring AnswerBox(const std::string& key, DWORD ms = 60000)
    {
        HWND box = WaitDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }, ms);
        if (!box) {
            log.Line(key, L"(no box)");
            return L"";
        }
        WaitFor([&] { return !AllTexts(box).empty(); }, 2000);
        std::wstring texts = AllTexts(box);
        log.Line(key, texts);
        SaveScreenBmp(Artefact((key + ".bmp").c_str()).c_str(), RectOf(box));
        ::SetForegroundWindow(box);
        KeyReal(VK_RETURN);
        WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000);
        return texts;
    }
};

} // namespace winuser
