/*
 * Turns the NAME fields of a J1939 block into grid text and back, and numbers, checks and commits
 * an edited list of parameter groups. The row functions share one table indexed by the ROW_
 * constants. Apply drives the list part: it numbers the staging list, has it checked, compares it
 * with the project and only then writes. Lists hold plain pointers, so ownership matters: a
 * successful Apply moves the records into the project, while a refused one leaves them with the
 * caller. List entries may be null, and the loops here allow for that.
 */
#include "J1939Config.h"
#include "J1939PageLimits.h"
#include "StringHelper.h"

namespace {

// Position plays no part in the check, so a name may begin with a digit.
const wchar_t* const NAME_CHARACTERS = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";

// The mask holds the valid bits of a field, and digits is the width of its hex text, enough for
// the largest masked value: 0x1FFFFF needs 6. The address claiming row has 0 because it is not
// shown as hex.
struct NAMEROW
{
    const wchar_t* label;
    const wchar_t* tip;
    int digits;
    DWORD mask;
};

// The order must match the ROW_ constants, since a row number is used directly as the index.
const NAMEROW ROWS[CJ1939Config::NAME_ROWS] = {
    {L"Identity number", L"21 bits => 0x00000000 .. 0x001fffff", 6, 0x1FFFFF},
    {L"Manufacturer code", L"11 bits => 0x0000 .. 0x07ff", 3, 0x7FF},
    {L"ECU instance", L"3 bits => 0x00 .. 0x07", 1, 0x7},
    {L"Function instance", L"5 bits => 0x00 .. 0x1f", 2, 0x1F},
    {L"Function", L"8 bits => 0x00 .. 0xff", 2, 0xFF},
    {L"Vehicle system", L"7 bits => 0x00 .. 0x7f", 2, 0x7F},
    {L"Vehicle system instance", L"4 bits => 0x00 .. 0x0f", 1, 0xF},
    {L"Industry group", L"3 bits => 0x00 .. 0x07", 1, 0x7},
    {L"Address claiming supported", L"1 bit => 0x00 .. 0x01 => true .. false", 0, 0x1},
    {L"Start Address (claiming function)", L"8 bits => first address of the address claiming protocole", 2, 0xFF},
};

// Widens each field to one type, so that formatting and comparing can work by row number. A new
// row needs a case here and in ReadNameValue, or it reads as 0 and its input is dropped.
DWORD FieldOf(const CProjectFile::SAEJ1939& b, int row)
{
    switch (row) {
    case CJ1939Config::ROW_IDENTITY: return b.IdentifyNumber;
    case CJ1939Config::ROW_MANUFACTURER: return b.ManufacturerCode;
    case CJ1939Config::ROW_ECU_INSTANCE: return b.ECU_Instance;
    case CJ1939Config::ROW_FUNCTION_INSTANCE: return b.FunctionInstance;
    case CJ1939Config::ROW_FUNCTION: return b.Function;
    case CJ1939Config::ROW_VEHICLE_SYSTEM: return b.VehicleSystem;
    case CJ1939Config::ROW_VEHICLE_SYSTEM_INSTANCE: return b.VehicleSystemInstance;
    case CJ1939Config::ROW_INDUSTRY_GROUP: return b.IndustryGroup;
    case CJ1939Config::ROW_ADDRESS_CLAIMING: return b.ArbitraryAddressCompatible ? 1 : 0;
    case CJ1939Config::ROW_START_ADDRESS: return b.StartAddress;
    }
    return 0;
}

// Sets the bits from offset up to offset + length - 1: offset 8 and length 4 give 0xF00. Bits
// outside 0 to 63 are skipped, because shifting a 64-bit value by such a count is undefined. A
// length of 0 gives an empty mask, which overlaps nothing.
ULONGLONG MaskOf(int offset, int length)
{
    ULONGLONG mask = 0;
    for (int b = offset; b < offset + length && b < 64; ++b)
        if (b >= 0)
            mask |= 1ULL << b;
    return mask;
}

CString Hex(DWORD value, int digits)
{
    return CStringHelper::ToHex((ULONGLONG)value, digits, true);
}

} // namespace

// ---- the NAME rows ---------------------------------------------------------------

CString CJ1939Config::NameRowLabel(int row)
{
    return row >= 0 && row < NAME_ROWS ? CString(ROWS[row].label) : CString();
}

