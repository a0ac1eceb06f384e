// The message layer of the reader: MAPI properties from their streams.
#include "OutlookMsgReader.h"
#include <string.h>

namespace {

// Fills the message fields of a reader from the directory and streams that the compound-file layer
// has parsed. OpenEmail drives it: old fields are cleared, the file is loaded, properties are
// looked up by stream name and decoded, and the file buffers are emptied last because the lookups
// read from them. Whether an entry belongs to the message is told by nParent, compared with the
// stream ID of the root or of a storage below it. Dates and recipient kinds come from the
// fixed-size entries of a property stream, not from streams of their own.
const wchar_t* const REPLY_TEXTS[] = {
    L"FOLLOW UP", L"CALL", L"DO NOT FORWARD", L"FOR YOUR INFORMATION", L"FORWARD",
    L"NO RESPONSE NECESSARY", L"READ", L"REPLY", L"REPLY TO ALL", L"REVIEW",
};

// The whole text must equal one entry; an empty text matches none. The text is raised to capitals
// first, so a new table entry must be in capitals too.
bool _I_IsReplyText(CString text)
{
    text.MakeUpper();
    for (const wchar_t* known : REPLY_TEXTS)
        if (text == known)
            return true;
    return false;
}

// Addresses arrive as "'<name@host>'" too.
CString _I_CleanAddress(CString text)
{
    // Text without "@" comes back untouched, so a display name keeps its quotes. "'<a@host>'"
    // becomes "a@host".
    if (text.Find(L'@') >= 0) {
        text.Remove(L'<');
        text.Remove(L'>');
        text.Remove(L'\'');
    }
    return text;
}

} // namespace

// Makes a deep copy, since each record deletes its own pData. The copy constructor relies on it,
// with pData already null from its initializer.
COutlookMsgReader::Attachement& COutlookMsgReader::Attachement::operator=(const Attachement& other)
{
    // Without this check a self-assignment would free the bytes it is about to copy.
    if (this == &other)
        return *this;
    strStorage = other.strStorage;
    strFileName = other.strFileName;
    strLongFileName = other.strLongFileName;
    delete[] pData;
    // If the allocation below throws, the destructor must not find the freed pointer and delete it
    // again.
    pData = nullptr;
    nLength = 0;
    if (other.pData && other.nLength > 0) {
        pData = new BYTE[(size_t)other.nLength];
        memcpy(pData, other.pData, (size_t)other.nLength);
        nLength = other.nLength;
    }
    return *this;
}

COutlookMsgReader::COutlookMsgReader()
{
    I_Reset();
    I_ResetMessage();
}

COutlookMsgReader::COutlookMsgReader(const COutlookMsgReader& other)
{
    I_Reset();
    I_ResetMessage();
    *this = other;
}

COutlookMsgReader& COutlookMsgReader::operator=(const COutlookMsgReader& other)
{
    if (this == &other)
        return *this;
    // The FAT and mini FAT lists stay empty in the copy. It takes over the directory and the
    // message fields, but cannot read streams until it opens a file itself.
    I_Reset();
    // The copy gets its own empty working buffers.
    I_ClearBuffers();
    m_wMinorVersion = other.m_wMinorVersion;
    m_wMajorVersion = other.m_wMajorVersion;
    m_wByteOrder = other.m_wByteOrder;
    m_nSectorSize = other.m_nSectorSize;
    m_nMiniSectorSize = other.m_nMiniSectorSize;
    m_nFatSectors = other.m_nFatSectors;
    m_nFirstDirSector = other.m_nFirstDirSector;
    m_nMiniStreamCutoff = other.m_nMiniStreamCutoff;
    m_nFirstMiniFatSector = other.m_nFirstMiniFatSector;
    m_nMiniFatSectors = other.m_nMiniFatSectors;
    m_nFirstDifatSector = other.m_nFirstDifatSector;
    m_nDifatSectors = other.m_nDifatSectors;
    m_Directory = other.m_Directory;

    m_strSubject = other.m_strSubject;
    m_strReplyType = other.m_strReplyType;
    m_strMsgID = other.m_strMsgID;
    m_strFrom = other.m_strFrom;
    m_strPrefix = other.m_strPrefix;
    m_strBody = other.m_strBody;
    m_UserInfo = other.m_UserInfo;
    m_Attachements = other.m_Attachements;   // each record copies its data
    m_Receivers = other.m_Receivers;
    m_SendDate = other.m_SendDate;
    m_ReceiveDate = other.m_ReceiveDate;
    m_ReplyDate = other.m_ReplyDate;
    return *this;
}

