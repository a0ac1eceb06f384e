// Where clauses: finding them in a statement, parsing the conditions,
// testing rows; and the number and text readers that every statement uses.
#include "TextDB.h"
#include "TextSpan.h"
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <string>
#include <vector>

// One parsed condition. The connector tells how it joins the conditions
// before it: 'a' (and), 'o' (or), 0 for the first.
struct CTextDB::FDB_CONDITION
{
    // Looked at in GetMatchConditionLines, where it decides whether an outcome settles the row or
    // the condition before has to be asked.
    char cConnector;
    // A code from the operator table in GetMatchConditionLines, not the sign as typed: '!' stands
    // for "<>", while a typed "!" becomes 'n'.
    char cOperator;
    // The literal in the byte form that IsMatching reads. Text ends in one zero byte, unicode in
    // two; for a data column it stays empty.
    std::string Value;
    FDB_TABLEITEMDESC* pColumn;
    // "like" on a text column: the pattern without "%", in lower case.
    bool bTextLike;
    std::wstring LikePattern;
};

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Standard decimal reading with saturation at [low, high].
long long ReadInteger(const char* text, long long low, long long high)
{
    // A null pointer reads as 0, the same as text without digits.
    if (!text)
        return 0;
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // The largest magnitude allowed on this side of zero. Negating low itself would overflow for
    // LLONG_MIN, so low + 1 is negated and the 1 is added back as unsigned.
    unsigned long long limit = negative ? (unsigned long long)(-(low + 1)) + 1 : (unsigned long long)high;
    unsigned long long value = 0;
    bool saturated = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (saturated)
            continue;
        unsigned digit = (unsigned)(*text - '0');
        // Tests for overflow before multiplying. With limit 2147483647 and value 214748364, a
        // digit 7 passes (2147483640 / 10 = 214748364), while a digit 8 gives 214748363 and
        // saturates.
        if (value > (limit - digit) / 10) {
            value = limit;
            saturated = true;
        } else {
            value = value * 10 + digit;
        }
    }
    // The magnitude of low has no positive counterpart in the signed type, so low is returned
    // directly instead of being negated.
    if (negative)
        return value == (unsigned long long)(-(low + 1)) + 1 ? low : -(long long)value;
    return (long long)value;
}

// The low 8 bits of each code unit: number literals are ASCII.
std::string LowBytes(const CString& text)
{
    std::string bytes;
    bytes.reserve((size_t)text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i)
        bytes += (char)(text.GetString()[i] & 0xFF);
    return bytes;
}

// Position of the separator outside single quotes; -1 without one.
int FindOutsideQuotes(const CString& text, wchar_t separator)
{
    return CTextSpan(text).FindOutsideQuotes(separator);
}

// An odd count means that the position lies inside a quoted value.
int QuotesBefore(const CString& text, int end)
{
    int n = 0;
    for (int i = 0; i < end; ++i)
        if (text.GetString()[i] == L'\'')
            ++n;
    return n;
}

// First occurrence of the separator, not counted when it stands inside a
// quoted value.
int FindSeparator(const CString& text, LPCWSTR separator)
{
    int at = text.Find(separator);
    // Just the first occurrence is judged; when it is quoted, no later one is looked for.
    if (at > 0 && QuotesBefore(text, at) % 2)
        return -1;
    return at;
}

// Text and unicode comparisons come here too, with their order (negative, 0, positive) as row and
// 0 as cond. For numbers 'l' ("like") is plain equality.
template <typename T> bool CompareOrdered(T row, T cond, char op)
{
    switch (op) {
    case '=':
    case 'l': return row == cond;
    case '!': return row != cond;
    case '>': return row > cond;
    case 'a': return row >= cond;
    case '<': return row < cond;
    case 'b': return row <= cond;
    default: return false;
    }
}

// Copies both values out with memcpy, so the stored bytes need no alignment. Both pointers must
// have sizeof(T) bytes behind them.
template <typename T> bool CompareInteger(const BYTE* rowValue, const BYTE* condValue, char op)
{
    T row, cond;
    memcpy(&row, rowValue, sizeof(T));
    memcpy(&cond, condValue, sizeof(T));
    // All bits of cond must be set in the row: with cond 6, a row value of 14 matches and 4 does
    // not.
    if (op == '&')
        return (row & cond) == cond;
    // No bit of cond may be set in the row: with cond 6, 9 matches and 2 does not.
    if (op == 'n')
        return (row & cond) == 0;
    return CompareOrdered(row, cond, op);
}

