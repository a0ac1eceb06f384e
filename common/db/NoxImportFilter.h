// CNoxImportFilter: base of the readers of binary file formats, with
// little-endian readers that walk a byte buffer with a position.
//
// Every reader takes the buffer's length: a value that does not lie wholly
// inside the buffer reads as 0 (texts keep only the bytes inside), while the
// position still moves on by the value's width, so that a caller sees that
// it ran past the end by comparing the position with the length.
#pragma once
#include "NoxString.h"

class CMN_API CNoxImportFilter : public CNoxObject
{
public:
    CNoxImportFilter() {}
    CNoxString ToString() override;
    CNoxString GetClass() override;
    // A filter overrides what it reads or writes; the base does nothing.
    virtual bool Import(void* data, long long length);
    virtual bool Import(char* path);
    virtual bool Export(void** data, long long& length);
    virtual bool Export(char* path);

    static BYTE DataByte(const BYTE* buffer, int length, int& pos);
    static WORD DataWORD(const BYTE* buffer, int length, int& pos);
    static DWORD Data24Bit(const BYTE* buffer, int length, int& pos);
    static int DataInt(const BYTE* buffer, int length, int& pos);
    static DWORD DataDWORD(const BYTE* buffer, int length, int& pos);
    static float DataFloat(const BYTE* buffer, int length, int& pos);
    // The next count bytes as 8-bit characters, zero bytes included; empty
    // for a count of 0 or less (the position then stays).
    static CNoxString DataText(const BYTE* buffer, int length, int& pos, int count);
    // The bytes up to the next zero byte; the position moves past it (past
    // the length when the buffer ends first).
    static CNoxString DataZText(const BYTE* buffer, int length, int& pos);
    static void SkipBytes(const BYTE* buffer, int length, int& pos, int count);

protected:
    // The little-endian value of width bytes at pos, 0 unless wholly inside.
    static unsigned long long _I_Read(const BYTE* buffer, int length, int& pos, int width);
};
