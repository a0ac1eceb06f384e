// CStringHelper: tokens, lines and lists, formatting, editing and comparing.
#include "StringHelper.h"
#include "StringHelperShared.h"
#include "CorePrompt.h"
#include <vector>

using namespace StringHelperShared;

namespace {

// Position of a flag key that stands as a whole name: at the start of the
// text or right behind a ".", so that "T." is not found inside "EDIT.".
int FindFlag(const CString& flags, const CString& key)
{
    // Returns the index of the key's first character, or -1. The key is expected to carry its
    // closing "." already, since that dot keeps "EDIT" from matching the start of "EDITOR.".
    int from = 0;
    while (from <= flags.GetLength()) {
        int p = flags.Find(key, from);
        if (p < 0)
            return -1;
        if (p == 0 || flags.GetAt(p - 1) == L'.')
            return p;
        // Steps one character past a hit in the middle of a name, not past the whole key. With
        // "EDIT.T." and key "T." the first hit at 3 follows an "I", the search resumes at 4 and
        // finds the flag at 5.
        from = p + 1;
    }
    return -1;
}

bool ContainedIn(const CString& text, bool caseSensitive, const std::vector<CString>& entries)
{
    // Without case, both sides are compared as upper-cased copies and the entries stay as they
    // are. An entry matches as a whole text, not as a part, and an empty list gives false.
    CString key = caseSensitive ? text : Upper(text);
    // The index is tested before it is lowered, so an empty vector ends the loop at once although
    // size_t cannot go below zero.
    for (size_t i = entries.size(); i-- > 0;) {
        if ((caseSensitive ? entries[i] : Upper(entries[i])) == key)
            return true;
    }
    return false;
}

const wchar_t kFormatError[] = L"[ERROR CStringhelper::Format]: ";
const wchar_t kWordChars[] =
    L"_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    L"\x00FC\x00F6\x00E4\x00DC\x00D6\x00C4\x00DF";

bool IsWordChar(wchar_t c)
{
    // The whole-word tests pass 0 where a match touches the edge of the text, so an edge counts as
    // a word boundary.
    if (c == 0)
        return false;
    for (const wchar_t* p = kWordChars; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

// One line of the list split shared by both array forms.
template <class ADD>
int SplitList(CString text, const CString& separator, bool trim, ADD add)
{
    // An empty text gives no item at all, not one empty item.
    if (text.IsEmpty())
        return 0;
    if (separator.IsEmpty()) {
        if (trim)
            text.Trim();
        add(text);
        return 1;
    }
    // Walks the text once: no copy of the rest at every item.
    const std::wstring& all = text.Std();
    const std::wstring& sep = separator.Std();
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t p = all.find(sep, pos);
        CString item(all.substr(pos, p == std::wstring::npos ? std::wstring::npos : p - pos));
        if (trim)
            item.Trim();
        add(item);
        ++count;
        if (p == std::wstring::npos)
            return count;
        pos = p + sep.size();
        // A separator at the very end does not open another item, while an empty item in the
        // middle is kept: with "," the text "a,b," gives two items and "a,,b" gives three.
        if (pos >= all.size())
            return count;
    }
}

// The replacement as it was first written: over a lowered copy of the text.
// Used where a text holds surrogate pairs, which lower case as pairs.
CString ReplaceNoCaseSlow(const CString& text, const CString& search, const CString& replacement, bool wholeWord)
{
    // The search text must come in lower-cased and not empty. An empty one would match at the same
    // place for ever; ReplaceNoCase does both before it calls here.
    CString work = Lower(text);
    const std::wstring& lower = work.Std();
    const std::wstring& what = search.Std();
    const std::wstring& source = text.Std();
    const size_t n = what.size();
    // Positions found in the lowered copy are used to cut the source, which works only while both
    // have the same length. If they differ, the text goes back unchanged.
    if (lower.size() != source.size())
        return text;
    std::wstring out;
    out.reserve(source.size());
    size_t last = 0, from = 0, replacedEnd = std::wstring::npos;
    for (;;) {
        size_t p = lower.find(what, from);
        if (p == std::wstring::npos)
            break;
        if (wholeWord) {
            wchar_t before = p > 0 && p != replacedEnd ? lower[p - 1] : 0;
            wchar_t after = p + n < lower.size() ? lower[p + n] : 0;
            if (IsWordChar(before) || IsWordChar(after)) {
                // A refused match moves on by one unit, so that a match overlapping it can still
                // be found. The variable last stays put, and the skipped text is copied later with
                // its original case.
                from = p + 1;
                continue;
            }
        }
        out.append(source, last, p - last);
        out += replacement.Std();
        last = from = replacedEnd = p + n;
    }
    out.append(source, last, std::wstring::npos);
    return CString(out);
}

bool HasSurrogate(const std::wstring& text)
{
    // The range D800 to DFFF takes in both the high and the low halves, so an unpaired half also
    // sends the replacement down the slow path.
    for (wchar_t c : text)
        if (c >= 0xD800 && c < 0xE000)
            return true;
    return false;
}

// The lower case of every unit outside the surrogates, as Lower gives it,
// made once: the replacement reads it instead of lowering a copy of the text.
const wchar_t* LowerTable()
{
    // A function-local static is built on the first call, and the language makes that safe when
    // several threads arrive together. The 65536 entries cover every value of a 16-bit unit, so
    // lookups need no range check.
    static const std::vector<wchar_t> table = [] {
        std::vector<wchar_t> t(65536);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = (wchar_t)i;
        // The two calls lower 0001 to D7FF and E000 to FFFF. Zero and the surrogates between them
        // keep the identity value set by the loop.
        CharLowerBuffW(&t[1], 0xD800 - 1);
        CharLowerBuffW(&t[0xE000], 0x10000 - 0xE000);
        return t;
    }();
    return table.data();
}

} // namespace

// ---- tokens and lines -----------------------------------------------------------

CString CStringHelper::GetToken(CString& text, CString separator)
{
    // The text stays untouched here, so a caller that loops until the text is empty must not pass
    // an empty separator.
    if (separator.IsEmpty())
        return CString();
    int p = text.Find(separator);
    // Without a separator the rest is the last token. "a" and "a;" therefore both give "a" and
    // leave an empty text; the caller cannot tell them apart.
    if (p < 0) {
        CString all = text;
        text.Empty();
        return all;
    }
    CString token = text.Left(p);
    // The rest stays in place: no second copy of the text per token.
    text.Delete(0, p + separator.GetLength());
    return token;
}

CString CStringHelper::GetToken(CString& text, wchar_t separator)
{
    return GetToken(text, CString(separator));
}

CString CStringHelper::GetLine(CString& text)
{
    CString line = GetToken(text, CString(L"\n"));
    // Drops each carriage return in the line, not just the one before the line feed.
    line.Remove(L'\r');
    return line;
}

CString CStringHelper::GetLeft(CString& text, int count, bool upper)
{
    CString part = text.Left(count);
    // Cuts by the length really taken and not by count, so the text loses exactly what is
    // returned. The upper-casing below touches the returned part alone.
    text = text.Mid(part.GetLength());
    if (upper)
        part.MakeUpper();
    return part;
}

CString CStringHelper::GetRight(CString& text, int count, bool upper)
{
    CString part = text.Right(count);
    text = text.Left(text.GetLength() - part.GetLength());
    if (upper)
        part.MakeUpper();
    return part;
}

CString CStringHelper::GetRightTokem(CString& text, char separator)
{
    // Going through unsigned char keeps a character above 0x7F from being sign-extended: 0xE4
    // becomes 0x00E4, not 0xFFE4.
    int p = text.ReverseFind((wchar_t)(unsigned char)separator);
    if (p < 0) {
        CString all = text;
        text.Empty();
        return all;
    }
    // Splits at the last separator, which is dropped: "a.b.c" with "." returns "c" and leaves
    // "a.b".
    CString token = text.Mid(p + 1);
    text = text.Left(p);
    return token;
}

CString CStringHelper::Cut(CString& text, int count)
{
    // A negative count, like one that is too large, takes the whole text.
    if (count < 0 || count > text.GetLength())
        count = text.GetLength();
    CString part = text.Left(count);
    text = text.Mid(count);
    return part;
}

CString CStringHelper::GetEmbeddedSubstring(CString text, CString start, CString end)
{
    int p = text.Find(start);
    if (p < 0)
        return CString();
    p += start.GetLength();
    // The end mark is looked for behind the start mark, so both may be the same: "a|b|c" with "|"
    // twice gives "b". A missing mark gives an empty text, just as two adjacent marks do.
    int q = text.Find(end, p);
    if (q < 0)
        return CString();
    return text.Mid(p, q - p);
}

// ---- lists -------------------------------------------------------------------------

int CStringHelper::UncoilList(CStringArray& items, CString text, CString separator, bool trim)
{
    items.RemoveAll();
    return SplitList(text, separator, trim, [&](const CString& s) { items.Add(s); });
}

int CStringHelper::UncoilList(CNoxStringList& items, CString text, CString separator, bool trim)
{
    // Unlike the CStringArray form, this one keeps the items already in the list, and the result
    // is the size of the whole list, not the number added.
    SplitList(text, separator, trim, [&](const CString& s) { items.Add(s); });
    return items.GetSize();
}

CString CStringHelper::CoilList(CStringArray& items, CString separator)
{
    // Items are joined without escaping, so one that contains the separator comes apart again in
    // UncoilList. A last empty item is lost on the way back too: "a" and "" give "a,", which
    // splits into "a" alone.
    CString out;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (i > 0)
            out += separator;
        out += items.GetAt(i);
    }
    return out;
}

