/*
 * Computes an MD5 digest from input that arrives in pieces. Update collects bytes in the staging
 * buffer and passes it to InternUpdate when full; InternUpdate counts the bits, cuts the run into
 * 64-byte blocks and has Transform mix each one into m_State. Final flushes the staged rest, adds
 * padding and length, and keeps the digest text for repeated calls. Input must therefore be
 * complete before Final.
 */
#include "MD5.h"
#include <string.h>

CMD5::CMD5()
    : m_Input(0), m_Fill(0), m_Finished(false)
{
    memset(m_Block, 0, sizeof(m_Block));
    memset(m_Staging, 0, sizeof(m_Staging));
    m_Count[0] = m_Count[1] = 0;
    m_State[0] = 0x67452301;
    m_State[1] = 0xefcdab89;
    m_State[2] = 0x98badcfe;
    m_State[3] = 0x10325476;
}

CMD5::~CMD5()
{
}

void CMD5::Update(const BYTE* data, DWORD length)
{
    // A null pointer counts as empty input, so nothing is copied from it.
    if (!data)
        length = 0;
    m_Input += length;
    // Gather input so that the block transform runs over long runs.
    while (length > 0)
    {
        DWORD room = STAGING_SIZE - m_Fill;
        DWORD run = length < room ? length : room;
        memcpy(m_Staging + m_Fill, data, run);
        m_Fill = (WORD)(m_Fill + run);
        data += run;
        length -= run;
        // Flushing as soon as the buffer is full keeps m_Fill below STAGING_SIZE between calls, so
        // there is room for the next run.
        if (m_Fill == STAGING_SIZE)
        {
            InternUpdate(m_Staging, STAGING_SIZE);
            m_Fill = 0;
        }
    }
}

CString CMD5::Final()
{
    if (m_Finished)
        return m_Digest;
    m_Finished = true;

    // Staged bytes are not yet in m_Count, so they must be flushed before the length is taken.
    InternUpdate(m_Staging, m_Fill);
    m_Fill = 0;

    BYTE bits[8];
    // Saves the message length before the padding, because InternUpdate counts the padding bytes
    // too.
    ULongToUInt8(bits, m_Count, 8);
    static const BYTE padding[BLOCK_SIZE] = { 0x80 };
    DWORD index = (m_Count[0] >> 3) & 0x3f;
    // Pads to offset 56 of a block, leaving 8 bytes for the length. At index 55 one byte is
    // enough; at 56 there is no room for the mark, so 120 - 56 = 64 bytes run into the next block.
    DWORD padLength = index < 56 ? 56 - index : 120 - index;
    InternUpdate(padding, padLength);
    InternUpdate(bits, 8);

    BYTE digest[16];
    ULongToUInt8(digest, m_State, 16);

    static const wchar_t hex[] = L"0123456789abcdef";
    wchar_t text[33];
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    text[32] = 0;
    m_Digest = text;
    return m_Digest;
}

void CMD5::InternUpdate(const BYTE* data, DWORD length)
{
    // The bit count divided by 8, modulo 64, is the number of bytes waiting in m_Block. It must be
    // read before the count grows.
    DWORD index = (m_Count[0] >> 3) & 0x3f;
    DWORD bitsLow = length << 3;
    m_Count[0] += bitsLow;
    // A sum smaller than what was added means the low word wrapped, so one is carried.
    if (m_Count[0] < bitsLow)
        m_Count[1]++;
    // Adds the bits that the shift by 3 pushed out of the low word.
    m_Count[1] += length >> 29;

    DWORD partLength = BLOCK_SIZE - index;
    DWORD i = 0;
    if (length >= partLength)
    {
        memcpy(m_Block + index, data, partLength);
        Transform(m_Block);
        // Full blocks are read straight from the input. With index 60 and length 100, 4 bytes
        // complete the old block, one block runs from 4 to 67, and 32 bytes remain.
        for (i = partLength; i + BLOCK_SIZE - 1 < length; i += BLOCK_SIZE)
            Transform(data + i);
        index = 0;
    }
    // Fewer than 64 bytes are left in m_Block, either added to a block still open or at the start
    // of a new one.
    memcpy(m_Block + index, data + i, length - i);
}

