/*
 * Checks CEncryption in memory through the CryptCipher tests and on disk through the CryptFile
 * tests. Encipher gives the expected cipher text from a fresh object, so blocks and files are
 * compared with a separate run of the same cipher, while fixed byte values and stored files pin
 * the absolute result. Trailer and DigestOf rebuild the 42 bytes that may follow the cipher text
 * in a file: a 5-byte mark, 32 digits and the mark again. The data file key is reached through
 * static calls and shared by the whole process, so the test that changes it puts the default back.
 */
#include <gtest/gtest.h>
#include "Encryption.h"
#include "CoreTestUtil.h"
#include "QorXmlDom.h"
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
typedef std::vector<BYTE> Bytes;

Bytes AllByteValues()
{
    Bytes bytes(256);
    // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes[i] = (BYTE)i;
    return bytes;
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool WriteBytes(const CString& path, const Bytes& bytes)
{
    return coretest::WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

Bytes ReadBytes(const CString& path)
{
    std::string data = coretest::ReadAll(path);
    return Bytes(data.begin(), data.end());
}

bool FileExists(const CString& path)
{
    // Folders have attributes too, so a directory of this name also counts as existing.
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// Counts directory entries, so subfolders are included and only "." and ".." are left out. A
// folder that cannot be listed gives 0, the same as an empty one.
int CountFiles(const CString& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(folder + L"\\*", &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
    {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
            ++count;
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return count;
}

typedef coretest::TempDir TempFolder;

// The bytes come in by value and the last argument of Encrypt copies the cipher text back into
// them, so the caller's vector stays plain and the result is returned.
Bytes Encipher(const CString& key, Bytes plain)
{
    CEncryption cipher(key);
    cipher.Encrypt(plain.data(), (int)plain.size(), true);
    return plain;
}

std::string Trailer(const std::string& digest) { return "{MD5}" + digest + "{MD5}"; }

// Changes only a to f, which is enough for hexadecimal digits.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = (char)(c - 'a' + 'A');
    return text;
}

std::string Narrow(const CString& text) { return text.ToNarrow(1252); }

// The digest depends on the exact bytes passed: file trailers need the cipher text here, not the
// plain text.
std::string DigestOf(const Bytes& bytes)
{
    return Narrow(CEncryption::GetMd5Checksum(bytes.data(), (int)bytes.size()));
}

// Exposes the protected cipher steps.
class ExposedCipher : public CEncryption
{
public:
    explicit ExposedCipher(CString key) : CEncryption(key) {}
    using CEncryption::Add;
    using CEncryption::CreateEnryptTable;
    using CEncryption::DecryptTable;
    using CEncryption::RotateLeft;
    using CEncryption::RotateRight;
};

// Mixes an empty key, single characters, "D" with its weak table, characters above 0xff and a long
// key, so that the round trip covers each of these shapes.
const wchar_t* const KEYS[] = {
    L"Wexlor", L"", L"D", L"\x11", L"a", L"Schl\x00fcssel", L"\x0141\x0142",
    L"A much longer key with spaces and digits 0123456789",
};
}

TEST(CryptCipher, EveryByteValueRoundTripsForEveryKey)
{
    for (const wchar_t* key : KEYS)
    {
        SCOPED_TRACE(Narrow(CString(L"key ") + key));
        CEncryption cipher(key);
        Bytes data = AllByteValues();
        ASSERT_TRUE(cipher.Encrypt(data.data(), (int)data.size(), true));

        // A permutation: every value comes out exactly once.
        std::vector<int> seen(256, 0);
        for (BYTE b : data)
            seen[b]++;
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(1, seen[i]) << "value " << i;

        ASSERT_TRUE(cipher.Decrypt(data.data(), (int)data.size()));
        EXPECT_EQ(AllByteValues(), data);
        Bytes copy(256, 0);
        // Decrypt changes the caller's buffer and also leaves the plain bytes in the object's
        // block, which is read here.
        cipher.GetData(copy.data(), 256);
        EXPECT_EQ(AllByteValues(), copy);
    }
}

// Pins absolute values. A round trip alone would still pass if both directions changed together,
// and existing files would then become unreadable.
TEST(CryptCipher, KnownBytes)
{
    // Worked by hand: '<' (0x3c) under "Wexlor" goes 0xc3, 0x0f, 0xf0, then
    // through the six key steps to 0x71, rotated to 0x2e, table value 0x27.
    EXPECT_EQ(Bytes({ 0x27, 0xe7, 0x56, 0x93, 0x53 }), Encipher(L"Wexlor", ToBytes("<?xml")));
    // Without a key only the rotations remain: 6 positions towards the low bit.
    EXPECT_EQ(Bytes({ 0x04, 0x02, 0x10, 0x00, 0xff }), Encipher(L"", Bytes({ 0x01, 0x80, 0x04, 0x00, 0xff })));
}

// Equal bytes must encipher equally wherever they stand: indexes 0 to 3 and 7 hold 'a', index 4
// holds '<'.
TEST(CryptCipher, PositionPlaysNoPart)
{
    Bytes data = Encipher(L"Wexlor", ToBytes("aaaa<x>aaaa"));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(data[0], data[i]);
    EXPECT_EQ(data[0], data[7]);
    EXPECT_NE(data[0], data[4]);
}

TEST(CryptCipher, WeakKeyIsLengthenedForTheTableOnly)
{
    // "D" alone gives a table too close to its own inverse.
    ExposedCipher weak(L"D");
    ExposedCipher probe(L"D");
    // Calling the step directly shows its verdict on the unmodified key: false asks for a longer
    // key. The empty key passes, although it adds nothing to the rotations.
    EXPECT_FALSE(probe.CreateEnryptTable());
    ExposedCipher strong(L"Wexlor");
    EXPECT_TRUE(strong.CreateEnryptTable());
    ExposedCipher empty(L"");
    EXPECT_TRUE(empty.CreateEnryptTable());

    // The table comes from "DD", the per-byte steps from "D".
    Bytes fromD = Encipher(L"D", AllByteValues());
    // If the per-byte steps also used the lengthened key, both results would be equal.
    EXPECT_NE(fromD, Encipher(L"DD", AllByteValues()));
    Bytes data = fromD;
    // A fresh object shows that the lengthening follows from the key alone and needs nothing from
    // the enciphering object.
    CEncryption again(L"D");
    again.Decrypt(data.data(), (int)data.size());
    EXPECT_EQ(AllByteValues(), data);
}

TEST(CryptCipher, ProtectedSteps)
{
    ExposedCipher cipher(L"k");
    // The expected values follow the method names, and RotateLeft moves bits towards the low end:
    // 0x01 by 1 gives 0x80, and 0x81 by 3 gives 0x30. Counts act modulo 8, so 9 works like 1 and 8
    // changes nothing.
    struct { BYTE value; int count; BYTE left; BYTE right; } rotations[] = {
        { 0x01, 1, 0x80, 0x02 }, { 0x80, 1, 0x40, 0x01 }, { 0x81, 3, 0x30, 0x0c },
        { 0x01, 9, 0x80, 0x02 }, { 0x5a, 8, 0x5a, 0x5a }, { 0x01, 0, 0x01, 0x01 },
    };
    for (const auto& r : rotations)
    {
        BYTE left = r.value, right = r.value;
        cipher.RotateLeft(left, r.count);
        cipher.RotateRight(right, r.count);
        EXPECT_EQ(r.left, left) << (int)r.value << " by " << r.count;
        EXPECT_EQ(r.right, right) << (int)r.value << " by " << r.count;
    }
    BYTE v = 5;
    cipher.Add(v, -10);
    // 5 - 10 is -5, which a BYTE holds as 256 - 5 = 251.
    EXPECT_EQ(251, v);
    v = 250;
    cipher.Add(v, 300);
    // 250 + 300 is 550, and 550 - 2 * 256 leaves 38.
    EXPECT_EQ(38, v);
    // Without a key the table is the rotation by 3 towards the low bit;
    // DecryptTable gives the position of a value in it.
    ExposedCipher plain(L"");
    for (int i = 0; i < 256; ++i)
    {
        BYTE rotated = (BYTE)i;
        plain.RotateLeft(rotated, 3);
        // For i = 1 the rotation gives 0x20, so looking up 0x20 must lead back to 1.
        EXPECT_EQ(i, plain.DecryptTable(rotated)) << "value " << i;
    }
}

TEST(CryptCipher, CallerBytesAndDataBlock)
{
    CEncryption cipher(L"Wexlor");
    Bytes plain = ToBytes("<a>text</a>");
    Bytes data = plain;
    // With false the cipher text goes only into the object's block and the caller's bytes stay
    // plain.
    cipher.Encrypt(data.data(), (int)data.size(), false);
    EXPECT_EQ(plain, data);
    CString text = cipher.DataToString();
    ASSERT_EQ((int)plain.size(), text.GetLength());
    Bytes enciphered = Encipher(L"Wexlor", plain);
    // DataToString gives one character for each byte of the block, so the low byte of each
    // character is the cipher byte.
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(enciphered[i], (BYTE)text.GetAt((int)i));

    // A wrong length copies nothing.
    Bytes target(plain.size() + 1, 0xee);
    cipher.GetData(target.data(), (int)target.size());
    EXPECT_EQ(Bytes(plain.size() + 1, 0xee), target);

    // Only the low byte of each character counts.
    CEncryption wide(L"Wexlor");
    // The first character 0x013c is cut to 0x3c, which is '<', so the result must equal that of
    // "<?xml".
    wide.Encrypt(CString(L"\x013c?xml"));
    Bytes out(5);
    wide.GetData(out.data(), 5);
    EXPECT_EQ(Encipher(L"Wexlor", ToBytes("<?xml")), out);

    // Deciphering overwrites the caller's bytes.
    Bytes back = enciphered;
    cipher.Decrypt(back.data(), (int)back.size());
    EXPECT_EQ(plain, back);

    // Before any Encrypt there is no block, and the text is empty.
    EXPECT_TRUE(CEncryption(L"x").DataToString().IsEmpty());
}

TEST(CryptCipher, CopiesOwnTheirBlock)
{
    CEncryption original(L"Wexlor");
    Bytes plain = ToBytes("payload");
    original.Encrypt(plain.data(), (int)plain.size(), false);
    CEncryption copy(original);
    // Starts with another key, so a key or table left out of the assignment would spoil the
    // deciphering at the end.
    CEncryption assigned(L"other");
    assigned = original;
    Bytes replaced = ToBytes("different");
    // Replaces the original's block after both copies were made. Had they shared it, they would
    // now show the new bytes or a freed block.
    original.Encrypt(replaced.data(), (int)replaced.size(), false);

    Bytes expected = Encipher(L"Wexlor", plain);
    Bytes a(plain.size()), b(plain.size());
    copy.GetData(a.data(), (int)a.size());
    assigned.GetData(b.data(), (int)b.size());
    EXPECT_EQ(expected, a);
    EXPECT_EQ(expected, b);
    // The assigned object deciphers with the copied key and table.
    assigned.Decrypt(b.data(), (int)b.size());
    EXPECT_EQ(plain, b);
}

TEST(CryptCipher, DataFileKeySetting)
{
    EXPECT_EQ(CString(L"Wexlor"), CEncryption::GetDefaultDataFileKey());
    EXPECT_EQ(CEncryption::GetDefaultDataFileKey(), CEncryption::GetDataFileKey());
    CEncryption::SetDataFileKey(L"Another");
    EXPECT_EQ(CString(L"Another"), CEncryption::GetDataFileKey());
    // The key outlives this test, so the default must be back before other tests in the same
    // process read it.
    CEncryption::SetDataFileKey(CEncryption::GetDefaultDataFileKey());
    EXPECT_EQ(CString(L"Wexlor"), CEncryption::GetDataFileKey());
}

TEST(CryptFile, SaveAndLoadRoundTrip)
{
    TempFolder folder;
    // The bytes above 0x7f would expose any character conversion on the way to the file and back.
    Bytes plain = ToBytes("<?xml version=\"1.0\"?>\r\n<root>\xe4\xf6\xfc\xdf</root>\r\n");
    for (bool withMd5 : { true, false })
    {
        SCOPED_TRACE(withMd5 ? "with trailer" : "without trailer");
        CString path = folder.File(withMd5 ? L"with.exf" : L"without.exf");
        CEncryption writer(L"Wexlor");
        Bytes data = plain;
        ASSERT_TRUE(writer.SaveCryptFile(path, withMd5, data.data(), (int)data.size(), false));
        EXPECT_EQ(plain, data);

        Bytes file = ReadBytes(path);
        Bytes enciphered = Encipher(L"Wexlor", plain);
        ASSERT_EQ(plain.size() + (withMd5 ? 42 : 0), file.size());
        // The cipher text stands at the start of the file unchanged, with no header before it.
        EXPECT_EQ(enciphered, Bytes(file.begin(), file.begin() + plain.size()));
        if (withMd5)
        {
            // The digest in the trailer is taken over the cipher text, so a file can be checked
            // without the key.
            EXPECT_EQ(Trailer(DigestOf(enciphered)), std::string(file.begin() + plain.size(), file.end()));
        }

        CEncryption reader(L"Wexlor");
        CString stored = L"untouched";
        // Starts as the opposite of the expected result, so the test fails if LoadCryptFile does
        // not write the flag.
        bool matches = !withMd5;
        BYTE* loaded = NULL;
        int length = -1;
        ASSERT_TRUE(reader.LoadCryptFile(path, &stored, &matches, &loaded, &length));
        ASSERT_EQ((int)plain.size(), length);
        EXPECT_EQ(plain, Bytes(loaded, loaded + length));
        // The loaded buffer belongs to the caller and is released with delete[].
        delete[] loaded;
        EXPECT_EQ(withMd5, matches);
        // Without a trailer there is no digest to report, and the string keeps its earlier value.
        EXPECT_EQ(withMd5 ? DigestOf(enciphered) : std::string("untouched"), Narrow(stored));
        // The object keeps its own copy of the plain data.
        Bytes kept(plain.size());
        reader.GetData(kept.data(), (int)kept.size());
        EXPECT_EQ(plain, kept);
    }

    // copyBack leaves the cipher text in the caller's buffer.
    CEncryption writer(L"Wexlor");
    Bytes data = plain;
    ASSERT_TRUE(writer.SaveCryptFile(folder.File(L"back.exf"), true, data.data(), (int)data.size(), true));
    EXPECT_EQ(Encipher(L"Wexlor", plain), data);

    // Every out-pointer may be null.
    CEncryption reader(L"Wexlor");
    EXPECT_TRUE(reader.LoadCryptFile(folder.File(L"back.exf"), NULL, NULL, NULL, NULL));
}

// At exactly 42 bytes a file is taken as a bare trailer only if its digest is that of empty data;
// otherwise all 42 bytes are data. From 43 bytes on, both marks in their places are enough to cut
// the trailer off, and the digest then decides only the match flag.
TEST(CryptFile, LengthsAroundTheTrailer)
{
    // The table below keeps c_str pointers into this string and into oneDigest, so both must stay
    // alive and unchanged while the cases run.
    const std::string emptyDigest = "d41d8cd98f00b204e9800998ecf8427e";
    const Bytes oneByte = Encipher(L"Wexlor", ToBytes("X"));
    const std::string oneDigest = DigestOf(oneByte);
    auto plus = [](Bytes a, const std::string& b) { a.insert(a.end(), b.begin(), b.end()); return a; };
    // With this body the file has 41 + 5 + 37 = 83 bytes. The opening mark sits where a trailer
    // would start, but the closing one is absent, so all 83 bytes count as data.
    Bytes body41 = Encipher(L"Wexlor", Bytes(41, 'q'));
    Bytes body100 = Encipher(L"Wexlor", Bytes(100, 'z'));

    struct Case
    {
        const char* name;
        Bytes file;
        size_t length;        // bytes of data that come back
        bool matches;
        const char* stored;   // null: left untouched
    } cases[] = {
        { "empty file", Bytes(), 0, false, NULL },
        { "one byte", Bytes(1, 0x27), 1, false, NULL },
        { "42 bytes of body", plus(Bytes(), std::string(42, 'k')), 42, false, NULL },
        { "42 bytes, trailer of other data", plus(Bytes(), Trailer(oneDigest)), 42, false, NULL },
        { "42 bytes, upper-case empty trailer", plus(Bytes(), Trailer(Upper(emptyDigest))), 42, false, NULL },
        { "empty data with its trailer", plus(Bytes(), Trailer(emptyDigest)), 0, true, emptyDigest.c_str() },
        { "43 bytes: one byte and its trailer", plus(oneByte, Trailer(oneDigest)), 1, true, oneDigest.c_str() },
        { "43 bytes, upper-case digest", plus(oneByte, Trailer(Upper(oneDigest))), 1, false, NULL },
        { "43 bytes, wrong digest", plus(oneByte, Trailer(emptyDigest)), 1, false, emptyDigest.c_str() },
        { "43 bytes, no closing mark", plus(oneByte, "{MD5}" + oneDigest + "{MD6}"), 43, false, NULL },
        { "41 bytes then trailer-like text", plus(body41, "{MD5}" + std::string(37, 'x')), 83, false, NULL },
        { "100 bytes without trailer", body100, 100, false, NULL },
    };
    std::string upperOne = Upper(oneDigest);
    // Index 7 is the 43-byte case with the upper-case digest, so a row inserted before it must
    // shift this index. The digest is reported as it stands in the file, yet the comparison is
    // case-sensitive and gives no match.
    cases[7].stored = upperOne.c_str();

    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString path = folder.File(L"case.bin");
        ASSERT_TRUE(WriteBytes(path, c.file));
        CEncryption reader(L"Wexlor");
        CString stored = L"untouched";
        bool matches = !c.matches;
        BYTE* data = NULL;
        int length = -1;
        ASSERT_TRUE(reader.LoadCryptFile(path, &stored, &matches, &data, &length));
        // Even an empty file gives an allocated buffer, so a caller can tell success with length 0
        // from a pointer that was never set.
        ASSERT_NE((BYTE*)NULL, data);
        EXPECT_EQ(c.length, (size_t)length);
        EXPECT_EQ(c.matches, matches);
        EXPECT_EQ(c.stored ? std::string(c.stored) : std::string("untouched"), Narrow(stored));
        // The data is the deciphered body, whatever the check said.
        Bytes body(c.file.begin(), c.file.begin() + std::min(c.length, c.file.size()));
        CEncryption cipher(L"Wexlor");
        cipher.Decrypt(body.data(), (int)body.size());
        EXPECT_EQ(body, Bytes(data, data + length));
        delete[] data;
    }
}

TEST(CryptFile, EmptyDataWithTrailerComesBackEmpty)
{
    TempFolder folder;
    CString path = folder.File(L"empty.exf");
    CEncryption writer(L"Wexlor");
    // Gives the call a valid address although the length is 0. The file then consists of the
    // trailer alone.
    BYTE none = 0;
    ASSERT_TRUE(writer.SaveCryptFile(path, true, &none, 0, false));
    EXPECT_EQ(42u, ReadBytes(path).size());

    CEncryption reader(L"Wexlor");
    bool matches = false;
    int length = -1;
    BYTE* data = NULL;
    ASSERT_TRUE(reader.LoadCryptFile(path, NULL, &matches, &data, &length));
    EXPECT_EQ(0, length);
    EXPECT_TRUE(matches);
    delete[] data;
}

TEST(CryptFile, Failures)
{
    TempFolder folder;
    // No data block yet: no file.
    CEncryption fresh(L"Wexlor");
    EXPECT_FALSE(fresh.SaveFile(folder.File(L"nothing.exf"), true));
    EXPECT_FALSE(FileExists(folder.File(L"nothing.exf")));

    // A missing file leaves every out-parameter alone and the block freed.
    CEncryption reader(L"Wexlor");
    Bytes plain = ToBytes("abc");
    // Gives the reader a block, so that the failing load below has something to drop.
    reader.Encrypt(plain.data(), 3, false);
    CString stored = L"untouched";
    bool matches = true;
    // Serves only as a recognisable address: a failed load must leave the pointer exactly as it
    // was. It is compared and never freed.
    BYTE* data = (BYTE*)&matches;
    int length = 77;
    EXPECT_FALSE(reader.LoadCryptFile(folder.File(L"missing.exf"), &stored, &matches, &data, &length));
    EXPECT_EQ(CString(L"untouched"), stored);
    EXPECT_TRUE(matches);
    EXPECT_EQ((BYTE*)&matches, data);
    EXPECT_EQ(77, length);
    EXPECT_TRUE(reader.DataToString().IsEmpty());
    // The failed load has dropped the earlier block, so there is nothing left to write.
    EXPECT_FALSE(reader.SaveFile(folder.File(L"after.exf"), false));

    // A folder that does not exist.
    CEncryption writer(L"Wexlor");
    // Missing parent folders are not created, so the save reports failure.
    EXPECT_FALSE(writer.SaveCryptFile(folder.File(L"no\\such\\folder.exf"), true, plain.data(), 3, false));
}

TEST(CryptFile, SaveReplacesTheTargetOnlyWhenWritten)
{
    TempFolder folder;
    CString path = folder.File(L"target.exf");
    ASSERT_TRUE(WriteBytes(path, ToBytes("old contents")));

    CEncryption writer(L"Wexlor");
    Bytes plain = ToBytes("<new/>");
    ASSERT_TRUE(writer.SaveCryptFile(path, true, plain.data(), (int)plain.size(), false));
    // The old 12 bytes are gone: 6 bytes of cipher text and 42 of trailer make 48.
    EXPECT_EQ(plain.size() + 42, ReadBytes(path).size());
    // A single entry shows that the save leaves no helper file next to the target.
    EXPECT_EQ(1, CountFiles(folder.Path()));

    // A target that cannot be replaced keeps its contents; nothing is left behind.
    CString blocked = folder.File(L"blocked.exf");
    // A folder under the target's name cannot be replaced by a file, which forces the failure at
    // the last step.
    ASSERT_TRUE(CreateDirectoryW(blocked, NULL));
    // SaveFile writes the block left by the successful save above, so no new data is needed.
    EXPECT_FALSE(writer.SaveFile(blocked, true));
    EXPECT_TRUE(GetFileAttributesW(blocked) & FILE_ATTRIBUTE_DIRECTORY);
    // The two entries are target.exf and the folder blocked.exf.
    EXPECT_EQ(2, CountFiles(folder.Path()));
}

TEST(CryptFile, GoldenFixtures)
{
    // Library output against stored files; with KELMIO_CRYPT_EXPORT set the
    // outputs are also left in that folder for the checks on the Linux side.
    const wchar_t* exportFolder = _wgetenv(L"KELMIO_CRYPT_EXPORT");
    const CString data = CString(KELMIO_TESTDATA) + L"/db/";
    // The first row covers a file with trailer, the second the bare cipher text under the key
    // whose table is lengthened.
    struct
    {
        const wchar_t* key;
        const wchar_t* plain;
        const wchar_t* golden;
        bool withMd5;
    } cases[] = {
        { L"Wexlor", L"crypt_plain.xml", L"crypt_plain.exf", true },
        { L"D", L"crypt_bytes.bin", L"crypt_bytes_D.bin", false },
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(c.golden));
        Bytes plain = ReadBytes(data + c.plain);
        Bytes golden = ReadBytes(data + c.golden);
        // Empty input would let the comparisons below pass without checking anything.
        ASSERT_FALSE(plain.empty());

        CEncryption reader(c.key);
        bool matches = !c.withMd5;
        BYTE* loaded = NULL;
        int length = 0;
        ASSERT_TRUE(reader.LoadCryptFile(data + c.golden, NULL, &matches, &loaded, &length));
        EXPECT_EQ(plain, Bytes(loaded, loaded + length));
        EXPECT_EQ(c.withMd5, matches);
        delete[] loaded;

        CString out = exportFolder ? CString(exportFolder) + L"\\" + c.golden : folder.File(c.golden);
        CEncryption writer(c.key);
        ASSERT_TRUE(writer.SaveCryptFile(out, c.withMd5, plain.data(), (int)plain.size(), false));
        // Compares the whole file, trailer included, so the same key and data must give the same
        // bytes on each run.
        EXPECT_EQ(golden, ReadBytes(out));
    }
}

TEST(CryptFile, EncipheredXmlSave)
{
    TempFolder folder;
    CString path = folder.File(L"doc.exf");
    CQorXmlDom doc;
    doc.Init();
    CQorXmlDomNode* child = doc.GetRoot()->InsertChildNode(L"Ger\x00e4t", -1);
    ASSERT_NE((CQorXmlDomNode*)NULL, child);
    child->SetValue(L"L\x00fcfter \x00b0C");
    // The expected text is built from the document itself in code page 1252, so the test does not
    // depend on how CreateXML lays it out.
    std::string text = doc.CreateXML(doc.GetRoot()).ToNarrow(1252);
    ASSERT_TRUE(doc.Save(path, L"Wexlor"));

    // The whole text comes back, with a matching trailer.
    CEncryption reader(L"Wexlor");
    bool matches = false;
    BYTE* data = NULL;
    int length = 0;
    ASSERT_TRUE(reader.LoadCryptFile(path, NULL, &matches, &data, &length));
    EXPECT_TRUE(matches);
    // The length is passed explicitly, so the comparison does not rely on a zero byte after the
    // data.
    EXPECT_EQ(text, std::string((const char*)data, length));
    delete[] data;
    // The file holds one cipher byte for each text byte plus the 42 bytes of trailer.
    EXPECT_EQ(text.size() + 42, ReadBytes(path).size());
}
