// The print dialog of the platform layer: MFC's CPrintDialog as far as the
// system uses it (the dialog, the default printer, the chosen printer's
// names, settings and device context).
#pragma once
#include "AfxWin.h"
#include "AfxGdi.h"
#include <commdlg.h>

class PLATFORM_API CPrintDialog : public CCmdTarget
{
public:
    CPrintDialog(BOOL printSetupOnly,
                 DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                               PD_NOSELECTION,
                 CWnd* parent = nullptr);
    // Frees the settings and names the dialog handed out; a device context
    // taken with GetPrinterDC belongs to the caller.
    virtual ~CPrintDialog();

    // IDOK when the user confirmed, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    // The default printer without showing anything; false when there is none.
    BOOL GetDefaults();

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // The settings of the chosen printer, locked for the dialog's lifetime.
    LPDEVMODEW GetDevMode() const;
    // The device context the dialog made (PD_RETURNDC), or null.
    HDC GetPrinterDC() const;
    // A new device context for the chosen printer and settings.
    HDC CreatePrinterDC();
    int GetCopies() const;
    int GetFromPage() const;
    int GetToPage() const;
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }

    PRINTDLGW m_pd;

private:
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;
    CString I_Name(int which) const;

    mutable LPDEVMODEW m_pLockedDevMode;
};