CString CJ1939Config::NameRowTip(int row)
{
    return row >= 0 && row < NAME_ROWS ? CString(ROWS[row].tip) : CString();
}

CString CJ1939Config::FormatNameValue(const BLOCK& block, int row)
{
    if (row < 0 || row >= NAME_ROWS)
        return CString();
    if (row == ROW_ADDRESS_CLAIMING)
        return block.ArbitraryAddressCompatible ? L"1" : L"0";
    return Hex(FieldOf(block, row), ROWS[row].digits);
}

void CJ1939Config::ReadNameValue(BLOCK& work, int row, const CString& text, bool checked)
{
    if (row < 0 || row >= NAME_ROWS)
        return;
    // Surplus high bits are cut off, not reported: 0x1805 as manufacturer code becomes 0x005.
    // After the mask the casts below lose nothing.
    const DWORD value = (DWORD)CStringHelper::FromHex(text) & ROWS[row].mask;
    switch (row) {
    case ROW_IDENTITY: work.IdentifyNumber = value; break;
    case ROW_MANUFACTURER: work.ManufacturerCode = (WORD)value; break;
    case ROW_ECU_INSTANCE: work.ECU_Instance = (BYTE)value; break;
    case ROW_FUNCTION_INSTANCE: work.FunctionInstance = (BYTE)value; break;
    case ROW_FUNCTION: work.Function = (BYTE)value; break;
    case ROW_VEHICLE_SYSTEM: work.VehicleSystem = (BYTE)value; break;
    case ROW_VEHICLE_SYSTEM_INSTANCE: work.VehicleSystemInstance = (BYTE)value; break;
    case ROW_INDUSTRY_GROUP: work.IndustryGroup = (BYTE)value; break;
    // This row takes the check mark and ignores the text.
    case ROW_ADDRESS_CLAIMING: work.ArbitraryAddressCompatible = checked; break;
    case ROW_START_ADDRESS: work.StartAddress = (BYTE)value; break;
    }
    // The reserved bit of the NAME is always 0.
    work.Reserved = 0;
}

bool CJ1939Config::NameDiffers(const BLOCK& a, const BLOCK& b)
{
    for (int row = 0; row < NAME_ROWS; ++row)
        if (FieldOf(a, row) != FieldOf(b, row))
            return true;
    // Reserved has no row, so the loop does not cover it. ReadNameValue clears it in the working
    // block, so a project that had it set counts as changed.
    return a.Reserved != b.Reserved;
}

void CJ1939Config::CopyName(const BLOCK& from, BLOCK& to)
{
    // Copied field by field, because assigning the whole block would also touch the list of
    // parameter groups and its pointers.
    to.IdentifyNumber = from.IdentifyNumber;
    to.ManufacturerCode = from.ManufacturerCode;
    to.ECU_Instance = from.ECU_Instance;
    to.FunctionInstance = from.FunctionInstance;
    to.Function = from.Function;
    to.VehicleSystem = from.VehicleSystem;
    to.VehicleSystemInstance = from.VehicleSystemInstance;
    to.IndustryGroup = from.IndustryGroup;
    to.ArbitraryAddressCompatible = from.ArbitraryAddressCompatible;
    to.Reserved = from.Reserved;
    to.StartAddress = from.StartAddress;
}

// ---- the list ------------------------------------------------------------------------

void CJ1939Config::Number(CNoxArray<PGN*>& list)
{
    // A null entry still takes up an index, so MsgRefId stays the position in the list.
    for (int p = 0; p < list.GetSize(); ++p) {
        PGN* pgn = list[p];
        if (!pgn)
            continue;
        // Eight bytes, matching the 64-bit limit that CheckConsistency sets for the variables.
        pgn->DataSize = 8;
        for (int v = 0; v < pgn->SDNs.GetSize(); ++v)
            pgn->SDNs[v].MsgRefId = (BYTE)p;
    }
    BLOCK::NumberPointers(list);
}

