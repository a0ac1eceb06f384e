// Code generation: the configuration pages that are flashed beside the
// logic (standard CAN, CANopen, SAE J1939). A page is an image of program
// memory: 24-bit words in 4 bytes each, erased as FF FF FF 00. Every value
// is a 16-bit word (low byte, high byte, 0x00; the phantom byte stays 0);
// the unit's operating system reads these offsets, so they are fixed.
#include "CodeGenContext.h"
#include "EcuRecords.h"
#include "J1939PageLimits.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include <unordered_set>

namespace {

// 2048 bytes hold 512 words of 4 bytes. The first and second page lie 0x400 address units apart,
// two units for each word, so they follow each other without a gap.
const int PAGE_BYTES = 2048;
const int STANDARD_PAGE_ADDRESS = 0xA000;
const int FIRST_PAGE_ADDRESS = 0x14000;
const int SECOND_PAGE_ADDRESS = 0x14400;
const int END_MARK = 0xCCCC;
// Bit 31 of an identifier only marks the 29-bit format. Comparisons mask it out, so the same
// number matches whether or not one side carries the mark.
const DWORD ID_BITS = 0x7FFFFFFF;
const DWORD EXTENDED_ID = 0x80000000;

// Flags of a CAN message row.
const BYTE FLAG_29BIT = 0x01;
const BYTE FLAG_RX = 0x02;
const BYTE FLAG_TX = 0x04;

// The sizes are bound to the page offsets: 20 Rx identifiers of 8 bytes run from 0x200 to 0x2A0,
// 10 Tx rows of 12 bytes from 0x300 to 0x378, and the variable words from 0x400 to 0x4C8 and from
// 0x540 to 0x5E0.
const int TX_MESSAGES = 10;
const int RX_MESSAGES = 20;
const int RX_VARIABLES = 50;
const int TX_VARIABLES = 40;

// Thirty objects fill their tables exactly: 0x020 + 4 * 30 is 0x098, where the next table starts.
// One more would write into its neighbour.
const int CANOPEN_OBJECTS = 30;
const int CANOPEN_ELEMENTS = 50;

const int J1939_PGNS = 33;
const int J1939_SDNS = j1939page::SDN_ENTRIES;
const int J1939_GAPS = j1939page::GAP_ENTRIES;
// Variable entries that fit on the first J1939 page (0x4C0 up to 0x7FF).
const int J1939_FIRST_PAGE_ENTRIES = 104;

typedef CProjectFile::CANOPEN CANOPEN;
typedef CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

void PutWord(DATAPAGE& page, int offset, DWORD value)
{
    // The write is dropped without a message when the page has no buffer or the three bytes do not
    // fit, so callers need no check of their own. Bits above the low 16 are cut off.
    if (!page.pBuffer || offset < 0 || offset + 3 > page.nSize)
        return;
    page.pBuffer[offset] = (BYTE)(value & 0xFF);
    page.pBuffer[offset + 1] = (BYTE)((value >> 8) & 0xFF);
    page.pBuffer[offset + 2] = 0x00;
}

// A 32-bit value as two words, the high half first.
void PutDword(DATAPAGE& page, int offset, DWORD value)
{
    // 0x12345678 at 0x014 puts 0x1234 there and 0x5678 at 0x018, each word with its low byte
    // first. The standard CAN page stores its identifiers the other way round and cannot use this
    // helper.
    PutWord(page, offset, value >> 16);
    PutWord(page, offset + 4, value & 0xFFFF);
}

// The page records before a build: not in use, without a buffer.
void ResetPage(DATAPAGE& page)
{
    page.Free();
    page.nPageAddress = DATAPAGE_UNUSED;
}

void AllocatePage(DATAPAGE& page, int address)
{
    page.Allocate(PAGE_BYTES);
    page.nPageAddress = address;
}

// The dictionary as the pages read it. Find: the last entry with that
// index; when there is none, an empty entry that is not enabled.
struct DICTIONARY
{
    explicit DICTIONARY(CANOPEN* canOpen) : co(canOpen) {}
    ENTRY* Find(WORD index)
    {
        // Searching from the end makes the last of two entries with the same index win. The result
        // is never null, so callers can use it directly; the fallback entry lives only as long as
        // this object.
        for (int i = co->Dictionary.GetSize() - 1; i >= 0; --i) {
            ENTRY* entry = co->Dictionary[i];
            if (entry && entry->EntryID == index)
                return entry;
        }
        return &none;
    }
    bool Present(WORD index) { return Find(index)->Enabled; }
    CANOPEN* co;
    ENTRY none;
};

// The low 32 bits of the last element of that sub-index; all ones when
// there is none.
DWORD Value(ENTRY* entry, int sub)
{
    return (DWORD)(entry->GetElement((BYTE)sub).NumValue & 0xFFFFFFFF);
}

CString Text(ENTRY* entry)
{
    return entry->GetElement(0).Value;
}

// The unit's operating system knows six data-type classes; every other
// code (Boolean and STRING too) travels as UINT32. counter: the class's
// counter word on the second page, as an index 0 to 5.
BYTE NormalisedType(BYTE type, int* counter)
{
    // Each row maps a range of program codes to one page code: 0x06 to 0x08 all become 0x08 with
    // counter 1. Row 2 holds the place of UINT32, so that row numbers equal counter indexes; the
    // loop passes over it, and whatever matches no row, such as 36, ends as 0x0E with counter 2.
    struct CLASS
    {
        BYTE first, last, code;
    };
    static const CLASS classes[] = {{0x03, 0x05, 0x05}, {0x06, 0x08, 0x08}, {0, 0, 0x0E},
                                    {0x18, 0x1A, 0x1A}, {0x1B, 0x1D, 0x1D}, {0x1E, 0x20, 0x20}};
    for (int c = 0; c < 6; ++c)
        if (c != 2 && type >= classes[c].first && type <= classes[c].last) {
            *counter = c;
            return classes[c].code;
        }
    *counter = 2;
    return 0x0E;
}

void PutHeader(DATAPAGE& page, CProjectFile::PROJECTCONFIG* config)
{
    PutWord(page, 0x000, (DWORD)config->ProgId & 0xFFFF);
    PutWord(page, 0x004, 0x0001);
    PutWord(page, 0x008, 0x00FF);
    PutWord(page, 0x00C, (DWORD)config->EcuBaudCode & 0xFFFF);
}

} // namespace

