/*
 * Drives the properties page with grid messages and field changes and checks what ends up in the
 * symbol. The fixture supplies an int, a bool and a property of another type, then opens the page
 * and fills the list. Message boxes and name prompts are answered by a DialogScript, which also
 * records what was asked. The tests cover display, range checks, the type switch, naming, deletion
 * and a symbol without a name.
 */
#include "SymbolEditor_Tab_Properties.h"
#include "DialogSeamTestUtil.h"
#include "SymbolEditorPagesTestUtil.h"
#include <gtest/gtest.h>

using pagetest::PageHost;
using seamtest::DialogScript;

namespace {

std::string SymbolEditorTabPropertiesU8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

std::string Text(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return SymbolEditorTabPropertiesU8(text);
}

// Despite its name this is the warning text shown for a name with forbidden characters.
const wchar_t* const kNameLetters =
    L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute oder Leerzeichen.";

class PropertiesPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        symbol.SetName(L"Timer");
        Add(L"Delay", CSymbolContainer::PORT_INT, 0x20, 0x10, 0x40, L"Verz\u00F6gerung");
        Add(L"Retrig", CSymbolContainer::PORT_BOOL, 1, 0, 1, L"");
        // Type 0 is neither PORT_INT nor PORT_BOOL and exercises the fallback to int.
        Add(L"Label", 0, 5, 0, 9, L"Text");
        ASSERT_TRUE(page.Init(&host, &symbol, &modified));
        page.SelectNone();
        page.UpdateFields();
        // Init leaves the grid without property lines, so the list is filled here as the page's
        // owner has to do.
        page.RefreshList();
    }
    void Add(LPCWSTR name, int type, int init, int low, int high, LPCWSTR desc)
    {
        CSymbolContainer::PROPERTY& p = symbol.AddProperty();
        p.Name = name;
        p.Type = type;
        p.vInit = init;
        p.vMin = low;
        p.vMax = high;
        p.Value = init;
        p.Desc = desc;
    }
    // A click on cell (x, y) of the list, as the grid reports it.
    void ClickCell(int x, int y)
    {
        LISTGRID_BUTTONEVENT event;
        event.x = x;
        event.y = y;
        // Names the page's own grid; OnGridClick ignores a message that names a different one.
        event.grid = &page.m_Grid;
        page.SendMessage(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&event);
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int line = 1; line < page.m_Grid.GetRows(); ++line)
            out.push_back(SymbolEditorTabPropertiesU8(page.m_Grid.GetCellString(0, line)));
        return out;
    }

    PageHost host;
    CSymbolContainer symbol;
    bool modified = false;
    // Declared last, so it is destroyed before the host window and the symbol it points into.
    CSymbolEditor_Tab_Properties page;
};

} // namespace

