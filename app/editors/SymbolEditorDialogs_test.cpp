// The symbol editor's three small dialogs: the port name and type checks,
// the captions by kind, the base symbol of a new symbol, and the move
// dialog's folder list and store.
#include "DialogSeamTestUtil.h"
#include "SymbolEditorNewSymbolInfoDlg.h"
#include "SymbolEditorTestUtil.h"
#include "SymbolEditorToolMoveDlg.h"
#include "SymbolEditorToolPortEditDlg.h"
#include <algorithm>

using namespace symedtest;

namespace {

const wchar_t* const kDigitMessage = L"Der Variablenname darf nicht mit einer Ziffer beginnen.";
const wchar_t* const kLettersMessage =
    L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute oder Leerzeichen.";
const wchar_t* const kTypeMessage = L"Bitte wählen Sie einen gültigen Datentyp für den Port aus.";

} // namespace

// StoreAndCheck writes the controls into the record first and then returns the message for the
// first problem, or an empty text. The type stored is the selection plus one: none (-1) gives 0,
// Digital (0) gives 1, Analog (1) gives 2. An empty name gets the digit message, an underscore may
// lead, and letters such as "Ö" are refused.
TEST(SymbolEditorPortDialog, NameAndTypeChecks)
{
    struct
    {
        const wchar_t* name;
        int selection; // -1 none, 0 Digital, 1 Analog
        const wchar_t* message;
        int type;
    } cases[] = {
        {L"1abc", 0, kDigitMessage, 1},
        {L"", 0, kDigitMessage, 1},
        {L"_a1", 0, L"", 1},
        {L"Speed2", 1, L"", 2},
        {L"a b", 0, kLettersMessage, 1},
        {L"Öl", 0, kLettersMessage, 1},
        {L"a-b", 1, kLettersMessage, 2},
        {L"Valid", -1, kTypeMessage, 0},
    };
    for (const auto& c : cases) {
        // A new record for each case, so that no name or type is left over from the case before.
        CSymbolContainer::PORTVAR port;
        port.Kind = CSymbolContainer::KIND_IN;
        CSymbolEditorToolPortEditDlg dialog(&port);
        ASSERT_TRUE(dialog.Create(CSymbolEditorToolPortEditDlg::IDD, nullptr));
        dialog.m_Name.SetText(c.name);
        dialog.m_Type.SetCurSel(c.selection);
        // Both sides are converted because comparing two wide character pointers would compare
        // addresses, not texts.
        EXPECT_EQ(seamtest::U8(c.message), seamtest::U8(dialog.StoreAndCheck())) << seamtest::U8(c.name);
        // The record holds what was entered, checked or not.
        EXPECT_EQ(seamtest::U8(c.name), seamtest::U8(port.Name));
        EXPECT_EQ(c.type, port.Type) << seamtest::U8(c.name);
        dialog.DestroyWindow();
    }
}

// The dialog fills itself from the record when it is created. A record without a name counts as
// new and gets a "Neu..." caption, while a named one gets the plain caption of its kind, which is
// empty for kind 3. The selection is the type minus one, so type 0 selects nothing (-1) and type 2
// selects row 1.
TEST(SymbolEditorPortDialog, CaptionAndSelectionByRecord)
{
    struct
    {
        int kind;
        const wchar_t* name;
        int type;
        const wchar_t* caption;
        int selection;
    } cases[] = {
        {1, L"", 0, L"Neuer Eingangsport", -1}, {1, L"In", 1, L"Eingang", 0},
        {2, L"", 0, L"Neuer Ausgangsport", -1}, {2, L"Out", 2, L"Ausgang", 1},
        {3, L"", 0, L"Neue lokale Variable", -1}, {3, L"Tmp", 2, L"", 1},
    };
    for (const auto& c : cases) {
        CSymbolContainer::PORTVAR port;
        port.Kind = c.kind;
        port.Name = c.name;
        port.Type = c.type;
        CSymbolEditorToolPortEditDlg dialog(&port);
        ASSERT_TRUE(dialog.Create(CSymbolEditorToolPortEditDlg::IDD, nullptr));
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(seamtest::U8(c.caption), seamtest::U8(caption)) << c.kind << " " << seamtest::U8(c.name);
        EXPECT_EQ(seamtest::U8(c.name), seamtest::U8(dialog.m_Name.GetText()));
        EXPECT_EQ(2, dialog.m_Type.GetCount());
        EXPECT_EQ(c.selection, dialog.m_Type.GetCurSel());
        dialog.DestroyWindow();
    }
}

