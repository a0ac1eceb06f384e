// MD5 message digest (RFC 1321) over a stream of bytes, given as text.
#pragma once
#include "CmnDefs.h"

class CMN_API CMD5
{
public:
    CMD5();
    CMD5(const CMD5& other) = default;
    CMD5& operator=(const CMD5& other) = default;
    virtual ~CMD5();

    // Appends bytes to the message; any split of the input gives the same digest.
    void Update(const BYTE* data, DWORD length);
    // Completes the digest: 32 lower-case hexadecimal digits. Call once; a
    // further call returns the same text.
    CString Final();
    // Total of all Update lengths so far.
    DWORD GetInput() const { return m_Input; }

private:
    enum { BLOCK_SIZE = 64, STAGING_SIZE = 4096 };

    void Transform(const BYTE* block);
    void InternUpdate(const BYTE* data, DWORD length);

    static DWORD RotateLeft(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }
    static void FF(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD ac)
    { a = RotateLeft(a + ((b & c) | (~b & d)) + x + ac, s) + b; }
    static void GG(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD ac)
    { a = RotateLeft(a + ((b & d) | (c & ~d)) + x + ac, s) + b; }
    static void HH(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD ac)
    { a = RotateLeft(a + (b ^ c ^ d) + x + ac, s) + b; }
    static void II(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD ac)
    { a = RotateLeft(a + (c ^ (b | ~d)) + x + ac, s) + b; }
    static void ByteToDWord(DWORD* output, const BYTE* input, int length);
    static void ULongToUInt8(BYTE* output, const DWORD* input, int length);

    BYTE m_Block[BLOCK_SIZE];
    BYTE m_Staging[STAGING_SIZE];
    DWORD m_Count[2];   // message length in bits: low, high
    DWORD m_State[4];   // A, B, C, D
    DWORD m_Input;
    WORD m_Fill;        // bytes in the staging buffer
    bool m_Finished;
    CString m_Digest;
};
