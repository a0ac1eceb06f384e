// Test-only helpers of bus_tests: scratch folders, fixtures, libraries
// written row by row, and a library that records its statements.
#pragma once
#include "CanLibrary.h"
#include "CoreTestUtil.h"
#include "TextDB.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace bustest {

class TempDir : public coretest::TempDir
{
public:
    TempDir() : coretest::TempDir(L"kelmio_bus") {}
};

inline CString Fixture(LPCWSTR name)
{
    return CString(KELMIO_TESTDATA "/bus/") + name;
}

inline std::string Narrow(const CString& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

// Records every statement; the one beginning with failOn (when set) fails
// without reaching the database.
class CRecordingLibrary : public CCanLibrary
{
public:
    std::vector<CString> statements;
    CString failOn;

protected:
    bool Run(const CString& statement) override
    {
        statements.push_back(statement);
        if (!failOn.IsEmpty() && statement.Left(failOn.GetLength()) == failOn)
            return false;
        return CCanLibrary::Run(statement);
    }
};

// A database file written statement by statement (for files the system
// would not write itself).
inline bool WriteDatabase(const CString& path, std::initializer_list<LPCWSTR> statements)
{
    CTextDB db;
    if (!db.CreateDB(path) || !db.OpenDB(path, false))
        return false;
    for (LPCWSTR statement : statements)
        if (!db.SQL(statement)) {
            db.CloseDB();
            return false;
        }
    bool ok = db.SQL(L"commit");
    db.CloseDB();
    return ok;
}

// The rows of a select on a library file, "|" between columns, each row
// one element, sorted (read with an engine of its own, not through CCanLibrary).
inline std::vector<std::string> Rows(const CString& path, const CString& select, std::initializer_list<LPCWSTR> columns)
{
    std::vector<std::string> rows;
    CTextDB db;
    if (!db.OpenDB(path, true)) {
        rows.push_back("<not open>");
        return rows;
    }
    if (!db.SQL(select)) {
        rows.push_back("<failed>");
    } else {
        for (bool row = db.HasData(); row; row = db.NextDataSet()) {
            CString line;
            bool first = true;
            for (LPCWSTR column : columns) {
                line += (first ? L"" : L"|") + db.GetField(column);
                first = false;
            }
            rows.push_back(Narrow(line));
        }
    }
    db.CloseDB();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Expected rows in the order Rows gives them.
inline std::vector<std::string> Sorted(std::vector<std::string> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

inline std::vector<std::string> VariableRows(const CString& path)
{
    return Rows(path, L"select Library, VarName, Direction, MsgID, Offset, Length, Extended from tCanLib",
                {L"Library", L"VarName", L"Direction", L"MsgID", L"Offset", L"Length", L"Extended"});
}

inline std::vector<std::string> PropertyRows(const CString& path)
{
    return Rows(path, L"select Property, Value, ExtraInfo from tProperties", {L"Property", L"Value", L"ExtraInfo"});
}

inline CCanLibrary::VARIABLE Variable(LPCWSTR name, bool isTx, DWORD id, int offset, int length, bool extended)
{
    CCanLibrary::VARIABLE v;
    v.VarName = name;
    v.IsTx = isTx;
    v.MsgID = id;
    v.Offset = offset;
    v.Length = length;
    v.Extended = extended;
    return v;
}

} // namespace bustest
