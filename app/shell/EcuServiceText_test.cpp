// The service mail's texts and link, and the memory editor's page and
// address arithmetic, its page list and its dump records.
#include "EcuServiceText.h"
#include "XFile.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <vector>

// Checks the mail and memory editor helpers against literal strings and numbers, with no window
// and no unit involved. The mail tests follow a request from its single texts through the body to
// the encoded link. The editor tests go from cell addresses and column widths to the page list and
// then to dump records. The dump tests write real files into the folder that DumpFolder picks, and
// one of them also leaves a list of expected values for a reader outside this program.
TEST(ServiceMail, LinkEncodesEverythingThatCouldChangeItsStructure)
{
    // The receiver keeps its '@', while ':', '&', '?', '#' and '%' in the subject and body become
    // escapes, so the '&' before "Body=" stays the only one in the link. The 'ä' turns into its
    // two UTF-8 bytes, %C3%A4, and the line break into %0D%0A.
    CString link = BuildServiceMailLink(L"service@example.test", L"Kelmio VERSION 2: Service request",
                                        L"Project: A&B?c#d%e \r\nRequest: ä");
    EXPECT_EQ(CString(L"mailto:service@example.test?subject=Kelmio%20VERSION%202%3A%20Service%20request"
                      L"&Body=Project%3A%20A%26B%3Fc%23d%25e%20%0D%0ARequest%3A%20%C3%A4"),
              link);
    // A receiver cannot smuggle in a header of its own.
    EXPECT_EQ(CString(L"mailto:a%3Fcc%3Dx@b?subject=&Body="), BuildServiceMailLink(L"a?cc=x@b", L"", L""));
}

// The ProgID is printed in hexadecimal, so 254 gives 0xFE. The request comes last and keeps its
// line break, which lets everything after its label count as the user's text.
TEST(ServiceMail, BodyHasItsElevenLines)
{
    SERVICEMAILDATA d;
    d.date = L"16.12.2026 13:05";
    WORD version[4] = {2, 8, 0, 1};
    std::copy(version, version + 4, d.appVersion);
    d.windowsVersion = L"Windows 10";
    d.compilerPaths = L"C:\\Microchip\\bin";
    d.projectName = L"Pumpe";
    d.hardwareName = L"KM-1";
    d.progId = 254;
    // An empty value still gets its line: the label's space and the separator's space then stand
    // side by side before the line break.
    d.baudText = L"";
    d.interfaceText = L"CAN";
    d.protocolText = L"SAE-J1939";
    d.request = L"eins\r\nzwei";
    EXPECT_EQ(CString(L"Request-date: 16.12.2026 13:05 \r\nApp-Version: 2.8.0.1 \r\nWindows-Version: Windows 10 \r\n"
                      L"Compiler-Path(s): C:\\Microchip\\bin \r\nProject: Pumpe \r\nProject-HW: KM-1 \r\n"
                      L"Prog-ID: 0xFE \r\nBaud:  \r\nInterface: CAN \r\nProtocol: SAE-J1939 \r\n"
                      L"Request: eins\r\nzwei"),
              BuildServiceMailBody(d));
}

TEST(ServiceMail, CompilerPathsAndConfigurationTexts)
{
    EXPECT_EQ(CString(L"C:\\Program Files\\Microchip\\xc16\\v2\\bin"),
              ServiceCompilerPaths(L"C:\\Program Files\\Microchip\\xc16\\v2\\bin;C:\\Windows\\system32"));
    // The search is case-sensitive: "C:\microchip" is dropped, and the two matching parts are
    // joined in their original order.
    EXPECT_EQ(CString(L"D:\\xc16\\bin; E:\\Microchip"), ServiceCompilerPaths(L"D:\\xc16\\bin;C:\\microchip;E:\\Microchip"));
    EXPECT_EQ(CString(), ServiceCompilerPaths(L""));
    // One table serves both lookups because they share the valid values 0 to 2. The neighbours 3
    // and -1 must give the fallback text in both.
    const struct { int value; const wchar_t* iface; const wchar_t* proto; } rows[] = {
        {0, L"Serial", L"CAN"}, {1, L"Linkpod", L"CANOpen"}, {2, L"CAN", L"SAE-J1939"}, {3, L"Unspecific", L"Unspecific"},
        {-1, L"Unspecific", L"Unspecific"}};
    for (const auto& r : rows) {
        EXPECT_EQ(CString(r.iface), ServiceInterfaceText(r.value)) << r.value;
        EXPECT_EQ(CString(r.proto), ServiceProtocolText(r.value)) << r.value;
    }
}

