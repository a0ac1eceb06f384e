// CStringHelper: wildcard and condition patterns, validity tests, the lexer.
#include "StringHelper.h"
#include "StringHelperShared.h"
#include "NoxString.h"
#include "NoxWildcard.h"
#include <algorithm>

using namespace StringHelperShared;

namespace {

// A literal piece against a text piece: "." stands for any one character,
// dots behind the end of the text count as matched.
bool DotsMatch(const CString& text, const CString& literal)
{
    // Where the literal has a dot, neither side collects a character: "cat" against "c.t" leaves
    // "ct" twice. Text longer than the literal leaves extra characters in a, so the comparison
    // fails.
    CString a, b;
    int n = std::max(text.GetLength(), literal.GetLength());
    for (int i = 0; i < n; ++i) {
        if (i < literal.GetLength() && literal.GetAt(i) == L'.')
            continue;
        if (i < text.GetLength())
            a += text.GetAt(i);
        if (i < literal.GetLength())
            b += literal.GetAt(i);
    }
    return a == b;
}

// A hex escape swallows all hex digits that follow it, so a character such as $ must stay behind
// \x00A7; a digit or a letter from A to F would change the code.
const wchar_t kOperators[] = L"=<>+-*/\\.,;:!\x00A7$%&?\x00B4`'~|\"";
// Opening and closing brackets are paired by index, so both lists need the same order.
const wchar_t kOpenBrackets[] = L"([{";
const wchar_t kCloseBrackets[] = L")]}";
const wchar_t kEmailChars[] =
    L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+-_!#$%&'*/=?^`{|}~\x00DF";

} // namespace

bool CStringHelper::IsWildcardmatching(CString text, CString pattern, bool noCase)
{
    if (noCase) {
        text.MakeLower();
        pattern.MakeLower();
    }
    return I_WildcardMatch(std::wstring(text.GetString(), (size_t)text.GetLength()),
                           std::wstring(pattern.GetString(), (size_t)pattern.GetLength()));
}

// Matches a small pattern language, not full regular expressions. The pattern is split into a
// prefix before the first "[", the groups up to the last "]" and a suffix behind it. For
// "ab[cd]e$" and "abce", the prefix takes "ab", the suffix takes "e" from the end, and the group
// checks the "c" that is left.
bool CStringHelper::MatchRegExp(CString text, CString pattern, bool caseSensitive)
{
    if (pattern.IsEmpty())
        return false;
    if (!caseSensitive) {
        text.MakeUpper();
        pattern.MakeUpper();
    }
    CString prefix = pattern, groups, suffix;
    int open = pattern.Find(L'[');
    if (open >= 0) {
        prefix = pattern.Left(open);
        int close = pattern.ReverseFind(L']');
        if (close > open) {
            groups = pattern.Mid(open, close - open + 1);
            suffix = pattern.Mid(close + 1);
        }
    }
    // Without groups, a closing $ ties the text to the end: "txt$" becomes a suffix, while plain
    // "txt" is compared with the beginning.
    if (groups.IsEmpty() && suffix.IsEmpty() && prefix.Right(1) == L"$") {
        suffix = prefix;
        prefix.Empty();
    }
    suffix.Remove(L'$');

    if (!DotsMatch(text.Left(prefix.GetLength()), prefix))
        return false;
    // The prefix is cut off before the suffix is compared, so the two cannot claim the same
    // characters.
    text = text.Mid(prefix.GetLength());

    int m = suffix.GetLength();
    if (!DotsMatch(text.GetLength() < m ? text : text.Right(m), suffix))
        return false;
    text = text.Left(text.GetLength() - m);

    int i = 0;
    while (i < groups.GetLength()) {
        if (groups.GetAt(i) == L'[') {
            int close = groups.Find(L']', i + 1);
            if (close < 0)
                close = groups.GetLength();
            // The characters are taken literally; a range such as a-z means just a, the hyphen and
            // z.
            CString chars = groups.Mid(i + 1, close - i - 1);
            i = close + 1;
            bool negated = chars.Left(1) == L"^";
            if (negated)
                chars = chars.Mid(1);
            // At the end of the text a plain class passes and a negated one fails: "v[12]" accepts
            // "v", "v[^1]" does not.
            if (text.IsEmpty()) {
                if (negated)
                    return false;
                continue;
            }
            bool found = chars.Find(text.GetAt(0)) >= 0;
            text = text.Mid(1);
            // Rejects both a missing character in a plain class and a listed one in a negated
            // class.
            if (found == negated)
                return false;
        } else {
            int next = groups.Find(L'[', i);
            if (next < 0)
                next = groups.GetLength();
            CString literal = groups.Mid(i, next - i);
            i = next;
            if (!DotsMatch(text.Left(literal.GetLength()), literal))
                return false;
            text = text.Mid(literal.GetLength());
        }
    }
    return true;
}

bool CStringHelper::MaskMatch(CString text, CString mask)
{
    return CNoxString::MaskMatch(CNoxString(text.GetString(), CP_ACP), CNoxString(mask.GetString(), CP_ACP));
}

