// The SAE J1939 editor on the screen: parameter groups and variables added
// through the grid's "+" buttons with the parameter-group dialog answered
// by the test, OK's hand-over and refusal, the NAME request through a shell
// stand-in, and its picture.
#include "BusTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "EditorJ1939Vars.h"
#include "J1939TestUtil.h"
#include "QorAppSettings.h"
#include "ScreenBmpTestUtil.h"
#include "StockDialogTestUtil.h"
#include "StringHelper.h"

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

// Stands in for the two virtual steps that would leave the test: the parameter-group dialog and
// the shell call. Each dialog takes its PGN from the front of answers, and an empty queue acts as
// a cancel, so a test must queue one number for each dialog it expects to confirm.
class CTestJ1939Editor : public CEditorJ1939Vars
{
public:
    using CEditorJ1939Vars::CEditorJ1939Vars;
    std::vector<DWORD> answers;   // PGNs the dialog's OKs give
    std::vector<CString> opened;
    void Ok() { OnOK(); }

protected:
    bool EditPgnValues(CJ1939Config::PGN& pgn) override
    {
        if (answers.empty())
            return false;
        pgn.PGN = answers.front();
        // These values differ from the 50 ms and priority 0 of the fixture, so the grid text shows
        // which records went through the dialog.
        pgn.Cycle_time = 100;
        pgn.Priority = 6;
        answers.erase(answers.begin());
        return true;
    }
    void OpenAddress(const CString& address) override { opened.push_back(address); }
};

CJ1939Config::PGN* EditorJ1939VarsScreenPgn(DWORD number, bool tx)
{
    // DataSize is 8 because CJ1939Config::Number sets 8 on the staging records before they are
    // compared. Another size here would make the list count as changed without an edit.
    CJ1939Config::PGN* p = j1939test::Pgn(number, tx, {}, 50, 0);
    p->DataSize = 8;
    return p;
}

// Tx 0x0FEC0 and 0x0FEF1 (with "Speed" at bit 0, 16 bits), Rx 0x0FECA.
void Fixture(CProjectFile::SAEJ1939& block)
{
    // Frees records the block may already hold, since the list owns plain pointers.
    CJ1939Config::FreeList(block.PGNs);
    block.PGNs.Add(EditorJ1939VarsScreenPgn(0x0FEC0, true));
    CJ1939Config::PGN* speed = EditorJ1939VarsScreenPgn(0x0FEF1, true);
    CJ1939Config::SDN sdn = j1939test::Sdn(L"Speed", 0, 16, 7);
    // The index of this parameter group in the list, as CJ1939Config::Number would give it.
    sdn.MsgRefId = 1;
    speed->SDNs.Add(sdn);
    block.PGNs.Add(speed);
    block.PGNs.Add(EditorJ1939VarsScreenPgn(0x0FECA, false));
    block.IdentifyNumber = 0x1234;
    block.IndustryGroup = 1;
}

// Gives the first match from the top, or -1. A null attribute matches on the type alone. For
// 0x0FECA, which can stand in both groups, this is the Tx line, because the Tx group comes first.
int FindLine(CEditorJ1939Vars& dlg, LPCWSTR type, LPCWSTR attribute, LPCWSTR value)
{
    for (int y = 1; y < dlg.GetVarGrid().GetRows(); ++y)
        if (dlg.GetAttrib(y, L"TYPE") == type && (!attribute || dlg.GetAttrib(y, attribute) == value))
            return y;
    return -1;
}

// The lines below the root as "label|SDN|name|offset entry|length entry".
std::vector<std::string> Lines(CEditorJ1939Vars& dlg)
{
    std::vector<std::string> out;
    CListGrid& g = dlg.GetVarGrid();
    for (int y = 1; y < g.GetRows(); ++y) {
        std::string line = bustest::Narrow(g.GetTreeItem(0, y).text);
        if (dlg.GetAttrib(y, L"TYPE") == L"MSG")
            line += "|" + bustest::Narrow(g.GetCellString(1, y));
        // The last two parts are list positions, not bit values. The offset entry equals the start
        // bit, while the length entry is one less than the length: "Speed" with 16 bits gives
        // entry 15.
        if (dlg.GetAttrib(y, L"TYPE") == L"VAR")
            line += "|" + bustest::Narrow(g.GetCellString(1, y)) + "|" + bustest::Narrow(g.GetCellString(2, y)) + "|" +
                    std::to_string(g.GetCurSel(3, y)) + "|" + std::to_string(g.GetCurSel(4, y));
        out.push_back(line);
    }
    return out;
}

// Owns the records for the length of a test, including those a successful OK has moved in. It must
// be declared before the dialog, which keeps a reference to the block.
struct BLOCK
{
    CProjectFile::SAEJ1939 j1939;
    ~BLOCK() { CJ1939Config::FreeList(j1939.PGNs); }
};

} // namespace

