// Exceptions of the platform layer. As in MFC they are thrown as pointers,
// caught as pointers, read with GetErrorMessage and freed with Delete.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"

class PLATFORM_API CException : public CObject
{
public:
    CException();
    virtual ~CException();
    // Copies the message (at most maxChars - 1 characters and a zero) into
    // buffer; FALSE when there is no message.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const;
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
    void Delete();

protected:
    explicit CException(LPCWSTR message);
    void SetMessage(LPCWSTR message);
    wchar_t m_szMessage[256];
};

class PLATFORM_API CInvalidArgException : public CException
{
public:
    CInvalidArgException();
    explicit CInvalidArgException(LPCWSTR message);
};

class PLATFORM_API CMemoryException : public CException
{
public:
    CMemoryException();
};

class PLATFORM_API CNotSupportedException : public CException
{
public:
    CNotSupportedException();
};

[[noreturn]] PLATFORM_API void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] PLATFORM_API void AFXAPI AfxThrowInvalidArgException(LPCWSTR message);
[[noreturn]] PLATFORM_API void AFXAPI AfxThrowMemoryException();
[[noreturn]] PLATFORM_API void AFXAPI AfxThrowNotSupportedException();
