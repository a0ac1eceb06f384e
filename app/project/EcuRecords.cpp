/*
 * Manages image page buffers and the ECU_INFO reset state; Allocate must set pBuffer and nSize
 * before Fill, which works on both.
 */
#include "EcuRecords.h"
#include <string.h>

void DATAPAGE::Fill()
{
    if (pBuffer == nullptr)
        return;
    for (int i = 0; i + 3 < nSize; i += 4) {
        pBuffer[i] = 0xFF;
        pBuffer[i + 1] = 0xFF;
        pBuffer[i + 2] = 0xFF;
        pBuffer[i + 3] = 0x00;
    }
}

void DATAPAGE::Allocate(int nBytes)
{
    Free();
    if (nBytes <= 0)
        return;
    pBuffer = new BYTE[(size_t)nBytes];
    nSize = nBytes;
    Fill();
}

void DATAPAGE::Free()
{
    nSize = 0;
    delete[] pBuffer;
    pBuffer = nullptr;
}

void FreeDataPages(CDataPageArray& image)
{
    // DATAPAGE has no destructor, so RemoveAll alone would leak the buffers.
    for (int i = 0; i < image.GetSize(); ++i)
        image[i].Free();
    image.RemoveAll();
}

ECU_INFO::ECU_INFO() { Reset(); }

void ECU_INFO::Reset()
{
    // Valid only while every member is plain data.
    memset(this, 0, sizeof(*this));
    nWord0 = nWord1 = nWord2 = 0xFFFF;
}