COutlookMsgReader::~COutlookMsgReader()
{
    I_ResetMessage();
    I_Reset();
}

void COutlookMsgReader::I_ResetMessage()
{
    m_strSubject.Empty();
    m_strReplyType.Empty();
    m_strMsgID.Empty();
    m_strFrom.Empty();
    m_strPrefix.Empty();
    m_strBody.Empty();
    m_UserInfo = ExchangeUserInfo();
    ClearAttachements();
    m_Receivers.RemoveAll();
    // The invalid status tells callers that the property is absent; I_ReadDates replaces it only
    // for a tag it finds.
    m_SendDate.SetStatus(COleDateTime::invalid);
    m_ReceiveDate.SetStatus(COleDateTime::invalid);
    m_ReplyDate.SetStatus(COleDateTime::invalid);
}

void COutlookMsgReader::I_Reset()
{
    m_wMinorVersion = m_wMajorVersion = m_wByteOrder = 0;
    m_nSectorSize = 512;
    m_nMiniSectorSize = 64;
    m_nFatSectors = m_nFirstDirSector = 0;
    m_nMiniStreamCutoff = 4096;
    m_nFirstMiniFatSector = m_nMiniFatSectors = m_nFirstDifatSector = m_nDifatSectors = 0;
    m_nSector = 0;
    m_FatSectors.RemoveAll();
    m_MiniFat.RemoveAll();
    m_Directory.RemoveAll();
    m_WorkList.RemoveAll();
}

bool COutlookMsgReader::OpenEmail(CString path)
{
    // Done before loading, so a failed open leaves no fields of the previous message.
    I_ResetMessage();
    bool ok = I_LoadCompoundFile(path);
    if (ok) {
        I_ReadSubject();
        I_ReadReply();
        I_ReadMsgID();
        I_ReadMsgFrom();
        I_ReadPrefix();
        I_ReadBody();
        ClearAttachements();
        I_ReadAttachements();
        I_ReadReceiver();
        I_ReadDates();
    } else {
        // A load can fail after some header fields were set, so they go back to their defaults.
        I_Reset();
    }
    // The message fields hold their own text and bytes by now. The entries in m_Directory remain,
    // but their streams can no longer be read.
    I_ClearBuffers();
    return ok;
}

const COutlookMsgReader::Attachement* COutlookMsgReader::GetAttachement(int index)
{
    // The reader keeps ownership, and the next OpenEmail clears the array, so the pointer must not
    // be kept across it.
    return m_Attachements.GetPtrAt(index);
}

const COutlookMsgReader::Receiver* COutlookMsgReader::GetReceiver(int index)
{
    return m_Receivers.GetPtrAt(index);
}

int COutlookMsgReader::I_RootPosition()
{
    // The result is a stream ID, not an index into m_Directory; loading reorders that list, so the
    // two can differ.
    for (int i = 0; i < m_Directory.GetSize(); ++i)
        if (m_Directory.GetPtrAt(i)->nType == 5)
            return m_Directory.GetPtrAt(i)->nPosition;
    return 0;
}

COutlookMsgReader::DirEntry* COutlookMsgReader::I_FindChild(CString prefix, int parent)
{
    prefix.MakeUpper();
    for (int i = 0; i < m_Directory.GetSize(); ++i) {
        DirEntry* e = m_Directory.GetPtrAt(i);
        // The parent is a stream ID as well. An entry with a child is a storage and has no text or
        // data to read.
        if (e->nParent != parent || e->nChild >= 0 || e->dwSize == 0)
            continue;
        CString upper = e->strName;
        upper.MakeUpper();
        if (upper.Find(prefix) >= 0)
            return e;
    }
    return nullptr;
}

int COutlookMsgReader::I_FindOwnStreams(CString prefix, CNoxArray<DirEntry>& found)
{
    FindStreams(prefix, found, true);
    int root = I_RootPosition();
    // Runs backwards so that RemoveAt does not shift entries still to be checked. FindStreams also
    // returns streams of recipients and attachments, which are dropped here.
    for (int i = found.GetSize() - 1; i >= 0; --i)
        if (found.GetPtrAt(i)->nParent != root || found.GetPtrAt(i)->nChild >= 0)
            found.RemoveAt(i);
    return found.GetSize();
}

