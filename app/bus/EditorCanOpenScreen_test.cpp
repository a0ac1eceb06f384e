/*
 * Checks the CANopen editor's tree, its edits and its resizing in a real modal dialog. Each test
 * prepares a project, and most checks run inside the step given to RunModal, because the grid has
 * its window only while the dialog is open; the step must end with Ok or Cancel. CTestEditor
 * records every pick list and lets a lambda choose from it, while a DialogScript answers message
 * boxes. Dump writes the block as text, so that the state before the edits can be compared with
 * the state after Cancel.
 */
#include "BusTestUtil.h"
#include "CanOpenDefaults.h"
#include "DialogSeamTestUtil.h"
#include "EditorCanOpen.h"
#include "ProjectMainFrameModel.h"
#include "QorGridBits.h"
#include "ScreenBmpTestUtil.h"
#include "StockDialogTestUtil.h"
#include <functional>

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

// Short names for the block's own entry and element types, which AddObject creates and Dump reads.
typedef CCanOpenEditModel::ENTRY ENTRY;
typedef CCanOpenEditModel::ELEMENT ELEMENT;

// The editor with OK and cancel reachable from a test step and a scripted
// pick list.
class CTestEditor : public CEditorCanOpen
{
public:
    using CEditorCanOpen::CEditorCanOpen;
    void Ok() { OnOK(); }
    void Cancel() { OnCancel(); }

    // Copies of what one ChooseFromList call was given. They outlive the call, so a step can look
    // at them after the handler has returned.
    struct LIST
    {
        CString prompt;
        std::vector<CString> items;
        std::vector<int> preselected;
    };
    std::vector<LIST> lists;
    // The answer to the next pick list: the positions chosen, or cancel.
    std::function<bool(const LIST&, CWordArray&)> answer;

protected:
    // The list is recorded before the answer runs, so lists.back() is the latest one even after a
    // cancel. Chosen is emptied first: an answer that returns true without adding anything means
    // OK with nothing picked. With no answer set the call counts as cancel.
    bool ChooseFromList(const CString& prompt, CStringArray& items, bool, CWordArray& preselected,
                        CWordArray& chosen) override
    {
        LIST list;
        list.prompt = prompt;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            list.items.push_back(items[i]);
        for (INT_PTR i = 0; i < preselected.GetSize(); ++i)
            list.preselected.push_back(preselected[i]);
        lists.push_back(list);
        chosen.RemoveAll();
        return answer && answer(list, chosen);
    }
};

// Puts an object straight into the block, past the editor. The dictionary stores the pointer
// itself, so the returned entry is the one in the block and later changes to its flags can be seen
// through it.
ENTRY* AddObject(CProjectFile::CANOPEN& block, WORD index, LPCWSTR name, int objectType,
                 std::initializer_list<BYTE> types, bool enabled = true)
{
    ENTRY* entry = new ENTRY();
    entry->EntryID = index;
    entry->EntryName = name;
    entry->ObjectType = objectType;
    entry->Enabled = enabled;
    BYTE sub = 0;
    for (BYTE type : types) {
        ELEMENT e;
        // Sub-indexes count from 0 but names from 1, as sub is raised before the name is built:
        // {26, 8, 1} for "Sensor" gives SubID 0 "Sensor_1", SubID 1 "Sensor_2" and SubID 2
        // "Sensor_3".
        e.SubID = sub++;
        e.ElementName.Format(L"%s_%d", name, (int)sub);
        e.Type = type;
        // Access 3 has both access bits set, which the pick list later shows as positions 0 and 1
        // preselected.
        e.Access = 3;
        e.PDO = 1;
        e.Value = L"0";
        entry->Elements.Add(e);
    }
    // In index order, as the dictionary keeps it.
    int at = 0;
    // Stops at the first entry whose index is not lower, so 0x1010 lands behind 0x1005 and before
    // 0x1017. An equal index would be placed in front of the existing one.
    while (at < block.Dictionary.GetSize() && block.Dictionary[at]->EntryID < index)
        ++at;
    block.Dictionary.InsertAt(at, entry);
    return entry;
}

