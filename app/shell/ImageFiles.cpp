/*
 * Turns image files into arrays of flash pages and writes such arrays back as page text.
 * LoadHexFile chooses the reader by file extension: Intel HEX records, EEPROM values or page text;
 * Intel HEX pages are then filtered by address. The HEX reader and the EEPROM reader place their
 * data through GetHexPage, which finds or creates the page of a word address, while the page text
 * reader adds one page per block. Refusals of HEX and page text files leave a line and a reason in
 * two shared variables, which GetHexFileError and GetHexFileErrorLine return until the next load
 * resets them.
 */
#include "ImageFiles.h"
#include "StringHelper.h"
#include "XFile.h"
#include "XMemFile.h"
#include <string.h>
#include <vector>

namespace
{
// Reason of the last refused Intel HEX file. The readers run on one thread
// at a time (the user-interface or the console thread).
CString s_strHexError;
// 0 means that no line is to blame: nothing has failed, or the file could not be read at all.
int s_nHexErrorLine = 0;

// Gives -1 for any other character; callers test for a negative result before they use the digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Line (from 1) of a position: LF, or a CR not followed by LF, ends a line.
int LineOf(const char* p, int n, int pos)
{
    int line = 1;
    for (int i = 0; i < pos && i < n; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
            ++line;
    }
    return line;
}

bool IsBootloaderPage(int address)
{
    return address >= IMAGE_BOOTLOADER_FIRST && address <= IMAGE_BOOTLOADER_LAST;
}

void RemovePage(CDataPageArray& image, int index)
{
    // The buffer is released first, because after RemoveAt the index no longer names this page.
    image[index].Free();
    image.RemoveAt(index);
}

// The strict Intel HEX reader: every record is checked before its data
// count, and a damaged file is refused as a whole with the line of its
// first fault, so that a damaged file is never flashed in part.
class CHexImageReader
{
public:
    // m_Written has two flags per word address. Those of the program memory come first, those of
    // the configuration range follow directly, so the gap between the two ranges takes no room.
    CHexImageReader(const char* text, int length, int pageBytes, CDataPageArray& image)
        : m_pText(text), m_nLength(length), m_nPageBytes(pageBytes), m_Image(image),
          m_Written((size_t)IMAGE_PROGRAM_MEMORY_END * 2 + (IMAGE_CONFIG_END - IMAGE_CONFIG_FIRST) * 2, false)
    {
    }

