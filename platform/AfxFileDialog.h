// The common file dialog (open and save) of the platform layer: MFC's
// CFileDialog as far as the system uses it. Filters come in MFC's form,
// "description|pattern|...||".
#pragma once
#include "AfxWin.h"
#include <commdlg.h>

class PLATFORM_API CFileDialog : public CCmdTarget
{
public:
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog();

    // IDOK when the user chose a file, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAMEW m_ofn;

private:
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    BOOL m_bOpenFileDialog;
    CString m_strDefaultExtension;
    std::wstring m_Filter; // with the zero separators the system wants
    wchar_t m_szFileName[MAX_PATH * 4];
    wchar_t m_szFileTitle[MAX_PATH];
    CWnd* m_pParent;
};
