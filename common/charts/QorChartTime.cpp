// The chart's time helpers: 14-digit time stamps YYYYMMDDhhmmss, the time
// range of the X scale and the label format made of runs of the letters
// Y, M, D (date) and h, m, s (time).
#include "CmnPch.h"
#include "QorChart.h"
#include <math.h>

namespace {
bool _I_IsDateLetter(wchar_t c) { return c == L'Y' || c == L'M' || c == L'D'; }
bool _I_IsTimeLetter(wchar_t c) { return c == L'h' || c == L'm' || c == L's'; }

int _I_StampField(const CString& stamp, int at, int len)
{
    return _wtoi(stamp.Mid(at, len).GetString());
}

COleDateTime _I_StampToDate(const CString& stamp)
{
    return COleDateTime(_I_StampField(stamp, 0, 4), _I_StampField(stamp, 4, 2), _I_StampField(stamp, 6, 2),
                        _I_StampField(stamp, 8, 2), _I_StampField(stamp, 10, 2), _I_StampField(stamp, 12, 2));
}
} // namespace

DWORD CQorChart::GetSecondsFromPeriod(CString from, CString to)
{
    COleDateTime a = _I_StampToDate(from), b = _I_StampToDate(to);
    if (a.GetStatus() != COleDateTime::valid || b.GetStatus() != COleDateTime::valid)
        return 0;
    double seconds = (b - a).GetTotalSeconds();
    // Rounded to the nearest second; a negative span wraps as unsigned.
    long long whole = (long long)floor(seconds + 0.5);
    return (DWORD)(unsigned long long)whole;
}

CString CQorChart::FormTime(DWORD seconds)
{
    COleDateTime start = _I_StampToDate(m_TimeFrom);
    double days = seconds / 86400.0;
    if (start.GetStatus() != COleDateTime::valid || days > 3615897.0 || days < -3615897.0)
        return CString();
    COleDateTime t = start + COleDateTimeSpan(days);
    if (t.GetStatus() != COleDateTime::valid)
        return CString();
    CString text;
    text.Format(L"%.4d%.2d%.2d%.2d%.2d%.2d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                t.GetSecond());
    return text;
}

CString CQorChart::GetFormatTime(CString stamp)
{
    CString out;
    int n = m_TimeFormat.GetLength();
    for (int i = 0; i < n;) {
        wchar_t c = m_TimeFormat[i];
        int at = -1, len = 0;
        switch (c) {
        case L'Y': at = 0, len = 4; break;
        case L'M': at = 4, len = 2; break;
        case L'D': at = 6, len = 2; break;
        case L'h': at = 8, len = 2; break;
        case L'm': at = 10, len = 2; break;
        case L's': at = 12, len = 2; break;
        default: break;
        }
        if (at < 0) {
            out += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < n && m_TimeFormat[i + run] == c)
            ++run;
        CString format, number;
        format.Format(L"%%.%dd", run);
        number.Format(format, _I_StampField(stamp, at, len));
        // A run of n letters keeps the last n digits ("YY" of 2001 is 01).
        if (number.GetLength() > run)
            number = number.Right(run);
        out += number;
        i += run;
    }
    return out;
}

bool CQorChart::IsDateTime()
{
    bool date = false, time = false;
    for (int i = 0; i < m_TimeFormat.GetLength(); ++i) {
        date |= _I_IsDateLetter(m_TimeFormat[i]);
        time |= _I_IsTimeLetter(m_TimeFormat[i]);
    }
    return date && time;
}

void CQorChart::GetSplittetTimeFormat(CString& datePart, CString& timePart, CString text)
{
    int n = m_TimeFormat.GetLength();
    int first = 0;
    while (first < n && !_I_IsDateLetter(m_TimeFormat[first]) && !_I_IsTimeLetter(m_TimeFormat[first]))
        ++first;
    if (first >= n) {
        datePart = text;
        timePart.Empty();
        return;
    }
    bool startsWithDate = _I_IsDateLetter(m_TimeFormat[first]);
    int p = first + 1;
    while (p < n && (startsWithDate ? !_I_IsTimeLetter(m_TimeFormat[p]) : !_I_IsDateLetter(m_TimeFormat[p])))
        ++p;
    if (p >= n) {
        // One group only: the whole text is that group.
        (startsWithDate ? datePart : timePart) = text;
        (startsWithDate ? timePart : datePart).Empty();
        return;
    }
    // The one separator character between the groups is dropped.
    int len = text.GetLength();
    CString head = p - 1 > 0 ? text.Left(p - 1) : CString();
    CString tail = len - p > 0 ? text.Right(len - p) : CString();
    if (startsWithDate) {
        datePart = head;
        timePart = tail;
    } else {
        timePart = head;
        datePart = tail;
    }
}
