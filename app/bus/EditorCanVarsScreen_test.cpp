// The standard CAN message editor on the screen: opened on a fixture
// project's rows, driven by the grid's own notification records posted to
// it, closed with OK, and the project's rows compared; its picture with the
// grid's row pictures.
#include "BusTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "EditorCanVars.h"
#include "ListGridNotify.h"
#include "ScreenBmpTestUtil.h"
#include "StockDialogTestUtil.h"
#include "StringHelper.h"
#include <algorithm>

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

// The message dialog and the library answered by the test.
class CEditorCanVarsScreenTestEditor : public CEditorCanVars
{
public:
    using CEditorCanVars::CEditorCanVars;
    std::vector<CCanMessageList::CANMSG> answers;   // the message dialog's OKs, in order
    std::vector<CCanMessageList::CANMSG> asked;     // what it was opened with
    std::vector<CCanLibraryDlg::LIB_CAN_MSG> library;
    std::vector<CCanLibraryDlg::LIB_CAN_MSG> stored;
    void Ok() { OnOK(); }

protected:
    bool EditMessageValues(CCanMessageList::CANMSG& message) override
    {
        asked.push_back(message);
        if (answers.empty())
            return false;
        message = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    bool PickLibraryVariables(CNoxArray<CCanLibraryDlg::LIB_CAN_MSG>& picked) override
    {
        for (const auto& v : library)
            picked.Add(v);
        return !library.empty();
    }
    void StoreLibraryVariable(const CCanLibraryDlg::LIB_CAN_MSG& variable) override { stored.push_back(variable); }
};

void AddRow(CProjectFile::CANMESSAGES& m, LPCWSTR name, int type, int id, int length, int offset, int cycle, int flags)
{
    m.Name.Add(name);
    m.Type.Add((BYTE)type);
    m.ID.Add(id);
    m.Length.Add((BYTE)length);
    m.Offset.Add((WORD)offset);
    m.CycleTime.Add((WORD)cycle);
    m.Flags.Add((BYTE)flags);
}

// Tx 0x10 (length 4, 50 ms) with "Rpm", Tx 0x20 without variables, Rx 0x300
// with "Temp".
void FixtureRows(CProjectFile::CANMESSAGES& m)
{
    m.Reset();
    AddRow(m, L"", 0, 0x10, 0, 0, 0x4032, 4);
    AddRow(m, L"Rpm", 2, 0x10, 8, 8, 0x4032, 4);
    AddRow(m, L"", 0, 0x20, 0, 0, 0x8064, 4);
    AddRow(m, L"Temp", 1, 0x300, 16, 0, 0x8000, 2);
}

std::string Row(CProjectFile::CANMESSAGES& m, int i)
{
    return bustest::Narrow(CStringHelper::Format(L"%s|%d|0x%X|%d|%d|0x%04X|%d", m.Name[i].GetString(), (int)m.Type[i], m.ID[i],
                                        (int)m.Length[i], (int)m.Offset[i], (int)m.CycleTime[i], (int)m.Flags[i]));
}

std::vector<std::string> Rows(CProjectFile::CANMESSAGES& m)
{
    std::vector<std::string> rows;
    for (int i = 0; i < m.Name.GetSize(); ++i)
        rows.push_back(Row(m, i));
    return rows;
}

// The grid's lines: TYPE, then the text of cell 0.
std::string Lines(CEditorCanVars& dlg)
{
    std::string out;
    for (int y = 1; y < dlg.GetGrid().GetRows(); ++y)
        out += bustest::Narrow(dlg.GetAttrib(y, L"TYPE") + L":" + dlg.GetCell(0, y)) + "\n";
    return out;
}

int FindLine(CEditorCanVars& dlg, LPCWSTR type, LPCWSTR text)
{
    for (int y = 1; y < dlg.GetGrid().GetRows(); ++y)
        if (dlg.GetAttrib(y, L"TYPE") == type && (!text || dlg.GetCell(0, y) == text))
            return y;
    return -1;
}

} // namespace