CString CStringHelper::CoilList(CNoxStringList& items, CString separator)
{
    CString out;
    for (int i = 0; i < items.GetSize(); ++i) {
        if (i > 0)
            out += separator;
        out += items.GetAt(i);
    }
    return out;
}

// ---- tests on lists and flags ---------------------------------------------------------

bool CStringHelper::ContainedInList(CString text, bool caseSensitive, CStringArray& list)
{
    std::vector<CString> entries;
    entries.reserve((size_t)list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        entries.push_back(list.GetAt(i));
    return ContainedIn(text, caseSensitive, entries);
}

bool CStringHelper::ContainedInList(CString text, bool caseSensitive, int count, ...)
{
    va_list args;
    va_start(args, count);
    // This reaches the va_list overload and not itself, because overload resolution ranks a
    // matching parameter above an ellipsis.
    bool found = ContainedInList(text, caseSensitive, count, args);
    va_end(args);
    return found;
}

bool CStringHelper::ContainedInList(CString text, bool caseSensitive, int count, va_list arguments)
{
    std::vector<CString> entries;
    va_list args;
    va_copy(args, arguments);
    for (int i = 0; i < count; ++i) {
        // Each of the count arguments must be a wide string pointer; nothing here can check their
        // type or number.
        const wchar_t* entry = va_arg(args, const wchar_t*);
        entries.push_back(CString(entry));
    }
    va_end(args);
    return ContainedIn(text, caseSensitive, entries);
}

bool CStringHelper::CompareArray(CStringArray& a, CStringArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a.GetAt(i) != b.GetAt(i))
            return false;
    return true;
}

