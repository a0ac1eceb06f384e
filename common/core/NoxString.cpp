/*
 * Implements a byte string class around one std::string, m_Data, with conversions to and from
 * numbers, geometry, dates, wide text and the clipboard, plus searching, splitting, line and word
 * handling and phonetic codes. Number output runs through FormatStd and FormatToStd; number input
 * ends in ToInt64, ToQWord or FromHex. Several operations exist as a static form that takes the
 * text and a member form that passes *this. Positions are zero-based byte offsets. Side buffers
 * for wide text and a private char copy live in EXTRA, created on first use, and the common texts
 * are one table shared by the whole program.
 */
#include "NoxString.h"
#include "StringHelper.h"
#include "NoxGeometry.h"
#include "NoxTextLineInfo.h"
#include "NoxTime.h"
#include "NoxWildcard.h"
#include <stdio.h>
#include <string.h>
#include <ctype.h>

// ---- CNoxObject ---------------------------------------------------------------

CNoxString CNoxObject::ToString() { return CNoxString("CNoxObject"); }
CNoxString CNoxObject::GetClass() { return CNoxString("CNoxObject"); }

// ---- common texts ----------------------------------------------------------------

namespace {
const int kCommonTextCount = 6;
// The position in this table is the index that GetCommonText and SetCommonText use, so reordering
// entries changes the text every caller gets. The number of initialisers has to agree with
// kCommonTextCount, which is also the bound for both accessors.
CNoxString g_CommonTexts[kCommonTextCount] = {
    CNoxString("OK"), CNoxString("Abbrechen"), CNoxString("Wiederholen"),
    CNoxString("Ja"), CNoxString("Nein"), CNoxString("Ignorieren"),
};

bool IsTrimBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Both loops stop where b and e meet, so a text made only of blanks gives an empty string and
// never reads before the front.
std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsTrimBlank(s[b]))
        ++b;
    while (e > b && IsTrimBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string Lowered(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes from 0x80 up would become where char is signed.
    for (auto& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

std::string Uppered(std::string s)
{
    for (auto& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// Each search starts again from the front, so a match that only forms when its neighbours close up
// is removed too: erasing "0x" from "00xx1" first gives "0x1" and then "1". The text in what must
// not be empty, since an empty match would be found forever.
void EraseAll(std::string& s, const char* what)
{
    size_t n = strlen(what), p;
    while ((p = s.find(what)) != std::string::npos)
        s.erase(p, n);
}

// Measures first, then formats into a string of exactly that size. A null or empty format, a
// length of zero or less and a failed second step all give an empty string, so callers cannot tell
// an error from empty output.
std::string FormatToStd(const char* format, va_list args)
{
    std::string out;
    if (!format || !*format)
        return out;
    int n = AfxFormattedLengthA(format, args);
    if (n <= 0)
        return out;
    // The extra byte holds the terminating zero that the formatter writes; the second resize takes
    // it off again so that size() equals the text length.
    out.resize((size_t)n + 1);
    if (AfxFormatIntoA(&out[0], out.size(), format, args) < 0)
        return std::string();
    out.resize((size_t)n);
    return out;
}

std::string FormatStd(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatToStd(format, args);
    va_end(args);
    return s;
}

// Next comma-separated number of a geometry text; the comma is consumed.
int NextNumber(CNoxString& rest)
{
    // Works on a copy because rest is overwritten below while the pieces are still being read.
    std::string s = rest.c_str();
    size_t p = s.find(',');
    CNoxString part(p == std::string::npos ? s.c_str() : s.substr(0, p).c_str());
    // Without a comma the whole text was the number and rest becomes empty, so later calls yield 0
    // for numbers that are not there.
    rest = p == std::string::npos ? "" : s.substr(p + 1).c_str();
    return part.ToInt();
}

// The last number of a geometry text is the whole rest, further commas included.
int LastNumber(CNoxString& rest) { return rest.ToInt(); }
} // namespace

// ---- construction ------------------------------------------------------------------

CNoxString::CNoxString() : m_pExtra(nullptr) {}
// The side data is not shared: each string creates and deletes its own EXTRA, and copying the
// pointer would delete the same block twice.
CNoxString::CNoxString(const CNoxString& other) : CNoxObject(), m_Data(other.m_Data), m_pExtra(nullptr) {}
CNoxString::CNoxString(const char* text) : m_pExtra(nullptr) { if (text) m_Data = text; }
CNoxString::CNoxString(char ch) : m_Data(1, ch), m_pExtra(nullptr) {}

// Converts to bytes of the given code page. A null text leaves the string empty.
CNoxString::CNoxString(const wchar_t* text, UINT codePage) : m_pExtra(nullptr)
{
    if (!text)
        return;
    // Up to the first zero, as the text is a C string.
    std::string bytes = AfxWideToCodePage(text, -1, codePage);
    m_Data.assign(bytes.c_str());
}

CNoxString::CNoxString(int value) : m_pExtra(nullptr) { ToString(value); }
CNoxString::CNoxString(BYTE value) : m_pExtra(nullptr) { ToString(value); }
CNoxString::CNoxString(WORD value) : m_pExtra(nullptr) { ToString(value); }
CNoxString::CNoxString(DWORD value) : m_pExtra(nullptr) { ToString(value); }
CNoxString::CNoxString(unsigned long long value) : m_pExtra(nullptr) { ToString(value); }
CNoxString::CNoxString(double value, int decimals) : m_pExtra(nullptr) { ToString(value, decimals); }
CNoxString::CNoxString(CNoxObject* object) : m_pExtra(nullptr)
{
    if (object)
        m_Data = object->ToString().m_Data;
}

// Side storage owned by one string. Pointers handed out by GetUnicode and GetAnsiBuffer point in
// here, so they end with the string at the latest.
struct CNoxString::EXTRA
{
    std::wstring wide;
    char* buffer = nullptr;
    ~EXTRA() { delete[] buffer; }
};

// Creates the side data on first use; a string that never needs it carries only a null pointer.
// Code that merely wants to reset something tests m_pExtra instead, so as not to allocate for
// nothing.
CNoxString::EXTRA& CNoxString::_I_Extra_()
{
    if (!m_pExtra)
        m_pExtra = new EXTRA;
    return *m_pExtra;
}

CNoxString::~CNoxString() { delete m_pExtra; }

CNoxString& CNoxString::operator=(const CNoxString& other)
{
    // Only the text is taken over. A buffer from GetAnsiBuffer stays with its own string and keeps
    // its old content.
    if (this != &other)
        m_Data = other.m_Data;
    return *this;
}

CNoxString& CNoxString::operator=(const char* text)
{
    if (!text)
        m_Data.clear();
    else
        m_Data = std::string(text); // text may point into m_Data
    return *this;
}

// Takes the length as given, so zero bytes inside the text are kept, unlike with the const char*
// constructor.
void CNoxString::_I_Set_(const char* text, size_t length) { m_Data.assign(text, length); }

CNoxString CNoxString::ToString() { return CNoxString(FormatStd("CNoxString: '%s'", m_Data.c_str()).c_str()); }
CNoxString CNoxString::GetClass() { return CNoxString("CNoxString"); }

CNoxString& CNoxString::ToString(int value) { m_Data = FormatStd("%d", value); return *this; }
// The unsigned types are written as hexadecimal with "0x" and two digits per byte, so a BYTE of 10
// becomes "0x0a". ToInt64 and ToQWord recognise that prefix and read the value back.
CNoxString& CNoxString::ToString(BYTE value) { m_Data = FormatStd("0x%.2x", (unsigned)value); return *this; }
CNoxString& CNoxString::ToString(WORD value) { m_Data = FormatStd("0x%.4x", (unsigned)value); return *this; }
CNoxString& CNoxString::ToString(DWORD value) { m_Data = FormatStd("0x%.8x", (unsigned)value); return *this; }

CNoxString& CNoxString::ToString(unsigned long long value)
{
    m_Data = FormatStd("0x%.16I64x", value);
    return *this;
}

// Builds the format text first: decimals of 2 turns "%%.%df" into "%.2f", and 1.5 then gives
// "1.50". A negative count falls back to plain "%f" with its six places.
CNoxString& CNoxString::ToString(double value, int decimals)
{
    if (decimals >= 0) {
        std::string format = FormatStd("%%.%df", decimals);
        m_Data = FormatStd(format.c_str(), value);
    } else {
        m_Data = FormatStd("%f", value);
    }
    return *this;
}

namespace {
// Puts the separator between items but not after the last, so 1, 2, 3 with ',' gives "1,2,3" and
// an empty array gives an empty text. The text callback decides how one item is written.
template <class T, class A, class F>
std::string Join(CNoxArray<T, A>& items, char separator, F text)
{
    std::string out;
    for (int i = 0; i < items.GetSize(); ++i) {
        if (i)
            out += separator;
        out += text(items[i]);
    }
    return out;
}
} // namespace

CNoxString& CNoxString::ToString(CNoxArray<int, int>& items, char separator)
{
    m_Data = Join(items, separator, [](int v) { return FormatStd("%d", v); });
    // Drops the wide copy of the old text. GetUnicode rebuilds it on every call, but a pointer
    // obtained from it earlier must not be used after this.
    if (m_pExtra)
        m_pExtra->wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<WORD, WORD>& items, char separator)
{
    m_Data = Join(items, separator, [](WORD v) { return FormatStd("0x%.4x", (unsigned)v); });
    if (m_pExtra)
        m_pExtra->wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<DWORD, DWORD>& items, char separator)
{
    m_Data = Join(items, separator, [](DWORD v) { return FormatStd("0x%.8x", (unsigned)v); });
    if (m_pExtra)
        m_pExtra->wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<BYTE, BYTE>& items, char separator)
{
    m_Data = Join(items, separator, [](BYTE v) { return FormatStd("0x%.2x", (unsigned)v); });
    if (m_pExtra)
        m_pExtra->wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<CNoxString, const CNoxString&>& items, char separator)
{
    m_Data = Join(items, separator, [](const CNoxString& v) { return v.m_Data; });
    if (m_pExtra)
        m_pExtra->wide.clear();
    return *this;
}

// Empties the text and the wide copy but leaves a buffer from GetAnsiBuffer alive; that one is
// freed by ReleaseBuffer, by the next GetAnsiBuffer or by the destructor.
void CNoxString::Clear()
{
    m_Data.clear();
    if (m_pExtra)
        m_pExtra->wide.clear();
}

// Exchanges the text alone. Each string keeps its side data, so buffers handed out before the swap
// still belong to the same object.
void CNoxString::Swap(CNoxString& other) { m_Data.swap(other.m_Data); }

// ---- appending ---------------------------------------------------------------------------

CNoxString& CNoxString::operator+=(const CNoxString& text) { m_Data += text.m_Data; return *this; }
// The appended text is copied first, so it may point into this string. Null appends nothing.
CNoxString& CNoxString::operator+=(const char* text) { if (text) m_Data += std::string(text); return *this; }
CNoxString& CNoxString::operator+=(char ch) { m_Data += ch; return *this; }
CNoxString CNoxString::operator+(const CNoxString& text) const { CNoxString r(*this); r += text; return r; }
CNoxString CNoxString::operator+(const char* text) const { CNoxString r(*this); r += text; return r; }

// ---- access ---------------------------------------------------------------------------------

char CNoxString::operator[](int i) const
{
    if (i < 0 || i >= GetLength())
        return 0;
    return m_Data[(size_t)i];
}

// Hands out the string's own storage. Callers may overwrite bytes within the current length but
// not lengthen the text, and the pointer is only good until the string next changes.
CNoxString::operator char*() { return &m_Data[0]; }
char* CNoxString::GetAnsi() { return &m_Data[0]; }

// Widens byte by byte without a code page: each byte becomes the wide character of the same
// number. The result stays valid until the next call on this string, a Clear, one of the array
// conversions or the end of the string.
const wchar_t* CNoxString::GetUnicode()
{
    std::wstring& wide = _I_Extra_().wide;
    wide.resize(m_Data.size());
    // Going through unsigned char stops sign extension where char is signed: byte 0xE4 must become
    // 0x00E4 and not 0xFFE4.
    for (size_t i = 0; i < m_Data.size(); ++i)
        wide[i] = (wchar_t)(unsigned char)m_Data[i];
    return wide.c_str();
}

CNoxString::operator const wchar_t*() { return GetUnicode(); }

// Gives a separate, zero-terminated copy that the string still owns, so callers must not delete
// it. Edits to the copy do not reach the string, and the size is fixed at the length of the
// current text. A second call frees the first buffer.
char* CNoxString::GetAnsiBuffer()
{
    EXTRA& extra = _I_Extra_();
    delete[] extra.buffer;
    extra.buffer = new char[m_Data.size() + 1];
    memcpy(extra.buffer, m_Data.c_str(), m_Data.size() + 1);
    return extra.buffer;
}

// Frees the copy made by GetAnsiBuffer without writing it back into the text. Calling it twice or
// without a buffer does nothing.
void CNoxString::ReleaseBuffer()
{
    if (m_pExtra) {
        delete[] m_pExtra->buffer;
        m_pExtra->buffer = nullptr;
    }
}

// Keeps the characters that stand under maskChar in the mask. The others become blanks, or vanish
// when skip is set: "abcd" with mask "x x " and 'x' gives "a c ", or "ac" with skip.
CNoxString CNoxString::GetMaskedString(CNoxString& mask, char maskChar, bool skip)
{
    CNoxString out;
    int n = mask.GetLength() > GetLength() ? mask.GetLength() : GetLength();
    for (int i = 0; i < n; ++i) {
        if (mask[i] == maskChar)
            out.m_Data += (*this)[i];
        else if (!skip)
            out.m_Data += ' ';
    }
    return out;
}

// ---- comparison --------------------------------------------------------------------------------

bool CNoxString::operator==(const CNoxString& other) const { return m_Data == other.m_Data; }
bool CNoxString::operator==(const char* text) const { return m_Data == (text ? text : ""); }
bool CNoxString::operator!=(const CNoxString& other) const { return !(*this == other); }
bool CNoxString::operator!=(const char* text) const { return !(*this == text); }

// Orders by unsigned byte value, without regard to language or case. When one text is the
// beginning of the other, the shorter one comes first, so "ab" sorts before "abc".
int CNoxString::Compare(const CNoxString& other) const
{
    size_t n = m_Data.size() < other.m_Data.size() ? m_Data.size() : other.m_Data.size();
    int r = memcmp(m_Data.data(), other.m_Data.data(), n);
    if (r)
        return r;
    if (m_Data.size() == other.m_Data.size())
        return 0;
    return m_Data.size() < other.m_Data.size() ? -1 : 1;
}

// ---- numbers --------------------------------------------------------------------------------------

long long CNoxString::ToInt64()
{
    if (m_Data.find("0x") != std::string::npos)
        return (long long)FromHex();
    unsigned long long value = 0;
    bool negative = false;
    for (char c : m_Data) {
        if (c >= '0' && c <= '9')
            value = value * 10 + (unsigned long long)(c - '0');
        else if (c == '-')
            negative = true;
    }
    return negative ? -(long long)value : (long long)value;
}

// Narrows by keeping the low 32 bits, so "0xFFFFFFFF" comes back as -1 and a DWORD written as
// hexadecimal survives the round trip bit for bit.
int CNoxString::ToInt() { return (int)(unsigned int)(unsigned long long)ToInt64(); }

// Works like ToInt64 but passes over a minus sign as it does any other non-digit, so "-5" gives 5.
unsigned long long CNoxString::ToQWord()
{
    if (m_Data.find("0x") != std::string::npos)
        return FromHex();
    unsigned long long value = 0;
    for (char c : m_Data)
        if (c >= '0' && c <= '9')
            value = value * 10 + (unsigned long long)(c - '0');
    return value;
}

// The narrow forms keep the low bits and do not clamp: "300" as a byte gives 300 - 256 = 44.
BYTE CNoxString::ToByte() { return (BYTE)ToQWord(); }
WORD CNoxString::ToWord() { return (WORD)ToQWord(); }
DWORD CNoxString::ToDWord() { return (DWORD)ToQWord(); }
void* CNoxString::ToPtr() { return (void*)(UINT_PTR)ToQWord(); }

// Accepts both point and comma as the decimal separator and stops at the second one, so "1.234,5"
// gives 1.234. There is no exponent form: "1e3" ends at the e and gives 1. Text without a leading
// number gives 0.
double CNoxString::ToDouble()
{
    std::string s = Lowered(Trimmed(m_Data));
    double value = 0.0, weight = 0.1;
    bool separator = false, minus = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            if (!separator)
                value = value * 10 + (c - '0');
            else {
                // Each place after the separator weighs a tenth of the one before: "2,75" adds 7 *
                // 0.1 and then 5 * 0.01 to 2.
                value += (c - '0') * weight;
                weight *= 0.1;
            }
        } else if (c == '.' || c == ',') {
            if (separator)
                break;
            separator = true;
        } else if (c == '-') {
            // A minus may also follow the digits, so "5-" gives -5; a second one ends the reading.
            if (minus)
                break;
            minus = true;
        } else {
            break;
        }
    }
    return minus ? -value : value;
}

bool CNoxString::ToBool()
{
    if (Lowered(m_Data) == "false")
        return false;
    return ToInt() != 0;
}

unsigned long long CNoxString::FromHex() { return FromHex(m_Data.c_str()); }
unsigned long long CNoxString::FromHex(const CNoxString& text) { return FromHex(text.m_Data.c_str()); }

// Strips each "0x" and outer blanks, then reads up to the first character that is not a
// hexadecimal digit: "0x1F" gives 1 * 16 + 15 = 31. Beyond 16 digits the leading ones are shifted
// out. Null gives 0.
unsigned long long CNoxString::FromHex(const char* text)
{
    if (!text)
        return 0;
    std::string s = text;
    EraseAll(s, "0x");
    s = Uppered(Trimmed(s));
    unsigned long long value = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            value = value * 16 + (unsigned long long)(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + (unsigned long long)(c - 'A' + 10);
        else
            break;
    }
    return value;
}

// Reads "...h" / "0x..." as hexadecimal, "0b..." as binary, else decimal.
bool CNoxString::_Int_tn64_(const CNoxString& text, unsigned long long* value, bool* negative)
{
    std::string s = Lowered(Trimmed(text.m_Data));
    unsigned long long v = 0;
    bool neg = false;
    // Hexadecimal is tested before binary, so the ending decides for a text that fits both: "0b1h"
    // is read as b1 hexadecimal, 177, and not as a binary number.
    if ((!s.empty() && s.back() == 'h') || s.compare(0, 2, "0x") == 0) {
        EraseAll(s, "0x");
        EraseAll(s, "h");
        for (char c : s) {
            if (c >= '0' && c <= '9')
                v = v * 16 + (unsigned long long)(c - '0');
            else if (c >= 'a' && c <= 'f')
                v = v * 16 + (unsigned long long)(c - 'a' + 10);
            else
                break;
        }
    } else if (s.compare(0, 2, "0b") == 0) {
        // Only the b has to go, because the leading 0 that stays adds nothing: "0b101" becomes
        // "0101" and gives 5.
        EraseAll(s, "b");
        for (char c : s) {
            if (c == '0' || c == '1')
                v = v * 2 + (unsigned long long)(c - '0');
            else
                break;
        }
    } else {
        for (char c : s) {
            if (c >= '0' && c <= '9')
                v = v * 10 + (unsigned long long)(c - '0');
            else if (c == '-')
                neg = true;
            else
                break;
        }
    }
    // Either output pointer may be null. Only the decimal branch can set the sign, and the return
    // value is true for every input, so it tells nothing about whether a number was found.
    if (value)
        *value = v;
    if (negative)
        *negative = neg;
    return true;
}

// Writes exactly the requested number of digits from the highest down. Too few cut off the upper
// part, so 0x1234 with 2 digits gives "34"; zero or less leaves just the prefix.
CNoxString CNoxString::ToHex(unsigned long long value, int digits, bool prefix)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = prefix ? "0x" : "";
    // Positions from 16 up lie beyond the 64 bits of the value. They are filled with '0' directly,
    // since shifting by 64 bits or more is undefined.
    for (int k = digits - 1; k >= 0; --k)
        out += k >= 16 ? '0' : hex[(value >> (4 * k)) & 0xF];
    return CNoxString(out.c_str());
}

CNoxString CNoxString::ToHex(DWORD value, bool prefix) { return ToHex((unsigned long long)value, 8, prefix); }
CNoxString CNoxString::ToHex(WORD value, bool prefix) { return ToHex((unsigned long long)value, 4, prefix); }
CNoxString CNoxString::ToHex(BYTE value, bool prefix) { return ToHex((unsigned long long)value, 2, prefix); }
CNoxString CNoxString::ToHex(int digits, bool prefix) { return ToHex(ToQWord(), digits, prefix); }

// ---- geometry texts -----------------------------------------------------------------------------------

CNoxRect CNoxString::ToRect()
{
    CNoxString rest(*this);
    // The numbers are read in separate declarators because each call shortens rest. As arguments
    // of one constructor call they would be read in an unspecified order.
    int l = NextNumber(rest), t = NextNumber(rest), r = NextNumber(rest), b = LastNumber(rest);
    return CNoxRect(l, t, r, b);
}

CNoxPoint CNoxString::ToPoint()
{
    CNoxString rest(*this);
    int x = NextNumber(rest), y = LastNumber(rest);
    return CNoxPoint(x, y);
}

CNoxSize CNoxString::ToSize()
{
    CNoxString rest(*this);
    int cx = NextNumber(rest), cy = LastNumber(rest);
    return CNoxSize(cx, cy);
}

CNoxString& CNoxString::FromRect(const CNoxRect& rect)
{
    m_Data = FormatStd("%d, %d, %d, %d", rect.left, rect.top, rect.right, rect.bottom);
    return *this;
}

CNoxString& CNoxString::FromPoint(const CNoxPoint& point)
{
    m_Data = FormatStd("%d, %d", point.x, point.y);
    return *this;
}

CNoxString& CNoxString::FromSize(const CNoxSize& size)
{
    m_Data = FormatStd("%d, %d", size.cx, size.cy);
    return *this;
}

// ---- formatting ---------------------------------------------------------------------------------------------

CNoxString& CNoxString::FormatV(const char* format, va_list args)
{
    std::string s = FormatToStd(format, args);
    m_Data.swap(s);
    return *this;
}

CNoxString& CNoxString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

CNoxString CNoxString::FormatDirect(const char* format, ...)
{
    CNoxString out;
    va_list args;
    va_start(args, format);
    out.FormatV(format, args);
    va_end(args);
    return out;
}

CNoxString& CNoxString::Format(CNoxString format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format.c_str(), args);
    va_end(args);
    return *this;
}

