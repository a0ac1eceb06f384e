// Code typed into the symbol editor's code page on the main road: through
// the library, the demo project, the console's generator and the main
// window's build.
#include "ConsoleProject.h"
#include "CoreTestUtil.h"
#include "EcuRecords.h"
#include "MFCApplication1Dlg.h"
#include "ShellTestUtil.h"
#include "SymbolEditorPagesTestUtil.h"
#include "SymbolEditor_Tab_CodeEditor.h"
#include <gtest/gtest.h>

using pagetest::PageHost;
using pagetest::TypeInto;
using pagetest::kStoredBody;
using pagetest::kTypedBody;

namespace {

std::string U8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

} // namespace

// The typed code in a library and back, placed in a project, generated,
// and built by the build pipeline with the stand-in tools. With
// KELMIO_SYMBOLCODE_SAMPLE set the generated C goes there for the host
// compiler's syntax check (Tests.cmake).
TEST(SymbolCodeSample, CharacterConstantsReachTheBuildUnchanged)
{
    PageHost host;
    CSymbolContainer symbol;
    symbol.SetName(L"Lamp");
    symbol.AddInputPort(L"In", CSymbolContainer::PORT_INT);
    symbol.AddLocalVar(L"Lit", CSymbolContainer::PORT_BOOL);
    bool modified = false;
    CSymbolEditor_Tab_CodeEditor page;
    ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    TypeInto(page.m_BodyCode, kTypedBody);
    ASSERT_EQ(U8(kStoredBody), U8(symbol.GetBodyCode()));

    coretest::TempDir dir{L"kelmio_symcode"};
    int id = -1;
    {
        CSymbolContainer library;
        ASSERT_TRUE(pagetest::OpenLibrary(library, dir.File(L"SymbolLibrary.lib")));
        ASSERT_TRUE(library.StoreInLibrary(&symbol, L"Lampen", true));
        id = symbol.GetSymbolID();
        library.GetLibraryDB()->CloseDB();
    }
    CSymbolContainer library;
    ASSERT_TRUE(pagetest::OpenLibrary(library, dir.File(L"SymbolLibrary.lib")));
    CSymbolContainer loaded;
    ASSERT_TRUE(library.LoadLibrarySymbol(id, &loaded));
    EXPECT_EQ(U8(kStoredBody), U8(loaded.GetBodyCode()));
    EXPECT_EQ(-1, loaded.GetBodyCode().Find(L'\u00B4'));

    // The symbol read back is the lamp of the demo project.
    CString project = dir.File(L"Demo.vdp");
    edtest::WriteDemoProject(project, 5, 1, loaded.GetBodyCode());
    CConsoleProject console;
    ASSERT_TRUE(console.Open(project));
    CONSOLECONFIG config;
    ASSERT_TRUE(console.ReadSections(config));
    CONSOLE_ECUINFO ecu;
    DATAPAGE canPages[2];
    canPages[0].nPageAddress = canPages[1].nPageAddress = DATAPAGE_UNUSED;
    CStringArray alerts;
    CString code = console.GenerateCode(ecu, canPages, alerts);
    console.Close();
    ASSERT_FALSE(code.IsEmpty());
    EXPECT_GE(code.Find(L"'a'"), 0) << U8(code);
    EXPECT_GE(code.Find(L"'\\0'"), 0) << U8(code);
    EXPECT_EQ(-1, code.Find(L'\u00B4'));

    shelltest::BuildSetup setup;
    shelltest::LineRecorder lines;
    CMFCApplication1Dlg window;
    window.SetOutputSink(&lines);
    CString image;
    ASSERT_TRUE(window.StartCompile(code, &image, nullptr, &config));
    ASSERT_TRUE(window.WaitForCompile(120000)) << lines.Dump();
    EXPECT_TRUE(lines.Has(L"*** SUCCESS. ***")) << lines.Dump();
    EXPECT_TRUE(CXFile::Exists(image)) << U8(image);
    window.SetOutputSink(nullptr);

    char target[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("KELMIO_SYMBOLCODE_SAMPLE", target, MAX_PATH)) {
        EXPECT_TRUE(coretest::WriteAll(CString(target) + L"\\symbol_code.c", code.ToNarrow(1252)));
    }
}
