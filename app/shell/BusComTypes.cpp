/*
 * Rebuilds the caller's processor-type array from a constant table, one record per row in table
 * order, so a row's position is the index callers use.
 */
#include "BusComTypes.h"
#include <string.h>

void InitProcessorTypes(CProcessorTypeArray& types)
{
    static const struct
    {
        const wchar_t* pszName;
        // A row with fewer than VALUE_COUNT initialisers still compiles, its remaining values
        // being zero.
        DWORD nValue[PROCESORTYPE::VALUE_COUNT];
        BYTE nFlag;
    } s_Types[] = {
        {L"Microchip 44 pin",
         {44, 2048, 0xABFF, 0x15800, 14, 8, 1024, 0, 1024, 3072, 0x5C00, 0x9800, 0xA000, 0xA400, 0xA800, 0x9400},
         0},
        {L"Microchip 100 pin",
         {100, 2048, 0xABFF, 0x15800, 14, 8, 1024, 0, 1024, 3072, 0x5C00, 0x9800, 0xA000, 0xA400, 0xA800, 0x9400},
         1},
        {L"Microchip 144 pin",
         {144, 2048, 0xABFF, 0x15800, 13, 8, 1024, 0, 2048, 4096, 0x6000, 0x9800, 0xA000, 0xA400, 0xA800, 0x9400},
         0},
    };
    types.RemoveAll();
    for (const auto& t : s_Types) {
        PROCESORTYPE rec;
        rec.strName = t.pszName;
        // Source and target both hold VALUE_COUNT DWORDs, so the target's size covers the row
        // exactly.
        memcpy(rec.nValue, t.nValue, sizeof(rec.nValue));
        rec.nFlag = t.nFlag;
        types.Add(rec);
    }
}
