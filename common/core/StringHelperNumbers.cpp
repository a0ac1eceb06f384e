// CStringHelper: reading and writing number texts.
#include "StringHelper.h"
#include "StringHelperShared.h"
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace StringHelperShared;

namespace {

// The text as the number readers see it: trimmed and lower-cased.
CString Prepared(CString text)
{
    text.Trim();
    text.MakeLower();
    return text;
}

// Decimal texts saturate and may carry a sign; hex and binary texts are taken as bit patterns.
enum class Radix { Hex, Binary, Decimal };

// Expects text from Prepared, as it looks for lower-case letters only. The trailing "h" is tested
// first, so "0b1h" is hex (177), not binary.
Radix RadixOf(const CString& prepared)
{
    int n = prepared.GetLength();
    if ((n > 0 && prepared.GetAt(n - 1) == L'h') || prepared.Left(2) == L"0x")
        return Radix::Hex;
    if (prepared.Left(2) == L"0b")
        return Radix::Binary;
    return Radix::Decimal;
}

// Decimal digits after an optional sign, up to the first other character.
// The magnitude saturates at the unsigned 64-bit maximum.
struct Decimal
{
    bool negative = false;
    // Unsigned and without the sign, so that the size of the smallest signed 64-bit number, 2^63,
    // fits too.
    ULONGLONG magnitude = 0;
};

// An empty text, or one that starts with another character, gives 0; "12abc" gives 12.
Decimal ReadDecimal(const CString& prepared)
{
    Decimal d;
    int i = 0, n = prepared.GetLength();
    if (i < n && (prepared.GetAt(i) == L'-' || prepared.GetAt(i) == L'+')) {
        d.negative = prepared.GetAt(i) == L'-';
        ++i;
    }
    for (; i < n; ++i) {
        wchar_t c = prepared.GetAt(i);
        if (c < L'0' || c > L'9')
            break;
        ULONGLONG digit = (ULONGLONG)(c - L'0');
        // Tested before multiplying, since the product could already have wrapped. After
        // 1844674407370955161 a digit 5 still fits and gives the maximum; a 6 saturates, and
        // further digits then leave the maximum in place.
        if (d.magnitude > (ULLONG_MAX - digit) / 10)
            d.magnitude = ULLONG_MAX;
        else
            d.magnitude = d.magnitude * 10 + digit;
    }
    return d;
}

// Only for Hex and Binary: callers sort out Decimal first, as anything but Hex is read as binary
// here.
ULONGLONG RadixValue(const CString& prepared, Radix radix)
{
    return radix == Radix::Hex ? CStringHelper::FromHex(prepared) : CStringHelper::FromBinary(prepared);
}

CString KeepOnly(const CString& text, const CString& allowed)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (InSet(text.GetAt(i), allowed))
            out += text.GetAt(i);
    return out;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

// ---- reading ---------------------------------------------------------------------

int CStringHelper::ToInt(CString text)
{
    CString p = Prepared(text);
    Radix radix = RadixOf(p);
    // Hex and binary keep their low 32 bits instead of saturating: "0xFFFFFFFF" is -1, while the
    // decimal "4294967295" gives INT_MAX.
    if (radix != Radix::Decimal)
        return (int)(DWORD)RadixValue(p, radix);
    Decimal d = ReadDecimal(p);
    // INT_MIN is returned directly because its size, 2147483648, does not fit an int and could not
    // be negated from one.
    if (d.negative)
        return d.magnitude >= (ULONGLONG)INT_MAX + 1 ? INT_MIN : -(int)d.magnitude;
    return d.magnitude > (ULONGLONG)INT_MAX ? INT_MAX : (int)d.magnitude;
}

// Takes over the rules of ToInt: "-1" gives 0xFFFFFFFF, a hex text keeps all 32 bits, and a
// decimal text stops at 2147483647.
DWORD CStringHelper::ToDWord(CString text)
{
    return (DWORD)ToInt(text);
}

// Read with 64 bits so that a long address is not cut; the cast to UINT_PTR narrows it only where
// pointers are shorter.
LPVOID CStringHelper::ToLPVOID(CString text)
{
    return (LPVOID)(UINT_PTR)ToULONGLONG(text);
}

ULONGLONG CStringHelper::ToULONGLONG(CString text)
{
    CString p = Prepared(text);
    Radix radix = RadixOf(p);
    if (radix != Radix::Decimal)
        return RadixValue(p, radix);
    Decimal d = ReadDecimal(p);
    // A negative number wraps modulo 2^64, so "-1" gives the largest value.
    return d.negative ? (ULONGLONG)0 - d.magnitude : d.magnitude;
}

LONGLONG CStringHelper::ToLONGLONG(CString text)
{
    CString p = Prepared(text);
    Radix radix = RadixOf(p);
    if (radix != Radix::Decimal)
        return (LONGLONG)RadixValue(p, radix);
    Decimal d = ReadDecimal(p);
    // The same limits as in ToInt, at 64 bits; hex and binary texts keep their bit pattern, so
    // sixteen "f" after "0x" give -1.
    if (d.negative)
        return d.magnitude >= (ULONGLONG)LLONG_MAX + 1 ? LLONG_MIN : -(LONGLONG)d.magnitude;
    return d.magnitude > (ULONGLONG)LLONG_MAX ? LLONG_MAX : (LONGLONG)d.magnitude;
}

// Accepts "0x1F", "1Fh" and "1F" alike. A character that is no hex digit counts as 0 but still
// takes a place: "1g" gives 16. Beyond sixteen digits the highest ones are shifted out.
ULONGLONG CStringHelper::FromHex(CString text)
{
    text = Prepared(text);
    text.Remove(L'h');
    text.Replace(L"0x", L"");
    ULONGLONG value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text.GetAt(i);
        ULONGLONG digit = 0;
        // Starting at "1" is enough: "0" and unknown characters both keep the digit 0 set above.
        if (c >= L'1' && c <= L'9')
            digit = (ULONGLONG)(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = (ULONGLONG)(c - L'a' + 10);
        value = (value << 4) + digit;
    }
    return value;
}

// Everything except "1" counts as a 0 that takes a place, so "0b101" is 5 and so is "1 1".
ULONGLONG CStringHelper::FromBinary(CString text)
{
    text = Prepared(text);
    text.Replace(L"0b", L"");
    ULONGLONG value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        value = value * 2 + (text.GetAt(i) == L'1' ? 1 : 0);
    return value;
}

double CStringHelper::ToDouble(CString text)
{
    text.Trim();
    // Comma and point both serve as decimal separator. Reading stops at the second one, so
    // "1.234,5" gives 1.234.
    text.Replace(L',', L'.');
    // Take the longest leading run of the form [sign] digits [. digits] [e [sign] digits].
    std::string number;
    int i = 0, n = text.GetLength();
    // Returns a zero character past the end, which is neither digit, sign nor point, so the scans
    // below stop there without testing the length themselves.
    auto at = [&](int k) { return k < n ? text.GetAt(k) : L'\0'; };
    bool negative = false;
    // The sign is kept apart and applied at the end, because from_chars does not accept a leading
    // "+".
    if (at(i) == L'+' || at(i) == L'-') {
        negative = at(i) == L'-';
        ++i;
    }
    bool digits = false;
    while (IsDigit(at(i))) {
        number += (char)at(i++);
        digits = true;
    }
    if (at(i) == L'.') {
        number += '.';
        ++i;
        while (IsDigit(at(i))) {
            number += (char)at(i++);
            digits = true;
        }
    }
    // A lone sign or point is not a number.
    if (!digits)
        return 0.0;
    // Brings ".5" and "5." into the full form "0.5" and "5.0" before they are parsed.
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    if (number.back() == '.')
        number.push_back('0');
    if (at(i) == L'e' || at(i) == L'E') {
        int k = i + 1;
        std::string exponent = "e";
        if (at(k) == L'+' || at(k) == L'-')
            exponent += (char)at(k++);
        // The exponent is collected separately and joined only if it has a digit: "2e+" reads as
        // 2, "2e+3" as 2000.
        if (IsDigit(at(k))) {
            while (IsDigit(at(k)))
                exponent += (char)at(k++);
            number += exponent;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves the value alone when it is out of range; read such
    // texts as usual, so that an overflow gives infinity, an underflow 0.
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(number.c_str(), nullptr);
    return negative ? -value : value;
}

// "1" counts as true here, yet IsBool accepts only the two words, so a text that reads as true
// need not pass IsBool.
bool CStringHelper::ToBool(CString text)
{
    text.Trim();
    text.MakeUpper();
    return text == L"TRUE" || text == L"1";
}

bool CStringHelper::IsBool(CString text)
{
    text.Trim();
    text.MakeUpper();
    return text == L"TRUE" || text == L"FALSE";
}

// ---- testing and filtering -----------------------------------------------------------

bool CStringHelper::IsNumber(CString& text, CString extra)
{
    // An empty text passes, as there is nothing to reject. Signs and separators pass only if extra
    // lists them.
    std::string bytes = text.ToNarrow(1252);
    std::string allowed = extra.ToNarrow(1252);
    for (char c : bytes)
        if (!(c >= '0' && c <= '9') && allowed.find(c) == std::string::npos)
            return false;
    return true;
}

bool CStringHelper::IsAlpha(CString& text)
{
    std::string bytes = text.ToNarrow(1252);
    for (char c : bytes)
        if (!(c >= '0' && c <= '9') && std::string(".+-*/").find(c) == std::string::npos)
            return true;
    return false;
}

// The point is always kept, the comma never: "12,5 kg" becomes "125". Of the letters only
// lower-case b, h and x can stay.
CString CStringHelper::MakeNumber(CString text, bool signs, bool radixLetters)
{
    CString allowed = L"0123456789.";
    if (signs)
        allowed += L"+-";
    if (radixLetters)
        allowed += L"bhx";
    return KeepOnly(text, allowed);
}

// Unlike MakeNumber, this drops the point too unless separators are wanted: "-1.234,5" with minus
// alone becomes "-12345".
CString CStringHelper::MakePlainNumber(CString text, bool minus, bool separators)
{
    CString allowed = L"0123456789";
    if (minus)
        allowed += L"-";
    if (separators)
        allowed += L".,";
    return KeepOnly(text, allowed);
}

// Takes the characters it passes off the front of the caller's text. For "12ab34" it returns "12"
// and leaves "ab34"; with skipOthers it runs to the end, returns "1234" and leaves nothing. The
// signs flag admits the point as well.
CString CStringHelper::GetNumberSequence(CString& text, bool signs, bool skipOthers)
{
    CString out;
    int i = 0, n = text.GetLength();
    for (; i < n; ++i) {
        wchar_t c = text.GetAt(i);
        if (IsDigit(c) || (signs && (c == L'.' || c == L'+' || c == L'-')))
            out += c;
        else if (!skipOthers)
            break;
    }
    text = text.Mid(i);
    return out;
}

// Everything before the first digit belongs to the run, including spaces, signs and points.
CString CStringHelper::GetAlphaSequence(CString& text)
{
    int i = 0;
    while (i < text.GetLength() && !IsDigit(text.GetAt(i)))
        ++i;
    return Cut(text, i);
}

// ---- writing ---------------------------------------------------------------------------

CString CStringHelper::ToHex(ULONGLONG value, int digits, bool prefix)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    CString out = prefix ? L"0x" : L"";
    // A 64-bit value has 16 hex digits. Further places get a plain "0", because shifting by 64
    // bits or more is undefined.
    for (int i = digits - 1; i >= 0; --i)
        out += i < 16 ? kDigits[(value >> (4 * i)) & 0xF] : L'0';
    return out;
}

CString CStringHelper::ToHex(DWORD value, bool prefix) { return ToHex((ULONGLONG)value, 8, prefix); }
CString CStringHelper::ToHex(WORD value, bool prefix) { return ToHex((ULONGLONG)value, 4, prefix); }
CString CStringHelper::ToHex(BYTE value, bool prefix) { return ToHex((ULONGLONG)value, 2, prefix); }

CString CStringHelper::ToBinary(ULONGLONG value, int bits, bool prefix)
{
    CString out = prefix ? L"0b" : L"";
    // Same scheme as ToHex, one bit per place, with zeros for places from 64 up.
    for (int i = bits - 1; i >= 0; --i)
        out += (i < 64 && ((value >> i) & 1)) ? L'1' : L'0';
    return out;
}

CString CStringHelper::ToBinary(DWORD value, bool prefix) { return ToBinary((ULONGLONG)value, 32, prefix); }
CString CStringHelper::ToBinary(WORD value, bool prefix) { return ToBinary((ULONGLONG)value, 16, prefix); }
CString CStringHelper::ToBinary(BYTE value, bool prefix) { return ToBinary((ULONGLONG)value, 8, prefix); }

CString CStringHelper::ToText(ULONGLONG value) { return Format(L"%I64u", value); }
CString CStringHelper::ToText(LONGLONG value) { return Format(L"%I64d", value); }
CString CStringHelper::ToText(DWORD value, bool asUnsigned)
{
    // With all bits set this writes "4294967295" or "-1", depending on the flag.
    return asUnsigned ? Format(L"%u", (unsigned)value) : Format(L"%d", (int)value);
}
CString CStringHelper::ToText(WORD value, bool asUnsigned)
{
    return asUnsigned ? Format(L"%u", (unsigned)value) : Format(L"%d", (int)value);
}
CString CStringHelper::ToText(BYTE value) { return Format(L"%d", (int)value); }
CString CStringHelper::ToText(int value) { return Format(L"%d", value); }

CString CStringHelper::ToText(double value, int decimals)
{
    if (decimals < 0)
        return Format(L"%f", value);
    // Builds the real format first: "%%" leaves one percent sign, so decimals = 2 gives "%.2f".
    CString format = Format(L"%%.%df", decimals);
    return Format(format, value);
}

CString CStringHelper::ToText(float value, int decimals) { return ToText((double)value, decimals); }
CString CStringHelper::ToText(bool value) { return value ? L"TRUE" : L"FALSE"; }

// Divides whole numbers, so the rest is dropped and not rounded: 1536 bytes are "1 KB". The casts
// to int fit, since even the largest value comes down to 16777215 at TB.
CString CStringHelper::FormDataSize(ULONGLONG bytes)
{
    static const wchar_t* kUnits[] = {L"%d B", L"%d KB", L"%d MB", L"%d GB"};
    ULONGLONG value = bytes;
    for (const wchar_t* unit : kUnits) {
        if (value < 1024)
            return Format(unit, (int)value);
        value /= 1024;
    }
    return Format(L"%d TB", (int)value);
}

CString CStringHelper::FormDataSize(DWORD bytes) { return FormDataSize((ULONGLONG)bytes); }
CString CStringHelper::FormDataSize(WORD bytes) { return FormDataSize((ULONGLONG)bytes); }
CString CStringHelper::FormDataSize(int bytes) { return FormDataSize((ULONGLONG)(LONGLONG)bytes); }

// The separator stands only between bytes, while the prefix is repeated for each one.
CString CStringHelper::ToHexFromBuffer(BYTE* data, int count, CString separator, bool prefix)
{
    CString out;
    if (!data)
        return out;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += separator;
        out += ToHex((ULONGLONG)data[i], 2, prefix);
    }
    return out;
}

// Returns how many bytes were written; those after them are left alone. The loop ends when the
// text is used up or the buffer is full.
int CStringHelper::ToBufferFromHex(CString text, BYTE* data, int size, CString separator)
{
    int filled = 0;
    if (!data)
        return 0;
    while (!text.IsEmpty() && filled < size)
        data[filled++] = (BYTE)(FromHex(GetToken(text, separator)) & 0xFF);
    return filled;
}

CString CStringHelper::MakeCurrency(double value, CString currency, CString decimalSeparator,
                                    CString groupSeparator, bool decimals)
{
    // Always two decimals, so the last three characters are the point and the cents; the cuts
    // below rely on that.
    CString number = Format(L"%40.2f", value);
    number.TrimLeft(L' ');
    // The sign goes in front of the grouped digits, never into a group.
    bool negative = number.Left(1) == L"-";
    if (negative)
        number = number.Mid(1);
    CString out;
    if (decimals)
        out = decimalSeparator + number.Right(2);
    // Without decimals the cents are cut off, not rounded: 1.99 gives "1".
    CString whole = number.Left(number.GetLength() - 3);
    // Groups are taken from the right: "1234567" gives "567", then "234", then "1". A separator is
    // set only while digits remain, so none leads the number.
    while (!whole.IsEmpty()) {
        out = GetRight(whole, 3) + out;
        if (!whole.IsEmpty() && !groupSeparator.IsEmpty())
            out = groupSeparator + out;
    }
    if (negative)
        out = L"-" + out;
    if (!currency.IsEmpty())
        out += L" " + currency;
    return out;
}

CString CStringHelper::MakeCurrency(int value, CString currency, CString decimalSeparator,
                                    CString groupSeparator, bool decimals)
{
    // A double holds every int exactly, so nothing is lost on the way.
    return MakeCurrency((double)value, currency, decimalSeparator, groupSeparator, decimals);
}

namespace {

// The decimal digits of a whole, non-negative double, exact at any size
// (every double from 2^53 up is a whole number).
CString I_WholeDigits(double whole)
{
    // The limit lies below 2^63, about 9.22e18, so the cast cannot overflow.
    if (whole < 9.0e18)
        return CStringHelper::Format(L"%I64d", (LONGLONG)whole);
    int exponent = 0;
    double mantissa = std::frexp(whole, &exponent);    // whole = mantissa * 2^exponent
    // A double has 53 significant bits, so this is a whole number without loss. From here on the
    // value is bits * 2^exponent, and for numbers this large the exponent is positive.
    unsigned long long bits = (unsigned long long)std::ldexp(mantissa, 53);
    exponent -= 53;
    // Base 10^9 limbs, least significant first.
    std::vector<unsigned int> limbs;
    for (; bits; bits /= 1000000000ull)
        limbs.push_back((unsigned int)(bits % 1000000000ull));
    // Doubles the whole number once for each power of two left. A carry out of the top limb
    // becomes a new limb.
    for (; exponent > 0; --exponent) {
        unsigned int carry = 0;
        for (unsigned int& limb : limbs) {
            unsigned long long v = (unsigned long long)limb * 2 + carry;
            limb = (unsigned int)(v % 1000000000ull);
            carry = (unsigned int)(v / 1000000000ull);
        }
        if (carry)
            limbs.push_back(carry);
    }
    CString text = CStringHelper::Format(L"%u", limbs.back());
    // Lower limbs need their leading zeros: the limbs 5 and 1 stand for "1000000005", not "15".
    // The top limb is written without padding.
    for (size_t i = limbs.size() - 1; i-- > 0;)
        text += CStringHelper::Format(L"%09u", limbs[i]);
    return text;
}

} // namespace

CString CStringHelper::DoubleToDivString(double value, CString groupSeparator, int factor,
                                         CString decimalSeparator)
{
    // One sign, the whole number with all its digits, the fraction rounded
    // to the factor and padded to its digits (2.3 with factor 100 is "2,30").
    // Infinity and NaN have no digits: they are written "inf", "-inf" and
    // "nan", as the C runtime writes and reads them.
    if (std::isnan(value))
        return L"nan";
    if (std::isinf(value))
        return value < 0 ? L"-inf" : L"inf";
    // A factor below 2 leaves no room for a fraction: the value is rounded to a whole number and a
    // single "0" follows the separator.
    LONGLONG scale = factor > 1 ? (LONGLONG)factor : 1;
    bool negative = value < 0;
    double magnitude = std::fabs(value);
    // Whole part and fraction apart: both are exact, so the fraction is not
    // spoilt by scaling a large value.
    double whole = std::floor(magnitude);
    LONGLONG fraction = (LONGLONG)std::round((magnitude - whole) * (double)scale);
    // Rounding can fill the fraction: 1.999 with factor 100 gives 100 hundredths, which must
    // become 2 and 0 and not "1,100".
    if (fraction >= scale) {
        whole += 1.0;
        fraction = 0;
    }
    // Something like -0.001 rounds to zero and must not appear as "-0,00".
    if (whole == 0 && fraction == 0)
        negative = false;
    CString text = I_WholeDigits(whole);
    // Working from right to left keeps the remaining positions valid, since each insertion moves
    // only what lies behind it.
    for (int p = text.GetLength() - 3; p > 0; p -= 3)
        text.Insert(p, groupSeparator);
    // Counts the digits of the largest possible fraction, scale - 1: factor 100 has 99 and needs
    // two, factor 1000 needs three.
    int width = 1;
    for (LONGLONG largest = scale - 1; largest >= 10; largest /= 10)
        ++width;
    return (negative ? L"-" : L"") + text + decimalSeparator + Format(L"%0*I64d", width, fraction);
}
