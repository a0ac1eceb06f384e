// CNoxFile: the framework's file and folder helper on one runtime file
// stream, with 8-bit paths: typed reads and writes (machine byte order), an
// optional read cache that holds a small file in memory, a directory search
// with its current entry, recursive listings, folder creation and deletion,
// file copies and comparisons, attributes, time stamps, a folder browser and
// the XML entity encoder of the workbook writer.
#pragma once
#include "NoxArray.h"
#include "NoxString.h"
#include "NoxTime.h"
#include <stdio.h>

class CMN_API CNoxFile : public CNoxObject
{
public:
    CNoxFile();
    // A copy takes the search folder and the path text only, never the open
    // stream, the search or the cache: two helpers would close them twice.
    CNoxFile(const CNoxFile& other);
    CNoxFile& operator=(const CNoxFile& other);
    ~CNoxFile();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    // Open and close. A read-only open below cacheLimit bytes (any size when
    // negative) reads the whole file into memory.
    bool OpenExisting(char* path, bool read, bool write, bool binary, int cacheLimit);
    // The encoding name is taken as a statement about the bytes the caller
    // writes: the stream is then binary, so they reach the file unchanged.
    bool Create(char* path, bool binary, CNoxString encoding);
    void Close();
    bool IsOpen() const { return m_pStream != nullptr; }
    bool IsCached() const { return m_pCache != nullptr && m_nCachePos >= 0; }

    // Reading; each gives its neutral value on a short read or when closed.
    unsigned int Read(void* buffer, int count);
    unsigned char ReadByte();
    unsigned short ReadWord();
    unsigned long ReadDWord();
    float ReadFloat();
    double ReadDouble();
    CNoxTime ReadNoxTime();
    CNoxString ReadAsString();
    CNoxString ReadLine();
    bool CompareRead(void* data, int count);

    // Writing; true when every byte was written.
    bool Write(void* buffer, int count);
    bool WriteByte(unsigned char value);
    bool WriteWord(unsigned short value);
    bool WriteDWord(unsigned long value);
    bool WriteDouble(double value);
    bool WriteNoxTime(CNoxTime value);
    bool WriteString(CNoxString text, bool encode);
    bool WriteLine(CNoxString text);

    // Position and length.
    unsigned long long GetLength();
    bool SeekToBegin();
    bool SeekToEnd();
    bool SeekPosition(long long position);
    bool Seek(long long offset, int origin);
    static unsigned long long GetLengthDirect(char* path);

    // Path parts.
    static CNoxString GetFilePath(CNoxString path, bool terminate);
    static CNoxString GetFileName(CNoxString path);
    static CNoxString GetFileTitle(CNoxString path);
    static CNoxString GetFileExt(CNoxString path);
    static void TerminatePath(CNoxString& path);

    // Files and folders.
    static bool GetFileAccessable(CNoxString path);
    static bool Delete(CNoxString path);
    static bool Rename(CNoxString from, CNoxString to);
    static bool Copy(CNoxString source, CNoxString target);
    static bool Compare(CNoxString first, CNoxString second);
    static bool SetHidden(CNoxString path, bool on);
    static bool SetArchive(CNoxString path, bool on);
    static bool SetReadOnly(CNoxString path, bool on);
    static bool GetHidden(CNoxString path);
    static bool GetArchive(CNoxString path);
    static bool GetReadOnly(CNoxString path);
    static CNoxTime GetTimeStamp_LastAccessed(char* path);
    static CNoxTime GetTimeStamp_LastModified(char* path);
    static CNoxTime GetTimeStamp_Creation(char* path);
    static bool CreatePath(CNoxString path);
    bool DeletePath(CNoxString folder);
    CNoxString CreateTempFile(int number, CNoxString prefix, CNoxString extension);
    static bool BrowsePath(CNoxString& path, HWND parent, CNoxString title);
    static CNoxString XmlEncode(CNoxString text, bool markup);

    // Directory search.
    bool FindFile(CNoxString pattern);
    bool FindNext();
    void EndFind();
    bool GetFindDirectory();
    bool GetFindHidden();
    bool GetFindArchive();
    bool GetFindReadOnly();
    unsigned long long GetFindSize();
    CNoxString GetFindName();
    CNoxString GetFindPath();
    CNoxString GetFindPathName();
    int FindFilesInDirectory(CNoxString folder, CNoxArray<CNoxString, const CNoxString&>& list, bool recursive,
                             CNoxString filter, CNoxString skipFolders, int maxCount);
    int FindFoldersInDirectory(CNoxString folder, CNoxArray<CNoxString, const CNoxString&>& list, bool recursive);

private:
    static int CALLBACK BrowseCallbackProc(HWND window, UINT message, LPARAM param, LPARAM data);
    unsigned int _I_Read(void* buffer, unsigned int count);
    void _I_FreeCache();
    void _I_ClearEntry();
    static bool _I_SetAttribute(const CNoxString& path, DWORD bit, bool on);
    static bool _I_GetAttribute(const CNoxString& path, DWORD bit);
    static CNoxTime _I_TimeStamp(char* path, int which);

    FILE* m_pStream;
    unsigned long long m_nCachedLength;
    HANDLE m_hFind;
    WIN32_FIND_DATAA m_FindData;
    CNoxString m_strPath;
    CNoxString m_strFindPath;
    int m_nCachePos;
    BYTE* m_pCache;
};
