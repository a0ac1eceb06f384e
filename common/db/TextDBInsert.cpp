// The insert statement, the stored layouts of literal values and the stamps.
#include "TextDB.h"
#include "TextSpan.h"
#include <string.h>
#include <vector>

namespace {

// Largest value a column records: lengths are 16 bits.
const size_t MAX_VALUE_LENGTH = 65535;

int HexDigit(wchar_t c)
{
    return c < L'A' ? c - L'0' : c - 55;
}

} // namespace

std::string CTextDB::I_IntegerValue(BYTE type, long long value)
{
    size_t size = FDB_TABLEITEMDESC::FixedSize(type);
    if (type == FDB_TYPE_FLOAT || type == FDB_TYPE_DATE || size == 0)
        return std::string();
    // Little-endian: the low bytes are the value cut to the type's width.
    return std::string((const char*)&value, size);
}

std::string CTextDB::I_DoubleValue(double value)
{
    return std::string((const char*)&value, sizeof(value));
}

std::string CTextDB::I_TextValue(const CString& chars, const FDB_TABLEITEMDESC* column)
{
    std::string bytes = I_ToDBText(chars);
    if (column && (column->nFlags & FDB_FLAG_FIXLENGTH)) {
        size_t n = column->nFixLength;
        bytes.resize(n, '\0');
        bytes += '\0';
        return bytes;
    }
    if (bytes.size() > MAX_VALUE_LENGTH - 1)
        bytes.resize(MAX_VALUE_LENGTH - 1);
    bytes += '\0';
    return bytes;
}

std::string CTextDB::I_UnicodeValue(const CString& inner, const FDB_TABLEITEMDESC* column)
{
    CString units = UnicodeText(inner);
    size_t n = (size_t)units.GetLength();
    size_t keep = n;
    if (column && (column->nFlags & FDB_FLAG_FIXLENGTH))
        keep = column->nFixLength;
    else if (keep > MAX_VALUE_LENGTH / 2 - 1)
        keep = MAX_VALUE_LENGTH / 2 - 1;
    std::string bytes((keep + 1) * 2, '\0');
    memcpy(&bytes[0], units.GetString(), (n < keep ? n : keep) * 2);
    return bytes;
}

std::string CTextDB::I_HexDataValue(const CString& inner)
{
    std::string bytes;
    CString text = inner;
    text.Trim();
    if (text.IsEmpty())
        return bytes;
    int start = 0;
    for (;;) {
        int comma = text.Find(L',', start);
        CString piece = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
        piece.Trim();
        piece.MakeUpper();
        // A piece of one digit is that digit; an empty piece is 0.
        int value = 0;
        if (piece.GetLength() >= 2)
            value = HexDigit(piece[0]) * 16 + HexDigit(piece[1]);
        else if (piece.GetLength() == 1)
            value = HexDigit(piece[0]);
        bytes += (char)(value & 0xFF);
        if (comma < 0 || bytes.size() >= MAX_VALUE_LENGTH)
            break;
        start = comma + 1;
    }
    return bytes;
}