bool CStringHelper::HasStringFlag(CString flags, CString flag)
{
    // Only the flag is upper-cased, not the flag text, which must already be in upper case as
    // SetStringFlag leaves it.
    return FindFlag(flags, Upper(flag) + L".") >= 0;
}

void CStringHelper::SetStringFlag(CString& flags, CString flag, bool set)
{
    CString key = Upper(flag) + L".";
    // The caller's text is upper-cased even if no flag is added or removed. Setting a flag that is
    // present adds no second copy.
    flags.MakeUpper();
    int p = FindFlag(flags, key);
    if (set) {
        if (p < 0)
            flags += key;
    } else if (p >= 0) {
        // Removes the name with its dot, so the rest stays well formed: clearing "edit" in
        // "EDIT.PRINT." leaves "PRINT.".
        flags.Delete(p, key.GetLength());
    }
}

// ---- formatting -------------------------------------------------------------------------

CString CStringHelper::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString out = _I_FormatV(format, args);
    va_end(args);
    return out;
}

CString CStringHelper::_I_FormatV(const wchar_t* format, va_list arguments)
{
    CString out;
    try {
        out.FormatV(format, arguments);
    } catch (CException* e) {
        wchar_t reason[1025] = {0};
        e->GetErrorMessage(reason, 1025);
        // MFC throws its exceptions by pointer, and the handler that ends one has to release it
        // with Delete, after the message has been read.
        e->Delete();
        out = kFormatError;
        out += reason;
    } catch (...) {
        out = kFormatError;
    }
    return out;
}

