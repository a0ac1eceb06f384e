// CQorJSON: the JSON node tree on the MFC string; the same reader, path
// resolver and text form as CNoxJSON. Escapes in string values decode to
// UTF-16. Unquoted values made of digits and "+-.x" count as numbers.
#pragma once
#include "CmnDefs.h"
#include "NoxJsonNode.h"

struct CMN_API CQorJsonRules
{
    typedef CString String;
    typedef wchar_t Char;
    static String Lit(const char* text) { return String(text); }
    static int Len(const String& text) { return text.GetLength(); }
    static Char At(const String& text, int i) { return text.GetAt(i); }
    static unsigned Code(Char c) { return (unsigned)c; }
    static String Sub(const String& text, int start, int count) { return text.Mid(start, count); }
    static String From(const String& text, int start) { return text.Mid(start); }
    static int Find(const String& text, Char c) { return text.Find(c); }
    static int ReverseFind(const String& text, Char c) { return text.ReverseFind(c); }
    static void Trim(String& text) { text.Trim(); }
    static String Token(String& text, const char* separator);
    static void RemoveAll(String& text, Char c) { text.Remove(c); }
    static String Upper(String text) { return text.MakeUpper(); }
    static String Lower(String text) { return text.Trim().MakeLower(); }
    static bool IsNumber(const String& text);
    static long long ToIndex(const String& text);
    static void AppendCodePoint(String& out, unsigned code);
};

class CQorJSON : public TNoxJsonNode<CQorJsonRules>
{
};
