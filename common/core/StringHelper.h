// CStringHelper: static text tools on the wide CString.
//
// No state, no instances. A CString taken by value is the member's own copy;
// a CString& is the caller's text and is changed only where a member says so.
// The cutting members (GetToken, GetLine, GetLeft, GetRight, GetRightTokem,
// Cut) remove what they return from the caller's text.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CStringHelper
{
public:
    typedef CNoxArray<CString, const CString&> CNoxStringList;

    // Optional record of GetTagToken; it only empties both lists.
    class CTagTokenArgs
    {
    public:
        CStringArray m_Names;
        CStringArray m_Values;
    };

    // A keyword of ParseString and the id reported for it.
    struct CParseToken
    {
        CString text;
        int id = 0;
    };
    class CParseTokens : public CNoxArray<CParseToken, const CParseToken&>
    {
    public:
        using CNoxArray<CParseToken, const CParseToken&>::Add;
        int Add(CString text, int id)
        {
            CParseToken token;
            token.text = text;
            token.id = id;
            return Add(token);
        }
    };

    // One element found by ParseString. Types: 1 quoted text, 2 quoted text
    // not closed, 3 bracket group, 4 bracket group not closed, 5 word or
    // operator, 6 keyword (empty text, value = the keyword's id).
    struct CParseElement
    {
        CString text;
        int value = 0;
        int type = 0;
    };
    class CParseElements : public CNoxArray<CParseElement, const CParseElement&>
    {
    public:
        using CNoxArray<CParseElement, const CParseElement&>::Add;
        int Add(CString text, int value, int type)
        {
            CParseElement element;
            element.text = text;
            element.value = value;
            element.type = type;
            return Add(element);
        }
    };

    // ---- tokens and lines ---------------------------------------------------
    static CString GetToken(CString& text, CString separator);
    static CString GetToken(CString& text, wchar_t separator);
    static CString GetLine(CString& text);
    static CString GetLeft(CString& text, int count, bool upper = false);
    static CString GetRight(CString& text, int count, bool upper = false);
    static CString GetRightTokem(CString& text, char separator);
    static CString Cut(CString& text, int count);
    static CString GetEmbeddedSubstring(CString text, CString start, CString end);

    // ---- lists in one text --------------------------------------------------
    // An empty separator gives the whole text as one item.
    static int UncoilList(CStringArray& items, CString text, CString separator, bool trim = false);
    static int UncoilList(CNoxStringList& items, CString text, CString separator, bool trim = false);
    static CString CoilList(CStringArray& items, CString separator);
    static CString CoilList(CNoxStringList& items, CString separator);

    // ---- tests on lists and flag texts --------------------------------------
    // The caller's entries are never changed, also when comparing without case.
    static bool ContainedInList(CString text, bool caseSensitive, CStringArray& list);
    static bool ContainedInList(CString text, bool caseSensitive, int count, ...);
    static bool ContainedInList(CString text, bool caseSensitive, int count, va_list arguments);
    static bool CompareArray(CStringArray& a, CStringArray& b);
    // Flag texts are runs of upper-case names each followed by "." ("EDIT.PRINT.");
    // a flag matches only as a whole name: at the start or right after a ".".
    static bool HasStringFlag(CString flags, CString flag);
    static void SetStringFlag(CString& flags, CString flag, bool set);

    // ---- formatting and message boxes ---------------------------------------
    // Never fails: a rejected format gives "[ERROR CStringhelper::Format]: "
    // followed by the reason.
    static CString Format(const wchar_t* format, ...);
    static CString FormatV(const wchar_t* format, va_list arguments);
    static int ShowMessageBox(const wchar_t* format, ...);
    static int ShowMessageBox(unsigned int type, const wchar_t* format, ...);
    static int ShowMessageBoxV(unsigned int type, const wchar_t* format, va_list arguments);

    // ---- editing ------------------------------------------------------------
    static CString& Append(CString& text, CString addition, CString separator, bool noSeparatorWhenEmpty);
    static CString InsertAt(CString& text, int position, CString insertion);
    static CString RemovePart(CString& text, int start, int count, CString replacement);
    static CString& LimitTex(CString& text, int maximum, CString ending);
    static CString& SetLinePrefix(CString& text, CString prefix);
    static CString NameFromUser(CString userName);
    static CString GetTrimmed(CString text);

    // ---- comparing and replacing --------------------------------------------
    static bool CompareNoCase(CString a, CString b);
    static int Contains(CString text, CString part, bool noCase);
    static CString ReplaceNoCase(CString text, CString search, CString replacement, bool wholeWord);

    // ---- reading numbers ----------------------------------------------------
    // Trimmed and lower-cased first: a trailing "h" or a leading "0x" reads
    // hexadecimal, a leading "0b" base 2, anything else decimal (saturating).
    static int ToInt(CString text);
    static DWORD ToDWord(CString text);
    static LPVOID ToLPVOID(CString text);   // pointer-sized, never truncated
    static ULONGLONG ToULONGLONG(CString text);
    static LONGLONG ToLONGLONG(CString text);
    static ULONGLONG FromHex(CString text);
    static ULONGLONG FromBinary(CString text);
    static double ToDouble(CString text);
    static bool ToBool(CString text);
    static bool IsBool(CString text);

    // ---- testing and filtering number texts ---------------------------------
    static bool IsNumber(CString& text, CString extra = CString());
    static bool IsAlpha(CString& text);
    static CString MakeNumber(CString text, bool signs, bool radixLetters);
    static CString MakePlainNumber(CString text, bool minus, bool separators);
    static CString GetNumberSequence(CString& text, bool signs, bool skipOthers);
    static CString GetAlphaSequence(CString& text);

    // ---- writing numbers ----------------------------------------------------
    static CString ToHex(ULONGLONG value, int digits, bool prefix);
    static CString ToHex(DWORD value, bool prefix);
    static CString ToHex(WORD value, bool prefix);
    static CString ToHex(BYTE value, bool prefix);
    static CString ToBinary(ULONGLONG value, int bits, bool prefix);
    static CString ToBinary(DWORD value, bool prefix);
    static CString ToBinary(WORD value, bool prefix);
    static CString ToBinary(BYTE value, bool prefix);
    static CString ToText(ULONGLONG value);
    static CString ToText(LONGLONG value);
    static CString ToText(DWORD value, bool asUnsigned);
    static CString ToText(WORD value, bool asUnsigned);
    static CString ToText(BYTE value);
    static CString ToText(int value);
    static CString ToText(double value, int decimals);
    static CString ToText(float value, int decimals);
    static CString ToText(bool value);
    static CString FormDataSize(ULONGLONG bytes);
    static CString FormDataSize(DWORD bytes);
    static CString FormDataSize(WORD bytes);
    static CString FormDataSize(int bytes);
    static CString ToHexFromBuffer(BYTE* data, int count, CString separator, bool prefix);
    // Returns the number of bytes filled; no terminator is written.
    static int ToBufferFromHex(CString text, BYTE* data, int size, CString separator);
    static CString MakeCurrency(double value, CString currency, CString decimalSeparator,
                                CString groupSeparator, bool decimals);
    static CString MakeCurrency(int value, CString currency, CString decimalSeparator,
                                CString groupSeparator, bool decimals);
    // The fraction is written with as many digits as factor - 1 has
    // (factor 100: two digits, zero-padded); one sign in front only.
    static CString DoubleToDivString(double value, CString groupSeparator, int factor,
                                     CString decimalSeparator);

    // ---- tagged values: <name>value</name> ---------------------------------
    static CString GetTagToken(CString& text, CString name, bool remove = false, CTagTokenArgs* args = nullptr);
    static CString GetTagTokenNoCase(CString& text, CString name, bool remove = false);
    static void SetTagToken(CString& text, CString name, CString value);
    static void RemoveTagToken(CString& text, CString name);
    // Properties inside a tag text: name = "value", a backslash escapes.
    static CString GetTagProperty(CString tagText, CString name);
    static void SetTagProperty(CString& tagText, CString name, CString value);

    // ---- date texts -----------------------------------------------------------
    // Positional form: each Y M D H/h m s of the form takes the digit at the
    // same position of the text; p/P marks a time after noon; other form
    // characters skip the text character.
    static COleDateTime DateFromForm(CString text, CString form);
    // Token form DD MM YYYY HH H12 hh h12 mm ss; "-/-" for a date that is not
    // valid. The twelve-hour forms count 12, 1, ..., 11 with "am"/"pm".
    static CString FormDate(COleDateTime value, CString form);
    static CString TransformDate(CString text, CString fromForm, CString toForm);
    // "YYYY-MM-DD hh:mm:ss" and back.
    static CString ToDate(COleDateTime value);
    static COleDateTime ToDate(CString text);

    // ---- path texts ---------------------------------------------------------
    static CString GetFilePath(CString path);
    static CString GetFileName(CString path);
    static CString GetFileTitle(CString path);
    // Taken from the last path component only: C:\ver1.2\readme has none.
    static CString GetFileExt(CString path);
    static CString MakePath(CString folder, CString name);
    static CString& CheckPath(CString& path, bool trailingSeparator);
    static CString MakePlainPath(CString path);
    static CString RenameFileNameInPath(CString path, CString title);
    static CString MakeRelativPath(CString path, CString baseFolder);
    static CString MakeQualifiedPath(CString relativePath, CString baseFolder);
    static CString GetExePath(HINSTANCE module);

    // ---- patterns, validity tests and the lexer -----------------------------
    static bool IsWildcardmatching(CString text, CString pattern, bool noCase);
    static bool MatchRegExp(CString text, CString pattern, bool caseSensitive);
    // Position mask of the 8-bit string, both texts in the ANSI code page.
    static bool MaskMatch(CString text, CString mask);
    static bool IsStringValid(CString& text, CString allowed);
    static bool IsValidEmailAdress(CString address);
    // Cuts text[start, end) into elements and returns where it stopped; the
    // caller's text is not changed. end -1: the whole text. openBracket set:
    // reads one bracket group from start (the bracket itself already passed).
    static int ParseString(CString& text, CParseElements& elements, CParseTokens* tokens,
                           bool caseSensitive, bool quotes, bool brackets,
                           CString openBracket = CString(), int start = 0, int end = -1);

    // ---- encodings ----------------------------------------------------------
    // A new zero-terminated 8-bit copy in the code page (0: the ANSI code
    // page); the caller frees it with delete[].
    static char* MakeAnsi(CString& text, bool copy = true, unsigned int codePage = 1252);
    // The way back: 8-bit bytes in the code page as wide text.
    static CString FromAnsi(const char* bytes, int length, unsigned int codePage = 1252);
    static void ToBuffer(CString text, char* buffer, int size, bool clear);
    static CString ConvertUtf8ToUniCode(CString text);
    // Repairs letters whose UTF-8 bytes were read as two code-page-1252 characters.
    static CString FixUnicodeError(CString& text);
    // The code page of a character set as the SET line of an affix file or a
    // MIME charset names it ("UTF-8", "ISO8859-1", "ISO-8859-15",
    // "microsoft-cp1252", any letter case); 0 for a name it does not know.
    static UINT CodePageOfCharset(CString name);

    // ---- text scrambling ----------------------------------------------------
    // A reversible, position-dependent letter substitution with fixed tables:
    // it hides a text from a casual look and nothing more. It is no cipher:
    // never use it to keep a password, a key or any other secret.
    static CString Encrypt(CString text);
    static CString Decrypt(CString text);

    // ---- system ---------------------------------------------------------------
    static CString GetWindowsVersion();

private:
    CStringHelper() = delete;
    static int _I_ParseGroup(const CString& text, CParseElements& elements, wchar_t open,
                             int start, int end);
    static CString _I_FormatV(const wchar_t* format, va_list arguments);
};