CNoxString CNoxString::FormatDirect(CNoxString format, ...)
{
    CNoxString out;
    va_list args;
    va_start(args, format);
    out.FormatV(format.c_str(), args);
    va_end(args);
    return out;
}

// ---- system texts and clipboard -----------------------------------------------------------------------------

CNoxString CNoxString::GetSysErrorText(DWORD code)
{
    char* text = nullptr;
    // The system allocates the text, hence the address of the pointer as the buffer argument and
    // the LocalFree below. IGNORE_INSERTS is needed because messages with placeholders would
    // otherwise ask for arguments that are not supplied.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&text, 0, nullptr);
    CNoxString out;
    // An unknown code leaves n at 0 and gives an empty text. Otherwise the message is taken as
    // delivered, including any line break at its end.
    if (n && text)
        out.m_Data.assign(text, n);
    if (text)
        LocalFree(text);
    return out;
}

void CNoxString::ToClipboard(HWND owner)
{
    // A real window is needed as owner: after opening with null, EmptyClipboard leaves the
    // clipboard without an owner and SetClipboardData fails.
    if (!OpenClipboard(owner ? owner : GetDesktopWindow()))
        return;
    EmptyClipboard();
    // The clipboard requires movable memory, and CF_TEXT requires the terminating zero, hence the
    // one extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_Data.size() + 1);
    if (block) {
        void* p = GlobalLock(block);
        if (p) {
            memcpy(p, m_Data.c_str(), m_Data.size() + 1);
            GlobalUnlock(block);
        }
        // After a successful SetClipboardData the block belongs to the system and must not be
        // freed here. It is released only if locking or handing it over failed.
        if (!p || !SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

// The text is cleared first, so a clipboard that cannot be opened or holds no text leaves an empty
// string. Plain text is preferred, and wide text is converted through the ANSI code page only if
// there is none.
void CNoxString::FromClipboard()
{
    Clear();
    if (!OpenClipboard(nullptr))
        return;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = (const char*)GlobalLock(h)) {
            // The text must be copied before unlocking. The handle stays the property of the
            // clipboard, so it is unlocked but not freed.
            m_Data = p;
            GlobalUnlock(h);
        }
    } else if (HANDLE hw = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = (const wchar_t*)GlobalLock(hw)) {
            m_Data = CNoxString(p, CP_ACP).m_Data;
            GlobalUnlock(hw);
        }
    }
    CloseClipboard();
}