// Picks the page builder by CanProtocol: 2 for J1939, 1 for CANopen, anything else for standard
// CAN. False means a missing argument, no buffer for the standard page or a failed J1939 check; an
// overfull table only raises an alert.
bool CProjectFile::CODEGEN_CONTEXT::GenerateCanConfig(PROJECTCONFIG* config, CANOPEN* canOpen,
                                                      CANMESSAGES* canMessages, DATAPAGE pages[2])
{
    if (!config || !canOpen || !canMessages || !pages)
        return false;
    m_pConfig = config;
    m_pCanOpen = canOpen;
    m_pCanMessages = canMessages;
    m_strFailure.Empty();
    // Both pages are cleared before the protocol is chosen. Standard CAN fills just the first, and
    // the second must then read as unused instead of keeping an earlier build.
    ResetPage(pages[0]);
    ResetPage(pages[1]);
    if (config->CanProtocol == 2) {
        // The symbol check runs after the pages are filled, so on failure they already hold an
        // image and have to be cleared again.
        if (FillJ1939Pages(pages))
            return true;
        ResetPage(pages[0]);
        ResetPage(pages[1]);
        return false;
    }
    if (config->CanProtocol == 1) {
        // "CAN-Eprom flashen" builds the pages without a logic generation
        // before it.
        I_NumberCanOpenValues(canOpen);
        // The numbering above has to come first, because the second page stores each element's
        // PointerNumber.
        return FillCanOpenPages(pages);
    }
    I_FillStandardCanPage(pages[0]);
    return pages[0].pBuffer != nullptr;
}

CString CProjectFile::CODEGEN_CONTEXT::I_Translate(const CString& text)
{
    // A missing translator and an empty translation both fall back to the text as given.
    CString translated = m_Translate ? m_Translate(text) : CString();
    return translated.IsEmpty() ? text : translated;
}

// The arrays run in parallel: entry i of one names the table, entry i of the other gives its size,
// so callers must add to both together. When a table is reported, the beep sounds even if no
// m_Alert is set.
void CProjectFile::CODEGEN_CONTEXT::I_CapacityAlert(CNoxArray<CString>& tables, CNoxArray<int, int>& capacities)
{
    if (tables.GetSize() == 0)
        return;
    const CString bar(L'!', 33);
    if (m_Alert) {
        m_Alert(bar);
        m_Alert(L"!! ALERT  ALERT  ALERT  ALERT  !!");
        m_Alert(bar);
        // Translated while the placeholders are still in it, so one translation serves all tables;
        // [T] and [C] are filled in line by line.
        CString pattern = I_Translate(L"Sie haben mehr als die maximal unterst\u00fctzen [T] in Verwendung. Es werden "
                                      L"nur die ersten [C] verwendet. Es kann zu Fehlfunktionen kommen!");
        for (int i = 0; i < tables.GetSize(); ++i) {
            CString line = pattern;
            CString capacity;
            capacity.Format(L"%d", capacities.GetAt(i));
            line.Replace(L"[T]", I_Translate(tables.GetAt(i)));
            line.Replace(L"[C]", capacity);
            m_Alert(line);
        }
        m_Alert(bar);
    }
    MessageBeep(MB_ICONHAND);
}