    // Takes one record per round and succeeds only at a valid end record (type 01); text on later
    // lines is not looked at. Pages stored before a fault stay in the image, and LoadIntelHex
    // frees them.
    bool Read()
    {
        int pos = 0;
        unsigned int base = 0;   // from type 04: upper 16 bits of the address
        unsigned int segment = 0; // from type 02: paragraph base
        // A file without type 02 or 04 records is read as linear from base 0, so its 16-bit
        // offsets are the addresses.
        bool linear = true;
        for (;;) {
            while (pos < m_nLength && (m_pText[pos] == '\r' || m_pText[pos] == '\n'))
                ++pos;
            if (pos >= m_nLength)
                return Fail(pos, L"Fehlender Endesatz in HEX-File.");
            if (m_pText[pos] != ':')
                return Fail(pos, L"Falscher Startwert in HEX-Datei.");
            int start = pos++;
            // Kept for ReadByte, which reports the line where the record starts even if reading
            // has already run into a later line.
            m_nRecordStart = start;
            BYTE count = 0, addrHi = 0, addrLo = 0, type = 0;
            if (!ReadByte(pos, count, L"0x01 Unerwartetes Dateiende in HEX-File."))
                return false;
            if (!ReadByte(pos, addrHi, L"0x01 Unerwartetes Dateiende in HEX-File.") ||
                !ReadByte(pos, addrLo, L"0x01 Unerwartetes Dateiende in HEX-File.") ||
                !ReadByte(pos, type, L"0x01 Unerwartetes Dateiende in HEX-File."))
                return false;
            std::vector<BYTE> data(count);
            for (int i = 0; i < count; ++i)
                if (!ReadByte(pos, data[(size_t)i], L"0x02 Unerwartetes Dateiende in HEX-File."))
                    return false;
            BYTE checksum = 0;
            if (!ReadByte(pos, checksum, L"0x03 Unerwartetes Dateiende in HEX-File."))
                return false;
            // All bytes of a record including the checksum add up to a multiple of 256. For
            // ":00000001FF" the sum is 0x01 + 0xFF = 0x100, whose low byte is 0.
            unsigned int sum = count + addrHi + addrLo + type + checksum;
            for (BYTE b : data)
                sum += b;
            if ((sum & 0xFF) != 0)
                return Fail(start, L"Checksummenfehler in HEX-File.");
            // Only a line end or the next record may follow a record.
            if (pos < m_nLength && m_pText[pos] != '\r' && m_pText[pos] != '\n' && m_pText[pos] != ':')
                return Fail(pos, L"Ungültiges Zeichen in HEX-File.");

            unsigned int offset = ((unsigned int)addrHi << 8) | addrLo;
            switch (type) {
            case 0x00:
                // With offset 0xFFFF and a base of 0x10000, the second byte goes to 0x20000 in
                // linear mode and back to 0x10000 in segment mode.
                for (int i = 0; i < count; ++i) {
                    // A segment address wraps inside its 64 KB window, a
                    // linear one runs on.
                    unsigned int byteAddress = linear ? base + offset + (unsigned int)i
                                                      : segment + ((offset + (unsigned int)i) & 0xFFFF);
                    if (!Store(byteAddress, data[(size_t)i], start))
                        return false;
                }
                break;
            case 0x01:
                if (count != 0)
                    return Fail(start, L"Falsche Satzlänge in HEX-File.");
                return true;
            case 0x02:
            case 0x04:
                if (count != 2)
                    return Fail(start, L"Falsche Satzlänge in HEX-File.");
                // Each of the two kinds replaces the other's base.
                if (type == 0x04) {
                    linear = true;
                    // Data bytes 00 01 give the base 0x10000.
                    base = (((unsigned int)data[0] << 8) | data[1]) << 16;
                    segment = 0;
                } else {
                    linear = false;
                    // Data bytes 10 00 give 0x1000 * 16 = 0x10000.
                    segment = (((unsigned int)data[0] << 8) | data[1]) << 4;
                    base = 0;
                }
                break;
            case 0x03:
            case 0x05:
                // Start addresses mean nothing to a flashed image.
                if (count != 4)
                    return Fail(start, L"Falsche Satzlänge in HEX-File.");
                break;
            default:
                return Fail(start, L"Unbekannter Satztyp in HEX-File.");
            }
        }
    }

private:
    // A record cut short runs into the next record's ':' or the end of the
    // data; both are told as the record's unexpected end, on its line.
    bool ReadByte(int& pos, BYTE& value, const wchar_t* endText)
    {
        // On failure ReadHexByte leaves pos at the character it refused, and the test below
        // depends on that.
        if (ReadHexByte(m_pText, m_nLength, pos, value))
            return true;
        if (pos < m_nLength && m_pText[pos] != ':')
            return Fail(m_nRecordStart, L"Ungültiges Zeichen in HEX-File.");
        return Fail(m_nRecordStart, endText);
    }

    // Two byte addresses make one word address. Data outside the program memory and the
    // configuration range refuses the whole file instead of being dropped.
    bool Store(unsigned int byteAddress, BYTE value, int recordStart)
    {
        unsigned int word = byteAddress >> 1;
        size_t slot;
        if (word < IMAGE_PROGRAM_MEMORY_END)
            slot = byteAddress;
        else if (word >= IMAGE_CONFIG_FIRST && word < IMAGE_CONFIG_END)
            slot = (size_t)IMAGE_PROGRAM_MEMORY_END * 2 + (byteAddress - IMAGE_CONFIG_FIRST * 2);
        else
            return Fail(recordStart, L"Adresse außerhalb des Programmspeichers in HEX-File.");
        // A second value for the same byte is refused even if it equals the first.
        if (m_Written[slot])
            return Fail(recordStart, L"Überlappende Daten in HEX-File.");
        m_Written[slot] = true;
        DATAPAGE* page = GetHexPage((int)word, m_Image);
        if (page == nullptr || page->pBuffer == nullptr)
            return true;
        // The remainder is the place inside the page: with 2048-byte pages, byte address 0x2802
        // goes to byte 2.
        page->pBuffer[byteAddress % (unsigned int)m_nPageBytes] = value;
        return true;
    }

    // Returns false in every case, so that callers can report and leave in one statement.
    bool Fail(int pos, const wchar_t* reason)
    {
        s_nHexErrorLine = LineOf(m_pText, m_nLength, pos);
        s_strHexError = CStringHelper::Format(L"Zeile %d: %s", s_nHexErrorLine, reason);
        return false;
    }