// ---- common texts ---------------------------------------------------------------------------------------------

void CNoxString::SetCommonText(int index, CNoxString text)
{
    if (index >= 0 && index < kCommonTextCount)
        g_CommonTexts[index] = text;
}

CNoxString CNoxString::GetCommonText(int index)
{
    if (index < 0 || index >= kCommonTextCount)
        return CNoxString();
    return g_CommonTexts[index];
}

int CNoxString::GetCommonTextCount() { return kCommonTextCount; }

// ---- substrings and editing -------------------------------------------------------------------------------------

CNoxString CNoxString::Left(int count) const
{
    if (count < 0 || count >= GetLength())
        return *this;
    return CNoxString(m_Data.substr(0, (size_t)count).c_str());
}

CNoxString CNoxString::Right(int count) const
{
    if (count <= 0)
        return CNoxString();
    if (count >= GetLength())
        return *this;
    CNoxString r;
    r.m_Data = m_Data.substr((size_t)(GetLength() - count));
    return r;
}

// Limits the range to the text: a negative start counts as 0, and a count that is too large is
// cut. "abcdef" from 4 with count 10 gives "ef", and a start past the end or a negative count
// gives nothing.
CNoxString CNoxString::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    CNoxString r;
    if (start >= GetLength() || count < 0)
        return r;
    if (count > GetLength() - start)
        count = GetLength() - start;
    r.m_Data = m_Data.substr((size_t)start, (size_t)count);
    return r;
}

