#include "DBStatement.h"
#include "TextDB.h"
#include <string>

namespace {

const wchar_t QUOTE[] = L"'";

LPCWSTR I_Substitute(CDBStatement::ESCAPE escape)
{
    switch (escape) {
    case CDBStatement::ESCAPE_SYMBOL: return L"{\u00B4}";
    case CDBStatement::ESCAPE_COMMENT: return L"\u00B4\u00B4";
    case CDBStatement::ESCAPE_PROJECT: return L"~\u00B4";
    case CDBStatement::ESCAPE_DOUBLED: return L"''";
    default: return nullptr;
    }
}

bool I_IsFlag(wchar_t c)
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0';
}

} // namespace

// The three substitute families also carry their own sequence and the tab
// (which the engine would store as four blanks) in forms of their own, so
// that every text comes back as it was written:
//
//   family    apostrophe   tab      literal sequences
//   SYMBOL    {´}          {´t}     "{´" as {´{}
//   PROJECT   ~´           ~{t}     "~´" as ~{´}, "~{" as ~{{}
//   COMMENT   ´´           ´{t}     "´´" as ´{´}, "´{" as ´{{}, a "´" before
//                                   an apostrophe or a tab as ´{}
//
// Files written before read as they did: their only substitute is the
// apostrophe's, and a text of theirs changes only where it holds one of the
// longer forms itself.
namespace {

const wchar_t ACUTE = L'\u00B4';

struct TOKEN
{
    const wchar_t* stored;
    const wchar_t* text;
};

// The stored forms of a family beside the apostrophe's; the decoder tries
// them at every position, the encoder writes them for their texts.
const TOKEN SYMBOL_TOKENS[] = {{L"{\u00B4}", L"'"}, {L"{\u00B4t}", L"\t"}, {L"{\u00B4{}", L"{\u00B4"}};
const TOKEN PROJECT_TOKENS[] = {
    {L"~\u00B4", L"'"}, {L"~{t}", L"\t"}, {L"~{\u00B4}", L"~\u00B4"}, {L"~{{}", L"~{"}};
const TOKEN COMMENT_TOKENS[] = {{L"\u00B4\u00B4", L"'"},
                                {L"\u00B4{t}", L"\t"},
                                {L"\u00B4{\u00B4}", L"\u00B4\u00B4"},
                                {L"\u00B4{{}", L"\u00B4{"},
                                {L"\u00B4{}", L"\u00B4"}};

bool I_Tokens(CDBStatement::ESCAPE escape, const TOKEN** tokens, int* count)
{
    switch (escape) {
    case CDBStatement::ESCAPE_SYMBOL:
        *tokens = SYMBOL_TOKENS;
        *count = (int)(sizeof(SYMBOL_TOKENS) / sizeof(TOKEN));
        return true;
    case CDBStatement::ESCAPE_PROJECT:
        *tokens = PROJECT_TOKENS;
        *count = (int)(sizeof(PROJECT_TOKENS) / sizeof(TOKEN));
        return true;
    case CDBStatement::ESCAPE_COMMENT:
        *tokens = COMMENT_TOKENS;
        *count = (int)(sizeof(COMMENT_TOKENS) / sizeof(TOKEN));
        return true;
    default: return false;
    }
}

bool I_StartsWith(const wchar_t* p, const wchar_t* with)
{
    while (*with)
        if (*p++ != *with++)
            return false;
    return true;
}

} // namespace

namespace {

// A text built as a std::wstring handed to a CString without a copy (the
// string is the CString's own, non-const member).
CString TakeText(std::wstring& text)
{
    CString result;
    const_cast<std::wstring&>(result.Std()).swap(text);
    return result;
}

// True when a token of the family can begin somewhere in the text: a token
// only matches where its first character stands.
bool I_MayHoldToken(const std::wstring& text, const TOKEN* tokens, int count)
{
    wchar_t firsts[8];
    int n = 0;
    for (int i = 0; i < count && n < 7; ++i) {
        bool known = false;
        for (int k = 0; k < n; ++k)
            known = known || firsts[k] == tokens[i].text[0];
        if (!known)
            firsts[n++] = tokens[i].text[0];
    }
    firsts[n] = 0;
    return text.find_first_of(firsts) != std::wstring::npos;
}

} // namespace

