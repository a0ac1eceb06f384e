/*
 * Builds the texts of a service mail and does the address, text and file work of a memory page
 * editor, with no window involved. For the mail, single values are flattened to one line, joined
 * into a body and percent-encoded into a mailto link. For the editor, a page list is built in one
 * of two modes, and the same mode flag must go back into the functions that turn a row into an
 * address or an address into a row. Dump files are written and read one record per editor line, so
 * the writer and the parser have to keep to the same format.
 */
#include "EcuServiceText.h"
#include "StringHelper.h"
#include "XFile.h"
#include <algorithm>
#include <cstdio>

CString ServiceInterfaceText(int progInterface)
{
    switch (progInterface) {
    case 0: return L"Serial";
    case 1: return L"Linkpod";
    case 2: return L"CAN";
    default: return L"Unspecific";
    }
}

CString ServiceProtocolText(int canProtocol)
{
    switch (canProtocol) {
    case 0: return L"CAN";
    case 1: return L"CANOpen";
    case 2: return L"SAE-J1939";
    default: return L"Unspecific";
    }
}

// Keeps the parts of a semicolon-separated path list that name one of the two compiler folders.
// From "C:\Tools;C:\Microchip\xc16\bin" the second part remains, and it is added once although
// both names match.
CString ServiceCompilerPaths(const CString& pathValue)
{
    CStringArray parts;
    CStringHelper::UncoilList(parts, pathValue, L";");
    CString result;
    for (int i = 0; i < parts.GetSize(); ++i) {
        const CString& part = parts[i];
        if (part.Find(L"Microchip") < 0 && part.Find(L"xc16") < 0)
            continue;
        if (!result.IsEmpty())
            result += L"; ";
        result += part;
    }
    return result;
}

namespace {
// A value of one body line: a line break in a project or hardware name, a
// path or a setting's text becomes a blank, so that it starts no line (no
// field) of its own.
CString OneLine(CString text)
{
    // The pair is replaced first, so that a Windows line break becomes one blank; after the single
    // replacements it would leave two.
    text.Replace(L"\r\n", L" ");
    text.Replace(L'\r', L' ');
    text.Replace(L'\n', L' ');
    return text;
}
} // namespace

CString BuildServiceMailBody(const SERVICEMAILDATA& data)
{
    // The user's request is the last line and keeps its line breaks.
    SERVICEMAILDATA d = data;
    // The list holds pointers, so the flattened texts land in the copy d and the caller's data
    // stays as it was.
    for (CString* value : {&d.date, &d.windowsVersion, &d.compilerPaths, &d.projectName, &d.hardwareName, &d.baudText,
                           &d.interfaceText, &d.protocolText})
        *value = OneLine(*value);
    const CString lines[] = {
        L"Request-date: " + d.date,
        CStringHelper::Format(L"App-Version: %d.%d.%d.%d", d.appVersion[0], d.appVersion[1], d.appVersion[2],
                              d.appVersion[3]),
        L"Windows-Version: " + d.windowsVersion,
        L"Compiler-Path(s): " + d.compilerPaths,
        L"Project: " + d.projectName,
        L"Project-HW: " + d.hardwareName,
        CStringHelper::Format(L"Prog-ID: 0x%02X", d.progId & 0xFF),
        L"Baud: " + d.baudText,
        L"Interface: " + d.interfaceText,
        L"Protocol: " + d.protocolText,
        L"Request: " + d.request,
    };
    CString body;
    // The separator goes in front of each line but the first, so the body ends with the request
    // itself. The emptiness test works because the first line has at least its label.
    for (const CString& line : lines) {
        if (!body.IsEmpty())
            body += L" \r\n";
        body += line;
    }
    return body;
}

// Encodes the UTF-8 bytes of the text, so one character can give several groups: a blank becomes
// %20, and U+00E4 becomes %C3%A4. An empty text gives an empty result.
CString PercentEncodeMailValue(const CString& text, bool keepAt)
{
    std::string utf8;
    // The first call just measures. As the length is passed explicitly, no terminating null is
    // counted or encoded.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (n > 0) {
        utf8.resize((size_t)n);
        WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &utf8[0], n, nullptr, nullptr);
    }
    CString out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned matters for bytes from 0x80 up: sign-extended, 0xC3 would print as FFFFFFC3
        // instead of C3.
        unsigned char c = (unsigned char)utf8[i];
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || (keepAt && c == '@');
        if (plain)
            out += (wchar_t)c;
        else
            out += CStringHelper::Format(L"%%%02X", c);
    }
    return out;
}