// Collects the rows in fixed-size arrays first and writes the tables at the end. Variables get the
// number of their message only after all rows are filed, since a message row may come after its
// variables. Rows beyond a table's size are left out and reported.
void CProjectFile::CODEGEN_CONTEXT::I_FillStandardCanPage(DATAPAGE& page)
{
    CANMESSAGES& rows = *m_pCanMessages;
    AllocatePage(page, STANDARD_PAGE_ADDRESS);
    if (!page.pBuffer)
        return;
    PutHeader(page, m_pConfig);
    const int rowCount = rows.Type.GetSize();
    if (rowCount == 0) {
        PutWord(page, 0x010, 0x0000);
        PutWord(page, 0x7F8, END_MARK);
        return;
    }

    DWORD txIds[TX_MESSAGES], txInfo[TX_MESSAGES], rxIds[RX_MESSAGES];
    DWORD rxVarInfo[RX_VARIABLES] = {}, txVarInfo[TX_VARIABLES] = {};
    DWORD rxVarIds[RX_VARIABLES] = {}, txVarIds[TX_VARIABLES] = {};
    // Free places keep an identifier of all ones and an info word of 0.
    for (int i = 0; i < TX_MESSAGES; ++i) {
        txIds[i] = 0xFFFFFFFF;
        txInfo[i] = 0;
    }
    for (int i = 0; i < RX_MESSAGES; ++i)
        rxIds[i] = 0xFFFFFFFF;
    int txCount = 0, rxCount = 0, rxVarCount = 0, txVarCount = 0;
    bool txFull = false, rxFull = false, rxVarFull = false, txVarFull = false;

    for (int r = 0; r < rowCount; ++r) {
        const BYTE type = rows.Type[r];
        const DWORD id = (DWORD)rows.ID[r];
        const BYTE flags = rows.Flags[r];
        const DWORD marked = (flags & FLAG_29BIT) ? (id | EXTENDED_ID) : id;
        if (type == 0) {
            // A message row fills only the Tx table; received identifiers are collected from the
            // variable rows further down.
            if (flags & FLAG_TX) {
                if (txCount < TX_MESSAGES) {
                    DWORD info = rows.CycleTime[r];
                    // The top four bits are the data length and the rest of the word is kept:
                    // 0x0064 becomes 0x8064, while 0x2064 stays as it is.
                    if ((info & 0xF000) == 0)
                        info |= 0x8000;   // data length 0 means 8
                    txIds[txCount] = marked;
                    txInfo[txCount++] = info;
                } else
                    txFull = true;
            }
            continue;
        }
        int bits = type == 3 ? 1 : type == 2 ? 8 : type == 1 ? 16 : rows.Length[r];
        // Bit 0 marks the entry as used, bits 1 to 5 wait for the message number, bits 6 to 9 hold
        // the length less one and bits 10 to 15 the offset. Eight bits at offset 16 give 1 + 0x1C0
        // + 0x4000 = 0x41C1; message position 3 later makes it 0x41C7.
        DWORD info = 1 | (bits > 0 ? ((DWORD)(bits - 1) & 0x0F) << 6 : 0) | ((DWORD)(rows.Offset[r] & 0x3F) << 10);
        if (flags & FLAG_RX) {
            bool known = false;
            // Several variables can share one message, so an identifier is added just once. The
            // first row to bring it decides its 29-bit mark.
            for (int i = 0; i < rxCount && !known; ++i)
                known = (rxIds[i] & ID_BITS) == (id & ID_BITS);
            if (!known) {
                if (rxCount < RX_MESSAGES)
                    rxIds[rxCount++] = marked;
                else
                    rxFull = true;
            }
        }
        // Tx is tested first: a row with both flags becomes a Tx variable and takes no place among
        // the Rx variables, though its identifier has already joined the Rx table.
        if (flags & FLAG_TX) {
            if (flags & FLAG_29BIT)
                for (int i = 0; i < txCount; ++i)
                    if ((txIds[i] & ID_BITS) == (id & ID_BITS))
                        txIds[i] |= EXTENDED_ID;
            if (txVarCount < TX_VARIABLES) {
                txVarInfo[txVarCount] = info;
                txVarIds[txVarCount++] = id;
            } else
                txVarFull = true;
        } else if (flags & FLAG_RX) {
            if (rxVarCount < RX_VARIABLES) {
                rxVarInfo[rxVarCount] = info;
                rxVarIds[rxVarCount++] = id;
            } else
                rxVarFull = true;
        }
    }

    // Message numbers: the position of the variable's message in its table.
    for (int v = 0; v < rxVarCount; ++v)
        for (int i = 0; i < rxCount; ++i)
            if ((rxIds[i] & ID_BITS) == (rxVarIds[v] & ID_BITS)) {
                rxVarInfo[v] |= ((DWORD)i & 0x1F) << 1;
                break;
            }
    for (int v = 0; v < txVarCount; ++v)
        for (int i = 0; i < txCount; ++i)
            if ((txIds[i] & ID_BITS) == (txVarIds[v] & ID_BITS)) {
                txVarInfo[v] |= ((DWORD)i & 0x1F) << 1;
                break;
            }

    // Identifiers go low half first here: 0x98FF0102, marked as 29-bit, puts 0x0102 at the start
    // of its entry and 0x98FF four bytes on.
    for (int i = 0; i < RX_MESSAGES; ++i) {
        PutWord(page, 0x200 + 8 * i, rxIds[i] & 0xFFFF);
        PutWord(page, 0x204 + 8 * i, rxIds[i] >> 16);
    }
    // A transmitted message that no placed bus symbol uses keeps its
    // position (its variables' numbers point there) but is not sent.
    for (int i = 0; i < TX_MESSAGES; ++i) {
        bool used = false;
        // The test on i keeps free places out of the comparison with the placed symbols'
        // identifiers.
        for (int k = 0; i < txCount && k < m_CanIds.GetSize() && !used; ++k)
            used = ((DWORD)m_CanIds[k] & ID_BITS) == (txIds[i] & ID_BITS);
        PutWord(page, 0x300 + 12 * i, used ? txIds[i] & 0xFFFF : 0xFFFF);
        PutWord(page, 0x304 + 12 * i, used ? txIds[i] >> 16 : 0xFFFF);
        PutWord(page, 0x308 + 12 * i, used ? txInfo[i] : 0x0000);
    }
    // Free entries are written as 0, so a clear bit 0 tells them from used ones.
    for (int i = 0; i < RX_VARIABLES; ++i)
        PutWord(page, 0x400 + 4 * i, rxVarInfo[i]);
    for (int i = 0; i < TX_VARIABLES; ++i)
        PutWord(page, 0x540 + 4 * i, txVarInfo[i]);
    PutWord(page, 0x7F8, END_MARK);

    CNoxArray<CString> tables;
    CNoxArray<int, int> capacities;
    const bool full[4] = {txFull, rxFull, rxVarFull, txVarFull};
    const wchar_t* names[4] = {L"Tx-Nachrichten", L"Rx-Nachrichten", L"Rx Variablen (Lesen)",
                               L"Tx Variablen (Schreiben)"};
    const int sizes[4] = {TX_MESSAGES, RX_MESSAGES, RX_VARIABLES, TX_VARIABLES};
    for (int t = 0; t < 4; ++t)
        if (full[t]) {
            tables.Add(CString(names[t]));
            capacities.Add(sizes[t]);
        }
    I_CapacityAlert(tables, capacities);
}

