/*
 * Checks CMD5 against published digests and against itself. The known vectors and the lengths
 * around the block end pin the result, while the other tests vary how the input is cut and copied,
 * which must not matter. Digest hashes a whole string in one Update and serves as the reference
 * for the single-call cases.
 */
#include <gtest/gtest.h>
#include "MD5.h"
#include <string>
#include <vector>

namespace
{
// Passes the string's size, so zero bytes inside the text are hashed as well.
CString Digest(const std::string& text)
{
    CMD5 md5;
    md5.Update((const BYTE*)text.data(), (DWORD)text.size());
    return md5.Final();
}

std::string MD5Narrow(const CString& text) { return text.ToNarrow(); }
}

TEST(CryptMD5, Rfc1321TestSuite)
{
    struct { const char* input; const char* digest; } cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
          "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
          "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.digest, MD5Narrow(Digest(c.input))) << "input \"" << c.input << "\"";
}

TEST(CryptMD5, PaddingBoundaries)
{
    // Messages of 'a' whose lengths sit on both sides of the 56-byte padding
    // limit and of the block end; digests as md5sum gives them.
    struct { size_t length; const char* digest; } cases[] = {
        { 55, "ef1772b6dff9a122358552954ad0df65" },
        { 56, "3b0c8ac703f828b04c6c197006d17218" },
        { 57, "652b906d60af96844ebd21b674f35e93" },
        { 63, "b06521f39153d618550606be297466d5" },
        { 64, "014842d480b571495a4a0363793f7367" },
        { 65, "c743a45e0d2e6a95cb859adae0248435" },
    };
    // 55 bytes plus the 0x80 mark and the 8 length bytes fill one block exactly; from 56 on a
    // second block is needed.
    for (const auto& c : cases)
        EXPECT_EQ(c.digest, MD5Narrow(Digest(std::string(c.length, 'a')))) << c.length << " bytes";
}

TEST(CryptMD5, InputInPiecesGivesTheSameDigest)
{
    std::vector<BYTE> data(20000);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    DWORD seed = 12345;
    for (BYTE& b : data)
    {
        seed = seed * 1103515245 + 12345;
        b = (BYTE)(seed >> 16);
    }
    CMD5 whole;
    whole.Update(data.data(), (DWORD)data.size());
    CString expected = whole.Final();

    // The sizes lie on and around the 64-byte block and the 4096-byte staging buffer. With 4097,
    // the first call fills the buffer and leaves one byte staged.
    for (DWORD piece : { 1u, 7u, 64u, 1024u, 4095u, 4096u, 4097u, 10000u })
    {
        CMD5 md5;
        for (DWORD pos = 0; pos < data.size(); pos += piece)
        {
            // The last piece may be shorter: with 7 bytes a piece, 19999 bytes are done and 1
            // remains.
            DWORD n = (DWORD)std::min<size_t>(piece, data.size() - pos);
            md5.Update(data.data() + pos, n);
            // An empty update between the pieces must change neither the digest nor the count.
            md5.Update(data.data() + pos, 0);
        }
        EXPECT_EQ(MD5Narrow(expected), MD5Narrow(md5.Final())) << "pieces of " << piece;
        EXPECT_EQ(data.size(), md5.GetInput());
    }
}

TEST(CryptMD5, LongInputMatchesKnownDigest)
{
    // One million 'a' (a classic MD5 vector), through the staging buffer.
    std::string block(1000, 'a');
    CMD5 md5;
    // The 1000-byte pieces do not divide 4096, so calls are split across a flush. The million
    // bytes fill the buffer 244 times, and Final finds 576 bytes staged.
    for (int i = 0; i < 1000; ++i)
        md5.Update((const BYTE*)block.data(), (DWORD)block.size());
    EXPECT_EQ("7707d6ae4e027c70eea2a935c2296f21", MD5Narrow(md5.Final()));
}

TEST(CryptMD5, InputCountAndCopies)
{
    BYTE bytes[20] = { 0 };
    CMD5 md5;
    md5.Update(bytes, 10);
    md5.Update(bytes, 20);
    EXPECT_EQ(30u, md5.GetInput());

    // A copy carries the whole state, staged bytes included.
    CMD5 copy(md5);
    CMD5 assigned;
    assigned = md5;
    // Feeding the original first would expose a buffer shared with the copies.
    md5.Update(bytes, 5);
    copy.Update(bytes, 5);
    assigned.Update(bytes, 5);
    CString digest = md5.Final();
    EXPECT_EQ(MD5Narrow(digest), MD5Narrow(copy.Final()));
    EXPECT_EQ(MD5Narrow(digest), MD5Narrow(assigned.Final()));
    // 10 + 20 + 5 zero bytes must hash like 35 in one call.
    EXPECT_EQ(MD5Narrow(Digest(std::string(35, '\0'))), MD5Narrow(digest));
    // Final once; asking again gives the same text.
    EXPECT_EQ(MD5Narrow(digest), MD5Narrow(md5.Final()));
}
