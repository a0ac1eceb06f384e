/*
 * Turns raw CAN frames into what the monitor shows, logs and exports, and turns edited text or
 * values back into frame bytes. Frames pass through a locked queue that posts one window message
 * per burst, then through a batcher that folds them into one record per identifier, whose count
 * yields a mean cycle time. A ring keeps the latest frames for the log text. Signal values are
 * read and written through one 64-bit view of the eight data bytes, so decoding and encoding share
 * the same bit numbering.
 */
#include "CanViewerCore.h"
#include "StringHelper.h"
#include <stdio.h>

namespace canview {

typedef CCanComunication::CanMessage CanMessage;

// Byte 0 ends up in the lowest eight bits, whatever the byte order of the machine: 0x34 0x12
// followed by zeros gives 0x1234. WriteBits relies on this order when it splits the value again.
ULONGLONG FrameData64(const BYTE data[8])
{
    ULONGLONG v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | data[i];
    return v;
}

// Bits are counted from the lowest bit of byte 0. With data 0x123400, start 8 and length 12, the
// shift gives 0x1234 and the mask leaves 0x234. A result wider than 32 bits keeps its low 32 bits.
DWORD DecodeValue(ULONGLONG data, int startBit, int bitLength)
{
    if (startBit < 0 || startBit >= 64)
        return 0;
    ULONGLONG v = data >> startBit;
    if (bitLength <= 0)
        return 0;
    // A shift by 64 is undefined in C++, so a full-width field skips the mask.
    if (bitLength < 64)
        v &= ((ULONGLONG)1 << bitLength) - 1;
    return (DWORD)v;
}

int ClampLength(int length) { return length < 0 ? 0 : (length > 8 ? 8 : length); }

namespace {

// "0x%.2x " for each byte, by hand: the lists and the export files write it
// for every frame received, thousands of times a second.
template <typename Char> void PutDataText(Char* out, const BYTE data[8], int n)
{
    // Writes exactly five characters per byte and no terminator; the caller provides the room for
    // 5 * n.
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < n; ++i, out += 5) {
        out[0] = '0';
        out[1] = 'x';
        out[2] = (Char)digits[data[i] >> 4];
        out[3] = (Char)digits[data[i] & 0xF];
        out[4] = ' ';
    }
}

} // namespace

CString DataText(const BYTE data[8], int length)
{
    const int n = ClampLength(length);
    CString text;
    if (n == 0)
        return text;
    PutDataText(text.GetBuffer(5 * n), data, n);
    // The length is passed explicitly because the buffer holds no terminating zero to search for.
    text.ReleaseBuffer(5 * n);
    return text;
}

void AppendDataText(std::string& to, const BYTE data[8], int length)
{
    const int n = ClampLength(length);
    const size_t at = to.size();
    // Grows the string once and fills it in place, so no temporary string is made per frame.
    to.resize(at + 5 * (size_t)n);
    PutDataText(&to[at], data, n);
}

CString IdText(DWORD id, bool extended) { return CStringHelper::ToHex((ULONGLONG)id, extended ? 8 : 3, true); }

CString InitialValueText(int bitLength)
{
    int digits = bitLength / 4 + (bitLength % 8 ? 1 : 0);
    return CStringHelper::ToHex((ULONGLONG)0, digits, true);
}

CString ValueText(DWORD value, bool hex)
{
    if (hex)
        return CStringHelper::ToHex((WORD)(value & 0xFFFF), true);
    CString text;
    text.Format(L"%d", (int)value);
    return text;
}

// Returns the mean cycle time since the entry's previous record: last stamp 1000, new stamp 1050
// and 5 frames give 10. The old stamp must be read before it is overwritten.
DWORD ApplyBatchRecord(MSG_ENTRY& entry, const CanMessage& frame, int count)
{
    // Also keeps the division below from dividing by zero.
    if (count < 1)
        count = 1;
    memcpy(entry.Data, frame.Data, 8);
    entry.Count += (DWORD)count;
    DWORD cycle = (frame.TimeStamp - entry.LastTimeStamp) / (DWORD)count;
    entry.LastTimeStamp = frame.TimeStamp;
    return cycle;
}

