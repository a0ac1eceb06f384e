/*
 * Wraps WinINet handles in objects that close them on destruction and turn failed opening,
 * sending, reading and writing into thrown exceptions. A session opens a connection, the
 * connection opens a request file, and the file sends the request and reads the answer. A body
 * goes out whole through SendRequest, or in parts through SendRequestEx, Write and finally
 * EndRequest. A context value passed along the way ends up in the exception. Adding headers and
 * asking for the status report failure by their result instead.
 */
#include "AfxInet.h"
#include <stdio.h>

CInternetException::CInternetException(DWORD error) : m_dwError(error), m_dwContext(0)
{
    // The text is sought in wininet.dll, which holds the messages for WinINet's own codes, then in
    // the system's table. If neither knows the code, the number itself becomes the text.
    wchar_t text[256] = L"";
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, GetModuleHandleW(L"wininet.dll"),
                             error, 0, text, 256, nullptr);
    if (n == 0)
        n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 256,
                           nullptr);
    if (n == 0)
        _snwprintf(text, 255, L"Internet error %lu", (unsigned long)error);
    // System messages end in a line break, which is cut here. After the numbered fallback n is
    // still 0, so that text stays as it is.
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n'))
        text[--n] = 0;
    SetMessage(text);
}

void AFXAPI AfxThrowInternetException(DWORD_PTR context, DWORD error)
{
    // Read before the allocation below, which could change the thread's last error.
    if (error == 0)
        error = GetLastError();
    CInternetException* e = new CInternetException(error);
    e->m_dwContext = context;
    // Thrown by pointer: a handler catches CInternetException* or a base pointer and has to
    // release the object.
    throw e;
}

// ---- session -------------------------------------------------------------------------------------------------------

CInternetSession::CInternetSession(LPCWSTR agent, DWORD_PTR context, DWORD accessType, LPCWSTR proxyName,
                                   LPCWSTR proxyBypass, DWORD flags)
    : m_dwContext(context)
{
    m_hSession = InternetOpenW(agent && *agent ? agent : nullptr, accessType, proxyName, proxyBypass, flags);
    if (!m_hSession)
        AfxThrowInternetException(context);
}

CInternetSession::~CInternetSession() { Close(); }

void CInternetSession::Close()
{
    // Clearing the handle lets the destructor run after an explicit Close without closing twice.
    if (m_hSession) {
        InternetCloseHandle(m_hSession);
        m_hSession = nullptr;
    }
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                                                     LPCWSTR password)
{
    // Empty user and password texts are passed as null, the same as leaving them out.
    HINTERNET h = InternetConnectW(m_hSession, server, port, user && *user ? user : nullptr,
                                   password && *password ? password : nullptr, INTERNET_SERVICE_HTTP, 0, m_dwContext);
    if (!h)
        AfxThrowInternetException(m_dwContext);
    return new CHttpConnection(h, m_dwContext);
}

// ---- connection ----------------------------------------------------------------------------------------------------

CHttpConnection::CHttpConnection(HINTERNET connection, DWORD_PTR context)
    : m_hConnection(connection), m_dwContext(context)
{
}

CHttpConnection::~CHttpConnection() { Close(); }

void CHttpConnection::Close()
{
    if (m_hConnection) {
        InternetCloseHandle(m_hConnection);
        m_hConnection = nullptr;
    }
}

CHttpFile* CHttpConnection::OpenRequest(LPCWSTR verb, LPCWSTR objectName, LPCWSTR referer, DWORD_PTR context,
                                        LPCWSTR* acceptTypes, LPCWSTR version, DWORD flags)
{
    HINTERNET h = HttpOpenRequestW(m_hConnection, verb, objectName, version && *version ? version : nullptr, referer,
                                   acceptTypes, flags, context);
    if (!h)
        AfxThrowInternetException(context);
    return new CHttpFile(h, context);
}

// ---- files ---------------------------------------------------------------------------------------------------------

CInternetFile::CInternetFile(HINTERNET file, DWORD_PTR context) : m_hFile(file), m_dwContext(context) {}

CInternetFile::~CInternetFile() { Close(); }

void CInternetFile::Close()
{
    if (m_hFile) {
        InternetCloseHandle(m_hFile);
        m_hFile = nullptr;
    }
}

// InternetReadFile may deliver less than asked, so the loop goes on until the buffer is full or a
// successful call yields 0 bytes. With count 1000 and pieces of 600 and 150 before the end, the
// result is 750. On an error the count reached so far is lost to the caller.
UINT CInternetFile::Read(void* buffer, UINT count)
{
    UINT total = 0;
    while (total < count) {
        DWORD got = 0;
        if (!InternetReadFile(m_hFile, (BYTE*)buffer + total, count - total, &got))
            AfxThrowInternetException(m_dwContext);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void CInternetFile::Write(const void* buffer, UINT count)
{
    UINT total = 0;
    while (total < count) {
        DWORD put = 0;
        // Success with 0 bytes taken counts as failure; otherwise the loop would never end.
        if (!InternetWriteFile(m_hFile, (const BYTE*)buffer + total, count - total, &put) || put == 0)
            AfxThrowInternetException(m_dwContext);
        total += put;
    }
}

CHttpFile::CHttpFile(HINTERNET file, DWORD_PTR context) : CInternetFile(file, context) {}

BOOL CHttpFile::AddRequestHeaders(LPCWSTR headers, DWORD flags, int length)
{
    // The default length -1 becomes 0xFFFFFFFF, which makes WinINet measure the zero-terminated
    // text itself.
    return HttpAddRequestHeadersW(m_hFile, headers, (DWORD)length, flags);
}

BOOL CHttpFile::AddRequestHeaders(const CString& headers, DWORD flags)
{
    return AddRequestHeaders((LPCWSTR)headers, flags, headers.GetLength());
}

BOOL CHttpFile::SendRequest(LPCWSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength)
{
    // An HTTP error status such as 404 does not throw; the caller learns of it from
    // QueryInfoStatusCode.
    if (!HttpSendRequestW(m_hFile, headers, headersLength, optional, optionalLength))
        AfxThrowInternetException(m_dwContext);
    return TRUE;
}

BOOL CHttpFile::SendRequestEx(DWORD totalLength, DWORD flags, DWORD_PTR context)
{
    INTERNET_BUFFERSW buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    buffers.dwBufferTotal = totalLength;
    // The exception carries the context passed to this call, 1 by default, not the one stored in
    // the file.
    if (!HttpSendRequestExW(m_hFile, &buffers, nullptr, flags, context))
        AfxThrowInternetException(context);
    return TRUE;
}

BOOL CHttpFile::EndRequest(DWORD flags, LPINTERNET_BUFFERSW buffers, DWORD_PTR context)
{
    if (!HttpEndRequestW(m_hFile, buffers, flags, context))
        AfxThrowInternetException(context);
    return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const
{
    // With the number flag WinINet writes a DWORD rather than text, so size is that of the DWORD.
    DWORD size = sizeof(status);
    return HttpQueryInfoW(m_hFile, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
}
