// Keyboard and mouse input of the process seen through Windows hooks: any
// number of callbacks, each with its own user data and identifier; one
// Windows hook per kind serves all callbacks of that kind, and a callback
// that returns true swallows the event.
//
// Kinds: 2 keyboard and 7 mouse watch the installing thread; 13 low-level
// keyboard and 14 low-level mouse watch the whole desktop. The hook
// procedures run on the installing thread while it processes messages.
#pragma once
#include "NoxObject.h"
#include "NoxGeometry.h"
#include "NoxArray.h"

class CMN_API CNoxHook
{
public:
    struct S_NOXHOOK_CALLBACKINFO
    {
        int nKind;
        void* pUserData;
        int nCode;
        WPARAM wParam;
        LPARAM lParam;
        unsigned nVirtualKey;
        WORD nRepeatCount;
        unsigned nScanCode;
        unsigned nKeyboardMessage;
        bool bExtended;
        bool bAltDown;
        bool bKeyUp;
        unsigned nFlags;
        unsigned nMouseMessage;
        CNoxPoint ptPoint;
        HWND hWnd;
        unsigned nHitTestCode;
        ULONG_PTR nExtraInfo;
        short nWheelDelta;
        BYTE nXButton;
    };
    typedef bool (*PFN_NOXHOOK_CALLBACK)(S_NOXHOOK_CALLBACKINFO* info);

    struct S_NOXHOOKINFO
    {
        HHOOK hHook;
        PFN_NOXHOOK_CALLBACK pCallback;
        void* pUserData;
        int nKind;
        unsigned nID;
        // The object the entry was installed through: only it releases the entry.
        CNoxHook* pInstaller;
    };

    CNoxHook();
    CNoxHook(const CNoxHook& other);
    CNoxHook& operator=(const CNoxHook& other);
    // Releases the hooks installed through this object.
    ~CNoxHook();

    // The identifier of the new callback, 0 when the Windows hook cannot be made.
    unsigned InstallKeyboardHook(PFN_NOXHOOK_CALLBACK callback, void* userData, bool lowLevel);
    unsigned InstallMouseHook(PFN_NOXHOOK_CALLBACK callback, void* userData, bool lowLevel);
    // An identifier that is not installed changes nothing.
    void UninstallHook(unsigned id);

protected:
    static LRESULT CALLBACK I_KeyboardCallback(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK I_KeyboardLLCallback(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK I_MouseCallback(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK I_MouseLLCallback(int code, WPARAM wParam, LPARAM lParam);

    // Runs the callbacks of the event's kind, newest first; true when one
    // swallowed the event.
    bool I_CallCallbacks(S_NOXHOOK_CALLBACKINFO* info);
    CNoxArray<S_NOXHOOKINFO>* I_GetHookArray() { return &m_Hooks; }

    unsigned I_Install(int kind, PFN_NOXHOOK_CALLBACK callback, void* userData);
    static LRESULT I_Dispatch(int kind, int code, WPARAM wParam, LPARAM lParam);

    CNoxArray<S_NOXHOOKINFO> m_Hooks;
};
