/*
 * Checks the code page in two steps: first the pure text conversion in both directions, then a
 * live page on a host window. The page test fills the edits the way the editor does and expects
 * the symbol and the modified flag to stay as they were, then types into them and expects the
 * marked form in the symbol. The steps build on each other, since later ones use the text that
 * earlier ones left.
 */
#include "SymbolEditor_Tab_CodeEditor.h"
#include "EcuRecords.h"
#include "SymbolEditorPagesTestUtil.h"
#include <gtest/gtest.h>

using pagetest::PageHost;
using pagetest::TypeInto;
using pagetest::kStoredBody;
using pagetest::kTypedBody;

namespace {

std::string SymbolEditorTabCodeEditorU8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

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
    // The source text and direction are printed with a failure, because all cases share this one
    // check.
    for (const auto& c : cases)
        EXPECT_EQ(SymbolEditorTabCodeEditorU8(c.to), SymbolEditorTabCodeEditorU8(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(c.from, c.forDisplay)))
            << SymbolEditorTabCodeEditorU8(c.from) << (c.forDisplay ? " for display" : " for storing");
    // A marked text survives showing and storing again.
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(kStoredBody), SymbolEditorTabCodeEditorU8(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(
                                   CSymbolEditor_Tab_CodeEditor::ConvertCodeText(kStoredBody, true), false)));
}

// Uses an older, unmarked body on purpose: showing it adds line breaks, so a page that stored text
// on filling would visibly change "if(In){Lit=1;}".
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
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(L"if(In){\r\nLit=1;\r\n}\r\n"), SymbolEditorTabCodeEditorU8(shown));
    EXPECT_FALSE(modified);
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(L"if(In){Lit=1;}"), SymbolEditorTabCodeEditorU8(symbol.GetBodyCode()));
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(L"Lit = 0;"), SymbolEditorTabCodeEditorU8(symbol.GetInitCode()));

    // The user's typing is stored with markers, apostrophes untouched.
    page.m_BodyCode.SetText(L"");
    // The edit was emptied through SetText first, so the flag checked next can only come from the
    // typing.
    TypeInto(page.m_BodyCode, kTypedBody);
    EXPECT_TRUE(modified);
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(kStoredBody), SymbolEditorTabCodeEditorU8(symbol.GetBodyCode()));
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(L"Lit = 0;"), SymbolEditorTabCodeEditorU8(symbol.GetInitCode()));
    modified = false;
    TypeInto(page.m_InitCode, L"\r\nc = 'x';");
    EXPECT_TRUE(modified);
    // The older text was shown broken after its ";": typing stores it marked.
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(L"Lit = 0;/*br*//*br*/c = 'x';"), SymbolEditorTabCodeEditorU8(symbol.GetInitCode()));
    // A text that already holds "´" keeps it.
    symbol.SetBodyCode(L"c = \u00B4a\u00B4;");
    page.m_BodyCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(symbol.GetBodyCode(), true));
    TypeInto(page.m_BodyCode, L" d = 'b';");
    EXPECT_EQ(SymbolEditorTabCodeEditorU8(L"c = \u00B4a\u00B4;/*br*/ d = 'b';"), SymbolEditorTabCodeEditorU8(symbol.GetBodyCode()));
}
