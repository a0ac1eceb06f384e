// CString: the wide (UTF-16) string of the application and of the
// MFC-style classes. Value semantics only; nothing is shared between copies.
// Formatting follows the Windows printf rules ("%s" wide, "%S" narrow,
// "%I64d" 64-bit) in every build.
#pragma once
#include "AfxDefs.h"
#include <string>

class PLATFORM_API CString
{
public:
    CString();
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString(LPCWSTR text);
    CString(LPCWSTR text, int length);
    CString(LPCSTR text);                 // through the ANSI code page
    CString(LPCSTR text, int length);     // through the ANSI code page
    CString(const unsigned char* text);
    explicit CString(wchar_t ch, int repeat = 1);
    explicit CString(const std::wstring& text);
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(LPCWSTR text);
    CString& operator=(LPCSTR text);
    CString& operator=(wchar_t ch);
    CString& operator=(char ch);

    // Access
    int GetLength() const { return (int)m_s.size(); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty();
    wchar_t GetAt(int index) const;              // bad index: invalid-argument exception
    void SetAt(int index, wchar_t ch);           // bad index: invalid-argument exception
    wchar_t operator[](int index) const { return GetAt(index); }
    LPCWSTR GetString() const { return m_s.c_str(); }
    operator LPCWSTR() const { return m_s.c_str(); }
    const std::wstring& Std() const { return m_s; }

    // Raw buffer access; the buffer holds at least minLength characters and
    // the terminating zero. ReleaseBuffer(-1) takes the length up to the first zero.
    LPWSTR GetBuffer();
    LPWSTR GetBuffer(int minLength);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength);
    void Preallocate(int length);
    void FreeExtra();
    void Truncate(int length);

    // Appending
    CString& operator+=(const CString& text);
    CString& operator+=(LPCWSTR text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(wchar_t ch);
    CString& operator+=(char ch);
    void Append(LPCWSTR text);
    void Append(LPCWSTR text, int length);
    void Append(const CString& text);
    void AppendChar(wchar_t ch);

    // Comparison (ordinal; NoCase through the system's case mapping)
    int Compare(LPCWSTR text) const;
    int CompareNoCase(LPCWSTR text) const;
    int Collate(LPCWSTR text) const;
    int CollateNoCase(LPCWSTR text) const;

    // Substrings
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCWSTR charSet) const;
    CString SpanExcluding(LPCWSTR charSet) const;
    CString Tokenize(LPCWSTR tokens, int& start) const;

    // Changes in place
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, LPCWSTR text);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(wchar_t target);
    CString& Trim(LPCWSTR targets);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t target);
    CString& TrimLeft(LPCWSTR targets);
    CString& TrimRight();
    CString& TrimRight(wchar_t target);
    CString& TrimRight(LPCWSTR targets);

    // Search
    int Find(wchar_t ch, int start = 0) const;
    int Find(LPCWSTR text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(LPCWSTR charSet) const;

    // Formatting with the Windows printf rules. A format that the runtime
    // rejects raises CInvalidArgException.
    void Format(LPCWSTR format, ...);
    void FormatV(LPCWSTR format, va_list args);
    void AppendFormat(LPCWSTR format, ...);
    void AppendFormatV(LPCWSTR format, va_list args);

    // Resource strings of the process's modules (the executable first).
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    // Narrow copy through the given code page.
    std::string ToNarrow(UINT codePage = CP_ACP) const;

    friend PLATFORM_API CString operator+(const CString& a, const CString& b);
    friend PLATFORM_API CString operator+(const CString& a, LPCWSTR b);
    friend PLATFORM_API CString operator+(LPCWSTR a, const CString& b);
    friend PLATFORM_API CString operator+(const CString& a, wchar_t b);
    friend PLATFORM_API CString operator+(wchar_t a, const CString& b);

private:
    std::wstring m_s;
};

PLATFORM_API CString operator+(const CString& a, const CString& b);
PLATFORM_API CString operator+(const CString& a, LPCWSTR b);
PLATFORM_API CString operator+(LPCWSTR a, const CString& b);
PLATFORM_API CString operator+(const CString& a, wchar_t b);
PLATFORM_API CString operator+(wchar_t a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Std() == b.Std(); }
inline bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
inline bool operator!=(LPCWSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCWSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCWSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCWSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCWSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCWSTR b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCWSTR b) { return a.Compare(b) >= 0; }

// Formatting entry points with the Windows printf rules, for every formatter
// of the system (the mingw runtime's own swprintf family follows C99).
// Returns the needed length without the zero, or -1 for a rejected format.
PLATFORM_API int AfxFormattedLength(LPCWSTR format, va_list args);
PLATFORM_API int AfxFormattedLengthA(LPCSTR format, va_list args);
// Writes at most bufferChars - 1 characters and a zero; returns the length
// written or -1 when the output did not fit or the format was rejected.
PLATFORM_API int AfxFormatInto(LPWSTR buffer, size_t bufferChars, LPCWSTR format, va_list args);
PLATFORM_API int AfxFormatIntoA(LPSTR buffer, size_t bufferChars, LPCSTR format, va_list args);
