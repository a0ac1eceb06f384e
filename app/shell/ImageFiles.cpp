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
int s_nHexErrorLine = 0;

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
    image[index].Free();
    image.RemoveAt(index);
}

// The strict Intel HEX reader: every record is checked before its data
// count, and a damaged file is refused as a whole with the line of its
// first fault, so that a damaged file is never flashed in part.
class CHexImageReader
{
public:
    CHexImageReader(const char* text, int length, int pageBytes, CDataPageArray& image)
        : m_pText(text), m_nLength(length), m_nPageBytes(pageBytes), m_Image(image),
          m_Written((size_t)IMAGE_PROGRAM_MEMORY_END * 2 + (IMAGE_CONFIG_END - IMAGE_CONFIG_FIRST) * 2, false)
    {
    }

    bool Read()
    {
        int pos = 0;
        unsigned int base = 0;   // from type 04: upper 16 bits of the address
        unsigned int segment = 0; // from type 02: paragraph base
        bool linear = true;
        for (;;) {
            while (pos < m_nLength && (m_pText[pos] == '\r' || m_pText[pos] == '\n'))
                ++pos;
            if (pos >= m_nLength)
                return Fail(pos, L"Fehlender Endesatz in HEX-File.");
            if (m_pText[pos] != ':')
                return Fail(pos, L"Falscher Startwert in HEX-Datei.");
            int start = pos++;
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
                    base = (((unsigned int)data[0] << 8) | data[1]) << 16;
                    segment = 0;
                } else {
                    linear = false;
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
        if (ReadHexByte(m_pText, m_nLength, pos, value))
            return true;
        if (pos < m_nLength && m_pText[pos] != ':')
            return Fail(m_nRecordStart, L"Ungültiges Zeichen in HEX-File.");
        return Fail(m_nRecordStart, endText);
    }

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
        if (m_Written[slot])
            return Fail(recordStart, L"Überlappende Daten in HEX-File.");
        m_Written[slot] = true;
        DATAPAGE* page = GetHexPage((int)word, m_Image);
        if (page == nullptr || page->pBuffer == nullptr)
            return true;
        page->pBuffer[byteAddress % (unsigned int)m_nPageBytes] = value;
        return true;
    }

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
    if (pageBytes <= 0 || pageBytes % 4 != 0)
        pageBytes = DATAPAGE_BYTES;
    CHexImageReader reader((const char*)file.GetBuffer(), file.GetBufferSize(), pageBytes, image);
    if (!reader.Read()) {
        FreeDataPages(image);
        return 0;
    }
    return image.GetSize();
}
} // namespace

DATAPAGE* GetHexPage(int nAddress, CDataPageArray& image)
{
    if (nAddress >= 0xFFFFFF)
        return nullptr;
    int base = nAddress - nAddress % DATAPAGE_WORDS;
    for (int i = image.GetSize() - 1; i >= 0; --i)
        if (image[i].nPageAddress == base)
            return image.GetPtrAt(i);
    DATAPAGE page;
    page.nPageAddress = base;
    page.nFlag = 0;
    page.Allocate(DATAPAGE_BYTES);
    int index = image.Add(page);
    return image.GetPtrAt(index);
}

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
        nValue = (BYTE)(((nValue & 0x0F) << 4) | digit);
        ++digits;
    }
    return true;
}

CString GetHexFileError() { return s_strHexError; }
int GetHexFileErrorLine() { return s_nHexErrorLine; }

