/*
 * Checks CCanLibrary on files in a temporary directory: what its calls answer and which rows they
 * leave behind. A group is a CAN_PATH row in tProperties, beside the version row; a variable is a
 * row in tCanLib, tied to its group by name alone. Most files are made through the class, while
 * unusual ones are written with raw statements by WriteDatabase. After adding, the tests commit
 * before they read the file; after a rename or delete they read it straight away. PropertyRows and
 * VariableRows are compared with sorted lists, so the order of rows in the file is not tested.
 */
#include "BusTestUtil.h"
#include "CanLibrary.h"

using namespace bustest;
using V = std::vector<std::string>;

namespace {

// A library with one group of variables, created through the class.
void MakeLibrary(CCanLibrary& library, const CString& path)
{
    // ASSERT leaves only the function it stands in: after a failure here the calling test still
    // goes on with whatever the library holds.
    ASSERT_TRUE(library.Create(path));
    ASSERT_TRUE(library.AddGroup(L"Motor"));
    ASSERT_TRUE(library.AddVariable(L"Motor", Variable(L"Drehzahl", true, 0x12, 8, 16, false)));
    ASSERT_TRUE(library.AddVariable(L"Motor", Variable(L"Last", false, 0x1ABCDEF0, 0, 8, true)));
    ASSERT_TRUE(library.Commit());
}

} // namespace

TEST(CanLibrary, NewLibraryHoldsOnlyTheVersionRowAndTwoEmptyTables)
{
    TempDir dir;
    const CString path = dir.File(L"neu.kcl");
    {
        // The block ends the library's life before a plain CTextDB opens the same file.
        CCanLibrary library;
        ASSERT_TRUE(library.Create(path));
        EXPECT_TRUE(library.IsOpen());
        EXPECT_EQ(1, library.GetVersion());
        // Starts with one element, so that the empty result proves ListGroups clears the vector
        // and does not merely append nothing.
        std::vector<CCanLibrary::GROUP> groups(1);
        EXPECT_TRUE(library.ListGroups(groups));
        EXPECT_TRUE(groups.empty());
    }
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    CStringArray tables;
    db.GetAvailableTables(&tables);
    ASSERT_EQ(2, tables.GetSize());
    EXPECT_EQ(CString(L"tProperties"), tables[0]);
    EXPECT_EQ(CString(L"tCanLib"), tables[1]);
    CStringArray columns;
    // The engine calls columns rows, as in its "create table ... rows", so this lists the seven
    // columns of tCanLib, with Extended as the last at index 6.
    db.GetRowsInTable(&columns, L"tCanLib");
    ASSERT_EQ(7, columns.GetSize());
    EXPECT_EQ(CString(L"Extended"), columns[6]);
    EXPECT_EQ(0, db.GetLineCount(L"tCanLib"));
    db.CloseDB();
    EXPECT_EQ(Sorted({"Version|1|DB-Version"}), PropertyRows(path));
}

TEST(CanLibrary, CreateOverAnExistingFileLeavesItAndReopensThePrevious)
{
    TempDir dir;
    const CString first = dir.File(L"erste.kcl");
    const CString taken = dir.File(L"belegt.kcl");
    coretest::WriteAll(taken, std::string("keine Bibliothek"));
    CCanLibrary library;
    MakeLibrary(library, first);
    // A refused Create must leave the bytes of the existing file as they are and return to the
    // library open before. GroupExists shows that the library is really usable again and that not
    // just its path was kept.
    EXPECT_FALSE(library.Create(taken));
    EXPECT_EQ(std::string("keine Bibliothek"), coretest::ReadAll(taken));
    EXPECT_TRUE(library.IsOpen());
    EXPECT_EQ(first, library.GetPath());
    EXPECT_TRUE(library.GroupExists(L"Motor"));
}

TEST(CanLibrary, CreateThatFailsAfterTheFileDeletesItAndReopensThePrevious)
{
    TempDir dir;
    const CString first = dir.File(L"erste.kcl");
    const CString second = dir.File(L"zweite.kcl");
    CRecordingLibrary library;
    MakeLibrary(library, first);
    // tCanLib is the second table, so the file is already there when this statement fails. Create
    // has to delete it again: left behind, it would make the next Create for that path fail, since
    // existing files are refused.
    library.failOn = L"create table tCanLib";
    EXPECT_FALSE(library.Create(second));
    EXPECT_FALSE(CXFile::Exists(second));
    EXPECT_EQ(first, library.GetPath());
    EXPECT_TRUE(library.GroupExists(L"Motor"));
}

