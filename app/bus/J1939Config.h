// CJ1939Config: the checks and the hand-over of the SAE J1939 editor,
// without its windows. The NAME fields are read from their value texts
// into a work block; a list of parameter-group records (the editor's
// staging list) is numbered and checked; only a list that passes every
// check is handed to the project block, together with the NAME fields, and
// the project is reported changed only when a NAME field or the list really
// differs.
//
// Ownership: the staging list owns its records until the hand-over moves
// them into the project block; the records they replace are deleted there.
#pragma once
#include "NoxArray.h"
#include "ProjectFile.h"
#include <functional>

class CJ1939Config
{
public:
    typedef CProjectFile::SAEJ1939 BLOCK;
    typedef CProjectFile::SAEJ1939::SAEJ1939_PGN PGN;
    typedef CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN SDN;

    enum
    {
        MAX_PGNS = 32,
        MAX_PGN = 0x3FFFF,
        NAME_ROWS = 10,
        ROW_IDENTITY = 0,
        ROW_MANUFACTURER,
        ROW_ECU_INSTANCE,
        ROW_FUNCTION_INSTANCE,
        ROW_FUNCTION,
        ROW_VEHICLE_SYSTEM,
        ROW_VEHICLE_SYSTEM_INSTANCE,
        ROW_INDUSTRY_GROUP,
        ROW_ADDRESS_CLAIMING,   // a check box
        ROW_START_ADDRESS,
    };

    // ---- the NAME rows --------------------------------------------------------
    static CString NameRowLabel(int row);
    static CString NameRowTip(int row);
    // The value text of a row ("0x" and the row's digits; "1"/"0" for the check box).
    static CString FormatNameValue(const BLOCK& block, int row);
    // A value text read as hexadecimal and masked to the field (the check
    // box row: checked).
    static void ReadNameValue(BLOCK& work, int row, const CString& text, bool checked = false);
    static bool NameDiffers(const BLOCK& a, const BLOCK& b);
    static void CopyName(const BLOCK& from, BLOCK& to);

    // ---- the list ---------------------------------------------------------------
    // DataSize 8, MsgRefId the index of the record, PointerIndex running
    // from 0 across the records.
    static void Number(CNoxArray<PGN*>& list);
    // The gap entries of the unit's page for the list: one whenever a
    // variable does not start where the one before it in its PGN ended.
    static int CountGaps(CNoxArray<PGN*>& list);
    // True when every check passes; else the first failure's text
    // (translated, filled in).
    bool CheckConsistency(CNoxArray<PGN*>& list, CString& message);
    static bool ListDiffers(CNoxArray<PGN*>& a, CNoxArray<PGN*>& b);

    // OK of the editor: the staging list numbered and checked; on success
    // the NAME fields of work and the staging records go into project (the
    // replaced records deleted, staging emptied) and changed tells whether
    // anything differed. A failure changes nothing of project.
    bool Apply(BLOCK& project, const BLOCK& work, CNoxArray<PGN*>& staging, CString& message, bool& changed);

    static void FreeList(CNoxArray<PGN*>& list);

    std::function<CString(const CString&)> m_Translate;

private:
    CString I_Text(const CString& text, const CString& v1, const CString& v2 = CString(),
                   const CString& v3 = CString());
};
