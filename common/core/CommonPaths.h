// The user's and the machine's standard folders, each ending with a
// backslash and created when missing; empty when the system has none.
#pragma once
#include "CmnDefs.h"

class CMN_API CCommonPaths
{
public:
    static CString GetMyDocuments();
    static CString GetMyPictures();
    static CString GetCommonAppData();
    static CString GetCommonAppDocuments();

private:
    static CString GetCommonPath(int folderId);
};
