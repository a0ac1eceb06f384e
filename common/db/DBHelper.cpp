// SQL literals of the ODBC front end.
#include "DBHelper.h"

CString DBHelper::MakeDate(COleDateTime date, bool /*endOfDay*/)
{
    // Null and invalid dates both end here, so the Format below never sees fields without meaning.
    if (date.GetStatus() != COleDateTime::valid)
        return L"0000-01-01";
    CString text;
    text.Format(L"%.4d-%.2d-%.2d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

CString DBHelper::MakeDateTime(COleDateTime date, bool endOfDay, bool startOfDay)
{
    if (date.GetStatus() != COleDateTime::valid)
        return L"0000-01-01 00:00:00";
    int year = date.GetYear(), month = date.GetMonth(), day = date.GetDay();
    int hour = date.GetHour(), minute = date.GetMinute(), second = date.GetSecond();
    // endOfDay wins when both flags are set: 14:30:05 becomes 23:59:59, with startOfDay alone
    // 00:00:00, and with neither it stays.
    if (endOfDay) {
        hour = 23;
        minute = 59;
        second = 59;
    } else if (startOfDay) {
        hour = minute = second = 0;
    }
    CString text;
    text.Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", year, month, day, hour, minute, second);
    return text;
}

// Changes text in place, so a second call escapes again: O'Neil becomes O''Neil, then O''''Neil.
void DBHelper::DBString(CString& text, bool wildcards, CString dbType)
{
    text.Replace(L"'", L"''");
    if (wildcards)
        text.Replace(L'*', L'%');
    if (dbType == L"Y")
        text.Replace(L"\\", L"\\\\");
}

CString DBHelper::DBString(CString& text, CString dbType)
{
    // The caller's string is changed too; the return value only allows use inside an expression.
    DBString(text, false, dbType);
    return text;
}

void DBHelper::DBPath(CString& path)
{
    path.Replace(L"\\", L"\\\\");
}

CString DBHelper::BuildFromUnixTime(CString expression, bool milliseconds)
{
    // The format is the server's: four-digit year, 24-hour clock, minutes.
    CString text = L"FROM_UNIXTIME(";
    text += expression;
    if (milliseconds)
        text += L" / 1000";
    // Appended rather than passed through Format, which would take the percent signs for its own
    // fields.
    text += L", '%Y-%m-%d %H:%i:%s')";
    return text;
}

CString DBHelper::BuildToUnixTime(COleDateTime date, bool seconds)
{
    // Both flags are false so that the time of day is kept.
    CString literal = MakeDateTime(date, false, false);
    CString text;
    if (seconds)
        text.Format(L"UNIX_TIMESTAMP(%s)", literal.GetString());
    else
        text.Format(L"(UNIX_TIMESTAMP(%s) * 1000)", literal.GetString());
    return text;
}
