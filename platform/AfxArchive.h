// CArchive for storing over a CFile, with its buffer, and CArchiveStream,
// the IStream through which COM objects write into such an archive. Only
// the storing side: nothing in the system loads through an archive.
#pragma once
#include "AfxDefs.h"
#include "AfxFile.h"
#include <objidl.h>

class PLATFORM_API CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    // Only store is supported; a load archive raises CNotSupportedException.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    // Flushes what is buffered (unless bNoFlushOnDelete) without raising.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // Write and Flush raise CFileException when the file refuses the bytes,
    // and again on every later call.
    void Write(const void* data, UINT count);
    void Flush();
    // Flushes and detaches from the file (which stays open).
    void Close();
    // Detaches without writing what is buffered.
    void Abort();

    BOOL IsStoring() const { return TRUE; }
    BOOL IsLoading() const { return FALSE; }
    CFile* GetFile() const { return m_pFile; }

    CFile* m_pFile;

private:
    UINT m_nMode;
    BYTE* m_lpBufStart;
    UINT m_nBufSize;
    UINT m_nUsed;
    bool m_bUserBuf;
    bool m_bFailed;
};

// An IStream over an archive; it lives as long as the archive, on the
// caller's stack (AddRef and Release do not free it). Failed writes answer
// STG_E_WRITEFAULT instead of raising.
class PLATFORM_API CArchiveStream : public IStream
{
public:
    explicit CArchiveStream(CArchive* archive);
    virtual ~CArchiveStream() {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** stream) override;

    CArchive* m_pArchive;

private:
    LONG m_nRef;
    ULONGLONG m_nWritten;
};
