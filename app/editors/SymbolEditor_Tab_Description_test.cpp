/*
 * Checks the description page through real window messages against a fake main window with three
 * languages. The fixture builds a named symbol with one unrelated user object, opens the page on
 * it and offers helpers that switch tabs and list the objects. The tests then compare the edit's
 * text, the symbol's contents and the modified flag after each step.
 */
#include "SymbolEditor_Tab_Description.h"
#include "SymbolEditorPagesTestUtil.h"
#include <gtest/gtest.h>

using pagetest::PageHost;

namespace {

std::string SymbolEditorTabDescriptionU8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

class DescriptionPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.SetLanguages({L"DEUTSCH", L"ENGLISH", L"Fran\u00E7ais"});
        symbol.SetName(L"Timer");
        symbol.SetDescription(L"Verz\u00F6gert");
        // An unrelated object takes index 0, so the first description object made by the page gets
        // index 1.
        CSymbolContainer::USEROBJECT& sheet = symbol.AddUserObject();
        sheet.ObjectName = L"sheet.pdf";
        // Set before Init, which would otherwise fetch the global main window.
        page.m_pMain = &main;
        ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    }
    // The tab chosen by the user.
    void ChooseTab(int tab)
    {
        // SetCurSel sends no notification, so the TCN_SELCHANGE of a user's click is sent by hand.
        // SendMessage returns after ShowLanguage has run.
        page.m_Tabs.SetCurSel(tab);
        NMHDR header = {};
        header.hwndFrom = page.m_Tabs.GetSafeHwnd();
        header.idFrom = CSymbolEditor_Tab_Description::IDC_LANGUAGES;
        header.code = TCN_SELCHANGE;
        page.SendMessage(WM_NOTIFY, header.idFrom, (LPARAM)&header);
    }
    std::string Shown()
    {
        CString text;
        page.m_Text.GetWindowText(text);
        return SymbolEditorTabDescriptionU8(text);
    }
    // One "name=comment" string per object, in array order; an empty comment leaves nothing after
    // the equals sign.
    std::vector<std::string> Objects()
    {
        std::vector<std::string> out;
        for (int i = 0; i < symbol.m_UserObjects.GetSize(); ++i)
            out.push_back(SymbolEditorTabDescriptionU8(symbol.m_UserObjects[i].ObjectName + L"=" + symbol.m_UserObjects[i].Comment));
        return out;
    }

    edtest::CFakeMainWindow main;
    PageHost host;
    CSymbolContainer symbol;
    bool modified = false;
    // Declared last and therefore destroyed first, while the host window, the symbol and the flag
    // it points to still exist.
    CSymbolEditor_Tab_Description page;
};

} // namespace

TEST_F(DescriptionPage, OneTabPerLanguageAndGermanEditsTheDescription)
{
    ASSERT_EQ(3, page.m_Tabs.GetItemCount());
    EXPECT_EQ(SymbolEditorTabDescriptionU8(L"Fran\u00E7ais"), SymbolEditorTabDescriptionU8(page.m_Languages[2]));
    EXPECT_EQ(0, page.m_Tabs.GetCurSel());
    // Init selects tab 0 but loads no text, so the first showing is requested here.
    page.ShowLanguage();
    EXPECT_EQ(SymbolEditorTabDescriptionU8(L"Verz\u00F6gert"), Shown());
    EXPECT_EQ(-1, page.m_nObjectIndex);
    EXPECT_FALSE(modified);
    pagetest::TypeInto(page.m_Text, L"'s Flanken");
    EXPECT_TRUE(modified);
    // The typed apostrophe arrives in the Description as an acute accent.
    EXPECT_EQ(SymbolEditorTabDescriptionU8(L"Verz\u00F6gert\u00B4s Flanken"), SymbolEditorTabDescriptionU8(symbol.GetDescription()));
    ChooseTab(0);
    EXPECT_EQ(std::vector<std::string>({"sheet.pdf="}), Objects()) << "German never makes an object";
}

TEST_F(DescriptionPage, AnotherLanguageMakesItsObjectOnce)
{
    ChooseTab(1);
    EXPECT_EQ("", Shown());
    EXPECT_EQ(std::vector<std::string>({"sheet.pdf=", "LOC_DESC_ENGLISH="}), Objects());
    // Index 0 is sheet.pdf, so the object made for English is number 1.
    EXPECT_EQ(1, page.m_nObjectIndex);
    EXPECT_FALSE(modified) << "the new object alone changes nothing to save";
    pagetest::TypeInto(page.m_Text, L"Delays");
    EXPECT_TRUE(modified);
    ChooseTab(0);
    EXPECT_EQ(SymbolEditorTabDescriptionU8(L"Verz\u00F6gert"), Shown());
    ChooseTab(1);
    EXPECT_EQ("Delays", Shown());
    // A name not written in capitals: one object, upper case, however often.
    ChooseTab(2);
    ChooseTab(0);
    ChooseTab(2);
    page.ShowLanguage();
    // French was shown three times by now, yet a single object exists, because the upper-case name
    // made at the first showing is found again.
    EXPECT_EQ(std::vector<std::string>({"sheet.pdf=", "LOC_DESC_ENGLISH=Delays", SymbolEditorTabDescriptionU8(L"LOC_DESC_FRAN\u00C7AIS=")}),
              Objects());
    pagetest::TypeInto(page.m_Text, L"Retarde");
    ChooseTab(1);
    ChooseTab(2);
    EXPECT_EQ("Retarde", Shown());
    EXPECT_EQ(3, symbol.m_UserObjects.GetSize());
}

TEST_F(DescriptionPage, AStoredObjectOfAnyCaseIsFound)
{
    CSymbolContainer::USEROBJECT& french = symbol.AddUserObject();
    french.ObjectName = L"LOC_DESC_fran\u00E7ais";
    french.Comment = L"Retarde";
    ChooseTab(2);
    EXPECT_EQ("Retarde", Shown());
    EXPECT_EQ(2, symbol.m_UserObjects.GetSize());
    EXPECT_EQ(1, page.m_nObjectIndex);
}

// An empty symbol name makes ShowLanguage clear the edit without adding an object, and
// OnTextChange drops the typed text before it reaches the flag.
TEST_F(DescriptionPage, WithoutANameTheEditStaysEmpty)
{
    symbol.SetName(L"");
    ChooseTab(1);
    EXPECT_EQ("", Shown());
    pagetest::TypeInto(page.m_Text, L"lost");
    EXPECT_FALSE(modified);
    EXPECT_EQ(1, symbol.m_UserObjects.GetSize());
}