TEST(MemoryEditorText, ClickedCellAddress)
{
    // Line and column count from 1 and a line spans eight addresses: 0x15000 + (2 - 1) * 8 + (3 -
    // 1) = 0x1500A.
    EXPECT_EQ(CString(L"0x0001500A"), MemEdAddressText(MemEdCellAddress(0x15000, 2, 3)));
    EXPECT_EQ(CString(L"0x980A"), MemEdAddressText(MemEdCellAddress(0x9800, 2, 3)));
    EXPECT_EQ(CString(L"0xFFFF"), MemEdAddressText(0xFFFF));
    EXPECT_EQ(CString(L"0x00010000"), MemEdAddressText(0x10000));
    // The last line starts (128 - 1) * 8 = 0x3F8 above the page. In the next check 0x9A10 lies
    // inside a page and is first rounded down to a multiple of 0x400, which gives 0x9800.
    EXPECT_EQ(0x9BF8u, MemEdLineAddress(0x9800, 128));
    EXPECT_EQ(0x9800u, MemEdLineAddress(0x9A10, 1));
}

TEST(MemoryEditorText, ValuesByColumn)
{
    EXPECT_EQ(0x34, MemEdEditedValue(L"1234", 2));
    EXPECT_EQ(CString(L"0x34"), MemEdValueText(MemEdEditedValue(L"1234", 2), 2));
    EXPECT_EQ(0x1234, MemEdEditedValue(L"1234", 1));
    // Five typed digits do not fail: the value 0x12345 is cut to the 16 bits that an odd column
    // keeps.
    EXPECT_EQ(0x2345, MemEdEditedValue(L"12345", 7));
    EXPECT_EQ(CString(L"0x00AB"), MemEdValueText(0xAB, 3));
    EXPECT_EQ(CString(L"0xCD"), MemEdValueText(0xABCD, 8));
}

TEST(MemoryEditorText, PageNumbersWithoutInformation)
{
    ECU_INFO info;
    CStringArray entries;
    // Starts as the opposite of the expected result, so the check below proves that the call sets
    // it.
    bool addressMode = true;
    MemEdPageList(info, entries, addressMode);
    EXPECT_FALSE(addressMode);
    ASSERT_EQ(21, (int)entries.GetSize());
    EXPECT_EQ(CString(L"23 (0x5c00)"), entries[0]);
    // A page number times 0x400 is the page's address: 40 * 0x400 = 0xA000. Entry 17 is page 40
    // because the list starts at 23.
    EXPECT_EQ(CString(L"40 (0xa000) CAN-Eprom"), entries[17]);
    EXPECT_EQ(CString(L"43 (0xac00)"), entries[20]);
    EXPECT_EQ(0x5C00, MemEdSelectedPage(entries, 0, false));
    EXPECT_EQ(-1, MemEdSelectedPage(entries, -1, false));
    EXPECT_EQ(17, MemEdEntryOfPage(entries, 0xA000, false));
    // 0x9800 / 0x400 is page 38, and 38 - 23 gives entry 15. The two addresses after it belong to
    // pages 22 and 44, just outside the list at either end.
    EXPECT_EQ(15, MemEdEntryOfPage(entries, 0x9800, false));
    EXPECT_EQ(-1, MemEdEntryOfPage(entries, 0x5800, false));
    EXPECT_EQ(-1, MemEdEntryOfPage(entries, 0xB000, false));
}

TEST(MemoryEditorText, PagesFromTheMemoryMap)
{
    ECU_INFO info;
    info.bValid = info.bReadInfoWords = 1;
    info.nMemoryBanks = 2;
    info.nOsFirst = 0;
    info.nOsLast = 0x7FFF;
    info.nLogicFirst = 0xA000;
    info.nLogicLast = 0xBFFF;
    info.nCanFirst = 0x10000;
    info.nCanLast = 0x103FF;
    info.nCEepromFirst = 0x10400;
    info.nCEepromLast = 0x107FF;
    info.nUEepromFirst = 0x10800;
    info.nUEepromLast = 0x10BFF;
    info.nBootloaderFirst = 0x1F000;
    info.nBootloaderLast = 0x1FFFF;
    CStringArray entries;
    bool addressMode = false;
    MemEdPageList(info, entries, addressMode);
    EXPECT_TRUE(addressMode);
    // Two fixed pages, eight logic pages (0xA000 to 0xBFFF in steps of 0x400) and three EEPROM
    // pages make 13. The OS and bootloader ranges set above add no entry.
    ASSERT_EQ(13, (int)entries.GetSize());
    EXPECT_EQ(CString(L"0x009800  (OS EEP)"), entries[0]);
    EXPECT_EQ(CString(L"0x009c00  (Vandrel EEP)"), entries[1]);
    EXPECT_EQ(CString(L"0x00a000  (Logic)"), entries[2]);
    EXPECT_EQ(CString(L"0x00bc00  (Logic)"), entries[9]);
    EXPECT_EQ(CString(L"0x010000  (CAN EEP)"), entries[10]);
    EXPECT_EQ(CString(L"0x010400  (Calibration EEP)"), entries[11]);
    EXPECT_EQ(CString(L"0x010800  (USER EEP)"), entries[12]);
    EXPECT_EQ(0x10400, MemEdSelectedPage(entries, 11, true));
    EXPECT_EQ(11, MemEdEntryOfPage(entries, 0x10400, true));
    EXPECT_EQ(-1, MemEdEntryOfPage(entries, 0x5C00, true));

    // One bank: the candidates end with the page 0x10000.
    info.nMemoryBanks = 1;
    // The same array is passed again and must be refilled, not extended. The pages 0x10400 and
    // 0x10800 fall away, so 13 entries become 11.
    MemEdPageList(info, entries, addressMode);
    ASSERT_EQ(11, (int)entries.GetSize());
    EXPECT_EQ(CString(L"0x010000  (CAN EEP)"), entries[10]);
    info.nMemoryBanks = 2;

    // A high logic range: the two fixed pages move above 0x10000.
    info.nLogicFirst = 0x18000;
    info.nLogicLast = 0x183FF;
    MemEdPageList(info, entries, addressMode);
    bool sawOs = false, sawVandrel = false;
    for (int i = 0; i < entries.GetSize(); ++i) {
        sawOs |= entries[i] == CString(L"0x015000  (OS EEP)");
        sawVandrel |= entries[i] == CString(L"0x014c00  (Vandrel EEP)");
        EXPECT_NE(CString(L"0x009800  (OS EEP)"), entries[i]);
    }
    EXPECT_TRUE(sawOs);
    EXPECT_TRUE(sawVandrel);
}