namespace {

// Day number of a date of the proleptic Gregorian calendar, day 0 being
// 1899-12-30 as in an OLE date.
long long OleDayNumber(int year, int month, int day)
{
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 693899: the day number of 1899-12-30 counted from 0000-03-01.
    return era * 146097 + doe - 693899;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

int TwoDigits(const wchar_t* t) { return (t[0] - L'0') * 10 + (t[1] - L'0'); }

} // namespace

bool CTextDB::I_DateLiteral(const CString& inner, double* date)
{
    m_strErrorSubject = inner;
    const wchar_t* t = inner.GetString();
    if (inner.GetLength() != 19 || t[4] != L'-' || t[7] != L'-' || t[10] != L' ' ||
        t[13] != L':' || t[16] != L':')
        return SetError(38);
    // Six fields of plain digits are read in place and the stored value is
    // computed in whole numbers: the date in seconds, rounded to millionths
    // of a day (t * 10^6 / 86400 = t * 625 / 54). That rounding never lies
    // close to the value unless it is an exact half, so it agrees with the
    // rounding of the OLE date's double; an exact half, and fields with
    // signs or blanks, take the general way below.
    static const int DIGITS[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    bool plain = true;
    for (int at : DIGITS)
        plain = plain && t[at] >= L'0' && t[at] <= L'9';
    if (plain) {
        int year = TwoDigits(t) * 100 + TwoDigits(t + 2);
        int month = TwoDigits(t + 5);
        int day = TwoDigits(t + 8);
        int hour = TwoDigits(t + 11);
        int minute = TwoDigits(t + 14);
        int second = TwoDigits(t + 17);
        // The range of OLE dates: the years 100 to 9999.
        if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
            hour > 23 || minute > 59 || second > 59)
            return SetError(38);
        // Before day 0 the time of day counts away from day 0 as well: the
        // value's size is the days and the fraction together.
        long long days = OleDayNumber(year, month, day);
        long long seconds = (days < 0 ? -days : days) * 86400 + hour * 3600 + minute * 60 + second;
        long long scaled = seconds * 625;
        long long millionths = scaled / 54;
        long long rest = scaled % 54;
        if (rest != 27) {
            if (rest > 27)
                ++millionths;
            double value = (double)millionths / 1e6;
            *date = days < 0 ? -value : value;
            return true;
        }
    }
    int year = atoi(inner.Mid(0, 4));
    int month = atoi(inner.Mid(5, 2));
    int day = atoi(inner.Mid(8, 2));
    int hour = atoi(inner.Mid(11, 2));
    int minute = atoi(inner.Mid(14, 2));
    int second = atoi(inner.Mid(17, 2));
    COleDateTime value;
    if (value.SetDateTime(year, month, day, hour, minute, second) != 0 ||
        value.GetYear() != year || value.GetMonth() != month || value.GetDay() != day ||
        value.GetHour() != hour || value.GetMinute() != minute || value.GetSecond() != second)
        return SetError(38);
    // Stored rounded to six decimals of a day.
    CString rounded;
    rounded.Format(L"%f", (double)value.m_dt);
    *date = atof(rounded);
    return true;
}

bool CTextDB::I_NextBinaryValue(std::string* bytes)
{
    if (!m_pBinaryValues || m_nNextBinaryValue >= (int)m_pBinaryValues->GetSize())
        return SetError(18);
    const FDB_BINARYVALUE& entry = m_pBinaryValues->GetAt(m_nNextBinaryValue++);
    size_t n = entry.pData ? entry.nLength : 0;
    if (n > MAX_VALUE_LENGTH)
        n = MAX_VALUE_LENGTH;
    bytes->assign((const char*)entry.pData, n);
    return true;
}

bool CTextDB::I_SameValue(BYTE type, const BYTE* a, WORD lengthA, const BYTE* b, WORD lengthB)
{
    switch (type) {
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE: {
        double x, y;
        memcpy(&x, a, 8);
        memcpy(&y, b, 8);
        return x == y;
    }
    case FDB_TYPE_TEXT: return strcmp((const char*)a, (const char*)b) == 0;
    case FDB_TYPE_UNICODE: return lengthA == lengthB && memcmp(a, b, lengthA) == 0;
    case FDB_TYPE_DATA: return false;
    default: return memcmp(a, b, FDB_TABLEITEMDESC::FixedSize(type)) == 0;
    }
}

double CTextDB::I_Now()
{
    return COleDateTime::GetCurrentTime().m_dt;
}

void CTextDB::StampTable(FDB_TABLEINFO* table, int row)
{
    if (!table)
        return;
    for (int c = table->GetColumnCount() - 1; c >= 0; --c) {
        FDB_TABLEITEMDESC* column = table->GetColumn(c);
        if (!(column->nFlags & FDB_FLAG_STAMP_UPDATE))
            continue;
        if (row >= 0 && row < column->GetCount() && column->GetLength(row) >= 8) {
            double now = I_Now();
            column->DropIndex();
            memcpy(column->GetValue(row), &now, 8);
        }
        return;
    }
}

bool CTextDB::I_InsertValue(const FDB_TABLEITEMDESC* column, CString value, std::string* bytes)
{
    int n = value.GetLength();
    bool quoted = n > 0 && value[0] == L'\'' && value[n - 1] == L'\'';
    BYTE type = column->nType;
    if (quoted && type != FDB_TYPE_TEXT && type != FDB_TYPE_UNICODE && type != FDB_TYPE_DATE &&
        type != FDB_TYPE_DATA)
        return SetError(19);
    // The literal without its first and last character.
    CString inner = n >= 2 ? value.Mid(1, n - 2) : CString();
    switch (type) {
    case FDB_TYPE_BOOL:
    case FDB_TYPE_DWORD:
    case FDB_TYPE_WORD: *bytes = I_IntegerValue(type, atoi(value)); return true;
    case FDB_TYPE_NUMBER: *bytes = I_IntegerValue(type, atoi64(value)); return true;
    case FDB_TYPE_FLOAT: *bytes = I_DoubleValue(atof(value)); return true;
    case FDB_TYPE_DATE: {
        double date = 0;
        if (!quoted)
            date = atof(value);
        else if (!I_DateLiteral(inner, &date))
            return false;
        *bytes = I_DoubleValue(date);
        return true;
    }
    case FDB_TYPE_TEXT: {
        value.Replace(L"\t", L"    ");
        int m = value.GetLength();
        *bytes = I_TextValue(m >= 2 ? value.Mid(1, m - 2) : CString(), column);
        return true;
    }
    case FDB_TYPE_UNICODE:
        inner.Replace(L"\t", L"    ");
        *bytes = I_UnicodeValue(inner, column);
        return true;
    case FDB_TYPE_DATA:
        if (quoted) {
            *bytes = I_HexDataValue(inner);
            return true;
        }
        return I_NextBinaryValue(bytes);
    default: bytes->clear(); return true;
    }
}

namespace {

// The low 8 bits of each character with a zero, as the number readers take
// their text; false when the text does not fit the buffer.
bool LowBytesInto(const CTextSpan& text, char* buffer, size_t size)
{
    if ((size_t)text.Length() >= size)
        return false;
    char* out = buffer;
    for (const wchar_t* q = text.p; q < text.e; ++q)
        *out++ = (char)(*q & 0xFF);
    *out = 0;
    return true;
}

} // namespace

bool CTextDB::I_InsertValue(const FDB_TABLEITEMDESC* column, const wchar_t* text, int length,
                            std::string* bytes)
{
    CTextSpan value(text, length);
    int n = value.Length();
    bool quoted = n > 0 && value.p[0] == L'\'' && value.p[n - 1] == L'\'';
    BYTE type = column->nType;
    char digits[64];
    switch (type) {
    case FDB_TYPE_BOOL:
    case FDB_TYPE_DWORD:
    case FDB_TYPE_WORD:
        if (quoted || !LowBytesInto(value, digits, sizeof(digits)))
            break;
        *bytes = I_IntegerValue(type, atoi(digits));
        return true;
    case FDB_TYPE_NUMBER:
        if (quoted || !LowBytesInto(value, digits, sizeof(digits)))
            break;
        *bytes = I_IntegerValue(type, atoi64(digits));
        return true;
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE:
        if (quoted || !LowBytesInto(value, digits, sizeof(digits)))
            break;
        *bytes = I_DoubleValue(::strtod(digits, nullptr));
        return true;
    case FDB_TYPE_TEXT: {
        // The characters between the first and the last, tabs as four
        // blanks; code page 1252 is the identity below 0x80, and any other
        // text goes the general way. (The value is trimmed, so neither end
        // is a tab.)
        const wchar_t* from = n >= 2 ? value.p + 1 : value.e;
        const wchar_t* to = n >= 2 ? value.e - 1 : value.e;
        bytes->clear();
        for (const wchar_t* q = from; q < to; ++q) {
            if (*q >= 0x80) {
                bytes->clear();
                break;
            }
            if (*q == L'\t')
                bytes->append(4, ' ');
            else
                *bytes += (char)*q;
            if (q + 1 == to) {
                if (column->nFlags & FDB_FLAG_FIXLENGTH)
                    bytes->resize(column->nFixLength, '\0');
                else if (bytes->size() > MAX_VALUE_LENGTH - 1)
                    bytes->resize(MAX_VALUE_LENGTH - 1);
                *bytes += '\0';
                return true;
            }
        }
        if (from == to) {
            if (column->nFlags & FDB_FLAG_FIXLENGTH)
                bytes->assign(column->nFixLength, '\0');
            *bytes += '\0';
            return true;
        }
        break;
    }
    default: break;
    }
    return I_InsertValue(column, value.ToString(), bytes);
}

bool CTextDB::InsertData(CString& text)
{
    return InsertData(text.GetString(), text.GetLength());
}

bool CTextDB::InsertData(const wchar_t* statement, int length)
{
    CTextSpan text(statement, length);
    CTextSpan name = text.NextWord();
    m_strCurrentWord = name.ToString();
    FDB_TABLEINFO* table = nullptr;
    for (INT_PTR i = m_Tables.GetSize() - 1; i >= 0 && !table; --i)
        if (name.Is(m_Tables.GetAt(i)->strName))
            table = m_Tables.GetAt(i);
    if (!table) {
        m_strErrorSubject = m_strCurrentWord;
        return SetError(13);
    }

    int open = text.Find(L'(');
    int close = open < 0 ? -1 : text.Find(L')', open + 1);
    if (close < 0)
        return SetError(15);
    CTextSpan columns = text.Mid(open + 1, close - open - 1);
    columns.Trim();
    CTextSpan rest = text.Mid(close + 1);
    rest.Trim();
    if (rest.IsEmpty())
        return SetError(15);
    int valuesOpen = rest.Find(L'(');
    if (valuesOpen < 0)
        return SetError(14);
    CTextSpan keyword = rest.Mid(0, valuesOpen);
    keyword.Trim();
    if (!keyword.Is(L"values"))
        return SetError(16);
    CTextSpan values = rest.Mid(valuesOpen + 1);
    int valuesClose = values.ReverseFind(L')');
    if (valuesClose < 0)
        return SetError(14);
    if (valuesClose != values.Length() - 1)
        return SetError(16);
    values.e = values.p + valuesClose;
    values.Trim();

    int primaryKeys = 0;
    for (int c = 0; c < table->GetColumnCount(); ++c)
        if (table->GetColumn(c)->nFlags & FDB_BIT_PRIMARY_KEY)
            ++primaryKeys;
    if (primaryKeys > 1)
        return SetError(40);

    // The new row is built aside (in buffers kept from one insert to the
    // next) and appended only when every check passes.
    int count = table->GetColumnCount();
    if (m_InsertRow.size() < (size_t)count)
        m_InsertRow.resize((size_t)count);
    std::vector<std::string>& row = m_InsertRow;
    m_InsertGiven.assign((size_t)count, false);
    std::vector<bool>& given = m_InsertGiven;
    while (!columns.IsEmpty()) {
        // The column name as GetRefRow reads it: a comma between two quotes
        // belongs to a value, not to the list.
        CTextSpan word;
        int comma = columns.Find(L',');
        if (comma < 0) {
            word = columns.NextWord();
        } else {
            int quote = columns.Find(L'\'');
            bool quotedComma = quote >= 0 && quote < comma && columns.Find(L'\'', comma + 1) > comma;
            word = quotedComma ? columns.NextWord() : columns.SplitAt(comma);
        }
        if (!word.IsEmpty() && word.e[-1] == L',')
            --word.e;
        m_strCurrentWord = word.ToString();
        m_strErrorSubject = m_strCurrentWord;
        FDB_TABLEITEMDESC* column = nullptr;
        int index = -1;
        for (int c = count - 1; c >= 0 && !column; --c) {
            if (word.Is(table->GetColumn(c)->strName)) {
                column = table->GetColumn(c);
                index = c;
            }
        }
        if (index >= 0 && given[(size_t)index])
            return SetError(36);
        if (!column)
            return SetError(17);
        if (column->nFlags & FDB_BIT_PRIMARY_KEY)
            return SetError(44);
        CTextSpan value = values.SplitAt(values.FindOutsideQuotes(L','));
        value.Trim();
        if (value.IsEmpty())
            return SetError(18);
        if (!I_InsertValue(column, value.p, value.Length(), &row[(size_t)index]))
            return false;
        given[(size_t)index] = true;
    }

    // The clock is read once per row, and only for a row that is stamped.
    bool haveNow = false;
    double now = 0;
    for (int c = 0; c < count; ++c) {
        if (given[(size_t)c])
            continue;
        FDB_TABLEITEMDESC* column = table->GetColumn(c);
        if (column->nType == FDB_TYPE_DATE && (column->nFlags & FDB_BIT_STAMP_INSERT)) {
            if (!haveNow)
                now = I_Now();
            haveNow = true;
            row[(size_t)c] = I_DoubleValue(now);
        } else if ((column->nFlags & FDB_FLAG_NOT_NULL) && !(column->nFlags & FDB_BIT_STAMP_INSERT)) {
            return SetError(41);
        } else {
            row[(size_t)c].assign(column->GetZeroSize(), '\0');
        }
    }

    int r = table->GetRowCount();
    for (int c = 0; c < count; ++c) {
        FDB_TABLEITEMDESC* column = table->GetColumn(c);
        if (!(column->nFlags & FDB_BIT_UNIQUE))
            continue;
        std::string& value = row[(size_t)c];
        if (column->nFlags & FDB_BIT_PRIMARY_KEY) {
            long long key = 0;
            if (r > 0 && r - 1 < column->GetCount()) {
                size_t size = FDB_TABLEITEMDESC::FixedSize(column->nType);
                if (size > 8 || size > column->GetLength(r - 1))
                    size = 0;
                memcpy(&key, column->GetValue(r - 1), size);
                ++key;
            }
            value = I_IntegerValue(column->nType, key);
            if (value.size() < column->GetZeroSize())
                value.resize(column->GetZeroSize(), '\0');
            continue;
        }
        bool taken = false;
        if (column->GetCount() == r) {
            taken = column->CountSame((const BYTE*)value.data(), (WORD)value.size()) > 0;
        } else {
            // A column whose value count differs from the table's (a damaged
            // or foreign file) is compared over the table's rows only.
            for (int earlier = 0; earlier < r && earlier < column->GetCount() && !taken; ++earlier)
                taken = I_SameValue(column->nType, column->GetValue(earlier), column->GetLength(earlier),
                                    (const BYTE*)value.data(), (WORD)value.size());
        }
        if (taken) {
            m_strErrorSubject = column->strName;
            return SetError(42);
        }
    }

    for (int c = 0; c < count; ++c)
        table->GetColumn(c)->AddValue((const BYTE*)row[(size_t)c].data(),
                                      (WORD)row[(size_t)c].size());
    return true;
}
