// Helpers of the toolkit tests: the test dialog's ids and the application
// object whose profile the placement tests use.
#pragma once
#include "CmnDefs.h"

namespace toolkittest {

enum
{
    IDD_TEST = 31001,
    IDC_APPLY = 31011,
    IDC_CLOSE = 31012,
    IDC_DELETE = 31013,
    IDC_TABS = 31020,
};

// The profile goes to HKCU\Software\KelmioToolkitTests\ToolkitTests.
inline CWinApp* TestApp()
{
    static CWinApp* app = [] {
        CWinApp* a = AfxGetApp();
        if (!a)
            a = new CWinApp(L"ToolkitTests");
        a->SetRegistryKey(L"KelmioToolkitTests");
        return a;
    }();
    return app;
}

inline BYTE LayeredAlpha(HWND window)
{
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    ::GetLayeredWindowAttributes(window, &key, &alpha, &flags);
    return alpha;
}

} // namespace toolkittest