// Drops the first count characters and returns the rest: "abcdef" with 2 gives Right(4), "cdef".
CNoxString CNoxString::RightOf(int count) const { return Right(GetLength() - count); }

CNoxString CNoxString::Cut(int count, bool flag) { return Cut(*this, count, flag); }

// Takes the first count characters out of text and returns them, so repeated calls eat the text
// from the front. A negative or too large count takes everything. The last parameter has no
// effect.
CNoxString CNoxString::Cut(CNoxString& text, int count, bool)
{
    if (count < 0 || count > text.GetLength())
        count = text.GetLength();
    CNoxString r;
    r.m_Data = text.m_Data.substr(0, (size_t)count);
    text.m_Data.erase(0, (size_t)count);
    return r;
}

CNoxString& CNoxString::Remove(int index, int count)
{
    if (index < 0 || index >= GetLength())
        return *this;
    if (count < 0 || count > GetLength() - index)
        count = GetLength() - index;
    m_Data.erase((size_t)index, (size_t)count);
    return *this;
}

// A negative index inserts at the front and one at or past the end appends, so there is no failing
// position.
CNoxString& CNoxString::InsertAt(int index, const CNoxString& text)
{
    std::string copy = text.m_Data; // text may be this string
    if (index < 0)
        index = 0;
    if (index >= GetLength())
        m_Data += copy;
    else
        m_Data.insert((size_t)index, copy);
    return *this;
}

