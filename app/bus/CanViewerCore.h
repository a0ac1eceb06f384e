// The CAN monitor's window-free parts: the records of its lists, the log
// ring of the last 1000 frames with the log file's text, the decoding of
// variables from frame data, the export files of received identifiers, and
// the hand-off of received frames from the adapter's receive thread to the
// window thread (one queue under a lock, one posted message).
#pragma once
#include "CanComunication.h"
#include "NoxArray.h"
#include <string>
#include <vector>

// Everything of the monitor lives in this namespace while the main window
// still carries its stand-in of the same names.
namespace canview {

// One project CAN variable as the monitor holds it.
struct CANBUSVAR
{
    CString Name;
    DWORD MsgId = 0;
    int BitLength = 0;
    int StartBit = 0;   // bit 0 = least significant bit of data byte 0
    BYTE BitFlag = 0;   // one-bit variable shown as "true"/"false"
    BYTE Direction = 0; // after filling: 1 transmit, 0 receive
    int GridLine = 0;
    int TxLine = 0;
    BYTE Hex = 1;
};

// One line of the Tx or the Rx list.
struct MSG_ENTRY
{
    DWORD Id = 0;
    BYTE Data[8] = {};
    BYTE Extended = 0;
    DWORD Count = 0;
    DWORD Length = 0; // 0 to 8
    int GridLine = 0;
    DWORD LastTimeStamp = 0;
};

enum
{
    LOG_SIZE = 1000,
    MAX_BATCH_FRAMES = 21, // accepted frames per batch: the cycle times rest on it
    MAX_EXPORT_LINES = 15, // Rx lines 1 to 14 get export files
    // Frames the hand-off queue holds at most, about a minute of a full
    // 1 Mbit/s bus: a window thread that stops taking them costs memory up
    // to here, the frames beyond are dropped and counted.
    MAX_QUEUED_FRAMES = 500000,
};

// The 8 data bytes as one value, byte 0 in the least significant byte.
ULONGLONG FrameData64(const BYTE data[8]);
// A variable's value: data shifted right by the start bit, masked to the bit
// length (all bits for 64 or more), cut to 32 bits.
DWORD DecodeValue(ULONGLONG data, int startBit, int bitLength);
// A data length as the lists show it: 0 to 8.
int ClampLength(int length);
// "0x%.2x " for each of the first length bytes.
CString DataText(const BYTE data[8], int length);
// The same text appended to a record of the export files.
void AppendDataText(std::string& to, const BYTE data[8], int length);
// The identifier's list text: "0x" and 3 upper-case digits, 8 when extended.
CString IdText(DWORD id, bool extended);
// The initial value text of a variable that is not a one-bit choice:
// "0x" and (bits / 4) digits, one more when bits is not a multiple of 8.
CString InitialValueText(int bitLength);
// A wider variable's value text: "0x" + 4 hex digits of the low 16 bits, or
// the value as signed decimal.
CString ValueText(DWORD value, bool hex);

// The data text of a Tx line: "0x%.2x" for each of the eight bytes,
// separated by blanks.
CString TxDataText(const BYTE data[8]);
// A Tx line's data cell: eight tokens separated by single blanks (missing
// or empty ones give 0), each read as a number (decimal, "0x" or a trailing
// "h" hexadecimal, "0b" binary; no number gives 0), the low 8 bits each.
void ParseTxData(const CString& text, BYTE data[8]);
// A cycle time for cyclic sending: a whole number of milliseconds above 0,
// decimal or "0x" hexadecimal. False for anything else (no number, 0 or
// below, trailing text).
bool ParseCycle(const CString& text, int& ms);
// Writes value (sign-extended to 64 bits) into bitLength bits of the data
// from startBit upwards (bit 0 = the lowest bit of byte 0), leaving the
// other bits alone; bits beyond the 64 are dropped.
void WriteBits(BYTE data[8], int startBit, int bitLength, LONGLONG value);
// The mask of a variable's width: bitLength low bits, all 64 from 64 on.
ULONGLONG BitMask(int bitLength);

// An Rx entry after a batch record: count += c, cycle = dt / c (unsigned).
// Returns the cycle time.
DWORD ApplyBatchRecord(MSG_ENTRY& entry, const CCanComunication::CanMessage& frame, int count);

// The log of the last LOG_SIZE frames sent or received. Used on the window
// thread only (received frames reach it through the hand-off queue).
class CCanLogRing
{
public:
    CCanLogRing();
    void Append(const CCanComunication::CanMessage& frame);
    void Reset(); // index 0, not wrapped; the slots keep their contents
    int GetIndex() const { return m_nIndex; }
    bool GetWrapped() const { return m_bWrapped; }
    const CCanComunication::CanMessage& Slot(int i) const { return m_Ring[i]; }
    // One log line: "Rx" for identifiers of the Tx list (the unit's point of
    // view), else "Tx".
    static void FormatLogLine(std::string& text, const CCanComunication::CanMessage& frame,
                              const std::vector<DWORD>& txIds);
    // The whole log, oldest first: when wrapped the slots index..999 and
    // then 0..index-1 (1000 lines), else 0..index-1. No terminating zero.
    std::string BuildText(const std::vector<DWORD>& txIds) const;

private:
    std::vector<CCanComunication::CanMessage> m_Ring;
    int m_nIndex;
    bool m_bWrapped;
};

// Export files of received identifiers (8-bit text, CR LF line breaks).
CString ExportFileName(const CString& workPath, const SYSTEMTIME& created, DWORD id);
CString ExportHeaderPrefix(int length);
// Creates (empties) the file and writes the header; false when it cannot.
bool CreateExportFile(const CString& path, int length, const std::vector<CString>& varNames);
bool AppendExportText(const CString& path, const std::string& text);

// Received frames on their way from the receive thread to the window
// thread. Push takes the lock only to append, and posts the notification
// message when none is pending: at most one is ever pending.
class CCanReceiveQueue
{
public:
    CCanReceiveQueue();
    ~CCanReceiveQueue();
    CCanReceiveQueue(const CCanReceiveQueue&) = delete;
    CCanReceiveQueue& operator=(const CCanReceiveQueue&) = delete;

