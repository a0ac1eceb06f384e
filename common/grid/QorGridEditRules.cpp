// The value rules of the grid's in-place editor: the number filter and the
// range check.
#include "QorGridEditRules.h"
#include "QorGridBits.h"
#include <cwchar>

namespace {

// QorGridNumericInput compares this count for the old and the new text, so only the number of
// refused characters matters, not which ones they are or where they stand.
int RefusedCount(const CString& text, const CString& decimalChar, bool integerOnly)
{
    int refused = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!QorGridNumericCharAllowed(text[i], decimalChar, integerOnly))
            ++refused;
    return refused;
}

// The whole text read as a number; false when it is none (empty, or
// anything left over after the number).
bool ReadNumber(CString text, const CString& decimalChar, double& value)
{
    // text came by value, so trimming and replacing leave the caller's string as it was.
    text.Trim();
    if (!decimalChar.IsEmpty() && decimalChar != L".")
        text.Replace(decimalChar, L".");
    if (text.IsEmpty())
        return false;
    const wchar_t* begin = text;
    wchar_t* end = nullptr;
    value = wcstod(begin, &end);
    // end stays at begin when no number was read. For "12a" it stops at the "a", which is not the
    // closing zero, so the text is refused.
    return end != begin && *end == L'\0';
}

} // namespace

// Judges the character alone, not its place: "1-+2" passes the filter, and only ReadNumber finds
// that it is no number.
bool QorGridNumericCharAllowed(wchar_t ch, const CString& decimalChar, bool integerOnly)
{
    if ((ch >= L'0' && ch <= L'9') || ch == L'-' || ch == L'+')
        return true;
    if (integerOnly)
        return false;
    return ch == L'.' || (!decimalChar.IsEmpty() && ch == decimalChar[0]);
}

bool QorGridNumericInput(const CString& before, const CString& text, int caret, const CString& decimalChar,
                         bool integerOnly, CString& result, int& resultCaret)
{
    // With "12a" before, "12a3" still has one refused character and is accepted, while "12ab" has
    // two and is turned down.
    if (RefusedCount(text, decimalChar, integerOnly) <= RefusedCount(before, decimalChar, integerOnly)) {
        result = text;
        resultCaret = caret;
        return true;
    }
    result = before;
    // Typing "x" into "12" gives "1x2" with the caret at 2; the text grew by one, so the caret
    // goes back to 1. The limits below keep it within the old text.
    int back = caret - (text.GetLength() - before.GetLength());
    if (back < 0)
        back = 0;
    if (back > before.GetLength())
        back = before.GetLength();
    resultCaret = back;
    return false;
}

bool QorGridTextInRange(const CString& text, const CString& range, ULONGLONG styleEx, const CString& decimalChar)
{
    const bool number = (styleEx & QGSX_DECIMAL) != 0;
    double value = 0;
    const bool isNumber = number && ReadNumber(text, decimalChar, value);
    CString plain = text;
    if (!number) {
        if (styleEx & QGSX_RANGE_UPPER)
            plain.MakeUpper();
        else if (styleEx & QGSX_RANGE_LOWER)
            plain.MakeLower();
    }
    int start = 0;
    while (start < range.GetLength()) {
        int end = range.Find(L';', start);
        if (end < 0)
            end = range.GetLength();
        CString entry = range.Mid(start, end - start);
        start = end + 1;
        entry.Trim();
        // Tested before the entry's case is changed, so QGSX_RANGE_LOWER cannot hide the word; it
        // must be written in capitals.
        if (entry == L"NULL") {
            if (number ? text.IsEmpty() : plain.IsEmpty())
                return true;
            continue;
        }
        if (!number) {
            if (styleEx & QGSX_RANGE_UPPER)
                entry.MakeUpper();
            else if (styleEx & QGSX_RANGE_LOWER)
                entry.MakeLower();
        }
        // "-5-10" is parted at index 2 into -5 and 10, while "-5" has no second dash and stays a
        // single value.
        const int dash = entry.GetLength() > 1 ? entry.Find(L'-', 1) : -1;
        if (number) {
            if (!isNumber)
                continue;
            if (dash > 0) {
                double low = 0, high = 0;
                if (ReadNumber(entry.Left(dash), decimalChar, low) && ReadNumber(entry.Mid(dash + 1), decimalChar, high)
                    && low <= value && value <= high)
                    return true;
            } else {
                double single = 0;
                if (ReadNumber(entry, decimalChar, single) && single == value)
                    return true;
            }
        } else if (dash > 0) {
            CString low = entry.Left(dash), high = entry.Mid(dash + 1);
            low.Trim();
            high.Trim();
            // Both bounds belong to the span. Compared by character code, "a-c" holds "bz" but not
            // "cz", which sorts after "c".
            if (wcscmp(low, plain) <= 0 && wcscmp(plain, high) <= 0)
                return true;
        } else if (plain == entry) {
            return true;
        }
    }
    return false;
}
