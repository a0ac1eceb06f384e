/*
 * Buffers bytes on their way to a CFile and offers the same path to COM writers as an IStream.
 * CArchiveStream passes its bytes to CArchive::Write, which fills the buffer and empties it into
 * the file through Flush when it is full and more bytes come. Errors travel as CException pointers
 * inside the archive, and the stream turns them into HRESULTs. The file must outlive the archive
 * unless Close or Abort has detached it.
 */
#include "AfxArchive.h"
#include <string.h>

// ---------------------------------------------------------------------------
// CArchive

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : m_pFile(file), m_nMode(mode), m_lpBufStart((BYTE*)buffer), m_nBufSize(bufferSize > 0 ? (UINT)bufferSize : 4096),
      m_nUsed(0), m_bUserBuf(buffer != nullptr), m_bFailed(false)
{
    // Raised before the buffer is allocated, because no destructor runs for an object whose
    // constructor fails.
    if (mode & load)
        AfxThrowNotSupportedException();
    if (!m_lpBufStart)
        m_lpBufStart = new BYTE[m_nBufSize];
}

CArchive::~CArchive()
{
    if (m_pFile && !m_bFailed && !(m_nMode & bNoFlushOnDelete)) {
        // An exception must not leave a destructor, so a failure is dropped here; a caller who has
        // to know calls Close first.
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
}

void CArchive::Write(const void* data, UINT count)
{
    if (!m_pFile || m_bFailed)
        AfxThrowFileException(CFileException::genericException);
    const BYTE* from = (const BYTE*)data;
    while (count > 0) {
        // A buffer that is just full waits for the next byte. With 4096 bytes of buffer, writes of
        // 1 and 4096 copy 4095, flush, and leave 1 waiting.
        if (m_nUsed == m_nBufSize)
            Flush();
        UINT n = m_nBufSize - m_nUsed < count ? m_nBufSize - m_nUsed : count;
        memcpy(m_lpBufStart + m_nUsed, from, n);
        m_nUsed += n;
        from += n;
        count -= n;
    }
}

// After a failed write the archive has lost bytes: every later write and
// flush fails as well, so that nobody takes a gap for success.
void CArchive::Flush()
{
    if (m_bFailed)
        AfxThrowFileException(CFileException::genericException);
    if (m_pFile && m_nUsed > 0) {
        UINT n = m_nUsed;
        m_nUsed = 0;
        try {
            m_pFile->Write(m_lpBufStart, n);
        } catch (CException*) {
            m_bFailed = true;
            throw;
        }
    }
}

void CArchive::Close()
{
    // If the flush raises, the file stays attached and the archive stays failed until Abort.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_nUsed = 0;
    // Write still raises afterwards because there is no file; Flush then does nothing.
    m_bFailed = false;
    m_pFile = nullptr;
}

// ---------------------------------------------------------------------------
// CArchiveStream

CArchiveStream::CArchiveStream(CArchive* archive) : m_pArchive(archive), m_nRef(1), m_nWritten(0) {}

HRESULT STDMETHODCALLTYPE CArchiveStream::QueryInterface(REFIID riid, void** out)
{
    if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
        *out = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CArchiveStream::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }
ULONG STDMETHODCALLTYPE CArchiveStream::Release() { return (ULONG)InterlockedDecrement(&m_nRef); }

HRESULT STDMETHODCALLTYPE CArchiveStream::Read(void*, ULONG, ULONG* read)
{
    if (read)
        *read = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Write(const void* data, ULONG count, ULONG* written)
{
    // Stays zero on failure, even when part of the data reached the file.
    if (written)
        *written = 0;
    // A null pointer is accepted with a count of zero.
    if (!m_pArchive || (!data && count))
        return STG_E_INVALIDPOINTER;
    try {
        m_pArchive->Write(data, count);
    } catch (CException* e) {
        e->Delete();
        return STG_E_WRITEFAULT;
    }
    // Counts the bytes the archive took, including those still in its buffer; Seek and Stat report
    // this number.
    m_nWritten += count;
    if (written)
        *written = count;
    return S_OK;
}

// Writers only ask where they are; moving would have to undo buffered bytes.
HRESULT STDMETHODCALLTYPE CArchiveStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    if (move.QuadPart != 0 || origin != STREAM_SEEK_CUR)
        return STG_E_INVALIDFUNCTION;
    if (position)
        position->QuadPart = m_nWritten;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CArchiveStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Commit(DWORD)
{
    if (!m_pArchive)
        return E_UNEXPECTED;
    try {
        m_pArchive->Flush();
    } catch (CException* e) {
        e->Delete();
        return STG_E_WRITEFAULT;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Revert() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CArchiveStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    // The zeroed name pointer leaves the caller nothing to free.
    memset(stat, 0, sizeof(*stat));
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = m_nWritten;
    stat->grfMode = STGM_WRITE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Clone(IStream** stream)
{
    if (stream)
        *stream = nullptr;
    return E_NOTIMPL;
}
