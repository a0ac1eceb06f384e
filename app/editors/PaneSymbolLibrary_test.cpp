// The symbol library pane over files that the ctest case
// SymbolLibraryPane.ForeignFilesUnchanged prepares: a project file and a CAN
// library chosen as the library are reported and left alone, a new empty
// file gets the symbol tables. The script compares the files byte for byte
// and reads the new library back on the Linux side.
#include <gtest/gtest.h>
#include "DialogSeamTestUtil.h"
#include "PaneSymbolLibrary.h"
#include "QorAppSettings.h"

namespace {

TEST(SymbolLibraryPaneSample, OpenForeignAndNewFiles)
{
    const wchar_t* folder = _wgetenv(L"KELMIO_LIBPANE_SAMPLE");
    if (!folder)
        GTEST_SKIP() << "run by the ctest case SymbolLibraryPane.ForeignFilesUnchanged";
    const CString dir = folder;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
    CQorAppSettings settings;
    {
        CPaneSymbolLibrary pane(&host, &settings);
        ASSERT_TRUE(pane.Create(CPaneSymbolLibrary::IDD, &host));
        pane.InitPane();
        for (LPCWSTR name : {L"projekt.vdp", L"canlib.kcl"}) {
            SCOPED_TRACE(seamtest::U8(name));
            seamtest::DialogScript script;
            script.Box(IDOK);
            pane.LoadLibrary(dir + L"\\" + name);
            EXPECT_FALSE(pane.IsLibraryOpen());
            ASSERT_EQ(1u, script.asked.size());
            EXPECT_NE(-1, script.asked[0].strText.Find(L"keine Symbolbibliothek"));
        }
        pane.LoadLibrary(dir + L"\\neu.lib");
        EXPECT_TRUE(pane.IsLibraryOpen());
        EXPECT_EQ(0u, pane.m_Tree.GetCount());
        pane.DestroyWindow();
    }
    host.DestroyWindow();
}

} // namespace