int CJ1939Config::CountGaps(CNoxArray<PGN*>& list)
{
    // A gap is counted wherever a variable does not start at the bit after its predecessor, or at
    // bit 0 for the first. With 16 bits at 0 and 8 bits at 24, 16 was expected, which makes one
    // gap. Unused bits after the last variable do not count. The list order matters: variables
    // stored out of bit order give gaps even when they fill the data completely.
    int gaps = 0;
    for (int p = 0; p < list.GetSize(); ++p) {
        if (!list[p])
            continue;
        int expected = 0;
        for (int v = 0; v < list[p]->SDNs.GetSize(); ++v) {
            const SDN& sdn = list[p]->SDNs[v];
            if (sdn.Offset != expected)
                ++gaps;
            expected = sdn.Offset + sdn.length;
        }
    }
    return gaps;
}

CString CJ1939Config::I_Text(const CString& text, const CString& v1, const CString& v2, const CString& v3)
{
    // Without a translator, or with an empty translation, the source text is used. The markers are
    // filled in afterwards, so a translation has to keep them unchanged.
    CString translated = m_Translate ? m_Translate(text) : CString();
    if (translated.IsEmpty())
        translated = text;
    translated.Replace(L"[$V1$]", v1);
    translated.Replace(L"[$V2$]", v2);
    translated.Replace(L"[$V3$]", v3);
    return translated;
}

bool CJ1939Config::CheckConsistency(CNoxArray<PGN*>& list, CString& message)
{
    // Stops at the first violation and reports only that one; the list itself is not altered. On
    // success the message stays empty.
    message.Empty();
    if (list.GetSize() > MAX_PGNS) {
        message = I_Text(L"Es k\u00f6nnen maximal [$V1$] PGNs definiert werden.", CStringHelper::Format(L"%d", (int)MAX_PGNS));
        return false;
    }
    // What the unit's page holds: every variable beyond it would never
    // reach the unit.
    int variables = 0;
    for (int p = 0; p < list.GetSize(); ++p)
        variables += list[p] ? list[p]->SDNs.GetSize() : 0;
    if (variables > j1939page::SDN_ENTRIES) {
        message = I_Text(L"Es k\u00f6nnen maximal [$V1$] Variablen (SDN) definiert werden.",
                         CStringHelper::Format(L"%d", j1939page::SDN_ENTRIES));
        return false;
    }
    if (CountGaps(list) > j1939page::GAP_ENTRIES) {
        message = I_Text(L"Es k\u00f6nnen maximal [$V1$] L\u00fccken zwischen den Variablen der PGNs definiert werden.",
                         CStringHelper::Format(L"%d", j1939page::GAP_ENTRIES));
        return false;
    }
    for (int i = 0; i < list.GetSize(); ++i) {
        PGN* pgn = list[i];
        if (!pgn)
            continue;
        // Only the low 16 bits are shown, so 0x1FECA appears as 0xFECA.
        const CString shortPgn = Hex(pgn->PGN & 0xFFFF, 4);
        // Starting at i + 1 looks at each pair once. The same number in Tx and in Rx is allowed.
        for (int j = i + 1; j < list.GetSize(); ++j)
            if (list[j] && list[j]->bTX == pgn->bTX && list[j]->PGN == pgn->PGN) {
                message = I_Text(L"Die PGN [$V1$] kommt mehr als einmal vor.", shortPgn);
                return false;
            }
        if (pgn->PGN > MAX_PGN) {
            // Uses all eight digits, because the short form would hide the high bits that caused
            // the refusal.
            message = I_Text(L"Die PGN [$V1$] hat Bit 19 gesetzt. Dieses muss jedoch 0 sein.", Hex(pgn->PGN, 8));
            return false;
        }
        for (int k = 0; k < pgn->SDNs.GetSize(); ++k) {
            const SDN& a = pgn->SDNs[k];
            const ULONGLONG mask = MaskOf(a.Offset, a.length);
            // Names, bit ranges and numbers must be unique only within one parameter group;
            // another group may use them again.
            for (int m = k + 1; m < pgn->SDNs.GetSize(); ++m) {
                const SDN& b = pgn->SDNs[m];
                if (b.VarName == a.VarName) {
                    message = I_Text(L"Der Name der Variable [$V1$] kommt mehrfach vor.", a.VarName);
                    return false;
                }
                // Bits 0 to 15 give 0xFFFF. A variable at bit 15 shares 0x8000 with it and is
                // refused, while one at bit 16 is accepted.
                if (mask & MaskOf(b.Offset, b.length)) {
                    message = I_Text(L"Variable \"[$V1$]\" in PGN [$V2$]: Datenbereich\u00fcberschneidung innerhalb der PGN.",
                                     a.VarName, shortPgn);
                    return false;
                }
                if (b.Message_number == a.Message_number) {
                    message = I_Text(L"Die Nummer (ID) der Variable [$V1$] kommt mehrfach vor.", a.VarName);
                    return false;
                }
            }
            // The separate test for a null character is needed because wcschr also finds the
            // terminator of the allowed set and would accept it.
            for (int c = 0; c < a.VarName.GetLength(); ++c)
                if (!a.VarName[c] || !wcschr(NAME_CHARACTERS, a.VarName[c])) {
                    message = I_Text(L"Variable \"[$V1$]\" in PGN [$V2$]: Der Variablenname enth\u00e4lt unzul\u00e4ssige "
                                     L"Zeichen.",
                                     a.VarName, shortPgn);
                    return false;
                }
            // The overlap test cannot see this, since MaskOf drops bits above 63. Offset 63 with
            // length 1 ends exactly at 64 and passes; offset 60 with length 8 gives 68 and fails.
            if (a.Offset + a.length > 64) {
                message = I_Text(L"Variable \"[$V1$]\" in PGN [$V2$]: \u00dcberschneidung mit anderen Variablen der PGN "
                                 L"oder \u00dcberschreitung der 64 Bit PGN-Datenl\u00e4ngen ([$V3$]).",
                                 a.VarName, shortPgn,
                                 CStringHelper::Format(L"Offset %d + Length %d > 64", (int)a.Offset, (int)a.length));
                return false;
            }
        }
    }
    return true;
}

