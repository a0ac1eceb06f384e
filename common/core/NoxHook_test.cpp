#include <gtest/gtest.h>
#include "NoxHook.h"
#include "CoreTestUtil.h"
#include <string>
#include <vector>

namespace {

// Exposes the hook procedures and the entry list to the tests.
class CTestHook : public CNoxHook
{
public:
    using CNoxHook::I_GetHookArray;
    using CNoxHook::I_KeyboardCallback;
    using CNoxHook::I_MouseLLCallback;
};

struct Seen
{
    std::vector<std::string> calls;
    CNoxHook::S_NOXHOOK_CALLBACKINFO last = {};
};

struct Tag
{
    Seen* seen;
    const char* name;
    bool swallow;
};

bool _Record(CNoxHook::S_NOXHOOK_CALLBACKINFO* info)
{
    Tag* tag = (Tag*)info->pUserData;
    tag->seen->calls.push_back(tag->name);
    tag->seen->last = *info;
    return tag->swallow;
}

void _Pump(int ms)
{
    DWORD end = GetTickCount() + (DWORD)ms;
    while ((int)(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(2);
    }
}

// A focused top-level window that counts the key-down messages it receives.
struct KeyWindow
{
    static int s_nKeyDowns;
    HWND hwnd = nullptr;

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_KEYDOWN && w == 'Q')
            ++s_nKeyDowns;
        return DefWindowProcW(h, m, w, l);
    }
    KeyWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KelmioHookTestWindow";
        RegisterClassW(&wc);
        s_nKeyDowns = 0;
        hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"hooks", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                               nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        _Pump(50);
    }
    ~KeyWindow() { DestroyWindow(hwnd); }
};
int KeyWindow::s_nKeyDowns = 0;

