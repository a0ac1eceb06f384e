// CBlacklist: a list of texts kept in a file with the time of the last
// write, read back without the entries that have become too old. One line
// per entry: "YYYY-MM-DD HH:mm:ss>entry\r\n" in code page 1252.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CBlacklist
{
public:
    // Replaces the list by the file's entries; with maxAgeDays above 0 the
    // entries older than that many whole days are dropped. Returns the count.
    static int Read(CString path, CNoxArray<CString, const CString&>& list, int maxAgeDays);
    // Every entry stamped with the current time.
    static bool Write(CString path, CNoxArray<CString, const CString&>& list);
};