CString BuildServiceMailLink(const CString& receiver, const CString& subject, const CString& body)
{
    // The receiver keeps its @. In subject and body an & becomes %26, so it cannot start a new
    // field of the link.
    return L"mailto:" + PercentEncodeMailValue(receiver, true) + L"?subject=" + PercentEncodeMailValue(subject, false) +
           L"&Body=" + PercentEncodeMailValue(body, false);
}

DWORD MemEdCellAddress(DWORD pageAddress, int line, int column)
{
    return pageAddress + 8 * (DWORD)(line - 1) + (DWORD)(column - 1);
}

DWORD MemEdLineAddress(DWORD pageAddress, int line)
{
    return (pageAddress & ~(DWORD)0x3FF) + 8 * (DWORD)(line - 1);
}

CString MemEdAddressText(DWORD address)
{
    // Four digits up to 0xFFFF, eight above: 0x15000 is shown as 0x00015000.
    return address <= 0xFFFF ? CStringHelper::Format(L"0x%04X", address) : CStringHelper::Format(L"0x%08X", address);
}

// Odd columns show the whole word, even columns its low byte: 0x1234 reads 0x1234 in column 1 and
// 0x34 in column 2.
CString MemEdValueText(WORD cell, int column)
{
    return column % 2 ? CStringHelper::Format(L"0x%04X", cell) : CStringHelper::Format(L"0x%02X", cell & 0xFF);
}

WORD MemEdEditedValue(const CString& text, int column)
{
    ULONGLONG value = CStringHelper::FromHex(text);
    // Follows the same column rule as MemEdValueText and cuts off excess high digits: hex 12345
    // becomes 0x2345 in column 1 and 0x45 in column 2.
    return column % 2 ? (WORD)(value & 0xFFFF) : (WORD)(value & 0xFF);
}

namespace {

bool InRange(DWORD first, DWORD last, DWORD address) { return first <= address && address <= last; }

} // namespace

// Without valid information words the list has one row per page number. With them it has the
// labelled pages by address. addressMode reports which form was built and has to accompany the
// list.
void MemEdPageList(const ECU_INFO& info, CStringArray& entries, bool& addressMode)
{
    entries.RemoveAll();
    addressMode = info.bValid && info.bReadInfoWords;
    if (!addressMode) {
        for (int n = MEMED_FIRST_PAGE_NUMBER; n <= MEMED_LAST_PAGE_NUMBER; ++n) {
            CString entry = CStringHelper::Format(L"%d (0x%.4x)", n, n * 1024);
            if (n == MEMED_CAN_PAGE_NUMBER)
                entry += L" CAN-Eprom";
            entries.Add(entry);
        }
        return;
    }
    // A bank is 64 pages of 0x400, which is 0x10000 addresses. The extra page makes the last one
    // start right after the banks, at 0x20000 for two.
    const DWORD count = info.nMemoryBanks * 64 + 1;
    for (DWORD k = 0; k < count; ++k) {
        DWORD page = k * 0x400;
        if (page < info.nOsLast || InRange(info.nBootloaderFirst, info.nBootloaderLast, page))
            continue;
        CString label;
        // The first match wins, so a page in two ranges takes the earlier label, and the fixed
        // addresses count after the unit's own ranges. A logic start of exactly 0x10000 selects
        // neither fixed pair.
        if (InRange(info.nCEepromFirst, info.nCEepromLast, page))
            label = L"(Calibration EEP)";
        else if (InRange(info.nLogicFirst, info.nLogicLast, page))
            label = L"(Logic)";
        else if (InRange(info.nCanFirst, info.nCanLast, page))
            label = L"(CAN EEP)";
        else if (InRange(info.nUEepromFirst, info.nUEepromLast, page))
            label = L"(USER EEP)";
        else if (info.nLogicFirst < 0x10000 && page == 0x9800)
            label = L"(OS EEP)";
        else if (info.nLogicFirst < 0x10000 && page == 0x9C00)
            label = L"(Vandrel EEP)";
        else if (info.nLogicFirst > 0x10000 && page == 0x15000)
            label = L"(OS EEP)";
        else if (info.nLogicFirst > 0x10000 && page == 0x14C00)
            label = L"(Vandrel EEP)";
        // Unlabelled pages are skipped, so a row number says nothing about the address in this
        // mode.
        if (label.IsEmpty())
            continue;
        // "0x" and six digits make the eight characters that the lookups below cut off with
        // Left(8): 0x9800 is written as 0x009800.
        entries.Add(CStringHelper::Format(L"0x%.6x  ", page) + label);
    }
}

