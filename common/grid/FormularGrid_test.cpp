// The form grid on a hidden owner: the cells a script builds, loading
// through the query callback (one query per database and table, the first
// matching filter), change tracking, saving through the SQL callbacks with
// what they refuse, pictures, and the click actions. Messages only.
#include "GridTestUtil.h"
#include "FormularGrid.h"
#include "DBResultTable.h"
#include "ScreenBmpTestUtil.h"
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Text(const CString& s)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)s, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

// The owner's side: what the form asked for, and the rows it answers with.
struct Owner
{
    std::vector<std::string> queries;    // "db|fields|table|condition"
    std::vector<std::string> statements; // "db|statement[|value...]"
    std::vector<std::string> actions;
    std::vector<CString> row;            // the values of the next query's row
    bool queryAnswer = true;
    bool sqlAnswer = true;
};

// Logs the request first, then builds an answer of the shape the form expects: columns named
// FLDCNT_n as in the field list, and one row at most.
bool Query(CFormularGrid*, CDBResultTable* table, CString database, void* user)
{
    Owner* o = (Owner*)user;
    o->queries.push_back(Text(database + L"|" + table->GetQueryFields() + L"|" + table->GetQueryTable() + L"|" +
                              table->GetQueryCondition()));
    CString fields = table->GetQueryFields();
    // One column more than there are commas: "F1 as FLDCNT_0, F2 as FLDCNT_1" has one comma and
    // gives two. Field names in the test scripts must therefore contain no comma themselves.
    int columns = fields.IsEmpty() ? 0 : 1;
    for (int i = 0; i < fields.GetLength(); ++i)
        columns += fields[i] == L',';
    for (int c = 0; c < columns; ++c) {
        CString name;
        name.Format(L"FLDCNT_%d", c);
        table->AddCol(name);
    }
    if (!o->row.empty()) {
        table->InsertRow();
        for (int c = 0; c < columns && c < (int)o->row.size(); ++c)
            table->SetValue(c, 0, o->row[(size_t)c]);
    }
    return o->queryAnswer;
}

bool Sql(CFormularGrid*, CString statement, CString database, void* user)
{
    Owner* o = (Owner*)user;
    o->statements.push_back(Text(database + L"|" + statement));
    return o->sqlAnswer;
}

// Puts the values behind the statement in the order they arrive, which has to be the order of its
// "?" markers.
bool SqlParams(CFormularGrid*, CString statement, CStringArray& values, CString database, void* user)
{
    Owner* o = (Owner*)user;
    CString line = database + L"|" + statement;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        line += L"|" + values[i];
    o->statements.push_back(Text(line));
    return o->sqlAnswer;
}

void Action(CFormularGrid*, CString text, void* user)
{
    ((Owner*)user)->actions.push_back(Text(text));
}

// Collects messages instead of showing them, as a message box would hold up the test until someone
// closed it.
class CTestForm : public CFormularGrid
{
public:
    std::vector<std::string> messages;
    using CFormularGrid::I_ChangeCellContent;

protected:
    void I_ShowMessage(CString text, CString caption, UINT flags) override
    {
        // The flags are appended in hexadecimal: MB_ICONWARNING ends as "|30", MB_ICONERROR as
        // "|10".
        char f[16];
        sprintf(f, "|%X", flags);
        messages.push_back(Text(caption + L"|" + text) + f);
    }
};

// A hidden owner window with a placeholder control on it.
struct Host
{
    // The form keeps a pointer to data for its callbacks, so a Host must stay where it is. The
    // destructor body takes the windows down while all members still exist.
    CWnd owner;
    CWnd placeholder;
    CTestForm form;
    Owner data;
    Host()
    {
        owner.CreateEx(0, nullptr, L"Formular", WS_OVERLAPPEDWINDOW, 0, 0, 700, 500, nullptr, nullptr);
        placeholder.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 690, 490), &owner, 1033);
        form.SetCallbackQuery(Query, &data);
        form.SetCallbackCommandSQL(Sql, &data);
        form.SetCallbackAction(Action, &data);
    }
    ~Host()
    {
        // A build that failed leaves no window to destroy. The form goes before its owner, which
        // would otherwise take it down as a child.
        if (form.GetSafeHwnd())
            form.DestroyWindow();
        owner.DestroyWindow();
    }
    bool Build(const wchar_t* script) { return form.CreateFromScript(&placeholder, 4242, script, false); }
    // The index counts the FIELD blocks in script order from 0, labels and buttons included: in
    // kRecordForm 0 is the label, 1 the edit cell, 2 the check box.
    CFormularGrid::FIELDINFO& Field(int i) { return *form.GetItem(i); }
    // What the user does in a value cell, then the grid's notice of it.
    void Type(int i, const wchar_t* text)
    {
        // The hook receives only the cell's position, so the text has to be in the cell before it
        // is called.
        form.SetCellText(Field(i).x, Field(i).y, text);
        form.GridEditCell(Field(i).x, Field(i).y);
    }
    void Tick(int i, bool on)
    {
        form.SetCheckboxCheck(Field(i).x, Field(i).y, on);
        form.GridClickedCheckbox(Field(i).x, Field(i).y);
    }
};

