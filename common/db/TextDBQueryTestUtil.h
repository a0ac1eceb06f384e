// Test-only helpers of the insert, condition and select tests: an open
// scratch database and readers of stored values and result rows.
#pragma once
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace dbtest {

// The engine with its query internals reachable from the tests.
class CQueryProbe : public CTextDBProbe
{
public:
    using CTextDB::GetCondition;
    using CTextDB::GetDefinitionValue;
    using CTextDB::GetMatchConditionLines;
    using CTextDB::IsMatching;
    using CTextDB::StampTable;
};

// The field texts of the current result, fields joined by "|", rows ended
// by ";"; the result is used up.
inline CString ResultText(CTextDB& db)
{
    CStringArray names;
    db.GetResultFieldNames(&names);
    CString out;
    while (db.HasData()) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            out += (i ? L"|" : L"") + db.GetField(names[i]);
        out += L";";
        db.NextDataSet();
    }
    return out;
}

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Path = m_Dir.File(L"query.db");
        ASSERT_TRUE(m_Db.CreateDB(m_Path));
        ASSERT_TRUE(m_Db.OpenDB(m_Path, false));
    }

    void Run(const CString& statement)
    {
        ASSERT_TRUE(m_Db.SQL(statement)) << statement.ToNarrow() << ": " << LastErrorText(m_Db).ToNarrow();
    }

    // The statement fails with the code and, when given, the exact text.
    void ExpectError(const CString& statement, DWORD code, LPCWSTR text = nullptr)
    {
        m_Db.ClearError();
        EXPECT_FALSE(m_Db.SQL(statement)) << statement.ToNarrow();
        EXPECT_EQ(code, m_Db.GetLastError(nullptr)) << statement.ToNarrow();
        if (text) {
            EXPECT_EQ(CString(text), LastErrorText(m_Db)) << statement.ToNarrow();
        }
    }

    CTextDB::FDB_TABLEITEMDESC* Column(LPCWSTR table, LPCWSTR column)
    {
        return m_Db.GetRefRow(CString(column), m_Db.GetRefTable(CString(table)));
    }

    // The stored bytes of one value, over its recorded length.
    std::string Stored(LPCWSTR table, LPCWSTR column, int row)
    {
        CTextDB::FDB_TABLEITEMDESC* c = Column(table, column);
        if (!c || row >= c->GetCount())
            return "<none>";
        return std::string((const char*)c->GetValue(row), c->GetLength(row));
    }

    CString Rows() { return ResultText(m_Db); }

    CString Query(const CString& statement)
    {
        if (!m_Db.SQL(statement))
            return L"<error " + CString(std::to_wstring(m_Db.GetLastError(nullptr))) + L">";
        return Rows();
    }

    TempDir m_Dir;
    CString m_Path;
    CQueryProbe m_Db;
};

template <typename T> std::string Raw(T value)
{
    return std::string((const char*)&value, sizeof(value));
}

} // namespace dbtest
