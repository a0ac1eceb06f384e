#include "CmnPch.h"
#include "NoxHook.h"

namespace {

// Process-wide state; installs and uninstalls belong to one thread.
CNoxHook* s_pActiveHook = nullptr;
unsigned s_nNextHookID = 1;

const int kKindKeyboard = WH_KEYBOARD;      // 2
const int kKindMouse = WH_MOUSE;            // 7
const int kKindKeyboardLL = WH_KEYBOARD_LL; // 13
const int kKindMouseLL = WH_MOUSE_LL;       // 14

// The module that holds the hook procedures: the desktop-wide hooks need it.
const char s_cModuleAnchor = 0;

HMODULE _I_OwnModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCWSTR)&s_cModuleAnchor, &module);
    return module;
}

} // namespace

CNoxHook::CNoxHook() {}

CNoxHook::CNoxHook(const CNoxHook& other) : m_Hooks(other.m_Hooks) {}

CNoxHook& CNoxHook::operator=(const CNoxHook& other)
{
    if (this != &other)
        m_Hooks = other.m_Hooks;
    return *this;
}

CNoxHook::~CNoxHook()
{
    if (s_pActiveHook) {
        CNoxArray<S_NOXHOOKINFO>* hooks = s_pActiveHook->I_GetHookArray();
        for (int i = hooks->GetSize() - 1; i >= 0; --i) {
            if (i < hooks->GetSize() && hooks->GetAt(i).pInstaller == this)
                UninstallHook(hooks->GetAt(i).nID);
        }
        if (s_pActiveHook == this) {
            // Entries of other objects live on: the object that installed the
            // oldest of them holds them from now on.
            s_pActiveHook = nullptr;
            if (m_Hooks.GetSize() > 0) {
                CNoxHook* heir = m_Hooks[0].pInstaller;
                if (heir && heir != this) {
                    heir->m_Hooks = m_Hooks;
                    s_pActiveHook = heir;
                }
            }
        }
    }
    m_Hooks.RemoveAll();
}

unsigned CNoxHook::InstallKeyboardHook(PFN_NOXHOOK_CALLBACK callback, void* userData, bool lowLevel)
{
    return I_Install(lowLevel ? kKindKeyboardLL : kKindKeyboard, callback, userData);
}

unsigned CNoxHook::InstallMouseHook(PFN_NOXHOOK_CALLBACK callback, void* userData, bool lowLevel)
{
    return I_Install(lowLevel ? kKindMouseLL : kKindMouse, callback, userData);
}

unsigned CNoxHook::I_Install(int kind, PFN_NOXHOOK_CALLBACK callback, void* userData)
{
    CNoxHook* active = s_pActiveHook ? s_pActiveHook : this;
    CNoxArray<S_NOXHOOKINFO>* hooks = active->I_GetHookArray();

    HHOOK hook = nullptr;
    for (int i = hooks->GetSize() - 1; i >= 0; --i) {
        if (hooks->GetAt(i).nKind == kind) {
            hook = hooks->GetAt(i).hHook;
            break;
        }
    }
    if (!hook) {
        HOOKPROC proc = nullptr;
        switch (kind) {
        case kKindKeyboard: proc = I_KeyboardCallback; break;
        case kKindKeyboardLL: proc = I_KeyboardLLCallback; break;
        case kKindMouse: proc = I_MouseCallback; break;
        default: proc = I_MouseLLCallback; break;
        }
        bool lowLevel = kind == kKindKeyboardLL || kind == kKindMouseLL;
        // The thread hooks watch this thread only (no module needed); the
        // low-level hooks are desktop-wide and name the module of the procedure.
        hook = lowLevel ? SetWindowsHookExW(kind, proc, _I_OwnModule(), 0)
                        : SetWindowsHookExW(kind, proc, nullptr, GetCurrentThreadId());
        if (!hook)
            return 0;
    }

    s_pActiveHook = active;
    S_NOXHOOKINFO entry;
    entry.hHook = hook;
    entry.pCallback = callback;
    entry.pUserData = userData;
    entry.nKind = kind;
    entry.nID = s_nNextHookID++;
    entry.pInstaller = this;
    hooks->Add(entry);
    return entry.nID;
}