CNoxString& CNoxString::InsertAt(int index, const char* text) { return InsertAt(index, CNoxString(text)); }
CNoxString& CNoxString::InsertAt(int index, char ch) { return InsertAt(index, CNoxString(ch)); }

// The separator goes in only when there already is text, so a list built from empty starts without
// one. With skipEmpty an empty text adds neither itself nor a separator. The parameters are
// copies, so a string can be appended to itself.
CNoxString& CNoxString::Append(CNoxString text, CNoxString separator, bool skipEmpty)
{
    if (skipEmpty && text.IsEmpty())
        return *this;
    if (!IsEmpty())
        m_Data += separator.m_Data;
    m_Data += text.m_Data;
    return *this;
}

// Empty lines and null are left out because skipEmpty is set; to get a blank line, append the line
// break directly.
CNoxString& CNoxString::AddLine(const char* text, bool crlf)
{
    return Append(CNoxString(text), CNoxString(crlf ? "\r\n" : "\n"), true);
}

CNoxString CNoxString::GetLine() { return GetLine(*this); }

// Takes the first line out of text, including its line feed, and removes each carriage return from
// it, so "\r\n" and "\n" both work. Without a line feed the whole text is the line and text
// becomes empty.
CNoxString CNoxString::GetLine(CNoxString& text)
{
    CNoxString line = GetToken(text, "\n", true, false, false);
    EraseAll(line.m_Data, "\r");
    return line;
}

// ---- search --------------------------------------------------------------------------------------------------------

int CNoxString::Find(const CNoxString& text, int start) const { return Find(text.c_str(), start); }

// Returns -1 for no match and for a start outside the text. An empty or null search text matches
// at start itself, which may equal the length.
int CNoxString::Find(const char* text, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    if (!text || !*text)
        return start;
    size_t p = m_Data.find(text, (size_t)start);
    return p == std::string::npos ? -1 : (int)p;
}

int CNoxString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t p = m_Data.find(ch, (size_t)start);
    return p == std::string::npos ? -1 : (int)p;
}

int CNoxString::ReverseFind(const CNoxString& text, int start) const { return ReverseFind(text.c_str(), start); }

// Here start is the last position at which a match may begin; a negative one means the end of the
// text. In "a.b.c", searching "." from 3 finds 3.
int CNoxString::ReverseFind(const char* text, int start) const
{
    if (start < 0)
        start = GetLength();
    if (!text || !*text)
        return start < GetLength() ? start : GetLength();
    size_t p = m_Data.rfind(text, (size_t)start);
    return p == std::string::npos ? -1 : (int)p;
}

// In the character version start is exclusive: the search begins one before it. In "a.b.c",
// searching '.' from 3 therefore finds 1, unlike the text version.
int CNoxString::ReverseFind(char ch, int start) const
{
    if (start < 0 || start > GetLength())
        start = GetLength();
    if (start == 0)
        return -1;
    size_t p = m_Data.rfind(ch, (size_t)(start - 1));
    return p == std::string::npos ? -1 : (int)p;
}

// Reaches from the first opening text to the last closing text, so brackets inside are kept:
// "a(b)c(d)e" with "(" and ")" gives "b)c(d". An empty or null opening means the start of the
// text, an empty or null closing its end.
CNoxString CNoxString::GetEmbeddedSubString(const char* open, const char* close) const
{
    std::string o = open ? open : "", c = close ? close : "";
    size_t p = m_Data.find(o);
    if (p == std::string::npos)
        return CNoxString();
    size_t begin = p + o.size();
    size_t q = m_Data.rfind(c);
    if (q == std::string::npos || q < begin)
        return CNoxString();
    CNoxString r;
    r.m_Data = m_Data.substr(begin, q - begin);
    return r;
}

// ---- trimming, case and replacing ------------------------------------------------------------------------------------

CNoxString& CNoxString::TrimLeft()
{
    size_t b = 0;
    while (b < m_Data.size() && IsTrimBlank(m_Data[b]))
        ++b;
    m_Data.erase(0, b);
    return *this;
}

CNoxString& CNoxString::TrimRight()
{
    size_t e = m_Data.size();
    while (e > 0 && IsTrimBlank(m_Data[e - 1]))
        --e;
    m_Data.erase(e);
    return *this;
}

CNoxString& CNoxString::Trim() { return TrimRight().TrimLeft(); }

CNoxString& CNoxString::ToUpper()
{
    m_Data = Uppered(m_Data);
    return *this;
}

CNoxString& CNoxString::ToLower()
{
    m_Data = Lowered(m_Data);
    return *this;
}

CNoxString& CNoxString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText)
        return *this;
    std::string o = oldText, n = newText ? newText : "";
    size_t q = 0, f;
    while ((f = m_Data.find(o, q)) != std::string::npos) {
        m_Data.replace(f, o.size(), n);
        // Goes on after the inserted text, so replacing "a" by "aa" ends. Searching again from the
        // same place would find the new text forever.
        q = f + n.size();
    }
    return *this;
}

// ---- tokens and lists -------------------------------------------------------------------------------------------------

CNoxString CNoxString::GetToken(const char* separator, bool remove, bool fromEnd, bool quotes)
{
    return GetToken(*this, separator, remove, fromEnd, quotes);
}

// Returns the piece before the first separator, or after the last one with fromEnd, and with
// remove also takes that piece and its separator out of text. The token is taken before text is
// changed, because text may be the very string the member form was called on.
CNoxString CNoxString::GetToken(CNoxString& text, const char* separator, bool remove, bool fromEnd, bool quotes)
{
    const std::string s = separator ? separator : "";
    const int k = (int)s.size();
    const int length = text.GetLength();
    CNoxString token;

    // Rest after a separator at p, or empty when it runs past the end.
    auto restAfter = [&](int p) { return p + k > length ? CNoxString() : text.Right(length - k - p); };

    if (!quotes) {
        if (!fromEnd) {
            size_t f = text.m_Data.find(s);
            // Without a separator p is set to the length, so the token is the whole text and
            // restAfter gives an empty rest.
            int p = f == std::string::npos ? length : (int)f;
            token = text.Left(p);
            if (remove)
                text = restAfter(p);
        } else {
            size_t f = text.m_Data.rfind(s);
            int p = f == std::string::npos ? length : (int)f;
            // For "a.b.c" with ".", p is 3, the token is Right(5 - 1 - 3) = "c" and text becomes
            // "a.b". Without a separator the token is empty and text stays whole.
            token = text.Right(length - k - p);
            if (remove)
                text = text.Left(p);
        }
        return token;
    }

    // Separators inside double quotes do not count.
    bool inside = false;
    int hit = -1;
    for (int n = 0; n <= length - k; ++n) {
        int i = fromEnd ? length - k - n : n;
        // A quote switches the state and is never tested as a separator. The quotes stay in the
        // token: "a;b" in quotes followed by ;c is split only at the second semicolon. A quote
        // that is not closed hides all separators after it.
        if (text[i] == '"') {
            inside = !inside;
            continue;
        }
        if (!inside && text.m_Data.compare((size_t)i, (size_t)k, s) == 0) {
            hit = i;
            break;
        }
    }
    // No separator outside quotes: the whole text is the token, also when searching from the end.
    if (hit < 0) {
        token = text;
        if (remove)
            text.Clear();
        return token;
    }
    token = text.Left(hit);
    if (remove)
        text = restAfter(hit);
    return token;
}