// Fields F (edit), C (check) and a label of database A, table T; the
// filter selects the record by ID.
const wchar_t* const kRecordForm = L"FIELD\n{\nTYPE = LABLE\nNAME = Werte\nPOS = 1,1\n}\n"
                                   L"FIELD\n{\nTYPE = EDIT\nNAME = Feld\nDB = a\nTABLE = T\nFIELD = F\nPOS = 1,2\n}\n"
                                   L"FIELD\n{\nTYPE = CHECK\nNAME = Ok\nLOV = it's:isn't\nDB = a\nTABLE = T\n"
                                   L"FIELD = C\nPOS = 1,3\n}\n"
                                   L"FILTER\n{\nDB = A\nTABLE = T\nFILTERFIELD = ID\n}\n";

} // namespace

TEST(FormularGridBuild, DeclaredColumnPutsLabelAndValueIntoTheirGridColumns)
{
    Host h;
    ASSERT_TRUE(h.Build(L"NUMDECLARE\n{\nCOL2 = 3\n}\nFIELD\n{\nTYPE = EDIT\nNAME = Nummer\nPOS = COL2,1\n}\n"
                        L"FIELD\n{\nTYPE = EDIT\nNAME = Halb\nPOS = 1,1+\n}\n"));
    EXPECT_FALSE(h.placeholder.IsWindowVisible());
    // COL2 stands for 3, the third label/value pair. Pair n has its label in column 2n - 1 and its
    // value in 2n, here 5 and 6.
    EXPECT_EQ(h.Field(0).x, 6);
    EXPECT_EQ(h.Field(0).y, 1);
    EXPECT_EQ(Text(h.form.GetCellStringQ(5, 1)), "  Nummer:");
    EXPECT_TRUE(h.form.GetCellStyle(6, 1) & QGS_EDIT);
    EXPECT_FALSE(h.form.GetCellStyle(5, 1) & QGS_EDIT);
    EXPECT_EQ(h.form.GetCellWidth(5), 150);
    EXPECT_EQ(h.form.GetCellWidth(6), 120);
    // "1,1+" sits on the spacer line 2.
    EXPECT_EQ(h.Field(1).y, 2);
    EXPECT_EQ(Text(h.form.GetCellStringQ(1, 2)), "  Halb:");
    EXPECT_TRUE(h.form.messages.empty());
}

TEST(FormularGridBuild, ScriptWithoutFieldsFailsAndUndeclaredNamesAreReported)
{
    Host h;
    EXPECT_FALSE(h.Build(L"FILTER\n{\nDB = A\n}\n"));
    EXPECT_FALSE(h.placeholder.IsWindowVisible());
    EXPECT_EQ(h.form.GetSafeHwnd(), nullptr);
    // A failed build leaves the grid usable: the same object builds again here.
    ASSERT_TRUE(h.Build(L"FIELD\n{\nTYPE = EDIT\nPOS = SPALTE,1\n}\n"));
    ASSERT_EQ(h.form.messages.size(), 1u);
    EXPECT_EQ(h.form.messages[0], "Script error|The Numdeclaration for\n\nSPALTE\n\ncould not be found/resolved.|30");
    // The unresolved name is reported but does not stop the build; the field falls back to the
    // first pair, whose value column is 2.
    EXPECT_EQ(h.Field(0).x, 2);
}

