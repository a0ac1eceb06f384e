/*
 * Wraps the system's open and save dialogs around one OPENFILENAMEW structure, m_ofn. The
 * constructor points it at buffers inside the object, DoModal completes it and shows the dialog,
 * and the getters split the path left in the name buffer. Callers may adjust m_ofn between
 * construction and DoModal.
 */
#include "AfxFileDialog.h"
#include <string>

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL)
    : m_bOpenFileDialog(openFileDialog), m_pParent(parent)
{
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileName[0] = 0;
    m_szFileTitle[0] = 0;
    if (fileName)
        lstrcpynW(m_szFileName, fileName, (int)(sizeof(m_szFileName) / sizeof(wchar_t)));
    if (defaultExtension)
        m_strDefaultExtension = defaultExtension;
    if (filter) {
        m_Filter = filter;
        // The system expects zero-separated pairs ended by an extra zero: "Text|*.txt" becomes
        // "Text", zero, "*.txt", then the two zeros appended below.
        for (wchar_t& c : m_Filter)
            if (c == L'|')
                c = L'\0';
        m_Filter.push_back(L'\0');
        m_Filter.push_back(L'\0');
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = (DWORD)(sizeof(m_szFileName) / sizeof(wchar_t));
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.nFilterIndex = 1;
}

CFileDialog::~CFileDialog() {}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = m_pParent ? m_pParent->GetSafeHwnd() : ::GetActiveWindow();
    m_ofn.lpstrDefExt = m_strDefaultExtension.IsEmpty() ? nullptr : m_strDefaultExtension.GetString();
    // Filter and name buffer may have been moved or replaced through m_ofn.
    m_ofn.lpstrFilter = m_Filter.empty() ? m_ofn.lpstrFilter : m_Filter.c_str();
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    // A failure of the system dialog also gives IDCANCEL, just like the user cancelling.
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile ? CString(m_ofn.lpstrFile) : CString(); }

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind(L'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    // Searching the name alone keeps dots in folder names out: "C:\a.b\readme" has no extension,
    // and "x.tar.gz" gives "gz".
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
