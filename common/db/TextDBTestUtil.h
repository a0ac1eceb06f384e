// Test-only helpers of db_tests: scratch folders under the temp folder,
// fixtures, and whole-file reads and writes that bypass the engine.
#pragma once
#include "TextDB.h"
#include <string>

namespace dbtest {

class TempDir
{
public:
    TempDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static unsigned long counter = 0;
        m_Path.Format(L"%skelmio_db_%lu_%lu", base, GetCurrentProcessId(), ++counter);
        CreateDirectoryW(m_Path, nullptr);
    }
    ~TempDir() { RemoveTree(m_Path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    CString File(LPCWSTR name) const { return m_Path + L"\\" + name; }

    static void RemoveTree(const CString& path)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(path + L"\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                CString name = fd.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                CString full = path + L"\\" + name;
                SetFileAttributesW(full, FILE_ATTRIBUTE_NORMAL);
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileW(full);
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(path);
    }

private:
    CString m_Path;
};

inline bool Exists(const CString& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

inline std::string ReadAll(const CString& path)
{
    std::string data;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    char buf[65536];
    DWORD got;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
        data.append(buf, got);
    CloseHandle(h);
    return data;
}

inline bool WriteAll(const CString& path, const std::string& data)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = data.empty() || WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
    CloseHandle(h);
    return ok && put == data.size();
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