template <typename T> int Order3(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// "like" of a text value as IsMatching tests it (both sides in lower case,
// the value read as code page 1252), with each byte's lower-case character
// looked up instead of converting the value anew. buffer is scratch space.
bool TextLike(const BYTE* value, const std::wstring& pattern, std::wstring& buffer)
{
    // Built once, on the first call. Entry 0 is never looked up, since the zero byte ends a value.
    static const std::vector<wchar_t> lower = [] {
        std::vector<wchar_t> table(256, 0);
        for (int b = 1; b < 256; ++b) {
            BYTE byte = (BYTE)b;
            CString c = CTextDB::I_FromDBText(&byte, 1);
            c.MakeLower();
            table[(size_t)b] = c.IsEmpty() ? 0 : c[0];
        }
        return table;
    }();
    // clear() usually keeps the capacity, so one buffer passed in for all rows saves an allocation
    // per row.
    buffer.clear();
    for (const BYTE* p = value; *p; ++p)
        buffer += lower[*p];
    return buffer.find(pattern) != std::wstring::npos;
}

} // namespace

int CTextDB::atoi(const char* text)
{
    return (int)ReadInteger(text, INT_MIN, INT_MAX);
}

// The narrow copy lives until the end of the full expression, long enough for the call.
int CTextDB::atoi(const CString& text)
{
    return atoi(LowBytes(text).c_str());
}

long long CTextDB::atoi64(const char* text)
{
    return ReadInteger(text, LLONG_MIN, LLONG_MAX);
}

long long CTextDB::atoi64(const CString& text)
{
    return atoi64(LowBytes(text).c_str());
}

// strtod skips leading blanks, accepts an exponent and stops at the first character that does not
// fit: "1.5e2x" gives 150, and text without a number gives 0.
double CTextDB::atof(const CString& text)
{
    return ::strtod(LowBytes(text).c_str(), nullptr);
}

// A null pointer gives an empty text rather than "0".
CString CTextDB::TextInt64(const long long* value)
{
    CString text;
    if (value)
        text.Format(L"%I64d", *value);
    return text;
}

// target must have room for the converted bytes and the closing zero; no size is passed in.
void CTextDB::Copy(char* target, const CString& text)
{
    std::string bytes = I_ToDBText(text);
    memcpy(target, bytes.data(), bytes.size());
    target[bytes.size()] = 0;
}

// Reads hexadecimal digits in either case. The WORD keeps the low 16 bits, thus the last four
// digits of a longer text.
WORD CTextDB::xtow(CString text)
{
    text.MakeUpper();
    WORD value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text.GetString()[i];
        // 55 is 'A' - 10, so "E4" gives 14 * 16 + 4 = 228.
        value = (WORD)(value * 16 + (c < L'A' ? c - L'0' : c - 55));
    }
    return value;
}

// Replaces each "\x" and the four characters after it by one UTF-16 unit, working on its own copy
// of the text.
CString CTextDB::UnicodeText(CString text)
{
    int from = 0;
    for (;;) {
        int at = text.Find(L"\\x", from);
        if (at < 0)
            break;
        if (text.GetLength() - (at + 2) < 4) {
            // An escape cut short at the end is dropped.
            text.Truncate(at);
            break;
        }
        WORD unit = xtow(text.Mid(at + 2, 4));
        text = text.Left(at) + CString((wchar_t)unit) + text.Mid(at + 6);
        // Goes on behind the new character, so a backslash made by an escape cannot start another
        // one.
        from = at + 1;
    }
    return text;
}

void CTextDB::GetDefinitionValue(CString& part, CString& text, char separator)
{
    // The cast to BYTE keeps a separator above 127 from being sign-extended into a different wide
    // character.
    I_SplitDefinition(part, text, FindOutsideQuotes(text, (wchar_t)(BYTE)separator));
}