    const char* m_pText;
    int m_nLength;
    int m_nPageBytes;
    int m_nRecordStart = 0;
    CDataPageArray& m_Image;
    std::vector<bool> m_Written; // every byte address that a record gave
};

// Returns the number of pages, or 0 with an empty image on failure. A valid file without data
// records also gives 0, but leaves the error text empty.
int LoadIntelHex(CDataPageArray& image, const PROCESORTYPE& type, CString path)
{
    if (path.IsEmpty()) {
        s_strHexError = L"Zeile 0: Keine HEX-Datei angegeben.";
        return 0;
    }
    CXMemFile file;
    if (!file.Load(path)) {
        s_strHexError = L"Zeile 0: HEX-Datei nicht lesbar.";
        return 0;
    }
    int pageBytes = type.GetPageByteSize();
    // A page consists of instruction slots of four bytes; a size that is not a positive multiple
    // of 4 is replaced by the standard one.
    if (pageBytes <= 0 || pageBytes % 4 != 0)
        pageBytes = DATAPAGE_BYTES;
    CHexImageReader reader((const char*)file.GetBuffer(), file.GetBufferSize(), pageBytes, image);
    if (!reader.Read()) {
        // Drops the pages read before the fault, so no partial image reaches the caller.
        FreeDataPages(image);
        return 0;
    }
    return image.GetSize();
}
} // namespace

// Finds the page that holds a word address or adds a fresh one, so asking twice for the same range
// gives the same page. Addresses from 0xFFFFFF up have no page and give nullptr.
DATAPAGE* GetHexPage(int nAddress, CDataPageArray& image)
{
    if (nAddress >= 0xFFFFFF)
        return nullptr;
    int base = nAddress - nAddress % DATAPAGE_WORDS;
    // Searched from the end: Store calls this for every byte, and a run of bytes into the page
    // added last finds it at the first comparison.
    for (int i = image.GetSize() - 1; i >= 0; --i)
        if (image[i].nPageAddress == base)
            return image.GetPtrAt(i);
    DATAPAGE page;
    page.nPageAddress = base;
    page.nFlag = 0;
    // Bytes that no record gives keep the fill set by Allocate.
    page.Allocate(DATAPAGE_BYTES);
    int index = image.Add(page);
    return image.GetPtrAt(index);
}

// Line ends before either digit are skipped, so a byte may be split over two lines. On false nPos
// stands at the refused character or at the end, and nValue may hold one digit only.
bool ReadHexByte(const char* pText, int nLength, int& nPos, BYTE& nValue)
{
    nValue = 0;
    int digits = 0;
    while (digits < 2) {
        while (nPos < nLength && (pText[nPos] == 13 || pText[nPos] == 10))
            ++nPos;
        if (nPos >= nLength)
            return false;
        int digit = HexDigit(pText[nPos]);
        if (digit < 0)
            return false;
        ++nPos;
        // The first digit moves up when the second arrives: "4" then "B" gives 0x04, then 0x4B.
        nValue = (BYTE)(((nValue & 0x0F) << 4) | digit);
        ++digits;
    }
    return true;
}

CString GetHexFileError() { return s_strHexError; }
int GetHexFileErrorLine() { return s_nHexErrorLine; }

// The image is emptied first, so its former pages are lost even when loading fails. The result is
// the number of pages kept, 0 if there are none, and -1 for a refused page text file.
int LoadHexFile(CDataPageArray& image, const PROCESORTYPE& type, int nCanProtocol, CString path,
                int nLowPage, int nHighPage, bool bOutsideBootloader)
{
    s_strHexError.Empty();
    s_nHexErrorLine = 0;
    CString ext = CStringHelper::GetFileExt(path);
    ext.MakeUpper();
    FreeDataPages(image);

    // For this extension the page window depends on the protocol and replaces the caller's limits;
    // the file itself is then read as Intel HEX.
    if (ext == L"KMW") {
        if (nCanProtocol == 1 || nCanProtocol == 2) {
            nLowPage = 0x10400;
            nHighPage = 0x14000;
        } else {
            nLowPage = 0x4C00;
            nHighPage = 0x97FF;
        }
    }
    // The value and page text files return from here, so the page window and bOutsideBootloader
    // have no effect on them.
    if (ext == L"SXW")
        return LoadEepromValueFile(path, image);
    if (ext == L"CEP")
        return 0;
    if (ext == L"QHX")
        return LoadPageTextFile(path, image);

    if (LoadIntelHex(image, type, path) == 0)
        return 0;
    // Runs backwards, because RemovePage moves the later entries down and a forward loop would
    // skip one.
    for (int i = image.GetSize() - 1; i >= 0; --i) {
        int address = image[i].nPageAddress;
        // Outside the boot loader a page must start within the window, both limits included;
        // otherwise only boot loader pages stay and the window is ignored. Only the start address
        // counts: with a high limit of 0x97FF a page at 0x9400 stays and one at 0x9800 goes.
        bool remove = bOutsideBootloader
                          ? (address < nLowPage || address > nHighPage || IsBootloaderPage(address))
                          : !IsBootloaderPage(address);
        if (remove)
            RemovePage(image, i);
    }
    return image.GetSize();
}