void CProjectFile::CODEGEN_CONTEXT::I_AskEcuInfo()
{
    // The link keeps what it reads; the pages do not depend on it.
    if (m_ReadEcuInfo) {
        ECU_INFO scratch;
        m_ReadEcuInfo(&scratch);
    }
}

// Packs two characters into each word, the first in the high byte, and moves *position on by 4 per
// word: "Pumpe" is stored as the bytes uP, pm, and a zero before e. It writes without PutWord's
// bounds test, so the caller must leave 2 * fieldLength bytes from *position on.
void CProjectFile::CODEGEN_CONTEXT::ToAnsiBuffer(unsigned char* buffer, int* position, CString text,
                                                 int fieldLength)
{
    if (!buffer || !position || fieldLength <= 0)
        return;
    CNoxArray<char, char> field;
    for (int i = 0; i < fieldLength; ++i)
        field.Add(0);
    int wide = text.GetLength();
    if (wide > 0) {
        // The first call only asks for the byte count. With the length passed in, no terminating
        // zero is converted; it comes from the zero-filled field, whose last byte the copy leaves
        // alone, so a 20-byte field takes at most 19 bytes of text.
        int bytes = WideCharToMultiByte(CP_ACP, 0, text.GetString(), wide, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            CNoxArray<char, char> ansi;
            for (int i = 0; i < bytes; ++i)
                ansi.Add(0);
            WideCharToMultiByte(CP_ACP, 0, text.GetString(), wide, &ansi[0], bytes, nullptr, nullptr);
            for (int i = 0; i < bytes && i < fieldLength - 1; ++i)
                field[i] = ansi[i];
        }
    }
    for (int i = 0; i + 1 < fieldLength; i += 2) {
        buffer[*position] = (BYTE)field[i + 1];
        buffer[*position + 1] = (BYTE)field[i];
        buffer[*position + 2] = 0x00;
        *position += 4;
    }
}