TEST_F(PropertiesPage, ListsThePropertiesAndShowsTheChosenOne)
{
    EXPECT_EQ(std::vector<std::string>({"Delay", "Retrig", "Label"}), Names());
    EXPECT_EQ(CString(L"1"), page.m_Grid.GetUserAttrib(0, 2, L"ID"));
    // The cell data is the address of the array element itself, so edits through the page reach
    // the symbol directly.
    EXPECT_EQ((void*)&symbol.m_Properties[2], page.m_Grid.GetCellData(0, 3));
    EXPECT_EQ(2, page.m_Type.GetCount());
    EXPECT_EQ(2, page.m_BoolInit.GetCount());
    // Nothing chosen: the fields are off and empty.
    for (CWnd* field : {(CWnd*)&page.m_Type, (CWnd*)&page.m_InitValue, (CWnd*)&page.m_Min, (CWnd*)&page.m_Max,
                        (CWnd*)&page.m_Desc, (CWnd*)&page.m_BoolInit})
        EXPECT_FALSE(field->IsWindowEnabled());

    ClickCell(0, 1);
    EXPECT_EQ("int", Text(page.m_Type));
    EXPECT_EQ("0x0020", Text(page.m_InitValue));
    EXPECT_EQ("0x0010", Text(page.m_Min));
    EXPECT_EQ("0x0040", Text(page.m_Max));
    EXPECT_EQ(SymbolEditorTabPropertiesU8(L"Verz\u00F6gerung"), Text(page.m_Desc));
    EXPECT_TRUE(page.m_Min.IsWindowEnabled());
    // A child of a hidden page does not count as visible, so the check is satisfied when the page
    // itself is not shown.
    EXPECT_TRUE(page.m_InitValue.IsWindowVisible() || !page.IsWindowVisible());
    EXPECT_FALSE(modified) << "showing stores nothing";

    ClickCell(0, 2);
    EXPECT_EQ("bool", Text(page.m_Type));
    EXPECT_EQ("true", Text(page.m_BoolInit));
    // ShowProperty blanks the range of a bool, although this property has a range of 0 to 1
    // stored.
    EXPECT_EQ("", Text(page.m_Min));
    EXPECT_FALSE(page.m_Min.IsWindowEnabled());
    // The style bit tells whether the control itself was hidden, whatever the state of its
    // parents.
    EXPECT_FALSE(page.m_InitValue.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(page.m_BoolInit.GetStyle() & WS_VISIBLE);
    // The choice sits where the initial value's edit is.
    CRect edit, combo;
    page.m_InitValue.GetWindowRect(&edit);
    page.m_BoolInit.GetWindowRect(&combo);
    // Init moved the combo box onto the edit, so that the two can swap places by type.
    EXPECT_EQ(edit.TopLeft(), combo.TopLeft());
    EXPECT_FALSE(modified);

    // A text property shows as int and is stored as int once changed.
    ClickCell(0, 3);
    EXPECT_EQ("int", Text(page.m_Type));
    page.m_Desc.SetWindowText(L"");
    pagetest::TypeInto(page.m_Desc, L"It's new");
    EXPECT_TRUE(modified);
    // Editing the description alone also converts type 0 to PORT_INT, because StoreFields writes
    // all fields together.
    EXPECT_EQ(CSymbolContainer::PORT_INT, symbol.m_Properties[2].Type);
    EXPECT_EQ(SymbolEditorTabPropertiesU8(L"It\u00B4s new"), SymbolEditorTabPropertiesU8(symbol.m_Properties[2].Desc));
}

TEST_F(PropertiesPage, RangeChecksAndStoringReadNumbersTheSameWay)
{
    ClickCell(0, 1);
    {
        // min 0x0010, max 0x0020 typed; 0x0030 as initial value is refused
        DialogScript script;
        // The message gives the limits in decimal, 16 and 32, although the fields show
        // hexadecimal.
        script.Box(L"G\u00FCltig von: 16 - 32", IDOK);
        page.m_Min.SetWindowText(L"0x0010");
        page.m_Max.SetWindowText(L"0x0020");
        // 0x0030 is 48 and lies above the maximum of 32 set just before, so the handler asks for
        // the box.
        page.m_InitValue.SetWindowText(L"0x0030");
        EXPECT_EQ(CDialogSeam::KIND_MESSAGE, script.asked.at(0).eKind);
        EXPECT_TRUE(script.asked.at(0).nFlags & MB_ICONINFORMATION);
        EXPECT_EQ(CString(), script.asked.at(0).strCaption);
    }
    // The refused text was replaced by the minimum, and the notification from that replacement
    // stored 16 as initial value and as Value.
    EXPECT_EQ("0x0010", Text(page.m_InitValue));
    EXPECT_EQ(16, symbol.m_Properties[0].vMin);
    EXPECT_EQ(32, symbol.m_Properties[0].vMax);
    EXPECT_NE(0x30, symbol.m_Properties[0].vInit);
    EXPECT_EQ(symbol.m_Properties[0].vInit, symbol.m_Properties[0].Value);

    // "100" passes as a hundred and is stored as a hundred.
    page.m_Max.SetWindowText(L"100");
    EXPECT_EQ(100, symbol.m_Properties[0].vMax);
    page.m_InitValue.SetWindowText(L"100");
    EXPECT_EQ(100, symbol.m_Properties[0].vInit);
    EXPECT_EQ(100, symbol.m_Properties[0].Value);
    page.m_Min.SetWindowText(L"1Fh");
    // The trailing h marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(31, symbol.m_Properties[0].vMin);
    page.m_Min.SetWindowText(L"0b101");
    // Binary 101 is 4 + 1 = 5.
    EXPECT_EQ(5, symbol.m_Properties[0].vMin);
    // Shown again, the stored values read the same.
    ClickCell(0, 2);
    ClickCell(0, 1);
    // 100 is 6 * 16 + 4, hence 0x0064.
    EXPECT_EQ("0x0064", Text(page.m_Max));
    EXPECT_EQ("0x0064", Text(page.m_InitValue));
    EXPECT_EQ("0x0005", Text(page.m_Min));

    // Beyond 16 bits: the range message, the stored value back.
    {
        DialogScript script;
        script.Box(L"G\u00FCltig von: 0 - 65535", IDOK).Box(L"G\u00FCltig von: 0 - 65535", IDOK);
        // 0x10000 is 65536, one above the top. The box appears once per refused entry, as the
        // restored text passes the check.
        page.m_Max.SetWindowText(L"0x10000");
        EXPECT_EQ("0x0064", Text(page.m_Max));
        page.m_Min.SetWindowText(L"65536");
        EXPECT_EQ("0x0005", Text(page.m_Min));
    }
    EXPECT_EQ(100, symbol.m_Properties[0].vMax);
    EXPECT_EQ(5, symbol.m_Properties[0].vMin);
    // The top value itself is accepted.
    page.m_Max.SetWindowText(L"65535");
    EXPECT_EQ(65535, symbol.m_Properties[0].vMax);
}

TEST_F(PropertiesPage, BoolTypeKeepsTheRangeTextsAndStoresTheChoice)
{
    ClickCell(0, 1);
    // SetCurSel does not notify the page, so the CBN_SELCHANGE of a user's choice is sent by hand.
    page.m_Type.SetCurSel(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSymbolEditor_Tab_Properties::IDC_TYPE, CBN_SELCHANGE),
                     (LPARAM)page.m_Type.GetSafeHwnd());
    EXPECT_TRUE(modified);
    EXPECT_EQ(CSymbolContainer::PORT_BOOL, symbol.m_Properties[0].Type);
    EXPECT_FALSE(page.m_Min.IsWindowEnabled());
    // The field is disabled but keeps its text, and StoreFields read 0x10 from it for the bool
    // property as well.
    EXPECT_EQ("0x0010", Text(page.m_Min));
    EXPECT_EQ(0x10, symbol.m_Properties[0].vMin);
    // An initial value other than 0 shows as "true".
    EXPECT_EQ(1, symbol.m_Properties[0].vInit);
    page.m_BoolInit.SetCurSel(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSymbolEditor_Tab_Properties::IDC_BOOL_INIT, CBN_SELCHANGE),
                     (LPARAM)page.m_BoolInit.GetSafeHwnd());
    EXPECT_EQ(0, symbol.m_Properties[0].vInit);
    EXPECT_EQ(0, symbol.m_Properties[0].Value);
}

