// Test-only helpers of db_tests: the core test helpers (scratch folders,
// whole-file reads and writes that bypass the engine), fixtures and probes.
#pragma once
#include "CoreTestUtil.h"
#include "TextDB.h"
#include <string>

namespace dbtest {

// The shared scratch folder, named apart from those of core_tests.
class TempDir : public coretest::TempDir
{
public:
    TempDir() : coretest::TempDir(L"kelmio_db") {}
};

using coretest::Bytes;
using coretest::ReadAll;
using coretest::WriteAll;

inline bool Exists(const CString& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

inline CString Fixture(LPCWSTR name)
{
    return CString(KELMIO_TESTDATA "/db/") + name;
}

inline std::string FixtureBytes(LPCWSTR name)
{
    return ReadAll(Fixture(name));
}

// Engine with its protected state visible to the tests.
class CTextDBProbe : public CTextDB
{
public:
    using CTextDB::m_strErrorSubject;
    using CTextDB::m_strCurrentWord;
    using CTextDB::GetStatement;
    using CTextDB::GetDefinition;
};

inline CString LastErrorText(CTextDB& db)
{
    CString text;
    db.GetLastError(&text);
    return text;
}

// Every table name, then "|" and every column name of that table.
inline CString Catalogue(CTextDB& db)
{
    CString out;
    CStringArray tables;
    db.GetAvailableTables(&tables);
    for (INT_PTR t = 0; t < tables.GetSize(); ++t) {
        if (t)
            out += L";";
        out += tables[t] + L":";
        CStringArray columns;
        db.GetRowsInTable(&columns, tables[t]);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            out += (c ? L"," : L"") + columns[c];
    }
    return out;
}

} // namespace dbtest