    // Where the notification goes; a null window posts nothing.
    void SetTarget(HWND window, UINT message);
    void Push(const CCanComunication::CanMessage& frame);
    // All queued frames, in arrival order; re-arms the notification.
    void TakeAll(std::vector<CCanComunication::CanMessage>& out);
    // At most max of the oldest frames. True when frames are left: the
    // notification stays pending and the caller posts it again itself, so
    // that other messages get their turn between the portions.
    bool TakeSome(std::vector<CCanComunication::CanMessage>& out, size_t max);
    // At most max of the oldest frames, the notification left pending, so
    // that the window thread takes the frames that follow on its own time
    // (a timer) instead of one message per arrival. A call that finds the
    // queue empty re-arms the notification and returns false.
    bool TakePortion(std::vector<CCanComunication::CanMessage>& out, size_t max);
    size_t Size();
    void Clear();
    // The frames dropped because the queue was full since the last call.
    size_t TakeDropped();
    // For tests: a smaller bound than MAX_QUEUED_FRAMES.
    void SetCapacity(size_t frames) { m_nCapacity = frames; }

private:
    CRITICAL_SECTION m_cs;
    std::vector<CCanComunication::CanMessage> m_Frames;
    size_t m_nCapacity = MAX_QUEUED_FRAMES;
    size_t m_nDropped = 0;
    HWND m_hTarget;
    UINT m_nMessage;
    bool m_bPosted;
};

// Splits received frames into the batches the receive view processes: for
// shown identifiers, at most MAX_BATCH_FRAMES accepted frames per batch, one
// record per identifier (the latest frame) with the number of frames it
// stands for; the others become candidates (once each).
struct CCanBatch
{
    std::vector<CCanComunication::CanMessage> Frames;
    std::vector<int> Counts;
    // Every accepted frame, in the order received: the export files and the
    // tracked variable take each of them.
    std::vector<CCanComunication::CanMessage> All;
};
class CCanBatcher
{
public:
    // Accepts one frame; true when the batch became full (MAX_BATCH_FRAMES).
    bool Accept(const CCanComunication::CanMessage& frame);
    bool Empty() const { return m_Batch.Frames.empty(); }
    int Accepted() const { return m_nAccepted; }
    CCanBatch& Batch() { return m_Batch; }
    void Clear();

private:
    CCanBatch m_Batch;
    int m_nAccepted = 0;
};

} // namespace canview