TEST(ScreenEditorJ1939Vars, PgnsAndVariablesAddedThroughThePlusButtons)
{
    KELMIO_REQUIRE_SCREEN();
    BLOCK block;
    Fixture(block.j1939);
    CTestJ1939Editor dlg(block.j1939);
    // Used in this order by the two clicks on the Tx line. Both numbers must land in ascending
    // order, not in the order they were added.
    dlg.answers = {0x0FECA, 0x0FE00};
    std::vector<std::string> lines;
    std::string industry;
    bool shot = false;
    INT_PTR result = RunModal(dlg, {[&] {
        industry = bustest::Narrow(dlg.GetNameGrid().GetCellString(1, dlg.GetNameRowLine(CJ1939Config::ROW_INDUSTRY_GROUP)));
        const int tx = FindLine(dlg, L"ROOT", L"GROUP", L"TX");
        dlg.OnGridButtonClick(5, tx);   // 0x0FECA: between 0x0FEC0 and 0x0FEF1
        dlg.OnGridButtonClick(5, tx);   // 0x0FE00: first of the group
        // Finds the new Tx record, not the fixture's Rx record with the same number.
        const int fresh = FindLine(dlg, L"MSG", L"PGN", L"0x0000FECA");
        dlg.OnGridButtonClick(5, fresh);
        dlg.OnGridButtonClick(5, FindLine(dlg, L"MSG", L"PGN", L"0x0000FECA"));
        lines = Lines(dlg);
        shot = Snapshot(dlg, "j1939_editor.bmp");
        dlg.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_EQ("0x1", industry);
    // Each click on a parameter group's button adds a one-bit variable behind the one before:
    // SDN_0 at bit 0, SDN_1 at bit 1, both with length entry 0. The 0x0FECA in Rx stays without
    // variables.
    EXPECT_EQ((std::vector<std::string>{
                  "Tx (Schreiben)",
                  "PGN: 0x0FE00|Cyc: 100ms; Inh: 0ms; Prio: 6",
                  "PGN: 0x0FEC0|Cyc: 50ms; Inh: 0ms; Prio: 0",
                  "PGN: 0x0FECA|Cyc: 100ms; Inh: 0ms; Prio: 6",
                  "SDN|0|SDN_0|0|0",
                  "SDN|1|SDN_1|1|0",
                  "PGN: 0x0FEF1|Cyc: 50ms; Inh: 0ms; Prio: 0",
                  "SDN|7|Speed|0|15",
                  "Rx (Lesen)",
                  "PGN: 0x0FECA|Cyc: 50ms; Inh: 0ms; Prio: 0",
              }),
              lines);
    ASSERT_EQ(5, block.j1939.PGNs.GetSize());
    // 0x0FECA may appear twice because one record is Tx and the other Rx; the duplicate check
    // compares the direction too.
    const DWORD order[] = {0x0FE00, 0x0FEC0, 0x0FECA, 0x0FEF1, 0x0FECA};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(order[p], block.j1939.PGNs[p]->PGN) << p;
    ASSERT_EQ(2, block.j1939.PGNs[2]->SDNs.GetSize());
    // MsgRefId follows the final list position: 0x0FECA stands at index 2 once 0x0FE00 has been
    // put in front.
    EXPECT_EQ(2, block.j1939.PGNs[2]->SDNs[1].MsgRefId);
    EXPECT_EQ(1, block.j1939.PGNs[2]->SDNs[1].Offset);
    // PointerIndex runs through the whole list, so "Speed" comes third, after the two new
    // variables, and gets 2.
    EXPECT_EQ(2, block.j1939.PGNs[3]->SDNs[0].PointerIndex);
    EXPECT_FALSE(block.j1939.PGNs[4]->bTX);
    EXPECT_EQ(0x1234u, block.j1939.IdentifyNumber);
    ASSERT_TRUE(shot);
    BmpFile picture;
    ASSERT_TRUE(picture.Read("..\\j1939_editor.bmp"));
    // The PGN lines' and the variable lines' backgrounds.
    int pgnBack = 0, varBack = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            // A COLORREF holds blue in the high byte and red in the low one. The comparison adds 1
            // for a match and 0 otherwise.
            pgnBack += c == (COLORREF)0xE0F0F0;
            varBack += c == (COLORREF)0xD0FED0;
        }
    EXPECT_GT(picture.width, 800);
    // A lower bound, not an exact area: the picture has five parameter-group lines and three
    // variable lines, and text covers part of their backgrounds.
    EXPECT_GT(pgnBack, 4 * 500);
    EXPECT_GT(varBack, 3 * 500);
}

TEST(ScreenEditorJ1939Vars, FailedOkLeavesTheProjectAlone)
{
    KELMIO_REQUIRE_SCREEN();
    BLOCK block;
    Fixture(block.j1939);
    CTestJ1939Editor dlg(block.j1939);
    dlg.answers = {0x0FEC0};   // a second 0x0FEC0 in Tx
    DialogScript script;
    script.Box(L"Die PGN 0xFEC0 kommt mehr als einmal vor.", IDOK);
    bool stayed = false;
    INT_PTR result = RunModal(dlg, {[&] {
        CListGrid& names = dlg.GetNameGrid();
        // Hex 12 masked to the three bits of this field gives 2, which differs from the fixture's
        // 1. A NAME field written despite the refusal would therefore show up below.
        names.SetCellText(1, dlg.GetNameRowLine(CJ1939Config::ROW_INDUSTRY_GROUP), L"12");
        dlg.OnGridButtonClick(5, FindLine(dlg, L"ROOT", L"GROUP", L"TX"));
        dlg.Ok();
        // Taken between OK and Escape: a refused OK must leave the dialog open, and only Escape
        // then ends it with IDCANCEL.
        stayed = Shown(dlg);
        Escape(dlg);
        return true;
    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(dlg.m_bChanged);
    EXPECT_EQ(1, block.j1939.IndustryGroup);
    ASSERT_EQ(3, block.j1939.PGNs.GetSize());
    EXPECT_EQ(0x0FEC0u, block.j1939.PGNs[0]->PGN);
    EXPECT_EQ(CString(L"Speed"), block.j1939.PGNs[1]->SDNs[0].VarName);
}

TEST(ScreenEditorJ1939Vars, NameRequestOpensOnlyWebAddresses)
{
    KELMIO_REQUIRE_SCREEN();
    // The question is expected for each setting, so the kind of address decides only after a Yes.
    // The scheme is matched without regard to case, and a No opens nothing even for a web address.
    struct CASE
    {
        const wchar_t* setting;
        UINT answer;
        bool opened;
    } cases[] = {
        {L"https://example.org/j1939-name", IDYES, true},
        {L"HTTP://example.org/name", IDYES, true},
        {L"file:///C:/windows/system32/calc.exe", IDYES, false},
        {L"C:\\windows\\notepad.exe", IDYES, false},
        {L"https://example.org/j1939-name", IDNO, false},
    };
    const CString question = L"Sie werden zum Download mit einer externen Website verbunden. Wollen Sie fortfahren?";
    for (const CASE& c : cases) {
        BLOCK block;
        CQorAppSettings settings;
        settings.Set(CEditorJ1939Vars::SETTING_NAME_URL, RyVariant().Set(CString(c.setting)));
        CTestJ1939Editor dlg(block.j1939, &settings);
        DialogScript script;
        script.YesNo(question, c.answer);
        INT_PTR result = RunModal(dlg, {[&] {
            dlg.OnRequestSaeName();
            Escape(dlg);
            return true;
        }});
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_TRUE(script.Done());
        // Must stop the test on a wrong count, because opened[0] is read next.
        ASSERT_EQ(c.opened ? 1u : 0u, dlg.opened.size()) << bustest::Narrow(c.setting);
        if (c.opened) {
            EXPECT_EQ(CString(c.setting), dlg.opened[0]);
        }
    }
}

TEST(ScreenEditorJ1939Vars, EditedPgnMovesToItsPlaceWithItsVariables)
{
    KELMIO_REQUIRE_SCREEN();
    BLOCK block;
    Fixture(block.j1939);
    CTestJ1939Editor dlg(block.j1939);
    dlg.answers = {0x0FE10};   // 0x0FEF1 edited to 0x0FE10: before 0x0FEC0
    std::vector<std::string> lines;
    INT_PTR result = RunModal(dlg, {[&] {
        dlg.OnEditPgn(FindLine(dlg, L"MSG", L"PGN", L"0x0000FEF1"));
        // A line that is no PGN line edits nothing.
        dlg.OnEditPgn(FindLine(dlg, L"VAR", nullptr, nullptr));
        lines = Lines(dlg);
        dlg.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    // The variable line moves along with its parameter group. The cycle time and priority come
    // from the dialog's answer, while "Speed" keeps its number, offset and length.
    EXPECT_EQ((std::vector<std::string>{
                  "Tx (Schreiben)",
                  "PGN: 0x0FE10|Cyc: 100ms; Inh: 0ms; Prio: 6",
                  "SDN|7|Speed|0|15",
                  "PGN: 0x0FEC0|Cyc: 50ms; Inh: 0ms; Prio: 0",
                  "Rx (Lesen)",
                  "PGN: 0x0FECA|Cyc: 50ms; Inh: 0ms; Prio: 0",
              }),
              lines);
    ASSERT_EQ(3, block.j1939.PGNs.GetSize());
    EXPECT_EQ(0x0FE10u, block.j1939.PGNs[0]->PGN);
    ASSERT_EQ(1, block.j1939.PGNs[0]->SDNs.GetSize());
    EXPECT_EQ(CString(L"Speed"), block.j1939.PGNs[0]->SDNs[0].VarName);
    // Length entry 15 is read back from the grid as 16 bits.
    EXPECT_EQ(16, block.j1939.PGNs[0]->SDNs[0].length);
    EXPECT_TRUE(dlg.m_bChanged);
}
