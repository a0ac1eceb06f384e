// CXFile: wrapper around one CFile with typed reads and writes (machine byte
// order, no padding), 8-bit strings and lines, byte sequences, whole-file
// copies and comparisons, log lines and a numbered error text. Every
// operation is safe without an open file and then returns its neutral value.
#pragma once
#include "CmnDefs.h"

class CMN_API CXFile
{
public:
    CXFile();
    // A copy takes the error text but never the open file: two wrappers
    // owning one CFile would close it twice.
    CXFile(const CXFile& other);
    CXFile& operator=(const CXFile& other);
    ~CXFile();

    // Open, close and state.
    bool Open(CString path, UINT flags);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    CString GetLastError(); // hands out the error text and empties it
    CFile* GetFile() { return m_pFile; }

    // Typed values; a short read consumes what it got and gives 0.
    unsigned char ReadByte();
    void WriteByte(unsigned char value);
    unsigned short ReadWORD();
    void WriteWORD(unsigned short value);
    int ReadInt(); // two bytes, signed
    unsigned long ReadDWORD();
    void WriteDWORD(unsigned long value);
    unsigned long long ReadUll();
    void WriteUll(unsigned long long value);
    float ReadFloat();
    void WriteFloat(float value);
    // The date's double; a short read keeps the bytes it got, and the
    // result is always valid (the status is not stored).
    COleDateTime ReadDateTime();
    void WriteDateTime(const COleDateTime& value);

    int Read(void* buffer, int count);
    bool ReadBuffer(unsigned char* buffer, int count);
    bool Write(void* buffer, int count);
    void WriteBuffer(unsigned char* buffer, int count);

    // 8-bit strings and lines.
    void WriteString(CString text);
    CString ReadString();
    void WriteLine(CString text);
    CString ReadLine(bool trim = false, bool* endOfFile = nullptr, char endChar = 13);
    void ReadTextFile(CString& text);
    void WriteLogFile(CString text, int indent = 0, bool timeStamp = true);

    // Byte sequences: count, then that many int arguments (low byte counts).
    void WriteSequence(int count, ...);
    bool ReadSequence(int count, ...);

    // Position.
    void Seek(long long offset, UINT from);
    void SeekToBegin();
    void SeekToEnd();
    unsigned long long GetLength();
    unsigned long long GetPosition();

    // Whole-file operations on the open file.
    bool CopyFrom(CString source);
    bool CopyTo(CString target);
    bool IsEqualTo(CString other);
    bool CreateFileIfNotExists(CString path, bool keepOpen);
    CString CreateTempFile(int number, CString prefix, CString extension);

    // File-system helpers.
    static bool IsFileAccessable(CString path);
    static bool CreatePath(CString path);
    static bool Exists(CString path);
    static bool Copy(CString source, CString target);
    static bool Compare(CString first, CString second);
    static bool Rename(CString from, CString to);
    static bool Delete(CString path);
    static unsigned long long GetFileLength(CString path);

    // Path parts (text only; XFileSystem.cpp).
    static CString GetFilePath(CString path);
    static CString GetFileName(CString path);
    static CString GetFileExt(CString path);
    static CString GetFileTitle(CString path);
    CString CreatePathName(CString folder, CString name, CString extension);
    static void CorrectFileName(CString& name);

    // Files in use, attributes, times, icons and version records.
    static bool IsOpen(CString path);
    static void SetHidden(CString path, bool hidden);
    static bool GetHidden(CString path);
    static void SetReadOnly(CString path, bool readOnly);
    static bool GetReadOnly(CString path);
    // which: 1 creation, 2 last write, anything else last access.
    static COleDateTime GetFileTime(CString path, int which);
    static HICON GetFileIcon(CString path);
    // The file version w.x.y.z comes out reversed: a = z, b = y, c = x, d = w.
    static void GetVersionInfo(CString path, WORD* a, WORD* b, WORD* c, WORD* d, HINSTANCE module = nullptr);
    static bool LocateFile(CString pattern, CString& found);

    // Folder trees.
    static int CollectFiles(CString pattern, CStringArray& list, bool recursive, bool clear);
    static int CopyFolder(CString source, CString target, CString pattern, bool recursive, bool* ok = nullptr,
                          CStringArray* copied = nullptr);

    // Writes one complete new file (created or emptied), flushed to disk
    // before it is closed; false when any byte could not be written.
    typedef bool (*PFN_WRITENEWFILE)(const CString& path, const BYTE* data, size_t length);
    static bool WriteNewFile(const CString& path, const BYTE* data, size_t length);
    // The one "write beside, flush, move over" save: the bytes go to a new
    // file beside path (through writer, null: WriteNewFile), which then takes
    // path's place in one step, so that a failure or a power cut leaves the
    // old or the new file whole. With a backup path, the previous file (when
    // there is one) becomes the backup, without being copied where the file
    // system allows. False, path unchanged and nothing left behind, on any
    // failure of the new file; a failed backup does not stop the save.
    static bool SaveReplacing(const CString& path, const BYTE* data, size_t length,
                              const CString& backupPath = CString(), PFN_WRITENEWFILE writer = nullptr);
    // The same save for content that is made piece by piece (a large image
    // need not exist in memory as a whole): content hands every piece, in
    // order, to the sink it is given and returns false when it fails.
    class CMN_API CSink
    {
    public:
        virtual ~CSink() {}
        // False when the bytes could not be written; content then stops.
        virtual bool Write(const BYTE* data, size_t length) = 0;
    };
    typedef bool (*PFN_WRITECONTENT)(void* context, CSink& sink);
    static bool SaveReplacing(const CString& path, PFN_WRITECONTENT content, void* context,
                              const CString& backupPath = CString());
    // Removes what saves of path (and of its backup path) by processes that
    // run no more left beside them, as an ended program does; the files of a
    // running process stay. SaveReplacing does it first.
    static void RemoveSaveLeftovers(const CString& path, const CString& backupPath = CString());
    // The system's error code of the last write of this thread that failed
    // (WriteNewFile, SaveReplacing, a file's write): a caller that sees a
    // save fail asks whether the disk was full. 0 when none failed since
    // ClearLastWriteError.
    static DWORD GetLastWriteError();
    static void ClearLastWriteError();
    static bool IsDiskFullError(DWORD code) { return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL; }
    // The shell's dialogs. GetLoadSaveFile: open dialog when open is set;
    // the chosen path, empty on cancel. GetPathName: save dialog when save
    // is set (the opposite sense); true with the path on confirmation.
    static CString GetLoadSaveFile(bool open, CString defaultExtension, CString fileName, CString filter,
                                   DWORD flags, CWnd* parent = nullptr);
    static bool GetPathName(bool save, CString filter, CString& path, CString defaultExtension = CString(),
                            CString fileName = CString(), CWnd* parent = nullptr);
    // The folder browser; false without a parent window or on cancel.
    bool BrowsePath(CString& path, CWnd* parent, CString title);

protected:
    bool Error(CString text, int code);

private:
    // Reads exactly count bytes when it can; returns the number read.
    int _I_Read(void* buffer, int count);
    bool _I_Write(const void* buffer, int count);
    static std::string _I_ToAnsi(const CString& text);
    static bool _I_IsFolder(const CString& path);
    static void _I_SetAttribute(const CString& path, BYTE bit, bool on);
    static bool _I_GetAttribute(const CString& path, BYTE bit);
    static bool _I_CopyFolder(CString source, CString target, const CString& pattern, bool recursive,
                              CStringArray* copied);

    CFile* m_pFile;
    CString m_strLastError;
};
