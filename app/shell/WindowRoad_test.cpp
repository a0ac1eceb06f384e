// The main road in the running program: Kelmio_Core.exe started as run.sh
// starts it (by sim/ecusim/window_flash.py, beside the simulated unit), and
// this test as its user, in a process of its own. It only looks at the
// screen (windows, their texts and pixels) and gives real input: clicks,
// drags and keys through SendInput. It opens the project through the file
// dialog, draws two blocks from the symbol library and wires them, saves,
// builds, flashes and runs the unit commands; what it saw goes into
// steps.txt for the script's checks against the unit's memory.
//
// KELMIO_WINDOW_ROAD: the case (flash, silent, refused);
// KELMIO_ROAD_DIR: the bench folder (project, hold file, artefacts).
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <windows.h>
#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring Env(const wchar_t* name)
{
    const wchar_t* v = _wgetenv(name);
    return v ? v : L"";
}

std::string Utf8(const std::wstring& w)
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
bool WaitFor(const std::function<bool()>& condition, DWORD ms)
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

std::wstring TextOf(HWND w)
{
    wchar_t buffer[4096] = L"";
    DWORD_PTR n = 0;
    if (!::SendMessageTimeoutW(w, WM_GETTEXT, 4096, (LPARAM)buffer, SMTO_ABORTIFHUNG, 2000, &n))
        return L"";
    return buffer;
}

std::wstring ClassOf(HWND w)
{
    wchar_t name[128] = L"";
    ::GetClassNameW(w, name, 128);
    return name;
}

RECT RectOf(HWND w)
{
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(w, &r);
    return r;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The program's visible top-level windows, newest first as the z-order has
// them.
std::vector<HWND> ProgramWindows(DWORD pid)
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
HWND FindChild(HWND parent, int id, const wchar_t* cls = nullptr, bool visibleOnly = true)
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
HWND FindChildByText(HWND parent, const std::wstring& text)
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
std::wstring AllTexts(HWND w)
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

void Button(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(in));
}

void ClickAt(POINT p)
{
    MoveMouseTo(p.x, p.y);
    ::Sleep(30);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
}

void DoubleClickAt(POINT p)
{
    ClickAt(p);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
}

// A drag as a hand makes it: press, a few moves on the way, release.
void DragFromTo(POINT from, POINT to)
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

// ---- the screen ---------------------------------------------------------------

struct Picture
{
    RECT rect = {0, 0, 0, 0};
    std::vector<COLORREF> pixels;
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    COLORREF At(int x, int y) const { return pixels[(size_t)y * Width() + x]; }
};

Picture Grab(RECT r)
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
RECT Difference(const Picture& a, const Picture& b)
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
bool IsStubColour(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 190 && GetBValue(c) < 190; }

POINT PortStub(const Picture& picture, const RECT& block, bool output)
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
bool WaitForChange(const Picture& before, DWORD ms)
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

std::wstring TreeItemText(HWND tree, DWORD pid, HTREEITEM item)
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
RECT TreeItemRect(HWND tree, DWORD pid, HTREEITEM item)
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

HTREEITEM TreeFind(HWND tree, DWORD pid, HTREEITEM parent, const std::wstring& text)
{
    HTREEITEM item = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                               (LPARAM)parent);
    for (; item; item = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item))
        if (TreeItemText(tree, pid, item) == text)
            return item;
    return nullptr;
}

std::vector<std::wstring> ListBoxLines(HWND list)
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

std::vector<std::wstring> ComboLines(HWND combo)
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

class Road
{
public:
    DWORD pid = 0;
    HWND main = nullptr;
    StepLog log;
    std::wstring dir;
    std::wstring road;

    Road() : log(Env(L"KELMIO_ROAD_DIR") + L"\\steps.txt"), dir(Env(L"KELMIO_ROAD_DIR")), road(Env(L"KELMIO_WINDOW_ROAD")) {}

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

} // namespace