// Replaces the content of list and returns the number of items. Outer blanks are trimmed from each
// item, and empty items between two separators are kept: "a; ;b" gives "a", "" and "b".
int CNoxString::ToList(CNoxArray<CNoxString, const CNoxString&>& list, const char* separator) const
{
    list.RemoveAll();
    CNoxString rest(*this);
    if (!separator || !*separator) {
        // An empty separator is never consumed: the whole text is one item.
        if (!rest.IsEmpty())
            list.Add(rest.Trim());
        return list.GetSize();
    }
    // Walks the text once: no copy of the rest at every item. A separator at
    // the very end gives no empty item after it.
    const std::string sep = separator;
    size_t pos = 0;
    while (pos < m_Data.size()) {
        size_t p = m_Data.find(sep, pos);
        if (p == std::string::npos)
            p = m_Data.size();
        CNoxString token;
        token.m_Data = m_Data.substr(pos, p - pos);
        list.Add(token.Trim());
        // When no separator was left, p is the length, so this moves pos past the end and finishes
        // the loop. The separator is not empty here, so pos grows in every round.
        pos = p + sep.size();
    }
    return list.GetSize();
}

// Writes the separator after every item, the last one included. ToList gives no item for a
// separator at the very end, so reading the result back returns the same number of items as long
// as none contains the separator.
int CNoxString::FromList(CNoxArray<CNoxString, const CNoxString&>& list, const char* separator)
{
    Clear();
    std::string sep = separator ? separator : "";
    for (int i = 0; i < list.GetSize(); ++i) {
        m_Data += list[i].m_Data;
        m_Data += sep;
    }
    return list.GetSize();
}

// ---- lines -------------------------------------------------------------------------------------------------------------

int CNoxString::GetTextLineCount() const
{
    int n = 1;
    for (char c : m_Data)
        if (c == '\n')
            ++n;
    return n;
}

int CNoxString::GetBeginPosOfLine(int line) const
{
    int begin = 0, feeds = 0;
    if (line <= 0)
        return 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_Data[(size_t)i] != '\n')
            continue;
        begin = i + 1;
        if (++feeds == line)
            break;
    }
    return begin;
}

int CNoxString::GetEndPosOfLine(int line) const
{
    int feeds = 0;
    if (line < 0)
        line = 0;
    // The counter goes up only at a line feed, because the second test runs only if the first
    // holds. The result is the position of the line feed itself, so it is an exclusive end; the
    // last line and those past it end at the text length.
    for (int i = 0; i < GetLength(); ++i)
        if (m_Data[(size_t)i] == '\n' && feeds++ == line)
            return i;
    return GetLength();
}

CNoxString CNoxString::GetTextLine(int line) const
{
    int begin = GetBeginPosOfLine(line);
    int end = GetEndPosOfLine(line);
    CNoxString r = Mid(begin, end - begin);
    EraseAll(r.m_Data, "\r");
    return r;
}

// Turns a byte offset into column x and line y, both from 0: offset 4 in "ab\ncd" gives (1, 1). An
// offset on a line feed still belongs to the line it ends. Only the scan is limited to the text,
// so an index past the end gives a column past the end.
CNoxPoint CNoxString::GetCursorPos(int index) const
{
    int y = 0, begin = 0;
    int stop = index < GetLength() ? index : GetLength();
    for (int i = 0; i < stop; ++i) {
        if (m_Data[(size_t)i] == '\n') {
            ++y;
            begin = i + 1;
        }
    }
    return CNoxPoint(index - begin, y);
}

// Fills two parallel lists, one start and one exclusive end per line, together with the text they
// refer to. There is at least one entry, even for an empty text. Carriage returns stay inside the
// ranges, unlike in GetTextLine.
void CNoxString::GetTextLines(CNoxTextLineInfo* info) const
{
    if (!info)
        return;
    info->m_Starts.RemoveAll();
    info->m_Ends.RemoveAll();
    info->m_Text = *this;
    int start = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_Data[(size_t)i] == '\n') {
            info->m_Starts.Add(start);
            info->m_Ends.Add(i);
            start = i + 1;
        }
    }
    info->m_Starts.Add(start);
    info->m_Ends.Add(GetLength());
}

// ---- words ------------------------------------------------------------------------------------------------------------

namespace {
bool IsWordBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBorder(const CNoxString& borders, char c) { return c != 0 && borders.Find(c, 0) >= 0; }
} // namespace

// Forward, finds the start of the next word after pos; backward, the start of the word at or
// before pos. A character from borders is a stop of its own, even without blanks around it. In "ab
// cd", forward from 0 and backward from 4 both give 3.
int CNoxString::GetWordBegin(CNoxString& text, int pos, bool backward, CNoxString borders)
{
    const int length = text.GetLength();
    if (!backward) {
        if (pos >= length)
            return length;
        // A new word begins only after a blank has been passed, so starting inside a word first
        // skips the remainder of that word.
        bool passedBlank = pos >= 0 && IsWordBlank(text[pos]);
        for (int i = pos + 1; i < length; ++i) {
            char c = text[i];
            if (IsBorder(borders, c))
                return i;
            if (IsWordBlank(c))
                passedBlank = true;
            else if (passedBlank)
                return i;
        }
        return length;
    }
    for (int i = pos; i >= 1; --i) {
        char prev = text[i - 1], cur = text[i];
        if (IsBorder(borders, prev))
            return i - 1;
        if (IsWordBlank(prev) && !IsWordBlank(cur))
            return i;
    }
    return 0;
}

// Returns the position just behind the word, which is the first blank or border from pos on. If
// pos already stands on one, it comes back unchanged.
int CNoxString::GetWordEnd(CNoxString& text, int pos, CNoxString borders)
{
    const int length = text.GetLength();
    if (pos >= length)
        return length;
    for (int i = pos < 0 ? 0 : pos; i < length; ++i)
        if (IsWordBlank(text[i]) || IsBorder(borders, text[i]))
            return i;
    return length;
}

int CNoxString::GetWordBegin(int pos, bool backward, CNoxString borders)
{
    return GetWordBegin(*this, pos, backward, borders);
}

int CNoxString::GetWordEnd(int pos, CNoxString borders) { return GetWordEnd(*this, pos, borders); }

// ---- other conversions -------------------------------------------------------------------------------------------------

CNoxString CNoxString::GetAsPassword(char mask) const
{
    CNoxString r;
    r.m_Data.assign(m_Data.size(), mask);
    return r;
}

CNoxString CNoxString::GetAlphaSequence() const
{
    CNoxString r;
    for (char c : m_Data)
        if (c < '0' || c > '9')
            r.m_Data += c;
    return r;
}