// Goes through the real OK command instead of calling StoreAndCheck, to show that a message from
// the check appears as a warning and stops the dialog from closing.
TEST(SymbolEditorPortDialog, OkShowsTheWarningAndStaysOpen)
{
    CSymbolContainer::PORTVAR port;
    port.Kind = CSymbolContainer::KIND_IN;
    CSymbolEditorToolPortEditDlg dialog(&port);
    ASSERT_TRUE(dialog.Create(CSymbolEditorToolPortEditDlg::IDD, nullptr));
    dialog.m_Name.SetText(L"1abc");
    dialog.m_Type.SetCurSel(0);
    // The script has to exist before the click, because the box opens and is answered while
    // SendMessage is still running.
    seamtest::DialogScript script;
    script.Box(kDigitMessage, IDOK);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Must be an ASSERT: the lines below read asked[0], which would not exist if no box had come
    // up.
    ASSERT_EQ(1u, script.asked.size());
    // The flags also carry the buttons, so the icon bits are masked out before comparing.
    EXPECT_EQ((UINT)MB_ICONWARNING, script.asked[0].nFlags & MB_ICONMASK);
    EXPECT_TRUE(script.asked[0].strCaption.IsEmpty());
    EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
    dialog.DestroyWindow();
}

// Every test gets its own fixture object with a newly made library file, so the symbol moved and
// renamed in one test is not seen by another.
class SymbolEditorLibraryDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File(L"SymbolLibrary.lib");
        ASSERT_TRUE(MakeFixtureLibrary(path));
        ASSERT_TRUE(OpenLibrary(library, path));
    }
    // Closes the database while the directory still exists; the members are destroyed only after
    // TearDown, in reverse order of their declaration.
    void TearDown() override { library.GetLibraryDB()->CloseDB(); }
    projtest::TempDir dir;
    CString path;
    CSymbolContainer library;
};

// Row 0 of the base list, "<->", means no base symbol and gives -1. Library entry i stands in row
// i + 1, so the four entries make five rows and row 4 gives entries[3].
TEST_F(SymbolEditorLibraryDialogs, NewSymbolListsEntriesAndGivesBaseId)
{
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    library.GetLibraryEntries(&entries);
    ASSERT_EQ(4, entries.GetSize());
    CSymbolEditorNewSymbolInfoDlg dialog(&library);
    ASSERT_TRUE(dialog.Create(CSymbolEditorNewSymbolInfoDlg::IDD, nullptr));
    ASSERT_EQ(5, dialog.m_Base.GetCount());
    CString text;
    dialog.m_Base.GetLBText(0, text);
    EXPECT_EQ("<->", seamtest::U8(text));
    dialog.m_Base.GetLBText(1, text);
    EXPECT_EQ(seamtest::U8(entries[0].SymbolPath + L"\\" + entries[0].SymbolName), seamtest::U8(text));
    EXPECT_EQ(0, dialog.m_Base.GetCurSel());

    dialog.m_Name.SetText(L"NewOne");
    dialog.TakeValues();
    EXPECT_EQ("NewOne", seamtest::U8(dialog.m_strName));
    EXPECT_EQ(-1, dialog.m_BaseSymbolId);
    dialog.m_Base.SetCurSel(1);
    // SetCurSel sends no change notification, so the id is read again only by calling TakeValues
    // once more.
    dialog.TakeValues();
    EXPECT_EQ(entries[0].SymbolID, dialog.m_BaseSymbolId);
    dialog.m_Base.SetCurSel(4);
    dialog.TakeValues();
    EXPECT_EQ(entries[3].SymbolID, dialog.m_BaseSymbolId);
    dialog.DestroyWindow();
}