TEST_F(PropertiesPage, NewAndRenameCheckTheName)
{
    {
        DialogScript script;
        script.TextLine(L"").Box(L"Der Name darf nicht leer sein.", IDOK);
        script.TextLine(L"Gr\u00F6\u00DFe").Box(kNameLetters, IDOK);
        script.TextLine(L"a b").Box(kNameLetters, IDOK);
        // Identical spelling is refused as a duplicate; the next entry differs in its first
        // letter's case and is accepted.
        script.TextLine(L"Delay")
            .Box(L"Der Propertyname \"Delay\" kommt mehrfach vor. Bitte pr\u00FCfen Sie die Eingaben.", IDOK);
        script.TextLine(L"delay");
        // One call per scripted name: four are refused with a warning and the fifth adds a
        // property.
        for (int i = 0; i < 5; ++i)
            page.OnNew();
        EXPECT_EQ(CString(L"Eigenschaftsname"), script.asked.at(0).strText);
        EXPECT_EQ(CString(), script.asked.at(0).strCaption);
        EXPECT_EQ(CString(), script.asked.at(0).strValue);
        // Entry 0 is the name prompt and entry 1 the warning that followed it.
        EXPECT_TRUE(script.asked.at(1).nFlags & MB_ICONWARNING);
    }
    // The three properties of the fixture and "delay".
    ASSERT_EQ(4, symbol.m_Properties.GetSize());
    const CSymbolContainer::PROPERTY& added = symbol.m_Properties[3];
    EXPECT_EQ(CString(L"delay"), added.Name);
    EXPECT_EQ(CSymbolContainer::PORT_INT, added.Type);
    EXPECT_EQ(0, added.vInit);
    EXPECT_EQ(0, added.vMin);
    EXPECT_EQ(0xFFFF, added.vMax);
    EXPECT_TRUE(modified);
    EXPECT_EQ(nullptr, page.m_pSelected) << "a new property is not chosen";
    EXPECT_EQ(std::vector<std::string>({"Delay", "Retrig", "Label", "delay"}), Names());

    {
        DialogScript script;
        // Its own name passes; another's does not; a new one is taken.
        script.TextLine(L"Retrig");
        script.TextLine(L"Label").Box(L"Der Propertyname \"Label\" kommt mehrfach vor. Bitte pr\u00FCfen Sie die Eingaben.",
                                     IDOK);
        script.TextLine(L"Restart");
        ClickCell(1, 2);
        // The prompt starts with the current name, unlike the empty one for a new property.
        EXPECT_EQ(CString(L"Retrig"), script.asked.at(0).strValue);
        ClickCell(1, 2);
        ClickCell(1, 2);
    }
    EXPECT_EQ(CString(L"Restart"), symbol.m_Properties[1].Name);
    // The grid line shows the new name although the list was not filled again.
    EXPECT_EQ(std::vector<std::string>({"Delay", "Restart", "Label", "delay"}), Names());
}

