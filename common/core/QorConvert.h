// CQorConvert: static conversions in the short forms used for CAN data and
// control-unit memory: bytes and words, hexadecimal and base-2 texts, metric
// and imperial units, temperature scales, DIN A paper sizes and 24-bit values
// in memory images.
#pragma once
#include "CmnDefs.h"

class CMN_API CQorConvert
{
public:
    enum Formats
    {
        DIN_A0 = 0,
        DIN_A1,
        DIN_A2,
        DIN_A3,
        DIN_A4,
        DIN_A5,
        DIN_A6
    };

    static BYTE LoByte(WORD value);
    static BYTE HiByte(WORD value);
    static WORD LoWord(DWORD value);
    static WORD HiWord(DWORD value);

    // Hexadecimal texts: every character that is no hex digit counts as a
    // zero digit, and "0x"/"x" are dropped first.
    static DWORD HexToDWord(CString text);
    static WORD HexToWord(CString text);
    static BYTE HexToByte(CString text);
    static CString DWordToHex(DWORD value, bool prefix);
    static CString DWordTohex(DWORD value, bool prefix); // the older spelling, same result
    static CString DWordToText(DWORD value);
    // Bytes of a list of hexadecimal numbers separated by blanks.
    static void GetDataBytes(CArray<BYTE, BYTE>& bytes, CString text);

    // Base-2 texts, most significant bit first.
    static CString BinaryCode64(LONGLONG value, int bits);
    static CString DWordToBinary(DWORD value);
    static CString WordToBinary(WORD value);
    static CString BYTEToBinary(BYTE value);
    static LONGLONG BinaryToUINT64(CString text);
    static DWORD BinaryToDWord(CString text);
    static WORD BinaryToWord(CString text);
    static BYTE BinaryToByte(CString text);

    static double FeetToMeter(double value);
    static double MeterToFeet(double value);
    static double MileToKM(double value);
    static double KMToMile(double value);
    static double InchToMM(double value);
    static double MMToInch(double value);
    static double FahrenheitToCelsius(double value);
    static double CelsiusToFahrenheit(double value);

    // DIN A paper in whole millimetres, shorter side in cx; (0, 0) for a
    // format outside A0 to A6.
    static CSize GetSizeInMM(Formats format);

    // The low three bytes, least significant first, in a four-byte slot
    // whose last byte is left as it was; position moves on by 4.
    static void ECU_24_SetData(BYTE* image, DWORD& position, DWORD value);
    // Low byte, high byte, a zero byte; position moves on by 4.
    static void ECU_24_SetData(BYTE* image, DWORD& position, WORD value);
};