CCanLogRing::CCanLogRing() : m_Ring(LOG_SIZE), m_nIndex(0), m_bWrapped(false) {}

void CCanLogRing::Append(const CanMessage& frame)
{
    m_Ring[(size_t)m_nIndex] = frame;
    // The index always names the next slot to write; once wrapped, that slot holds the oldest
    // frame.
    if (++m_nIndex >= LOG_SIZE) {
        m_nIndex = 0;
        m_bWrapped = true;
    }
}

void CCanLogRing::Reset()
{
    m_nIndex = 0;
    m_bWrapped = false;
}

void CCanLogRing::FormatLogLine(std::string& text, const CanMessage& f, const std::vector<DWORD>& txIds)
{
    bool own = false;
    for (size_t i = txIds.size(); i-- > 0 && !own;)
        own = txIds[i] == f.Id;
    char id[16];
    // 0x7FF is the highest 11-bit identifier; the width follows from the value alone, not from a
    // frame flag.
    if (f.Id <= 0x7FF)
        sprintf(id, "%.3X", (unsigned)f.Id);
    else
        sprintf(id, "%.8X", (unsigned)f.Id);
    char line[160];
    sprintf(line, "%s => Timestamp: %.8x\tMSG: 0x%s\t\tData: 0x%.2x 0x%.2x 0x%.2x 0x%.2x 0x%.2x 0x%.2x 0x%.2x 0x%.2x\r\n",
            own ? "Rx" : "Tx", (unsigned)f.TimeStamp, id, f.Data[0], f.Data[1], f.Data[2], f.Data[3], f.Data[4],
            f.Data[5], f.Data[6], f.Data[7]);
    text += line;
}

std::string CCanLogRing::BuildText(const std::vector<DWORD>& txIds) const
{
    std::string text;
    // 90 characters is the length of a line with an eight-digit identifier, so the text grows
    // without reallocation.
    text.reserve(LOG_SIZE * 90);
    // Oldest frames first: after a wrap they run from the index to the end of the ring, and the
    // newer ones follow from slot 0.
    if (m_bWrapped)
        for (int i = m_nIndex; i < LOG_SIZE; ++i)
            FormatLogLine(text, m_Ring[(size_t)i], txIds);
    for (int i = 0; i < m_nIndex; ++i)
        FormatLogLine(text, m_Ring[(size_t)i], txIds);
    return text;
}

CString ExportFileName(const CString& workPath, const SYSTEMTIME& t, DWORD id)
{
    CString name;
    name.Format(L"%s\\%04d_%02d_%02d_%02d_%02d_%02d_Export_TX_0x%.3x.txt", (LPCTSTR)workPath, t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, (unsigned)id);
    return name;
}

// Length 2 gives "Timestamp Byte0 Byte1" and two blanks; a length outside 1 to 8 gives an empty
// prefix.
CString ExportHeaderPrefix(int length)
{
    if (length < 1 || length > 8)
        return CString();
    CString prefix = L"Timestamp";
    CString part;
    for (int i = 0; i < length; ++i) {
        part.Format(L" Byte%d", i);
        prefix += part;
    }
    prefix += length <= 2 ? L"  " : L" ";
    return prefix;
}

static std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        // Stays in place if the conversion of this character fails.
        char b = '?';
        WideCharToMultiByte(1252, 0, &c, 1, &b, 1, nullptr, nullptr);
        out += b;
    }
    return out;
}

