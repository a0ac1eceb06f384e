// COutlookMsgReader: reads an Outlook message file (MAPI properties kept in
// a compound file) with its own parser of the compound-file format, so that
// no structured-storage service is needed. It extracts subject, subject
// prefix, sender, recipients, body, attachments, the Internet message id,
// the follow-up flag text and three dates.
//
// Properties are found by the names of their streams ("__substg1.0_" with
// the property id and type), by prefix, without regard to case. The message
// fields come from the message's own streams, recipient and attachment
// fields from the recipient's or attachment's own storage directly below
// the message: what an attached message holds is not the message's own.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "XMemFile.h"
#include <vector>

class CMN_API COutlookMsgReader
{
public:
    struct DirEntry
    {
        int nPosition = -1; // stream ID: number in directory order
        CString strName;
        int nType = 0; // 1 storage, 2 stream, 5 root storage
        int nLeft = -1;
        int nRight = -1;
        int nChild = -1;
        int nStartSector = 0;
        DWORD dwSize = 0;
        int nOrder = 0;   // index among the used entries
        int nParent = -1; // stream ID of the storage holding the entry (root: -1)
    };

    // The four sender candidates as they were read.
    struct ExchangeUserInfo
    {
        CString strSentRepresenting; // 0x0065
        CString strNamed800A;
        CString strNamed800B;
        CString strSenderName;       // 0x0C1A
    };

    struct Attachement
    {
        Attachement() {}
        Attachement(const Attachement& other) { *this = other; }
        Attachement& operator=(const Attachement& other);
        ~Attachement() { delete[] pData; }

        CString strStorage;
        CString strFileName;
        CString strLongFileName;
        BYTE* pData = nullptr; // owned
        int nLength = 0;
    };

    struct Receiver
    {
        CString strAddress;
        CString strName;
        CString strKind; // "TO", "CC", "BCC" or "DEFAULT"
    };

    COutlookMsgReader();
    COutlookMsgReader(const COutlookMsgReader& other);
    COutlookMsgReader& operator=(const COutlookMsgReader& other);
    virtual ~COutlookMsgReader();

    // Loads and parses the compound file; false when it is missing or not
    // a version 3 compound file. The message fields are filled after it.
    bool OpenEmail(CString path);

    CString GetSubject() const { return m_strSubject; }
    CString GetReplyType() const { return m_strReplyType; }
    CString GetMsgID() const { return m_strMsgID; }
    CString GetFrom() const { return m_strFrom; }
    CString GetPrefix() const { return m_strPrefix; }
    CString GetBody() const { return m_strBody; }
    ExchangeUserInfo GetExchangeUserInfo() const { return m_UserInfo; }
    int GetAttachementCount() const { return m_Attachements.GetSize(); }
    const Attachement* GetAttachement(int index);
    int GetReceiverCount() const { return m_Receivers.GetSize(); }
    const Receiver* GetReceiver(int index);
    // Invalid when the message has no such property.
    COleDateTime GetSendDate() const { return m_SendDate; }
    COleDateTime GetReceiveDate() const { return m_ReceiveDate; }
    COleDateTime GetReplyDate() const { return m_ReplyDate; }

protected:
    void I_ReadSubject();
    void I_ReadReply();
    void I_ReadMsgID();
    void I_ReadMsgFrom();
    void I_ReadPrefix();
    void I_ReadBody();
    void ClearAttachements();
    void I_ReadAttachements();
    void I_ReadReceiver();
    void I_ReadDates();
    // A FILETIME (100 ns since 1601-01-01 UTC) as a date and time in UTC;
    // invalid for a value no date can hold.
    static COleDateTime I_GregDate(unsigned long long fileTime);
    // The recipient-type tag 0x0C150003 as stored (03 00 15 0C).
    static bool I_IsRec(BYTE* bytes);

    void I_ResetMessage();
    // The stream directly in the storage at that position whose name holds
    // the prefix and that is not empty; null when there is none.
    DirEntry* I_FindChild(CString prefix, int parent);
    // The message's own non-empty streams holding the prefix (those directly
    // in the root storage), latest in directory order first; the count.
    int I_FindOwnStreams(CString prefix, CNoxArray<DirEntry>& found);
    // The text of the first of them; empty when there is none.
    CString I_ReadOwnText(CString prefix);
    // The position of the root storage.
    int I_RootPosition();
    void I_Reset();
    bool I_LoadCompoundFile(CString path);
    void I_ClearBuffers();

    static unsigned long long LE8(BYTE* buffer, int offset);
    static unsigned int LE4(BYTE* buffer, int offset);
    static unsigned short LE2(BYTE* buffer, int offset);
    static unsigned int BE4(BYTE* buffer, int offset);
    static unsigned short BE2(BYTE* buffer, int offset);
    CString GetDirName(BYTE* sector, int offset);
    void ReadSector(BYTE* target, int sector, int sectorSize, CXMemFile* append);
    void SubReadDir(int id, int secondId);
    void ReadShortSector(CXMemFile& out, int miniSectorSize, int startSector, int size);
    void ReadLongSector(CXMemFile& out, int sectorSize, int startSector, int size, bool runs);
    void ReadMultiSector(CXMemFile& out, int sectorSize, int firstSector, int count);
    DirEntry* FindStream(CString name);
    int FindStreams(CString name, CNoxArray<DirEntry>& found, bool skipEmpty);
    CString ReadStream(DirEntry* entry);
    int ReadDataStream(DirEntry* entry, BYTE** data);
    bool IsStreamAnsi(DirEntry* entry);
    bool ArrayContains(CStringArray& list, CString& text);

    // The stream's bytes into the scratch buffer, the size capped at what
    // the file can hold.
    void I_ReadStreamBytes(DirEntry* entry);
    int I_FatEntry(int sector);
    int I_SectorCount() const;

    // Compound-file state.
    WORD m_wMinorVersion;
    WORD m_wMajorVersion;
    WORD m_wByteOrder;
    int m_nSectorSize;
    int m_nMiniSectorSize;
    int m_nFatSectors;
    int m_nFirstDirSector;
    int m_nMiniStreamCutoff;
    int m_nFirstMiniFatSector;
    int m_nMiniFatSectors;
    int m_nFirstDifatSector;
    int m_nDifatSectors;
    int m_nSector;
    CNoxArray<int> m_FatSectors;
    CNoxArray<int> m_MiniFat;
    CNoxArray<DirEntry> m_Directory;
    CNoxArray<DirEntry> m_WorkList;
    CXMemFile m_File;
    CXMemFile m_Fat;
    CXMemFile m_MiniStream;
    CXMemFile m_Scratch;

    // Message fields.
    CString m_strSubject;
    CString m_strReplyType;
    CString m_strMsgID;
    CString m_strFrom;
    CString m_strPrefix;
    CString m_strBody;
    ExchangeUserInfo m_UserInfo;
    CNoxArray<Attachement> m_Attachements;
    CNoxArray<Receiver> m_Receivers;
    COleDateTime m_SendDate;
    COleDateTime m_ReceiveDate;
    COleDateTime m_ReplyDate;

private:
    enum { MAX_TREE_DEPTH = 2048 };
    std::vector<bool> m_Visited; // entries taken by one ordering run
    std::vector<int> m_Index;    // stream ID -> directory index
    std::vector<int> m_Parent;   // stream ID -> stream ID of its storage
    int m_nDepth = 0;
};