CString COutlookMsgReader::I_ReadOwnText(CString prefix)
{
    CNoxArray<DirEntry> found;
    // If a property is stored twice, as 001E and 001F, the later directory entry is taken, and
    // ReadStream decodes it by its own name.
    return I_FindOwnStreams(prefix, found) > 0 ? ReadStream(found.GetPtrAt(0)) : CString();
}

void COutlookMsgReader::I_ReadSubject()
{
    m_strSubject = I_ReadOwnText(L"__SUBSTG1.0_0037");
}

void COutlookMsgReader::I_ReadMsgID()
{
    m_strMsgID = I_ReadOwnText(L"__SUBSTG1.0_1035");
}

void COutlookMsgReader::I_ReadPrefix()
{
    m_strPrefix = I_ReadOwnText(L"__SUBSTG1.0_003D");
}

void COutlookMsgReader::I_ReadBody()
{
    // The two extra zeros begin the property type: 1000001E and 1000001F match, a binary 10000102
    // does not.
    m_strBody = I_ReadOwnText(L"__SUBSTG1.0_100000");
}

void COutlookMsgReader::I_ReadReply()
{
    CNoxArray<DirEntry> streams;
    // Covers the ids 0x8000 to 0x800F. Ids in the named range are assigned per file, so the stream
    // is chosen by its text.
    I_FindOwnStreams(L"__SUBSTG1.0_800", streams);
    for (int i = 0; i < streams.GetSize(); ++i) {
        if (_I_IsReplyText(m_strReplyType))
            break;
        m_strReplyType = ReadStream(streams.GetPtrAt(i));
        if (_I_IsReplyText(m_strReplyType))
            break;
        // A text that is not in the table must not remain when it was the last one tried.
        m_strReplyType.Empty();
    }
}

void COutlookMsgReader::I_ReadMsgFrom()
{
    static const wchar_t* const CANDIDATES[] = {L"__SUBSTG1.0_0065", L"__SUBSTG1.0_800A", L"__SUBSTG1.0_800B",
                                                L"__SUBSTG1.0_0C1A"};
    // Runs parallel to CANDIDATES, so order and length must match there, here and in the loop's
    // bound of 4.
    CString* info[] = {&m_UserInfo.strSentRepresenting, &m_UserInfo.strNamed800A, &m_UserInfo.strNamed800B,
                       &m_UserInfo.strSenderName};
    m_strFrom.Empty();
    // Example: 0065 holds "Smith" and 800A holds "'<a@host>'". The first pass records "Smith" and
    // goes on; the second records the raw text, cleans the sender to "a@host" and stops, so the
    // last two info fields stay empty.
    for (int c = 0; c < 4; ++c) {
        CNoxArray<DirEntry> streams;
        if (m_strFrom.IsEmpty() && I_FindOwnStreams(CANDIDATES[c], streams) > 0)
            m_strFrom = ReadStream(streams.GetPtrAt(0));
        *info[c] = m_strFrom;
        // A directory name without "@" is no address to answer to.
        if (m_strFrom.Find(L'@') < 0)
            m_strFrom.Empty();
        else
            m_strFrom = _I_CleanAddress(m_strFrom);
        if (!m_strFrom.IsEmpty())
            break;
    }
}

void COutlookMsgReader::ClearAttachements()
{
    m_Attachements.RemoveAll();
}

void COutlookMsgReader::I_ReadAttachements()
{
    int root = I_RootPosition();
    CNoxArray<DirEntry> storages;
    // Empty entries are wanted here, because a storage normally has size 0. The hits, and so the
    // attachments, come latest first.
    FindStreams(L"__ATTACH_VERSION1.0_#", storages, false);
    for (int i = 0; i < storages.GetSize(); ++i) {
        const DirEntry& storage = *storages.GetPtrAt(i);
        // The message's own attachments, not those of an attached message.
        if (storage.nChild < 0 || storage.nParent != root)
            continue;
        Attachement attachement;
        attachement.strStorage = storage.strName;
        attachement.strFileName = ReadStream(I_FindChild(L"__SUBSTG1.0_3704", storage.nPosition));
        attachement.strLongFileName = ReadStream(I_FindChild(L"__SUBSTG1.0_3707", storage.nPosition));
        BYTE* data = nullptr;
        // For an attached message 3701 is a storage, which I_FindChild passes over; the record is
        // still added, with null data and length 0.
        int length = ReadDataStream(I_FindChild(L"__SUBSTG1.0_3701", storage.nPosition), &data);
        attachement.pData = data;
        attachement.nLength = data ? length : 0;
        // The local record deletes its pData at the end of the pass, so the one in the array needs
        // the separate copy that operator= makes.
        m_Attachements.Add(attachement);
    }
}

