/*
 * Drives PrintDlgW through one PRINTDLGW, which the constructor fills and which then carries the
 * result. DoModal and GetDefaults receive the settings and names as global memory handles, the
 * getters read from them and the destructor frees them. GetDevMode locks the settings on first use
 * and remembers the pointer; both dialog calls drop that lock first, so a pointer taken earlier
 * must not be used after them.
 */
#include "AfxPch.h"
#include "AfxPrintDialog.h"

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : m_pLockedDevMode(nullptr)
{
    memset(&m_pd, 0, sizeof(m_pd));
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_pd.nCopies = 1;
    m_pd.nFromPage = m_pd.nToPage = 0xFFFF;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog()
{
    if (m_pLockedDevMode)
        ::GlobalUnlock(m_pd.hDevMode);
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal()
{
    // The dialog may change or replace the settings block, so it must not stay locked, nor the old
    // pointer remembered.
    if (m_pLockedDevMode) {
        ::GlobalUnlock(m_pd.hDevMode);
        m_pLockedDevMode = nullptr;
    }
    if (!m_pd.hwndOwner)
        m_pd.hwndOwner = ::GetActiveWindow();
    return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    if (m_pLockedDevMode) {
        ::GlobalUnlock(m_pd.hDevMode);
        m_pLockedDevMode = nullptr;
    }
    // PD_RETURNDEFAULT wants no handles coming in.
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    // Restoring the flags removes PD_RETURNDEFAULT, so a later DoModal shows the dialog again. It
    // also discards flags the call itself changed.
    DWORD flags = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    BOOL ok = ::PrintDlgW(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

CString CPrintDialog::I_Name(int which) const
{
    if (!m_pd.hDevNames)
        return CString();
    DEVNAMES* names = (DEVNAMES*)::GlobalLock(m_pd.hDevNames);
    if (!names)
        return CString();
    // DEVNAMES offsets count characters, not bytes, from the start of the block; hence the cast to
    // LPCWSTR before adding.
    WORD offset = which == 0 ? names->wDeviceOffset : which == 1 ? names->wDriverOffset : names->wOutputOffset;
    CString out((LPCWSTR)names + offset);
    ::GlobalUnlock(m_pd.hDevNames);
    return out;
}

CString CPrintDialog::GetDeviceName() const { return I_Name(0); }
CString CPrintDialog::GetDriverName() const { return I_Name(1); }
CString CPrintDialog::GetPortName() const { return I_Name(2); }

LPDEVMODEW CPrintDialog::GetDevMode() const
{
    if (!m_pd.hDevMode)
        return nullptr;
    if (!m_pLockedDevMode)
        m_pLockedDevMode = (LPDEVMODEW)::GlobalLock(m_pd.hDevMode);
    return m_pLockedDevMode;
}

HDC CPrintDialog::GetPrinterDC() const { return m_pd.hDC; }

HDC CPrintDialog::CreatePrinterDC()
{
    CString device = GetDeviceName();
    if (device.IsEmpty())
        return nullptr;
    // The result also stays in m_pd.hDC, where GetPrinterDC finds it; the destructor does not
    // delete it.
    m_pd.hDC = ::CreateDCW(GetDriverName().IsEmpty() ? L"WINSPOOL" : GetDriverName().GetString(), device,
                           nullptr, GetDevMode());
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const
{
    // With this flag the count is read from the printer settings; nCopies serves only when there
    // are none.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        LPDEVMODEW mode = GetDevMode();
        if (mode)
            return mode->dmCopies;
    }
    return m_pd.nCopies;
}

int CPrintDialog::GetFromPage() const { return m_pd.nFromPage; }
int CPrintDialog::GetToPage() const { return m_pd.nToPage; }
