/*
 * Links a back end to its surroundings: log text goes to the dialog's window, questions go to the
 * host's callback and message boxes get the dialog as owner.
 */
#include "ProgrammerBase.h"

CProgrammerBase::CProgrammerBase(CWnd* dialog, PROGRAMMER_SOFT_DATA* entry, PROGRAMMER_CALLBACK callback,
                                 void* user)
    : m_pDialog(dialog), m_pData(entry), m_nResultCode(0), m_bRunning(0), m_bValid(0), m_hOutputRead(nullptr),
      m_hOutputWrite(nullptr), m_ProcessInfo(), m_pCallback(callback), m_pUser(user)
{
}

CProgrammerBase::~CProgrammerBase() = default;

HWND CProgrammerBase::I_DialogWindow() const
{
    return m_pDialog ? m_pDialog->GetSafeHwnd() : nullptr;
}

void CProgrammerBase::Log(CString text)
{
    // Looked up for each line; without a window the text is dropped.
    HWND window = I_DialogWindow();
    if (window)
        ::SendMessageW(window, WM_PROGRAMMER_LOG, 0, (LPARAM)&text);
}

void CProgrammerBase::LogDone()
{
    Log(L"Done.");
}

bool CProgrammerBase::I_Ask(ProgrammerCallbackType type, void* data)
{
    // Without a callback data stays as the caller set it.
    return m_pCallback ? m_pCallback(type, m_pUser, data) : false;
}

int CProgrammerBase::I_Box(LPCWSTR text, LPCWSTR caption, UINT type)
{
    return ::MessageBoxW(I_DialogWindow(), text, caption ? caption : AfxGetAppName(), type);
}
