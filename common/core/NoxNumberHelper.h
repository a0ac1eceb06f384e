// CNoxNumberHelper: static numeric helpers for every integer and
// floating-point width (swap, order, maximum, range tests and clamping, bit
// masks, scale factors). Implemented here, in the header.
#pragma once
#include "NoxGeometry.h"
#include <cmath>

// Swap, Order and Range forward to the private templates below, and the remaining helpers compute
// in place. Arguments of mixed types can match two overloads equally well, for instance an int
// with a DWORD in Larger, so callers cast them to one common type.
class CNoxNumberHelper
{
public:
    // The references are not const, so both arguments must be variables of exactly the overload's
    // type.
    static void Swap(int& a, int& b) { I_Swap(a, b); }
    static void Swap(DWORD& a, DWORD& b) { I_Swap(a, b); }
    static void Swap(BYTE& a, BYTE& b) { I_Swap(a, b); }
    static void Swap(WORD& a, WORD& b) { I_Swap(a, b); }
    static void Swap(LONGLONG& a, LONGLONG& b) { I_Swap(a, b); }
    static void Swap(ULONGLONG& a, ULONGLONG& b) { I_Swap(a, b); }
    static void Swap(float& a, float& b) { I_Swap(a, b); }
    static void Swap(double& a, double& b) { I_Swap(a, b); }

    // Afterwards a <= b holds; a pair holding a NaN stays as it was, because the comparison fails.
    static void Order(int& a, int& b) { I_Order(a, b); }
    static void Order(BYTE& a, BYTE& b) { I_Order(a, b); }
    static void Order(WORD& a, WORD& b) { I_Order(a, b); }
    static void Order(DWORD& a, DWORD& b) { I_Order(a, b); }
    static void Order(LONGLONG& a, LONGLONG& b) { I_Order(a, b); }
    static void Order(ULONGLONG& a, ULONGLONG& b) { I_Order(a, b); }
    static void Order(float& a, float& b) { I_Order(a, b); }
    static void Order(double& a, double& b) { I_Order(a, b); }

    static int Larger(int a, int b) { return a > b ? a : b; }
    static BYTE Larger(BYTE a, BYTE b) { return a > b ? a : b; }
    static WORD Larger(WORD a, WORD b) { return a > b ? a : b; }
    static DWORD Larger(DWORD a, DWORD b) { return a > b ? a : b; }
    static LONGLONG Larger(LONGLONG a, LONGLONG b) { return a > b ? a : b; }
    static ULONGLONG Larger(ULONGLONG a, ULONGLONG b) { return a > b ? a : b; }
    // With a NaN the order of the arguments matters: a > b is false, so b comes back, the number
    // in Larger(NAN, 1) but the NaN in Larger(1, NAN).
    static float Larger(float a, float b) { return a > b ? a : b; }
    static double Larger(double a, double b) { return a > b ? a : b; }

    // Both ends included; a NaN is in no range.
    static bool InRange(int v, int low, int high) { return low <= v && v <= high; }
    // With low above high no value passes.
    static bool InRange(BYTE v, BYTE low, BYTE high) { return low <= v && v <= high; }
    static bool InRange(WORD v, WORD low, WORD high) { return low <= v && v <= high; }
    static bool InRange(DWORD v, DWORD low, DWORD high) { return low <= v && v <= high; }
    static bool InRange(LONGLONG v, LONGLONG low, LONGLONG high) { return low <= v && v <= high; }
    static bool InRange(ULONGLONG v, ULONGLONG low, ULONGLONG high) { return low <= v && v <= high; }
    static bool InRange(float v, float low, float high) { return low <= v && v <= high; }
    static bool InRange(double v, double low, double high) { return low <= v && v <= high; }

    // Clamped into low..high; a NaN comes back unchanged.
    static int Range(int v, int low, int high) { return I_Range(v, low, high); }
    static double Range(double v, double low, double high) { return I_Range(v, low, high); }
    static WORD Range(WORD v, WORD low, WORD high) { return I_Range(v, low, high); }
    static DWORD Range(DWORD v, DWORD low, DWORD high) { return I_Range(v, low, high); }
    static ULONGLONG Range(ULONGLONG v, ULONGLONG low, ULONGLONG high) { return I_Range(v, low, high); }

    // value = (value AND NOT mask) OR bits
    static void BitSet(BYTE& value, BYTE bits, BYTE mask) { value = (BYTE)((value & ~mask) | bits); }
    // The operands are promoted to int, hence the cast back. For value 0x1234, bits 0x0050 and
    // mask 0x00F0 the result is 0x1254.
    static void BitSet(WORD& value, WORD bits, WORD mask) { value = (WORD)((value & ~mask) | bits); }
    static void BitSet(DWORD& value, DWORD bits, DWORD mask) { value = (value & ~mask) | bits; }
    static void BitSet(ULONGLONG& value, ULONGLONG bits, ULONGLONG mask) { value = (value & ~mask) | bits; }

    // Only bit n set; 0 for a bit outside the width.
    static BYTE Bit8(int n) { return (n >= 0 && n < 8) ? (BYTE)(1u << n) : (BYTE)0; }
    // The test comes before the shift because shifting by a negative count or by the full width is
    // undefined.
    static WORD Bit16(int n) { return (n >= 0 && n < 16) ? (WORD)(1u << n) : (WORD)0; }
    static DWORD Bit32(int n) { return (n >= 0 && n < 32) ? (DWORD)(1ul << n) : (DWORD)0; }
    static ULONGLONG Bit64(int n) { return (n >= 0 && n < 64) ? (1ull << n) : 0ull; }

    static double GetScaler(double a, double b) { return a / b; }
    // Both operands are converted before dividing; an integer division would turn 1 / 2 into 0.
    static double GetScaler(int a, int b) { return (double)a / (double)b; }
    static double Scale(double value, double factor) { return value * factor; }
    static double Scale(int value, double factor) { return (double)value * factor; }
    static CNoxSize Scale(CNoxSize& size, double factor)
    {
        // The casts cut toward zero, so 15 * 0.5 gives 7. The products must fit an int.
        return CNoxSize((int)((double)size.cx * factor), (int)((double)size.cy * factor));
    }
    // Each ratio is the first size over the second. For positive sizes, the second size times the
    // smaller ratio fits inside the first, while the larger ratio makes it cover the first.
    static double GetScaler2D(double w1, double h1, double w2, double h2, bool smaller)
    {
        double sx = w1 / w2, sy = h1 / h2;
        return smaller ? (sx < sy ? sx : sy) : (sx > sy ? sx : sy);
    }
    static double GetScaler2D(int w1, int h1, int w2, int h2, bool smaller)
    {
        // The casts select the double overload; without them the call would resolve to this
        // function again and never end.
        return GetScaler2D((double)w1, (double)h1, (double)w2, (double)h2, smaller);
    }
    static double GetScaler2D(CNoxSize& a, CNoxSize& b, bool smaller)
    {
        return GetScaler2D((double)a.cx, (double)a.cy, (double)b.cx, (double)b.cy, smaller);
    }

private:
    // The temporary keeps the value even when both references name the same variable.
    template <class T> static void I_Swap(T& a, T& b)
    {
        T t = a;
        a = b;
        b = t;
    }
    template <class T> static void I_Order(T& a, T& b)
    {
        if (a > b)
            I_Swap(a, b);
    }
    // low is tested first, so with reversed limits a value below low yields low and any other
    // number yields high: limits 10 and 0 turn 5 into 10 and 12 into 0.
    template <class T> static T I_Range(T v, T low, T high) { return v < low ? low : v > high ? high : v; }
};
