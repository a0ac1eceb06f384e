#include "NoxString.h"
#include "NoxGeometry.h"
#include <stdio.h>
#include <string.h>
#include <ctype.h>

// ---- CNoxObject ---------------------------------------------------------------

CNoxString CNoxObject::ToString() { return CNoxString("CNoxObject"); }
CNoxString CNoxObject::GetClass() { return CNoxString("CNoxObject"); }

// ---- common texts ----------------------------------------------------------------

namespace {
const int kCommonTextCount = 6;
CNoxString g_CommonTexts[kCommonTextCount] = {
    CNoxString("OK"), CNoxString("Abbrechen"), CNoxString("Wiederholen"),
    CNoxString("Ja"), CNoxString("Nein"), CNoxString("Ignorieren"),
};

bool IsTrimBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

void EraseAll(std::string& s, const char* what)
{
    size_t n = strlen(what), p;
    while ((p = s.find(what)) != std::string::npos)
        s.erase(p, n);
}

std::string FormatToStd(const char* format, va_list args)
{
    std::string out;
    if (!format || !*format)
        return out;
    int n = AfxFormattedLengthA(format, args);
    if (n <= 0)
        return out;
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
    std::string s = rest.c_str();
    size_t p = s.find(',');
    CNoxString part(p == std::string::npos ? s.c_str() : s.substr(0, p).c_str());
    rest = p == std::string::npos ? "" : s.substr(p + 1).c_str();
    return part.ToInt();
}
} // namespace

// ---- construction ------------------------------------------------------------------

CNoxString::CNoxString() : m_pBuffer(nullptr) {}
CNoxString::CNoxString(const CNoxString& other) : CNoxObject(), m_Data(other.m_Data), m_pBuffer(nullptr) {}
CNoxString::CNoxString(const char* text) : m_pBuffer(nullptr) { if (text) m_Data = text; }
CNoxString::CNoxString(char ch) : m_Data(1, ch), m_pBuffer(nullptr) {}

CNoxString::CNoxString(const wchar_t* text, UINT codePage) : m_pBuffer(nullptr)
{
    if (!text)
        return;
    int needed = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed < 1)
        return;
    char* buffer = new char[(size_t)needed]();
    int done = WideCharToMultiByte(codePage, 0, text, -1, buffer, needed, nullptr, nullptr);
    buffer[needed - 1] = 0;
    if (done != 0)
        m_Data = buffer;
    delete[] buffer;
}

CNoxString::CNoxString(int value) : m_pBuffer(nullptr) { ToString(value); }
CNoxString::CNoxString(BYTE value) : m_pBuffer(nullptr) { ToString(value); }
CNoxString::CNoxString(WORD value) : m_pBuffer(nullptr) { ToString(value); }
CNoxString::CNoxString(DWORD value) : m_pBuffer(nullptr) { ToString(value); }
CNoxString::CNoxString(unsigned long long value) : m_pBuffer(nullptr) { ToString(value); }
CNoxString::CNoxString(double value, int decimals) : m_pBuffer(nullptr) { ToString(value, decimals); }
CNoxString::CNoxString(CNoxObject* object) : m_pBuffer(nullptr)
{
    if (object)
        m_Data = object->ToString().m_Data;
}

CNoxString::~CNoxString() { delete[] m_pBuffer; }

CNoxString& CNoxString::operator=(const CNoxString& other)
{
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

void CNoxString::_I_Set_(const char* text, size_t length) { m_Data.assign(text, length); }

CNoxString CNoxString::ToString() { return CNoxString(FormatStd("CNoxString: '%s'", m_Data.c_str()).c_str()); }
CNoxString CNoxString::GetClass() { return CNoxString("CNoxString"); }

CNoxString& CNoxString::ToString(int value) { m_Data = FormatStd("%d", value); return *this; }
CNoxString& CNoxString::ToString(BYTE value) { m_Data = FormatStd("0x%.2x", (unsigned)value); return *this; }
CNoxString& CNoxString::ToString(WORD value) { m_Data = FormatStd("0x%.4x", (unsigned)value); return *this; }
CNoxString& CNoxString::ToString(DWORD value) { m_Data = FormatStd("0x%.8x", (unsigned)value); return *this; }

CNoxString& CNoxString::ToString(unsigned long long value)
{
    m_Data = FormatStd("0x%.16I64x", value);
    return *this;
}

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
    m_Wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<WORD, WORD>& items, char separator)
{
    m_Data = Join(items, separator, [](WORD v) { return FormatStd("0x%.4x", (unsigned)v); });
    m_Wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<DWORD, DWORD>& items, char separator)
{
    m_Data = Join(items, separator, [](DWORD v) { return FormatStd("0x%.8x", (unsigned)v); });
    m_Wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<BYTE, BYTE>& items, char separator)
{
    m_Data = Join(items, separator, [](BYTE v) { return FormatStd("0x%.2x", (unsigned)v); });
    m_Wide.clear();
    return *this;
}

