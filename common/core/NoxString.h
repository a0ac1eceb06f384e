// CNoxString: the framework's 8-bit string.
//
// The content is a byte string shown in the system ANSI code page. Wide input
// is converted through a code page the caller names; wide output widens every
// byte to the character of the same code (so 0x80 becomes U+0080, not the
// euro sign). Copies share nothing.
#pragma once
#include "NoxObject.h"
#include "NoxArray.h"
#include <string>

class CNoxRect;
class CNoxPoint;
class CNoxSize;
class CNoxTime;
class CNoxTextLineInfo;

class CMN_API CNoxString : public CNoxObject
{
public:
    CNoxString();
    CNoxString(const CNoxString& other);
    CNoxString(const char* text);
    CNoxString(char ch);
    CNoxString(const wchar_t* text, UINT codePage);
    CNoxString(int value);
    CNoxString(BYTE value);
    CNoxString(WORD value);
    CNoxString(DWORD value);
    CNoxString(unsigned long long value);
    CNoxString(double value, int decimals);
    CNoxString(CNoxObject* object);
    ~CNoxString();

    CNoxString& operator=(const CNoxString& other);
    CNoxString& operator=(const char* text);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    // Replace the content by the text the constructor of the same type makes.
    CNoxString& ToString(int value);
    CNoxString& ToString(BYTE value);
    CNoxString& ToString(WORD value);
    CNoxString& ToString(DWORD value);
    CNoxString& ToString(unsigned long long value);
    CNoxString& ToString(double value, int decimals);
    // Element texts joined by the separator (none before the first element).
    CNoxString& ToString(CNoxArray<int, int>& items, char separator);
    CNoxString& ToString(CNoxArray<WORD, WORD>& items, char separator);
    CNoxString& ToString(CNoxArray<DWORD, DWORD>& items, char separator);
    CNoxString& ToString(CNoxArray<BYTE, BYTE>& items, char separator);
    CNoxString& ToString(CNoxArray<CNoxString, const CNoxString&>& items, char separator);

    void Clear();
    void Swap(CNoxString& other);

    CNoxString& operator+=(const CNoxString& text);
    CNoxString& operator+=(const char* text);
    CNoxString& operator+=(char ch);
    CNoxString operator+(const CNoxString& text) const;
    CNoxString operator+(const char* text) const;

    // Access
    bool IsEmpty() const { return m_Data.empty(); }
    int GetLength() const { return (int)m_Data.size(); }
    char operator[](int i) const;
    operator char*();
    char* GetAnsi();
    const char* c_str() const { return m_Data.c_str(); }
    const wchar_t* GetUnicode();
    operator const wchar_t*();
    char* GetAnsiBuffer();
    void ReleaseBuffer();

    CNoxString GetMaskedString(CNoxString& mask, char maskChar, bool skip);

    // Comparison: exact, by length and bytes.
    bool operator==(const CNoxString& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const CNoxString& other) const;
    bool operator!=(const char* text) const;
    int Compare(const CNoxString& other) const;

    // Numbers read from the text; none fails.
    long long ToInt64();
    int ToInt();
    unsigned long long ToQWord();
    BYTE ToByte();
    WORD ToWord();
    DWORD ToDWord();
    void* ToPtr();
    double ToDouble();
    bool ToBool();
    unsigned long long FromHex();
    static unsigned long long FromHex(const CNoxString& text);
    static unsigned long long FromHex(const char* text);

    static CNoxString ToHex(unsigned long long value, int digits, bool prefix);
    static CNoxString ToHex(DWORD value, bool prefix);
    static CNoxString ToHex(WORD value, bool prefix);
    static CNoxString ToHex(BYTE value, bool prefix);
    CNoxString ToHex(int digits, bool prefix);

    // Geometry texts: "left, top, right, bottom", "x, y", "cx, cy".
    CNoxRect ToRect();
    CNoxPoint ToPoint();
    CNoxSize ToSize();
    CNoxString& FromRect(const CNoxRect& rect);
    CNoxString& FromPoint(const CNoxPoint& point);
    CNoxString& FromSize(const CNoxSize& size);

    // printf-style formatting with 8-bit arguments ("%s" takes a char*).
    CNoxString& Format(const char* format, ...);
    CNoxString& Format(CNoxString format, ...);
    CNoxString& FormatV(const char* format, va_list args);
    static CNoxString FormatDirect(const char* format, ...);
    static CNoxString FormatDirect(CNoxString format, ...);