// Copies the dictionary to fixed offsets: communication objects, the SDO server and PDOs on the
// first page, SDO clients and manufacturer objects on the second. The result is true in every
// case; too many objects or elements only raise an alert.
bool CProjectFile::CODEGEN_CONTEXT::FillCanOpenPages(DATAPAGE pages[2])
{
    I_AskEcuInfo();
    AllocatePage(pages[0], FIRST_PAGE_ADDRESS);
    AllocatePage(pages[1], SECOND_PAGE_ADDRESS);
    DATAPAGE& p0 = pages[0];
    DATAPAGE& p1 = pages[1];

    PutHeader(p0, m_pConfig);
    PutWord(p0, 0x010, 0x0001);
    PutWord(p0, 0x014, 0x0000);
    PutWord(p0, 0x018, 0x0000);
    if (!m_pCanOpen) {
        PutWord(p1, 0x7F8, END_MARK);
        PutWord(p1, 0x7FC, END_MARK);
        return true;
    }
    DICTIONARY co(m_pCanOpen);
    auto value = [&](WORD index, int sub) { return Value(co.Find(index), sub); };

    auto text = [&](WORD index, int offset) {
        // A 20-byte field takes ten words, 0x28 bytes of the page, so the texts at 0x750, 0x778
        // and 0x7A0 touch each other and end at 0x7C8, where the 0x1028 values begin.
        if (co.Present(index)) {
            int position = offset;
            ToAnsiBuffer(p0.pBuffer, &position, Text(co.Find(index)), 20);
        }
    };
    if (co.Present(0x1000))
        PutDword(p0, 0x014, value(0x1000, 0));
    if (co.Present(0x1001))
        PutWord(p0, 0x01C, value(0x1001, 0) & 0xFF);
    if (co.Present(0x1005))
        PutDword(p0, 0x020, value(0x1005, 0));
    if (co.Present(0x1006))
        PutDword(p0, 0x028, value(0x1006, 0));
    // Has to stay ahead of 0x1019, which replaces the high half at 0x030 and leaves the low half
    // at 0x034. In the other order the overflow value would be lost when both objects are enabled.
    if (co.Present(0x1007))
        PutDword(p0, 0x030, value(0x1007, 0));
    text(0x1008, 0x750);
    text(0x1009, 0x778);
    text(0x100A, 0x7A0);
    if (co.Present(0x1014))
        PutDword(p0, 0x7F0, value(0x1014, 0));
    if (co.Present(0x1016))
        for (int k = 1; k <= 5; ++k) {
            // A zero is not written, so those words keep their former content. A missing sub-index
            // reads as all ones and is written as two words of 0xFFFF. The five values end at
            // 0x060, where 0x1017 follows.
            DWORD v = value(0x1016, k);
            if (v != 0)
                PutDword(p0, 0x038 + 8 * (k - 1), v);
        }
    if (co.Present(0x1017))
        PutWord(p0, 0x060, value(0x1017, 0) & 0xFFFF);
    if (co.Present(0x1018))
        for (int k = 1; k <= 4; ++k)
            PutDword(p0, 0x064 + 8 * (k - 1), value(0x1018, k));
    // The unit's operating system reads the overflow value from this word,
    // over the high half of the synchronous window length.
    if (co.Present(0x1019))
        PutWord(p0, 0x030, value(0x1019, 0) & 0xFFFF);
    if (co.Present(0x1028))
        for (int k = 1; k <= 5; ++k) {
            DWORD v = value(0x1028, k);
            if (v != 0)
                PutDword(p0, 0x7C8 + 8 * (k - 1), v);
        }
    if (co.Present(0x102A))
        PutWord(p0, 0x7F8, value(0x102A, 0) & 0xFFFF);
    if (co.Present(0x1200)) {
        PutDword(p0, 0x088, value(0x1200, 1));
        PutDword(p0, 0x090, value(0x1200, 2));
    }

    // Each object takes 20 bytes: two 32-bit values of 8 bytes and one word of 4. They lie behind
    // the element tables, which end at 0x538 + 8 * 50 = 0x6C8.
    for (int c = 0; c < 5; ++c) {
        WORD index = (WORD)(0x1280 + c);
        if (!co.Present(index))
            continue;
        PutDword(p1, 0x720 + 20 * c, value(index, 1));
        PutDword(p1, 0x728 + 20 * c, value(index, 2));
        PutWord(p1, 0x730 + 20 * c, value(index, 3) & 0xFFFF);
    }

    for (int n = 0; n < 9; ++n) {
        // A PDO is passed over when bit 31 of sub-index 1 is set, as in 0x80000205. A missing
        // sub-index 1 reads as 0xFFFFFFFF and falls under the same test. Its place stays free;
        // later PDOs do not move up.
        ENTRY* comm = co.Find((WORD)(0x1400 + n));
        if (!comm->Enabled || Value(comm, 1) >= 0x80000000)
            continue;
        PutDword(p0, 0x098 + 16 * n, Value(comm, 1));
        PutWord(p0, 0x0A0 + 16 * n, Value(comm, 2) & 0xFFFF);
        PutWord(p0, 0x0A4 + 16 * n, Value(comm, 5) & 0xFFFF);
        ENTRY* mapping = co.Find((WORD)(0x1600 + n));
        // A mapping takes 68 bytes, the count word and eight 32-bit values (4 + 8 * 8), so the one
        // for n = 2 starts at 0x138 + 136 = 0x1C0. All eight values are written whatever the count
        // says.
        PutWord(p0, 0x138 + 68 * n, Value(mapping, 0) & 0xFFFF);
        for (int k = 1; k <= 8; ++k)
            PutDword(p0, 0x13C + 68 * n + 8 * (k - 1), Value(mapping, k));
    }
    for (int n = 0; n < 9; ++n) {
        ENTRY* comm = co.Find((WORD)(0x1800 + n));
        if (!comm->Enabled || Value(comm, 1) >= 0x80000000)
            continue;
        // Transmit entries take 20 bytes instead of 16, because sub-index 6 is stored as well.
        PutDword(p0, 0x3E0 + 20 * n, Value(comm, 1));
        PutWord(p0, 0x3E8 + 20 * n, Value(comm, 2) & 0xFFFF);
        PutWord(p0, 0x3EC + 20 * n, Value(comm, 5) & 0xFFFF);
        PutWord(p0, 0x3F0 + 20 * n, Value(comm, 6) & 0xFFFF);
        ENTRY* mapping = co.Find((WORD)(0x1A00 + n));
        PutWord(p0, 0x4A8 + 68 * n, Value(mapping, 0) & 0xFFFF);
        for (int k = 1; k <= 8; ++k)
            PutDword(p0, 0x4AC + 68 * n + 8 * (k - 1), Value(mapping, k));
    }

    // Manufacturer objects. The data types are normalised for the page
    // only: the user's dictionary keeps its own codes.
    CNoxArray<WORD, WORD> taken;
    int classCount[6] = {0, 0, 0, 0, 0, 0};
    int qualifying = 0, elementTotal = 0;
    // The first pass picks the objects and counts their elements by type class for the head of the
    // page. qualifying goes on past the thirtieth object, so the alert below can tell that some
    // were left out.
    for (int i = 0; i < m_pCanOpen->Dictionary.GetSize(); ++i) {
        ENTRY* entry = m_pCanOpen->Dictionary[i];
        if (!entry || entry->EntryID < 0x2000 || !entry->Enabled || entry->Elements.GetSize() == 0)
            continue;
        ++qualifying;
        if (taken.GetSize() >= CANOPEN_OBJECTS)
            continue;
        taken.Add(entry->EntryID);
        for (int k = 0; k < entry->Elements.GetSize(); ++k) {
            int counter = 0;
            NormalisedType(entry->Elements[k].Type, &counter);
            ++classCount[counter];
        }
    }
    PutWord(p1, 0x000, (DWORD)taken.GetSize());
    for (int c = 0; c < 6; ++c)
        PutWord(p1, 0x004 + 4 * c, (DWORD)classCount[c] & 0xFFFF);
    int e = 0;
    for (int o = 0; o < taken.GetSize(); ++o) {
        ENTRY* entry = co.Find(taken[o]);
        PutWord(p1, 0x020 + 4 * o, entry->EntryID);
        PutWord(p1, 0x098 + 4 * o, (DWORD)entry->ObjectType & 0xFFFF);
        // The elements of all objects share one flat table in object order, and this count divides
        // it: objects with 3 and 2 elements take entries 0 to 2 and 3 to 4.
        PutWord(p1, 0x110 + 4 * o, (DWORD)entry->Elements.GetSize() & 0xFFFF);
        for (int k = 0; k < entry->Elements.GetSize(); ++k, ++elementTotal) {
            // Going on instead of leaving the loop lets elementTotal, raised in the loop head,
            // count what no longer fits; the alert depends on it.
            if (e >= CANOPEN_ELEMENTS)
                continue;
            const ELEMENT& element = entry->Elements[k];
            int counter = 0;
            PutWord(p1, 0x188 + 4 * e, element.SubID);
            PutWord(p1, 0x274 + 4 * e, NormalisedType(element.Type, &counter));
            // Bit 3 marks a PDO-mapped element on the page: access 3 becomes 0x0B. The dictionary
            // keeps its own access value.
            PutWord(p1, 0x360 + 4 * e, element.PDO ? (element.Access | 8) : element.Access);
            PutWord(p1, 0x44C + 4 * e, (DWORD)element.PointerNumber & 0xFFFF);
            PutDword(p1, 0x538 + 8 * e, (DWORD)(element.NumValue & 0xFFFFFFFF));
            ++e;
        }
    }
    PutWord(p1, 0x7F8, END_MARK);
    PutWord(p1, 0x7FC, END_MARK);

    CNoxArray<CString> tables;
    CNoxArray<int, int> capacities;
    if (qualifying > CANOPEN_OBJECTS) {
        tables.Add(CString(L"CANopen-Objekte"));
        capacities.Add(CANOPEN_OBJECTS);
    }
    if (elementTotal > CANOPEN_ELEMENTS) {
        tables.Add(CString(L"CANopen-Elemente"));
        capacities.Add(CANOPEN_ELEMENTS);
    }
    I_CapacityAlert(tables, capacities);
    return true;
}