TEST(MemoryEditorText, DumpRecordRoundTrip)
{
    // The cells cover zero, all bits set, a value in the low byte alone and one in the high byte
    // alone. A record writes the high byte first, so swapped bytes would show up.
    const WORD cells[8] = {0x1234, 0x0000, 0xFFFF, 0x00AB, 0xCD00, 1, 2, 3};
    std::string record = MemEdDumpRecord(0x9800, cells);
    EXPECT_EQ("0x009800: 0x12 0x34 0x00 0x00 0xff 0xff 0x00 0xab 0xcd 0x00 0x00 0x01 0x00 0x02 0x00 0x03 \r\n",
              record);
    DWORD address = 0;
    WORD back[8] = {};
    ASSERT_TRUE(MemEdParseDumpRecord(CString(record.c_str()), address, back));
    EXPECT_EQ(0x9800u, address);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(cells[j], back[j]) << j;
    // Values missing at the end count as 0; an empty record ends the file.
    WORD shortCells[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Bytes pair up from the left: 0x01 0x02 make the first cell, and the lone 0x03 is the high
    // byte of the second. The array starts with nines to show that the missing cells are really
    // written as 0.
    ASSERT_TRUE(MemEdParseDumpRecord(L"0x015008: 0x01 0x02 0x03", address, shortCells));
    EXPECT_EQ(0x15008u, address);
    EXPECT_EQ(0x0102, shortCells[0]);
    EXPECT_EQ(0x0300, shortCells[1]);
    EXPECT_EQ(0, shortCells[7]);
    EXPECT_FALSE(MemEdParseDumpRecord(L"\r\n", address, shortCells));
}

namespace {

CString DumpFolder()
{
    wchar_t buf[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"KELMIO_DUMP_DIR", buf, MAX_PATH);
    // 0 means that the variable is unset or empty. A result of MAX_PATH or more is the size that
    // would be needed, and the buffer then holds no usable path, so both cases fall back to the
    // temp folder.
    if (n > 0 && n < MAX_PATH)
        return CString(buf);
    GetTempPathW(MAX_PATH, buf);
    return CString(buf);
}

} // namespace

// The dump file written, read again, and (by read_memory_dump.py, when the
// ctest case names the folder) read by a reader of the record form.
TEST(MemoryEditorDump, SaveAndLoadGiveTheSamePage)
{
    std::vector<WORD> cells(MEMED_CELLS, 0);
    // A page uses the first 1024 cells of the buffer, 128 lines of eight. Odd indexes are the even
    // columns, which show just a low byte, so they get values up to 0xFF, while the others use the
    // full 16 bits.
    for (int i = 0; i < 1024; ++i)
        cells[(size_t)i] = (WORD)(i % 2 ? (i * 37) & 0xFF : (i * 4099 + 0x55AA) & 0xFFFF);
    CString folder = DumpFolder();
    CString path = folder + L"\\memory_dump.hex";
    ASSERT_TRUE(MemEdSaveDump(path, 0x15000, cells.data()));
    // Filled with a marker value, so cells that the load leaves alone cannot pass for loaded ones.
    std::vector<WORD> back(MEMED_CELLS, 0xEEEE);
    int address = 0;
    ASSERT_TRUE(MemEdLoadDump(path, address, back.data()));
    EXPECT_EQ(0x15000, address);
    EXPECT_TRUE(std::equal(cells.begin(), cells.begin() + 1024, back.begin()));

    // What the python reader must find.
    FILE* expected = _wfopen(folder + L"\\memory_dump_expected.txt", L"wb");
    ASSERT_NE(nullptr, expected);
    // The list is the page address followed by one cell per line, in hexadecimal without a prefix.
    // The file is opened in binary mode, so the line ends stay a plain "\n".
    fprintf(expected, "15000\n");
    for (int i = 0; i < 1024; ++i)
        fprintf(expected, "%x\n", cells[(size_t)i]);
    fclose(expected);
}

TEST(MemoryEditorDump, WrongRecordCountLeavesAnEmptyPage)
{
    CString path = DumpFolder() + L"\\memory_dump_short.hex";
    CXFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    const WORD cells[8] = {0x1234, 1, 2, 3, 4, 5, 6, 7};
    // One record fewer than a full page has. Addresses advance by 8 per record, matching the eight
    // cells in it.
    for (int i = 0; i < 127; ++i)
        file.WriteString(CString(MemEdDumpRecord(0x9800 + 8 * i, cells).c_str()));
    file.Close();
    std::vector<WORD> back(MEMED_CELLS, 0xEEEE);
    int address = 0;
    EXPECT_FALSE(MemEdLoadDump(path, address, back.data()));
    EXPECT_EQ(0x9800, address) << "the first record's address stays";
    EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](WORD w) { return w == 0; }));
    // A missing file differs from a short one: no first record exists, so the address becomes -1
    // and replaces the 0x9800 of the load before.
    EXPECT_FALSE(MemEdLoadDump(DumpFolder() + L"\\no such dump.hex", address, back.data()));
    EXPECT_EQ(-1, address);
    CXFile::Delete(path);
}

