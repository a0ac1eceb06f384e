#include "SymbolEditor_Tab_CodeEditor.h"
#include "ConsoleProject.h"
#include "EcuRecords.h"
#include "ShellTestUtil.h"
#include "SymbolEditorPagesTestUtil.h"
#include <gtest/gtest.h>

using pagetest::PageHost;
using pagetest::TypeInto;

namespace {

std::string U8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

// Code with two character constants, as a user types it into the BODY
// edit of the "Lamp" symbol: lines, a tab, 'a' and '\0'.
const wchar_t* const kTypedBody = L"Lit = In > 100;\r\nif (In == 'a' || In == '\\0')\r\n\tLit = 0;";
const wchar_t* const kStoredBody = L"Lit = In > 100;/*br*/if (In == 'a' || In == '\\0')/*br*//*tab*/Lit = 0;";

} // namespace

TEST(SymbolCodeText, ConvertsBetweenTheStoredFormAndTheEditedLines)
{
    const struct
    {
        const wchar_t* from;
        bool forDisplay;
        const wchar_t* to;
    } cases[] = {
        // older texts without markers: broken after ";", "{" and "}"
        {L"if(a){b=1;}", true, L"if(a){\r\nb=1;\r\n}\r\n"},
        {L"a;/*tab*/b;", true, L"a;\r\n\tb;\r\n"},
        {L"", true, L""},
        // marked texts: only the markers become breaks and tabs
        {L"x;/*br*/y;", true, L"x;\r\ny;"},
        {L"/*tab*/a{/*br*//*tab*//*tab*/b;}", true, L"\ta{\r\n\t\tb;}"},
        {L"c = 'a';/*br*/d = '\\0';", true, L"c = 'a';\r\nd = '\\0';"},
        // storing
        {L"a\r\n\tb", false, L"a/*br*//*tab*/b"},
        {L"c = 'a';\r\nd = '\\0';\r\n", false, L"c = 'a';/*br*/d = '\\0';/*br*/"},
        {L"x = \u00B4a\u00B4;", false, L"x = \u00B4a\u00B4;"},
        {kTypedBody, false, kStoredBody},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(c.to), U8(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(c.from, c.forDisplay)))
            << U8(c.from) << (c.forDisplay ? " for display" : " for storing");
    // A marked text survives showing and storing again.
    EXPECT_EQ(U8(kStoredBody), U8(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(
                                   CSymbolEditor_Tab_CodeEditor::ConvertCodeText(kStoredBody, true), false)));
}

TEST(SymbolCodePage, TypedCodeIsStoredAsTypedAndFillingTheEditsChangesNothing)
{
    PageHost host;
    CSymbolContainer symbol;
    symbol.SetName(L"Lamp");
    symbol.SetInitCode(L"Lit = 0;");
    symbol.SetBodyCode(L"if(In){Lit=1;}");
    bool modified = false;
    CSymbolEditor_Tab_CodeEditor page;
    ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    EXPECT_FALSE(::IsWindowVisible(page.GetSafeHwnd()));
    EXPECT_EQ(&host, page.GetParent());

    // The editor fills the edits on a load: the older text stays as stored.
    page.m_InitCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(symbol.GetInitCode(), true));
    page.m_BodyCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(symbol.GetBodyCode(), true));
    CString shown;
    page.m_BodyCode.GetWindowText(shown);
    EXPECT_EQ(U8(L"if(In){\r\nLit=1;\r\n}\r\n"), U8(shown));
    EXPECT_FALSE(modified);
    EXPECT_EQ(U8(L"if(In){Lit=1;}"), U8(symbol.GetBodyCode()));
    EXPECT_EQ(U8(L"Lit = 0;"), U8(symbol.GetInitCode()));

    // The user's typing is stored with markers, apostrophes untouched.
    page.m_BodyCode.SetText(L"");
    TypeInto(page.m_BodyCode, kTypedBody);
    EXPECT_TRUE(modified);
    EXPECT_EQ(U8(kStoredBody), U8(symbol.GetBodyCode()));
    EXPECT_EQ(U8(L"Lit = 0;"), U8(symbol.GetInitCode()));
    modified = false;
    TypeInto(page.m_InitCode, L"\r\nc = 'x';");
    EXPECT_TRUE(modified);
    // The older text was shown broken after its ";": typing stores it marked.
    EXPECT_EQ(U8(L"Lit = 0;/*br*//*br*/c = 'x';"), U8(symbol.GetInitCode()));
    // A text that already holds "´" keeps it.
    symbol.SetBodyCode(L"c = \u00B4a\u00B4;");
    page.m_BodyCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(symbol.GetBodyCode(), true));
    TypeInto(page.m_BodyCode, L" d = 'b';");
    EXPECT_EQ(U8(L"c = \u00B4a\u00B4;/*br*/ d = 'b';"), U8(symbol.GetBodyCode()));
}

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
    shelltest::WriteDemoProject(project, 5, 1, loaded.GetBodyCode());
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
