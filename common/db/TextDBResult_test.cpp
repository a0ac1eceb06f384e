#include "TextDB.h"
#include "TextDBQueryTestUtil.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace dbtest;

namespace {

// A database with every kind of value a result hands out: padded
// fixed-length texts, data, unicode, a long text, and the zero values of
// columns an insert left out. Committed, so that a rollback comes back to it.
class TextDBResult : public ::testing::Test
{
public:
    void Open(const CString& path)
    {
        ASSERT_TRUE(m_Db.CreateDB(path));
        ASSERT_TRUE(m_Db.OpenDB(path, false));
        const CString rows[] = {
            L"create table T rows ID number, Name text, Code text fixlength 6, Wide unicode fixlength 4, "
            L"Blob data, Flags dword, Due date, Value float",
            L"insert into T (ID, Name, Code, Wide, Blob, Flags, Due, Value) values "
            L"(1, 'erste Zeile', 'AB', '\\x00e4x', '0102ff', 7, '2027-03-16 10:30:00', 1.5)",
            L"insert into T (ID, Name) values (2, 'nur zwei')",
            L"insert into T (ID, Name, Code, Blob, Flags) values (3, '" + CString(L'x', 300) +
                L"', 'ABCDEF', '00', 5)",
            L"insert into T (ID, Code, Wide, Value) values (4, '\u00c4', 'wxyz', -2.25)",
            L"insert into T (ID, Name, Flags, Due) values (5, 'f\u00fcnf', 7, '1899-12-30 00:00:00')",
            L"commit",
        };
        for (const CString& statement : rows)
            Run(statement);
    }

    void Run(const CString& statement)
    {
        ASSERT_TRUE(m_Db.SQL(statement)) << statement.ToNarrow() << ": " << LastErrorText(m_Db).ToNarrow();
    }

    CString Row()
    {
        CStringArray names;
        m_Db.GetResultFieldNames(&names);
        CString out;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            CString field;
            field.Format(L"%s<%d>", m_Db.GetField(names[i]).GetString(), m_Db.I_GetFieldSize(names[i]));
            out += (i ? L"|" : L"") + field;
        }
        return out;
    }

    // Every field text of the rest of the result with the size of each
    // value, rows ended by ";"; the result is used up.
    CString Rest()
    {
        CString out;
        for (; m_Db.HasData(); m_Db.NextDataSet())
            out += Row() + L";";
        return out;
    }

    TempDir m_Dir;
    CTextDB m_Db;
};

} // namespace

// A result is read out of the table's own values; whatever a statement does
// to the table after the query, the rows not read yet come out as they were
// when the query ran, with their sizes, and a row already passed stays gone.
TEST_F(TextDBResult, RowsStayAsQueriedWhateverChangesTheTableAfterwards)
{
    struct CASE
    {
        const char* what;
        std::function<void(TextDBResult&)> change;
    };
    const CASE changes[] = {
        {"update", [](TextDBResult& t) { t.Run(L"update table T set Name = 'neu', Code = 'Z', Blob = 'ee' where ID > 0"); }},
        {"update of one row", [](TextDBResult& t) { t.Run(L"update table T set Value = 9 where ID = 4"); }},
        {"delete", [](TextDBResult& t) { t.Run(L"delete from T where ID > 1"); }},
        {"insert", [](TextDBResult& t) {
             for (int i = 0; i < 50; ++i)
                 t.Run(L"insert into T (ID, Name) values (9, 'viel mehr Text als vorher')");
         }},
        {"alter remove", [](TextDBResult& t) { t.Run(L"alter table T remove Name, Wide"); }},
        {"alter insert", [](TextDBResult& t) { t.Run(L"alter table T insert Extra word"); }},
        {"drop", [](TextDBResult& t) { t.Run(L"drop table T"); }},
        {"rollback", [](TextDBResult& t) {
             t.Run(L"delete from T where ID = 2");
             t.Run(L"rollback");
         }},
        {"order row", [](TextDBResult& t) { t.Run(L"order row ID from T begin 100"); }},
        {"table changed directly", [](TextDBResult& t) {
             CTextDB::FDB_TABLEINFO* table = t.m_Db.GetRefTable(CString(L"T"));
             ASSERT_NE(nullptr, table);
             table->RemoveRow(2);
             table->GetColumn(1)->SetValue(0, (const BYTE*)"kurz", 5);
         }},
    };
    const wchar_t* const queries[] = {
        L"select * from T",
        L"select * from T order by Flags, Name desc",
        L"select Name, ID, Name from T where ID <> 3",
        L"select distinct Flags from T",
    };
    int n = 0;
    for (const wchar_t* query : queries) {
        const std::string q = CString(query).ToNarrow();
        // The rows as the query gives them with nothing changed.
        CString path;
        path.Format(L"result%d.db", n++);
        Open(m_Dir.File(path));
        ASSERT_TRUE(m_Db.SQL(query)) << q;
        const CString first = Row();
        ASSERT_TRUE(m_Db.NextDataSet()) << q;
        const CString expected = Rest();
        ASSERT_TRUE(m_Db.CloseDB());
        for (const CASE& c : changes) {
            path.Format(L"result%d.db", n++);
            Open(m_Dir.File(path));
            ASSERT_TRUE(m_Db.SQL(query)) << q;
            EXPECT_EQ(first, Row()) << q;
            const int count = m_Db.GetDatasetCount();
            ASSERT_TRUE(m_Db.NextDataSet());
            c.change(*this);
            EXPECT_EQ(count - 1, m_Db.GetDatasetCount()) << q << " / " << c.what;
            EXPECT_EQ(expected, Rest()) << q << " / " << c.what;
            ASSERT_TRUE(m_Db.CloseDB());
        }
    }
}

// What the result hands out for each kind of value: the text, the size and
// the bytes behind the value, which a caller reads at full width.
TEST_F(TextDBResult, ValuesKeepTheirSizesAndPadding)
{
    Open(m_Dir.File(L"values.db"));
    ASSERT_TRUE(m_Db.SQL(L"select * from T where ID = 2"));
    EXPECT_EQ(CString(L"2<8>|nur zwei<9>|<6>|<8>|00<1>|0<4>|0.000000<8>|0.000000<8>"), Row());
    // An omitted fixed-length text is its zero value of the fixed length,
    // and terminated behind it.
    const BYTE* code = (const BYTE*)m_Db.GetDataPointer(L"Code");
    ASSERT_NE(nullptr, code);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, code[i]) << i;
    ASSERT_TRUE(m_Db.SQL(L"select Code, Wide, Name from T where ID = 4"));
    EXPECT_EQ(CString(L"\u00c4<7>|wxyz<10>|<1>"), Row());
    const wchar_t* wide = (const wchar_t*)m_Db.GetDataPointer(L"Wide");
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(0, wide[4]);
    ASSERT_TRUE(m_Db.SQL(L"select Name from T where ID = 3"));
    EXPECT_EQ(CString(L'x', 300) + L"<301>", Row());
}
