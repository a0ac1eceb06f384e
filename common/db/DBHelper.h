// DBHelper: builders of SQL literals for statements of the ODBC front end.
#pragma once
#include "CmnDefs.h"

class CMN_API DBHelper
{
public:
    static CString MakeDate(COleDateTime date, bool endOfDay);
    static CString MakeDateTime(COleDateTime date, bool endOfDay, bool startOfDay);
    // In place: quotes doubled, "*" as "%" with wildcards, backslashes
    // doubled for the dialect "Y".
    static void DBString(CString& text, bool wildcards, CString dbType);
    static CString DBString(CString& text, CString dbType);
    static void DBPath(CString& path);
    static CString BuildFromUnixTime(CString expression, bool milliseconds);
    static CString BuildToUnixTime(COleDateTime date, bool seconds);
};
