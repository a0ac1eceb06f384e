// File status and directory search of the platform layer: CTime (only as far
// as the file status needs it), CFileStatus with CFile::GetStatus/SetStatus,
// and CFileFind.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxString.h"
#include <commdlg.h> // its GetFileTitle macro renames the member consistently

// A point in time as seconds since 1970-01-01 00:00:00 UTC.
class PLATFORM_API CTime
{
public:
    CTime() : m_time(0) {}
    CTime(__time64_t time) : m_time(time) {}
    CTime(const FILETIME& fileTime); // a UTC file time
    __time64_t GetTime() const { return m_time; }
    // The time in the local time zone.
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    // The time as a UTC file time.
    bool GetAsFileTime(FILETIME& fileTime) const;
    bool operator==(const CTime& other) const { return m_time == other.m_time; }
    bool operator!=(const CTime& other) const { return m_time != other.m_time; }

private:
    __time64_t m_time;
};

struct CFileStatus
{
    CTime m_ctime;        // creation
    CTime m_mtime;        // last write
    CTime m_atime;        // last access
    ULONGLONG m_size;
    BYTE m_attribute;     // CFile::Attribute bits
    BYTE m_padding;
    WCHAR m_szFullName[MAX_PATH];
};

// Search of a folder by a wildcard pattern. As in MFC, FindFile starts the
// search and FindNextFile moves to each match in turn: its result says
// whether a further match follows, the current one stays readable.
class PLATFORM_API CFileFind : public CObject
{
public:
    CFileFind();
    virtual ~CFileFind();

    virtual BOOL FindFile(LPCWSTR pattern = nullptr, DWORD unused = 0);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const;
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsReparsePoint() const { return MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT); }
    virtual BOOL MatchesMask(DWORD mask) const;
    LPCWSTR GetClassName() const override;

private:
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    HANDLE m_hFind;
    bool m_bHaveFound; // m_found holds the current match
    bool m_bHaveNext;  // m_next holds the match after it
    WIN32_FIND_DATAW m_found;
    WIN32_FIND_DATAW m_next;
    CString m_strRoot; // folder of the pattern, without a trailing backslash
};
