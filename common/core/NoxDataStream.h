// CNoxDataStream: the framework's append-only byte stream.
#pragma once
#include "NoxObject.h"
#include "NoxArray.h"
#include "NoxString.h"

class CMN_API CNoxDataStream : public CNoxObject
{
public:
    CNoxDataStream();
    // A copy takes the bytes, never the handed-out block.
    CNoxDataStream(const CNoxDataStream& other);
    CNoxDataStream& operator=(const CNoxDataStream& other);
    ~CNoxDataStream();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    void Write(void* data, int count);
    // A copy of the bytes that stays valid until the next ToBuffer or the
    // end of the stream; length receives the byte count. flag is unused.
    BYTE* ToBuffer(bool flag, int* length);
    void Reset();
    int GetLength() const { return m_Data.GetSize(); }

private:
    CNoxArray<BYTE, BYTE> m_Data;
    BYTE* m_pBlock;
};