TEST(ScreenEditorCanVars, GridRecordsPostedToTheDialogChangeTheStoredRows)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectFile::CANMESSAGES rows;
    FixtureRows(rows);
    CEditorCanVarsScreenTestEditor dlg(rows);
    TestMsgSequence sequence;
    // The records live as long as the grid's own would: until handled.
    LISTGRID_BUTTONEVENT click;
    LISTGRID_CONTROLCELL edit;
    LISTGRID_CONTROLCELL badEdit;
    LISTGRID_COMBOCHANGE combo;
    std::string before;
    int linesBefore = 0;
    DialogScript script;
    script.Box(L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute oder "
               L"Leerzeichen.",
               IDOK);
    auto post = [&](UINT message, void* record) {
        ::PostMessageW(dlg.GetSafeHwnd(), message, 0, (LPARAM)record);
    };
    auto variable = [&](int v) {
        const CCanMessageList::CANVAR& var = dlg.GetLists().m_Vars[v];
        return bustest::Narrow(CStringHelper::Format(L"%s type %d length %d offset %d", var.Name.GetString(), var.Type,
                                            var.Length, var.Offset));
    };
    INT_PTR result = RunModal(dlg, {
        [&] {
            before = Lines(dlg);
            linesBefore = dlg.GetGrid().GetRows();
            // "<Neue Variable>" of message 0x10: its "ID" is the identifier.
            click.x = 0;
            click.y = FindLine(dlg, L"N", nullptr);
            sequence.Add("N row ID " + bustest::Narrow(dlg.GetAttrib(click.y, L"ID")));
            post(WM_LISTGRID_LBUTTONUP, &click);
            return true;
        },
        [&] {
            if (dlg.GetGrid().GetRows() != linesBefore + 1)
                return false;
            sequence.Add("new " + variable(2));
            edit.x = 0;
            edit.y = FindLine(dlg, L"V", L"VAR_NAME");
            edit.how = 2;
            edit.edited = true;
            edit.text = L"Speed";
            post(WM_LISTGRID_CONTROLCELL, &edit);
            return true;
        },
        [&] {
            if (dlg.GetLists().m_Vars[2].Name != L"Speed")
                return false;
            sequence.Add("renamed " + variable(2));
            badEdit = edit;
            badEdit.text = L"a-b";
            dlg.GetGrid().SetCellText(0, edit.y, L"a-b");   // as the in-place edit leaves it
            post(WM_LISTGRID_CONTROLCELL, &badEdit);
            return true;
        },
        [&] {
            if (script.asked.empty())
                return false;
            sequence.Add("refused, cell " + bustest::Narrow(dlg.GetCell(0, edit.y)) + ", " + variable(2));
            combo.x = 1;
            combo.y = edit.y;
            combo.curSel = 14;
            post(WM_LISTGRID_COMBOCHANGE, &combo);
            return true;
        },
        [&] {
            if (dlg.GetLists().m_Vars[2].Type != 4)
                return false;
            sequence.Add("type " + variable(2));
            // A report that names no line of the grid changes nothing.
            combo.y = 999;
            post(WM_LISTGRID_COMBOCHANGE, &combo);
            click.y = 0;
            post(WM_LISTGRID_LBUTTONUP, &click);
            return true;
        },
        [&] {
            Press(dlg, IDOK);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, dlg.m_bChanged);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("M:MsgID: 0x010 (Len: 4)     Erweitert: Nein      Cyclus (ms): 50 ms\n"
              "V:Rpm\n"
              "N:<Neue Variable>\n"
              "M:MsgID: 0x020 (Len: 8)     Erweitert: Nein      Cyclus (ms): 100 ms\n"
              "N:<Neue Variable>\n",
              before);
    EXPECT_TRUE(sequence.Matches({
        "N row ID 16",
        "new VAR_NAME type 3 length 0 offset 16",
        "renamed Speed type 3 length 0 offset 16",
        "refused, cell Speed, Speed type 3 length 0 offset 16",
        "type Speed type 4 length 12 offset 16",
    }));
    // The Tx message without variables is still there.
    EXPECT_EQ((std::vector<std::string>{
                  "|0|0x10|0|0|0x4032|4",
                  "Rpm|2|0x10|8|8|0x4032|4",
                  "Speed|4|0x10|12|16|0x4032|4",
                  "|0|0x20|0|0|0x8064|4",
                  "Temp|1|0x300|16|0|0x8000|2",
              }),
              Rows(rows));
}

TEST(ScreenEditorCanVars, MessagesAddedEditedAndDeletedThroughTheButtons)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectFile::CANMESSAGES rows;
    FixtureRows(rows);
    CEditorCanVarsScreenTestEditor dlg(rows);
    CCanMessageList::CANMSG m;
    m.Tx = 1;
    m.ID = 0x10;   // in use: refused
    m.CycleTime = 20;
    m.Length = 2;
    dlg.answers.push_back(m);
    m.ID = 0x123;
    m.Extended = 1;
    dlg.answers.push_back(m);
    m.ID = 0x300;   // the Rx identifier as a new Tx message
    m.Extended = 0;
    dlg.answers.push_back(m);
    m.Tx = 0;
    m.ID = 0x310;   // the Rx message 0x300 edited to 0x310
    dlg.answers.push_back(m);
    std::string button, rxButton, rxLines;
    const CString exists = L"Die CAN-Msg ID ist bereits vorhanden";
    DialogScript script;
    script.Box(exists, IDOK)
        .Box(L"Wollen Sie wirklich die ausgew\u00e4hlte Nachricht l\u00f6schen?", 7)
        .Box(L"Wollen Sie wirklich die ausgew\u00e4hlte Nachricht l\u00f6schen?", 6)
        .Box(L"Mindestens eine Variable hat keinen g\u00fcltigen Namen. Bitte ersetzen Sie die Vorgaben 'VAR_NAME' "
             L"durch einen g\u00fcltigen Namen.",
             IDOK);
    bool stayed = false;
    INT_PTR result = RunModal(dlg, {[&] {
        button = bustest::Narrow(CString(Text(Item(dlg, CEditorCanVars::IDC_NEW_MESSAGE)).c_str()));
        dlg.OnNewMessage();   // 0x10 again
        dlg.OnNewMessage();   // 0x123 extended
        dlg.OnNewMessage();   // 0x300
        EXPECT_EQ(4, dlg.GetLists().m_TxMessages.GetSize());
        // "Nein" keeps the message, "Ja" deletes it with its variable.
        int rpm = FindLine(dlg, L"M", nullptr);
        dlg.OnGridLButtonUp(CEditorCanVars::COLUMNS - 1, rpm);
        EXPECT_EQ(4, dlg.GetLists().m_TxMessages.GetSize());
        dlg.OnGridLButtonUp(CEditorCanVars::COLUMNS - 1, rpm);
        EXPECT_EQ(3, dlg.GetLists().m_TxMessages.GetSize());
        // The library picture of a variable row stores that variable.
        dlg.OnGridLButtonUp(0, FindLine(dlg, L"N", nullptr));
        dlg.OnGridLButtonUp(3, FindLine(dlg, L"V", nullptr));
        dlg.SelectTab(1);
        rxButton = bustest::Narrow(CString(Text(Item(dlg, CEditorCanVars::IDC_NEW_MESSAGE)).c_str()));
        dlg.OnGridLButtonUp(1, FindLine(dlg, L"M", nullptr));
        rxLines = Lines(dlg);
        // The new variable still has no name: OK keeps the dialog open.
        dlg.Ok();
        stayed = Shown(dlg) && dlg.m_bChanged == 0;
        for (int v = 0; v < dlg.GetLists().m_Vars.GetSize(); ++v)
            if (dlg.GetLists().m_Vars[v].Name == L"VAR_NAME")
                dlg.GetLists().RenameVariable(v, L"Lamp");
        dlg.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("Neu Tx", button);
    EXPECT_EQ("Neu Rx", rxButton);
    EXPECT_EQ("M:MsgID: 0x310      Erweitert: Nein\nV:Temp\nN:<Neue Variable>\n", rxLines);
    EXPECT_TRUE(stayed);
    EXPECT_EQ((std::vector<std::string>{
                  "|0|0x20|0|0|0x8064|4",
                  "Lamp|3|0x20|1|0|0x8064|4",
                  "|0|0x123|0|0|0x2014|5",
                  "|0|0x300|0|0|0x2014|4",
                  "Temp|1|0x310|16|0|0x2014|2",
              }),
              Rows(rows));
    ASSERT_EQ(4u, dlg.asked.size());
    EXPECT_EQ(100u, dlg.asked[0].CycleTime);   // a new Tx message: 0, standard, 100 ms, 8 bytes
    EXPECT_EQ(8u, dlg.asked[0].Length);
    EXPECT_EQ(0u, dlg.asked[0].ID);
    EXPECT_EQ(0x300u, dlg.asked[3].ID);        // the edited message's own values
    ASSERT_EQ(1u, dlg.stored.size());
    EXPECT_EQ(CString(L"VAR_NAME"), dlg.stored[0].VarName);
    EXPECT_EQ(0x20u, dlg.stored[0].MsgID);
    EXPECT_EQ(1, dlg.stored[0].Length);
    EXPECT_TRUE(dlg.stored[0].IsTx);
}

TEST(ScreenEditorCanVars, VariableBeyondATxMessageIsStoredThenReported)
{
    KELMIO_REQUIRE_SCREEN();
    // "Rpm" (char at bit 8) in a message of one byte: after OK the rows are
    // stored and, for a Tx message only, the box says so.
    const struct
    {
        bool tx;
        std::vector<std::string> rows;
    } cases[] = {
        {true, {"|0|0x10|0|0|0x1032|4", "Rpm|2|0x10|8|8|0x1032|4"}},
        {false, {"Rpm|2|0x300|8|8|0x1000|2"}},
    };
    for (const auto& c : cases) {
        CProjectFile::CANMESSAGES rows;
        if (c.tx) {
            AddRow(rows, L"", 0, 0x10, 0, 0, 0x1032, 4);
            AddRow(rows, L"Rpm", 2, 0x10, 8, 8, 0x1032, 4);
        } else {
            AddRow(rows, L"Rpm", 2, 0x300, 8, 8, 0x1000, 2);
        }
        CEditorCanVarsScreenTestEditor dlg(rows);
        DialogScript script;
        if (c.tx)
            script.Box(L"Mindestens eine Variable \u00fcberschreitet seine Nachrichtenl\u00e4nge. (Offset + L\u00e4nge)",
                       IDOK);
        INT_PTR result = RunModal(dlg, {[&] {
            Press(dlg, IDOK);
            return true;
        }});
        EXPECT_EQ(IDOK, result) << c.tx;
        EXPECT_TRUE(script.Done()) << c.tx;
        EXPECT_EQ(c.rows, Rows(rows)) << c.tx;
    }
}

TEST(ScreenEditorCanVars, PictureShowsTheRowPicturesOnTheirRows)
{
    KELMIO_REQUIRE_SCREEN();
    CProjectFile::CANMESSAGES rows;
    FixtureRows(rows);
    CEditorCanVarsScreenTestEditor dlg(rows);
    CCanLibraryDlg::LIB_CAN_MSG lib;
    lib.VarName = L"Gear";
    lib.MsgID = 0x18FF0001;
    lib.Extended = true;
    lib.Offset = 4;
    lib.Length = 12;
    lib.IsTx = true;
    dlg.library.push_back(lib);
    bool shot = false;
    std::string band;
    // The picture cells of the message and variable rows, in the
    // picture's coordinates.
    std::vector<CRect> messageCells, variableCells;
    INT_PTR result = RunModal(dlg, {[&] {
        dlg.OnCanLibrary();
        band = bustest::Narrow(dlg.GetBand().GetStatustext());
        shot = Snapshot(dlg, "canmsg_editor.bmp");
        CListGrid& grid = dlg.GetGrid();
        CRect window;
        dlg.GetWindowRect(&window);
        for (int y = 1; y < grid.GetRows(); ++y) {
            CRect cell = grid.GetVisualCellRect(grid.GetCols() - 2, y);
            grid.ClientToScreen(&cell);
            cell.OffsetRect(-window.left, -window.top);
            const CString type = dlg.GetAttrib(y, L"TYPE");
            if (type == L"M")
                messageCells.push_back(cell);
            else if (type == L"V")
                variableCells.push_back(cell);
        }
        Escape(dlg);
        return true;
    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0, dlg.m_bChanged);
    EXPECT_EQ(4, rows.Name.GetSize());   // Cancel leaves the rows alone
    EXPECT_EQ("CAN Nachrichten", band);
    ASSERT_TRUE(shot);
    BmpFile picture;
    ASSERT_TRUE(picture.Read("..\\canmsg_editor.bmp"));
    // The pictures' own colours: the pencil on message rows, the disk on
    // variable rows, the bin on both; their green stays transparent.
    int greens = 0, pencil = 0, disk = 0, bin = 0, darks = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            greens += c == RGB(0, 255, 0);
            pencil += c == RGB(230, 170, 30);
            disk += c == RGB(40, 70, 150);
            bin += c == RGB(110, 110, 110);
            darks += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_EQ(0, greens);
    EXPECT_GT(pencil, 3 * 10);    // three message rows
    EXPECT_GT(disk, 2 * 20);      // Rpm and Gear
    EXPECT_GT(bin, 5 * 30);       // three message and two variable rows
    EXPECT_GT(darks, 2000);
    EXPECT_GT(picture.width, 500);
    // Each picture on its own rows: the pencil in the cell of every
    // message row and never in a variable row's, the disk the other way.
    auto count = [&](const CRect& r, COLORREF colour) {
        int n = 0;
        for (int y = std::max(0, (int)r.top); y < std::min(picture.height, (int)r.bottom); ++y)
            for (int x = std::max(0, (int)r.left); x < std::min(picture.width, (int)r.right); ++x)
                n += picture.At(x, y) == colour;
        return n;
    };
    ASSERT_EQ(3u, messageCells.size());
    ASSERT_EQ(2u, variableCells.size());
    for (const CRect& r : messageCells) {
        EXPECT_GT(count(r, RGB(230, 170, 30)), 5) << r.left << "," << r.top;
        EXPECT_EQ(0, count(r, RGB(40, 70, 150))) << r.left << "," << r.top;
    }
    for (const CRect& r : variableCells) {
        EXPECT_GT(count(r, RGB(40, 70, 150)), 10) << r.left << "," << r.top;
        EXPECT_EQ(0, count(r, RGB(230, 170, 30))) << r.left << "," << r.top;
    }
}
