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

private:
    CStringHelper() = delete;
    static CString _I_FormatV(const wchar_t* format, va_list arguments);
};
