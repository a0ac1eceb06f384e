// The program started from the settings that the installation step of
// run.sh leaves in a fresh prefix (userinstall_check.py runs it there): the
// main window reads both hardware templates and its project window opens
// the basic symbol library.
#include "BasicSymbolLibrary.h"
#include "MFCApplication1App.h"
#include "MFCApplication1Dlg.h"
#include "PaneSymbolLibrary.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>

// InitInstance runs the real main window, so the checks on it happen in a step called while that
// window is up. The step copies what it finds into local sets, which are compared after the window
// has closed.
TEST(UserInstallStart, FindsTheSymbolLibraryAndBothTemplates)
{
    if (!_wgetenv(L"KELMIO_USERINSTALL_CHECK"))
        GTEST_SKIP() << "run by userinstall_check.py";
    CMFCApplication1App app;
    std::set<std::string> templates;
    std::set<std::string> symbols;
    bool libraryOpen = false;
    CMFCApplication1Dlg* window = nullptr;
    const DWORD start = ::GetTickCount();
    // Has to exist before InitInstance, which returns only once the window has ended.
    TestTimerScript steps({
        [&] {
            window = dynamic_cast<CMFCApplication1Dlg*>(AfxGetMainWnd());
            if (!window || !window->IsWindowVisible() || window->m_Projects.GetSize() == 0) {
                // The unsigned difference stays right even if the tick count wraps to zero during
                // the wait.
                if (::GetTickCount() - start < 30000)
                    return false;
                // Not there in time: whatever window is shown is closed.
                if (HWND shown = ::FindWindowW(nullptr, L"Kelmio: "))
                    ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
                // Null marks the timeout for the assertion below.
                window = nullptr;
                return true;
            }
            for (int i = 0; i < window->m_HardwareTemplates.GetSize(); ++i)
                templates.insert(window->m_HardwareTemplates[i].name.ToNarrow(CP_UTF8));
            CPaneSymbolLibrary* pane = window->m_Projects[0]->m_pSymbolLibrary;
            libraryOpen = pane && pane->IsLibraryOpen();
            if (pane) {
                CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
                pane->m_Library.GetLibraryEntries(&entries);
                for (INT_PTR i = 0; i < entries.GetSize(); ++i)
                    symbols.insert((entries[i].SymbolPath + L"\\" + entries[i].SymbolName).ToNarrow(CP_UTF8));
            }
            // Ends the main window so that InitInstance can return; everything needed from it has
            // been copied by now.
            window->EndDialog(IDCANCEL);
            return true;
        },
    });
    EXPECT_FALSE(app.InitInstance(L""));
    ASSERT_TRUE(steps.Done());
    // The pointer serves only as a flag here and must not be dereferenced, since its window has
    // ended.
    ASSERT_NE(nullptr, window) << "no main window within 30 s";
    EXPECT_EQ((std::set<std::string>{"Gerät & \"Co\"", "Plain"}), templates);
    EXPECT_TRUE(libraryOpen);
    std::set<std::string> expected;
    int count = 0;
    const CBasicSymbolLibrary::BLOCK* blocks = CBasicSymbolLibrary::GetBlocks(&count);
    for (int i = 0; i < count; ++i)
        expected.insert((CString(blocks[i].pszFolder) + L"\\" + blocks[i].pszName).ToNarrow(CP_UTF8));
    // A set drops duplicates, so two blocks with the same folder and name would lower this count.
    EXPECT_EQ(8u, expected.size());
    EXPECT_EQ(expected, symbols);
}
