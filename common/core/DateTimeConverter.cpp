/*
 * Converts date texts by way of six numbers: year, month, day, hour, minute and second. Display
 * texts are read by laying the format over them position by position, while sortable and compact
 * texts are cut at fixed positions and written out by walking the format. The format is the only
 * state, so SetFormat has to come before any call that reads or writes display text; with an empty
 * format the numbers read as 0 and the output is empty. Conversions between COleDateTime and the
 * fixed forms do not use it.
 */
#include "DateTimeConverter.h"
#include <stdlib.h>
#include <wchar.h>

namespace {
// _wtoi stops at the first character that is not a digit and gives 0 when there is none, so an
// absent or unreadable field becomes 0 without an error.
int ReadNumber(const CString& text) { return _wtoi(text); }
} // namespace

CDateTimeConverter::CDateTimeConverter() {}
CDateTimeConverter::CDateTimeConverter(const CDateTimeConverter& other) : m_strFormat(other.m_strFormat) {}

CDateTimeConverter& CDateTimeConverter::operator=(const CDateTimeConverter& other)
{
    m_strFormat = other.m_strFormat;
    return *this;
}

CDateTimeConverter::~CDateTimeConverter() {}

// The width is only a minimum: 5 at width 2 gives 05, but 2024 at width 2 stays 2024.
CString CDateTimeConverter::LeadingZero(int value, int width)
{
    CString text;
    text.Format(L"%d", value);
    while (text.GetLength() < width)
        text = L"0" + text;
    return text;
}

// Character i of the format labels character i of the text, so fields must be as wide in the text
// as in the format. With DD.MM.YYYY and 24.12.2023 the Y positions 6 to 9 collect 2023. The
// shorter length bounds the loop, so fields beyond a short text read as 0.
int CDateTimeConverter::_I_Read(const CString& text, const wchar_t* letters)
{
    CString digits;
    int n = m_strFormat.GetLength() < text.GetLength() ? m_strFormat.GetLength() : text.GetLength();
    for (int i = 0; i < n; ++i)
        if (wcschr(letters, m_strFormat[i]))
            digits += text[i];
    return ReadNumber(digits);
}

int CDateTimeConverter::GetYear(CString text) { return _I_Read(text, L"Yy"); }
// Case matters here: M is the month and m the minute, whereas year, day and hour accept both
// cases.
int CDateTimeConverter::GetMonth(CString text) { return _I_Read(text, L"M"); }
int CDateTimeConverter::GetDay(CString text) { return _I_Read(text, L"Dd"); }
int CDateTimeConverter::GetHour(CString text) { return _I_Read(text, L"Hh"); }
int CDateTimeConverter::GetMinute(CString text) { return _I_Read(text, L"m"); }
int CDateTimeConverter::GetSecond(CString text) { return _I_Read(text, L"s"); }

CString CDateTimeConverter::ConvertToReverse(CString text)
{
    CString result;
    // Fields run from the largest unit to the smallest with fixed widths, which is what makes the
    // texts sort by time. GetString passes a plain pointer to the variable arguments, and the
    // temporaries live until Format returns.
    result.Format(L"%s.%s.%s-%s:%s:%s", LeadingZero(GetYear(text), 4).GetString(),
                  LeadingZero(GetMonth(text), 2).GetString(), LeadingZero(GetDay(text), 2).GetString(),
                  LeadingZero(GetHour(text), 2).GetString(), LeadingZero(GetMinute(text), 2).GetString(),
                  LeadingZero(GetSecond(text), 2).GetString());
    return result;
}

CString CDateTimeConverter::ConvertToReverseDirect(CString text)
{
    CString result;
    result.Format(L"%s%s%s%s%s%s", LeadingZero(GetYear(text), 4).GetString(),
                  LeadingZero(GetMonth(text), 2).GetString(), LeadingZero(GetDay(text), 2).GetString(),
                  LeadingZero(GetHour(text), 2).GetString(), LeadingZero(GetMinute(text), 2).GetString(),
                  LeadingZero(GetSecond(text), 2).GetString());
    return result;
}

