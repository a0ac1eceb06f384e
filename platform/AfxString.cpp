/*
 * Implements a wide string on top of the std::wstring m_s, with lengths and positions as int
 * counts of wchar_t; narrow text is converted on the way in. Insert, Delete and the substring
 * calls clamp their positions, while GetAt, SetAt, Truncate and Tokenize throw on bad ones.
 * Formatting takes two passes, one to measure and one to write, and replaces the text only when
 * both succeed. Code that writes through GetBuffer must call ReleaseBuffer before it relies on the
 * length again.
 */
#include "AfxString.h"
#include "AfxCodePage.h"
#include "AfxException.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>

// ---- formatting with the Windows rules -------------------------------------
// msvcrt's _vsnwprintf/_vscwprintf keep the Microsoft conversions even when
// the C++ headers switch the plain names to the C99 implementation.

namespace {
// Returns the length without the terminator, or -1 for a null format. It reads a copy of args,
// because FormatV needs the same list again for the writing pass.
template <class C, class LengthFn>
int FormattedLength(const C* format, va_list args, LengthFn length)
{
    if (!format)
        return -1;
    va_list copy;
    va_copy(copy, args);
    int n = length(format, copy);
    va_end(copy);
    return n;
}

// Returns the characters written, or -1 when text and terminator don't both fit; the buffer then
// still ends in a zero. With bufferChars 4, "abc" gives n = 3 and succeeds, while "abcd" gives 4,
// is cut to "abc" and returns -1.
template <class C, class FormatFn>
int FormatInto(C* buffer, size_t bufferChars, const C* format, va_list args, FormatFn fmt)
{
    if (!buffer || bufferChars == 0 || !format)
        return -1;
    va_list copy;
    va_copy(copy, args);
    int n = fmt(buffer, bufferChars, format, copy);
    va_end(copy);
    // The Microsoft formatters return a negative value on overflow, and exactly bufferChars when
    // the text fits but its terminator does not.
    if (n < 0 || (size_t)n >= bufferChars) {
        buffer[bufferChars - 1] = 0;
        return -1;
    }
    buffer[n] = 0;
    return n;
}
} // namespace

int AfxFormattedLength(LPCWSTR format, va_list args) { return FormattedLength(format, args, _vscwprintf); }
int AfxFormattedLengthA(LPCSTR format, va_list args) { return FormattedLength(format, args, _vscprintf); }

int AfxFormatInto(LPWSTR buffer, size_t bufferChars, LPCWSTR format, va_list args)
{
    return FormatInto(buffer, bufferChars, format, args, _vsnwprintf);
}

int AfxFormatIntoA(LPSTR buffer, size_t bufferChars, LPCSTR format, va_list args)
{
    return FormatInto(buffer, bufferChars, format, args, _vsnprintf);
}

// ---- helpers -----------------------------------------------------------------

static std::wstring Widen(LPCSTR text, int length, UINT codePage)
{
    return AfxCodePageToWide(text, length, codePage);
}

// A null set contains nothing. The zero character is never found, as the loop stops at the set's
// terminator.
static bool InSet(wchar_t c, LPCWSTR set)
{
    if (!set)
        return false;
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

static bool IsBlank(wchar_t c) { return iswspace(c) != 0; }

// ---- construction --------------------------------------------------------------

CString::CString() {}
CString::CString(const CString& other) : m_s(other.m_s) {}
CString::CString(CString&& other) noexcept : m_s(std::move(other.m_s)) {}
CString::CString(LPCWSTR text) { if (text) m_s = text; }
// Copies exactly length characters, zeros included, so the caller must have that many readable.
// Append with a length stops at the first zero instead.
CString::CString(LPCWSTR text, int length)
{
    if (text && length > 0)
        m_s.assign(text, (size_t)length);
}
CString::CString(LPCSTR text) : m_s(Widen(text, -1, CP_ACP)) {}
CString::CString(LPCSTR text, int length) : m_s(length > 0 ? Widen(text, length, CP_ACP) : std::wstring()) {}
CString::CString(const unsigned char* text) : m_s(Widen((LPCSTR)text, -1, CP_ACP)) {}
CString::CString(wchar_t ch, int repeat)
{
    if (repeat > 0)
        m_s.assign((size_t)repeat, ch);
}
CString::CString(const std::wstring& text) : m_s(text) {}
CString::~CString() {}

CString& CString::operator=(const CString& other) { if (this != &other) m_s = other.m_s; return *this; }
CString& CString::operator=(CString&& other) noexcept { if (this != &other) m_s = std::move(other.m_s); return *this; }
CString& CString::operator=(LPCWSTR text)
{
    if (!text)
        m_s.clear();
    else
        m_s = std::wstring(text); // text may point into m_s
    return *this;
}
CString& CString::operator=(LPCSTR text) { m_s = Widen(text, -1, CP_ACP); return *this; }
CString& CString::operator=(wchar_t ch) { m_s.assign(1, ch); return *this; }
CString& CString::operator=(char ch) { m_s = Widen(&ch, 1, CP_ACP); return *this; }

void CString::Empty() { m_s.clear(); }

wchar_t CString::GetAt(int index) const
{
    // The position of the terminator, index == GetLength(), is refused as well.
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_s[(size_t)index];
}

void CString::SetAt(int index, wchar_t ch)
{
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_s[(size_t)index] = ch;
}

// ---- buffers --------------------------------------------------------------------

LPWSTR CString::GetBuffer() { return &m_s[0]; }

// Growing changes the string's own length, with zeros as filling. GetBuffer(10) on "abc" makes the
// length 10; after "hello" and its zero are written, ReleaseBuffer(-1) brings it to 5. The pointer
// holds only until the string is next changed.
LPWSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_s.resize((size_t)minLength);
    return &m_s[0];
}

