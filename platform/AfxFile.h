// Files of the platform layer: CFile on the Win32 file API with wide paths,
// and its exception. The open flags and seek origins keep MFC's numeric
// values, because callers pass them as numbers (0x8040, 0x9001, ...).
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxException.h"
#include "AfxString.h"

struct CFileStatus;

class PLATFORM_API CFileException : public CException
{
public:
    enum
    {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr);
    // Fills in cause, system error and file name and rebuilds the message.
    void Set(int cause, LONG osError, LPCWSTR fileName);
    static int OsErrorToException(LONG osError);
    LPCWSTR GetClassName() const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] PLATFORM_API void AFXAPI AfxThrowFileException(int cause, LONG osError = -1,
                                                             LPCWSTR fileName = nullptr);

class PLATFORM_API CFile : public CObject
{
public:
    enum OpenFlags
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000
    };
    enum Attribute
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition
    {
        begin = 0,
        current = 1,
        end = 2
    };

    CFile();
    // Opens at once; a failure raises CFileException.
    CFile(LPCWSTR path, UINT flags);
    virtual ~CFile();

    // FALSE on failure; the reason goes to error when one is given.
    virtual BOOL Open(LPCWSTR path, UINT flags, CFileException* error = nullptr);
    // Read and write errors after a successful open raise CFileException.
    virtual void Close();
    void Abort(); // closes without raising
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    operator HANDLE() const { return m_hFile; }
    LPCWSTR GetClassName() const override;

    static void PASCAL Rename(LPCWSTR oldName, LPCWSTR newName);
    static void PASCAL Remove(LPCWSTR fileName);
    // FALSE when the file or folder cannot be asked (AfxFileStatus.cpp).
    static BOOL PASCAL GetStatus(LPCWSTR fileName, CFileStatus& status);
    // Writes the attributes and the non-zero time stamps; raises
    // CFileException on failure.
    static void PASCAL SetStatus(LPCWSTR fileName, const CFileStatus& status);

    HANDLE m_hFile;

protected:
    CString m_strFileName;

private:
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
};
