// CCanOpen: the program's model of a CANopen device - identity, supported
// bit rates, PDO parameter records and object dictionary - with the reader
// and writer of electronic data sheets (EDS, CiA 306), and the exchange of
// its dictionary with a project's CANopen block.
#pragma once
#include "NoxArray.h"
#include "ProjectFile.h"

// One "key=value" line of an EDS section, both trimmed.
struct CANOPEN_EDS_SECTIONENTRY
{
    CString key;
    CString value;
};

// One "[name]" section of an EDS file while it is read.
struct CANOPEN_EDS_SECTION
{
    // The value of the last entry with this key, in any case (EDS keys are
    // not case-sensitive); empty when none. A "0x" value is turned into its
    // decimal form, stored and returned so.
    CString GetValue(CString key);

    CString name;
    CNoxArray<CANOPEN_EDS_SECTIONENTRY> entries;
};

struct CANOPEN_DICTIONARY_ELEMENT
{
    enum
    {
        ACCESS_READ = 0x01,
        ACCESS_WRITE = 0x02,
        ACCESS_MAPPABLE = 0x08,
        // Beside read and write: "rwr" (read and write, mapped to the
        // process input, sent) and "rww" (mapped to the process output,
        // received), so that both come back as they were read.
        ACCESS_MT = 0x10,
        ACCESS_MR = 0x20
    };
    void ParseAccessType(CString accessType);

    ULONGLONG value = 0;
    BYTE access = ACCESS_READ;
    CString name;
    BYTE dataType = 14;
    BYTE subIndex = 0;
    CString defaultValue;
    BYTE pdoMapping = 0;
};

struct CANOPEN_DICTIONARY_ENTRY
{
    CANOPEN_DICTIONARY_ELEMENT* AddElement();

    WORD index = 0;
    CString name;
    int objectType = 7;
    BYTE enabled = 0;
    CNoxArray<CANOPEN_DICTIONARY_ELEMENT> elements;
};

typedef CNoxArray<CANOPEN_DICTIONARY_ENTRY*> CANOPEN_DICTIONARY;

class CCanOpen
{
public:
    // Bit-rate flags of baudRates and of the project block's SupportedBaudRate.
    enum
    {
        BAUD_10 = 0x01,
        BAUD_20 = 0x02,
        BAUD_50 = 0x04,
        BAUD_125 = 0x08,
        BAUD_250 = 0x10,
        BAUD_500 = 0x20,
        BAUD_800 = 0x40,
        BAUD_1000 = 0x80
    };
    enum { PDO_RECORDS = 4 };

    struct PDOPARAMETER
    {
        WORD communicationIndex = 0;
        WORD mappingIndex = 0;
        bool active = false;
        DWORD sentCount = 0;
        DWORD lastTick = 0;
    };

    CCanOpen();
    virtual ~CCanOpen();
    CCanOpen(const CCanOpen&) = delete;
    CCanOpen& operator=(const CCanOpen&) = delete;

    // Reads a whole EDS text; replaces bit rates and dictionary. A text
    // without sections changes nothing. What does not follow the format is
    // listed in problems, one line each naming the section and the key (an
    // import must refuse such a file); sections that describe objects but
    // are not taken over, with the reason, in skipped. False when problems
    // were found.
    bool ReadEDS(CString text);
    CStringArray problems;
    CStringArray skipped;
    void InitPdoParameters();
    // Inserts an entry in index order; an index present already changes nothing.
    void AddDictionaryEntry(WORD index, CString name);
    CANOPEN_DICTIONARY_ENTRY* FindEntry(WORD index);
    // A number of an EDS value: decimal, "0x" or "h" hexadecimal, "$NODEID"
    // forms with nodeId added.
    unsigned int ParseEdsNumber(CString text);
    void ClearDictionary();

    // The EDS text of a dictionary whose object types are the editor's kinds
    // (0 variable, 1 array, 2 record) and whose data types are the program's
    // variable-type codes; only enabled entries get sections. Empty when a
    // pointer is null. now: the moment of the export (null: the local time).
    static CString WriteEDS(CANOPEN_DICTIONARY* dictionary, CProjectFile::CANOPEN* device,
                            const SYSTEMTIME* now = nullptr);

    // The project's dictionary in the form the export writes (program codes,
    // kinds 0 to 2); the caller owns the entries (FreeDictionary).
    static void FromProject(CProjectFile::CANOPEN& block, CANOPEN_DICTIONARY& dictionary);
    static void FreeDictionary(CANOPEN_DICTIONARY& dictionary);
    // Merges this model's dictionary (as read from an EDS) into a project's
    // block: known indexes are enabled and take the values of equal
    // sub-indexes, other elements and entries are appended with their
    // codes converted; new entries from 0x2000 on are enabled.
    void MergeInto(CProjectFile::CANOPEN& block);
    // Code conversions between the EDS and the program.
    static BYTE ToEdsDataType(BYTE programType);
    static BYTE FromEdsDataType(BYTE edsType);
    static int FromEdsObjectType(int edsType);
    static CString AccessText(BYTE access);
    // The objects every CANopen node has: always listed, always enabled.
    static bool IsMandatoryObject(WORD index);

    // Node run-time operations; no owner window is ever set.
    virtual int ResetNode();
    virtual void Idle() {}
    virtual LRESULT NotifyOwner(void* data);
    virtual DWORD NotifyOwnerFrame(WORD identifier, BYTE length);

    BYTE nodeId;
    BYTE baudRates;
    CString productName;
    CString text1;
    CString text2;
    PDOPARAMETER txPdo[PDO_RECORDS];
    PDOPARAMETER rxPdo[PDO_RECORDS];
    CANOPEN_DICTIONARY dictionary;   // ascending index, owned

    DWORD deviceTypeValue;
    DWORD counters[4];
    DWORD startTick;
    LONGLONG counterFrequency;
    HWND ownerWindow;
    UINT ownerMessages[3];
};