LPWSTR CString::GetBufferSetLength(int length)
{
    m_s.resize((size_t)std::max(0, length));
    return &m_s[0];
}

// A negative newLength means up to the first zero, and wcsnlen keeps that search inside the
// string. A value above the current length is cut to it, so this call never lengthens the text.
void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = (int)wcsnlen(m_s.c_str(), m_s.size());
    if (newLength > GetLength())
        newLength = GetLength();
    m_s.resize((size_t)newLength);
}

void CString::ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
// Reserves capacity only; the length stays as it is.
void CString::Preallocate(int length) { if (length > 0) m_s.reserve((size_t)length); }
void CString::FreeExtra() { m_s.shrink_to_fit(); }
void CString::Truncate(int length)
{
    if (length < 0 || length > GetLength())
        AfxThrowInvalidArgException();
    m_s.resize((size_t)length);
}

// ---- appending -------------------------------------------------------------------

CString& CString::operator+=(const CString& text) { m_s += text.m_s; return *this; }
// The temporary copy allows text to point into this string, whose buffer may move while it grows.
CString& CString::operator+=(LPCWSTR text) { if (text) m_s += std::wstring(text); return *this; }
CString& CString::operator+=(LPCSTR text) { m_s += Widen(text, -1, CP_ACP); return *this; }
CString& CString::operator+=(wchar_t ch) { m_s += ch; return *this; }
CString& CString::operator+=(char ch) { m_s += Widen(&ch, 1, CP_ACP); return *this; }
void CString::Append(LPCWSTR text) { *this += text; }
void CString::Append(LPCWSTR text, int length)
{
    // length is an upper limit: the copy ends at the first zero if that comes earlier.
    if (text && length > 0)
        m_s += std::wstring(text, wcsnlen(text, (size_t)length));
}
void CString::Append(const CString& text) { m_s += text.m_s; }
void CString::AppendChar(wchar_t ch) { m_s += ch; }

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCWSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCWSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }
CString operator+(wchar_t a, const CString& b) { CString r(a); r += b; return r; }

// ---- comparison --------------------------------------------------------------------

int CString::Compare(LPCWSTR text) const
{
    // Null compares like an empty string. The comparison goes by character value and stops at the
    // first zero, even one inside the string.
    int r = wcscmp(m_s.c_str(), text ? text : L"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Both sides are compared in upper case, which also affects the order: "a" against "_" gives -1,
// since 'A' (0x41) is below '_' (0x5F), while Compare gives 1, since 'a' is 0x61.
int CString::CompareNoCase(LPCWSTR text) const
{
    CString a(*this), b(text);
    a.MakeUpper();
    b.MakeUpper();
    return a.Compare(b);
}

int CString::Collate(LPCWSTR text) const
{
    // CompareStringW returns 1, 2 or 3 for less, equal or greater, so subtracting 2 gives -1, 0 or
    // 1. Its 0 means failure, and the plain comparison then decides.
    int r = CompareStringW(LOCALE_USER_DEFAULT, 0, m_s.c_str(), -1, text ? text : L"", -1);
    return r == 0 ? Compare(text) : r - 2;
}

int CString::CollateNoCase(LPCWSTR text) const
{
    // Same mapping as in Collate, but a failure falls back to the comparison without case.
    int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_s.c_str(), -1, text ? text : L"", -1);
    return r == 0 ? CompareNoCase(text) : r - 2;
}

// ---- substrings ----------------------------------------------------------------------

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Out-of-range values are clamped, not refused: on "hello", Mid(3, 10) has 5 - 3 = 2 characters
// left and returns "lo". A negative first becomes 0 without shortening count.
CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    int len = GetLength();
    if (first >= len)
        return CString();
    // Comparing with len - first avoids the sum first + count, which could overflow for a large
    // count.
    if (count > len - first)
        count = len - first;
    return CString(m_s.substr((size_t)first, (size_t)count));
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_s.substr(0, (size_t)count));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_s.substr(m_s.size() - (size_t)count));
}