// Empty text is valid, whatever the allowed set holds.
bool CStringHelper::IsStringValid(CString& text, CString allowed)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (allowed.Find(text.GetAt(i)) < 0)
            return false;
    return true;
}

bool CStringHelper::IsValidEmailAdress(CString address)
{
    if (address.IsEmpty())
        return false;
    int at = address.Find(L'\x0040');
    if (at <= 0)
        return false;
    if (address.Find(L'.', at + 1) < 0)
        return false;
    if (address.GetAt(0) == L'.' || address.GetAt(at - 1) == L'.')
        return false;
    if (at > 64 || address.GetLength() > 254)
        return false;
    // Only the first at sign is exempt. The set contains none, so a second one makes the address
    // invalid.
    for (int i = 0; i < address.GetLength(); ++i)
        if (i != at && !InSet(address.GetAt(i), kEmailChars))
            return false;
    return true;
}

// Collects text up to the bracket that closes the group and returns the index behind it. The
// caller passes the position after the opening bracket. Nested brackets of the same kind are
// counted in depth: for "a(b)c) d" started at 0 with "(", the element is "(a(b)c)" and the result
// is 6. Type 3 marks a closed group, type 4 one that reached the end.
int CStringHelper::_I_ParseGroup(const CString& text, CParseElements& elements, wchar_t open, int start,
                                 int end)
{
    const wchar_t* kind = wcschr(kOpenBrackets, open);
    wchar_t close = kind ? kCloseBrackets[kind - kOpenBrackets] : open;
    CString word;
    int depth = 0;
    for (int i = start; i < end; ++i) {
        wchar_t c = text.GetAt(i);
        if (c == close && c != open) {
            if (depth == 0) {
                elements.Add(CString(open) + word + CString(close), 0, 3);
                return i + 1;
            }
            --depth;
        } else if (c == open) {
            ++depth;
        }
        word += c;
    }
    elements.Add(CString(open) + word, 0, 4);
    return end;
}

// Splits text into elements whose last argument tells the type: 1 quoted, 2 quote left open, 3 and
// 4 groups, 5 word or operator, 6 known token. So "a=1" gives three elements of type 5.
int CStringHelper::ParseString(CString& text, CParseElements& elements, CParseTokens* tokens,
                               bool caseSensitive, bool quotes, bool brackets, CString openBracket,
                               int start, int end)
{
    // The end marker goes onto a copy: the caller's text stays as it is.
    const CString work = text + L" ";
    if (end < 0 || end > work.GetLength())
        end = work.GetLength();
    if (start < 0)
        start = 0;
    // This mode reads a single group and returns before RemoveAll, so earlier elements are kept.
    if (!openBracket.IsEmpty())
        return _I_ParseGroup(work, elements, openBracket.GetAt(0), start, end);
    elements.RemoveAll();

    CString word;
    auto flush = [&]() {
        word.Trim();
        if (word.IsEmpty())
            return;
        if (tokens) {
            CString key = caseSensitive ? word : CString(word).MakeUpper();
            // Searching from the back lets the last of several equal tokens win. A token is stored
            // by its id, with empty text.
            for (int k = tokens->GetSize() - 1; k >= 0; --k) {
                CString candidate = (*tokens)[k].text;
                if (!caseSensitive)
                    candidate.MakeUpper();
                if (candidate == key) {
                    elements.Add(CString(), (*tokens)[k].id, 6);
                    word.Empty();
                    return;
                }
            }
        }
        elements.Add(word, 0, 5);
        word.Empty();
    };

    bool inQuote = false;
    int i = start;
    while (i < end) {
        wchar_t c = work.GetAt(i);
        if (brackets && !inQuote && InSet(c, kOpenBrackets)) {
            // The pending word is added first and the same character is then read again. This
            // cannot loop forever because flush leaves word empty.
            if (!word.IsEmpty()) {
                flush();
                continue;
            }
            i = _I_ParseGroup(work, elements, c, i + 1, end);
            continue;
        }
        if (quotes && c == L'"') {
            if (inQuote) {
                // A quote after a backslash belongs to the text, and the backslash is kept with
                // it.
                if (word.Right(1) == L"\\") {
                    word += c;
                } else {
                    inQuote = false;
                    // Added directly, not through flush, so blanks survive, no token is looked up
                    // and an empty pair of quotes still yields an element.
                    elements.Add(word, 0, 1);
                    word.Empty();
                }
            } else {
                if (!word.IsEmpty()) {
                    flush();
                    continue;
                }
                inQuote = true;
            }
            ++i;
            continue;
        }
        if (inQuote) {
            word += c;
            ++i;
            continue;
        }
        // This test comes after the quote test because the quote character is also in the operator
        // list; with quotes off it becomes an operator. Operators pass through flush and can
        // therefore match a token.
        if (InSet(c, kOperators)) {
            if (!word.IsEmpty()) {
                flush();
                continue;
            }
            word = c;
            flush();
            ++i;
            continue;
        }
        if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n')
            flush();
        else
            word += c;
        ++i;
    }
    if (inQuote)
        elements.Add(word, 0, 2);
    return end;
}
