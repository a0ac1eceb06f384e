// CTextSpan: a piece of statement text read in place. The statement readers
// take a statement apart with it without copying the text; each operation
// does what the CString operation of the same name does.
#pragma once
#include "CmnDefs.h"
#include <wchar.h>
#include <wctype.h>

struct CTextSpan
{
    const wchar_t* p;
    const wchar_t* e;

    CTextSpan() : p(nullptr), e(nullptr) {}
    CTextSpan(const wchar_t* text, int length) : p(text), e(text + length) {}
    explicit CTextSpan(const CString& text) : p(text.GetString()), e(text.GetString() + text.GetLength()) {}

    int Length() const { return (int)(e - p); }
    bool IsEmpty() const { return p == e; }
    void TrimLeft()
    {
        while (p < e && iswspace(*p))
            ++p;
    }
    void TrimRight()
    {
        while (e > p && iswspace(e[-1]))
            --e;
    }
    void Trim()
    {
        TrimRight();
        TrimLeft();
    }
    // Offset of the first ch at or after from; -1 without one.
    int Find(wchar_t ch, int from = 0) const
    {
        for (const wchar_t* q = p + from; q < e; ++q)
            if (*q == ch)
                return (int)(q - p);
        return -1;
    }
    int ReverseFind(wchar_t ch) const
    {
        for (const wchar_t* q = e; q > p;)
            if (*--q == ch)
                return (int)(q - p);
        return -1;
    }
    CTextSpan Mid(int first, int count) const { return CTextSpan(p + first, count); }
    CTextSpan Mid(int first) const { return CTextSpan(p + first, (int)(e - p) - first); }
    bool Is(const wchar_t* text) const
    {
        size_t n = wcslen(text);
        return (size_t)Length() == n && wmemcmp(p, text, n) == 0;
    }
    bool Is(const CString& text) const
    {
        return Length() == text.GetLength() && wmemcmp(p, text.GetString(), (size_t)Length()) == 0;
    }
    // Offset of the first separator outside single quotes; -1 without one.
    int FindOutsideQuotes(wchar_t separator) const
    {
        bool quoted = false;
        for (const wchar_t* q = p; q < e; ++q) {
            if (*q == L'\'')
                quoted = !quoted;
            else if (*q == separator && !quoted)
                return (int)(q - p);
        }
        return -1;
    }
    CString ToString() const { return CString(p, Length()); }

    // The next word as the statement reader takes it: up to the first blank,
    // the rest trimmed on the left; without a blank the whole text (blank
    // tells which).
    CTextSpan NextWord(bool* blank = nullptr)
    {
        int at = Find(L' ');
        if (blank)
            *blank = at >= 0;
        if (at < 0) {
            CTextSpan word = *this;
            p = e;
            return word;
        }
        CTextSpan word = Mid(0, at);
        *this = Mid(at + 1);
        TrimLeft();
        return word;
    }
    // The text before at (all of it when at < 0), leaving what follows;
    // both trimmed on the side of the cut.
    CTextSpan SplitAt(int at)
    {
        if (at < 0) {
            CTextSpan part = *this;
            p = e;
            return part;
        }
        CTextSpan part = Mid(0, at);
        part.TrimRight();
        *this = Mid(at + 1);
        TrimLeft();
        return part;
    }
};
