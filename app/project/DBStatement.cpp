#include "DBStatement.h"
#include "TextDB.h"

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

CString CDBStatement::Escape(const CString& text, ESCAPE escape)
{
    CString result = text;
    if (escape == ESCAPE_ACUTE) {
        CTextDB::EncodeDBString(result);
    } else if (LPCWSTR substitute = I_Substitute(escape)) {
        result.Replace(QUOTE, substitute);
    } else if (escape == ESCAPE_NONE) {
        // Nothing may end a literal, whatever the caller promised.
        CTextDB::EncodeDBString(result);
    }
    return result;
}

CString CDBStatement::Unescape(const CString& text, ESCAPE escape)
{
    CString result = text;
    if (LPCWSTR substitute = I_Substitute(escape))
        result.Replace(substitute, QUOTE);
    return result;
}

CString CDBStatement::Build(ESCAPE escape, LPCWSTR format, std::initializer_list<Arg> args)
{
    CString out;
    const Arg* next = args.begin();
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            out += *p++;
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
        CString piece;
        switch (type) {
        case L'd':
        case L'i':
        case L'u':
        case L'x':
        case L'X':
            if (arg.m_Kind != Arg::INTEGER)
                return CString();
            piece.Format((head + L"I64" + type).GetString(), arg.m_Integer);
            break;
        case L'f':
        case L'g':
        case L'e':
            if (arg.m_Kind == Arg::TEXT)
                return CString();
            piece.Format((head + type).GetString(),
                         arg.m_Kind == Arg::REAL ? arg.m_Real : (double)arg.m_Integer);
            break;
        case L's':
            if (arg.m_Kind != Arg::TEXT || head != L"%")
                return CString();
            piece = Escape(arg.m_Text, arg.m_bOwnEscape ? arg.m_Escape : escape);
            break;
        default:
            return CString();
        }
        out += piece;
    }
    if (next != args.end())
        return CString();
    return out;
}
