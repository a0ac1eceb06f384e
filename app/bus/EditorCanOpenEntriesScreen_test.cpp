/*
 * Runs the CANopen editor as a real modal dialog and drives it by calling its grid handlers from a
 * step passed to RunModal. CEntriesEditor replaces the add-entry dialog by a queue of answers and
 * the context menu by a list of the sub-menus asked for. Message boxes, text prompts and file
 * dialogs are answered by a DialogScript in the order they were queued, so the calls in a step
 * must keep the order of the script. One test adds, changes and deletes user objects, the other
 * imports and exports EDS files.
 */
#include "BusTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "EditorCanOpen.h"
#include "ProjectMainFrameModel.h"
#include "QorGridCell.h"
#include "StockDialogTestUtil.h"
#include <deque>

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

// The editor with the add-entry dialog and the context menu scripted.
class CEntriesEditor : public CEditorCanOpen
{
public:
    using CEditorCanOpen::CEditorCanOpen;
    // OnOK is protected in the editor; a step needs it to end the modal loop, or RunModal would
    // not return.
    void Ok() { OnOK(); }

    // The index passed to each RunAddEntryDialog call, in call order, also for calls that end in
    // cancel.
    std::vector<WORD> suggested;
    std::deque<CCanOpenEditModel::ENTRY_VALUES> answers;   // empty: cancel
    std::vector<int> menus;

protected:
    // Answers are used up from the front, one per call. The preset is ignored, so a test sees what
    // the editor suggests through the index alone.
    bool RunAddEntryDialog(WORD index, const CCanOpenAddEntryDlg::ENTRY_VALUES&,
                           CCanOpenEditModel::ENTRY_VALUES& result) override
    {
        suggested.push_back(index);
        if (answers.empty())
            return false;
        result = answers.front();
        answers.pop_front();
        return true;
    }
    // Records the request without opening a popup, which would wait for the mouse.
    void OpenContextMenu(int subMenu) override { menus.push_back(subMenu); }
};

// Kind 0 gives a Var and kind 1 an Array; count is the number of sub-entries, so Values(0x2006,
// L"Temp", 1, 8, 3) starts with positions 0 to 2.
CCanOpenEditModel::ENTRY_VALUES Values(int index, LPCWSTR name, int kind, BYTE type, int count)
{
    CCanOpenEditModel::ENTRY_VALUES v;
    v.index = index;
    v.name = name;
    v.kind = kind;
    v.type = type;
    v.count = count;
    return v;
}

// Asks the grid anew on each call, so a step need not assume that the line stays put while entries
// are added.
int DictionaryLine(CEditorCanOpen& editor)
{
    return editor.GetGrid().FindTreeLine(editor.GetDictionaryItem());
}

} // namespace

