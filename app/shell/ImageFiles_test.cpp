/*
 * Checks the image readers, the page text writer and the last-error functions against files the
 * tests build themselves. The text comes from small builders (HEX records, page text lines), is
 * written to a temporary folder, read back through the loaders, and compared page by page with
 * bytes worked out by hand. The reason and line of a refusal are shared state that belongs to the
 * last file read, so a test must look at them before it loads another file. The two HexFixtures
 * tests compare images made by outside tools instead, and are skipped when their folder is not
 * set.
 */
#include "ImageFiles.h"
#include "CoreTestUtil.h"
#include "FlashInfoText.h"
#include "StringHelper.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Returns the default entry by value, so it outlives the local table it is taken from.
PROCESORTYPE Type100()
{
    CProcessorTypeArray types;
    InitProcessorTypes(types);
    return types[PROCESORTYPE_DEFAULT];
}

// One Intel HEX record with its checksum, as the format defines it.
std::string Rec(int type, int address, const std::vector<int>& data)
{
    // The byte count comes from the data and fills a single byte, so data must hold at most 255
    // values. The address is the low 16 bits of a byte address; anything above needs a type 2 or
    // type 4 record before this one.
    std::vector<int> body = {(int)data.size(), (address >> 8) & 0xFF, address & 0xFF, type};
    body.insert(body.end(), data.begin(), data.end());
    int sum = 0;
    char buf[8];
    std::string s = ":";
    for (int b : body) {
        snprintf(buf, sizeof buf, "%02X", b & 0xFF);
        s += buf;
        sum += b;
    }
    // The checksum is the two's complement of the sum, so all bytes of a record add up to 0 modulo
    // 256. Rec(0, 0xB800, {1}) sums 01+B8+00+00+01 = 0xBA and ends in 0x46, giving
    // ":01B800000146".
    snprintf(buf, sizeof buf, "%02X", (-sum) & 0xFF);
    return s + buf + "\r\n";
}
// The end record: no data, address 0, type 1, checksum 0xFF. It is a separate string so that a
// case can leave it off or put a fault before it.
const std::string kEnd = ":00000001FF\r\n";

// Counts upward from first and wraps after 0xFF, so a byte stored at the wrong offset shows up as
// a wrong value.
std::vector<int> Bytes(int count, int first)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back((first + i) & 0xFF);
    return v;
}

// Holds the pages of one load and frees them at the end of its scope, also when a failed ASSERT
// leaves the test early.
struct Image
{
    CDataPageArray pages;
    ~Image() { FreeDataPages(pages); }
    // Keeps the image order, so comparing the result with a list checks the order of the pages as
    // well as their addresses.
    std::vector<int> Addresses()
    {
        std::vector<int> a;
        for (int i = 0; i < pages.GetSize(); ++i)
            a.push_back(pages[i].nPageAddress);
        return a;
    }
    // Matches the page start exactly: 0x5C00 finds a page that 0x5C10 would not. Null when there
    // is no such page.
    const DATAPAGE* Find(int address)
    {
        for (int i = 0; i < pages.GetSize(); ++i)
            if (pages[i].nPageAddress == address)
                return pages.GetPtrAt(i);
        return nullptr;
    }
};

// The erased pattern is FF FF FF 00: a program word is 24 bits wide in a 32-bit slot, and the
// fourth byte reads as 0. The index i selects the byte of the slot, so p must point to the start
// of a page. The range includes from and excludes to.
bool IsErased(const BYTE* p, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (p[i] != ((i % 4) == 3 ? 0x00 : 0xFF))
            return false;
    return true;
}

// Gives the file tests a temporary folder and short ways to turn a text into a file and a file
// into an image.
class ImageFilesTest : public ::testing::Test
{
protected:
    coretest::TempDir dir{L"kelmio_images"};
    // Cases in a loop reuse one name, so they rely on the new content replacing the old.
    CString Write(LPCWSTR name, const std::string& content)
    {
        CString path = dir.File(name);
        coretest::WriteAll(path, content);
        return path;
    }
    // The defaults suit a plain HEX file: word addresses 0 to 0xFFFF, pages outside the
    // bootloader, no bus protocol. Pages from 0x10000 upward are dropped unless the caller raises
    // high. The name matters, because its extension picks the reader.
    int Load(Image& img, const std::string& content, LPCWSTR name = L"image.hex", int low = 0,
             int high = 0xFFFF, bool outside = true, int protocol = 0)
    {
        return LoadHexFile(img.pages, Type100(), protocol, Write(name, content), low, high, outside);
    }
};
} // namespace