CString CDateTimeConverter::ConvertToReverseDirect(COleDateTime date)
{
    CString result;
    result.Format(L"%.4d%.2d%.2d%.2d%.2d%.2d", date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                  date.GetMinute(), date.GetSecond());
    return result;
}

CString CDateTimeConverter::_I_Display(int year, int month, int day, int hour, int minute, int second)
{
    // Characters before a field wait here until the field is written, and those left at the end
    // are added after the loop. In DD..MM the first dot is copied right after the DD run and the
    // second one waits here for MM.
    CString result, separators;
    int n = m_strFormat.GetLength();
    for (int i = 0; i < n;) {
        wchar_t ch = m_strFormat[i];
        int value;
        switch (ch) {
        case L'Y': case L'y': value = year; break;
        case L'M': value = month; break;
        case L'D': case L'd': value = day; break;
        case L'H': case L'h': value = hour; break;
        case L'm': value = minute; break;
        case L's': value = second; break;
        default:
            // This branch must skip the rest of the pass, because value has not been set for a
            // character that is no field.
            separators += ch;
            ++i;
            continue;
        }
        result += separators;
        separators.Empty();
        int width = 0;
        // The run ends at any different character, even the same letter in the other case, and its
        // length becomes the minimum width.
        while (i < n && m_strFormat[i] == ch) {
            ++width;
            ++i;
        }
        result += LeadingZero(value, width);
        // The character after a run is taken as it stands, even a letter.
        if (i < n)
            result += m_strFormat[i++];
    }
    return result + separators;
}

CString CDateTimeConverter::ConvertToFormat(CString text)
{
    if (text.GetLength() < 8)
        return CString();
    // Compact and date forms are first brought into the sortable layout, so that one set of
    // positions serves all three; the date form gets midnight as its time.
    if (text.GetLength() == 14)
        text = text.Mid(0, 4) + L"." + text.Mid(4, 2) + L"." + text.Mid(6, 2) + L"-" + text.Mid(8, 2) + L":" +
               text.Mid(10, 2) + L":" + text.Mid(12, 2);
    else if (text.GetLength() == 8)
        text = text.Mid(0, 4) + L"." + text.Mid(4, 2) + L"." + text.Mid(6, 2) + L"-00:00:00";
    return _I_Display(ReadNumber(text.Mid(0, 4)), ReadNumber(text.Mid(5, 2)), ReadNumber(text.Mid(8, 2)),
                      ReadNumber(text.Mid(11, 2)), ReadNumber(text.Mid(14, 2)), ReadNumber(text.Right(2)));
}

CString CDateTimeConverter::ConvertToFormatDirect(CString text)
{
    // Positions are those of the 14-character compact form, with no separators to step over.
    return _I_Display(ReadNumber(text.Mid(0, 4)), ReadNumber(text.Mid(4, 2)), ReadNumber(text.Mid(6, 2)),
                      ReadNumber(text.Mid(8, 2)), ReadNumber(text.Mid(10, 2)), ReadNumber(text.Right(2)));
}

COleDateTime CDateTimeConverter::ConvertToOleDirect(CString text)
{
    // The current time is the starting value, so a text of unsupported length returns it with a
    // valid status.
    COleDateTime result = COleDateTime::GetCurrentTime();
    auto num = [&text](int first, int count) { return ReadNumber(text.Mid(first, count)); };
    // Length alone selects the layout; the separators of the 19-character form are skipped, not
    // compared. SetDateTime marks impossible values such as month 13 as invalid.
    switch (text.GetLength()) {
    case 14:
        result.SetDateTime(num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2), num(12, 2));
        break;
    case 19:
        result.SetDateTime(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2));
        break;
    case 8:
        result.SetDateTime(num(0, 4), num(4, 2), num(6, 2), 0, 0, 0);
        break;
    default:
        break;
    }
    return result;
}

CString CDateTimeConverter::GetNow()
{
    // The clock is read once, so all six parts belong to the same moment.
    COleDateTime now = COleDateTime::GetCurrentTime();
    CString sortable;
    sortable.Format(L"%.4d.%.2d.%.2d-%.2d:%.2d:%.2d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                    now.GetMinute(), now.GetSecond());
    return ConvertToFormat(sortable);
}