// Drops everything that is not a digit. With decimal, points and signs stay and a comma becomes a
// point, so "12,5 kg" gives "12.5"; without it the same text gives "125".
CNoxString CNoxString::GetNumberSequence(bool decimal) const
{
    CNoxString r;
    for (char c : m_Data) {
        if (c >= '0' && c <= '9')
            r.m_Data += c;
        else if (decimal && (c == '.' || c == '-' || c == '+'))
            r.m_Data += c;
        else if (decimal && c == ',')
            r.m_Data += '.';
    }
    return r;
}

// Tests the characters only and not their order, so "1-2" passes with decimal set, and an empty
// text passes too.
bool CNoxString::IsNumber(bool decimal, bool hex) const
{
    for (char c : m_Data) {
        if (c >= '0' && c <= '9')
            continue;
        // The test of c excludes the zero byte, which strchr would find as the terminator of the
        // set.
        if (hex && strchr("abcdefABCDEFxXhH", c) && c)
            continue;
        if (decimal && strchr(".,+-", c) && c)
            continue;
        return false;
    }
    return true;
}

CNoxString& CNoxString::FixUnicode()
{
    static const struct
    {
        const char* from;
        const char* to;
    } fixes[] = {
        {"\xC3\xB6", "\xF6"}, {"\xC3\xA4", "\xE4"}, {"\xC3\xBC", "\xFC"}, {"\xC3\x96", "\xD6"},
        {"\xC3\x84", "\xC4"}, {"\xC3\x9C", "\xDC"}, {"\xC3\x9F", "\xDF"}, {"\xC2\xA0", ""},
        {"\xC2", ""},         {"\xC3\xA1", "\xE1"}, {"\xC3\xA9", "\xE9"}, {"\xC3\xA8", "\xE8"},
        {"\xC3\xAA", "\xEA"}, {"\xC3\xA0", "\xE0"}, {"\xC3\xA2", "\xE2"}, {"\xC3\x89", "\xC9"},
        {"\xC3\xB1", "\xF1"}, {"\xC2", ""},
    };
    // The order of the table matters: the entry that removes a single byte must come after the
    // two-byte entry that begins with the same byte, or the second byte of that pair would stay
    // behind.
    for (const auto& f : fixes)
        Replace(f.from, f.to);
    return *this;
}

// Carries the separators over to wide text in code page 1252, lets CStringHelper do the work, and
// brings the result back through the same code page, so a separator such as byte 0xA0 survives
// both ways.
CNoxString CNoxString::DoubleToDivString(double value, CNoxString groupSeparator, int factor,
                                         CNoxString decimalSeparator)
{
    // One implementation for both string classes.
    CString group(AfxCodePageToWide(groupSeparator.c_str(), groupSeparator.GetLength(), 1252));
    CString decimal(AfxCodePageToWide(decimalSeparator.c_str(), decimalSeparator.GetLength(), 1252));
    CString text = CStringHelper::DoubleToDivString(value, group, factor, decimal);
    return CNoxString(text.GetString(), 1252);
}

// Replaces tokens in format in one pass from left to right and copies all other characters. Case
// matters: hh is the 24-hour and HH the 12-hour clock, MM the month and mm the minute.
// "DD.MM.YYYY" for day 5, month 3 of 2024 gives "05.03.2024". There is no escape, so a literal D
// or M in the format is replaced as well.
CNoxString& CNoxString::FromDate(const CNoxTime& time, CNoxString format)
{
    const int hour = time.GetHour();
    // In the 12-hour clock both midnight and noon are 12: hour 0 gives 12, 12 stays, and 13 gives
    // 1.
    const int twelve = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    const int dayOfWeek = CNoxTime::GetDayOfWeek(time.GetYear(), time.GetMonth(), time.GetDay());

    // Longest tokens first; text that has been filled in is never read again.
    enum Kind { NUM2, NUM, NUM4, TEXT };
    struct Token
    {
        const char* name;
        Kind kind;
        int value;
        CNoxString text;
    };
    const Token tokens[] = {
        {"YYYY", NUM4, time.GetYear(), CNoxString()},
        {"DD", NUM2, time.GetDay(), CNoxString()},
        {"MM", NUM2, time.GetMonth(), CNoxString()},
        {"YY", NUM2, time.GetYear() % 100, CNoxString()},
        {"hh", NUM2, hour, CNoxString()},
        {"HH", NUM2, twelve, CNoxString()},
        {"mm", NUM2, time.GetMinute(), CNoxString()},
        {"ss", NUM2, time.GetSecond(), CNoxString()},
        {"AP", TEXT, 0, CNoxString(hour < 12 ? "AM" : "PM")},
        {"WW", TEXT, 0, CNoxTime::GetWeekdayName(dayOfWeek, false)},
        {"NN", TEXT, 0, CNoxTime::GetMonthName(time.GetMonth(), false)},
        {"D", NUM, time.GetDay(), CNoxString()},
        {"M", NUM, time.GetMonth(), CNoxString()},
        {"h", NUM, hour, CNoxString()},
        {"H", NUM, twelve, CNoxString()},
        {"m", NUM, time.GetMinute(), CNoxString()},
        {"s", NUM, time.GetSecond(), CNoxString()},
        {"C", NUM, time.GetCalendarWeek(), CNoxString()},
        {"W", TEXT, 0, CNoxTime::GetWeekdayName(dayOfWeek, true)},
        {"N", TEXT, 0, CNoxTime::GetMonthName(time.GetMonth(), true)},
    };

    const std::string& f = format.m_Data;
    std::string out;
    size_t i = 0;
    while (i < f.size()) {
        const Token* match = nullptr;
        // The first match wins, so a token must come before any shorter one it begins with: with
        // "M" ahead of "MM", month 3 would print as "33" instead of "03".
        for (const Token& t : tokens) {
            if (f.compare(i, strlen(t.name), t.name) == 0) {
                match = &t;
                break;
            }
        }
        if (!match) {
            out += f[i++];
            continue;
        }
        switch (match->kind) {
        case NUM4: out += FormatStd("%.4d", match->value); break;
        case NUM2: out += FormatStd("%.2d", match->value); break;
        case NUM: out += FormatStd("%d", match->value); break;
        case TEXT: out += match->text.m_Data; break;
        }
        i += strlen(match->name);
    }
    m_Data.swap(out);
    return *this;
}

CNoxString CNoxString::FromDateDirect(const CNoxTime& time, CNoxString format)
{
    CNoxString r;
    r.FromDate(time, format);
    return r;
}

// ---- matching and phonetic codes ------------------------------------------------------------------------------------