CNoxString& CNoxString::ToString(CNoxArray<CNoxString, const CNoxString&>& items, char separator)
{
    m_Data = Join(items, separator, [](const CNoxString& v) { return v.m_Data; });
    m_Wide.clear();
    return *this;
}

void CNoxString::Clear()
{
    m_Data.clear();
    m_Wide.clear();
}

void CNoxString::Swap(CNoxString& other) { m_Data.swap(other.m_Data); }

// ---- appending ---------------------------------------------------------------------------

CNoxString& CNoxString::operator+=(const CNoxString& text) { m_Data += text.m_Data; return *this; }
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

CNoxString::operator char*() { return &m_Data[0]; }
char* CNoxString::GetAnsi() { return &m_Data[0]; }

const wchar_t* CNoxString::GetUnicode()
{
    m_Wide.resize(m_Data.size());
    for (size_t i = 0; i < m_Data.size(); ++i)
        m_Wide[i] = (wchar_t)(unsigned char)m_Data[i];
    return m_Wide.c_str();
}

CNoxString::operator const wchar_t*() { return GetUnicode(); }

char* CNoxString::GetAnsiBuffer()
{
    delete[] m_pBuffer;
    m_pBuffer = new char[m_Data.size() + 1];
    memcpy(m_pBuffer, m_Data.c_str(), m_Data.size() + 1);
    return m_pBuffer;
}

void CNoxString::ReleaseBuffer()
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
}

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

int CNoxString::ToInt() { return (int)(unsigned int)(unsigned long long)ToInt64(); }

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

BYTE CNoxString::ToByte() { return (BYTE)ToQWord(); }
WORD CNoxString::ToWord() { return (WORD)ToQWord(); }
DWORD CNoxString::ToDWord() { return (DWORD)ToQWord(); }
void* CNoxString::ToPtr() { return (void*)(UINT_PTR)ToQWord(); }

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
                value += (c - '0') * weight;
                weight *= 0.1;
            }
        } else if (c == '.' || c == ',') {
            if (separator)
                break;
            separator = true;
        } else if (c == '-') {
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
    if (value)
        *value = v;
    if (negative)
        *negative = neg;
    return true;
}

CNoxString CNoxString::ToHex(unsigned long long value, int digits, bool prefix)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = prefix ? "0x" : "";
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
    int l = NextNumber(rest), t = NextNumber(rest), r = NextNumber(rest), b = NextNumber(rest);
    return CNoxRect(l, t, r, b);
}

CNoxPoint CNoxString::ToPoint()
{
    CNoxString rest(*this);
    int x = NextNumber(rest), y = NextNumber(rest);
    return CNoxPoint(x, y);
}

CNoxSize CNoxString::ToSize()
{
    CNoxString rest(*this);
    int cx = NextNumber(rest), cy = NextNumber(rest);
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

// ---- system texts and clipboard -----------------------------------------------------------------------------

CNoxString CNoxString::GetSysErrorText(DWORD code)
{
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&text, 0, nullptr);
    CNoxString out;
    if (n && text)
        out.m_Data.assign(text, n);
    if (text)
        LocalFree(text);
    return out;
}

void CNoxString::ToClipboard(HWND owner)
{
    if (!OpenClipboard(owner ? owner : GetDesktopWindow()))
        return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_Data.size() + 1);
    if (block) {
        void* p = GlobalLock(block);
        if (p) {
            memcpy(p, m_Data.c_str(), m_Data.size() + 1);
            GlobalUnlock(block);
        }
        if (!p || !SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

void CNoxString::FromClipboard()
{
    Clear();
    if (!OpenClipboard(nullptr))
        return;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = (const char*)GlobalLock(h)) {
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