// Covers the device texts, heartbeat, baud rates and every entry with its elements. Both Value and
// NumValue are written, so a restore that brought back the text but not the number would show up
// as a difference.
CString Dump(CProjectFile::CANOPEN& b)
{
    CString out, line;
    out.Format(L"%s|%u|%s|%s|%u\n", b.DeviceName.GetString(), (unsigned)b.HeartbeatTimer, b.VendorName.GetString(),
               b.Comments.GetString(), (unsigned)b.SupportedBaudRate);
    for (int i = 0; i < b.Dictionary.GetSize(); ++i) {
        ENTRY* e = b.Dictionary[i];
        line.Format(L"%04X %s %d %d\n", (unsigned)e->EntryID, e->EntryName.GetString(), e->ObjectType,
                    (int)e->Enabled);
        out += line;
        for (int k = 0; k < e->Elements.GetSize(); ++k) {
            ELEMENT& el = e->Elements[k];
            line.Format(L"  %d %s %d %d %s %llu %d\n", (int)el.SubID, el.ElementName.GetString(), (int)el.Access,
                        (int)el.Type, el.Value.GetString(), el.NumValue, (int)el.PDO);
            out += line;
        }
    }
    return out;
}

// Looks in the model's working dictionary, which is separate from the project's block and has its
// own enabled flag. Returns null when the index is not there.
CANOPEN_DICTIONARY_ENTRY* WorkEntry(CEditorCanOpen& editor, WORD index)
{
    CANOPEN_DICTIONARY& work = editor.GetModel().m_aWorkDictionary;
    for (int i = 0; i < work.GetSize(); ++i)
        if (work[i]->index == index)
            return work[i];
    return nullptr;
}

} // namespace

