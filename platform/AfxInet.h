// Internet classes of the platform layer on WinINet: a session, an HTTP
// connection and the request file. As in MFC, failures of opening and
// sending are thrown as CInternetException pointers.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxException.h"
#include "AfxString.h"
#include <wininet.h>

#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG

class PLATFORM_API CInternetException : public CException
{
public:
    explicit CInternetException(DWORD error);
    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

[[noreturn]] PLATFORM_API void AFXAPI AfxThrowInternetException(DWORD_PTR context, DWORD error = 0);

class CHttpConnection;
class CFtpConnection;

class PLATFORM_API CInternetSession : public CObject
{
public:
    CInternetSession(LPCWSTR agent = nullptr, DWORD_PTR context = 1, DWORD accessType = PRE_CONFIG_INTERNET_ACCESS,
                     LPCWSTR proxyName = nullptr, LPCWSTR proxyBypass = nullptr, DWORD flags = 0);
    ~CInternetSession() override;
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // The connection belongs to the caller (delete it after Close).
    CHttpConnection* GetHttpConnection(LPCWSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                       LPCWSTR user = nullptr, LPCWSTR password = nullptr);
    // The FTP connection belongs to the caller as well (AfxFtp.cpp).
    CFtpConnection* GetFtpConnection(LPCWSTR server, LPCWSTR user = nullptr, LPCWSTR password = nullptr,
                                     INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER, BOOL passive = FALSE);
    void Close();
    operator HINTERNET() const { return m_hSession; }
    DWORD_PTR GetContext() const { return m_dwContext; }

protected:
    HINTERNET m_hSession;
    DWORD_PTR m_dwContext;
};

class PLATFORM_API CInternetFile : public CObject
{
public:
    CInternetFile(HINTERNET file, DWORD_PTR context);
    ~CInternetFile() override;
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;

    // Fills the buffer unless the end comes first: a short count means the end.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual void Close();
    operator HINTERNET() const { return m_hFile; }

protected:
    HINTERNET m_hFile;
    DWORD_PTR m_dwContext;
};

class PLATFORM_API CHttpFile : public CInternetFile
{
public:
    CHttpFile(HINTERNET file, DWORD_PTR context);

    BOOL AddRequestHeaders(LPCWSTR headers, DWORD flags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int length = -1);
    BOOL AddRequestHeaders(const CString& headers, DWORD flags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    BOOL SendRequest(LPCWSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
                     DWORD optionalLength = 0);
    BOOL SendRequestEx(DWORD totalLength, DWORD flags = HSR_INITIATE, DWORD_PTR context = 1);
    BOOL EndRequest(DWORD flags = 0, LPINTERNET_BUFFERSW buffers = nullptr, DWORD_PTR context = 1);
    BOOL QueryInfoStatusCode(DWORD& status) const;
};

class PLATFORM_API CHttpConnection : public CObject
{
public:
    CHttpConnection(HINTERNET connection, DWORD_PTR context);
    ~CHttpConnection() override;
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    // The file belongs to the caller (delete it after Close). An empty
    // version text asks for the default version.
    CHttpFile* OpenRequest(LPCWSTR verb, LPCWSTR objectName, LPCWSTR referer = nullptr, DWORD_PTR context = 1,
                           LPCWSTR* acceptTypes = nullptr, LPCWSTR version = nullptr,
                           DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
    void Close();
    operator HINTERNET() const { return m_hConnection; }

protected:
    HINTERNET m_hConnection;
    DWORD_PTR m_dwContext;
};

// The FTP classes beside these.
#include "AfxFtp.h"
