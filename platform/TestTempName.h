// A file name in the temporary folder that carries the test program's
// process id, so that parallel runs of the platform tests keep apart.
#pragma once
#include "Afx.h"

inline CString TestTempName(LPCWSTR tag, LPCWSTR name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    CString path;
    path.Format(L"%skelmio_%s_%lu_%s", base, tag, GetCurrentProcessId(), name);
    return path;
}
