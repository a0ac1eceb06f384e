/*
 * Each public getter passes one CSIDL folder id to GetCommonPath, which asks the shell for the
 * path and turns a failure into an empty string.
 */
#include "CmnPch.h"
#include "CommonPaths.h"
#include <shlobj.h>

CString CCommonPaths::GetMyDocuments()
{
    return GetCommonPath(CSIDL_PERSONAL);
}

CString CCommonPaths::GetMyPictures()
{
    return GetCommonPath(CSIDL_MYPICTURES);
}

CString CCommonPaths::GetCommonAppData()
{
    return GetCommonPath(CSIDL_COMMON_APPDATA);
}

CString CCommonPaths::GetCommonAppDocuments()
{
    return GetCommonPath(CSIDL_COMMON_DOCUMENTS);
}

CString CCommonPaths::GetCommonPath(int folderId)
{
    wchar_t buffer[MAX_PATH + 1] = {0};
    if (FAILED(SHGetFolderPathW(nullptr, folderId | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return CString();
    CString path = buffer;
    // Without this check the index of the last character would be -1.
    if (path.IsEmpty())
        return path;
    if (path[path.GetLength() - 1] != L'\\')
        path += L'\\';
    return path;
}