TEST(FormularGridLoad, OneQueryPerTableAfterTheFilterHasAValue)
{
    Host h;
    // The combo of table T stands behind the field of table U, which shows that a group is
    // collected over the whole script and not just from neighbours.
    ASSERT_TRUE(h.Build(L"FIELD\n{\nDB = a\nTABLE = T\nFIELD = F1\nPOS = 1,1\n}\n"
                        L"FIELD\n{\nDB = a\nTABLE = T\nFIELD = F2\nPOS = 1,2\n}\n"
                        L"FIELD\n{\nDB = a\nTABLE = U\nFIELD = G\nPOS = 1,3\n}\n"
                        L"FIELD\n{\nTYPE = COMBO\nLOV = A1, B2\nDB = a\nTABLE = T\nFIELD = S\nPOS = 2,1\n}\n"
                        L"FILTER\n{\nDB = a\nTABLE = T\nFILTERFIELD = ID\n}\n"));
    h.data.row = {L"eins", L"zwei", L"D4"};
    h.form.SetValues();
    EXPECT_TRUE(h.data.queries.empty()); // no filter value yet
    h.form.SetFilterValue(L"O'Brien", L"", L"t", L"");
    h.form.SetValues();
    // Table U has no filter: only the group of T is asked for.
    ASSERT_EQ(h.data.queries.size(), 1u);
    // The database name arrives in capitals, the quote in O'Brien is doubled, and the aliases
    // number the columns through the whole group.
    EXPECT_EQ(h.data.queries[0], "A|F1 as FLDCNT_0, F2 as FLDCNT_1, S as FLDCNT_2|T|ID = 'O''Brien'");
    EXPECT_EQ(Text(h.form.GetCellStringQ(h.Field(0).x, h.Field(0).y)), "eins");
    EXPECT_EQ(Text(h.Field(1).value), "zwei");
    // A combo value that is not an entry becomes an extra, selected one.
    CStringArray* entries = h.form.GetCellText(h.Field(3).x, h.Field(3).y);
    ASSERT_EQ(entries->GetSize(), 3);
    EXPECT_EQ(Text(entries->GetAt(2)), "D4");
    EXPECT_EQ(h.form.GetCurSel(h.Field(3).x, h.Field(3).y), 2);
    EXPECT_FALSE(h.form.GetChanged());
}

TEST(FormularGridLoad, FailedQueryStopsWithTheSqlErrorBox)
{
    Host h;
    ASSERT_TRUE(h.Build(kRecordForm));
    h.form.SetFilterValue(L"7", L"A", L"T", L"");
    h.data.row.clear(); // no row
    // The callback still answers true; the missing row alone makes the load fail.
    h.form.SetValues();
    ASSERT_EQ(h.form.messages.size(), 1u);
    // Only the caption, 11 characters with its bar, and the trailing flags are compared; the text
    // between is left open.
    EXPECT_EQ(h.form.messages[0].substr(0, 11), "SQL-Fehler|");
    EXPECT_EQ(h.form.messages[0].substr(h.form.messages[0].size() - 3), "|10");
}

TEST(FormularGridLoad, CheckBoxesTakeOnlyExactPositiveWords)
{
    Host h;
    ASSERT_TRUE(h.Build(kRecordForm));
    h.form.SetFilterValue(L"7", L"", L"", L"");
    // Case does not matter, a leading space does. The positive words come first, so the later
    // cases also show that loading clears a box that was set.
    struct Case { const wchar_t* value; bool checked; } cases[] = {
        {L"Ja", true}, {L"1", true}, {L"TRUE", true}, {L" yes", false}, {L"nein", false}, {L"", false}};
    for (const Case& c : cases) {
        h.data.row = {L"x", c.value};
        h.form.SetValues();
        EXPECT_EQ(h.form.GetCheckboxCheck(h.Field(2).x, h.Field(2).y), c.checked) << Text(c.value);
    }
}

TEST(FormularGridSave, ChangedFieldGivesTheUpdateAndAllSavedIsTrue)
{
    Host h;
    ASSERT_TRUE(h.Build(kRecordForm));
    h.form.SetFilterValue(L"7", L"", L"", L"");
    h.data.row = {L"alt", L"0"};
    h.form.SetValues();
    // Nothing changed: nothing to save, and that is no failure.
    EXPECT_TRUE(h.form.UpdateChanges());
    EXPECT_TRUE(h.data.statements.empty());
    h.Type(1, L"it's");
    EXPECT_TRUE(h.form.GetChanged(1));
    EXPECT_FALSE(h.form.GetChanged(0));
    // A label and an unchanged check box beside the one changed field.
    EXPECT_TRUE(h.form.UpdateChanges());
    ASSERT_EQ(h.data.statements.size(), 1u);
    EXPECT_EQ(h.data.statements[0], "A|update T set F = 'it''s' where ID = '7'");
    // A failed save of a changed field is the one false.
    h.data.sqlAnswer = false;
    // Nothing was typed since the last save, so this false relies on the field still counting as
    // changed after a successful one.
    EXPECT_FALSE(h.form.UpdateChanges());
    // Asked for alone, a field with nothing to save gives false, whereas the call over all fields
    // passes it over.
    EXPECT_FALSE(h.form.UpdateChanges(0)); // the label itself has nothing to save
}