int CStringHelper::ShowMessageBox(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int r = ShowMessageBoxV(MB_OK, format, args);
    va_end(args);
    return r;
}

int CStringHelper::ShowMessageBox(unsigned int type, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int r = ShowMessageBoxV(type, format, args);
    va_end(args);
    return r;
}

int CStringHelper::ShowMessageBoxV(unsigned int type, const wchar_t* format, va_list arguments)
{
    // A rejected format does not suppress the box; the error text is shown in its place.
    CString text = _I_FormatV(format, arguments);
    return CorePrompt(::GetActiveWindow(), text, type);
}

// ---- editing --------------------------------------------------------------------------------

CString& CStringHelper::Append(CString& text, CString addition, CString separator, bool noSeparatorWhenEmpty)
{
    // Without noSeparatorWhenEmpty the separator goes in front even of the first addition: "a"
    // with ";" on an empty text gives ";a", otherwise "a".
    if (!(noSeparatorWhenEmpty && text.IsEmpty()))
        text += separator;
    text += addition;
    return text;
}

CString CStringHelper::InsertAt(CString& text, int position, CString insertion)
{
    // A position behind the end appends. The caller's text is changed, and the result is a copy of
    // it.
    if (position <= text.GetLength())
        text.Insert(position, insertion);
    else
        text += insertion;
    return text;
}

CString CStringHelper::RemovePart(CString& text, int start, int count, CString replacement)
{
    // The caller's text is not changed although it comes by reference; the result is a new text.
    // "abcdef" with start 1, count 2 and "X" gives "aXdef".
    return text.Left(start) + replacement + text.Mid(start + count);
}

CString& CStringHelper::LimitTex(CString& text, int maximum, CString ending)
{
    // The ending counts towards the maximum: "abcdefgh" with 6 and "..." becomes "abc...". A text
    // exactly as long as the maximum is shortened as well.
    if (text.GetLength() >= maximum)
        text = text.Left(maximum - ending.GetLength()) + ending;
    return text;
}

CString& CStringHelper::SetLinePrefix(CString& text, CString prefix)
{
    // Carriage returns go first, so that the last step can turn each line feed into one clean
    // pair. "a\r\nb" and "a\nb" with "> " both become "> a\r\n> b".
    text.Remove(L'\r');
    text = prefix + text;
    // Line feeds of the leading prefix count as well; the search goes on
    // behind each inserted prefix, so it always ends.
    int from = 0;
    for (;;) {
        int p = text.Find(L'\n', from);
        if (p < 0)
            break;
        text.Insert(p + 1, prefix);
        from = p + 1 + prefix.GetLength();
    }
    text.Replace(L"\n", L"\r\n");
    return text;
}