CString CDBStatement::Escape(const CString& text, ESCAPE escape)
{
    const TOKEN* tokens = nullptr;
    int count = 0;
    if (escape == ESCAPE_ACUTE) {
        CString result = text;
        CTextDB::EncodeDBString(result);
        return result;
    }
    if (I_Tokens(escape, &tokens, &count)) {
        // Most texts hold nothing to escape: they stay as they are.
        const std::wstring& in = text.Std();
        if (!I_MayHoldToken(in, tokens, count))
            return text;
        std::wstring result;
        result.reserve(in.size() + 8);
        const wchar_t* p = in.c_str();
        while (*p) {
            int used = 0;
            for (int i = 0; i < count && !used; ++i) {
                // A lone accent of a comment is written as itself unless an
                // apostrophe or a tab follows, whose forms begin with one.
                if (escape == ESCAPE_COMMENT && tokens[i].text[0] == ACUTE && !tokens[i].text[1] &&
                    p[1] != L'\'' && p[1] != L'\t')
                    continue;
                if (I_StartsWith(p, tokens[i].text)) {
                    result += tokens[i].stored;
                    used = (int)wcslen(tokens[i].text);
                }
            }
            if (!used) {
                result += *p;
                used = 1;
            }
            p += used;
        }
        return TakeText(result);
    }
    CString result = text;
    if (LPCWSTR substitute = I_Substitute(escape)) {
        result.Replace(QUOTE, substitute);
    } else if (escape == ESCAPE_NONE) {
        // Nothing may end a literal, whatever the caller promised.
        CTextDB::EncodeDBString(result);
    }
    return result;
}

CString CDBStatement::Unescape(const CString& text, ESCAPE escape)
{
    const TOKEN* tokens = nullptr;
    int count = 0;
    if (I_Tokens(escape, &tokens, &count)) {
        CString result;
        const wchar_t* p = text.GetString();
        while (*p) {
            int used = 0;
            for (int i = 0; i < count && !used; ++i)
                if (I_StartsWith(p, tokens[i].stored)) {
                    result += tokens[i].text;
                    used = (int)wcslen(tokens[i].stored);
                }
            if (!used) {
                result += *p;
                used = 1;
            }
            p += used;
        }
        return result;
    }
    CString result = text;
    if (LPCWSTR substitute = I_Substitute(escape))
        result.Replace(substitute, QUOTE);
    return result;
}

CString CDBStatement::Build(ESCAPE escape, LPCWSTR format, std::initializer_list<Arg> args)
{
    // The statement is put together in one text of about its size: a
    // project's save builds one statement per row.
    std::wstring out;
    {
        size_t room = wcslen(format);
        for (const Arg& arg : args)
            room += arg.m_Kind == Arg::TEXT ? (size_t)arg.m_Text.GetLength() + 8 : 24;
        out.reserve(room);
    }
    const Arg* next = args.begin();
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            const wchar_t* run = p;
            while (*p && *p != L'%')
                ++p;
            out.append(run, (size_t)(p - run));
            continue;
        }
        if (p[1] == L'%') {
            out += L'%';
            p += 2;
            continue;
        }
        // One conversion: flags, width, precision, length, type.
        const wchar_t* start = p++;
        while (I_IsFlag(*p))
            ++p;
        while (*p >= L'0' && *p <= L'9')
            ++p;
        if (*p == L'.') {
            ++p;
            while (*p >= L'0' && *p <= L'9')
                ++p;
        }
        const bool plain = p - start == 1;
        CString head(start, (int)(p - start));
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4')
            p += 3;
        else
            while (*p == L'l' || *p == L'h')
                ++p;
        wchar_t type = *p;
        if (!type || next == args.end())
            return CString();
        ++p;
        const Arg& arg = *next++;
        switch (type) {
        case L'd':
        case L'i':
        case L'u':
        case L'x':
        case L'X':
            if (arg.m_Kind != Arg::INTEGER)
                return CString();
            if (plain && (type == L'd' || type == L'i')) {
                // A plain decimal, as "%I64d" writes it.
                wchar_t digits[24];
                wchar_t* end = digits + 24;
                wchar_t* at = end;
                unsigned long long magnitude =
                    arg.m_Integer < 0 ? 0ULL - (unsigned long long)arg.m_Integer : (unsigned long long)arg.m_Integer;
                do {
                    *--at = (wchar_t)(L'0' + magnitude % 10);
                    magnitude /= 10;
                } while (magnitude);
                if (arg.m_Integer < 0)
                    *--at = L'-';
                out.append(at, (size_t)(end - at));
            } else {
                CString piece;
                piece.Format((head + L"I64" + type).GetString(), arg.m_Integer);
                out += piece.Std();
            }
            break;
        case L'f':
        case L'g':
        case L'e': {
            if (arg.m_Kind == Arg::TEXT)
                return CString();
            CString piece;
            piece.Format((head + type).GetString(), arg.m_Kind == Arg::REAL ? arg.m_Real : (double)arg.m_Integer);
            out += piece.Std();
            break;
        }
        case L's':
            if (arg.m_Kind != Arg::TEXT || !plain)
                return CString();
            out += Escape(arg.m_Text, arg.m_bOwnEscape ? arg.m_Escape : escape).Std();
            break;
        default:
            return CString();
        }
    }
    if (next != args.end())
        return CString();
    return TakeText(out);
}
