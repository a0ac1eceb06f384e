// Helpers of the toolkit tests: the test dialog's ids, the application
// object whose profile the placement tests use, and a deep help file.
#pragma once
#include "CmnDefs.h"
#include <string>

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

// A help file whose topics 1 to depth form one chain, each the child of
// the one before, titled T1, T2, ...
inline std::string DeepHelpChain(int depth)
{
    std::string data;
    data.reserve((size_t)depth * 28);
    for (int i = 1; i <= depth; ++i)
        data += "#ENTRY:" + std::to_string(i - 1) + ":" + std::to_string(i) + ":T" + std::to_string(i) +
                "\n#ENDENTRY\n";
    return data;
}

} // namespace toolkittest