CString CStringHelper::NameFromUser(CString userName)
{
    // The dot's position is taken before the dots turn into blanks; the exchange is one for one,
    // so it still holds. Only the part behind the first dot gets a capital: "a.b.c" becomes "A B
    // c".
    int dot = userName.Find(L'.');
    userName.Replace(L'.', L' ');
    auto upperAt = [&](int i) {
        // The range check covers an empty name and a dot at the very end.
        if (i >= 0 && i < userName.GetLength())
            userName.SetAt(i, Upper(CString(userName.GetAt(i))).GetAt(0));
    };
    upperAt(0);
    if (dot >= 0)
        upperAt(dot + 1);
    return userName;
}

CString CStringHelper::GetTrimmed(CString text)
{
    text.Trim();
    return text;
}

// ---- comparing and replacing --------------------------------------------------------------

bool CStringHelper::CompareNoCase(CString a, CString b)
{
    // True means equal, the reverse of the MFC member of the same name, which gives 0 for equal
    // texts.
    return Lower(a) == Lower(b);
}

int CStringHelper::Contains(CString text, CString part, bool noCase)
{
    if (noCase) {
        text.MakeLower();
        part.MakeLower();
    }
    // The result is a position, not a truth value: 0 is a hit at the start, and a negative value
    // means not found.
    return text.Find(part);
}

CString CStringHelper::ReplaceNoCase(CString text, CString search, CString replacement, bool wholeWord)
{
    if (search.IsEmpty())
        return text;
    search.MakeLower();
    const std::wstring& what = search.Std();
    const std::wstring& source = text.Std();
    const size_t n = what.size(), size = source.size();
    if (HasSurrogate(source) || HasSurrogate(what))
        return ReplaceNoCaseSlow(text, search, replacement, wholeWord);
    const wchar_t* lower = LowerTable();

    // One pass, left to right, without overlaps; the untouched parts keep
    // their case. The text is compared in lower case unit by unit, with the
    // pattern's own failure table so that no position is read twice over.
    // A match right after a replaced one sees a non-word character in front
    // of it, as the replacement stands there.
    std::vector<size_t> fail(n, 0);
    // fail[i] is the length of the longest proper beginning of the pattern that also ends at i.
    // For "abab" the table is 0, 0, 1, 2, so a mismatch after "abab" goes on with "ab" already
    // matched.
    for (size_t i = 1, k = 0; i < n; ++i) {
        while (k && what[i] != what[k])
            k = fail[k - 1];
        if (what[i] == what[k])
            ++k;
        fail[i] = k;
    }
    std::wstring out;
    out.reserve(size);
    size_t last = 0, matched = 0, replacedEnd = std::wstring::npos;
    for (size_t i = 0; i < size; ++i) {
        wchar_t c = lower[(WORD)source[i]];
        while (matched && c != what[matched])
            matched = fail[matched - 1];
        // matched is below n here, as a full match is followed by 0 or by fail[n - 1], so the
        // index stays inside the pattern.
        if (c == what[matched])
            ++matched;
        if (matched < n)
            continue;
        size_t p = i + 1 - n;
        if (wholeWord) {
            // For "-a" in "-a-a" the second match starts at replacedEnd. Its neighbour counts as 0
            // and not as the replaced "a", so both are replaced.
            wchar_t before = p > 0 && p != replacedEnd ? lower[(WORD)source[p - 1]] : 0;
            wchar_t after = i + 1 < size ? lower[(WORD)source[i + 1]] : 0;
            if (IsWordChar(before) || IsWordChar(after)) {
                // Falls back as after a mismatch instead of starting afresh, so a match that
                // overlaps the refused one is still found.
                matched = fail[n - 1];
                continue;
            }
        }
        out.append(source, last, p - last);
        out += replacement.Std();
        last = replacedEnd = i + 1;
        // Starting from zero keeps replaced matches apart: "aa" to "b" turns "aaa" into "ba".
        matched = 0;
    }
    // Adds the rest behind the last replacement, which is the whole text if nothing matched.
    out.append(source, last, std::wstring::npos);
    return CString(out);
}