static bool WriteFileBytes(const CString& path, const std::string& text, bool append)
{
    // Binary mode keeps line ends exactly as the text holds them.
    FILE* f = _wfopen(path, append ? L"ab" : L"wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed even after a short write, and a failed close counts as a failed write,
    // since buffered data may only reach the disk there.
    return fclose(f) == 0 && ok;
}

bool CreateExportFile(const CString& path, int length, const std::vector<CString>& varNames)
{
    CString header = ExportHeaderPrefix(length);
    for (const CString& n : varNames)
        header += L" " + n;
    return WriteFileBytes(path, Narrow(header), false);
}

bool AppendExportText(const CString& path, const std::string& text) { return WriteFileBytes(path, text, true); }

CCanReceiveQueue::CCanReceiveQueue() : m_hTarget(nullptr), m_nMessage(0), m_bPosted(false)
{
    InitializeCriticalSection(&m_cs);
}

CCanReceiveQueue::~CCanReceiveQueue() { DeleteCriticalSection(&m_cs); }

// Clearing the flag lets the next Push post to the new window; frames already queued cause no
// message by themselves.
void CCanReceiveQueue::SetTarget(HWND window, UINT message)
{
    EnterCriticalSection(&m_cs);
    m_hTarget = window;
    m_nMessage = message;
    m_bPosted = false;
    LeaveCriticalSection(&m_cs);
}

void CCanReceiveQueue::Push(const CanMessage& frame)
{
    HWND post = nullptr;
    UINT message = 0;
    EnterCriticalSection(&m_cs);
    // When full, the newest frame is dropped and counted, and the older ones stay in order.
    if (m_Frames.size() < m_nCapacity)
        m_Frames.push_back(frame);
    else
        ++m_nDropped;
    if (!m_bPosted && m_hTarget) {
        m_bPosted = true;
        post = m_hTarget;
        message = m_nMessage;
    }
    LeaveCriticalSection(&m_cs);
    // Posted outside the lock. If posting fails, the flag is taken back so that a later Push tries
    // again; otherwise the queue would stay silent.
    if (post && !PostMessageW(post, message, 0, 0)) {
        EnterCriticalSection(&m_cs);
        m_bPosted = false;
        LeaveCriticalSection(&m_cs);
    }
}

void CCanReceiveQueue::TakeAll(std::vector<CanMessage>& out)
{
    out.clear();
    EnterCriticalSection(&m_cs);
    out.swap(m_Frames);
    m_bPosted = false;
    LeaveCriticalSection(&m_cs);
}

// Returns true while frames remain. The flag is then kept, so no new message is posted and the
// caller must come back for the rest.
bool CCanReceiveQueue::TakeSome(std::vector<CanMessage>& out, size_t max)
{
    out.clear();
    EnterCriticalSection(&m_cs);
    bool left = m_Frames.size() > max;
    if (left) {
        out.assign(m_Frames.begin(), m_Frames.begin() + (std::ptrdiff_t)max);
        m_Frames.erase(m_Frames.begin(), m_Frames.begin() + (std::ptrdiff_t)max);
    } else {
        out.swap(m_Frames);
        m_bPosted = false;
    }
    LeaveCriticalSection(&m_cs);
    return left;
}

// Unlike TakeSome, keeps the flag set even when it empties the queue; only a call that finds
// nothing clears it. The caller must therefore keep calling until false is returned, or later
// frames would go unannounced.
bool CCanReceiveQueue::TakePortion(std::vector<CanMessage>& out, size_t max)
{
    out.clear();
    EnterCriticalSection(&m_cs);
    if (m_Frames.size() > max) {
        out.assign(m_Frames.begin(), m_Frames.begin() + (std::ptrdiff_t)max);
        m_Frames.erase(m_Frames.begin(), m_Frames.begin() + (std::ptrdiff_t)max);
    } else {
        out.swap(m_Frames);
    }
    const bool took = !out.empty();
    if (!took)
        m_bPosted = false;
    LeaveCriticalSection(&m_cs);
    return took;
}

size_t CCanReceiveQueue::Size()
{
    EnterCriticalSection(&m_cs);
    size_t n = m_Frames.size();
    LeaveCriticalSection(&m_cs);
    return n;
}

// Leaves the posted flag and the dropped count as they are.
void CCanReceiveQueue::Clear()
{
    EnterCriticalSection(&m_cs);
    m_Frames.clear();
    LeaveCriticalSection(&m_cs);
}

size_t CCanReceiveQueue::TakeDropped()
{
    EnterCriticalSection(&m_cs);
    size_t n = m_nDropped;
    m_nDropped = 0;
    LeaveCriticalSection(&m_cs);
    return n;
}

// Identifiers 5, 7, 5 give two records, 5 with its newest data and count 2, then 7 with count 1,
// while All keeps the three frames in order. True means the batch is full; Clear starts the next
// one.
bool CCanBatcher::Accept(const CanMessage& frame)
{
    bool found = false;
    for (size_t i = 0; i < m_Batch.Frames.size() && !found; ++i) {
        if (m_Batch.Frames[i].Id == frame.Id) {
            m_Batch.Frames[i] = frame;
            ++m_Batch.Counts[i];
            found = true;
        }
    }
    if (!found) {
        m_Batch.Frames.push_back(frame);
        m_Batch.Counts.push_back(1);
    }
    m_Batch.All.push_back(frame);
    return ++m_nAccepted >= MAX_BATCH_FRAMES;
}

void CCanBatcher::Clear()
{
    m_Batch.Frames.clear();
    m_Batch.Counts.clear();
    m_Batch.All.clear();
    m_nAccepted = 0;
}

CString TxDataText(const BYTE data[8])
{
    CString text;
    for (int i = 0; i < 8; ++i) {
        CString b;
        b.Format(i == 0 ? L"0x%.2x" : L" 0x%.2x", (unsigned)data[i]);
        text += b;
    }
    return text;
}

// Splits at single blanks; missing or empty parts become 0, and larger numbers keep their low
// byte.
void ParseTxData(const CString& text, BYTE data[8])
{
    CString rest = text;
    for (int i = 0; i < 8; ++i) {
        CString token;
        int blank = rest.Find(L' ');
        if (blank < 0) {
            token = rest;
            rest.Empty();
        } else {
            token = rest.Left(blank);
            rest = rest.Mid(blank + 1);
        }
        token.Trim();
        data[i] = token.IsEmpty() ? 0 : (BYTE)(CStringHelper::ToInt(token) & 0xFF);
    }
}

// Accepts 1 to 0x7FFFFFFF in decimal or with 0x: "0x64" runs through 6 to 6 * 16 + 4 = 100. On
// false, ms is left unchanged.
bool ParseCycle(const CString& text, int& ms)
{
    CString t = text;
    t.Trim();
    t.MakeLower();
    if (t.IsEmpty())
        return false;
    int base = 10, from = 0;
    if (t.GetLength() > 2 && t[0] == L'0' && t[1] == L'x') {
        base = 16;
        from = 2;
    }
    ULONGLONG value = 0;
    for (int i = from; i < t.GetLength(); ++i) {
        wchar_t c = t[i];
        int digit = c >= L'0' && c <= L'9' ? c - L'0' : (base == 16 && c >= L'a' && c <= L'f') ? c - L'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * (ULONGLONG)base + (ULONGLONG)digit;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0x7FFFFFFF)
            return false;
    }
    if (value == 0)
        return false;
    ms = (int)value;
    return true;
}

ULONGLONG BitMask(int bitLength)
{
    if (bitLength <= 0)
        return 0;
    if (bitLength >= 64)
        return ~0ULL;
    return (1ULL << bitLength) - 1;
}

// Replaces only the addressed bits: start 4, length 8 and value 0xAB on zeroed data give 0xAB0, so
// byte 0 becomes 0xB0 and byte 1 0x0A. Excess high bits of the value are cut off, and bits shifted
// past 63 are lost.
void WriteBits(BYTE data[8], int startBit, int bitLength, LONGLONG value)
{
    if (startBit < 0 || startBit >= 64)
        return;
    ULONGLONG m = BitMask(bitLength);
    ULONGLONG d = FrameData64(data);
    d = (d & ~(m << startBit)) | (((ULONGLONG)value & m) << startBit);
    for (int i = 0; i < 8; ++i)
        data[i] = (BYTE)(d >> (8 * i));
}

} // namespace canview
