#include "NoxJSON.h"
#include "QorJSON.h"
#include "StringHelper.h"

void CNoxJsonRules::RemoveAll(String& text, Char c)
{
    const char pattern[2] = {c, 0};
    text.Replace(pattern, "");
}

// UTF-8; a lone surrogate becomes U+FFFD.
void CNoxJsonRules::AppendCodePoint(String& out, unsigned code)
{
    if (code >= 0xD800 && code < 0xE000)
        code = 0xFFFD;
    if (code < 0x80) {
        out += (char)code;
    } else if (code < 0x800) {
        out += (char)(0xC0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += (char)(0xE0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    } else {
        out += (char)(0xF0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3F));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    }
}

CString CQorJsonRules::Token(String& text, const char* separator)
{
    return CStringHelper::GetToken(text, CString(separator));
}

bool CQorJsonRules::IsNumber(const String& text)
{
    CString copy = text;
    return CStringHelper::IsNumber(copy, CString(L"+-.x"));
}

long long CQorJsonRules::ToIndex(const String& text) { return CStringHelper::ToInt(text); }

// UTF-16 units; code points beyond the first plane become a surrogate pair.
void CQorJsonRules::AppendCodePoint(String& out, unsigned code)
{
    if (code >= 0x10000) {
        code -= 0x10000;
        out += (wchar_t)(0xD800 + (code >> 10));
        out += (wchar_t)(0xDC00 + (code & 0x3FF));
    } else {
        out += (wchar_t)code;
    }
}
