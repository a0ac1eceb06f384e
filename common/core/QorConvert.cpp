/*
 * Converts between numbers and their hex or binary texts, between units of measure, and writes
 * 24-bit values into a byte image. The narrower text readers run the widest one and mask its
 * result, so they share its handling of odd input and keep the low bits.
 */
#include "QorConvert.h"
#include "StringHelper.h"

BYTE CQorConvert::LoByte(WORD value) { return (BYTE)(value & 0xFF); }
BYTE CQorConvert::HiByte(WORD value) { return (BYTE)(value >> 8); }
WORD CQorConvert::LoWord(DWORD value) { return (WORD)(value & 0xFFFF); }
WORD CQorConvert::HiWord(DWORD value) { return (WORD)(value >> 16); }

DWORD CQorConvert::HexToDWord(CString text)
{
    text.MakeUpper();
    text.Replace(L"0X", L"");
    text.Replace(L"X", L"");
    DWORD value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        DWORD digit = 0;
        if (c >= L'A' && c <= L'F')
            digit = (DWORD)(c - L'A' + 10);
        else if (c >= L'0' && c <= L'9')
            digit = (DWORD)(c - L'0');
        // Each character shifts the value by one digit, and one that is no hex digit counts as 0,
        // so "1G" gives 0x10. Beyond eight digits the leading ones are shifted out: "123456789"
        // gives 0x23456789.
        value = (value << 4) + digit;
    }
    return value;
}

WORD CQorConvert::HexToWord(CString text) { return (WORD)(HexToDWord(text) & 0xFFFF); }
BYTE CQorConvert::HexToByte(CString text) { return (BYTE)(HexToDWord(text) & 0xFF); }

CString CQorConvert::DWordToHex(DWORD value, bool prefix)
{
    CString text;
    text.Format(L"%s%X", prefix ? L"0x" : L"", (unsigned int)value);
    return text;
}

CString CQorConvert::DWordTohex(DWORD value, bool prefix) { return DWordToHex(value, prefix); }

CString CQorConvert::DWordToText(DWORD value) { return CStringHelper::ToText((int)value); }

void CQorConvert::GetDataBytes(CArray<BYTE, BYTE>& bytes, CString text)
{
    bytes.RemoveAll();
    text.Trim();
    while (!text.IsEmpty()) {
        int space = text.Find(L' ');
        CString token = space < 0 ? text : text.Left(space);
        text = space < 0 ? CString() : text.Mid(space + 1);
        // Trimming the rest after each cut keeps a run of blanks from producing empty tokens,
        // which would each add a 0 byte. "12  1FF" gives 0x12 and 0xFF, as a token keeps its low
        // byte.
        text.Trim();
        bytes.Add((BYTE)(HexToDWord(token) & 0xFF));
    }
}

CString CQorConvert::BinaryCode64(LONGLONG value, int bits)
{
    // Shifting a 64-bit value by 64 or more is undefined, so the width is capped. The highest bit
    // comes first: value 5 with 8 bits gives "00000101".
    if (bits > 64)
        bits = 64;
    CString text;
    for (int i = bits - 1; i >= 0; --i)
        text += (((ULONGLONG)value >> i) & 1) ? L'1' : L'0';
    return text;
}

CString CQorConvert::DWordToBinary(DWORD value) { return BinaryCode64((LONGLONG)value, 32); }
CString CQorConvert::WordToBinary(WORD value) { return BinaryCode64((LONGLONG)value, 16); }
CString CQorConvert::BYTEToBinary(BYTE value) { return BinaryCode64((LONGLONG)value, 8); }

LONGLONG CQorConvert::BinaryToUINT64(CString text)
{
    ULONGLONG value = 0;
    // Anything but "1" counts as a 0 digit, blanks included, so "1 1" gives 5.
    for (int i = 0; i < text.GetLength(); ++i)
        value = (value << 1) + (text[i] == L'1' ? 1 : 0);
    return (LONGLONG)value;
}

DWORD CQorConvert::BinaryToDWord(CString text) { return (DWORD)(BinaryToUINT64(text) & 0xFFFFFFFF); }
WORD CQorConvert::BinaryToWord(CString text) { return (WORD)(BinaryToUINT64(text) & 0xFFFF); }
BYTE CQorConvert::BinaryToByte(CString text) { return (BYTE)(BinaryToUINT64(text) & 0xFF); }

double CQorConvert::FeetToMeter(double value) { return value / 3.2808; }
double CQorConvert::MeterToFeet(double value) { return value * 3.2808; }
double CQorConvert::MileToKM(double value) { return value / 0.62137; }
double CQorConvert::KMToMile(double value) { return value * 0.62137; }
double CQorConvert::InchToMM(double value) { return value * 25.4; }
// The factor is rounded and not the exact inverse of 25.4, so one inch to millimetres and back
// gives 0.999998.
double CQorConvert::MMToInch(double value) { return value * 0.03937; }
double CQorConvert::FahrenheitToCelsius(double value) { return (value - 32) / 1.8; }
double CQorConvert::CelsiusToFahrenheit(double value) { return value * 1.8 + 32; }

// Gives the shorter side as width; a format outside 0 to 6 gives 0 x 0. Fractions are dropped only
// at the end: format 4 passes through 594.5, 420.5, 297.25 and 210.25 and yields 210 x 297.
CSize CQorConvert::GetSizeInMM(Formats format)
{
    if ((int)format < 0 || (int)format > 6)
        return CSize(0, 0);
    // Each step halves the longer side of the one before.
    double shorter = 841, longer = 1189;
    for (int i = 0; i < (int)format; ++i) {
        double next = longer / 2;
        longer = shorter;
        shorter = next;
    }
    return CSize((int)shorter, (int)longer);
}

// Stores the low 24 bits, lowest byte first, and moves on by four, leaving the fourth byte
// untouched. 0x123456 at position 8 puts 56 34 12 into bytes 8 to 10 and sets position to 12. The
// caller provides the room; a null image leaves position unchanged.
void CQorConvert::ECU_24_SetData(BYTE* image, DWORD& position, DWORD value)
{
    if (!image)
        return;
    image[position] = (BYTE)(value & 0xFF);
    image[position + 1] = (BYTE)((value >> 8) & 0xFF);
    image[position + 2] = (BYTE)((value >> 16) & 0xFF);
    position += 4;
}

void CQorConvert::ECU_24_SetData(BYTE* image, DWORD& position, WORD value)
{
    if (!image)
        return;
    image[position] = (BYTE)(value & 0xFF);
    image[position + 1] = (BYTE)(value >> 8);
    // The third byte is cleared so that a 16-bit value reads back as 24 bits: 0x1234 becomes 34 12
    // 00.
    image[position + 2] = 0;
    position += 4;
}