bool COutlookMsgReader::I_IsRec(BYTE* bytes)
{
    return bytes[0] == 0x03 && bytes[1] == 0x00 && bytes[2] == 0x15 && bytes[3] == 0x0C;
}

void COutlookMsgReader::I_ReadReceiver()
{
    int root = I_RootPosition();
    CNoxArray<DirEntry> addresses;
    FindStreams(L"__SUBSTG1.0_39fe", addresses, true);
    for (int i = 0; i < addresses.GetSize(); ++i) {
        const DirEntry& address = *addresses.GetPtrAt(i);
        // The recipient storage must be one of the message's own.
        int storage = address.nParent;
        bool own = false;
        for (int k = 0; k < m_Directory.GetSize() && !own; ++k) {
            const DirEntry* e = m_Directory.GetPtrAt(k);
            // A recipient of an attached message fails here, as its storage lies below that
            // message and not below the root.
            own = e->nPosition == storage && e->nChild >= 0 && e->nParent == root;
        }
        if (!own)
            continue;
        Receiver receiver;
        receiver.strAddress = _I_CleanAddress(ReadStream(addresses.GetPtrAt(i)));
        receiver.strName = ReadStream(I_FindChild(L"__SUBSTG1.0_3001", storage));
        receiver.strKind = L"DEFAULT";
        BYTE* bytes = nullptr;
        int n = ReadDataStream(I_FindChild(L"__PROPERTIES_VERSION1.0", storage), &bytes);
        // An 8-byte header is followed by 16-byte entries, each with its tag first and its value 8
        // bytes on. Steps of 8 reach the entries at 8, 24, 40 and so on. The kind of the entry at
        // 8 is byte 16, so n must be at least 17.
        for (int off = 0; bytes && off + 9 <= n; off += 8) {
            if (!I_IsRec(bytes + off))
                continue;
            switch (bytes[off + 8]) {
            case 1: receiver.strKind = L"TO"; break;
            case 2: receiver.strKind = L"CC"; break;
            case 3: receiver.strKind = L"BCC"; break;
            default: break;
            }
        }
        delete[] bytes;
        m_Receivers.Add(receiver);
    }
}

void COutlookMsgReader::I_ReadDates()
{
    BYTE* bytes = nullptr;
    int n = ReadDataStream(I_FindChild(L"__PROPERTIES_VERSION1.0", I_RootPosition()), &bytes);
    // At the root the header has 32 bytes, two whole steps, so steps of 16 stay in line with the
    // entries.
    for (int off = 0; bytes && off + 16 <= n; off += 16) {
        // The id is the high half and the type the low half: the bytes 40 00 39 00 give
        // 0x00390040, id 0039 of type 0040, a time.
        unsigned int tag = LE4(bytes, off);
        COleDateTime* target = tag == 0x00390040u   ? &m_SendDate
                               : tag == 0x0E060040u ? &m_ReceiveDate
                               : tag == 0x00300040u ? &m_ReplyDate
                                                    : nullptr;
        if (target)
            *target = I_GregDate(LE8(bytes, off + 8));
    }
    delete[] bytes;
}

COleDateTime COutlookMsgReader::I_GregDate(unsigned long long fileTime)
{
    COleDateTime result;
    result.SetStatus(COleDateTime::invalid);
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)(fileTime & 0xFFFFFFFFu);
    ft.dwHighDateTime = (DWORD)(fileTime >> 32);
    SYSTEMTIME st;
    // FILETIME values are UTC; so is the result.
    if (fileTime > 0x7FFFFFFFFFFFFFFFull || !FileTimeToSystemTime(&ft, &st))
        return result;
    // Whole seconds are kept: 15,000,000 units are 1.5 seconds and give 1601-01-01 00:00:01.
    st.wMilliseconds = 0;
    return COleDateTime(st);
}
