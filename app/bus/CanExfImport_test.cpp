/*
 * Imports enciphered fixtures into a fresh library for each fixture test and reads the file back
 * through Rows, with a database engine of its own, so the checks see what reached the file and not
 * what the importer believes. Both sides are sorted, as the order of rows in the file is not under
 * test. For refused files the tests expect the version row as the sole property and no variables.
 */
#include "BusTestUtil.h"
#include "CanExfImport.h"

using namespace bustest;
using V = std::vector<std::string>;

namespace {

// The rows of testdata/bus/library.xml (Tx and Rx each by name in the
// engine's file order: the document's order).
const V LIBRARY_ROWS = {
    "Motor O\u00b4Neil|Drehzahl|Tx|18|8|16|1",
    "Motor O\u00b4Neil|K\u00fchlwasser|Rx|291|16|8|0",
    "Motor O\u00b4Neil|Z\u00fcndung|Rx|448585456|3|1|1",
    "Motor O\u00b4Neil|Status|Tx|5|0|0|0",
    "Motor O\u00b4Neil|Temp|Rx|2047|20|12|0",
};
// The first row is the one Create writes, the second the group row of the import.
const V LIBRARY_PROPERTIES = {"Version|1|DB-Version", "CAN_PATH|Motor O\u00b4Neil|Firma & S\u00f6hne"};

class CanExfImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File(L"lib.kcl");
        // A fatal failure here keeps the test body from running without a library.
        ASSERT_TRUE(library.Create(path));
    }
    // Declared ahead of library, so the library closes its file before the folder object is
    // destroyed.
    TempDir dir;
    CString path;
    CCanLibrary library;
};

} // namespace

TEST_F(CanExfImport, TheFixtureGivesExactlyItsRows)
{
    CString group;
    EXPECT_EQ(CCanExfImport::IMPORTED, CCanExfImport::Import(library, Fixture(L"library.exf"), &group));
    EXPECT_EQ(CString(L"Motor O\u00b4Neil"), group);
    EXPECT_EQ(Sorted(LIBRARY_PROPERTIES), PropertyRows(path));
    EXPECT_EQ(Sorted(LIBRARY_ROWS), VariableRows(path));
    std::vector<CCanLibrary::VARIABLE> variables;
    ASSERT_TRUE(library.ListVariables(group, variables));
    ASSERT_EQ(5u, variables.size());
    // ListVariables puts Tx first, each direction by name: Drehzahl, then Status, ahead of the
    // three Rx variables.
    EXPECT_EQ(CString(L"Drehzahl"), variables[0].VarName);
    EXPECT_EQ(CString(L"Status"), variables[1].VarName);
}

TEST_F(CanExfImport, AFileWithoutTrailerIsAccepted)
{
    EXPECT_EQ(CCanExfImport::IMPORTED, CCanExfImport::Import(library, Fixture(L"no_trailer.exf")));
    EXPECT_EQ(Sorted(LIBRARY_ROWS), VariableRows(path));
}

TEST_F(CanExfImport, AFlippedTrailerByteIsRefusedWithAWarning)
{
    EXPECT_EQ(CCanExfImport::DAMAGED, CCanExfImport::Import(library, Fixture(L"damaged.exf")));
    // The refusal comes before the group row is inserted, so what Create wrote is all there is.
    EXPECT_EQ(Sorted({"Version|1|DB-Version"}), PropertyRows(path));
    EXPECT_EQ(V(), VariableRows(path));
    UINT icon = 0;
    EXPECT_FALSE(CCanExfImport::GetMessage(CCanExfImport::DAMAGED, L"", &icon).IsEmpty());
    EXPECT_EQ((UINT)MB_ICONEXCLAMATION, icon);
}

TEST_F(CanExfImport, ASecondImportOfTheGroupIsRefused)
{
    ASSERT_EQ(CCanExfImport::IMPORTED, CCanExfImport::Import(library, Fixture(L"library.exf")));
    CString group;
    // This fixture carries the same group name in another file, so the name alone leads to the
    // refusal; group is filled in all the same.
    EXPECT_EQ(CCanExfImport::GROUP_EXISTS, CCanExfImport::Import(library, Fixture(L"no_trailer.exf"), &group));
    EXPECT_EQ(Sorted(LIBRARY_PROPERTIES), PropertyRows(path));
    EXPECT_EQ(Sorted(LIBRARY_ROWS), VariableRows(path));
    EXPECT_EQ(CString(L"Die Gruppe [Motor O\u00b4Neil] existiert bereits in der Bibliothek."),
              CCanExfImport::GetMessage(CCanExfImport::GROUP_EXISTS, group, nullptr));
}

TEST_F(CanExfImport, FilesThatAreNoLibraryChangeNothing)
{
    TempDir scratch;
    const CString missing = scratch.File(L"fehlt.exf");
    EXPECT_EQ(CCanExfImport::UNREADABLE, CCanExfImport::Import(library, missing));
    UINT icon = 0;
    EXPECT_EQ(CString(L"Die angegebene Datei ist keine g\u00fcltige CAN-Bibliothek."),
              CCanExfImport::GetMessage(CCanExfImport::UNREADABLE, L"", &icon));
    EXPECT_EQ((UINT)MB_ICONEXCLAMATION, icon);
    EXPECT_EQ(CCanExfImport::NOT_LIBRARY, CCanExfImport::Import(library, Fixture(L"wrong_root.exf")));
    // Plain XML reads as no XML after deciphering.
    EXPECT_EQ(CCanExfImport::NOT_LIBRARY, CCanExfImport::Import(library, Fixture(L"library.xml")));
    // An empty text means that the dialog shows no message for this result.
    EXPECT_TRUE(CCanExfImport::GetMessage(CCanExfImport::NOT_LIBRARY, L"", nullptr).IsEmpty());
    EXPECT_EQ(Sorted({"Version|1|DB-Version"}), PropertyRows(path));
    EXPECT_EQ(V(), VariableRows(path));
}

// Stands outside the fixture class, whose SetUp would open a library.
TEST(CanExfImportClosed, WithoutAnOpenLibraryNothingIsImported)
{
    CCanLibrary library;
    EXPECT_EQ(CCanExfImport::NO_LIBRARY, CCanExfImport::Import(library, Fixture(L"library.exf")));
}
