// CQorZipArchive: the zip archives of the workbook reader and writer, on
// zlib's raw deflate and inflate. Writes stored-free archives of deflated
// members (central directory, no data descriptors); reads stored and
// deflated members, with or without data descriptors, through the central
// directory. Member names are checked before they become paths, and a
// member's unpacked size is capped.
#pragma once
#include "CmnDefs.h"
#include <stdio.h>
#include <string>
#include <vector>

class CMN_API CQorZipArchive
{
public:
    CQorZipArchive();
    ~CQorZipArchive();
    CQorZipArchive(const CQorZipArchive&) = delete;
    CQorZipArchive& operator=(const CQorZipArchive&) = delete;

    // ---- writing --------------------------------------------------------
    // Creates the archive (an existing file is replaced).
    bool Create(CString path);
    // Adds the bytes, deflate-compressed, under the member name; a
    // backslash in the name becomes "/".
    bool AddData(const void* data, size_t length, CString memberName);
    bool AddFile(CString diskPath, CString memberName);

    // ---- reading --------------------------------------------------------
    // False for a file that is not a zip archive (or one with a damaged
    // central directory).
    bool Open(CString path);
    int GetMemberCount() const { return (int)m_Members.size(); }
    CString GetMemberName(int index) const;
    unsigned long long GetMemberSize(int index) const;
    // Unpacks a member into memory; false when it is damaged, of an unknown
    // method, or larger than the cap.
    bool ReadMember(int index, std::string& bytes);
    void SetBaseFolder(CString folder);
    // Unpacks a member into a file named relative to the base folder; names
    // that are absolute, hold a drive or climb with ".." are refused.
    bool ExtractMember(int index, CString relativeName);
    void SetMaxMemberSize(unsigned long long bytes) { m_nMaxMemberSize = bytes; }
    static bool IsSafeMemberName(const CString& name);

    // Writes the central directory of a created archive; false when any
    // write of the archive failed. Ends reading as well.
    bool Close();

    static const unsigned long long kDefaultMaxMemberSize = 256ULL * 1024 * 1024;

private:
    struct MEMBER
    {
        std::string name; // as stored
        bool utf8 = false;
        unsigned short method = 0;
        unsigned short flags = 0;
        unsigned short time = 0;
        unsigned short date = 0;
        unsigned long crc = 0;
        unsigned long long packedSize = 0;
        unsigned long long size = 0;
        unsigned long long offset = 0; // of the local header
    };

    bool _I_Write(const void* data, size_t length);
    bool _I_ReadAt(unsigned long long offset, void* buffer, size_t length);

    FILE* m_pFile;
    bool m_bWriting;
    bool m_bWriteFailed;
    unsigned long long m_nWritten;
    std::vector<MEMBER> m_Members;
    CString m_strBaseFolder;
    unsigned long long m_nMaxMemberSize;
};