// Compares by position and content, not by pointer, so a mere change of order counts as a
// difference. Because the assigned indexes and sizes are compared too, the first list must have
// been numbered beforehand.
bool CJ1939Config::ListDiffers(CNoxArray<PGN*>& a, CNoxArray<PGN*>& b)
{
    if (a.GetSize() != b.GetSize())
        return true;
    for (int p = 0; p < a.GetSize(); ++p) {
        PGN* x = a[p];
        PGN* y = b[p];
        // Two null entries are equal; a null against a record is a difference.
        if (!x || !y) {
            if (x != y)
                return true;
            continue;
        }
        if (x->PGN != y->PGN || x->Priority != y->Priority || x->DataSize != y->DataSize || x->bTX != y->bTX ||
            x->Cycle_time != y->Cycle_time || x->Inhibit_time != y->Inhibit_time ||
            x->SDNs.GetSize() != y->SDNs.GetSize())
            return true;
        for (int v = 0; v < x->SDNs.GetSize(); ++v) {
            const SDN& s = x->SDNs[v];
            const SDN& t = y->SDNs[v];
            if (s.VarName != t.VarName || s.MsgRefId != t.MsgRefId || s.Offset != t.Offset || s.length != t.length ||
                s.PointerIndex != t.PointerIndex || s.Message_number != t.Message_number)
                return true;
        }
    }
    return false;
}

bool CJ1939Config::Apply(BLOCK& project, const BLOCK& work, CNoxArray<PGN*>& staging, CString& message,
                         bool& changed)
{
    changed = false;
    // Has to come first, as the comparison below includes the numbers set here. A refused list
    // therefore stays with the caller, but renumbered.
    Number(staging);
    if (!CheckConsistency(staging, message))
        return false;
    // Must run before the copy and the release below, which destroy the old state it compares
    // against.
    changed = NameDiffers(work, project) || ListDiffers(staging, project.PGNs);
    CopyName(work, project);
    // One owner: the staging records move into the block, the ones they
    // replace go.
    FreeList(project.PGNs);
    for (int p = 0; p < staging.GetSize(); ++p)
        project.PGNs.Add(staging[p]);
    // Empties the list without deleting the records. If they stayed in it, the caller's FreeList
    // would delete what the project now owns.
    staging.RemoveAll();
    return true;
}

void CJ1939Config::FreeList(CNoxArray<PGN*>& list)
{
    // Deleting a null entry does nothing. Emptying the list afterwards leaves no dangling
    // pointers, so a second call has no effect.
    for (int p = 0; p < list.GetSize(); ++p)
        delete list[p];
    list.RemoveAll();
}