// Returns the leading run of characters from the set; a null set gives an empty string.
CString CString::SpanIncluding(LPCWSTR charSet) const
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], charSet))
        ++n;
    return CString(m_s.substr(0, n));
}

// Returns what comes before the first character of the set; a null set gives the whole string.
CString CString::SpanExcluding(LPCWSTR charSet) const
{
    size_t n = 0;
    while (n < m_s.size() && !InSet(m_s[n], charSet))
        ++n;
    return CString(m_s.substr(0, n));
}

// Called repeatedly with the same start until that becomes -1. For ",a,,b" and ",", start 0 gives
// "a" and start 3, then "b" and start 6, then an empty string and -1. Runs of separators are
// skipped, so no empty token appears in between. Passing the -1 in again throws.
CString CString::Tokenize(LPCWSTR tokens, int& start) const
{
    int len = GetLength();
    if (start < 0)
        AfxThrowInvalidArgException();
    // Without separators the rest of the string is one token, and the next call ends the walk.
    if (!tokens || !*tokens) {
        if (start < len) {
            CString r = Mid(start);
            start = len;
            return r;
        }
        start = -1;
        return CString();
    }
    int i = start;
    while (i < len && InSet(m_s[(size_t)i], tokens))
        ++i;
    if (i >= len) {
        start = -1;
        return CString();
    }
    int j = i;
    while (j < len && !InSet(m_s[(size_t)j], tokens))
        ++j;
    // Steps over the separator that ended the token. After a last token without one, start is len
    // + 1, which the next call still accepts and answers with -1.
    start = j + 1;
    return Mid(i, j - i);
}

// ---- changes ----------------------------------------------------------------------------

CString& CString::MakeUpper()
{
    // The mapping works in place on the given number of characters, so the length can't change and
    // zeros inside don't stop it.
    if (!m_s.empty())
        CharUpperBuffW(&m_s[0], (DWORD)m_s.size());
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_s.empty())
        CharLowerBuffW(&m_s[0], (DWORD)m_s.size());
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// Returns the number of replacements; a null newText deletes the matches. The search goes on
// behind each match in the old text, so inserted text is not searched: replacing "aa" with "a" in
// "aaa" gives "aa" and returns 1.
int CString::Replace(LPCWSTR oldText, LPCWSTR newText)
{
    if (!oldText || !*oldText)
        return 0;
    std::wstring from(oldText), to(newText ? newText : L"");
    std::wstring out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        size_t f = m_s.find(from, pos);
        if (f == std::wstring::npos)
            break;
        out.append(m_s, pos, f - pos);
        out += to;
        pos = f + from.size();
        ++n;
    }
    // Without a match the string is left as it is. Otherwise the part after the last match is
    // still to be added.
    if (n) {
        out.append(m_s, pos, std::wstring::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(wchar_t ch)
{
    size_t before = m_s.size();
    // std::remove only moves the kept characters to the front; erase then cuts off the leftover
    // tail.
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return (int)(before - m_s.size());
}

// Returns the new length. An index below 0 inserts at the front, one beyond the end appends.
int CString::Insert(int index, wchar_t ch)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    m_s.insert((size_t)index, 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCWSTR text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    // Inserting from a copy allows text to point into this string. Null text changes nothing, and
    // the current length is returned.
    if (text)
        m_s.insert((size_t)index, std::wstring(text));
    return GetLength();
}

// Returns the remaining length. On "hello", Delete(3, 10) is cut to 5 - 3 = 2 characters and
// leaves "hel", so 3. A negative index becomes 0 with count unchanged.
int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    int len = GetLength();
    if (count > 0 && index < len) {
        if (count > len - index)
            count = len - index;
        m_s.erase((size_t)index, (size_t)count);
    }
    return GetLength();
}

// The right side goes first, so that TrimLeft has fewer characters to move.
CString& CString::Trim() { TrimRight(); return TrimLeft(); }
CString& CString::Trim(wchar_t target) { TrimRight(target); return TrimLeft(target); }
CString& CString::Trim(LPCWSTR targets) { TrimRight(targets); return TrimLeft(targets); }

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && IsBlank(m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(wchar_t target)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == target)
        ++n;
    m_s.erase(0, n);
    return *this;
}