bool CNoxString::MaskMatch(CNoxString text, CNoxString mask)
{
    const std::string& t = text.m_Data;
    const std::string& m = mask.m_Data;
    size_t ti = 0, mi = 0;
    while (mi < m.size()) {
        if (ti >= t.size())
            return false;
        unsigned char c = (unsigned char)t[ti];
        if (m[mi] != '#') { // placeholder
            ++ti;
            ++mi;
            continue;
        }
        if (mi + 1 >= m.size())
            return false;
        char cls = m[mi + 1];
        switch (cls) {
        case 'l':
            // Passes every character that lower-casing leaves alone, so digits and punctuation
            // match as well as small letters; 'L' does the same for capitals.
            if (tolower(c) != c)
                return false;
            mi += 2;
            break;
        case 'L':
            if (toupper(c) != c)
                return false;
            mi += 2;
            break;
        case 'A':
            if (mi + 2 >= m.size() || (unsigned char)m[mi + 2] != c)
                return false;
            mi += 3;
            break;
        case 'N': {
            // Expects the form #N, a digit, a minus and a digit, five mask characters in all. A
            // mask cut short or without the minus does not match.
            if (mi + 4 >= m.size() || m[mi + 3] != '-')
                return false;
            char lo = m[mi + 2], hi = m[mi + 4];
            if (lo < '0' || lo > '9' || hi < '0' || hi > '9' || c < '0' || c > '9' || c < lo || c > hi)
                return false;
            mi += 5;
            break;
        }
        case 'C': {
            // The set runs to a blank (which ends it and is consumed), a '#'
            // or the end of the mask; matching goes on after the set.
            size_t end = mi + 2;
            while (end < m.size() && m[end] != ' ' && m[end] != '#')
                ++end;
            bool hit = false;
            for (size_t k = mi + 2; k < end && !hit; ++k)
                hit = (unsigned char)m[k] == c;
            if (!hit)
                return false;
            mi = end < m.size() && m[end] == ' ' ? end + 1 : end;
            break;
        }
        case '#':
            mi += 2;
            break;
        default:
            return false;
        }
        ++ti;
    }
    return true;
}

bool CNoxString::MaskMatch(CNoxString mask) { return MaskMatch(*this, mask); }

// Lower-cases both sides when case is to be ignored and leaves the matching to I_WildcardMatch. A
// null pattern counts as empty.
bool CNoxString::IsWildcardMatching(const char* pattern, bool ignoreCase)
{
    std::string text = m_Data, pat = pattern ? pattern : "";
    if (ignoreCase) {
        text = Lowered(text);
        pat = Lowered(pat);
    }
    return I_WildcardMatch(text, pat);
}

namespace {
// Soundex class digit of a byte, 0 for none.
char SoundExClass(int language, char c)
{
    static const char* const tables[4][9] = {
        {"bfpv", "cgjkqsxz", "dt", "l", "mn", "r", "", "", ""},
        {"bfpvw", "cgkqsxz", "dt", "l", "mn", "r", "j", "", ""},
        {"", "", "", "", "", "", "", "", ""},
        {"bp", "ckq", "dt", "l", "mn", "r", "gj", "sxz", "fv"},
    };
    // strchr would find a zero byte at the end of the first set and report class 1.
    if (!c)
        return 0;
    for (int k = 0; k < 9; ++k)
        if (strchr(tables[language][k], c))
            return (char)('1' + k);
    return 0;
}

// The test of c is needed at the ends of a word, where the missing neighbour is passed as 0 and
// strchr would find it as the terminator.
bool OneOf(char c, const char* set) { return c && strchr(set, c); }

// Cologne phonetics: the code of one byte ("" for none, "48" for x).
std::string CologneCode(const std::string& s, size_t i)
{
    char c = s[i];
    char prev = i > 0 ? s[i - 1] : 0;
    char next = i + 1 < s.size() ? s[i + 1] : 0;
    bool first = i == 0;
    if (OneOf(c, "aeijou"))
        return "0";
    switch (c) {
    case 'b': return "1";
    case 'p': return next == 'h' ? "3" : "1";
    case 'd':
    // The following letter decides: before c, s or z the sound counts as a hiss, code 8, otherwise
    // as a plain d or t, code 2.
    case 't': return OneOf(next, "csz") ? "8" : "2";
    case 'f':
    case 'v':
    case 'w': return "3";
    case 'g':
    case 'k':
    case 'q': return "4";
    case 'c':
        if (first)
            return OneOf(next, "ahkloqrux") ? "4" : "8";
        return OneOf(next, "ahkoqux") && !OneOf(prev, "sz") ? "4" : "8";
    case 'x': return OneOf(prev, "ckq") ? "8" : "48";
    case 'l': return "5";
    case 'm':
    case 'n': return "6";
    case 'r': return "7";
    case 's':
    case 'z': return "8";
    // Whatever has no case above, such as h, digits or blanks, shares the code of the vowels,
    // which ToSoundEx keeps only in first place.
    default: return "0";
    }
}
} // namespace

// Cologne codes are as long as the text makes them and ignore length. The other variants give a
// capital letter followed by class digits, filled up with '0': "Torte" with length 4 gives T, 6
// for r, 3 for t and one filler, "T630". An unknown language gives an empty code.
CNoxString CNoxString::ToSoundEx(SoundExLanguage language, int length)
{
    std::string s = Lowered(m_Data);
    CNoxString code;
    if (language == SOUNDEX_COLOGNE) {
        char prev = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            std::string c = CologneCode(s, i);
            // A vowel is written only in first place. "Laterne" gives 5, 2, 7 and 6 for l, t, r
            // and n, so "5276".
            if (c == "0") {
                if (i == 0) {
                    code.m_Data += '0';
                    prev = '0';
                }
                continue;
            }
            // The two digits are handled one by one: the 4 is left out if the code already ends in
            // 4, and prev becomes 8 so that a following 8 is not written twice.
            if (c == "48") {
                if (prev != '4')
                    code.m_Data += '4';
                code.m_Data += '8';
                prev = '8';
                continue;
            }
            if (c[0] == prev)
                continue;
            code.m_Data += c;
            prev = c[0];
        }
        return code;
    }
    if (language != SOUNDEX_ENGLISH && language != SOUNDEX_GERMAN && language != SOUNDEX_EXTENDED)
        return code;

    if (language == SOUNDEX_GERMAN) {
        // Every j must be gone before "ch" is rewritten as j below. From then on a j stands only
        // for "ch", which gets its class as a single letter.
        EraseAll(s, "j");
        EraseAll(s, "\xE4");
        EraseAll(s, "\xF6");
        EraseAll(s, "\xFC");
        for (auto& c : s)
            if (c == '\xDF')
                c = 's';
        CNoxString edit(s.c_str());
        edit.Replace("ch", "j");
        s = edit.m_Data;
    }
    if (!s.empty()) {
        code.m_Data += (char)toupper((unsigned char)s[0]);
        char prev = 0;
        // The length is tested only after an append: a length of 1 or less
        // still takes the first digit.
        for (size_t i = 1; i < s.size(); ++i) {
            char digit = SoundExClass((int)language, s[i]);
            if (!digit || digit == prev)
                continue;
            code.m_Data += digit;
            prev = digit;
            if (code.GetLength() >= length)
                break;
        }
    }
    // Also covers a text that is empty or has become empty through the removals: with length 4 it
    // gives "0000".
    while (code.GetLength() < length)
        code.m_Data += '0';
    return code;
}
