// Records shared by the ECU link and the image files: one program-memory
// page of an image (DATAPAGE) and the processor-type record of the link
// (PROCESORTYPE, which CBusCom takes over as CBusCom::PROCESORTYPE).
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

// Word addresses of program memory: a page spans 1024 of them and travels
// as 2048 bytes (each instruction is 3 bytes plus a phantom byte of 0x00).
#define DATAPAGE_WORDS 0x400
#define DATAPAGE_BYTES 2048
// Marks a page record that is not in use.
#define DATAPAGE_UNUSED 0xFFFF

// One page of an image. The record owns its buffer (array new); copying a
// record copies only the pointer, so the copy in an image array becomes the
// owner and whoever empties an image frees every page first (Free).
struct DATAPAGE
{
    int nPageAddress = 0;   // word address of the page's first word
    BYTE nFlag = 0;
    BYTE* pBuffer = nullptr;
    int nSize = 0;          // byte count of pBuffer

    // The erased pattern FF FF FF 00 over the whole buffer.
    void Fill();
    // Replaces the buffer by nBytes bytes in the erased pattern.
    void Allocate(int nBytes);
    void Free();

    bool operator==(const DATAPAGE& other) const
    {
        return nPageAddress == other.nPageAddress && pBuffer == other.pBuffer;
    }
};

typedef CNoxArray<DATAPAGE, const DATAPAGE&> CDataPageArray;

// Frees every page's buffer, then empties the image.
void FreeDataPages(CDataPageArray& image);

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
