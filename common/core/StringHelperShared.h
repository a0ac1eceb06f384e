// Small helpers shared by the CStringHelper sources (not exported).
#pragma once
#include "CmnDefs.h"

namespace StringHelperShared {

inline CString Upper(CString s) { s.MakeUpper(); return s; }
inline CString Lower(CString s) { s.MakeLower(); return s; }

inline bool InSet(wchar_t c, const wchar_t* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

} // namespace StringHelperShared
