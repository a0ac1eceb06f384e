// CNoxJSON: the JSON node tree on the framework's 8-bit string. Escapes in
// string values decode to UTF-8 bytes. Unquoted values made of digits,
// hexadecimal letters, "xXhH" and ".,+-" count as numbers.
#pragma once
#include "NoxString.h"
#include "NoxJsonNode.h"

struct CMN_API CNoxJsonRules
{
    typedef CNoxString String;
    typedef char Char;
    static String Lit(const char* text) { return String(text); }
    static int Len(const String& text) { return text.GetLength(); }
    static Char At(const String& text, int i) { return text[i]; }
    static unsigned Code(Char c) { return (unsigned char)c; }
    static String Sub(const String& text, int start, int count) { return text.Mid(start, count); }
    static String From(const String& text, int start) { return text.RightOf(start); }
    static int Find(const String& text, Char c) { return text.Find(c); }
    static int ReverseFind(const String& text, Char c) { return text.ReverseFind(c); }
    static void Trim(String& text) { text.Trim(); }
    static String Token(String& text, const char* separator) { return text.GetToken(separator, true, false, false); }
    static void RemoveAll(String& text, Char c);
    static String Upper(String text) { return text.ToUpper(); }
    static String Lower(String text) { return text.Trim().ToLower(); }
    static bool IsNumber(const String& text) { return text.IsNumber(true, true); }
    static long long ToIndex(String text) { return text.ToInt64(); }
    static void AppendCodePoint(String& out, unsigned code);
};

class CNoxJSON : public TNoxJsonNode<CNoxJsonRules>
{
};