// Reads decimal numbers, one per line, into the EEPROM page. Each takes the two low bytes of a
// four-byte slot: 300 is 0x012C and is stored as 2C 01 FF FF.
int LoadEepromValueFile(CString path, CDataPageArray& image)
{
    FreeDataPages(image);
    CXMemFile file;
    if (path.IsEmpty() || !CXFile::Exists(path) || !file.Load(path))
        return 0;
    DATAPAGE* page = GetHexPage(IMAGE_EEPROM_PAGE, image);
    if (page == nullptr || page->pBuffer == nullptr)
        return 0;
    // Overwrites the whole page, since the fourth byte of a slot is to be 0xFF here and not the 0
    // of an erased instruction.
    memset(page->pBuffer, 0xFF, (size_t)page->nSize);
    const BYTE* p = file.GetBuffer();
    int length = file.GetBufferSize();
    std::string number;
    int n = 0;
    // The extra round at i == length closes a last number without a line end; p is not read there.
    // Numbers that no longer fit into the page are ignored.
    for (int i = 0; i <= length && n < page->nSize; ++i) {
        bool end = i == length || p[i] == 13 || p[i] == 10;
        if (!end) {
            number.push_back((char)p[i]);
            continue;
        }
        // Empty lines take no slot, and neither does the LF of a CR LF pair.
        if (!number.empty()) {
            // atoi gives 0 for a line that does not start with a number, and such a line still
            // takes its slot. -1 is stored as FF FF.
            int value = atoi(number.c_str());
            page->pBuffer[n] = (BYTE)(value & 0xFF);
            page->pBuffer[n + 1] = (BYTE)((value >> 8) & 0xFF);
            n += 4;
            number.clear();
        }
    }
    return image.GetSize();
}