int MemEdSelectedPage(const CStringArray& entries, int index, bool addressMode)
{
    if (index < 0 || index >= entries.GetSize())
        return -1;
    int address = addressMode ? (int)CStringHelper::ToDWord(entries[index].Left(8))
                              : (MEMED_FIRST_PAGE_NUMBER + index) * 1024;
    // Address 0 counts as no selection, like an index outside the list.
    return address == 0 ? -1 : address;
}

int MemEdEntryOfPage(const CStringArray& entries, int pageAddress, bool addressMode)
{
    if (!addressMode) {
        // The division drops the offset, so 0x9810 finds the row of page 38 (0x9800). In address
        // mode the page start has to match exactly.
        int index = pageAddress / 1024 - MEMED_FIRST_PAGE_NUMBER;
        return index >= 0 && index < entries.GetSize() ? index : -1;
    }
    for (int i = (int)entries.GetSize() - 1; i >= 0; --i)
        if ((int)CStringHelper::ToDWord(entries[i].Left(8)) == pageAddress)
            return i;
    return -1;
}

std::string MemEdDumpRecord(DWORD address, const WORD* cells)
{
    char part[32];
    sprintf(part, "0x%.6x: ", (unsigned)address);
    std::string record(part);
    for (int j = 0; j < MEMED_COLUMNS; ++j) {
        // High byte first: the cell 0x1234 becomes "0x12 0x34 ". MemEdParseDumpRecord relies on
        // this order and on the blanks.
        sprintf(part, "0x%.2x 0x%.2x ", (unsigned)(cells[j] >> 8), (unsigned)(cells[j] & 0xFF));
        record += part;
    }
    record += "\r\n";
    return record;
}

// Returns false for a blank line, which MemEdLoadDump takes as the end of the dump. Byte fields
// missing at the end of a record count as 0.
bool MemEdParseDumpRecord(CString record, DWORD& address, WORD* cells)
{
    record.Replace(L"\r", L"");
    record.Replace(L"\n", L"");
    record.Trim();
    if (record.IsEmpty())
        return false;
    address = (DWORD)CStringHelper::FromHex(CStringHelper::GetToken(record, L':'));
    record.Trim();
    for (int j = 0; j < MEMED_COLUMNS; ++j) {
        CString high = CStringHelper::GetToken(record, L' ');
        CString low = CStringHelper::GetToken(record, L' ');
        ULONGLONG h = high.IsEmpty() ? 0 : CStringHelper::FromHex(high);
        ULONGLONG l = low.IsEmpty() ? 0 : CStringHelper::FromHex(low);
        cells[j] = (WORD)(((h << 8) | l) & 0xFFFF);
    }
    return true;
}

bool MemEdSaveDump(const CString& path, DWORD pageAddress, const WORD* cells)
{
    CXFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    for (int i = 1; i <= MEMED_LINES; ++i) {
        std::string record = MemEdDumpRecord(pageAddress + 8 * (DWORD)(i - 1), cells + 8 * (i - 1));
        file.WriteString(CString(record.c_str()));
    }
    file.Close();
    return true;
}

bool MemEdLoadDump(const CString& path, int& pageAddress, WORD* cells)
{
    std::fill(cells, cells + MEMED_CELLS, (WORD)0);
    pageAddress = -1;
    CXFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    int records = 0;
    for (;;) {
        DWORD address = 0;
        WORD line[MEMED_COLUMNS] = {};
        if (!MemEdParseDumpRecord(file.ReadString(), address, line))
            break;
        if (records == 0)
            pageAddress = (int)address;
        // Surplus records are counted but not copied, which keeps the writes inside cells and
        // still lets the count check below refuse the file.
        if (records < MEMED_LINES)
            std::copy(line, line + MEMED_COLUMNS, cells + 8 * records);
        ++records;
    }
    file.Close();
    // A dump that is too short or too long is refused as a whole, and the lines already copied are
    // zeroed again.
    if (records != MEMED_LINES) {
        std::fill(cells, cells + MEMED_CELLS, (WORD)0);
        return false;
    }
    return true;
}