void CNoxHook::UninstallHook(unsigned id)
{
    if (!s_pActiveHook || id == 0)
        return;
    CNoxArray<S_NOXHOOKINFO>* hooks = s_pActiveHook->I_GetHookArray();
    int found = -1;
    for (int i = hooks->GetSize() - 1; i >= 0; --i) {
        if (hooks->GetAt(i).nID == id) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    S_NOXHOOKINFO entry = hooks->GetAt(found);
    bool lastOfKind = true;
    for (int i = 0; i < hooks->GetSize(); ++i) {
        if (i != found && hooks->GetAt(i).nKind == entry.nKind) {
            lastOfKind = false;
            break;
        }
    }
    if (lastOfKind && entry.hHook)
        UnhookWindowsHookEx(entry.hHook);
    hooks->RemoveAt(found);
}

bool CNoxHook::I_CallCallbacks(S_NOXHOOK_CALLBACKINFO* info)
{
    CNoxArray<S_NOXHOOKINFO>* hooks = I_GetHookArray();
    for (int i = hooks->GetSize() - 1; i >= 0; --i) {
        // A callback may uninstall entries: look the entry up again each pass.
        if (i >= hooks->GetSize())
            continue;
        S_NOXHOOKINFO entry = hooks->GetAt(i);
        if (entry.nKind != info->nKind || !entry.pCallback)
            continue;
        info->pUserData = entry.pUserData;
        if (entry.pCallback(info))
            return true;
    }
    return false;
}

LRESULT CNoxHook::I_Dispatch(int kind, int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0 || !s_pActiveHook)
        return CallNextHookEx(nullptr, code, wParam, lParam);

    // Fresh for every event: what the kind does not fill stays zero.
    S_NOXHOOK_CALLBACKINFO info = {};
    info.nKind = kind;
    info.pUserData = nullptr;
    info.nCode = code;
    info.wParam = wParam;
    info.lParam = lParam;

    if (kind == kKindKeyboard) {
        info.nVirtualKey = (unsigned)wParam;
        info.nRepeatCount = (WORD)(lParam & 0xFFFF);
        info.nScanCode = (unsigned)((lParam >> 16) & 0xFF);
        info.bExtended = (lParam & (1 << 24)) != 0;
        info.bAltDown = (lParam & (1 << 29)) != 0;
        info.bKeyUp = (lParam & (1u << 31)) != 0;
    } else if (kind == kKindKeyboardLL) {
        const KBDLLHOOKSTRUCT* k = (const KBDLLHOOKSTRUCT*)lParam;
        info.nKeyboardMessage = (unsigned)wParam;
        if (k) {
            info.nVirtualKey = k->vkCode;
            info.nScanCode = k->scanCode;
            info.nFlags = k->flags;
            info.bExtended = (k->flags & 0x01) != 0;
            info.bAltDown = (k->flags & 0x20) != 0;
            info.bKeyUp = (k->flags & 0x80) != 0;
        }
    } else if (kind == kKindMouse) {
        const MOUSEHOOKSTRUCT* m = (const MOUSEHOOKSTRUCT*)lParam;
        info.nMouseMessage = (unsigned)wParam;
        if (m) {
            info.ptPoint.Set(m->pt.x, m->pt.y);
            info.hWnd = m->hwnd;
            info.nHitTestCode = m->wHitTestCode;
            info.nExtraInfo = m->dwExtraInfo;
        }
    } else {
        const MSLLHOOKSTRUCT* m = (const MSLLHOOKSTRUCT*)lParam;
        info.nMouseMessage = (unsigned)wParam;
        if (m) {
            info.ptPoint.Set(m->pt.x, m->pt.y);
            info.nExtraInfo = m->dwExtraInfo;
            WORD high = HIWORD(m->mouseData);
            if (wParam == 0x20E)
                info.nWheelDelta = (short)high;
            switch (wParam) {
            case 0x20B: case 0x20C: case 0x20D: case 0xAB: case 0xAC: case 0xAD:
                info.nXButton = LOBYTE(high);
                break;
            default:
                break;
            }
        }
    }

    if (s_pActiveHook->I_CallCallbacks(&info))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CNoxHook::I_KeyboardCallback(int code, WPARAM wParam, LPARAM lParam)
{
    return I_Dispatch(kKindKeyboard, code, wParam, lParam);
}

LRESULT CALLBACK CNoxHook::I_KeyboardLLCallback(int code, WPARAM wParam, LPARAM lParam)
{
    return I_Dispatch(kKindKeyboardLL, code, wParam, lParam);
}

LRESULT CALLBACK CNoxHook::I_MouseCallback(int code, WPARAM wParam, LPARAM lParam)
{
    return I_Dispatch(kKindMouse, code, wParam, lParam);
}

LRESULT CALLBACK CNoxHook::I_MouseLLCallback(int code, WPARAM wParam, LPARAM lParam)
{
    return I_Dispatch(kKindMouseLL, code, wParam, lParam);
}
