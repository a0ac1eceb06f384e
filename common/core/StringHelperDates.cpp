// CStringHelper: date texts.
#include "StringHelper.h"

namespace {

// Start value for the readers below: already marked invalid and with the number 0, so they can
// return it as it is on a text that is too short.
COleDateTime InvalidDate()
{
    COleDateTime date(0.0);
    date.SetStatus(COleDateTime::invalid);
    return date;
}

} // namespace

// Form and text are read in step: character i of the text counts for the letter at place i of the
// form. Separators are not compared, so "24/12/2023" fits "DD.MM.YYYY".
COleDateTime CStringHelper::DateFromForm(CString text, CString form)
{
    COleDateTime result = InvalidDate();
    if (text.GetLength() < form.GetLength())
        return result;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool afterNoon = false;
    for (int i = 0; i < form.GetLength(); ++i) {
        wchar_t c = text.GetAt(i);
        // A character that is no digit still takes its decimal place: "2x" under "DD" gives 20.
        int digit = (c >= L'0' && c <= L'9') ? c - L'0' : 0;
        switch (form.GetAt(i)) {
        case L'Y': year = year * 10 + digit; break;
        case L'M': month = month * 10 + digit; break;
        case L'D': day = day * 10 + digit; break;
        case L'H':
        case L'h': hour = hour * 10 + digit; break;
        case L'm': minute = minute * 10 + digit; break;
        case L's': second = second * 10 + digit; break;
        // The letter in the form alone marks the afternoon; the text's character there is not
        // looked at.
        case L'p':
        case L'P': afterNoon = true; break;
        default: break;
        }
    }
    // 1 pm to 11 pm become 13 to 23; 12 pm stays noon.
    if (afterNoon && hour < 12)
        hour += 12;
    while (hour > 24)
        hour -= 24;
    // SetDateTime also sets the status, so 31 February comes back invalid.
    result.SetDateTime(year, month, day, hour, minute, second);
    return result;
}

// Replace is case-sensitive, which keeps MM (month) apart from mm (minute). HH pads to two digits,
// hh does not.
CString CStringHelper::FormDate(COleDateTime value, CString form)
{
    if (value.GetStatus() != COleDateTime::valid)
        return L"-/-";
    const int hour = value.GetHour();
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const wchar_t* marker = hour < 12 ? L"am" : L"pm";
    form.Replace(L"DD", Format(L"%.2d", value.GetDay()));
    form.Replace(L"MM", Format(L"%.2d", value.GetMonth()));
    form.Replace(L"YYYY", Format(L"%.4d", value.GetYear()));
    form.Replace(L"HH", Format(L"%.2d", hour));
    form.Replace(L"H12", Format(L"%.2d %s", hour12, marker));
    form.Replace(L"hh", Format(L"%d", hour));
    form.Replace(L"h12", Format(L"%d %s", hour12, marker));
    form.Replace(L"mm", Format(L"%.2d", value.GetMinute()));
    form.Replace(L"ss", Format(L"%.2d", value.GetSecond()));
    return form;
}

CString CStringHelper::TransformDate(CString text, CString fromForm, CString toForm)
{
    COleDateTime date = DateFromForm(text, fromForm);
    // Checked here so that a bad date gives an empty text, not the "-/-" of FormDate.
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    return FormDate(date, toForm);
}

CString CStringHelper::ToDate(COleDateTime value)
{
    return Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", value.GetYear(), value.GetMonth(), value.GetDay(),
                  value.GetHour(), value.GetMinute(), value.GetSecond());
}

// Parts are taken from fixed places, so the characters between them and after the 19th do not
// matter.
COleDateTime CStringHelper::ToDate(CString text)
{
    text.Trim();
    COleDateTime result = InvalidDate();
    if (text.GetLength() < 19)
        return result;
    result.SetDateTime(ToInt(text.Mid(0, 4)), ToInt(text.Mid(5, 2)), ToInt(text.Mid(8, 2)),
                       ToInt(text.Mid(11, 2)), ToInt(text.Mid(14, 2)), ToInt(text.Mid(17, 2)));
    return result;
}