// Fills both pages from the J1939 block, after renumbering its pointers, and then checks the
// placed symbols against what was written. Full tables only raise an alert; a symbol whose slot
// got no variable makes the result false, and GenerateCanConfig then clears the pages.
bool CProjectFile::CODEGEN_CONTEXT::FillJ1939Pages(DATAPAGE pages[2])
{
    static SAEJ1939 empty;
    // Without a J1939 block the pages are built from an empty one, so the code below needs no null
    // test for it.
    SAEJ1939* block = m_pJ1939 ? m_pJ1939 : &empty;
    // The numbers the symbols were made with, whatever the file stored.
    block->NumberPointers();
    I_AskEcuInfo();
    AllocatePage(pages[0], FIRST_PAGE_ADDRESS);
    AllocatePage(pages[1], SECOND_PAGE_ADDRESS);
    DATAPAGE& p0 = pages[0];
    DATAPAGE& p1 = pages[1];

    PutHeader(p0, m_pConfig);
    PutWord(p0, 0x010, 0x0002);
    PutDword(p0, 0x014, block->IdentifyNumber);
    PutWord(p0, 0x01C, block->ManufacturerCode);
    PutWord(p0, 0x020, block->ECU_Instance);
    PutWord(p0, 0x024, block->FunctionInstance);
    PutWord(p0, 0x028, block->Function);
    PutWord(p0, 0x02C, block->VehicleSystem);
    PutWord(p0, 0x030, block->VehicleSystemInstance);
    PutWord(p0, 0x034, block->IndustryGroup);
    PutWord(p0, 0x038, block->ArbitraryAddressCompatible ? 1 : 0);
    PutWord(p0, 0x03C, block->StartAddress);
    int sdnTotal = 0;
    for (int p = 0; p < block->PGNs.GetSize(); ++p)
        if (block->PGNs[p])
            sdnTotal += block->PGNs[p]->SDNs.GetSize();
    PutWord(p0, 0x040, (DWORD)block->PGNs.GetSize() & 0xFFFF);
    PutWord(p0, 0x044, (DWORD)sdnTotal & 0xFFFF);

    // One table of variable entries across both pages.
    auto putEntry = [&](int s, DWORD flag, DWORD message, DWORD pointer, DWORD length) {
        // The first page takes entries 0 to 103, from 0x4C0 to its end: 0x340 bytes are 104 * 8.
        // Entry 104 then lands at 8 * 104 - 0x340 = 0 on the second page.
        if (s < J1939_FIRST_PAGE_ENTRIES) {
            PutWord(p0, 0x4C0 + 8 * s, flag);
            PutWord(p0, 0x4C4 + 8 * s, message);
        } else {
            PutWord(p1, 8 * s - 0x340, flag);
            PutWord(p1, 8 * s - 0x340 + 4, message);
        }
        // Pointer and length stay on the second page for all entries. The 0x280 bytes from 0x1C0
        // to 0x440 take 160 words, as many as the 104 entries of the first page plus the 56 that
        // fit below 0x1C0.
        PutWord(p1, 0x1C0 + 4 * s, pointer);
        PutWord(p1, 0x440 + 4 * s, length);
    };
    int s = 0, sdns = 0, gaps = 0;
    bool sdnsFull = false, gapsFull = false;
    std::unordered_set<int> slots; // the pointer indexes the page gives a variable
    for (int p = 0; p < block->PGNs.GetSize() && p < J1939_PGNS; ++p) {
        SAEJ1939::SAEJ1939_PGN* pgn = block->PGNs[p];
        if (!pgn)
            continue;
        // Rows go by the PGN's own position p, so a null entry leaves its row unwritten and later
        // ones do not move up.
        PutDword(p0, 0x060 + 8 * p, pgn->PGN);
        PutWord(p0, 0x1A0 + 4 * p, pgn->bTX ? 0x0100 : 0x0000);
        PutWord(p0, 0x240 + 4 * p, (DWORD)pgn->SDNs.GetSize() & 0xFFFF);
        PutWord(p0, 0x2E0 + 4 * p, pgn->Cycle_time);
        PutWord(p0, 0x380 + 4 * p, pgn->Inhibit_time);
        PutWord(p0, 0x420 + 4 * p, pgn->Priority);
        // The offset at which the next variable follows without a gap; each message starts again
        // at 0.
        int expected = 0;
        for (int v = 0; v < pgn->SDNs.GetSize(); ++v) {
            const SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN& sdn = pgn->SDNs[v];
            // Tested before the gap, so that no gap entry is written for a variable that finds no
            // place. The break leaves only this message; later PGNs still get their rows.
            if (sdns >= J1939_SDNS) {
                sdnsFull = true;
                break;
            }
            if (sdn.Offset != expected) {
                if (gaps >= J1939_GAPS) {
                    gapsFull = true;
                    break;
                }
                // With one variable of length 8 at offset 0 and the next at offset 16, a gap entry
                // of length 8 comes in between, flagged 0x8000 and with 0xFFFF in place of a
                // pointer.
                putEntry(s++, 0x8000, sdn.Message_number, 0xFFFF, (DWORD)(sdn.Offset - expected) & 0xFFFF);
                ++gaps;
            }
            putEntry(s++, 0x0000, sdn.Message_number, sdn.PointerIndex, sdn.length);
            // Only variables written to the page count. One dropped by a full table is missing
            // here, so a placed symbol that uses it fails the check at the end.
            slots.insert(sdn.PointerIndex);
            ++sdns;
            expected = sdn.Offset + sdn.length;
        }
    }
    PutWord(p1, 0x7F8, END_MARK);
    PutWord(p1, 0x7FC, END_MARK);

    CNoxArray<CString> tables;
    CNoxArray<int, int> capacities;
    if (block->PGNs.GetSize() > J1939_PGNS) {
        tables.Add(CString(L"J1939-PGNs"));
        capacities.Add(J1939_PGNS);
    }
    if (sdnsFull) {
        tables.Add(CString(L"J1939-Variablen (SDN)"));
        capacities.Add(J1939_SDNS);
    }
    if (gapsFull) {
        tables.Add(CString(L"J1939-L\u00fccken"));
        capacities.Add(J1939_GAPS);
    }
    I_CapacityAlert(tables, capacities);
    return I_CheckJ1939Slots(slots);
}