// Files whose version row is missing, 0 or no number are refused; the
// library open before stays open.
TEST(CanLibrary, OpenRefusesFilesWithoutAValidVersion)
{
    TempDir dir;
    const CString good = dir.File(L"gut.kcl");
    CCanLibrary library;
    MakeLibrary(library, good);
    // "1a" is the case for a conversion that stops at the first letter and would read it as 1: the
    // whole text must be a number. The nullptr stands for a file without a version row.
    const struct { LPCWSTR name; LPCWSTR version; } cases[] = {
        {L"null.kcl", L"0"}, {L"text.kcl", L"abc"}, {L"rest.kcl", L"1a"}, {L"leer.kcl", L""}, {L"ohne.kcl", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const CString path = dir.File(c.name);
        CString insert;
        // Without a version a group row is written instead, so tProperties is not empty and only
        // the Version row is lacking.
        if (c.version)
            insert.Format(L"insert into tProperties (Property, Value, ExtraInfo) values ('Version', '%s', 'DB-Version')",
                          c.version);
        else
            insert = L"insert into tProperties (Property, Value, ExtraInfo) values ('CAN_PATH', 'G', '')";
        ASSERT_TRUE(WriteDatabase(path, {L"create table tProperties rows Property text, Value text, ExtraInfo text",
                                         insert}));
        // Each round also needs the good library back from the round before, because the checks
        // below ask for its path and its group.
        EXPECT_FALSE(library.Open(path));
        EXPECT_EQ(good, library.GetPath());
        EXPECT_TRUE(library.GroupExists(L"Motor"));
    }
    EXPECT_FALSE(library.Open(dir.File(L"fehlt.kcl")));
    EXPECT_TRUE(library.GroupExists(L"Motor"));
    // A later version opens: there is no conversion.
    const CString later = dir.File(L"spaeter.kcl");
    // This file has no tCanLib either, and it opens. So the refusals above come from the version
    // and not from the lacking table.
    ASSERT_TRUE(WriteDatabase(later, {L"create table tProperties rows Property text, Value text, ExtraInfo text",
                                      L"insert into tProperties (Property, Value, ExtraInfo) values ('Version', '7', 'DB-Version')"}));
    EXPECT_TRUE(library.Open(later));
    EXPECT_EQ(7, library.GetVersion());
}

TEST(CanLibrary, RenameGroupRunsItsFourStatementsAndStopsAtAFailure)
{
    TempDir dir;
    const CString path = dir.File(L"lib.kcl");
    CRecordingLibrary library;
    MakeLibrary(library, path);
    // Drops what MakeLibrary recorded, so that only the statements of the rename are compared.
    library.statements.clear();
    // The new name comes first, the old one second.
    ASSERT_TRUE(library.RenameGroup(L"Antrieb", L"Motor"));
    EXPECT_EQ(std::vector<CString>({
                  L"update table tCanLib set Library = 'Antrieb' where Library = 'Motor'",
                  L"commit",
                  L"update table tProperties set Value = 'Antrieb' where Property = 'CAN_PATH' and Value = 'Motor'",
                  L"commit",
              }),
              library.statements);
    EXPECT_EQ(Sorted({"Version|1|DB-Version", "CAN_PATH|Antrieb|"}), PropertyRows(path));
    // Identifiers are stored as decimal numbers: 0x12 as 18, 0x1ABCDEF0 as 448585456.
    EXPECT_EQ(Sorted({"Antrieb|Drehzahl|Tx|18|8|16|0", "Antrieb|Last|Rx|448585456|0|8|1"}), VariableRows(path));

    library.statements.clear();
    library.failOn = L"update table tCanLib";
    EXPECT_FALSE(library.RenameGroup(L"Neu", L"Antrieb"));
    // The failed statement is recorded too, and nothing follows it, not even a commit. The group's
    // row keeps the name Antrieb, which its variables still carry.
    EXPECT_EQ(1u, library.statements.size());
    EXPECT_EQ(Sorted({"Version|1|DB-Version", "CAN_PATH|Antrieb|"}), PropertyRows(path));
}

TEST(CanLibrary, VariablesListTxBeforeRxEachByName)
{
    TempDir dir;
    CCanLibrary library;
    ASSERT_TRUE(library.Create(dir.File(L"lib.kcl")));
    ASSERT_TRUE(library.AddGroup(L"G"));
    // The names tell the possible orders apart: as added rb, tb, ra, ta; by name alone ra, rb, ta,
    // tb; Tx first and then by name ta, tb, ra, rb.
    for (const auto& v : {Variable(L"rb", false, 1, 0, 1, false), Variable(L"tb", true, 2, 0, 1, false),
                          Variable(L"ra", false, 3, 0, 1, false), Variable(L"ta", true, 0x1FFFFFFF, 4, 12, true)})
        ASSERT_TRUE(library.AddVariable(L"G", v));
    // AddVariable accepts a group that was never added. By name aa would come first, so it would
    // show at once if the list did not keep to group G.
    ASSERT_TRUE(library.AddVariable(L"Andere", Variable(L"aa", true, 9, 0, 1, false)));
    std::vector<CCanLibrary::VARIABLE> variables;
    ASSERT_TRUE(library.ListVariables(L"G", variables));
    std::vector<std::string> order;
    for (const auto& v : variables)
        order.push_back(Narrow(v.VarName) + (v.IsTx ? "/Tx" : "/Rx"));
    EXPECT_EQ(V({"ta/Tx", "tb/Tx", "ra/Rx", "rb/Rx"}), order);
    EXPECT_EQ(0x1FFFFFFFu, variables[0].MsgID);
    EXPECT_EQ(4, variables[0].Offset);
    EXPECT_EQ(12, variables[0].Length);
    EXPECT_TRUE(variables[0].Extended);
    EXPECT_FALSE(variables[1].Extended);
}

TEST(CanLibrary, AnApostropheIsStoredAsAnAcuteAccent)
{
    TempDir dir;
    const CString path = dir.File(L"lib.kcl");
    CCanLibrary library;
    ASSERT_TRUE(library.Create(path));
    // Names stand in the statements between single quotes, where an apostrophe would end the
    // literal; the acute accent U+00B4 takes its place.
    ASSERT_TRUE(library.AddGroup(L"O'Neil"));
    ASSERT_TRUE(library.AddVariable(L"O'Neil", Variable(L"it's", true, 1, 0, 1, false)));
    ASSERT_TRUE(library.Commit());
    EXPECT_EQ(Sorted({"Version|1|DB-Version", "CAN_PATH|O\u00b4Neil|"}), PropertyRows(path));
    EXPECT_EQ(Sorted({"O\u00b4Neil|it\u00b4s|Tx|1|0|1|0"}), VariableRows(path));
    // The stored form finds it again; the mask is never turned back.
    EXPECT_EQ(CString(L"O\u00b4Neil"), CCanLibrary::Mask(L"O'Neil"));
    EXPECT_TRUE(library.GroupExists(L"O\u00b4Neil"));
    EXPECT_TRUE(library.VariableExists(L"O\u00b4Neil", L"it\u00b4s"));
    std::vector<CCanLibrary::GROUP> groups;
    ASSERT_TRUE(library.ListGroups(groups));
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(CString(L"O\u00b4Neil"), groups[0].Name);
}

// Names that hold the engine's other word and list separators reach the
// file as one literal each, and nothing of them becomes a statement word.
TEST(CanLibrary, NamesWithSeparatorsStayOneLiteral)
{
    const LPCWSTR names[] = {
        L"Zeile1\r\nZeile2", L"a; delete from tCanLib", L"x', 'Rx', 1, 1, 1, 1) --", L"(Klammer), Komma",
        L"Tab\there", L"  Rand  ", L"commit", L"\u00c4nderung \u00fc\u00df",
    };
    TempDir dir;
    const CString path = dir.File(L"lib.kcl");
    CCanLibrary library;
    ASSERT_TRUE(library.Create(path));
    ASSERT_TRUE(library.AddGroup(L"G"));
    ASSERT_TRUE(library.AddVariable(L"G", Variable(L"Bleibt", true, 1, 0, 1, false)));
    for (LPCWSTR name : names) {
        SCOPED_TRACE(Narrow(name));
        // Lookups below use the masked form, because that is what the file holds for the name with
        // apostrophes. The group and the variable are both added under the raw name.
        const CString stored = CCanLibrary::Mask(name);
        ASSERT_TRUE(library.AddGroup(name));
        ASSERT_TRUE(library.AddVariable(stored, Variable(name, false, 2, 3, 4, false)));
        ASSERT_TRUE(library.Commit());
        EXPECT_TRUE(library.GroupExists(stored));
        EXPECT_TRUE(library.VariableExists(stored, stored, false));
        // The variable was added as Rx, so asking for it among the Tx variables must fail.
        EXPECT_FALSE(library.VariableExists(stored, stored, true));
        std::vector<CCanLibrary::VARIABLE> variables;
        ASSERT_TRUE(library.ListVariables(stored, variables));
        ASSERT_EQ(1u, variables.size());
        EXPECT_EQ(stored, variables[0].VarName);
        EXPECT_EQ(4, variables[0].Length);
    }
    std::vector<CCanLibrary::GROUP> groups;
    ASSERT_TRUE(library.ListGroups(groups));
    // With the eight names there are 9 groups (G as well), 10 property rows (G and the version)
    // and 9 variables (Bleibt as well). A name that broke out of its literal would upset these
    // counts.
    EXPECT_EQ(1u + sizeof(names) / sizeof(names[0]), groups.size());
    EXPECT_EQ(2u + sizeof(names) / sizeof(names[0]), PropertyRows(path).size());
    EXPECT_EQ(1u + sizeof(names) / sizeof(names[0]), VariableRows(path).size());
    // Bleibt was there before the name that contains "delete from tCanLib", so it would be gone if
    // that text had run as a statement.
    EXPECT_TRUE(library.VariableExists(L"G", L"Bleibt"));
}

TEST(CanLibrary, DeletingAGroupTakesItsVariablesAlong)
{
    TempDir dir;
    const CString path = dir.File(L"lib.kcl");
    CCanLibrary library;
    MakeLibrary(library, path);
    // A second group shows that the delete takes only the rows of Motor.
    ASSERT_TRUE(library.AddGroup(L"Rest"));
    ASSERT_TRUE(library.AddVariable(L"Rest", Variable(L"Bleibt", true, 5, 0, 1, false)));
    ASSERT_TRUE(library.DeleteGroup(L"Motor"));
    EXPECT_EQ(Sorted({"Version|1|DB-Version", "CAN_PATH|Rest|"}), PropertyRows(path));
    EXPECT_EQ(Sorted({"Rest|Bleibt|Tx|5|0|1|0"}), VariableRows(path));
    // Variables find their group by name, so any left behind by the delete would turn up again in
    // a new group called Motor.
    ASSERT_TRUE(library.AddGroup(L"Motor"));
    std::vector<CCanLibrary::VARIABLE> variables(1);
    ASSERT_TRUE(library.ListVariables(L"Motor", variables));
    EXPECT_TRUE(variables.empty());
}

// Files written before: orphan rows and groups listed twice still open.
TEST(CanLibrary, OlderFilesWithOrphansAndDuplicatesOpen)
{
    TempDir dir;
    const CString path = dir.File(L"alt.kcl");
    ASSERT_TRUE(WriteDatabase(path, {
        L"create table tProperties rows Property text, Value text, ExtraInfo text",
        L"insert into tProperties (Property, Value, ExtraInfo) values ('Version', '1', 'DB-Version')",
        L"create table tCanLib rows Library text, VarName text, Direction text, MsgID number, Offset number, "
        L"Length number, Extended number",
        L"insert into tProperties (Property, Value, ExtraInfo) values ('CAN_PATH', 'Doppelt', '')",
        L"insert into tProperties (Value, ExtraInfo, Property) values ('Doppelt', 'Firma', 'CAN_PATH')",
        L"insert into tCanLib (Library, VarName, Direction, MsgID, Offset, Length, Extended) values ('Weg', 'v', 'Tx', 1, 0, 1, 0)",
        L"insert into tCanLib (Library, VarName, Direction, MsgID, Offset, Length, Extended) values ('Doppelt', 'v', 'Rx', 2, 0, 1, 0)",
        L"insert into tCanLib (Library, VarName, Direction, MsgID, Offset, Length, Extended) values ('Doppelt', 'v', 'Rx', 2, 0, 1, 0)",
    }));
    CCanLibrary library;
    ASSERT_TRUE(library.Open(path));
    std::vector<CCanLibrary::GROUP> groups;
    ASSERT_TRUE(library.ListGroups(groups));
    // Both rows of Doppelt are listed, without merging. Weg is not, because it has a variable but
    // no CAN_PATH row.
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ(CString(L"Doppelt"), groups[1].Name);
    std::vector<CCanLibrary::VARIABLE> variables;
    ASSERT_TRUE(library.ListVariables(L"Doppelt", variables));
    EXPECT_EQ(2u, variables.size());
}

TEST(CanLibrary, VariablesRenameAndDeleteWithinTheirDirection)
{
    TempDir dir;
    const CString path = dir.File(L"lib.kcl");
    CCanLibrary library;
    MakeLibrary(library, path);
    // Last now exists as Rx and as Tx, so the rename and the delete below can each hit the wrong
    // one if they ignore the direction.
    ASSERT_TRUE(library.AddVariable(L"Motor", Variable(L"Last", true, 7, 0, 1, false)));
    // Without a direction a variable of either kind counts; with false only Rx ones do, and
    // Drehzahl is Tx.
    EXPECT_TRUE(library.VariableExists(L"Motor", L"Last"));
    EXPECT_FALSE(library.VariableExists(L"Motor", L"Drehzahl", false));
    // Renames the Tx one, new name before old. The delete then takes the Rx one, which leaves
    // Drehzahl and Last Tx.
    ASSERT_TRUE(library.RenameVariable(L"Motor", true, L"Last Tx", L"Last"));
    ASSERT_TRUE(library.DeleteVariable(L"Motor", false, L"Last"));
    EXPECT_EQ(Sorted({"Motor|Drehzahl|Tx|18|8|16|0", "Motor|Last Tx|Tx|7|0|1|0"}), VariableRows(path));
}

// Writes the sample library that the Linux-side reader checks; skipped
// unless the check names the file.
TEST(CanLibrarySample, Write)
{
    char target[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, and the test is then skipped.
    if (!GetEnvironmentVariableA("KELMIO_CANLIB_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANLIB_SAMPLE not set";
    CString path(target);
    // Create refuses an existing file, so the sample of an earlier run has to go first. On a first
    // run there is nothing to delete, and the result is not checked.
    DeleteFileW(path);
    DeleteFileW(path + L".bkp");
    CCanLibrary library;
    ASSERT_TRUE(library.Create(path));
    ASSERT_TRUE(library.AddGroup(L"O'Neil Motor"));
    ASSERT_TRUE(library.AddImportedGroup(L"Getriebe", L"Firma & S\u00f6hne"));
    ASSERT_TRUE(library.AddVariable(L"O\u00b4Neil Motor", Variable(L"Drehzahl", true, 0x12, 8, 16, false)));
    ASSERT_TRUE(library.AddVariable(L"O\u00b4Neil Motor", Variable(L"K\u00fchlwasser", false, 0x1ABCDEF0, 3, 1, true)));
    ASSERT_TRUE(library.AddVariable(L"Getriebe", Variable(L"Gang", false, 0x7FF, 0, 4, false)));
    ASSERT_TRUE(library.Commit());
    // Gang is deleted after a commit and added again as Tx, so the sample also holds a row written
    // after a delete. Offset 60 with length 4 covers bits 60 to 63, the last of an 8-byte frame.
    ASSERT_TRUE(library.DeleteVariable(L"Getriebe", false, L"Gang"));
    ASSERT_TRUE(library.AddVariable(L"Getriebe", Variable(L"Gang", true, 0x7FF, 60, 4, false)));
    ASSERT_TRUE(library.Commit());
}
