/*
 * Holds one message text per exception in a fixed buffer and hands it out by copy or in a message
 * box. The constructors fill the buffer through SetMessage or leave it empty, and an empty buffer
 * counts as having no message. The throw helpers allocate with new, so the catcher ends the
 * object's life with Delete and must not touch it afterwards.
 */
#include "AfxException.h"

CException::CException() { m_szMessage[0] = 0; }
CException::CException(LPCWSTR message) { SetMessage(message); }
CException::~CException() {}

void CException::SetMessage(LPCWSTR message)
{
    m_szMessage[0] = 0;
    if (message)
        lstrcpynW(m_szMessage, message, (int)(sizeof(m_szMessage) / sizeof(m_szMessage[0])));
}

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    // Emptied before the message is checked, so a caller that ignores FALSE finds an empty string
    // instead of old buffer contents.
    buffer[0] = 0;
    if (!m_szMessage[0])
        return FALSE;
    lstrcpynW(buffer, m_szMessage, (int)maxChars);
    return TRUE;
}

int CException::ReportError(UINT type, UINT) const
{
    wchar_t text[1024];
    if (!GetErrorMessage(text, 1024))
        lstrcpyW(text, L"Unbekannter Fehler");
    return MessageBoxW(nullptr, text, nullptr, type);
}

void CException::Delete() { delete this; }

CInvalidArgException::CInvalidArgException() : CException(L"Ungültiges Argument.") {}
CInvalidArgException::CInvalidArgException(LPCWSTR message) : CException(message) {}
CMemoryException::CMemoryException() : CException(L"Nicht genügend Arbeitsspeicher.") {}
CNotSupportedException::CNotSupportedException() : CException(L"Nicht unterstützter Vorgang.") {}

void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AFXAPI AfxThrowInvalidArgException(LPCWSTR message) { throw new CInvalidArgException(message); }
void AFXAPI AfxThrowMemoryException() { throw new CMemoryException(); }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException(); }