bool CProjectFile::CODEGEN_CONTEXT::I_CheckJ1939Slots(const std::unordered_set<int>& slots)
{
    // A placed J1939 symbol carries its slot in its code, numbered when it
    // was made. A slot the page gives no variable is one the unit never
    // fills or never sends: such pages must not reach a unit.
    if (!m_pSymbols)
        return true;
    static const wchar_t TABLE[] = L"os_SAEJ1939Pointer[";
    const int length = (int)wcslen(TABLE);
    for (int i = 0; i < m_pSymbols->GetSize(); ++i) {
        CSymbolContainer* symbol = (*m_pSymbols)[i].symbol;
        if (!symbol || symbol->GetBusKind() != L"J1939_MSG")
            continue;
        const CString code = symbol->GetBodyCode();
        // One symbol may use several slots, so the search goes on behind each match. For
        // os_SAEJ1939Pointer[12] the text between prefix and bracket gives slot 12; a missing
        // closing bracket ends the search in this symbol.
        for (int at = code.Find(TABLE); at >= 0; at = code.Find(TABLE, at + length)) {
            int end = code.Find(L']', at + length);
            if (end < 0)
                break;
            const int slot = CStringHelper::ToInt(code.Mid(at + length, end - at - length));
            if (slots.count(slot))
                continue;
            CString text = I_Translate(L"Das J1939-Symbol \"[N]\" verwendet den Zeiger [P], den die "
                                       L"CAN-Konfiguration keiner Variablen zuordnet. Bitte ziehen Sie das "
                                       L"Symbol neu aus der CAN-Liste.");
            // Filled in after the translation, so the lookup sees the same text for every symbol
            // and slot.
            text.Replace(L"[N]", symbol->GetName());
            text.Replace(L"[P]", CStringHelper::Format(L"%d", slot));
            // The first slot without a variable ends the check, so one build reports one symbol.
            return I_Fail(text);
        }
    }
    return true;
}
