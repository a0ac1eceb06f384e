// Records of the control unit that the model and the link share: one
// program-memory page of an image (DATAPAGE), which code generation fills
// with the configuration pages and the link flashes, and what a unit says
// about itself (ECU_INFO), which the link reads and code generation may ask
// for.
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

// What a control unit says about itself (information words, or the two
// fixed pages when it does not answer them).
struct ECU_INFO
{
    BYTE bValid;
    BYTE bReadInfoWords;
    BYTE bHighMemory;
    DWORD nWord0;
    DWORD nWord1;
    DWORD nWord2;
    DWORD nBootloaderVersion;
    DWORD nSerialNumber;
    DWORD nMemoryBanks;
    DWORD nOsFirst, nOsLast;
    DWORD nLogicFirst, nLogicLast;
    DWORD nCanFirst, nCanLast;
    DWORD nCEepromFirst, nCEepromLast;
    DWORD nUEepromFirst, nUEepromLast;
    DWORD nBootloaderFirst, nBootloaderLast;
    DWORD nOperatingMinutes;
    DWORD nStarts;
    DWORD nLogicVersion;

    ECU_INFO();
    void Reset();
};
