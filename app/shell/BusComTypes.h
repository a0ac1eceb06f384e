// Records shared by the ECU link and the image files: one program-memory
// page of an image (DATAPAGE, a record of the model's side) and the
// processor-type record of the link (PROCESORTYPE, which CBusCom takes over
// as CBusCom::PROCESORTYPE).
#pragma once
#include "CmnDefs.h"
#include "EcuRecords.h"
#include "NoxArray.h"

// One processor type of the control unit: name, 16 values, a flag.
struct PROCESORTYPE
{
    // Indexes into nValue that callers use.
    enum
    {
        PINS = 0,            // pin count
        PAGE_BYTES = 1,      // byte size of a page buffer
        EEPROM_PAGE = 13,    // word address of the EEPROM value page
        VALUE_COUNT = 16
    };
    CString strName;
    DWORD nValue[VALUE_COUNT] = {};
    BYTE nFlag = 0;

    int GetPageByteSize() const { return (int)nValue[PAGE_BYTES]; }
    bool operator==(const PROCESORTYPE& other) const { return strName == other.strName; }
};

typedef CNoxArray<PROCESORTYPE, const PROCESORTYPE&> CProcessorTypeArray;

// The index of the 100-pin record, the type the link works with.
#define PROCESORTYPE_DEFAULT 1

// Fills the array with the three processor types (44, 100 and 144 pins),
// in this order; what was in it before is dropped.
void InitProcessorTypes(CProcessorTypeArray& types);
