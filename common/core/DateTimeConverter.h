// CDateTimeConverter: date-and-time texts between a display format and two
// forms that sort as text, the sortable form "YYYY.MM.DD-hh:mm:ss" and the
// compact form "YYYYMMDDhhmmss" (and the date form "YYYYMMDD").
//
// Format letters: Y/y year, M month, D/d day, H/h hour, m minute, s second;
// a run of one letter is one field, its length the minimal width (leading
// zeros). Every other character stands for itself.
#pragma once
#include "CmnDefs.h"

class CMN_API CDateTimeConverter
{
public:
    CDateTimeConverter();
    CDateTimeConverter(const CDateTimeConverter& other);
    CDateTimeConverter& operator=(const CDateTimeConverter& other);
    virtual ~CDateTimeConverter();

    void SetFormat(CString format) { m_strFormat = format; }

    // Values read from a text laid out as the display format.
    int GetYear(CString text);
    int GetMonth(CString text);
    int GetDay(CString text);
    int GetHour(CString text);
    int GetMinute(CString text);
    int GetSecond(CString text);

    // Display text to the sortable and the compact form.
    CString ConvertToReverse(CString text);
    CString ConvertToReverseDirect(CString text);
    CString ConvertToReverseDirect(COleDateTime date);
    // Sortable, compact or date form to the display text; a text shorter
    // than 8 characters gives an empty text.
    CString ConvertToFormat(CString text);
    // Compact form to the display text.
    CString ConvertToFormatDirect(CString text);
    // Compact, sortable or date form to a date; any other text gives the
    // current time.
    COleDateTime ConvertToOleDirect(CString text);
    CString GetNow();

private:
    int _I_Read(const CString& text, const wchar_t* letters);
    CString _I_Display(int year, int month, int day, int hour, int minute, int second);
    CString LeadingZero(int value, int width);

    CString m_strFormat;
};
