/*
 * Shows a message box captioned with the program's file name without folder and extension:
 * "C:\Tools\Viewer.exe" gives "Viewer".
 */
#include "AfxMessageBox.h"

int AFXAPI AfxMessageBox(LPCWSTR text, UINT type, UINT /*helpId*/)
{
    wchar_t path[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* title = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            title = p + 1;
    wchar_t caption[MAX_PATH] = {0};
    lstrcpynW(caption, title, MAX_PATH);
    // Searching backwards cuts only the last extension: "Viewer.v2.exe" becomes "Viewer.v2".
    for (wchar_t* p = caption + lstrlenW(caption); p > caption; --p)
        if (p[-1] == L'.') {
            p[-1] = 0;
            break;
        }
    return MessageBoxW(GetActiveWindow(), text ? text : L"", caption, type);
}