void CMD5::Transform(const BYTE* block)
{
    DWORD a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
    DWORD x[16];
    ByteToDWord(x, block, BLOCK_SIZE);

    // Round 1
    FF(a, b, c, d, x[ 0],  7, 0xd76aa478);
    // Each step changes only its first argument, so the names shift by one from call to call and
    // the next step uses the new value. Swapping steps changes the digest.
    FF(d, a, b, c, x[ 1], 12, 0xe8c7b756);
    FF(c, d, a, b, x[ 2], 17, 0x242070db);
    FF(b, c, d, a, x[ 3], 22, 0xc1bdceee);
    FF(a, b, c, d, x[ 4],  7, 0xf57c0faf);
    FF(d, a, b, c, x[ 5], 12, 0x4787c62a);
    FF(c, d, a, b, x[ 6], 17, 0xa8304613);
    FF(b, c, d, a, x[ 7], 22, 0xfd469501);
    FF(a, b, c, d, x[ 8],  7, 0x698098d8);
    FF(d, a, b, c, x[ 9], 12, 0x8b44f7af);
    FF(c, d, a, b, x[10], 17, 0xffff5bb1);
    FF(b, c, d, a, x[11], 22, 0x895cd7be);
    FF(a, b, c, d, x[12],  7, 0x6b901122);
    FF(d, a, b, c, x[13], 12, 0xfd987193);
    FF(c, d, a, b, x[14], 17, 0xa679438e);
    FF(b, c, d, a, x[15], 22, 0x49b40821);

    // Round 2
    GG(a, b, c, d, x[ 1],  5, 0xf61e2562);
    // The word index now grows by 5 modulo 16: 1, 6, 11, 0.
    GG(d, a, b, c, x[ 6],  9, 0xc040b340);
    GG(c, d, a, b, x[11], 14, 0x265e5a51);
    GG(b, c, d, a, x[ 0], 20, 0xe9b6c7aa);
    GG(a, b, c, d, x[ 5],  5, 0xd62f105d);
    GG(d, a, b, c, x[10],  9, 0x02441453);
    GG(c, d, a, b, x[15], 14, 0xd8a1e681);
    GG(b, c, d, a, x[ 4], 20, 0xe7d3fbc8);
    GG(a, b, c, d, x[ 9],  5, 0x21e1cde6);
    GG(d, a, b, c, x[14],  9, 0xc33707d6);
    GG(c, d, a, b, x[ 3], 14, 0xf4d50d87);
    GG(b, c, d, a, x[ 8], 20, 0x455a14ed);
    GG(a, b, c, d, x[13],  5, 0xa9e3e905);
    GG(d, a, b, c, x[ 2],  9, 0xfcefa3f8);
    GG(c, d, a, b, x[ 7], 14, 0x676f02d9);
    GG(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Round 3
    HH(a, b, c, d, x[ 5],  4, 0xfffa3942);
    // Here it grows by 3 modulo 16: 5, 8, 11, 14, 1.
    HH(d, a, b, c, x[ 8], 11, 0x8771f681);
    HH(c, d, a, b, x[11], 16, 0x6d9d6122);
    HH(b, c, d, a, x[14], 23, 0xfde5380c);
    HH(a, b, c, d, x[ 1],  4, 0xa4beea44);
    HH(d, a, b, c, x[ 4], 11, 0x4bdecfa9);
    HH(c, d, a, b, x[ 7], 16, 0xf6bb4b60);
    HH(b, c, d, a, x[10], 23, 0xbebfbc70);
    HH(a, b, c, d, x[13],  4, 0x289b7ec6);
    HH(d, a, b, c, x[ 0], 11, 0xeaa127fa);
    HH(c, d, a, b, x[ 3], 16, 0xd4ef3085);
    HH(b, c, d, a, x[ 6], 23, 0x04881d05);
    HH(a, b, c, d, x[ 9],  4, 0xd9d4d039);
    HH(d, a, b, c, x[12], 11, 0xe6db99e5);
    HH(c, d, a, b, x[15], 16, 0x1fa27cf8);
    HH(b, c, d, a, x[ 2], 23, 0xc4ac5665);

    // Round 4
    II(a, b, c, d, x[ 0],  6, 0xf4292244);
    // Here it grows by 7 modulo 16: 0, 7, 14, 5.
    II(d, a, b, c, x[ 7], 10, 0x432aff97);
    II(c, d, a, b, x[14], 15, 0xab9423a7);
    II(b, c, d, a, x[ 5], 21, 0xfc93a039);
    II(a, b, c, d, x[12],  6, 0x655b59c3);
    II(d, a, b, c, x[ 3], 10, 0x8f0ccc92);
    II(c, d, a, b, x[10], 15, 0xffeff47d);
    II(b, c, d, a, x[ 1], 21, 0x85845dd1);
    II(a, b, c, d, x[ 8],  6, 0x6fa87e4f);
    II(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    II(c, d, a, b, x[ 6], 15, 0xa3014314);
    II(b, c, d, a, x[13], 21, 0x4e0811a1);
    II(a, b, c, d, x[ 4],  6, 0xf7537e82);
    II(d, a, b, c, x[11], 10, 0xbd3af235);
    II(c, d, a, b, x[ 2], 15, 0x2ad7d2bb);
    II(b, c, d, a, x[ 9], 21, 0xeb86d391);

    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
}

// Builds each word with the low byte first, whatever the byte order of the machine. The length is
// in bytes and must be a multiple of 4.
void CMD5::ByteToDWord(DWORD* output, const BYTE* input, int length)
{
    for (int i = 0, j = 0; j < length; ++i, j += 4)
        output[i] = (DWORD)input[j] | ((DWORD)input[j + 1] << 8) |
                    ((DWORD)input[j + 2] << 16) | ((DWORD)input[j + 3] << 24);
}

// The reverse of ByteToDWord: 0x67452301 becomes 01 23 45 67.
void CMD5::ULongToUInt8(BYTE* output, const DWORD* input, int length)
{
    for (int i = 0, j = 0; j < length; ++i, j += 4)
    {
        output[j] = (BYTE)(input[i] & 0xff);
        output[j + 1] = (BYTE)((input[i] >> 8) & 0xff);
        output[j + 2] = (BYTE)((input[i] >> 16) & 0xff);
        output[j + 3] = (BYTE)((input[i] >> 24) & 0xff);
    }
}