TEST(WindowRoad, ProjectDrawnBuiltAndFlashedFromTheWindow)
{
    if (Env(L"KELMIO_WINDOW_ROAD").empty())
        GTEST_SKIP() << "run by window_flash.py beside the running program";
    Road road;
    ASSERT_TRUE(road.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    const bool flashing = road.road == L"flash";
    const bool silent = road.road == L"silent";
    WaitFor([&] { return !ListBoxLines(road.Output()).empty(); }, 20000);
    ::Sleep(500);
    // The user clicks into the window's header to bring it to the front.
    RECT mainRect = RectOf(road.main);
    ClickAt(POINT{mainRect.left + 40, mainRect.top + 150});
    WaitFor([&] { return ::GetForegroundWindow() == road.main; }, 5000);
    SaveScreenBmp(road.Artefact("road_start.bmp").c_str(), mainRect);

    // ---- "Öffnen" and the file dialog -------------------------------------------------
    const std::wstring project = road.dir + L"\\Fensterdemo.vdp";
    road.Toolbar(TB_OPEN);
    HWND fileDialog = road.WaitDialog([](HWND w) { return ClassOf(w) == L"#32770" && ::GetWindow(w, GW_OWNER); });
    ASSERT_NE(nullptr, fileDialog) << "\"Öffnen\" shows no file dialog";
    road.log.Line("filedialog", TextOf(fileDialog));
    // Typed once the dialog's name field has the keyboard.
    EXPECT_TRUE(WaitFor([&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(fileDialog, nullptr), &info) && info.hwndFocus &&
               ::GetAncestor(info.hwndFocus, GA_ROOT) == fileDialog &&
               (ClassOf(info.hwndFocus) == L"Edit" || ClassOf(info.hwndFocus) == L"ComboBox");
    }, 20000)) << "the file dialog's name field has no focus";
    TypeReal(project.c_str());
    KeyReal(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(fileDialog) || !::IsWindowVisible(fileDialog); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return TextOf(road.main).find(L"Fensterdemo") != std::wstring::npos; }, 30000))
        << "title after the open: " << Utf8(TextOf(road.main));
    road.log.Line("title", TextOf(road.main));
    ::Sleep(500);

    // ---- two blocks from the library, dragged onto the sheet ----------------------------
    HWND tree = FindChild(road.main, kLibraryTreeId);
    ASSERT_NE(nullptr, tree);
    const RECT sheet = road.Sheet();
    ASSERT_GT(sheet.right - sheet.left, 200);
    struct Block
    {
        const wchar_t* folder;
        const wchar_t* name;
        POINT at;
        RECT drawn;
    } blocks[] = {
        {L"Signale", L"Eingang", {sheet.left + 100, sheet.top + 100}, {}},
        {L"Logik", L"NOT", {sheet.left + 300, sheet.top + 100}, {}},
    };
    for (Block& block : blocks) {
        SCOPED_TRACE(Utf8(block.name));
        HTREEITEM folder = TreeFind(tree, road.pid, nullptr, block.folder);
        ASSERT_NE(nullptr, folder) << "no folder in the library pane";
        HTREEITEM item = nullptr;
        for (int attempt = 0; attempt < 3 && !item; ++attempt) {
            item = TreeFind(tree, road.pid, folder, block.name);
            RECT shown = item ? TreeItemRect(tree, road.pid, item) : RECT{0, 0, 0, 0};
            if (shown.right > shown.left)
                break;
            // Opened with a double click on the folder's name.
            item = nullptr;
            DoubleClickAt(Centre(TreeItemRect(tree, road.pid, folder)));
            WaitFor([&] {
                HTREEITEM child = TreeFind(tree, road.pid, folder, block.name);
                RECT r = child ? TreeItemRect(tree, road.pid, child) : RECT{0, 0, 0, 0};
                return r.right > r.left;
            }, 3000);
        }
        ASSERT_NE(nullptr, item) << "the block is not in the library pane";
        RECT itemRect = TreeItemRect(tree, road.pid, item);
        Picture before = Grab(sheet);
        road.log.Line("drag", std::wstring(block.name) + L" from " + std::to_wstring(Centre(itemRect).x) + L"," +
                                  std::to_wstring(Centre(itemRect).y));
        DragFromTo(Centre(itemRect), block.at);
        SaveScreenBmp(road.Artefact((Utf8(block.name) + "_drop.bmp").c_str()).c_str(), mainRect);
        ASSERT_TRUE(WaitForChange(before, 30000)) << "the drop drew nothing on the sheet";
        block.drawn = Difference(before, Grab(sheet));
        road.log.Line("drawn", std::wstring(block.name) + L" " + std::to_wstring(block.drawn.left - sheet.left) + L"," +
                                   std::to_wstring(block.drawn.top - sheet.top) + L" " +
                                   std::to_wstring(block.drawn.right - block.drawn.left) + L"x" +
                                   std::to_wstring(block.drawn.bottom - block.drawn.top));
    }
    SaveScreenBmp(road.Artefact("road_dropped.bmp").c_str(), sheet);

    // ---- the wire: from the input block's output to the NOT's input, in the
    // wiring mode ---------------------------------------------------------------------
    auto switchTo = [&](int cell) {
        // The switch cell shows its state once the click is taken.
        MoveMouseTo(mainRect.left + 40, mainRect.top + 150);
        Picture before = Grab(road.ToolbarCellRect(cell));
        road.Toolbar(cell);
        MoveMouseTo(mainRect.left + 40, mainRect.top + 150);
        return WaitFor([&] {
            const RECT d = Difference(before, Grab(road.ToolbarCellRect(cell)));
            return d.right > d.left;
        }, 10000);
    };
    EXPECT_TRUE(switchTo(TB_WIRING)) << "\"Verdrahtung\" is not switched on";
    // The ports are the red stubs at the blocks' outer edges: from the
    // input block's output stub to the NOT's input stub.
    Picture beforeWire = Grab(sheet);
    const POINT out = PortStub(beforeWire, blocks[0].drawn, true);
    const POINT in = PortStub(beforeWire, blocks[1].drawn, false);
    road.log.Line("wire", std::to_wstring(out.x - sheet.left) + L"," + std::to_wstring(out.y - sheet.top) + L" to " +
                              std::to_wstring(in.x - sheet.left) + L"," + std::to_wstring(in.y - sheet.top));
    ASSERT_TRUE(out.x > 0 && in.x > 0) << "no port stubs seen on the blocks";
    DragFromTo(out, in);
    EXPECT_TRUE(WaitForChange(beforeWire, 30000)) << "no wire drawn";
    EXPECT_TRUE(switchTo(TB_STANDARD)) << "\"Standard\" is not switched on";
    SaveScreenBmp(road.Artefact("road_wired.bmp").c_str(), sheet);

    // ---- "Speichern" ------------------------------------------------------------------------
    WIN32_FILE_ATTRIBUTE_DATA savedBefore = {};
    ::GetFileAttributesExW(project.c_str(), GetFileExInfoStandard, &savedBefore);
    road.Toolbar(TB_SAVE);
    EXPECT_TRUE(WaitFor([&] {
        WIN32_FILE_ATTRIBUTE_DATA now = {};
        ::GetFileAttributesExW(project.c_str(), GetFileExInfoStandard, &now);
        return CompareFileTime(&now.ftLastWriteTime, &savedBefore.ftLastWriteTime) != 0 ||
               now.nFileSizeLow != savedBefore.nFileSizeLow;
    }, 20000)) << "the project file was not written";
    if (HWND box = road.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }))
        road.LogDialog("save-box", box);

    // ---- "Compilieren": the command is greyed while the build runs ---------------------
    const std::wstring hold = road.dir + L"\\compile.hold";
    {
        std::ofstream(Utf8(hold).c_str()) << "held\n";
    }
    Picture enabled = Grab(road.ToolbarCellRect(TB_COMPILE));
    const size_t linesBefore = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_COMPILE);
    auto outputHas = [&](const wchar_t* text, size_t from) {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::wstring::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return outputHas(L"COMPILER STARTED", linesBefore); }, 30000))
        << "no build started";
    // The pointer away from the toolbar, so that no cell is drawn hot.
    MoveMouseTo(mainRect.left + 40, mainRect.top + 150);
    RECT greyed = {0, 0, 0, 0};
    EXPECT_TRUE(WaitFor([&] {
        greyed = Difference(enabled, Grab(road.ToolbarCellRect(TB_COMPILE)));
        return greyed.right - greyed.left > 4;
    }, 20000)) << "the compile command looks the same during the build";
    SaveScreenBmp(road.Artefact("road_compiling.bmp").c_str(), RectOf(FindChild(road.main, kToolbarId)));
    // A click on the greyed command starts nothing.
    road.Toolbar(TB_COMPILE);
    ::DeleteFileW(hold.c_str());
    EXPECT_TRUE(WaitFor([&] { return outputHas(L"COMPILER STOPPED", linesBefore); }, 120000))
        << "the build did not end";
    MoveMouseTo(mainRect.left + 40, mainRect.top + 150);
    EXPECT_TRUE(WaitFor([&] {
        const RECT again = Difference(enabled, Grab(road.ToolbarCellRect(TB_COMPILE)));
        return again.right == again.left;
    }, 20000)) << "the compile command is not enabled again";
    {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        int starts = 0;
        for (size_t i = linesBefore; i < lines.size(); ++i) {
            road.log.Line("output", lines[i]);
            starts += lines[i].find(L"COMPILER STARTED") != std::wstring::npos;
        }
        EXPECT_EQ(1, starts) << "the greyed command started a second build";
    }

    // ---- "Flash Device" -------------------------------------------------------------------
    const size_t beforeFlash = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_FLASH_DEVICE);
    HWND flash = road.WaitDialog([](HWND w) { return TextOf(w) == L"Flash Device"; });
    ASSERT_NE(nullptr, flash) << "\"Flash Device\" shows no dialog";
    std::wstring status;
    EXPECT_TRUE(WaitFor([&] {
        status = TextOf(FindChild(flash, 1087));
        return status == L"Aufgabe erfolgreich beendet." || status.compare(0, 6, L"Fehler") == 0 ||
               status.find(L"nicht") != std::wstring::npos;
    }, 180000)) << "the flash run did not end: " << Utf8(status);
    road.log.Line("flash", status);
    SaveScreenBmp(road.Artefact("road_flash.bmp").c_str(), RectOf(flash));
    if (flashing)
        EXPECT_EQ(L"Aufgabe erfolgreich beendet.", status);
    else
        EXPECT_NE(L"Aufgabe erfolgreich beendet.", status);
    {
        HWND ok = FindChild(flash, IDOK);
        ASSERT_NE(nullptr, ok);
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(ok) != FALSE; }, 10000));
        ClickAt(Centre(RectOf(ok)));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(flash) || !::IsWindowVisible(flash); }, 10000));
    }

    // What the run left in the output pane (the link's error lines among
    // them).
    {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        for (size_t i = beforeFlash; i < lines.size(); ++i)
            road.log.Line("flash-output", lines[i]);
    }

    // ---- "HW Informationen auslesen" --------------------------------------------------------
    road.Toolbar(TB_HARDWARE_INFO);
    road.AnswerBox("hardware-info", 60000);

    // ---- "Erweitertes Flashen" → "ECUs scannen" -----------------------------------------------
    road.Toolbar(TB_EXTENDED_FLASH);
    HWND xflash = road.WaitDialog([](HWND w) { return TextOf(w) == L"Erweitertes Flashen"; });
    EXPECT_NE(nullptr, xflash) << "\"Erweitertes Flashen\" shows no dialog";
    if (xflash) {
        HWND scan = FindChild(xflash, 1111);
        HWND ids = FindChild(xflash, 1110);
        ASSERT_NE(nullptr, scan);
        ClickAt(Centre(RectOf(scan)));
        // The scan takes its time; it has ended when the button is
        // enabled again and the list shows what it found.
        ::Sleep(300);
        WaitFor([&] { return ::IsWindowEnabled(scan) && !ComboLines(ids).empty(); }, silent ? 8000 : 30000);
        WaitFor([&] { return ::IsWindowEnabled(scan) != FALSE; }, 30000);
        std::wstring found;
        for (const std::wstring& line : ComboLines(ids))
            found += (found.empty() ? L"" : L";") + line;
        road.log.Line("scan", found);
        SaveScreenBmp(road.Artefact("road_scan.bmp").c_str(), RectOf(xflash));
        if (road.TopDialog([&](HWND w) { return ::GetWindow(w, GW_OWNER) == xflash; }))
            road.AnswerBox("scan-box");
        HWND close = FindChild(xflash, IDCANCEL);
        ASSERT_NE(nullptr, close);
        ClickAt(Centre(RectOf(close)));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(xflash) || !::IsWindowVisible(xflash); }, 10000));
    }

    // ---- "CAN-Eprom flashen" ---------------------------------------------------------------------
    road.Toolbar(TB_FLASH_CAN_EEPROM);
    road.AnswerBox("can-eeprom", 120000);

    // ---- "Speichereditor": "Lesen" of the logic's first page ---------------------------------------
    road.Toolbar(TB_MEMORY_EDITOR);
    HWND memory = road.WaitDialog([](HWND w) { return TextOf(w) == L"Speichereditor"; });
    EXPECT_NE(nullptr, memory) << "\"Speichereditor\" shows no dialog";
    if (memory) {
        HWND pages = FindChild(memory, 1080);
        HWND read = FindChild(memory, 1081);
        ASSERT_NE(nullptr, pages);
        ASSERT_NE(nullptr, read);
        std::vector<std::wstring> choices = ComboLines(pages);
        std::wstring all;
        for (const std::wstring& c : choices)
            all += (all.empty() ? L"" : L";") + c;
        road.log.Line("memory-pages", all);
        // The page is picked with the keyboard in the open list.
        ClickAt(Centre(RectOf(pages)));
        ::Sleep(300);
        KeyReal(VK_HOME);
        KeyReal(VK_RETURN);
        ::Sleep(300);
        road.log.Line("memory-page", TextOf(pages));
        ClickAt(Centre(RectOf(read)));
        ::Sleep(500);
        WaitFor([&] { return ::IsWindowEnabled(read) != FALSE; }, 60000);
        ::Sleep(500);
        if (road.TopDialog([&](HWND w) { return ::GetWindow(w, GW_OWNER) == memory; }))
            road.AnswerBox("memory-box");
        road.LogDialog("memory", memory);
        // The status lamp, painted by the dialog at its place.
        if (HWND lamp = FindChild(memory, 1085, nullptr, false)) {
            Picture p = Grab(RectOf(lamp));
            int green = 0, red = 0;
            for (COLORREF c : p.pixels) {
                green += GetGValue(c) > 150 && GetRValue(c) < 120;
                red += GetRValue(c) > 150 && GetGValue(c) < 120;
            }
            road.log.Line("memory-lamp", green > red && green > 10 ? L"green" : red > 10 ? L"red" : L"none");
        }
        SaveScreenBmp(road.Artefact("road_memory.bmp").c_str(), RectOf(memory));
        HWND close = FindChild(memory, 1084);
        ASSERT_NE(nullptr, close);
        ClickAt(Centre(RectOf(close)));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(memory) || !::IsWindowVisible(memory); }, 10000));
    }

    // ---- the window is still usable: it ends from its keyboard -------------------------------------
    SaveScreenBmp(road.Artefact("road_end.bmp").c_str(), RectOf(road.main));
    ::SetForegroundWindow(road.main);
    ::Sleep(300);
    INPUT keys[4] = {};
    for (INPUT& i : keys)
        i.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_MENU;
    keys[1].ki.wVk = VK_F4;
    keys[2].ki.wVk = VK_F4;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_MENU;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, keys, sizeof(INPUT));
    const HWND main = road.main;
    if (!WaitFor([&] { return !::IsWindow(main); }, 10000)) {
        if (HWND box = road.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; })) {
            road.LogDialog("close-box", box);
            ADD_FAILURE() << "the window asks before it closes: " << Utf8(AllTexts(box));
        }
    }
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    road.log.Line("end", L"closed");
}