TEST(FormularGridSave, ClearingABoxLoadedSetIsSavedWithItsQuotedText)
{
    Host h;
    ASSERT_TRUE(h.Build(kRecordForm));
    h.form.SetFilterValue(L"7", L"", L"", L"");
    // The box is set by the positive word "1" but written back from LOV, whose part after the
    // colon, isn't, stands for cleared.
    h.data.row = {L"alt", L"1"};
    h.form.SetValues();
    ASSERT_TRUE(h.form.GetCheckboxCheck(h.Field(2).x, h.Field(2).y));
    h.Tick(2, false);
    EXPECT_TRUE(h.form.GetChanged(2));
    EXPECT_TRUE(h.form.UpdateChanges());
    ASSERT_EQ(h.data.statements.size(), 1u);
    EXPECT_EQ(h.data.statements[0], "A|update T set C = 'isn''t' where ID = '7'");
}

TEST(FormularGridSave, OddTableNamesAreRefusedAndValuesCanTravelApart)
{
    Host h;
    // The odd table name has a filter of its own, so a missing filter cannot be the reason that it
    // is never queried.
    ASSERT_TRUE(h.Build(L"FIELD\n{\nDB = a\nTABLE = T; drop table X\nFIELD = F\nPOS = 1,1\n}\n"
                        L"FIELD\n{\nDB = a\nTABLE = T\nFIELD = F\nPOS = 1,2\n}\n"
                        L"FILTER\n{\nDB = A\nFILTERFIELD = ID\n}\n"
                        L"FILTER\n{\nDB = A\nTABLE = T; drop table X\nFILTERFIELD = ID\n}\n"
                        L"FILTER\n{\nDB = A\nTABLE = T\nFILTERFIELD = ID\n}\n"));
    h.form.SetFilterValue(L"7", L"", L"", L"");
    h.data.row = {L"v"};
    h.form.SetValues();
    // The odd table is never queried.
    ASSERT_EQ(h.data.queries.size(), 1u);
    EXPECT_EQ(h.data.queries[0], "A|F as FLDCNT_0|T|ID = '7'");
    h.Type(0, L"neu");
    EXPECT_FALSE(h.form.UpdateChanges(0));
    EXPECT_TRUE(h.data.statements.empty());
    // With the parameter callback the value is no part of the statement.
    h.form.SetCallbackCommandSQLParams(SqlParams, &h.data);
    // Both SQL callbacks are set now; the single logged statement shows that only the one with
    // parameters was called.
    h.Type(1, L"it's");
    EXPECT_TRUE(h.form.UpdateChanges(1));
    ASSERT_EQ(h.data.statements.size(), 1u);
    // The new value comes first and the filter value second, as the markers do. The quote is not
    // doubled, since the value is no longer part of the SQL text.
    EXPECT_EQ(h.data.statements[0], "A|update T set F = ? where ID = ?|it's|7");
}

TEST(FormularGridPicture, OnlyAPlainFileNameInTheFolderIsLoaded)
{
    // <temp>\formgrid_pics\a\b is the folder; x lies two levels up.
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const CString root = CString(temp) + L"formgrid_pics";
    ::CreateDirectoryW(root, nullptr);
    ::CreateDirectoryW(root + L"\\a", nullptr);
    ::CreateDirectoryW(root + L"\\a\\b", nullptr);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    // This x is a real bitmap, so a field left without a picture below means the name was refused,
    // not that the file could not be read.
    ASSERT_TRUE(SaveBitmapHandleBmp(Text(root + L"\\x").c_str(), bmp));
    ASSERT_TRUE(SaveBitmapHandleBmp(Text(root + L"\\a\\b\\ok.bmp").c_str(), bmp));
    ::DeleteObject(bmp);

    Host h;
    CString script = L"FIELD\n{\nTYPE = BITMAPPATH\nNAME = Bild\nEXTRA = " + root +
                     L"\\a\\b\nDB = a\nTABLE = T\nFIELD = P\nPOS = 1,1\n}\n"
                     L"FILTER\n{\nDB = A\nTABLE = T\nFILTERFIELD = ID\n}\n";
    ASSERT_TRUE(h.Build(script));
    h.form.SetFilterValue(L"7", L"", L"", L"");
    h.data.row = {L"ok.bmp"};
    h.form.SetValues();
    EXPECT_NE(h.Field(0).bitmap, nullptr);
    // From a\b both spellings lead to x in the root folder. The picture of ok.bmp is still loaded
    // at the first one, so the null also shows that the old picture is dropped.
    for (const wchar_t* bad : {L"..\\..\\x", L"../../x"}) {
        h.data.row = {bad};
        h.form.SetValues();
        EXPECT_EQ(h.Field(0).bitmap, nullptr) << Text(bad);
        // The cell has its own pointer to the bitmap, which must be cleared with the field's, or
        // it would point to a picture that is gone.
        EXPECT_EQ(h.form.GetCellPointer(h.Field(0).x, h.Field(0).y)->GetBitmapPointer(), nullptr);
    }
    h.data.row = {root + L"\\x"};
    h.form.SetValues();
    EXPECT_EQ(h.Field(0).bitmap, nullptr);
}