// Removes any mix of the characters in targets, not the text as a whole; null removes nothing.
CString& CString::TrimLeft(LPCWSTR targets)
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], targets))
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && IsBlank(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(wchar_t target)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == target)
        --n;
    m_s.resize(n);
    return *this;
}

// Works like TrimLeft with a set, from the end; resize only ever shortens here.
CString& CString::TrimRight(LPCWSTR targets)
{
    size_t n = m_s.size();
    while (n > 0 && InSet(m_s[n - 1], targets))
        --n;
    m_s.resize(n);
    return *this;
}

// ---- search --------------------------------------------------------------------------------

int CString::Find(wchar_t ch, int start) const
{
    // A start at the end is a miss here, as no character is left to match.
    if (start < 0 || start >= GetLength())
        return -1;
    size_t f = m_s.find(ch, (size_t)start);
    return f == std::wstring::npos ? -1 : (int)f;
}

int CString::Find(LPCWSTR text, int start) const
{
    if (!text)
        return -1;
    // Unlike the search for a character, start may equal the length: an empty text is found there.
    if (start < 0 || start > GetLength())
        return -1;
    size_t f = m_s.find(text, (size_t)start);
    return f == std::wstring::npos ? -1 : (int)f;
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t f = m_s.rfind(ch);
    return f == std::wstring::npos ? -1 : (int)f;
}

// Returns the earliest position in the string that holds any character of the set; the order
// within the set plays no part.
int CString::FindOneOf(LPCWSTR charSet) const
{
    for (size_t i = 0; i < m_s.size(); ++i)
        if (InSet(m_s[i], charSet))
            return (int)i;
    return -1;
}

// ---- formatting ---------------------------------------------------------------------------------

void CString::FormatV(LPCWSTR format, va_list args)
{
    int n = AfxFormattedLength(format, args);
    if (n < 0)
        AfxThrowInvalidArgException(L"Ungültige Formatangabe.");
    // The extra place is for the terminator, without which AfxFormatInto would report failure; the
    // resize below takes it off again.
    std::wstring out((size_t)n + 1, L'\0');
    if (AfxFormatInto(&out[0], out.size(), format, args) < 0)
        AfxThrowInvalidArgException(L"Ungültige Formatangabe.");
    out.resize((size_t)n);
    // The old text is given up only now, so an argument may point into this very string, and a
    // failed format leaves it unchanged.
    m_s.swap(out);
}

void CString::Format(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // FormatV throws on a bad format, and va_end must run on that path too.
    try {
        FormatV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CString::AppendFormatV(LPCWSTR format, va_list args)
{
    // Formatting into a separate string lets the arguments refer to this one, and appends nothing
    // if the format fails.
    CString tail;
    tail.FormatV(format, args);
    m_s += tail.m_s;
}

void CString::AppendFormat(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    try {
        AppendFormatV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

// ---- resources -------------------------------------------------------------------------------------

BOOL CString::LoadString(HINSTANCE instance, UINT id)
{
    const wchar_t* p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in p instead of
    // copying. That text need not end in a zero, so the returned length n is what bounds it.
    int n = ::LoadStringW(instance, id, (LPWSTR)&p, 0);
    if (n <= 0 || !p) {
        m_s.clear();
        return FALSE;
    }
    m_s.assign(p, (size_t)n);
    return TRUE;
}

// Looks in the program's own executable; strings in a DLL need the overload that takes an
// instance.
BOOL CString::LoadString(UINT id) { return LoadString(GetModuleHandleW(nullptr), id); }

std::string CString::ToNarrow(UINT codePage) const
{
    // The length is passed along, so the text's extent does not depend on finding a terminator.
    return AfxWideToCodePage(m_s.c_str(), (int)m_s.size(), codePage);
}