int LoadHexFile(CDataPageArray& image, const PROCESORTYPE& type, int nCanProtocol, CString path,
                int nLowPage, int nHighPage, bool bOutsideBootloader)
{
    s_strHexError.Empty();
    s_nHexErrorLine = 0;
    CString ext = CStringHelper::GetFileExt(path);
    ext.MakeUpper();
    FreeDataPages(image);

    if (ext == L"KMW") {
        if (nCanProtocol == 1 || nCanProtocol == 2) {
            nLowPage = 0x10400;
            nHighPage = 0x14000;
        } else {
            nLowPage = 0x4C00;
            nHighPage = 0x97FF;
        }
    }
    if (ext == L"SXW")
        return LoadEepromValueFile(path, image);
    if (ext == L"CEP")
        return 0;
    if (ext == L"QHX")
        return LoadPageTextFile(path, image);

    if (LoadIntelHex(image, type, path) == 0)
        return 0;
    for (int i = image.GetSize() - 1; i >= 0; --i) {
        int address = image[i].nPageAddress;
        bool remove = bOutsideBootloader
                          ? (address < nLowPage || address > nHighPage || IsBootloaderPage(address))
                          : !IsBootloaderPage(address);
        if (remove)
            RemovePage(image, i);
    }
    return image.GetSize();
}

int LoadEepromValueFile(CString path, CDataPageArray& image)
{
    FreeDataPages(image);
    CXMemFile file;
    if (path.IsEmpty() || !CXFile::Exists(path) || !file.Load(path))
        return 0;
    DATAPAGE* page = GetHexPage(IMAGE_EEPROM_PAGE, image);
    if (page == nullptr || page->pBuffer == nullptr)
        return 0;
    memset(page->pBuffer, 0xFF, (size_t)page->nSize);
    const BYTE* p = file.GetBuffer();
    int length = file.GetBufferSize();
    std::string number;
    int n = 0;
    for (int i = 0; i <= length && n < page->nSize; ++i) {
        bool end = i == length || p[i] == 13 || p[i] == 10;
        if (!end) {
            number.push_back((char)p[i]);
            continue;
        }
        if (!number.empty()) {
            int value = atoi(number.c_str());
            page->pBuffer[n] = (BYTE)(value & 0xFF);
            page->pBuffer[n + 1] = (BYTE)((value >> 8) & 0xFF);
            n += 4;
            number.clear();
        }
    }
    return image.GetSize();
}

int LoadPageTextFile(CString path, CDataPageArray& image)
{
    FreeDataPages(image);
    CXMemFile file;
    if (path.IsEmpty() || !file.Load(path))
        return 0;
    bool valid = true;
    while (valid && file.GetFilePos() < file.GetBufferSize() - 1) {
        CString line = file.ReadLine();
        if (line.IsEmpty())
            continue;
        if (line == L"EOF")
            break;
        if (line.Left(5) != L"PAGE:")
            continue;
        CString address = line.Mid(line.Find(L':') + 1);
        address.Trim();
        DATAPAGE page;
        page.nPageAddress = (int)(CStringHelper::FromHex(address) & 0x7FFFF);
        page.Allocate(DATAPAGE_BYTES);
        int index = image.Add(page);
        DATAPAGE* p = image.GetPtrAt(index);
        int stored = 0;
        for (int l = 0; l < 64 && valid; ++l) {
            if (file.GetEOF()) {
                valid = false;
                break;
            }
            // The line is walked by position: cutting the rest off at every
            // word would cost its length once per word.
            CString data = file.ReadLine();
            const int length = data.GetLength();
            for (int at = 0; at < length;) {
                int blank = data.Find(L' ', at);
                if (blank < 0)
                    blank = length;
                CString token = data.Mid(at, blank - at);
                at = blank + 1;
                if (stored >= p->nSize) {
                    valid = false; // more than 1024 words
                    break;
                }
                unsigned int word = (unsigned int)(CStringHelper::FromHex(token) & 0xFFFF);
                p->pBuffer[stored] = (BYTE)(word & 0xFF);
                p->pBuffer[stored + 1] = (BYTE)(word >> 8);
                stored += 2;
            }
        }
        if (stored != DATAPAGE_BYTES)
            valid = false;
    }
    if (!valid) {
        FreeDataPages(image);
        return -1;
    }
    return image.GetSize();
}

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
        if (text.Right(2) != L"\r\n")
            text += L"\r\n";
        text += L"\r\n";
    }
    for (int i = 0; i < image.GetSize(); ++i)
        text += FormatPageTextBlock(image[i], image[i].nPageAddress);
    if (bEof)
        text += L"EOF\r\n";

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