TEST(ScreenCanOpenEditorEntries, AddEditAndDeleteUserEntriesFromTheTree)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectMainFrameModel project;
    CEntriesEditor editor(&project);
    DialogScript script;
    // The first box belongs to adding 0x7000 and the second to changing 0x2006 into it. The two
    // questions are the two delete clicks on position 3. The text line types sub-index 1 for
    // position 2, which the last box refuses.
    script.Box(L"Der Wert 0x7000 ist als Index ung\u00fcltig.", IDOK)
        .Box(L"Der Wert 0x7000 ist als Index ung\u00fcltig.", IDOK)
        .YesNo(L"Wollen Sie den ausgew\u00e4hlten Eintrag wirklich l\u00f6schen?", IDNO)
        .YesNo(IDYES)
        .TextLine(L"1")
        .Box(L"Die gew\u00e4hlte SubID ist bereits in diesem Eintrag vorhanden.", IDOK);
    INT_PTR result = RunModal(editor, {[&]() -> bool {
        CCanOpenEditModel& model = editor.GetModel();
        editor.answers.push_back(Values(0x2005, L"Druck", 0, 8, 1));
        editor.OnGridLButtonDown(1, DictionaryLine(editor));
        editor.answers.push_back(Values(0x2006, L"Temp", 1, 8, 3));
        editor.OnGridLButtonDown(1, DictionaryLine(editor));
        editor.answers.push_back(Values(0x7000, L"Zu hoch", 0, 8, 1));
        editor.OnGridLButtonDown(1, DictionaryLine(editor));
        // The suggestion is 0x2000 without user objects, then one above the highest: 0x2006 after
        // 0x2005, 0x2007 after 0x2006.
        EXPECT_EQ((std::vector<WORD>{0x2000, 0x2006, 0x2007}), editor.suggested);
        EXPECT_EQ(nullptr, model.FindEntry(0x7000));
        int temp = editor.FindEntryLine(0x2006);
        // The checks below need a real line. Ok() has to be called before leaving early, since the
        // dialog would otherwise stay open.
        if (temp <= 0) {
            ADD_FAILURE() << "no line of 0x2006";
            editor.Ok();
            return true;
        }
        EXPECT_STREQ(L"0x2006 : Temp  [Array]", editor.GetGrid().GetTreeItem(0, temp).text);
        EXPECT_STREQ(L"<Neuer Untereintrag>", editor.GetGrid().GetCellString(1, temp));
        EXPECT_STREQ(L"", editor.GetGrid().GetCellString(1, editor.FindEntryLine(0x2005))) << "a Var has none";
        EXPECT_TRUE(editor.m_bModified);

        // Changing to 0x7000 is refused as well.
        editor.SetMenuLine(temp);
        // EditEntry takes its entry from the menu line set just before. The refused index must
        // leave the object under 0x2006.
        editor.answers.push_back(Values(0x7000, L"Temp", 1, 8, 3));
        editor.EditEntry();
        EXPECT_NE(nullptr, model.FindEntry(0x2006));

        // "<Neuer Untereintrag>" adds Entry 3; the first sub-entry has no delete symbol.
        editor.OnGridLButtonDown(1, editor.FindEntryLine(0x2006));
        EXPECT_EQ(4, model.FindEntry(0x2006)->Elements.GetSize());
        // Column 2 holds the delete symbol; a cell that does not exist counts as having none.
        auto deleteSymbol = [&](int line) {
            CQorGridCell* cell = editor.GetGrid().GetCellPointer(2, line);
            return cell && cell->GetBitmapPointer();
        };
        EXPECT_FALSE(deleteSymbol(editor.FindSubLine(0x2006, 0)));
        EXPECT_TRUE(deleteSymbol(editor.FindSubLine(0x2006, 3)));
        EXPECT_TRUE(deleteSymbol(editor.FindEntryLine(0x2006)));
        EXPECT_FALSE(deleteSymbol(editor.FindEntryLine(0x1005)));
        // A click on the first sub-entry's delete column does nothing.
        editor.OnGridLButtonDown(2, editor.FindSubLine(0x2006, 0));
        // Deleting: "Nein" keeps it, "Ja" removes it.
        editor.OnGridLButtonDown(2, editor.FindSubLine(0x2006, 3));
        EXPECT_EQ(4, model.FindEntry(0x2006)->Elements.GetSize());
        editor.OnGridLButtonDown(2, editor.FindSubLine(0x2006, 3));
        EXPECT_EQ(3, model.FindEntry(0x2006)->Elements.GetSize());
        // The sub-index of position 2 to a taken one.
        editor.SetMenuLine(editor.FindSubLine(0x2006, 2));
        editor.EditSubEntry();
        // Sub-index 1 already belongs to position 1, so position 2 keeps its 2.
        EXPECT_EQ(2, model.FindEntry(0x2006)->Elements[2].SubID);

        // Context menus only for user entries; the array type stays.
        editor.OnGridRButtonDown(0, editor.FindEntryLine(0x1005));
        editor.OnGridRButtonDown(0, editor.FindSubLine(0x2006, 0));
        editor.OnGridRButtonDown(0, editor.FindEntryLine(0x2005));
        // Three right clicks give two menus: the communication object 0x1005 opens none, the
        // sub-entry of 0x2006 gives 11 and the entry 0x2005 gives 10.
        EXPECT_EQ((std::vector<int>{CEditorCanOpen::MENU_SUBENTRY, CEditorCanOpen::MENU_ENTRY}), editor.menus);
        editor.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(script.Done());
}

TEST(ScreenCanOpenEditorEntries, ImportAndExportTellWhatFailed)
{
    KELMIO_REQUIRE_SCREEN();
    TempDir dir;
    CProjectMainFrameModel project;
    // Name and baud rate code must turn up in the exported file, as ProductName=Ventile and
    // BaudRate_125=1, while the device name must outlast the import.
    project.m_Project.info.Name = L"Ventile";
    project.m_Project.config.EcuBaudCode = 5;
    project.m_Project.canOpen.DeviceName = L"Block";
    CEntriesEditor editor(&project);
    const CString missing = dir.File(L"fehlt.eds");
    const CString target = dir.File(L"export.eds");
    const CString blocked = dir.File(L"kein Ordner\\export.eds");
    DialogScript script;
    // The answers are also the positions in script.asked: 0 and 1 for the missing file, 2 and 3
    // for the fixture, 4 for the good export, 5 and 6 for the blocked one.
    script.File(missing)
        .Box(IDOK)
        .File(Fixture(L"import_device.eds"))
        .Box(IDOK)   // the REAL32 object left out
        .File(target)
        .File(blocked)
        .Box(IDOK);
    INT_PTR result = RunModal(editor, {[&]() -> bool {
        CCanOpenEditModel& model = editor.GetModel();
        editor.ImportEds();
        EXPECT_FALSE(editor.m_bModified);
        // The 30 entries are the default objects filled in when the editor opened on an empty
        // dictionary. An import that cannot read its file must leave them alone.
        EXPECT_EQ(30, project.m_Project.canOpen.Dictionary.GetSize());
        editor.ImportEds();
        EXPECT_TRUE(editor.m_bModified);
        EXPECT_NE(nullptr, model.FindEntry(0x2000));
        EXPECT_NE(0, editor.FindEntryLine(0x2000));
        EXPECT_STREQ(L"Block", project.m_Project.canOpen.DeviceName);
        editor.ExportEds();
        editor.ExportEds();
        editor.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(script.Done());
    // ASSERT leaves the test here when a dialog was not asked for, so the fixed positions up to 6
    // below cannot reach past the end.
    ASSERT_GE(script.asked.size(), 7u);
    EXPECT_NE(-1, script.asked[1].strText.Find(L"fehlt.eds"));
    EXPECT_NE(-1, script.asked[3].strText.Find(L"0x2001 Flow rate"));
    EXPECT_STREQ(L"Ventile", script.asked[4].strText) << "the project's name is the preset";
    EXPECT_NE(-1, script.asked[6].strText.Find(L"kann nicht angelegt werden"));
    std::string exported = coretest::ReadAll(target);
    EXPECT_NE(std::string::npos, exported.find("BaudRate_125=1\r\n"));
    EXPECT_NE(std::string::npos, exported.find("[2000]"));
    EXPECT_NE(std::string::npos, exported.find("ProductName=Ventile"));
}
