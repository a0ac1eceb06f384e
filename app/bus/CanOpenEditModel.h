// CCanOpenEditModel: what the CANopen dictionary editor does to a project
// window's CANopen block, without a window: the default fill, the working
// copy in the EDS model's form (supported and mandatory objects applied),
// the texts of access rights and data types, the checked storing of typed
// values, the PDO mapping and the access and type choices. Every change
// goes into the block at once and sets m_bModified; the copy of the block
// taken at the start can be put back (Abbrechen).
#pragma once
#include "CanOpen.h"
#include "ProjectFile.h"
#include <vector>

class CProjectMainFrameModel;

class CCanOpenEditModel
{
public:
    typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
    typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

    // The smallest and largest value of an element type code.
    struct RANGE
    {
        LONGLONG smallest;
        LONGLONG largest;
    };
    // An object a PDO can map.
    struct MAPPING_CANDIDATE
    {
        WORD index = 0;
        BYTE subIndex = 0;
        BYTE type = 0;
        int bits = 0;          // 0: the type has no bit length
        CString text;          // the list text
        CString value;         // "0x" index, sub-index, bit length
        ULONGLONG number = 0;
    };
    enum EnResult
    {
        RESULT_NONE = 0,       // nothing to do (unknown entry or position)
        RESULT_STORED,
        RESULT_REFUSED,        // message holds why
        RESULT_STORED_WARNING, // stored; message holds the warning
    };

    explicit CCanOpenEditModel(CProjectMainFrameModel* project);
    ~CCanOpenEditModel();
    CCanOpenEditModel(const CCanOpenEditModel&) = delete;
    CCanOpenEditModel& operator=(const CCanOpenEditModel&) = delete;

    CProjectFile::CANOPEN& Block();
    bool IsMaster() const;
    int GetNodeId() const;

    // The deep copy of the block taken now, and putting it back.
    void TakeCopy();
    void RestoreCopy();
    const CProjectFile::CANOPEN& GetCopy() const { return m_Copy; }
    static void CopyBlock(const CProjectFile::CANOPEN& from, CProjectFile::CANOPEN& to);

    // The default dictionary of the node's role into the block; keepDevice
    // false empties the device fields too. m_bModified stays.
    void FillDefaultDictionary(bool keepDevice);
    // Rebuilds the working copy; an empty dictionary gets the default
    // objects first (the device fields kept). Mandatory objects are
    // enabled and unsupported ones below 0x2000 disabled in the copy; the
    // type codes of the copy are the canonical ones of their texts.
    void BuildWorkingCopy();
    CANOPEN_DICTIONARY m_aWorkDictionary;

    static bool IsSupported(WORD index);
    static bool IsMandatory(WORD index);
    static CString GetCanOpenAccessText(BYTE access);
    // The text of a type code; type becomes the canonical code of its band.
    static CString GetCanOpenDataTypeText(BYTE& type);
    static RANGE GetValueRange(BYTE type);
    // 8, 16 or 32 for the six integer types, else 0.
    static int GetBitLength(BYTE type);
    static bool IsMappingObject(WORD index);
    static bool IsReceiveMapping(WORD index);

    ENTRY* FindEntry(WORD index);
    ELEMENT* FindElement(WORD index, int position);

    // An in-place edit: kind "ENTRY_TITLE", "ENTRY_VALUE" or "ENTRY_PDO".
    // A refused value leaves the element as it was; message and caption
    // are those of the box to show.
    EnResult EditValue(const CString& text, const CString& kind, WORD index, int position, CString& message,
                       CString& caption);

    // The objects a receive (RPDO) or transmit mapping can take.
    void GetMappingCandidates(bool receive, std::vector<MAPPING_CANDIDATE>& candidates);
    // Maps the candidate into the mapping object's element at position
    // (1 or more); raises the count at position 0. Refused for objects
    // without a bit length; a warning when the PDO's mapped bits exceed 64.
    EnResult ApplyMapping(WORD index, int position, const MAPPING_CANDIDATE& candidate, CString& message,
                          CString& caption);
    // The bit lengths of the mapped objects at positions 1 to the count.
    int GetMappedBits(WORD index);

    // The access of a user element; false when unchanged or not allowed.
    bool SetAccess(WORD index, int position, BYTE access);
    // The type by the position in the type list (INT8, INT16, INT32, UINT8,
    // UINT16, UINT32); false when unchanged, not allowed or of an array.
    bool SetTypeByChoice(WORD index, int position, int choice);
    static BYTE TypeOfChoice(int choice);

    // ---- entries and sub-entries (CanOpenEditModelEntries.cpp) -------------
    // What the add-entry dialog gives back: kind 0 variable, 1 array, 2 record.
    struct ENTRY_VALUES
    {
        int index = 0;
        CString name;
        BYTE type = 8;
        int count = 1;
        int kind = 0;
    };
    // The index "<Neuer Eintrag>" suggests.
    WORD SuggestIndex() const;
    // A new user entry (0x2000 to 0x6FFF, not taken), in index order;
    // refused with message and caption otherwise.
    EnResult AddEntry(const ENTRY_VALUES& values, CString& message, CString& caption);
    // Takes over index, name, kind, count and type into the entry; the same
    // index range as AddEntry.
    EnResult EditEntry(WORD index, const ENTRY_VALUES& values, CString& message, CString& caption);
    bool DeleteEntry(WORD index);
    bool AddSubEntry(WORD index);
    // Never the first sub-entry.
    bool DeleteSubEntry(WORD index, int position);
    EnResult SetSubIndex(WORD index, int position, BYTE subIndex, CString& message, CString& caption);
    // The index check of AddEntry and EditEntry; empty when allowed.
    static CString CheckUserIndex(int index, CString& caption);
    static CString WithIndex(CString text, int index);

    // ---- EDS files (CanOpenEditModelEds.cpp) -------------------------------------
    // Imports an EDS text: the block gets the default dictionary of the
    // node's role with the file's objects merged in and only the device name
    // and heartbeat time of the opening kept. Refused (nothing changed) for a
    // text without objects; objects of a data type the project has no code
    // for are left out and named in message (RESULT_STORED_WARNING).
    EnResult ImportEdsText(const CString& text, CString& message);
    // The EDS text of the working copy with the device record of the
    // project; fileName the name part of the target.
    CString ExportEdsText(const CString& fileName, const SYSTEMTIME* now = nullptr);
    // The CCanOpen::BAUD_* flag of an ECU bit-rate code; 0 when the rate
    // has no EDS key.
    static BYTE BaudFlagOfCode(int code);

    CProjectMainFrameModel* m_pProject;
    bool m_bModified = false;
    WORD m_wHighestIndex = 0x1000;
    CString m_strDeviceName;
    WORD m_wHeartbeat = 0;

private:
    CProjectFile::CANOPEN m_Copy;
};