TEST(ScreenCanOpenEditor, MasterDefaultTreeUnsupportedObjectsAndTheScreenshot)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectMainFrameModel project;
    // This flag and the program id select the larger default set, 57 entries. The fill happens
    // when the editor opens, since the block has no dictionary yet.
    project.m_Project.config.ConfigFlags.Set(1);
    project.m_nGlobalProgId = 0x22;
    CProjectFile::CANOPEN& block = project.m_Project.canOpen;
    // Device texts but no dictionary: the default fill keeps them.
    block.DeviceName = L"Steuerger\u00e4t";
    block.VendorName = L"Werk";
    block.HeartbeatTimer = 250;

    CTestEditor editor(&project);
    int lines = -1;
    bool shot = false;
    CRect unsupportedCell;
    INT_PTR result = RunModal(editor, {[&]() -> bool {
        CListGrid& grid = editor.GetGrid();
        // Taken before the extra object is added; the later check of lines + 7 counts from here.
        lines = grid.GetRows();
        EXPECT_EQ(57, block.Dictionary.GetSize());
        EXPECT_STREQ(L"Steuerger\u00e4t", block.DeviceName);
        EXPECT_STREQ(L"Werk", block.VendorName);
        EXPECT_EQ(250, block.HeartbeatTimer);
        // Mandatory objects have no check box, the others one with their flag.
        for (WORD index : {0x1000, 0x1001, 0x1017, 0x1018, 0x1200}) {
            int line = editor.FindEntryLine(index);
            EXPECT_GT(line, 0) << index;
            if (line > 0) {
                EXPECT_EQ(0u, grid.GetCellStyle(3, line) & QGS_CHECKBOX) << index;
            }
        }
        int sync = editor.FindEntryLine(0x1005);
        EXPECT_NE(0u, grid.GetCellStyle(3, sync) & QGS_CHECKBOX);
        EXPECT_FALSE(grid.GetCheckboxCheck(3, sync));
        EXPECT_STREQ(L"0x1005 : COB ID SYNC", grid.GetTreeItem(0, sync).text);

        // An object the unit does not support, stored enabled.
        ENTRY* unsupported = AddObject(block, 0x1010, L"Store parameters", 0, {14});
        // The object was added behind the editor's back, so the tree has to be rebuilt from the
        // block before it has a line.
        editor.FillDictionary();
        EXPECT_EQ(lines + 7, grid.GetRows());   // the entry, its sub-entry and five properties
        int line = editor.FindEntryLine(0x1010);
        if (line <= 0) {
            ADD_FAILURE() << "no line of 0x1010";
            editor.Ok();
            return true;
        }
        // The colour must run over all four columns, not just the title cell.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(CEditorCanOpen::UNSUPPORTED_COLOUR, grid.GetCellBkColor(x, line)) << x;
        EXPECT_EQ(0u, grid.GetCellStyle(3, line) & QGS_CHECKBOX);
        // The missing support is noted in the working copy alone: enabled is 0 there, while the
        // block keeps its flag and m_bModified stays false. Viewing a project therefore does not
        // alter it.
        EXPECT_EQ(0, WorkEntry(editor, 0x1010)->enabled);
        EXPECT_TRUE(unsupported->Enabled) << "the project's flag stays";
        EXPECT_FALSE(editor.m_bModified);

        // The line has to be open and drawn before the snapshot, or the colour could not be found
        // in the picture.
        grid.ExpandItem(editor.GetGeneralItem(), true);
        grid.ExpandItem(grid.GetItemID(line), true);   // its sub-entry and properties shown
        grid.Redraw();
        shot = Snapshot(editor, "canopen_editor.bmp");
        unsupportedCell = grid.GetVisualCellRect(1, line);
        // The cell's rectangle goes from grid to screen coordinates and then relative to the
        // window's upper left corner, because the picture is read with the window's corner as its
        // origin.
        grid.GetGridWnd()->ClientToScreen(&unsupportedCell);
        CRect window;
        editor.GetWindowRect(&window);
        unsupportedCell.OffsetRect(-window.left, -window.top);
        editor.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    // Title, two groups, 57 entries with 295 sub-entries of six lines each.
    EXPECT_EQ(1830, lines);
    EXPECT_FALSE(editor.m_bModified);
    ASSERT_TRUE(shot);
    BmpFile picture;
    ASSERT_TRUE(picture.Read("..\\canopen_editor.bmp"));
    // A few pixels of the unsupported line's value cell, away from text and frame.
    ASSERT_GT(unsupportedCell.Width(), 20);
    int y = unsupportedCell.top + unsupportedCell.Height() / 2;
    // The samples lie 12, 8 and 4 pixels from the right edge; the width above 20 checked before
    // keeps them inside the cell.
    for (int x : {unsupportedCell.right - 12, unsupportedCell.right - 8, unsupportedCell.right - 4})
        EXPECT_EQ(CEditorCanOpen::UNSUPPORTED_COLOUR, picture.At(x, y)) << x << "," << y;
}

TEST(ScreenCanOpenEditor, EditsGoIntoTheBlockAndCancelPutsItBack)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectMainFrameModel project;
    project.m_nGlobalProgId = 5;
    CProjectFile::CANOPEN& block = project.m_Project.canOpen;
    // Filled before the dump is taken, so that the defaults belong to the state Cancel has to
    // bring back and not to what the editor adds on opening.
    CCanOpenDefaults::Fill(block, false, 5, false);
    block.Comments = L"Urzustand";
    // Sub 0 is the INT8 for the range check, sub 1 the UINT16 that can be mapped and sub 2 the
    // Boolean that cannot. The array 0x2001 is there for the refused type change.
    AddObject(block, 0x2000, L"Sensor", 2, {26, 8, 1});
    AddObject(block, 0x2001, L"Feld", 1, {8, 8});
    const CString original = Dump(block);

    CTestEditor editor(&project);
    DialogScript script;
    // The three boxes come in the order of the step: the value -129, the Boolean picked for
    // mapping, the type click on the array.
    script.Box(L"-128 <= Value <= 127", IDOK);
    script.Box(IDOK);   // the Boolean refused for mapping
    script.Box(L"Type von Array kann nicht ge\u00e4ndert werden.", IDOK);
    INT_PTR result = RunModal(editor, {[&]() -> bool {
        CListGrid& grid = editor.GetGrid();
        // INT8 -129 is refused and the cell gets the stored text back.
        int value = editor.FindPropertyLine(0x2000, 0, L"VALUE");
        int mapping = editor.FindPropertyLine(0x1600, 2, L"VALUE");
        if (value <= 0 || mapping <= 0) {
            ADD_FAILURE() << "no value lines";
            editor.Cancel();
            return true;
        }
        // Plays the user's typing: the grid already shows the new text when the handler is told of
        // it, so the "0" afterwards can only come from the handler putting the stored text back.
        grid.SetCellText(1, value, L"-129");
        editor.OnGridControlCell(1, value, L"-129", true);
        EXPECT_STREQ(L"0", grid.GetCellString(1, value));
        grid.SetCellText(1, value, L"-100");
        editor.OnGridControlCell(1, value, L"-100", true);
        // NumValue is an unsigned 64-bit number, so a negative value is stored sign-extended: -100
        // becomes 0xFFFFFFFFFFFFFF9C, not the single byte 0x9C.
        EXPECT_EQ((ULONGLONG)-100LL, editor.GetModel().FindElement(0x2000, 0)->NumValue);
        EXPECT_TRUE(editor.m_bModified);

        // Mapping 0x2000 sub 1 (UINT16) into RPDO 1 at position 2.
        editor.answer = [](const CTestEditor::LIST& list, CWordArray& chosen) {
            // Picks by the text of the item, so the test does not depend on the order of the list.
            for (size_t i = 0; i < list.items.size(); ++i)
                if (list.items[i].Find(L"(ID: 0x2000 / SubID: 1)") >= 0)
                    chosen.Add((WORD)i);
            return true;
        };
        editor.OnGridLButtonDown(1, mapping);
        EXPECT_EQ(1u, editor.lists.size());
        if (!editor.lists.empty()) {
            EXPECT_STREQ(L"RPDO", editor.lists[0].prompt);
            EXPECT_EQ(editor.lists[0].items.size(), editor.lists[0].preselected.size());
        }
        // The mapping value is put together from index, sub-index and length in bits: 0x2000, 0x01
        // and 0x10 for the 16 bits of a UINT16.
        EXPECT_STREQ(L"0x20000110", grid.GetCellString(1, mapping));
        // Sub-entry 0 holds the number of mapped objects and must follow when position 2 is
        // filled.
        EXPECT_STREQ(L"2", grid.GetCellString(1, editor.FindPropertyLine(0x1600, 0, L"VALUE")));
        // Find returning 0 means that the title begins with this text; what stands in the bracket
        // is left open.
        EXPECT_EQ(0, grid.GetCellString(1, editor.FindPropertyLine(0x1600, 2, L"TITLE")).Find(L"Mapping Entry 2 ["));
        // The Boolean at sub 2 is refused.
        editor.answer = [](const CTestEditor::LIST& list, CWordArray& chosen) {
            for (size_t i = 0; i < list.items.size(); ++i)
                if (list.items[i].Find(L"(ID: 0x2000 / SubID: 2)") >= 0)
                    chosen.Add((WORD)i);
            return true;
        };
        editor.OnGridLButtonDown(1, editor.FindPropertyLine(0x1600, 3, L"VALUE"));
        // A refused choice leaves the mapping at its unused value "0".
        EXPECT_STREQ(L"0", editor.GetModel().FindElement(0x1600, 3)->Value);

        // Access of a user element: both preselected, none chosen gives n.a.
        int access = editor.FindPropertyLine(0x2000, 1, L"ACCESS");
        editor.answer = [](const CTestEditor::LIST&, CWordArray&) { return true; };
        editor.OnGridLButtonDown(1, access);
        EXPECT_EQ((std::vector<int>{0, 1}), editor.lists.back().preselected);
        // OK with an empty choice is not a cancel: it clears both access bits, and the cell shows
        // that as n.a.
        EXPECT_STREQ(L"n.a.", grid.GetCellString(1, access));
        EXPECT_EQ(0, editor.GetModel().FindElement(0x2000, 1)->Access);
        // Type of a record's element: UINT32 is the sixth name.
        int type = editor.FindPropertyLine(0x2000, 1, L"TYPE");
        editor.answer = [](const CTestEditor::LIST& list, CWordArray& chosen) {
            EXPECT_EQ(6u, list.items.size());
            // Position 5, counted from zero, is UINT32. What gets stored is the type code 14 and
            // not the position in the list.
            chosen.Add(5);
            return true;
        };
        editor.OnGridLButtonDown(1, type);
        EXPECT_STREQ(L"UINT32", grid.GetCellString(1, type));
        EXPECT_EQ(14, editor.GetModel().FindElement(0x2000, 1)->Type);
        // An array's type stays.
        size_t asked = editor.lists.size();
        editor.OnGridLButtonDown(1, editor.FindPropertyLine(0x2001, 0, L"TYPE"));
        EXPECT_EQ(asked, editor.lists.size());
        // Access of a communication object is not offered.
        editor.OnGridLButtonDown(1, editor.FindPropertyLine(0x1017, 0, L"ACCESS"));
        EXPECT_EQ(asked, editor.lists.size());

        // Ticking 0x1005 enables it at once.
        int sync = editor.FindEntryLine(0x1005);
        // The tick is set in the grid first and reported after it, the order in which a click by
        // the user arrives.
        grid.SetCheckboxCheck(3, sync, true);
        editor.OnGridButtonClick(3, sync, true);
        EXPECT_TRUE(editor.GetModel().FindEntry(0x1005)->Enabled);
        // Shows that the edits really are in the block by now. Without this the comparison after
        // Cancel would also pass if nothing had ever been written.
        EXPECT_STRNE(original, Dump(block));
        editor.Cancel();
        return true;
    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_STREQ(original, Dump(block));
}

TEST(ScreenCanOpenEditor, GrowingTheWindowWidensTheTwoTextColumns)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectMainFrameModel project;
    CTestEditor editor(&project);
    int before[4] = {}, after[4] = {};
    CRect opened, shrunk;
    INT_PTR result = RunModal(editor, {[&]() -> bool {
        CListGrid& grid = editor.GetGrid();
        editor.GetWindowRect(&opened);
        for (int x = 0; x < 4; ++x)
            before[x] = grid.GetCellWidth(x);
        // SetWindowPos sends WM_SIZE before it returns, so the new column widths can be read at
        // once.
        editor.SetWindowPos(nullptr, 0, 0, opened.Width() + 200, opened.Height() + 100, SWP_NOMOVE | SWP_NOZORDER);
        for (int x = 0; x < 4; ++x)
            after[x] = grid.GetCellWidth(x);
        // Asks for less than the opening size; the window's minimum has to hold it at exactly the
        // width and height it opened with.
        editor.MoveWindow(opened.left, opened.top, opened.Width() - 100, opened.Height() - 50);
        editor.GetWindowRect(&shrunk);
        editor.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    // The two narrow columns keep their 20 pixels, so the gain goes to the text columns.
    EXPECT_EQ(20, after[2]);
    EXPECT_EQ(20, after[3]);
    int grown = after[0] + after[1] - before[0] - before[1];
    // The window grew by 200 pixels; the bound of 150 leaves room for small differences in layout.
    EXPECT_GT(grown, 150);
    // The text columns share their width 55 to 45: of 1000 pixels the first gets between 540 and
    // 560.
    EXPECT_NEAR(0.55, (double)after[0] / (after[0] + after[1]), 0.01);
    EXPECT_EQ(opened.Width(), shrunk.Width()) << "not smaller than it opened";
    EXPECT_EQ(opened.Height(), shrunk.Height());
}
