/*
 * Gives import filters a base whose Import and Export report failure until overridden, along with
 * readers for binary fields. The numeric readers go through _I_Read, which takes the low byte
 * first. They share the caller's pos, which moves on even when the data runs out, so a truncated
 * buffer gives zeros and the caller must compare pos with the length.
 */
#include "NoxImportFilter.h"
#include <string.h>

CNoxString CNoxImportFilter::ToString() { return CNoxString("CNoxImportFilter Base"); }
CNoxString CNoxImportFilter::GetClass() { return CNoxString("CNoxImportFilter"); }
bool CNoxImportFilter::Import(void*, long long) { return false; }
bool CNoxImportFilter::Import(char*) { return false; }
bool CNoxImportFilter::Export(void**, long long&) { return false; }
bool CNoxImportFilter::Export(char*) { return false; }

unsigned long long CNoxImportFilter::_I_Read(const BYTE* buffer, int length, int& pos, int width)
{
    unsigned long long value = 0;
    // A field that does not fit whole reads as 0. Comparing with length - width avoids overflow in
    // pos + width.
    if (buffer && pos >= 0 && width <= length && pos <= length - width)
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | buffer[pos + i];
    pos += width;
    return value;
}

BYTE CNoxImportFilter::DataByte(const BYTE* b, int n, int& pos) { return (BYTE)_I_Read(b, n, pos, 1); }
WORD CNoxImportFilter::DataWORD(const BYTE* b, int n, int& pos) { return (WORD)_I_Read(b, n, pos, 2); }
DWORD CNoxImportFilter::Data24Bit(const BYTE* b, int n, int& pos) { return (DWORD)_I_Read(b, n, pos, 3); }
int CNoxImportFilter::DataInt(const BYTE* b, int n, int& pos) { return (int)(DWORD)_I_Read(b, n, pos, 4); }
DWORD CNoxImportFilter::DataDWORD(const BYTE* b, int n, int& pos) { return (DWORD)_I_Read(b, n, pos, 4); }

float CNoxImportFilter::DataFloat(const BYTE* b, int n, int& pos)
{
    DWORD bits = (DWORD)_I_Read(b, n, pos, 4);
    float value;
    // Copies the bit pattern; a cast would convert the number instead.
    memcpy(&value, &bits, sizeof(value));
    return value;
}

CNoxString CNoxImportFilter::DataText(const BYTE* b, int n, int& pos, int count)
{
    CNoxString text;
    if (count <= 0)
        return text;
    for (int i = 0; i < count; ++i)
        if (b && pos + i >= 0 && pos + i < n)
            text += (char)b[pos + i];
    // Moves by the full count even if the text was cut short, so the following fields keep their
    // offsets.
    pos += count;
    return text;
}

CNoxString CNoxImportFilter::DataZText(const BYTE* b, int n, int& pos)
{
    CNoxString text;
    while (b && pos >= 0 && pos < n && b[pos] != 0)
        text += (char)b[pos++];
    ++pos; // the zero byte, or one past the end
    return text;
}

void CNoxImportFilter::SkipBytes(const BYTE*, int, int& pos, int count) { pos += count; }