void _Key(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

TEST(NoxHook, OneWindowsHookServesAllEntriesOfAKind)
{
    CTestHook hook;
    Seen seen;
    Tag a = {&seen, "a", false}, b = {&seen, "b", false};
    unsigned first = hook.InstallKeyboardHook(_Record, &a, false);
    ASSERT_NE(0u, first);
    unsigned second = hook.InstallKeyboardHook(_Record, &b, false);
    EXPECT_EQ(first + 1, second);
    CNoxArray<CNoxHook::S_NOXHOOKINFO>* entries = hook.I_GetHookArray();
    ASSERT_EQ(2, entries->GetSize());
    EXPECT_EQ(entries->GetAt(0).hHook, entries->GetAt(1).hHook);
    EXPECT_EQ(2, entries->GetAt(0).nKind);
    HHOOK shared = entries->GetAt(0).hHook;

    hook.UninstallHook(12345678); // never issued
    EXPECT_EQ(2, entries->GetSize());

    hook.UninstallHook(first);
    ASSERT_EQ(1, entries->GetSize());
    EXPECT_EQ(second, entries->GetAt(0).nID);
    // The shared hook is still in place: releasing it by hand works once.
    hook.UninstallHook(second);
    EXPECT_EQ(0, entries->GetSize());
    EXPECT_FALSE(UnhookWindowsHookEx(shared)) << "the last entry released the Windows hook";
}

TEST(NoxHook, KeyboardRecordFromTheMessageBits)
{
    CTestHook hook;
    Seen seen;
    Tag t = {&seen, "k", false};
    ASSERT_NE(0u, hook.InstallKeyboardHook(_Record, &t, false));
    struct Case
    {
        LPARAM lParam;
        WORD repeat;
        unsigned scan;
        bool extended, alt, up;
    } cases[] = {
        {0x001E0001, 1, 0x1E, false, false, false},
        {(LPARAM)0xE11E0003, 3, 0x1E, true, true, true},
        {0x01000000, 0, 0, true, false, false},
        {0x20000000, 0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        seen.calls.clear();
        CTestHook::I_KeyboardCallback(HC_ACTION, 'A', c.lParam);
        ASSERT_EQ(1u, seen.calls.size());
        EXPECT_EQ(2, seen.last.nKind);
        EXPECT_EQ((unsigned)'A', seen.last.nVirtualKey);
        EXPECT_EQ(c.repeat, seen.last.nRepeatCount);
        EXPECT_EQ(c.scan, seen.last.nScanCode);
        EXPECT_EQ(c.extended, seen.last.bExtended);
        EXPECT_EQ(c.alt, seen.last.bAltDown);
        EXPECT_EQ(c.up, seen.last.bKeyUp);
        EXPECT_EQ(0u, seen.last.nMouseMessage);
    }
    // A negative code is passed on without a callback.
    seen.calls.clear();
    CTestHook::I_KeyboardCallback(-1, 'A', 0);
    EXPECT_TRUE(seen.calls.empty());
}

TEST(NoxHook, LowLevelMouseRecord)
{
    CTestHook hook;
    Seen seen;
    Tag t = {&seen, "m", false};
    ASSERT_NE(0u, hook.InstallMouseHook(_Record, &t, true));
    MSLLHOOKSTRUCT m = {};
    m.pt.x = 12;
    m.pt.y = 34;
    m.mouseData = (DWORD)MAKELONG(0, (WORD)(short)-120);
    m.dwExtraInfo = 77;
    CTestHook::I_MouseLLCallback(HC_ACTION, 0x20E, (LPARAM)&m);
    ASSERT_EQ(1u, seen.calls.size());
    EXPECT_EQ(14, seen.last.nKind);
    EXPECT_EQ(0x20Eu, seen.last.nMouseMessage);
    EXPECT_EQ(CNoxPoint(12, 34), seen.last.ptPoint);
    EXPECT_EQ(-120, seen.last.nWheelDelta);
    EXPECT_EQ(77u, seen.last.nExtraInfo);
    EXPECT_EQ(0, seen.last.nXButton);

    m.mouseData = (DWORD)MAKELONG(0, XBUTTON2);
    CTestHook::I_MouseLLCallback(HC_ACTION, WM_XBUTTONDOWN, (LPARAM)&m);
    EXPECT_EQ(XBUTTON2, seen.last.nXButton);
    EXPECT_EQ(0, seen.last.nWheelDelta);
    // The vertical wheel carries no delta in the record.
    m.mouseData = (DWORD)MAKELONG(0, 120);
    CTestHook::I_MouseLLCallback(HC_ACTION, WM_MOUSEWHEEL, (LPARAM)&m);
    EXPECT_EQ(0, seen.last.nWheelDelta);
}

TEST(ScreenHook, SyntheticKeyReachesTheNewestCallbackFirstAndIsSwallowed)
{
    KELMIO_REQUIRE_SCREEN();
    KeyWindow w;
    for (bool lowLevel : {false, true}) {
        SCOPED_TRACE(lowLevel ? "low-level" : "thread");
        CTestHook hook;
        Seen seen;
        Tag older = {&seen, "older", false}, newer = {&seen, "newer", false};
        ASSERT_NE(0u, hook.InstallKeyboardHook(_Record, &older, lowLevel));
        unsigned newest = hook.InstallKeyboardHook(_Record, &newer, lowLevel);
        ASSERT_NE(0u, newest);

        KeyWindow::s_nKeyDowns = 0;
        _Key('Q', false);
        _Key('Q', true);
        _Pump(300);
        ASSERT_GE(seen.calls.size(), 2u);
        EXPECT_EQ("newer", seen.calls[0]);
        EXPECT_EQ("older", seen.calls[1]);
        EXPECT_EQ((unsigned)'Q', seen.last.nVirtualKey);
        EXPECT_EQ(1, KeyWindow::s_nKeyDowns) << "a callback that returns false lets the key through";

        // The newest callback swallows: the older one is not asked and the
        // window never sees the key.
        newer.swallow = true;
        seen.calls.clear();
        KeyWindow::s_nKeyDowns = 0;
        _Key('Q', false);
        _Key('Q', true);
        _Pump(300);
        ASSERT_FALSE(seen.calls.empty());
        for (const std::string& c : seen.calls)
            EXPECT_EQ("newer", c);
        EXPECT_EQ(0, KeyWindow::s_nKeyDowns);
    }
}

TEST(NoxHook, OnlyTheInstallingObjectReleasesItsHooks)
{
    Seen seen;
    Tag a = {&seen, "a", false}, b = {&seen, "b", false};
    CTestHook* first = new CTestHook();
    unsigned idA = first->InstallKeyboardHook(_Record, &a, false);
    ASSERT_NE(0u, idA);
    {
        CTestHook second;
        unsigned idB = second.InstallKeyboardHook(_Record, &b, false);
        ASSERT_NE(0u, idB);
        // Both entries live in the first object, the active one.
        EXPECT_EQ(2, first->I_GetHookArray()->GetSize());
        EXPECT_EQ(0, second.I_GetHookArray()->GetSize());
    }
    // The second object is gone: its entry went with it, the first stays.
    ASSERT_EQ(1, first->I_GetHookArray()->GetSize());
    EXPECT_EQ(idA, first->I_GetHookArray()->GetAt(0).nID);
    CTestHook::I_KeyboardCallback(HC_ACTION, 'A', 0x001E0001);
    ASSERT_EQ(1u, seen.calls.size());
    EXPECT_EQ("a", seen.calls[0]);

    // Destroying the active object keeps the entries of another object alive.
    CTestHook third;
    unsigned idC = third.InstallKeyboardHook(_Record, &b, false);
    ASSERT_NE(0u, idC);
    delete first;
    ASSERT_EQ(1, third.I_GetHookArray()->GetSize());
    EXPECT_EQ(idC, third.I_GetHookArray()->GetAt(0).nID);
    seen.calls.clear();
    CTestHook::I_KeyboardCallback(HC_ACTION, 'A', 0x001E0001);
    ASSERT_EQ(1u, seen.calls.size());
    EXPECT_EQ("b", seen.calls[0]);
}

} // namespace
