// CFBF_Reader: the top-level streams of a compound file (the OLE2
// structured storage format) with their bytes, read through the Windows
// structured-storage interface. Storages are not entered.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

struct CFBF_ReaderStream
{
    CString name;
    int kind = 0;         // 1 for a stream
    BYTE* data = nullptr; // owned by the reader
    DWORD size = 0;
};

class CMN_API CFBF_Reader : public CNoxArray<CFBF_ReaderStream>
{
public:
    typedef CFBF_ReaderStream STREAM;
    // A stream never takes more than the memory file's limit.
    enum { MAX_STREAM_SIZE = 104857600 };

    CFBF_Reader() {}
    // Copies own duplicates of every data block.
    CFBF_Reader(const CFBF_Reader& other);
    CFBF_Reader& operator=(const CFBF_Reader& other);
    ~CFBF_Reader();

    void Reset();
    // Replaces the list by the file's non-empty top-level streams; false
    // when the file cannot be opened as a compound file or listed, and for
    // a file whose sector chains or directory tree run in a circle (checked
    // before the file is opened as a structured storage).
    bool ReadMsgFile(CString path);
    int GetStramCount() { return GetSize(); }
    STREAM* GetStream(int index) { return GetPtrAt(index); }
};