// Cuts the statement at the first "where" outside quotes and the condition at the first "order" in
// it. Without a "where" the statement stays as it is and both results are empty.
void CTextDB::GetCondition(CString& statement, CString& condition, CString& order)
{
    condition.Empty();
    order.Empty();
    bool quoted = false;
    int at = -1;
    // Six characters must remain: the five of "where" and at least one more. "T where" therefore
    // counts as having no clause.
    for (int i = 0; i + 6 <= statement.GetLength(); ++i) {
        wchar_t c = statement.GetString()[i];
        if (c == L'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && wcsncmp(statement.GetString() + i, L"where", 5) == 0) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return;
    condition = statement.Mid(at + 5);
    condition.TrimLeft();
    statement = statement.Left(at);
    statement.TrimRight();
    // This search does not track quotes, unlike the one for "where".
    int orderAt = condition.Find(L"order");
    if (orderAt >= 0) {
        order = condition.Mid(orderAt + 5);
        order.TrimLeft();
        condition = condition.Left(orderAt);
        condition.TrimRight();
    }
}

// Compares two values in stored form; type decides how many bytes are read and which operators
// apply. Text must end in a zero byte and unicode in a zero unit, as no lengths are passed. An
// operator that does not fit the type gives false.
bool CTextDB::IsMatching(const BYTE* rowValue, const BYTE* condValue, BYTE type, char op)
{
    if (!rowValue || !condValue)
        return false;
    switch (type) {
    case FDB_TYPE_BOOL: return CompareInteger<BYTE>(rowValue, condValue, op);
    case FDB_TYPE_WORD: return CompareInteger<WORD>(rowValue, condValue, op);
    case FDB_TYPE_DWORD: return CompareInteger<DWORD>(rowValue, condValue, op);
    case FDB_TYPE_NUMBER: return CompareInteger<long long>(rowValue, condValue, op);
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE: {
        double row, cond;
        memcpy(&row, rowValue, 8);
        memcpy(&cond, condValue, 8);
        // Ordered comparisons of doubles are false for a NaN, "<>" true.
        return op != '&' && op != 'n' && CompareOrdered(row, cond, op);
    }
    case FDB_TYPE_TEXT: {
        // GetMatchConditionLines takes the quicker TextLike for this case; both must give the same
        // answer.
        if (op == 'l') {
            CString value = I_FromDBText(rowValue, (int)strlen((const char*)rowValue));
            CString pattern = I_FromDBText(condValue, (int)strlen((const char*)condValue));
            pattern.Remove(L'%');
            value.MakeLower();
            pattern.MakeLower();
            return value.Find(pattern.GetString()) >= 0;
        }
        if (op == '&' || op == 'n')
            return false;
        // strcmp orders by unsigned byte value, so capital letters come before small ones.
        return CompareOrdered(strcmp((const char*)rowValue, (const char*)condValue), 0, op);
    }
    case FDB_TYPE_UNICODE: {
        const WORD* row = (const WORD*)rowValue;
        const WORD* cond = (const WORD*)condValue;
        // Unlike text, unicode keeps case and treats "%" as an ordinary character.
        if (op == 'l')
            return wcsstr((const wchar_t*)row, (const wchar_t*)cond) != nullptr;
        if (op == '&' || op == 'n')
            return false;
        // Stops at the first difference or at the end of the row value. A value that is a prefix
        // of the other meets its zero there and so sorts lower.
        while (*row && *row == *cond) {
            ++row;
            ++cond;
        }
        return CompareOrdered(Order3(*row, *cond), 0, op);
    }
    default: return false;
    }
}

// Parses the clause into conditions, converting each literal once, then tests them against each
// row. lines is emptied before parsing, so a parse error leaves it empty.
bool CTextDB::GetMatchConditionLines(CDWordArray* lines, CString& condition, FDB_TABLEINFO* table,
                                     bool emptyAllowed)
{
    if (!lines || !table)
        return SetError(26);
    lines->RemoveAll();
    // Stands before the parsing, so with a table without columns even a faulty condition succeeds
    // with no rows.
    if (table->GetColumnCount() == 0)
        return true;
    int rows = table->GetRowCount();
    if (condition.IsEmpty()) {
        if (!emptyAllowed)
            return SetError(25);
        lines->SetSize(rows);
        // Without a condition the rows are listed from last to first; the matching loop below
        // lists them in ascending order.
        for (int i = 0; i < rows; ++i)
            lines->GetData()[i] = (DWORD)(rows - 1 - i);
        return true;
    }

    std::vector<FDB_CONDITION> conditions;
    // Parsing eats up this copy; the caller's condition stays whole.
    CString text = condition;
    char connector = 0;
    while (!text.IsEmpty()) {
        int andAt = FindSeparator(text, L" and ");
        int orAt = FindSeparator(text, L" or ");
        CString part;
        char next = 0;
        // The nearer connector ends this part. It belongs to the condition that follows, so it
        // waits in next for the coming round.
        if (andAt >= 0 && (orAt < 0 || andAt < orAt)) {
            part = text.Left(andAt);
            text = text.Mid(andAt + 5);
            next = 'a';
        } else if (orAt >= 0) {
            part = text.Left(orAt);
            text = text.Mid(orAt + 4);
            next = 'o';
        } else {
            part = text;
            text.Empty();
        }
        text.TrimLeft();

        FDB_CONDITION cond;
        cond.bTextLike = false;
        cond.cConnector = connector;
        connector = next;
        // GetRefRow takes the column name off part; the operator and then the value are what
        // remains.
        cond.pColumn = GetRefRow(part, table);
        if (!cond.pColumn)
            return SetError(17);
        CString op;
        GetStatement(op, part, true);
        static const struct { const wchar_t* word; char code; } operators[] = {
            {L"=", '='}, {L"<>", '!'}, {L">", '>'}, {L">=", 'a'}, {L"<", '<'},
            {L"<=", 'b'}, {L"like", 'l'}, {L"&", '&'}, {L"!", 'n'},
        };
        cond.cOperator = 0;
        for (const auto& o : operators)
            if (op == o.word)
                cond.cOperator = o.code;
        if (!cond.cOperator) {
            m_strErrorSubject = op;
            return SetError(27);
        }
        CString& value = part;
        if (value.IsEmpty())
            return SetError(28);
        BYTE type = cond.pColumn->nType;
        bool textual = type == FDB_TYPE_TEXT || type == FDB_TYPE_UNICODE;
        // Also rejects a quoted literal for a data column, which the switch below would otherwise
        // accept.
        if (value[0] == L'\'' && !textual)
            return SetError(19);
        switch (type) {
        case FDB_TYPE_BOOL:
        case FDB_TYPE_WORD:
        case FDB_TYPE_DWORD: cond.Value = I_IntegerValue(type, atoi(value)); break;
        case FDB_TYPE_NUMBER: cond.Value = I_IntegerValue(type, atoi64(value)); break;
        case FDB_TYPE_FLOAT:
        case FDB_TYPE_DATE: cond.Value = I_DoubleValue(atof(value)); break;
        case FDB_TYPE_TEXT:
        case FDB_TYPE_UNICODE: {
            int n = value.GetLength();
            if (n < 2 || value[0] != L'\'' || value[n - 1] != L'\'')
                return SetError(19);
            CString inner = value.Mid(1, n - 2);
            if (type == FDB_TYPE_TEXT) {
                cond.Value = I_ToDBText(inner);
                cond.Value += '\0';
                if (cond.cOperator == 'l') {
                    // The pattern is read back from its stored form, so that it passes through the
                    // same code page as the row values.
                    CString pattern = I_FromDBText((const BYTE*)cond.Value.data(), (int)strlen(cond.Value.c_str()));
                    pattern.Remove(L'%');
                    pattern.MakeLower();
                    cond.bTextLike = true;
                    cond.LikePattern.assign(pattern.GetString(), (size_t)pattern.GetLength());
                }
            } else {
                CString units = UnicodeText(inner);
                // Two bytes per unit, then a 16-bit zero, which the comparison needs to find the
                // end.
                cond.Value.assign((const char*)units.GetString(), (size_t)units.GetLength() * 2);
                cond.Value.append(2, '\0');
            }
            break;
        }
        default:
            // Data: accepted, matches no row.
            break;
        }
        conditions.push_back(cond);
    }

    std::wstring scratch;
    for (int r = 0; r < rows; ++r) {
        bool match = false;
        // Gives the result of strict left-to-right evaluation but starts at the last condition,
        // since that one can settle the row alone. For "A or B and C", a false C rejects the row
        // at once; a true C with a false B leaves the decision to A.
        for (int k = (int)conditions.size() - 1; k >= 0; --k) {
            const FDB_CONDITION& cond = conditions[(size_t)k];
            bool holds = false;
            // A column may hold fewer values than the table has rows; a missing value matches
            // nothing, not even "<>".
            if (cond.pColumn->nType == FDB_TYPE_DATA || r >= cond.pColumn->GetCount())
                holds = false;
            else if (cond.bTextLike)
                holds = TextLike(cond.pColumn->GetValue(r), cond.LikePattern, scratch);
            else
                holds = IsMatching(cond.pColumn->GetValue(r), (const BYTE*)cond.Value.data(),
                                   cond.pColumn->nType, cond.cOperator);
            // True after "or", or as the first condition: nothing further left can change the
            // result.
            if (holds && cond.cConnector != 'a') {
                match = true;
                break;
            }
            // False after "and", or as the first condition. The first has connector 0, so one of
            // the two tests always ends the loop there.
            if (!holds && cond.cConnector != 'o') {
                match = false;
                break;
            }
        }
        if (match)
            lines->Add((DWORD)r);
    }
    return true;
}