// A line break in any text of the body but the user's request, with what
// would look like a field after it: the body keeps its eleven fields, each
// on its line, and the text stays on its own.
TEST(ServiceMail, LineBreaksInTextsStartNoFieldOfTheirOwn)
{
    struct FIELD
    {
        const char* name;
        // A pointer to member lets one loop put the broken text into a different field on each
        // round. The request has no row, because its line breaks are kept as typed.
        CString SERVICEMAILDATA::*member;
        const wchar_t* key;
    };
    const FIELD fields[] = {
        {"date", &SERVICEMAILDATA::date, L"Request-date: "},
        {"windows", &SERVICEMAILDATA::windowsVersion, L"Windows-Version: "},
        {"compiler", &SERVICEMAILDATA::compilerPaths, L"Compiler-Path(s): "},
        {"project", &SERVICEMAILDATA::projectName, L"Project: "},
        {"hardware", &SERVICEMAILDATA::hardwareName, L"Project-HW: "},
        {"baud", &SERVICEMAILDATA::baudText, L"Baud: "},
        {"interface", &SERVICEMAILDATA::interfaceText, L"Interface: "},
        {"protocol", &SERVICEMAILDATA::protocolText, L"Protocol: "},
    };
    // A "\r\n" pair, a lone "\n" and a lone "\r" must each turn into one space. The last row is a
    // value that consists of nothing else.
    const struct
    {
        const wchar_t* text;
        const wchar_t* line;
    } texts[] = {
        {L"Pumpe\r\nProg-ID: 0x01", L"Pumpe Prog-ID: 0x01"},
        {L"Pumpe\nRequest: x", L"Pumpe Request: x"},
        {L"Pumpe\r[Extra]", L"Pumpe [Extra]"},
        {L"\r\n", L" "},
    };
    for (const FIELD& f : fields)
        for (const auto& t : texts) {
            SERVICEMAILDATA d;
            d.request = L"eins";
            d.*f.member = t.text;
            CString body = BuildServiceMailBody(d);
            SCOPED_TRACE(f.name);
            std::vector<CString> lines;
            // Splits at the body's own separator of three characters, hence end + 3. The rest
            // after the last separator is the request line.
            for (int start = 0;;) {
                int end = body.Find(L" \r\n", start);
                lines.push_back(end < 0 ? body.Mid(start) : body.Mid(start, end - start));
                if (end < 0)
                    break;
                start = end + 3;
            }
            ASSERT_EQ(11u, lines.size()) << body.ToNarrow(CP_UTF8);
            // Catches a line break without the space in front of it, which the split above would
            // leave inside a piece.
            for (const CString& line : lines)
                EXPECT_EQ(-1, line.FindOneOf(L"\r\n")) << line.ToNarrow(CP_UTF8);
            EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), CString(f.key) + t.line))
                << body.ToNarrow(CP_UTF8);
            EXPECT_EQ(CString(L"Request: eins"), lines.back());
        }
}