TEST(ReadHexByte, DigitsOfBothCasesLineEndsBetweenAndStrictEnd)
{
    // end is where the position must stand afterwards: behind the second digit on success, on the
    // offending character or at the end of the text on failure. "0\r\nF" reads 0x0F and ends at 4,
    // as the line end is stepped over; the blank in "1 " is not, so the read stops at 1.
    const struct
    {
        const char* text;
        bool ok;
        int value;
        int end;
    } cases[] = {
        {"A5", true, 0xA5, 2},   {"a5", true, 0xA5, 2}, {"0\r\nF", true, 0x0F, 4}, {"\n\r7e", true, 0x7E, 4},
        {"F", false, 0, 1},      {"", false, 0, 0},     {"G1", false, 0, 0},       {"1 ", false, 0, 1},
        {"1:", false, 0, 1},
    };
    for (const auto& c : cases) {
        int pos = 0;
        // Starts with a value that no case expects, so a success that stores nothing is noticed.
        BYTE v = 0x55;
        EXPECT_EQ(c.ok, ReadHexByte(c.text, (int)strlen(c.text), pos, v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
        EXPECT_EQ(c.end, pos) << c.text;
    }
}

TEST(GetHexPage, RoundsDownFindsExistingAndRefusesTheTop)
{
    Image img;
    DATAPAGE* a = GetHexPage(0x5C10, img.pages);
    ASSERT_NE(nullptr, a);
    // A page covers 0x400 words, so 0x5C10 rounds down to 0x5C00. With two bytes a word that makes
    // 2048 bytes.
    EXPECT_EQ(0x5C00, a->nPageAddress);
    EXPECT_EQ(2048, a->nSize);
    EXPECT_EQ(0, a->nFlag);
    EXPECT_TRUE(IsErased(a->pBuffer, 0, 2048));
    // 0x5FFF is the last word of the same page. The same pointer shows that the existing page was
    // found and no second one appended; 0x6000 then begins the next page.
    EXPECT_EQ(a, GetHexPage(0x5FFF, img.pages));
    EXPECT_EQ(0x6000, GetHexPage(0x6000, img.pages)->nPageAddress);
    EXPECT_EQ(nullptr, GetHexPage(0xFFFFFF, img.pages));
    // Still two pages: the refused address appended nothing.
    EXPECT_EQ(2, img.pages.GetSize());
}

TEST_F(ImageFilesTest, RecordAcrossAPageBorderAndAtAnOddAddressFillsThePagesExactly)
{
    Image img;
    // byte address 0xB7FC is word 0x5BFE: 4 bytes end page 0x5800, 4 begin 0x5C00
    std::string hex = Rec(0, 0xB7FC, Bytes(8, 1)) + Rec(0, 0xC001, {0xEE}) + kEnd;
    ASSERT_EQ(3, Load(img, hex));
    EXPECT_TRUE(GetHexFileError().IsEmpty());
    EXPECT_EQ(std::vector<int>({0x5800, 0x5C00, 0x6000}), img.Addresses());
    const DATAPAGE* p1 = img.Find(0x5800);
    const DATAPAGE* p2 = img.Find(0x5C00);
    const DATAPAGE* p3 = img.Find(0x6000);
    EXPECT_TRUE(IsErased(p1->pBuffer, 0, 2044));
    EXPECT_EQ(std::vector<BYTE>({1, 2, 3, 4}), std::vector<BYTE>(p1->pBuffer + 2044, p1->pBuffer + 2048));
    EXPECT_EQ(std::vector<BYTE>({5, 6, 7, 8}), std::vector<BYTE>(p2->pBuffer, p2->pBuffer + 4));
    // Behind the four bytes written the page keeps its erased pattern, as it does in front of them
    // on the page before.
    EXPECT_TRUE(IsErased(p2->pBuffer, 4, 2048));
    // byte 0xC001 is the odd byte of word 0x6000
    EXPECT_EQ(std::vector<BYTE>({0xFF, 0xEE, 0xFF, 0x00}), std::vector<BYTE>(p3->pBuffer, p3->pBuffer + 4));
}

TEST_F(ImageFilesTest, BootloaderPagesAreKeptOnlyOnRequest)
{
    // The byte addresses halve to the words 0x400, 0x1200 and 0x5C00. The first two lie in the
    // bootloader range, on its first page and on its last one, 0x1000 to 0x13FF; the third lies
    // outside. Each load must therefore keep what the other drops.
    std::string hex = Rec(0, 0x0800, Bytes(4, 1)) + Rec(0, 0x2400, Bytes(4, 1)) + Rec(0, 0xB800, Bytes(4, 1)) + kEnd;
    Image outside, boot;
    EXPECT_EQ(1, Load(outside, hex));
    EXPECT_EQ(std::vector<int>({0x5C00}), outside.Addresses());
    EXPECT_EQ(2, Load(boot, hex, L"image.hex", 0, 0xFFFF, false));
    EXPECT_EQ(std::vector<int>({0x400, 0x1000}), boot.Addresses());
}

TEST_F(ImageFilesTest, CompiledLogicRangeFollowsTheBusProtocol)
{
    std::string hex;
    // Two ranges are probed at their edges: the page before the first, the first, the last and the
    // page after the last. These are 0x4C00 to 0x9400 and 0x10400 to 0x14000.
    for (int word : {0x4800, 0x4C00, 0x9400, 0x9800, 0x10000, 0x10400, 0x14000, 0x14400}) {
        int byte = word * 2;
        // The type 4 record carries the upper 16 bits of the byte address and the data record the
        // lower 16. Word 0x10400 is byte 0x20800, so the base is 0x0002 and the offset 0x0800.
        hex += Rec(4, 0, {(byte >> 24) & 0xFF, (byte >> 16) & 0xFF}) + Rec(0, byte & 0xFFFF, {1, 2, 3, 0});
    }
    hex += kEnd;
    // Protocols 1 and 2 share the upper range; 0 and 3, which name neither bus, fall back to the
    // lower one.
    const struct
    {
        int protocol;
        std::vector<int> pages;
    } cases[] = {
        {0, {0x4C00, 0x9400}},  {3, {0x4C00, 0x9400}},
        {1, {0x10400, 0x14000}}, {2, {0x10400, 0x14000}},
    };
    for (const auto& c : cases) {
        Image img;
        // the caller's range does not count for KMW
        EXPECT_EQ((int)c.pages.size(), Load(img, hex, L"logic.KmW", 0, 0, true, c.protocol)) << c.protocol;
        EXPECT_EQ(c.pages, img.Addresses()) << c.protocol;
    }
    Image osw;
    // The same records under another extension obey the caller's range instead, with both ends
    // included: 0x9400 and 0x14400 drop out, 0x9800 and 0x14000 stay.
    EXPECT_EQ(4, Load(osw, hex, L"os.osw", 0x9800, 0x14000, true));
    EXPECT_EQ(std::vector<int>({0x9800, 0x10000, 0x10400, 0x14000}), osw.Addresses());
}

TEST_F(ImageFilesTest, SegmentAndLinearBasesReplaceEachOther)
{
    // segment 0x1000 -> byte 0x10000 + offset; a segment record wraps in its
    // 64 KB window; a linear record after it drops the segment base.
    std::string hex = Rec(2, 0, {0x10, 0x00}) + Rec(0, 0xFFFE, {0xA1, 0xA2, 0xA3, 0xA4}) +
                      Rec(4, 0, {0x00, 0x00}) + Rec(0, 0xB800, {0xB1}) + kEnd;
    Image img;
    ASSERT_EQ(3, Load(img, hex, L"x.hex", 0, 0x3FFFF)) << (LPCTSTR)GetHexFileError();
    // bytes 0x1FFFE, 0x1FFFF, then wrapped to 0x10000, 0x10001
    const DATAPAGE* top = img.Find(0xFC00);
    // Without the wrap the third byte would go to byte 0x20000, which is page 0x10000, and this
    // page would be missing.
    const DATAPAGE* low = img.Find(0x8000);
    // Byte 0xB800 with base 0 is word 0x5C00. Had the segment base stayed in force, the byte would
    // be 0x1B800 and the page 0xDC00.
    const DATAPAGE* lin = img.Find(0x5C00);
    ASSERT_TRUE(top && low && lin);
    EXPECT_EQ(0xA1, top->pBuffer[2046]);
    EXPECT_EQ(0xA2, top->pBuffer[2047]);
    EXPECT_EQ(0xA3, low->pBuffer[0]);
    EXPECT_EQ(0xA4, low->pBuffer[1]);
    EXPECT_EQ(0xB1, lin->pBuffer[0]);
}

TEST_F(ImageFilesTest, RefusedFilesLeaveAnEmptyImageAndNameTheLine)
{
    std::string good = Rec(0, 0xB800, Bytes(16, 0)) + Rec(0, 0xB810, Bytes(16, 16));
    const struct
    {
        std::string hex;
        int line;
        const wchar_t* reason;
    } cases[] = {
        {"", 1, L"Endesatz"},
        {"\r\n\r\n", 3, L"Endesatz"},
        {good, 3, L"Endesatz"},
        {good + ":0000000", 3, L"0x01 Unerwartetes"},
        {good + ":02000004", 3, L"0x02 Unerwartetes"},
        {good + ":0200000400", 3, L"0x02 Unerwartetes"},
        {good + ":0000000\r\n" + kEnd, 3, L"0x01 Unerwartetes"},
        {":0100000000\r\n" + kEnd, 1, L"0x03 Unerwartetes"},
        {good + " " + kEnd, 3, L"Startwert"},
        {Rec(0, 0xB800, {1}).substr(0, 13) + "x\r\n" + kEnd, 1, L"Zeichen"},
        {":01B80000G1\r\n" + kEnd, 1, L"Zeichen"},
        {good + Rec(0, 0xB80F, {1}) + kEnd, 3, L"Überlappende"},
        {good + Rec(4, 0, {0x00, 0x08}) + Rec(0, 0, {1}) + kEnd, 4, L"außerhalb"},
        {good + Rec(7, 0, {}) + kEnd, 3, L"Satztyp"},
        {good + Rec(4, 0, {0x00}) + kEnd, 3, L"Satzlänge"},
        {good + Rec(1, 0, {0}) , 3, L"Satzlänge"},
        {":01B8000001FF\r\n" + kEnd, 1, L"Checksummen"},
    };
    for (const auto& c : cases) {
        Image img;
        // A refused HEX file returns 0, the same as a file without pages; what tells them apart is
        // the error text. The value -1 belongs to the page text.
        EXPECT_EQ(0, Load(img, c.hex)) << c.hex;
        EXPECT_EQ(0, img.pages.GetSize());
        EXPECT_EQ(c.line, GetHexFileErrorLine()) << c.hex;
        // Looks for a part of the message, so the rest of its wording may change without breaking
        // the case.
        EXPECT_NE(-1, GetHexFileError().Find(c.reason)) << c.hex << " -> " << (LPCTSTR)GetHexFileError();
    }
    // a good file afterwards clears the reason
    Image img;
    EXPECT_EQ(1, Load(img, good + kEnd));
    EXPECT_TRUE(GetHexFileError().IsEmpty());
}

TEST_F(ImageFilesTest, StartAddressRecordsAndLongRecordsAreRead)
{
    // The start address records (types 3 and 5) must be accepted but add no page, hence the count
    // of 1. 255 bytes is the longest data a record can carry.
    std::string hex = Rec(3, 0, {0, 0, 1, 0}) + Rec(5, 0, {0, 0, 0, 0}) + Rec(0, 0xB800, Bytes(255, 0)) + kEnd;
    Image img;
    EXPECT_EQ(1, Load(img, hex));
    EXPECT_EQ(254, img.Find(0x5C00)->pBuffer[254]);
}

TEST_F(ImageFilesTest, OtherKindsByExtension)
{
    Image img;
    // The content is a valid HEX file that would give page 0x5C00 under the name "can.hex", so the
    // 0 comes from the extension alone. An empty path and a missing file also give 0.
    EXPECT_EQ(0, LoadHexFile(img.pages, Type100(), 0, Write(L"can.cep", Rec(0, 0xB800, {1}) + kEnd), 0, 0xFFFF, true));
    EXPECT_EQ(0, LoadHexFile(img.pages, Type100(), 0, CString(), 0, 0xFFFF, true));
    EXPECT_EQ(0, LoadHexFile(img.pages, Type100(), 0, dir.File(L"missing.hex"), 0, 0xFFFF, true));
    // the EEPROM value list ignores the caller's range
    EXPECT_EQ(1, LoadHexFile(img.pages, Type100(), 0, Write(L"v.SXW", "1\r\n"), 0, 0, true));
    EXPECT_EQ(IMAGE_EEPROM_PAGE, img.pages[0].nPageAddress);
}

TEST_F(ImageFilesTest, EepromValuesTakeTwoOfFourBytesAndStopAtThePageEnd)
{
    // Mixes the line ends CR LF, CR and LF. The empty line stores nothing: 7 follows 258 directly
    // in the next slot.
    std::string text = "258\r\n\r\n7\r513\n";
    // Three values are already there, so counting from 3 makes each further value equal to its
    // slot number. A slot takes 4 bytes, so the page holds 512 values and 512 to 599 must be
    // dropped.
    for (int i = 3; i < 600; ++i)
        text += std::to_string(i) + "\n";
    Image img;
    ASSERT_EQ(1, LoadEepromValueFile(Write(L"values.sxw", text), img.pages));
    const BYTE* p = img.pages[0].pBuffer;
    // The low byte comes first: 258 is 0x0102 and is stored as 02 01, 513 is 0x0201 and is stored
    // as 01 02. The other two bytes of a slot are FF FF, unlike the erased pattern of program
    // memory, whose fourth byte is 00.
    EXPECT_EQ(std::vector<BYTE>({0x02, 0x01, 0xFF, 0xFF, 0x07, 0x00, 0xFF, 0xFF, 0x01, 0x02}),
              std::vector<BYTE>(p, p + 10));
    // value 511 (the 512th) is the last stored
    EXPECT_EQ(511 & 0xFF, p[2044]);
    EXPECT_EQ(511 >> 8, p[2045]);
    EXPECT_EQ(0xFF, p[2047]);
    Image none;
    EXPECT_EQ(0, LoadEepromValueFile(dir.File(L"none.sxw"), none.pages));
}

TEST_F(ImageFilesTest, PageTextWrittenAndReadBackIsEqual)
{
    Image img;
    for (int address : {0x5C00, 0xA400, 0x10400}) {
        DATAPAGE* p = GetHexPage(address, img.pages);
        for (int i = 0; i < p->nSize; ++i)
            p->pBuffer[i] = (BYTE)(i * 7 + address);
    }
    // One file without a header but with "EOF", one with a header and without "EOF": both must
    // give back the same pages.
    const struct
    {
        const wchar_t* header;
        bool eof;
    } cases[] = {{L"", true}, {L"PROJECT  : Demo\r\nTIMESTAMP: 12\r\nPROG_ID  : 0xFE", false}};
    for (const auto& c : cases) {
        CString path = dir.File(L"pages.qhx");
        ASSERT_TRUE(WritePageTextFile(path, img.pages, c.header, c.eof));
        Image back;
        ASSERT_EQ(3, LoadPageTextFile(path, back.pages));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(img.pages[i].nPageAddress, back.pages[i].nPageAddress);
            // Must stop the test on a wrong size, because the comparison below reads 2048 bytes.
            ASSERT_EQ(2048, back.pages[i].nSize);
            EXPECT_EQ(0, memcmp(img.pages[i].pBuffer, back.pages[i].pBuffer, 2048)) << i;
        }
        Image viaLoader;
        // The range 0 to 0 would drop all three pages of a HEX file; it has no effect on a page
        // text.
        EXPECT_EQ(3, LoadHexFile(viaLoader.pages, Type100(), 0, path, 0, 0, true));
    }
    // the text itself: address line, first words high byte first
    std::string text = coretest::ReadAll(dir.File(L"pages.qhx"));
    // The file is the one of the last case, with its header. The page begins with the bytes 00 07
    // 0E 15, which appear as 0x0700 0x150E since a word is written with its high byte first.
    EXPECT_EQ(0u, text.find("PROJECT  : Demo\r\nTIMESTAMP: 12\r\nPROG_ID  : 0xFE\r\n\r\nPAGE: 0x005c00\r\n0x0700 0x150E "));
    EXPECT_EQ(std::string::npos, text.find("EOF"));
}

TEST_F(ImageFilesTest, PageTextBlocksMustHoldExactlyOnePage)
{
    // an erased page: words 0xFFFF and 0x00FF in turn
    std::string dataLine;
    for (int w = 0; w < 16; ++w)
        dataLine += std::string(w ? " " : "") + (w % 2 ? "0x00FF" : "0xFFFF");
    std::string head = "PAGE: 0x005c00\r\n";
    std::string lines;
    // 63 lines of 16 words, one short of a block, so that each case decides what the 64th line
    // looks like.
    for (int i = 0; i < 63; ++i)
        lines += dataLine + "\r\n";
    const struct
    {
        std::string text;
        int result;
    } cases[] = {
        {head + lines, -1},                                        // 63 lines at the end
        {head + lines + dataLine + " 0x0001\r\n\r\nEOF\r\n", -1},   // a line of 17 words
        {head + lines + "0x1\r\n", -1},                             // too few words
        {head + lines + dataLine + "\r\n", 1},                      // no EOF: read to the end
        {head + lines + dataLine + "\r\nEOF\r\nPAGE: 0x1\r\n", 1},  // nothing after EOF
        {"PAGE: 0xabcdef\r\n" + lines + dataLine, 1},
        {"", 0},
    };
    for (const auto& c : cases) {
        Image img;
        EXPECT_EQ(c.result, LoadPageTextFile(Write(L"t.qhx", c.text), img.pages)) << c.text.substr(0, 20);
        if (c.result < 0) {
            EXPECT_EQ(0, img.pages.GetSize());
        }
    }
    Image img;
    LoadPageTextFile(Write(L"t.qhx", "PAGE: 0xabcdef\r\n" + lines + dataLine), img.pages);
    // The address is cut to 19 bits: 0xABCDEF becomes 0x3CDEF. It is not rounded down to a page
    // start as GetHexPage would do.
    EXPECT_EQ(0xabcdef & 0x7FFFF, img.pages[0].nPageAddress);
    // two blanks in a row give an empty word, read as 0, as the 1024th
    Image gap;
    // Cuts the last word with its blank (7 characters) and adds two blanks. After 15 words the
    // first blank separates, the empty word counts as the 16th, and the second blank merely ends
    // the line.
    std::string gapLine = dataLine.substr(0, dataLine.size() - 7) + "  ";
    ASSERT_EQ(1, LoadPageTextFile(Write(L"g.qhx", head + lines + gapLine), gap.pages));
    EXPECT_EQ(0x00, gap.pages[0].pBuffer[2046]);
    EXPECT_EQ(0x00, gap.pages[0].pBuffer[2047]);
    // Replaces one word by an empty word and 0x1234. That makes 17 words in the line and 1025 in
    // the block, so the text is refused.
    std::string gap2 = dataLine.substr(0, dataLine.rfind(' ')) + "  0x1234";
    EXPECT_EQ(-1, LoadPageTextFile(Write(L"g.qhx", head + lines + gap2), gap.pages));
    // Replaces the last two words instead, so the line holds 14 words, the empty one and 0x1234,
    // which is 16 again. The empty word lands at bytes 2044 and 2045, and 0x1234 follows with its
    // low byte first.
    std::string gap3 = dataLine.substr(0, dataLine.rfind(' ', dataLine.rfind(' ') - 1)) + "  0x1234";
    ASSERT_EQ(1, LoadPageTextFile(Write(L"g.qhx", head + lines + gap3), gap.pages));
    EXPECT_EQ(0x00, gap.pages[0].pBuffer[2044]);
    EXPECT_EQ(0x00, gap.pages[0].pBuffer[2045]);
    EXPECT_EQ(0x34, gap.pages[0].pBuffer[2046]);
    EXPECT_EQ(0x12, gap.pages[0].pBuffer[2047]);
}

namespace
{
// Narrows character by character, which is right for ASCII such as the page blocks; use Utf8 for
// other text.
std::string W8(const CString& ascii)
{
    std::string s;
    for (int i = 0; i < ascii.GetLength(); ++i)
        s.push_back((char)ascii[i]);
    return s;
}

// Makes texts printable in failure messages. The first call measures and the second fills. The
// length is passed explicitly, so no terminator is counted, and an empty text gives 0 and skips
// the second call.
std::string Utf8(const CString& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string bytes((size_t)(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

// Two pages as the page export writes them, one line an element: "PAGE:"
// at lines 1 and 67, the data at 2-65 and 68-131, "EOF" at line 133.
std::vector<std::string> PageExportLines()
{
    Image img;
    for (int address : {0x5C00, 0xA400}) {
        DATAPAGE* p = GetHexPage(address, img.pages);
        for (int i = 0; i < p->nSize; ++i)
            p->pBuffer[i] = (BYTE)(i * 5 + 3 + address);
    }
    std::string text;
    for (int i = 0; i < img.pages.GetSize(); ++i)
        text += W8(FormatPageTextBlock(img.pages[i], img.pages[i].nPageAddress));
    text += "EOF\r\n";
    std::vector<std::string> lines;
    // Every line ends in CR LF, so the search succeeds until the text is used up. Empty lines are
    // kept as elements, since the line numbers of the tests count them: a block is 1 + 64 + 1 = 66
    // lines, and two blocks with "EOF" make 133.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The reverse of the splitting in PageExportLines. The last line gets its CR LF too, so a
// shortened list gives a file that ends after a complete line.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// The line (from 1) with its word k (from 0) replaced.
void SetWord(std::vector<std::string>& lines, int line, int k, const std::string& word)
{
    std::string& l = lines[(size_t)line - 1];
    // Steps over k blanks to reach the word. The line must hold more than k words: a failed find
    // returns npos, and adding 1 wraps that to 0, the start of the line.
    size_t at = 0;
    for (int i = 0; i < k; ++i)
        at = l.find(' ', at) + 1;
    size_t end = l.find(' ', at);
    l.replace(at, (end == std::string::npos ? l.size() : end) - at, word);
}
} // namespace

TEST_F(ImageFilesTest, DamagedPageTextsAreRefusedWithTheirLine)
{
    using Lines = std::vector<std::string>;
    const struct
    {
        const char* what;
        std::function<void(Lines&)> damage;
        int line;
        const wchar_t* reason;
    } cases[] = {
        {"a word of five digits", [](Lines& l) { SetWord(l, 3, 4, "0x12345"); }, 3, L"Ungültiges Datenwort"},
        {"a word of non-hex digits", [](Lines& l) { SetWord(l, 70, 15, "0xZZZZ"); }, 70, L"Ungültiges Datenwort"},
        {"a word of three digits", [](Lines& l) { SetWord(l, 65, 0, "0x123"); }, 65, L"Ungültiges Datenwort"},
        {"a word without 0x", [](Lines& l) { SetWord(l, 2, 1, "001234"); }, 2, L"Ungültiges Datenwort"},
        {"a word with a sign", [](Lines& l) { SetWord(l, 4, 2, "-0x123"); }, 4, L"Ungültiges Datenwort"},
        {"a tab between words", [](Lines& l) { l[4].replace(l[4].find(' '), 1, "\t"); }, 5, L"Ungültiges Datenwort"},
        {"a leading blank", [](Lines& l) { l[6] = " " + l[6]; }, 65, L"Mehr als 1024 Datenworte"},
        {"a line of 17 words", [](Lines& l) { l[9] += " 0x0001"; }, 65, L"Mehr als 1024 Datenworte"},
        {"a line of 15 words", [](Lines& l) { l[80] = l[80].substr(0, l[80].rfind(' ')); }, 67,
         L"Weniger als 1024 Datenworte"},
        {"EOF inside a block", [](Lines& l) { l[29] = "EOF"; }, 30, L"Ungültiges Datenwort"},
        {"a file cut after a line", [](Lines& l) { l.resize(100); }, 67, L"Unerwartetes Dateiende"},
        {"a file cut inside a word", [](Lines& l) { l.resize(100); l[99] = l[99].substr(0, 40); }, 100,
         L"Ungültiges Datenwort"},
        {"the first PAGE line lost", [](Lines& l) { l.erase(l.begin()); }, 1, L"Datenzeile ohne PAGE-Zeile"},
        {"the second PAGE line misspelt", [](Lines& l) { l[66] = "PAGF: 0x00a400"; }, 67,
         L"Zeile außerhalb eines Seitenblocks"},
        {"a data line lost", [](Lines& l) { l.erase(l.begin() + 29); }, 1, L"Weniger als 1024 Datenworte"},
        {"a 65th data line", [](Lines& l) { l.insert(l.begin() + 65, l[64]); }, 66,
         L"Zeile außerhalb eines Seitenblocks"},
        {"text between the blocks", [](Lines& l) { l[65] = "Seite 2"; }, 66, L"Zeile außerhalb eines Seitenblocks"},
        {"text before EOF", [](Lines& l) { l[131] = ";"; }, 132, L"Zeile außerhalb eines Seitenblocks"},
        {"a non-hex address", [](Lines& l) { l[0] = "PAGE: 0xZZZZ"; }, 1, L"Ungültige Seitenadresse"},
        {"no address", [](Lines& l) { l[66] = "PAGE:"; }, 67, L"Ungültige Seitenadresse"},
        {"an address of nine digits", [](Lines& l) { l[0] = "PAGE: 0x000005c00"; }, 1, L"Ungültige Seitenadresse"},
        {"two addresses", [](Lines& l) { l[0] = "PAGE: 0x5c00 0x6000"; }, 1, L"Ungültige Seitenadresse"},
    };
    const Lines good = PageExportLines();
    // The line numbers of all cases rest on this layout, so a changed block format stops the test
    // here.
    ASSERT_EQ(133u, good.size());
    for (const auto& c : cases) {
        // Each case damages its own copy, so that faults do not add up.
        Lines lines = good;
        c.damage(lines);
        CString path = Write(L"damaged.qhx", Joined(lines));
        Image img;
        EXPECT_EQ(-1, LoadPageTextFile(path, img.pages)) << c.what;
        EXPECT_EQ(0, img.pages.GetSize()) << c.what;
        EXPECT_EQ(c.line, GetHexFileErrorLine()) << c.what << ": " << (LPCTSTR)GetHexFileError();
        // Position 0 means that the message begins with the line, the same number that
        // GetHexFileErrorLine returns.
        EXPECT_EQ(0, GetHexFileError().Find(CStringHelper::Format(L"Zeile %d: ", c.line))) << c.what;
        EXPECT_NE(-1, GetHexFileError().Find(c.reason)) << c.what << ": " << (LPCTSTR)GetHexFileError();
        // through the loader of every kind, as the flashing commands read
        Image viaLoader;
        // The loader must pass on the -1 and the error line of the page text reader, not turn them
        // into the 0 of an empty image.
        EXPECT_EQ(-1, LoadHexFile(viaLoader.pages, Type100(), 0, path, 0, 0xFFFF, true)) << c.what;
        EXPECT_EQ(0, viaLoader.pages.GetSize()) << c.what;
        EXPECT_EQ(c.line, GetHexFileErrorLine()) << c.what;
    }

    // Good files read as before, with what a hand may have changed: words in
    // lower case or with "0X", a blank at a line's end, an address without
    // "0x" and blanks around it. The reason of a refusal goes with it.
    Lines lines = good;
    SetWord(lines, 2, 0, "0xabcd");
    SetWord(lines, 2, 1, "0XEF01");
    lines[2] += " ";
    lines[66] = "PAGE:   a400 ";
    Image img;
    ASSERT_EQ(2, LoadPageTextFile(Write(L"good.qhx", Joined(lines)), img.pages));
    EXPECT_TRUE(GetHexFileError().IsEmpty()) << (LPCTSTR)GetHexFileError();
    EXPECT_EQ(0, GetHexFileErrorLine());
    EXPECT_EQ(std::vector<int>({0x5C00, 0xA400}), img.Addresses());
    // The two replaced words, stored low byte first: 0xABCD as CD AB and 0xEF01 as 01 EF. The
    // loops below check that the bytes after them and the second page are unchanged.
    EXPECT_EQ(std::vector<BYTE>({0xCD, 0xAB, 0x01, 0xEF}), std::vector<BYTE>(img.pages[0].pBuffer, img.pages[0].pBuffer + 4));
    for (int i = 4; i < 2048; ++i)
        ASSERT_EQ((BYTE)(i * 5 + 3 + 0x5C00), img.pages[0].pBuffer[i]) << i;
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ((BYTE)(i * 5 + 3 + 0xA400), img.pages[1].pBuffer[i]) << i;
}

// Texts of the project that hold line breaks, "EOF", "PAGE:" or the marks
// of other line formats: the copy keeps each on its header line, and reads
// back into the same pages and the same texts.
TEST_F(ImageFilesTest, PageTextCopyKeepsEveryTextOfTheProject)
{
    Image img;
    for (int address : {0x5C00, 0x9400, 0xA000}) {
        DATAPAGE* p = GetHexPage(address, img.pages);
        for (int i = 0; i < p->nSize; ++i)
            p->pBuffer[i] = (BYTE)(i * 3 + address);
    }
    // Chosen to break the format if written raw: "EOF" or "PAGE:" at the start of a line, each
    // kind of line break, an empty line that would end the header, and backslashes that read like
    // an escape, as in "C:\new\rom\". The empty text and the plain one check that nothing is
    // added.
    const wchar_t* texts[] = {
        L"EOF",
        L"Serie\r\nEOF\r\nNachtrag",
        L"eins\nEOF\n",
        L"zwei\rEOF\r",
        L"\r\n\r\n",
        L"[Abschnitt]\r\n;Kommentar\r\nSchl\u00fcssel=1",
        L"Version 2\r\nPAGE: 0x001000\r\n0x0000 0x0000",
        L"PROG_ID  : 0x1\r\n\r\nPAGE: 0x000400",
        L"C:\\new\\rom\\",
        L"\\r\\n\\\\",
        L"Ende\\\r\nweiter\\\\\n",
        L"Gr\u00fc\u00dfe \u20ac 1\u00bd \u2013 fertig",
        L"",
    };
    // The same text goes into five fields at once, so a break in any of them shifts the lines
    // after it.
    for (const wchar_t* text : texts) {
        PAGETEXTHEADER h;
        h.project = text;
        h.hasHistory = true;
        h.remarks = text;
        h.date = text;
        h.version = text;
        h.device = text;
        CString path = dir.File(L"CompiledLogic.QHX");
        ASSERT_TRUE(WritePageTextFile(path, img.pages, FormatPageTextHeader(h), false));
        Image back;
        CStringArray header;
        ASSERT_EQ(3, LoadPageTextFile(path, back.pages, &header)) << Utf8(text) << ": " << (LPCTSTR)GetHexFileError();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(img.pages[i].nPageAddress, back.pages[i].nPageAddress);
            EXPECT_EQ(0, memcmp(img.pages[i].pBuffer, back.pages[i].pBuffer, 2048)) << Utf8(text) << " page " << i;
        }
        // A text that spills onto a second line would raise this count. The lines are also indexed
        // below, so a wrong count must stop the test first.
        ASSERT_EQ(11, header.GetSize()) << Utf8(text);
        EXPECT_TRUE(header[0] == L"PROJECT  : " + CString(text)) << Utf8(text) << " -> " << Utf8(header[0]);
        EXPECT_TRUE(header[5] == L"REMARKS  : " + CString(text)) << Utf8(text) << " -> " << Utf8(header[5]);
        EXPECT_TRUE(header[6] == L"DEVICE   : " + CString(text)) << Utf8(text) << " -> " << Utf8(header[6]);
        EXPECT_TRUE(header[2] == L"DATE     : " + CString(text)) << Utf8(text) << " -> " << Utf8(header[2]);
        EXPECT_TRUE(header[3] == L"VERSION  : " + CString(text)) << Utf8(text) << " -> " << Utf8(header[3]);
        // every line of the file is one of the format's
        std::string file = coretest::ReadAll(path);
        // A doubled CR or LF would be a line break of the text that reached the file unescaped.
        // "\nEOF" would be an end mark at the start of a line, and this file is written without
        // one.
        EXPECT_EQ(std::string::npos, file.find("\r\r")) << Utf8(text);
        EXPECT_EQ(std::string::npos, file.find("\n\n")) << Utf8(text);
        EXPECT_EQ(std::string::npos, file.find("\nEOF")) << Utf8(text);
        // 11 header lines, one empty line and three blocks of 66 lines: 210 line ends in all.
        EXPECT_EQ(11u + 1 + 3 * 66, (size_t)std::count(file.begin(), file.end(), '\n')) << Utf8(text);
    }
    // A text without line breaks or backslashes stands as it is.
    EXPECT_TRUE(EscapePageTextLine(L"Pr\u00fcfstand [2]; EOF") == L"Pr\u00fcfstand [2]; EOF");
    // These backslashes stand before "P" and "a", which form no escape, so they are not doubled.
    // Before "r" or "n" they would be.
    EXPECT_TRUE(EscapePageTextLine(L"C:\\Projekte\\a") == L"C:\\Projekte\\a");
}

// Copies written before the texts were kept to their lines: the dialog's
// header (from "PROJECT  : " to "PROG_ID  : ") carries no data whatever its
// remarks hold, so that such a copy reads its pages.
TEST_F(ImageFilesTest, PageTextCopiesOfEarlierVersionsStillRead)
{
    std::vector<std::string> blocks = PageExportLines();
    blocks.pop_back(); // the dialog's copy has no EOF
    // The remarks run over six further lines that look like an end mark, an empty line, a page
    // address and a data word. None of them may take effect before the "PROG_ID  : " line has
    // closed the header.
    const std::string head = "PROJECT  : Demo\r\nTIMESTAMP: 12\r\nDATE     : 16.12.2026\r\nVERSION  : 1.0\r\n"
                             "RELEASED : Ja\r\nREMARKS  : Serie\r\nEOF\r\n\r\n[Teil]\r\n;x\r\nPAGE: 0x1000\r\n"
                             "0x0000\r\nDEVICE   : ECU\r\nDEVICE_ID: 0x05\r\nBAUD_RATE: 250kbits/s\r\n"
                             "PROTOCOLE: STD_CAN\r\nPROG_ID  : 0xFE\r\n\r\n";
    Image img;
    CStringArray header;
    ASSERT_EQ(2, LoadPageTextFile(Write(L"old.qhx", head + Joined(blocks)), img.pages, &header))
        << (LPCTSTR)GetHexFileError();
    // 0x1000 must not appear: the "PAGE:" line inside the remarks is text.
    EXPECT_EQ(std::vector<int>({0x5C00, 0xA400}), img.Addresses());
    // All lines from "PROJECT" to "PROG_ID", with the empty line inside the remarks; the empty
    // line that ends the header is not counted.
    EXPECT_EQ(17, header.GetSize());
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ((BYTE)(i * 5 + 3 + 0xA400), img.pages[1].pBuffer[i]) << i;
    // Without the dialog's first line the same text is a header of no
    // format: its "EOF" ends the file.
    Image plain;
    // The result is 0 and not -1: the text ends properly before any block, so it has no pages but
    // is not damaged.
    EXPECT_EQ(0, LoadPageTextFile(Write(L"old.qhx", head.substr(head.find("\r\n") + 2) + Joined(blocks)), plain.pages));
}

// ---- fixtures written by srec_cat and objcopy (see make_hex_fixtures.py) ----

namespace
{
// Empty when the variable is not set; the tests then skip themselves instead of failing.
CString FixtureDir()
{
    wchar_t buf[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_HEX_FIXTURES", buf, MAX_PATH))
        return CString();
    return CString(buf);
}

// Drops empty lines, unlike PageExportLines, as the lists hold one entry a line. A CR before the
// LF would stay in the entry, but the callers parse with >>, which treats it as white space.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        if (!l.empty())
            out.push_back(l);
    return out;
}
} // namespace

TEST(HexFixtures, ToolImagesReadIntoTheExpectedPages)
{
    CString dir = FixtureDir();
    if (dir.IsEmpty())
        GTEST_SKIP() << "KELMIO_HEX_FIXTURES not set (the ctest case HexFixtures.Make sets it)";
    std::vector<std::string> manifest = Lines(coretest::ReadAll(dir + L"\\manifest.txt"));
    ASSERT_EQ(3u, manifest.size());
    for (const std::string& entry : manifest) {
        std::istringstream in(entry);
        std::string hexName, part;
        in >> hexName;
        // expected pages from the blobs alone
        std::map<int, std::vector<BYTE>> want;
        while (in >> part) {
            size_t at = part.find('@');
            std::string blob = coretest::ReadAll(dir + L"\\" + CString(part.substr(0, at).c_str()));
            unsigned long address = std::stoul(part.substr(at + 1), nullptr, 16);
            for (size_t i = 0; i < blob.size(); ++i) {
                unsigned long byte = address + i;
                // Halves the byte address and clears the low 10 bits: byte 0xC001 is on page
                // 0x6000. A page start is a multiple of 2048 bytes, so byte % 2048 is the offset
                // in the page, here 1.
                int page = (int)((byte >> 1) & ~0x3FFul);
                auto it = want.find(page);
                if (it == want.end()) {
                    std::vector<BYTE> erased(2048);
                    for (int k = 0; k < 2048; ++k)
                        erased[k] = (k % 4 == 3) ? 0x00 : 0xFF;
                    it = want.emplace(page, erased).first;
                }
                it->second[byte % 2048] = (BYTE)blob[i];
            }
        }
        // Both halves of the filter are read from the same file: a page must turn up in the load
        // that matches its side and be absent from the other.
        for (bool outside : {true, false}) {
            Image img;
            // The upper bound is set so high that the caller's range drops nothing.
            int n = LoadHexFile(img.pages, Type100(), 0, dir + L"\\" + CString(hexName.c_str()), 0, 0x7FFFFFFF,
                                outside);
            EXPECT_TRUE(GetHexFileError().IsEmpty()) << hexName << ": " << (LPCTSTR)GetHexFileError();
            std::map<int, std::vector<BYTE>> expected;
            for (auto& w : want) {
                // The bounds are written out rather than taken from the macros, so that a change
                // of the macros is noticed here.
                bool boot = w.first >= 0x400 && w.first <= 0x13FF;
                if (boot != outside)
                    expected.insert(w);
            }
            // Equal counts here and a match for each loaded page below together show that no page
            // is missing and none is extra.
            ASSERT_EQ((int)expected.size(), n) << hexName;
            for (int i = 0; i < img.pages.GetSize(); ++i) {
                const DATAPAGE& p = img.pages[i];
                auto it = expected.find(p.nPageAddress);
                ASSERT_NE(expected.end(), it) << hexName << " page " << std::hex << p.nPageAddress;
                ASSERT_EQ(2048, p.nSize);
                for (int k = 0; k < 2048; ++k)
                    ASSERT_EQ(it->second[k], p.pBuffer[k])
                        << hexName << " page " << std::hex << p.nPageAddress << " offset " << k;
            }
        }
    }
}

TEST(HexFixtures, DamagedImagesAreRefusedWithTheirLine)
{
    CString dir = FixtureDir();
    if (dir.IsEmpty())
        GTEST_SKIP() << "KELMIO_HEX_FIXTURES not set (the ctest case HexFixtures.Make sets it)";
    std::vector<std::string> cases = Lines(coretest::ReadAll(dir + L"\\damaged.txt"));
    ASSERT_GE(cases.size(), 8u);
    for (const std::string& entry : cases) {
        std::istringstream in(entry);
        std::string name, word;
        int line = 0;
        in >> name >> line >> word;
        CString reason;
        {
            // The list is UTF-8 and the reasons contain umlauts, so the word is converted before
            // the search. The length -1 makes n include the terminator, at which c_str() then ends
            // the text.
            int n = MultiByteToWideChar(CP_UTF8, 0, word.c_str(), -1, nullptr, 0);
            std::wstring w((size_t)n, L'\0');
            MultiByteToWideChar(CP_UTF8, 0, word.c_str(), -1, &w[0], n);
            reason = w.c_str();
        }
        Image img;
        EXPECT_EQ(0, LoadHexFile(img.pages, Type100(), 0, dir + L"\\" + CString(name.c_str()), 0, 0x7FFFFFFF, true))
            << name;
        EXPECT_EQ(0, img.pages.GetSize()) << name;
        EXPECT_EQ(line, GetHexFileErrorLine()) << name << ": " << (LPCTSTR)GetHexFileError();
        EXPECT_NE(-1, GetHexFileError().Find(reason)) << name << ": " << (LPCTSTR)GetHexFileError();
    }
}

// A page's words may stand on one long line; a line far longer than a page
// (0.46 MB) is refused after the page is full. The line is walked by
// position (bench/outside_files_bench.cpp measures it).
TEST_F(ImageFilesTest, PageTextOnOneLongLine)
{
    std::string words;
    for (int w = 0; w < 1024; ++w)
        words += std::string(w ? " " : "") + (w == 1023 ? "0x1234" : "0x0102");
    std::string text = "PAGE: 0x005c00\r\n" + words + "\r\n";
    // A block still spans 64 lines: the words are all on the first, and 63 empty ones complete it.
    for (int i = 0; i < 63; ++i)
        text += "\r\n";
    Image one;
    ASSERT_EQ(1, LoadPageTextFile(Write(L"one.qhx", text), one.pages));
    EXPECT_EQ(0x02, one.pages[0].pBuffer[0]);
    EXPECT_EQ(0x01, one.pages[0].pBuffer[1]);
    EXPECT_EQ(0x34, one.pages[0].pBuffer[2046]);
    EXPECT_EQ(0x12, one.pages[0].pBuffer[2047]);

    std::string longLine;
    // At 7 characters a word this gives 65715 words, of which the 1025th is already too many.
    while (longLine.size() < 460000)
        longLine += "0xABCD ";
    Image refused;
    EXPECT_EQ(-1, LoadPageTextFile(Write(L"long.qhx", "PAGE: 0x005c00\r\n" + longLine + "\r\n"), refused.pages));
    EXPECT_EQ(0, refused.pages.GetSize());
}
