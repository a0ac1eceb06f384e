/*
 * Checks the CAN message lists by building them through the editing calls or from literal rows,
 * then comparing the lists, the check text or the stored rows. Rows and SetRows convert between
 * the project's parallel columns and ROW values, so a stored result can be compared as one vector.
 * AddVariable needs its message in the list beforehand, because NewVariable returns -1 without
 * one. Each test works on list objects of its own, so the tests share no state.
 */
#include "CanMessageList.h"
#include "BusTestUtil.h"

using namespace bustest;

namespace {

typedef CCanMessageList::CANMSG MSG_;
typedef CCanMessageList::CANVAR VAR_;

// One stored row as the tests write it down.
struct ROW
{
    std::string name;
    // Plain int fields let the tests write literals without casts, and wide enough for the byte
    // and word columns they are compared with.
    int type, id, length, offset, cycle, flags;
    bool operator==(const ROW& o) const
    {
        return name == o.name && type == o.type && id == o.id && length == o.length && offset == o.offset &&
               cycle == o.cycle && flags == o.flags;
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. The
// cycle word is printed in hexadecimal because its top digit is the length: 0x4032 is 4 bytes and
// 50 ms.
void PrintTo(const ROW& r, std::ostream* os)
{
    *os << "(\"" << r.name << "\", " << r.type << ", " << r.id << ", " << r.length << ", " << r.offset << ", 0x"
        << std::hex << r.cycle << std::dec << ", " << r.flags << ")";
}

std::vector<ROW> Rows(CProjectFile::CANMESSAGES& m)
{
    std::vector<ROW> rows;
    // The Name column gives the row count, as it does in LoadFromProject; the other columns are
    // expected to be just as long.
    for (int i = 0; i < m.Name.GetSize(); ++i)
        rows.push_back({Narrow(m.Name[i]), m.Type[i], m.ID[i], m.Length[i], m.Offset[i], m.CycleTime[i], m.Flags[i]});
    return rows;
}

void SetRows(CProjectFile::CANMESSAGES& m, const std::vector<ROW>& rows)
{
    m.Reset();
    // Every row adds one entry to each of the seven columns, which keeps their indices aligned.
    for (const ROW& r : rows) {
        m.Name.Add(CString(r.name.c_str()));
        m.Type.Add((BYTE)r.type);
        m.ID.Add(r.id);
        m.Length.Add((BYTE)r.length);
        m.Offset.Add((WORD)r.offset);
        m.CycleTime.Add((WORD)r.cycle);
        m.Flags.Add((BYTE)r.flags);
    }
}

MSG_ Message(bool tx, DWORD id, DWORD cycle, DWORD length, bool extended = false)
{
    MSG_ m;
    m.Tx = tx;
    m.ID = id;
    m.CycleTime = cycle;
    m.Length = length;
    m.Extended = extended;
    return m;
}

// A variable added as the editor adds one: "<Neue Variable>", then the
// type combo, the start-bit combo and the name.
int AddVariable(CCanMessageList& list, bool tx, DWORD id, int typeSelection, int offset, LPCWSTR name)
{
    int v = list.NewVariable(tx, id);
    EXPECT_GE(v, 0);
    // typeSelection is the index in the type combo, not a TYPE_ value: 0 bool, 1 char, 2 int, and
    // from 3 on Flex with index - 2 bits.
    list.SetComboSelection(v, 1, typeSelection);
    // Replaces the start bit NewVariable proposed, so a test can place variables where it likes,
    // even on top of each other.
    list.SetComboSelection(v, 2, offset);
    EXPECT_TRUE(list.RenameVariable(v, name));
    return v;
}

CString Check(CCanMessageList& list)
{
    CString message;
    bool ok = list.Validate(message);
    // Each use also checks that Validate leaves a text exactly when it fails.
    EXPECT_EQ(ok, message.IsEmpty());
    return message;
}

} // namespace

// Length 4 and cycle 50 pack to 0x4032, and the Tx variable repeats its message's word. In the Rx
// case the message leaves no row, and its length survives only in the variable's 0x4000.
TEST(CanMessageList, TxMessageRowThenVariableRowsAndRxRowsOnly)
{
    struct CASE
    {
        bool tx;
        DWORD cycle;
        std::vector<ROW> rows;
    } cases[] = {
        {true, 50, {{"", 0, 16, 0, 0, 0x4032, 4}, {"Rpm", 2, 16, 8, 8, 0x4032, 4}}},
        {false, 0, {{"Rpm", 2, 16, 8, 8, 0x4000, 2}}},
    };
    for (const CASE& c : cases) {
        CCanMessageList list;
        ASSERT_TRUE(list.AddMessage(Message(c.tx, 0x10, c.cycle, 4)));
        AddVariable(list, c.tx, 0x10, 1, 8, L"Rpm");
        EXPECT_EQ(CString(), Check(list));
        CProjectFile::CANMESSAGES rows;
        // The char at bit 8 ends at 16, well inside the 32 bits of a 4-byte message, so nothing is
        // reported as beyond.
        EXPECT_FALSE(list.CheckAndStore(rows));
        EXPECT_EQ(c.rows, Rows(rows)) << (c.tx ? "Tx" : "Rx");
    }
}

TEST(CanMessageList, RowsSurviveLoadAndStore)
{
    // A Tx message without variables, an extended Tx message whose row
    // carries the extended mark, a Flex variable and an Rx message; the
    // lists come back in the same order.
    const std::vector<ROW> fixture = {
        {"", 0, 0x20, 0, 0, 0x8064, 4},
        {"", 0, 0x123, 0, 0, 0x2019, 5},
        {"Gear", 4, 0x123, 12, 4, 0x2019, 5},
        {"Temp", 1, 0x300, 16, 0, 0x8000, 2},
        {"Flag", 3, 0x300, 1, 16, 0x8000, 2},
    };
    CProjectFile::CANMESSAGES rows;
    // The fixture is already in the order CheckAndStore writes: Tx before Rx, each message
    // followed by its variables. Otherwise the comparison at the end could not hold.
    SetRows(rows, fixture);
    CCanMessageList list;
    list.LoadFromProject(rows);
    ASSERT_EQ(2, list.m_TxMessages.GetSize());
    EXPECT_EQ(0x20u, list.m_TxMessages[0].ID);
    // 0x8064 splits into length 8 and cycle 0x064 = 100; the second message's 0x2019 gives length
    // 2 and cycle 25.
    EXPECT_EQ(100u, list.m_TxMessages[0].CycleTime);
    EXPECT_EQ(8u, list.m_TxMessages[0].Length);
    EXPECT_EQ(0, list.m_TxMessages[0].Extended);
    EXPECT_EQ(1, list.m_TxMessages[1].Extended);
    EXPECT_EQ(25u, list.m_TxMessages[1].CycleTime);
    EXPECT_EQ(2u, list.m_TxMessages[1].Length);
    ASSERT_EQ(1, list.m_RxMessages.GetSize());
    // No row describes this message; it is built from the variables Temp and Flag.
    EXPECT_EQ(0x300u, list.m_RxMessages[0].ID);
    EXPECT_EQ(8u, list.m_RxMessages[0].Length);
    // Gear is a Flex variable of 12 bits, and Flex entries start at index 3 for 1 bit, hence 12 +
    // 2.
    EXPECT_EQ(14, CCanMessageList::ComboIndexOfType(list.m_Vars[0].Type, list.m_Vars[0].Length));
    EXPECT_EQ(CString(), Check(list));
    CProjectFile::CANMESSAGES stored;
    list.CheckAndStore(stored);
    EXPECT_EQ(fixture, Rows(stored));
}

TEST(CanMessageList, ExtendedTxMessageStoresFlagsFiveAndLoadsBackExtended)
{
    CCanMessageList list;
    ASSERT_TRUE(list.AddMessage(Message(true, 0x123, 100, 8, true)));
    AddVariable(list, true, 0x123, 0, 3, L"Lamp");
    CProjectFile::CANMESSAGES rows;
    list.CheckAndStore(rows);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ((std::vector<ROW>{{"", 0, 0x123, 0, 0, 0x8064, 5}, {"Lamp", 3, 0x123, 1, 3, 0x8064, 5}}), Rows(rows));
    CCanMessageList again;
    again.LoadFromProject(rows);
    ASSERT_EQ(1, again.m_TxMessages.GetSize());
    EXPECT_EQ(1, again.m_TxMessages[0].Extended);
    // The identifier would fit into 11 bits, so the eight digits come from the extended mark and
    // not from the size of the number.
    EXPECT_EQ(CString(L"0x00000123"), CCanMessageList::FormatId(again.m_TxMessages[0].ID, true));
}

TEST(CanMessageList, OlderMessageRowsReadTheirExtendedMarkAsBefore)
{
    // Older versions wrote Flags 4 on every Tx message row: the mark comes
    // from an identifier above 11 bits or from the message's variables.
    struct CASE
    {
        std::vector<ROW> rows;
        bool extended;
    } cases[] = {
        {{{"", 0, 0x18FF0001, 0, 0, 0x8064, 4}}, true},
        {{{"", 0, 0x123, 0, 0, 0x8064, 4}, {"A", 3, 0x123, 1, 0, 0x8064, 5}}, true},
        {{{"", 0, 0x123, 0, 0, 0x8064, 4}, {"A", 3, 0x123, 1, 0, 0x8064, 4}}, false},
    };
    // The first case is extended by its identifier, which exceeds 0x7FF; the second by bit 0 of
    // its variable's flags 5; the third has neither and stays standard.
    for (const CASE& c : cases) {
        CProjectFile::CANMESSAGES rows;
        SetRows(rows, c.rows);
        CCanMessageList list;
        list.LoadFromProject(rows);
        ASSERT_EQ(1, list.m_TxMessages.GetSize());
        EXPECT_EQ(c.extended, list.m_TxMessages[0].Extended != 0) << c.rows.size();
    }
}

TEST(CanMessageList, MessagesImpliedByVariablesAreAdded)
{
    // Variables without a message row: the messages come from the
    // variables, the last variable's first; a stored cycle word 0x0064
    // reads as 100 ms and 8 bytes.
    CProjectFile::CANMESSAGES rows;
    // Flags 3 on B mean Rx plus extended. Its word 0x3010 yields 3 bytes and cycle 16, while C's
    // word 0 yields cycle 0 and, through the default, 8 bytes.
    SetRows(rows, {{"A", 2, 0x40, 8, 0, 0x0064, 4}, {"B", 2, 0x41, 8, 0, 0x3010, 3}, {"C", 2, 0x42, 8, 0, 0, 2}});
    CCanMessageList list;
    list.LoadFromProject(rows);
    ASSERT_EQ(1, list.m_TxMessages.GetSize());
    EXPECT_EQ(100u, list.m_TxMessages[0].CycleTime);
    EXPECT_EQ(8u, list.m_TxMessages[0].Length);
    ASSERT_EQ(2, list.m_RxMessages.GetSize());
    // The variables are walked from the back, so C's message comes before B's.
    EXPECT_EQ(0x42u, list.m_RxMessages[0].ID);
    EXPECT_EQ(0x41u, list.m_RxMessages[1].ID);
    EXPECT_EQ(3u, list.m_RxMessages[1].Length);
    EXPECT_EQ(16u, list.m_RxMessages[1].CycleTime);
    EXPECT_EQ(1, list.m_RxMessages[1].Extended);
    EXPECT_EQ(0x3010u, list.m_Vars[1].CycleTime);   // the whole word, kept
}

TEST(CanMessageList, ValidateFailures)
{
    // Typical entries: an int at 56 would end at bit 72. A char at 0 fills bits 0-7, and selection
    // 18, Flex with 16 bits, placed at 5 collides with it on bits 5-7.
    struct VARDEF
    {
        bool tx;
        DWORD id;
        int typeSelection, offset;
        LPCWSTR name;
    };
    struct CASE
    {
        const char* what;
        std::vector<VARDEF> vars;
        const wchar_t* message;
    } cases[] = {
        {"16 bits at 56", {{true, 0x10, 2, 56, L"Rpm"}},
         L"Die Daten der Variable Rpm (Tx ID: 0x10) passen vom Offset 56 her nicht in das 64 Bit Datenfeld."},
        {"63 and 1 bit fits", {{true, 0x10, 0, 63, L"Last"}}, L""},
        {"overlap before the offset check",
         {{true, 0x10, 1, 0, L"A"}, {true, 0x10, 18, 5, L"B"}},
         L"Der datenbereich der variable B (Tx ID: 0x10) \u00fcberschneiden sich mit anderen Daten."},
        {"overlapping and beyond bit 63: the overlap is named",
         {{true, 0x10, 1, 56, L"A"}, {true, 0x10, 2, 56, L"B"}},
         L"Der datenbereich der variable B (Tx ID: 0x10) \u00fcberschneiden sich mit anderen Daten."},
        {"adjacent", {{true, 0x10, 1, 0, L"A"}, {true, 0x10, 1, 8, L"B"}}, L""},
        {"two VAR_NAME", {{true, 0x10, 0, 0, L"VAR_NAME"}, {false, 0x20, 0, 0, L"VAR_NAME"}},
         L"Mindestens eine Variable hat keinen g\u00fcltigen Namen. Bitte ersetzen Sie die Vorgaben 'VAR_NAME' durch "
         L"einen g\u00fcltigen Namen."},
        {"empty name", {{false, 0x20, 0, 0, L""}},
         L"Mindestens eine Variable hat keinen g\u00fcltigen Namen. Bitte ersetzen Sie die Vorgaben 'VAR_NAME' durch "
         L"einen g\u00fcltigen Namen."},
        {"one name in Tx and Rx", {{true, 0x10, 0, 0, L"Speed"}, {false, 0x20, 0, 0, L"Speed"}},
         L"Der folgende Variablenname kommt mehrfach vor: Speed"},
        {"names differ by case", {{true, 0x10, 0, 0, L"Speed"}, {false, 0x20, 0, 0, L"speed"}}, L""},
        {"same bits in two messages", {{true, 0x10, 1, 0, L"A"}, {true, 0x11, 1, 0, L"B"}, {false, 0x10, 1, 0, L"C"}},
         L""},
        {"an Rx overlap", {{false, 0x7FF, 3, 4, L"A"}, {false, 0x7FF, 0, 4, L"B"}},
         L"Der datenbereich der variable B (Rx ID: 0x7ff) \u00fcberschneiden sich mit anderen Daten."},
    };
    for (const CASE& c : cases) {
        CCanMessageList list;
        for (const VARDEF& v : c.vars) {
            // Variables of one case may share a message, so it is added once per direction and
            // identifier. All have 8 bytes, which leaves the 64-bit limit as the only range in
            // play.
            if (list.FindMessage(v.tx, v.id) < 0)
                list.AddMessage(Message(v.tx, v.id, 0, 8));
            int i = list.NewVariable(v.tx, v.id);
            list.SetComboSelection(i, 1, v.typeSelection);
            list.SetComboSelection(i, 2, v.offset);
            // Written straight into the list, past the check in RenameVariable, so the name
            // reaches Validate exactly as the table has it.
            list.m_Vars[i].Name = v.name;
        }
        EXPECT_EQ(CString(c.message), Check(list)) << c.what;
    }
}

TEST(CanMessageList, NamesWithOtherCharactersAreRefusedOnEditAndOnOk)
{
    // Line breaks are in the table because names end up in generated C, where one could start a
    // new line of source. The empty name passes the character test; only Validate turns it down.
    struct CASE
    {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"Rpm_2", true}, {L"2nd", true}, {L"a-b", false}, {L"a b", false}, {L"\u00d6l", false},
        {L"Rpm\r\n#include", false}, {L"Rpm\n", false}, {L"", true},
    };
    const CString refused = L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, "
                            L"Umlaute oder Leerzeichen.";
    for (const CASE& c : cases) {
        EXPECT_EQ(c.valid, CCanMessageList::IsValidName(c.name)) << Narrow(c.name);
        CCanMessageList list;
        list.AddMessage(Message(true, 0x10, 100, 8));
        int v = list.NewVariable(true, 0x10);
        EXPECT_EQ(c.valid, list.RenameVariable(v, c.name));
        // A refused rename leaves the default name in place.
        EXPECT_EQ(CString(c.valid ? c.name : L"VAR_NAME"), list.m_Vars[v].Name);
        // A name from a library file is not checked when it comes in: OK
        // refuses it.
        list.AddLibraryVariable(c.name, 0x10, false, 8, 8, true);
        // Valid names are left out because the renamed variable and the library variable then
        // share one name, which Validate would report as well. With an invalid name the first
        // variable is still called VAR_NAME, yet the character text is expected, since that check
        // runs before the one for missing names.
        if (!c.valid) {
            EXPECT_EQ(refused, Check(list)) << Narrow(c.name);
        }
    }
}

TEST(CanMessageList, NextFreeStartBit)
{
    CCanMessageList list;
    list.AddMessage(Message(true, 0x10, 100, 8));
    AddVariable(list, true, 0x10, 1, 0, L"C");
    AddVariable(list, true, 0x10, 0, 8, L"B");
    // The char takes bits 0-7 and the bool bit 8, so the new variable is expected at bit 9.
    const int v = list.NewVariable(true, 0x10);
    ASSERT_GE(v, 0);
    EXPECT_EQ(CString(L"VAR_NAME"), list.m_Vars[v].Name);
    EXPECT_EQ(3, list.m_Vars[v].Type);
    EXPECT_EQ(0, list.m_Vars[v].Length);
    EXPECT_EQ(9, list.m_Vars[v].Offset);
    EXPECT_EQ(100u, list.m_Vars[v].CycleTime);
    // A message whose last variable ends at bit 64: the new one starts at 0.
    list.AddMessage(Message(true, 0x11, 100, 8));
    // An int at 48 ends at 64. That is no valid start bit, so the proposal falls back to 0.
    AddVariable(list, true, 0x11, 2, 48, L"W");
    EXPECT_EQ(0, list.m_Vars[list.NewVariable(true, 0x11)].Offset);
    // Variables of another message or direction do not count.
    list.AddMessage(Message(false, 0x10, 0, 8));
    // Tx message 0x10 has variables up to bit 9, but the Rx message with the same identifier is
    // still empty.
    EXPECT_EQ(0, list.NextFreeStartBit(false, 0x10));
    EXPECT_EQ(-1, list.NewVariable(false, 0x99));
}

TEST(CanMessageList, TypeComboMapping)
{
    struct CASE
    {
        int selection, type, length, bits;
        const wchar_t* entry;
    } cases[] = {
        {0, 3, 0, 1, L"bool (1 Bit)"}, {1, 2, 0, 8, L"char (8 Bit)"}, {2, 1, 0, 16, L"int (16 Bit)"},
        {3, 4, 1, 1, L"Flex. 1 Bit"},  {14, 4, 12, 12, L"Flex. 12 Bit"}, {18, 4, 16, 16, L"Flex. 16 Bit"},
    };
    for (const CASE& c : cases) {
        // Starting at -1 shows that TypeOfComboIndex writes both outputs, including the 0 length
        // of the fixed types.
        int type = -1, length = -1;
        CCanMessageList::TypeOfComboIndex(c.selection, type, length);
        EXPECT_EQ(c.type, type) << c.selection;
        EXPECT_EQ(c.length, length) << c.selection;
        // The way back has to give the same index. Selections 0 and 3 are both one bit wide, so
        // the type must tell bool and a 1-bit Flex apart.
        EXPECT_EQ(c.selection, CCanMessageList::ComboIndexOfType(type, length));
        VAR_ v;
        v.Type = type;
        v.Length = length;
        EXPECT_EQ(c.bits, CCanMessageList::BitSize(v));
        EXPECT_EQ(CString(c.entry), CCanMessageList::TypeEntry(c.selection));
    }
    EXPECT_EQ(CString(L"0 (Byte 0 Bit 0)"), CCanMessageList::StartBitEntry(0));
    EXPECT_EQ(CString(L"63 (Byte 7 Bit 7)"), CCanMessageList::StartBitEntry(63));
    EXPECT_EQ(CString(L"0x7FF"), CCanMessageList::FormatId(0x7FF, false));
}

TEST(CanMessageList, TxVariableBeyondItsMessageIsStoredAndReported)
{
    for (bool tx : {true, false}) {
        CCanMessageList list;
        list.AddMessage(Message(tx, 0x10, 10, 2));
        AddVariable(list, tx, 0x10, 0, 16, L"Late");
        // The bool at bit 16 lies just past the 2-byte message, but Validate measures against 64
        // bits and passes it.
        EXPECT_EQ(CString(), Check(list));
        CProjectFile::CANMESSAGES rows;
        // Only a Tx variable beyond its message's length is reported; the same layout in an Rx
        // message returns false.
        EXPECT_EQ(tx, list.CheckAndStore(rows));
        // The Tx case has a message row in front of the variable row, which is why the variable is
        // looked up at the last index.
        ASSERT_EQ(tx ? 2 : 1, rows.Name.GetSize());
        EXPECT_EQ(CString(L"Late"), rows.Name[rows.Name.GetSize() - 1]);
    }
}

TEST(CanMessageList, MessagesEditedAndDeletedWithTheirVariables)
{
    CCanMessageList list;
    ASSERT_TRUE(list.AddMessage(Message(true, 0x123, 100, 8)));
    ASSERT_TRUE(list.AddMessage(Message(false, 0x123, 0, 8)));   // once per direction
    EXPECT_FALSE(list.AddMessage(Message(true, 0x123, 50, 4)));
    ASSERT_TRUE(list.AddMessage(Message(true, 0x200, 100, 8)));
    AddVariable(list, true, 0x123, 1, 0, L"A");
    AddVariable(list, false, 0x123, 1, 0, L"B");
    AddVariable(list, true, 0x200, 1, 0, L"C");
    // An edit to an identifier the list has already is refused.
    EXPECT_FALSE(list.ChangeMessage(true, 0, Message(true, 0x200, 20, 2)));
    EXPECT_EQ(0x123u, list.m_TxMessages[0].ID);
    // The new identifier, mark and cycle must also reach variable A, or it would no longer belong
    // to any message.
    ASSERT_TRUE(list.ChangeMessage(true, 0, Message(true, 0x1234, 20, 2, true)));
    EXPECT_EQ(0x1234u, list.m_Vars[0].ID);
    EXPECT_EQ(1, list.m_Vars[0].Extended);
    EXPECT_EQ(20u, list.m_Vars[0].CycleTime);
    EXPECT_EQ(0x123u, list.m_Vars[1].ID);   // the Rx message's variable stays
    // Removes the message and A with it. B has the old identifier but the other direction, and C
    // belongs to 0x200, so both stay and move up.
    list.DeleteMessage(true, 0);
    ASSERT_EQ(2, list.m_Vars.GetSize());
    EXPECT_EQ(CString(L"B"), list.m_Vars[0].Name);
    EXPECT_EQ(CString(L"C"), list.m_Vars[1].Name);
    EXPECT_EQ(1, list.m_TxMessages.GetSize());
}

TEST(CanMessageList, LibraryVariablesTakeTheirTypeAndMessage)
{
    CCanMessageList list;
    list.AddMessage(Message(true, 0x10, 40, 8));
    // 12 bits match no fixed type, so Gear becomes Flex. Its message exists with cycle 40, which
    // replaces the library default of 100.
    list.AddLibraryVariable(L"Gear", 0x10, false, 4, 12, true);
    list.AddLibraryVariable(L"Speed", 0x10, false, 16, 8, true);
    // No Rx message has this identifier yet, so one is created with cycle 100, length 8 and the
    // variable's extended mark.
    list.AddLibraryVariable(L"Door", 0x18FF0001, true, 0, 1, false);
    list.AddLibraryVariable(L"Wide", 0x10, false, 24, 24, true);
    ASSERT_EQ(4, list.m_Vars.GetSize());
    EXPECT_EQ(14, CCanMessageList::ComboIndexOfType(list.m_Vars[0].Type, list.m_Vars[0].Length));
    EXPECT_EQ(40u, list.m_Vars[0].CycleTime);
    EXPECT_EQ(2, list.m_Vars[1].Type);
    EXPECT_EQ(0, list.m_Vars[1].Length);
    EXPECT_EQ(3, list.m_Vars[2].Type);
    EXPECT_EQ(100u, list.m_Vars[2].CycleTime);
    ASSERT_EQ(1, list.m_RxMessages.GetSize());
    EXPECT_EQ(100u, list.m_RxMessages[0].CycleTime);
    EXPECT_EQ(8u, list.m_RxMessages[0].Length);
    EXPECT_EQ(1, list.m_RxMessages[0].Extended);
    // A Flex length above 16 is kept, checked and stored as it is.
    EXPECT_EQ(24, CCanMessageList::BitSize(list.m_Vars[3]));
    // Gear fills bits 4-15, Speed 16-23 and Wide 24-47: neighbours, but no overlap.
    EXPECT_EQ(CString(), Check(list));
    CProjectFile::CANMESSAGES rows;
    list.CheckAndStore(rows);
    // Row 0 is the Tx message, followed by Gear, Speed and Wide; Door comes last because Rx is
    // written after Tx.
    EXPECT_EQ(24, rows.Length[3]);
}

TEST(CanMessageList, CheckTextsAreTranslatedBeforeFormatting)
{
    CCanMessageList list;
    list.m_Translate = [](const CString& text) {
        // Only the duplicate-name text contains this word. The other texts get an empty
        // translation, which makes the check fall back to German.
        return text.Find(L"mehrfach") >= 0 ? CString(L"Name twice: %s") : CString();
    };
    list.AddMessage(Message(true, 0x10, 100, 8));
    AddVariable(list, true, 0x10, 0, 0, L"X");
    AddVariable(list, true, 0x10, 0, 1, L"X");
    // The name appears in place of the translated %s, so the lookup happened on the unformatted
    // text.
    EXPECT_EQ(CString(L"Name twice: X"), Check(list));
    // A distinct name gets past the duplicate check, and offset 0 puts Y on X's bit, so the next
    // failure is one without a translation.
    list.m_Vars[1].Name = L"Y";
    list.m_Vars[1].Offset = 0;
    EXPECT_EQ(CString(L"Der datenbereich der variable Y (Tx ID: 0x10) \u00fcberschneiden sich mit anderen Daten."),
              Check(list));
}