TEST(FormularGridActions, ButtonsAndClicksGoToTheActionCallback)
{
    Host h;
    ASSERT_TRUE(h.Build(L"FIELD\n{\nTYPE = BUTTON\nNAME = Los\nACTION = START\nPOS = 1,1\n}\n"
                        L"FIELD\n{\nTYPE = COMBO\nLOV = a,b\nPOS = 1,2\n}\n"));
    EXPECT_EQ(Text(h.form.GetCellStringQ(1, 1)), "Los");
    EXPECT_TRUE(h.form.GetCellStyle(1, 1) & QGS_BUTTON);
    h.form.CellButton(1, 1);
    h.form.GridLButtonUp(0, CPoint(), 1, 1);
    // A field without ACTION sends a fixed text for the click instead and is remembered by its
    // index, 1.
    h.form.GridLButtonUp(0, CPoint(), h.Field(1).x, h.Field(1).y);
    EXPECT_EQ(h.form.GetActionCallItem(), 1);
    // Reading the item resets it to -1, so a click is reported once.
    EXPECT_EQ(h.form.GetActionCallItem(), -1);
    h.form.GridRButtonUp(0, CPoint(), h.Field(1).x, h.Field(1).y);
    // A click on an empty cell calls no action, which is why the list ends with the one right
    // click.
    h.form.GridRButtonUp(0, CPoint(), 5, 5); // no field there
    EXPECT_EQ(h.form.GetActionCallItem(), -1);
    EXPECT_EQ(h.data.actions, (std::vector<std::string>{"START", "START", "L_BUTTON_CLICK", "R_BUTTON_CLICK"}));
}

// Run by the ctest case FormularSql.Sqlite3: the statements a form writes
// for a record, into a file that sqlite3 then runs on a scratch database.
TEST(FormularSqlFile, WritesTheStatementsOfAChangedRecord)
{
    const char* dir = getenv("KELMIO_FORMSQL_DIR");
    if (!dir)
        GTEST_SKIP() << "run by the ctest case FormularSql.Sqlite3";
    Host h;
    ASSERT_TRUE(h.Build(L"FIELD\n{\nTYPE = LABLE\nNAME = Satz\nPOS = 1,1\n}\n"
                        L"FIELD\n{\nDB = scratch\nTABLE = T\nFIELD = F\nPOS = 1,2\n}\n"
                        L"FIELD\n{\nDB = scratch\nTABLE = T\nFIELD = G\nPOS = 1,3\n}\n"
                        L"FIELD\n{\nTYPE = CHECK\nNAME = Ok\nLOV = it's:isn't\nDB = scratch\nTABLE = T\n"
                        L"FIELD = C\nPOS = 1,4\n}\n"
                        L"FIELD\n{\nDB = scratch\nTABLE = T; drop table X\nFIELD = F\nPOS = 2,1\n}\n"
                        L"FILTER\n{\nDB = SCRATCH\nTABLE = T\nFILTERFIELD = ID\n}\n"
                        L"FILTER\n{\nDB = SCRATCH\nTABLE = T; drop table X\nFILTERFIELD = ID\n}\n"));
    h.form.SetFilterValue(L"O'Brien", L"", L"", L"");
    // The three values go to F, G and C. The word "ja" sets the box, without which clearing it
    // later would be no change.
    h.data.row = {L"alt", L"alt", L"ja"};
    h.form.SetValues();
    h.Type(1, L"it's");
    // The trailing backslash ends up right before the closing quote; SQLite takes it as a plain
    // character, so the literal still ends there.
    h.Type(2, L"C:\\temp\\");
    h.Tick(3, false);
    h.Field(4).value = L"x";
    h.Field(4).changed = true;
    EXPECT_FALSE(h.form.UpdateChanges()); // the refused table
    ASSERT_EQ(h.data.statements.size(), 3u);
    std::ofstream out(std::string(dir) + "\\statements.sql", std::ios::binary);
    // Each entry is "db|statement"; everything after the first bar is written, so a bar inside a
    // value would survive.
    for (const std::string& s : h.data.statements)
        out << s.substr(s.find('|') + 1) << ";\n";
    EXPECT_TRUE(out.good());
}