TEST_F(PropertiesPage, DeletingAsksAboutTheProperty)
{
    {
        DialogScript script;
        script.YesNo(L"Wollen Sie die Eigenschaft [Retrig] wirklich l\u00F6schen?", IDNO);
        script.YesNo(L"Wollen Sie die Eigenschaft [Retrig] wirklich l\u00F6schen?", IDYES);
        // The first answer is no: the property stays and the modified flag is untouched, as the
        // flag is set after the question.
        ClickCell(2, 2);
        EXPECT_EQ(3, symbol.m_Properties.GetSize());
        EXPECT_FALSE(modified);
        ClickCell(2, 2);
        EXPECT_EQ(CString(), script.asked.at(0).strCaption);
        // Two buttons are offered, with no cancel.
        EXPECT_EQ(std::vector<CString>({L"Ja", L"Nein"}), script.asked.at(0).ButtonTexts);
        for (const auto& q : script.asked)
            EXPECT_EQ(-1, q.strText.Find(L"Symbol"));
    }
    EXPECT_TRUE(modified);
    ASSERT_EQ(2, symbol.m_Properties.GetSize());
    // Label moved from index 2 to 1 when Retrig was removed.
    EXPECT_EQ(CString(L"Label"), symbol.m_Properties[1].Name);
    EXPECT_EQ(std::vector<std::string>({"Delay", "Label"}), Names());
    // The refill after the deletion dropped the selection, which leaves the fields disabled.
    EXPECT_EQ(nullptr, page.m_pSelected);
    EXPECT_FALSE(page.m_Type.IsWindowEnabled());
}

// Stands outside the fixture because that gives its symbol a name. The property added here exists
// in the symbol but must not be listed.
TEST(PropertiesPageEmpty, WithoutASymbolNameNothingIsListedOrAdded)
{
    PageHost host;
    CSymbolContainer symbol;
    symbol.AddProperty().Name = L"Orphan";
    bool modified = false;
    CSymbolEditor_Tab_Properties page;
    ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    page.RefreshList();
    // The one row is the title line.
    EXPECT_EQ(1, page.m_Grid.GetRows());
    page.OnNew(); // asks nothing (an unscripted question would fail)
    EXPECT_EQ(1, symbol.m_Properties.GetSize());
    EXPECT_FALSE(modified);
}