    // Substrings and editing. Positions are byte indexes; bad ones give
    // empty results or no change, never a fault.
    CNoxString Left(int count) const;
    CNoxString Right(int count) const;
    CNoxString Mid(int start, int count) const;
    CNoxString RightOf(int count) const;
    CNoxString Cut(int count, bool flag);
    static CNoxString Cut(CNoxString& text, int count, bool flag);
    CNoxString& Remove(int index, int count);
    CNoxString& InsertAt(int index, const CNoxString& text);
    CNoxString& InsertAt(int index, const char* text);
    CNoxString& InsertAt(int index, char ch);
    CNoxString& Append(CNoxString text, CNoxString separator, bool skipEmpty);
    CNoxString& AddLine(const char* text, bool crlf);
    // Cuts the first line (without carriage returns) off the string.
    CNoxString GetLine();
    static CNoxString GetLine(CNoxString& text);

    // Search; -1 when nothing is found.
    int Find(const CNoxString& text, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int Find(char ch, int start = 0) const;
    int ReverseFind(const CNoxString& text, int start = -1) const;
    int ReverseFind(const char* text, int start = -1) const;
    int ReverseFind(char ch, int start = -1) const;
    CNoxString GetEmbeddedSubString(const char* open, const char* close) const;

    // Trimming (space, tab, CR, LF) and ASCII case.
    CNoxString& TrimLeft();
    CNoxString& TrimRight();
    CNoxString& Trim();
    CNoxString& ToUpper();
    CNoxString& ToLower();
    // Every occurrence, left to right; inserted text is never searched again.
    CNoxString& Replace(const char* oldText, const char* newText);

    // Tokens and lists.
    CNoxString GetToken(const char* separator, bool remove, bool fromEnd, bool quotes);
    static CNoxString GetToken(CNoxString& text, const char* separator, bool remove, bool fromEnd, bool quotes);
    int ToList(CNoxArray<CNoxString, const CNoxString&>& list, const char* separator) const;
    int FromList(CNoxArray<CNoxString, const CNoxString&>& list, const char* separator);

    // Lines: a line ends at a line feed; a carriage return before it belongs to the line.
    int GetTextLineCount() const;
    int GetBeginPosOfLine(int line) const;
    int GetEndPosOfLine(int line) const;
    CNoxString GetTextLine(int line) const;
    CNoxPoint GetCursorPos(int index) const;
    void GetTextLines(CNoxTextLineInfo* info) const;

    // Word limits for the editors; blanks are space and tab, borders are
    // further word-ending bytes.
    static int GetWordBegin(CNoxString& text, int pos, bool backward, CNoxString borders);
    static int GetWordEnd(CNoxString& text, int pos, CNoxString borders);
    int GetWordBegin(int pos, bool backward, CNoxString borders);
    int GetWordEnd(int pos, CNoxString borders);

    // Other conversions.
    CNoxString GetAsPassword(char mask) const;
    CNoxString GetAlphaSequence() const;
    CNoxString GetNumberSequence(bool decimal) const;
    bool IsNumber(bool decimal, bool hex) const;
    // Repairs two-byte UTF-8 sequences read as single bytes (to code page 1252).
    CNoxString& FixUnicode();
    static CNoxString DoubleToDivString(double value, CNoxString groupSeparator, int factor,
                                        CNoxString decimalSeparator);
    // Date tokens (DD, D, MM, M, YYYY, YY, hh, h, HH, H, mm, m, ss, s, C, AP,
    // WW, W, NN, N) filled in, in one pass, longest token first.
    CNoxString& FromDate(const CNoxTime& time, CNoxString format);
    static CNoxString FromDateDirect(const CNoxTime& time, CNoxString format);

    // Matching and phonetic codes.
    enum SoundExLanguage
    {
        SOUNDEX_ENGLISH = 0,  // classic Soundex
        SOUNDEX_GERMAN = 1,   // Soundex with German spelling edits
        SOUNDEX_COLOGNE = 2,  // Cologne phonetics; the length is not used
        SOUNDEX_EXTENDED = 3, // Soundex with nine classes
    };
    // Position mask: '#' starts a class item, any other byte accepts any byte.
    static bool MaskMatch(CNoxString text, CNoxString mask);
    bool MaskMatch(CNoxString mask);
    // '*' any run of bytes, '?' any single byte.
    bool IsWildcardMatching(const char* pattern, bool ignoreCase);
    CNoxString ToSoundEx(SoundExLanguage language, int length);

    // System texts and the clipboard.
    static CNoxString GetSysErrorText(DWORD code);
    void ToClipboard(HWND owner);
    void FromClipboard();

    // The six common texts (message-box button captions).
    static void SetCommonText(int index, CNoxString text);
    static CNoxString GetCommonText(int index);
    static int GetCommonTextCount();

private:
    static bool _Int_tn64_(const CNoxString& text, unsigned long long* value, bool* negative);
    void _I_Set_(const char* text, size_t length);

    // The wide form and the buffer copy are rare: they live in a record of
    // their own, made on first use, so that a string costs little more than
    // its bytes (a big tree or record list holds many short or empty ones).
    struct EXTRA;
    EXTRA& _I_Extra_();

    std::string m_Data;
    EXTRA* m_pExtra;
};