TEST_F(SymbolEditorLibraryDialogs, MoveListsEachFolderOnceAndStoresUnderTheTypedOne)
{
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    library.GetLibraryEntries(&entries);
    // The id is looked up by name; -1 remains if the fixture library has no such symbol, and the
    // ASSERT below then stops the test.
    int orGate = -1;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (entries[i].SymbolName == L"OrGate")
            orGate = entries[i].SymbolID;
    ASSERT_GE(orGate, 0);
    CSymbolContainer symbol;
    ASSERT_TRUE(library.LoadLibrarySymbol(orGate, &symbol));
    CSymbolEditorToolMoveDlg dialog(&library, &symbol);
    ASSERT_TRUE(dialog.Create(CSymbolEditorToolMoveDlg::IDD, nullptr));
    std::vector<std::string> folders;
    for (int i = 0; i < dialog.m_Folder.GetCount(); ++i) {
        CString text;
        dialog.m_Folder.GetLBText(i, text);
        folders.push_back(seamtest::U8(text));
    }
    // "Logic" holds two symbols and is listed once, in the entries' order.
    std::vector<std::string> expected;
    // Builds the expected list by keeping the first appearance of each path, which fixes the order
    // as well as the content.
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (std::find(expected.begin(), expected.end(), seamtest::U8(entries[i].SymbolPath)) == expected.end())
            expected.push_back(seamtest::U8(entries[i].SymbolPath));
    // Three folders for four entries proves that the fixture really contains a repeated one;
    // without it the comparison below would say nothing about duplicates.
    EXPECT_EQ(3u, expected.size());
    EXPECT_EQ(expected, folders);
    CString shown;
    // The edit field of the combo box starts with the symbol's own folder, not with the first one
    // in the list.
    dialog.m_Folder.GetWindowText(shown);
    EXPECT_EQ("Logic", seamtest::U8(shown));
    EXPECT_EQ("OrGate", seamtest::U8(dialog.m_Name.GetText()));

    {
        // Two refusals with one box each, in this order: first the invalid character, then the
        // empty name, which has a message of its own here. CheckAndStore returns false both times.
        seamtest::DialogScript script;
        script.Box(L"Der Symbolname enthält ungültige Zeichen wie Leerzeichen oder Umlaute. Bitte prüfen Sie ihre "
                   L"Eingabe.",
                   IDOK)
            .Box(L"Der Name darf nicht leer sein.", IDOK);
        dialog.m_Name.SetText(L"Or Gate");
        EXPECT_FALSE(dialog.CheckAndStore());
        dialog.m_Name.SetText(L"");
        EXPECT_FALSE(dialog.CheckAndStore());
    }
    dialog.m_Name.SetText(L"OrGate2");
    // This folder is not in the list, so it is written into the edit field as a user would type
    // it. Storing must take that text and not a selected row.
    dialog.m_Folder.SetWindowText(L"Logic\\Neu");
    EXPECT_TRUE(dialog.CheckAndStore());
    dialog.DestroyWindow();

    library.GetLibraryEntries(&entries);
    // Still four entries after reading into the same array: the move changed the existing entry
    // and did not add a second one.
    ASSERT_EQ(4, entries.GetSize());
    bool found = false;
    // Found by id, because name and folder have both changed and only the id still identifies the
    // symbol.
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (entries[i].SymbolID == orGate) {
            found = true;
            EXPECT_EQ("OrGate2", seamtest::U8(entries[i].SymbolName));
            EXPECT_EQ("Logic\\Neu", seamtest::U8(entries[i].SymbolPath));
        }
    EXPECT_TRUE(found);
}