namespace
{
// A refused image file: its line (from 1) and reason, as the HEX reader
// tells its own.
int RefuseImageFile(int line, const wchar_t* reason)
{
    // The result -1 lets the caller of LoadPageTextFile tell a refused file from an unreadable or
    // empty one, which gives 0.
    s_nHexErrorLine = line;
    s_strHexError = CStringHelper::Format(L"Zeile %d: %s", line, reason);
    return -1;
}

// The lines of a page text as CXMemFile::ReadLine takes them: LF ends a
// line, CR is dropped; no line after a last LF.
std::vector<std::string> PageTextLines(const char* p, int n)
{
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < n; ++i) {
        if (p[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (p[i] != '\r') {
            line.push_back(p[i]);
        }
    }
    // Keeps a last line without LF: "a", LF, "b" gives two lines, "a", LF only one.
    if (n > 0 && p[n - 1] != '\n')
        lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares as unequal, so no length check is needed.
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// 1 to maxDigits hexadecimal digits, the whole of [from, to).
bool ReadHexDigits(const std::string& text, size_t from, size_t to, size_t maxDigits, unsigned int& value)
{
    // The callers' limits of 4 and 8 digits keep the value within 32 bits, so the shift below
    // loses nothing.
    if (from >= to || to - from > maxDigits)
        return false;
    value = 0;
    for (size_t i = from; i < to; ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | (unsigned int)digit;
    }
    return true;
}

bool HasHexPrefix(const std::string& text, size_t at)
{
    return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

// A word of a data line, [from, to): "0x" and four hexadecimal digits; an
// empty word (two blanks in a row) reads as 0.
bool ReadPageWord(const std::string& line, size_t from, size_t to, unsigned int& value)
{
    value = 0;
    if (from == to)
        return true;
    return to - from == 6 && HasHexPrefix(line, from) && ReadHexDigits(line, from + 2, to, 4, value);
}

// The address after "PAGE:": blanks around it, "0x" allowed, 1 to 8
// hexadecimal digits.
bool ReadPageAddress(const std::string& line, unsigned int& value)
{
    // 5 is the length of "PAGE:"; the caller has already checked that the line starts with it.
    size_t from = 5, to = line.size();
    while (from < to && (line[from] == ' ' || line[from] == '\t'))
        ++from;
    while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t'))
        --to;
    if (HasHexPrefix(line, from) && from + 2 < to)
        from += 2;
    return ReadHexDigits(line, from, to, 8, value);
}

// A line whose first word is a data word belongs into a page block.
bool IsDataLine(const std::string& line)
{
    size_t blank = line.find(' ');
    unsigned int value = 0;
    size_t to = blank == std::string::npos ? line.size() : blank;
    // A line that starts with a blank has an empty first word, which ReadPageWord would accept as
    // 0; to > 0 keeps it from counting as data.
    return to > 0 && ReadPageWord(line, 0, to, value);
}
} // namespace

int LoadPageTextFile(CString path, CDataPageArray& image, CStringArray* pHeader)
{
    FreeDataPages(image);
    s_strHexError.Empty();
    s_nHexErrorLine = 0;
    if (pHeader)
        pHeader->RemoveAll();
    CXMemFile file;
    if (path.IsEmpty() || !file.Load(path)) {
        s_strHexError = L"Zeile 0: Seitendatei nicht lesbar.";
        return 0;
    }
    const std::vector<std::string> lines = PageTextLines((const char*)file.GetBuffer(), file.GetBufferSize());
    // Empties the image before it reports, so a refused file leaves no pages. Indexes count from 0
    // and reported lines from 1.
    auto refuse = [&image](size_t index, const wchar_t* reason) {
        FreeDataPages(image);
        return RefuseImageFile((int)index + 1, reason);
    };
    // The flash dialog's header runs from "PROJECT  : " to "PROG_ID  : ";
    // what stands between carries no data, even in a copy written before
    // its texts were kept to one line each.
    size_t headerEnd = 0;
    // Without a closing "PROG_ID  : " line headerEnd stays 0, and the ordinary rules apply from
    // the first line on.
    if (!lines.empty() && StartsWith(lines[0], "PROJECT  : "))
        for (size_t i = 0; i < lines.size(); ++i)
            if (StartsWith(lines[i], "PROG_ID  : ")) {
                headerEnd = i + 1;
                break;
            }
    bool inBlocks = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        bool header = i < headerEnd;
        if (!header && line.empty())
            continue;
        // Lines after "EOF" are not read. The mark may be missing, since WritePageTextFile writes
        // it only on request.
        if (!header && line == "EOF")
            break;
        if (header || !StartsWith(line, "PAGE:")) {
            // Before the first block: header lines. After it only blocks,
            // empty lines and "EOF" may follow: a data line there lost its
            // block's "PAGE:" line.
            if (inBlocks)
                return refuse(i, L"Zeile außerhalb eines Seitenblocks in Seitendatei.");
            if (!header && IsDataLine(line))
                return refuse(i, L"Datenzeile ohne PAGE-Zeile in Seitendatei.");
            // Takes back what EscapePageTextLine did, so the caller gets the header texts with
            // their original line breaks.
            if (pHeader)
                pHeader->Add(UnescapePageTextLine(CStringHelper::FromAnsi(line.data(), (int)line.size(), 1252)));
            continue;
        }
        inBlocks = true;
        // The block loop moves i on; a block that is too short is reported at its "PAGE:" line.
        const size_t pageLine = i;
        unsigned int address = 0;
        if (!ReadPageAddress(line, address))
            return refuse(i, L"Ungültige Seitenadresse in Seitendatei.");
        DATAPAGE page;
        // Only the low 19 bits of the address are kept: 0x80400 becomes 0x400.
        page.nPageAddress = (int)(address & 0x7FFFF);
        page.Allocate(DATAPAGE_BYTES);
        DATAPAGE* p = image.GetPtrAt(image.Add(page));
        int stored = 0;
        // A block always takes 64 lines, whatever they hold, and an empty line among them counts.
        // The words may be spread unevenly, as only their total is checked after the loop.
        for (int l = 0; l < 64; ++l) {
            if (++i >= lines.size())
                return refuse(pageLine, L"Unerwartetes Dateiende im Seitenblock.");
            // The line is walked by position: cutting the rest off at every
            // word would cost its length once per word.
            const std::string& data = lines[i];
            for (size_t at = 0; at < data.size();) {
                size_t blank = data.find(' ', at);
                if (blank == std::string::npos)
                    blank = data.size();
                // Checked before each word. stored grows by 2 and the size is even, so the high
                // byte fits as well.
                if (stored >= p->nSize)
                    return refuse(i, L"Mehr als 1024 Datenworte im Seitenblock.");
                unsigned int word = 0;
                if (!ReadPageWord(data, at, blank, word))
                    return refuse(i, L"Ungültiges Datenwort in Seitendatei.");
                // In "0x1234 0x5678" the first blank is at 6 and the next word starts at 7. One
                // blank at the end of the line adds no word, because the loop stops there.
                at = blank + 1;
                // Low byte first, the counterpart of FormatPageTextBlock: 0x1234 is stored as 34
                // 12.
                p->pBuffer[stored] = (BYTE)(word & 0xFF);
                p->pBuffer[stored + 1] = (BYTE)(word >> 8);
                stored += 2;
            }
        }
        if (stored != DATAPAGE_BYTES)
            return refuse(pageLine, L"Weniger als 1024 Datenworte im Seitenblock.");
    }
    return image.GetSize();
}

CString EscapePageTextLine(const CString& text)
{
    CString line;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        wchar_t c = text[i];
        if (c == L'\r') {
            line += L"\\r";
        } else if (c == L'\n') {
            line += L"\\n";
        } else if (c == L'\\') {
            wchar_t next = i + 1 < n ? text[i + 1] : 0;
            // A backslash is doubled only where UnescapePageTextLine would otherwise read a pair:
            // C:\new becomes C:\\new, C:\Temp stays. A real CR or LF behind it counts too, because
            // it is itself written with a backslash.
            bool doubled = next == L'r' || next == L'n' || next == L'\\' || next == L'\r' || next == L'\n';
            line += doubled ? L"\\\\" : L"\\";
        } else {
            line += c;
        }
    }
    return line;
}

CString UnescapePageTextLine(const CString& line)
{
    CString text;
    const int n = line.GetLength();
    for (int i = 0; i < n; ++i) {
        wchar_t c = line[i];
        wchar_t next = i + 1 < n ? line[i + 1] : 0;
        // Pairs are taken from left to right and the second character is skipped, so \\n gives a
        // backslash and an n, not a line break. A backslash before any other character stays as it
        // is.
        if (c == L'\\' && (next == L'r' || next == L'n' || next == L'\\')) {
            text += next == L'r' ? L'\r' : next == L'n' ? L'\n' : L'\\';
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

// Writes 64 lines of 16 words, the number LoadPageTextFile demands. Bytes beyond the buffer, or a
// page without one, are written as 0 to keep the block complete.
CString FormatPageTextBlock(const DATAPAGE& page, int nAddress)
{
    CString block = CStringHelper::Format(L"PAGE: 0x%.6x\r\n", nAddress);
    for (int line = 0; line < 64; ++line) {
        for (int w = 0; w < 16; ++w) {
            int k = (line * 16 + w) * 2;
            BYTE lo = (page.pBuffer && k < page.nSize) ? page.pBuffer[k] : 0;
            BYTE hi = (page.pBuffer && k + 1 < page.nSize) ? page.pBuffer[k + 1] : 0;
            if (w > 0)
                block += L" ";
            block += CStringHelper::Format(L"0x%.2X%.2X", hi, lo);
        }
        block += L"\r\n";
    }
    block += L"\r\n";
    return block;
}

bool WritePageTextFile(CString path, CDataPageArray& image, CString header, bool bEof)
{
    CString text;
    if (!header.IsEmpty()) {
        text = header;
        // A header that lacks its last line end gets one, then an empty line sets it apart from
        // the first block; the reader skips that line.
        if (text.Right(2) != L"\r\n")
            text += L"\r\n";
        text += L"\r\n";
    }
    for (int i = 0; i < image.GetSize(); ++i)
        text += FormatPageTextBlock(image[i], image[i].nPageAddress);
    if (bEof)
        text += L"EOF\r\n";

    // The buffer comes from MakeAnsi and is released below with delete[], whether or not the file
    // could be written.
    char* bytes = CStringHelper::MakeAnsi(text);
    if (bytes == nullptr)
        return false;
    CXFile file;
    bool ok = file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    if (ok)
        ok = file.Write(bytes, (int)strlen(bytes));
    file.Close();
    delete[] bytes;
    return ok;
}
