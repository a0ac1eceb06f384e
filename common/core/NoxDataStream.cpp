/*
 * Collects bytes in a growable array and hands them out as one contiguous block that the stream
 * owns. Each ToBuffer call frees the block before it, while Write and Reset touch the array alone.
 */
#include "NoxDataStream.h"
#include <string.h>

CNoxDataStream::CNoxDataStream() : m_pBlock(nullptr) {}

CNoxDataStream::CNoxDataStream(const CNoxDataStream& other)
    : CNoxObject(other), m_Data(other.m_Data), m_pBlock(nullptr)
{
}

CNoxDataStream& CNoxDataStream::operator=(const CNoxDataStream& other)
{
    // The target keeps its own block, so a pointer it handed out earlier stays valid.
    if (this != &other)
        m_Data = other.m_Data;
    return *this;
}

CNoxDataStream::~CNoxDataStream() { delete[] m_pBlock; }

CNoxString CNoxDataStream::ToString()
{
    return CNoxString::FormatDirect("CNoxDataStream: Length = %d bytes", m_Data.GetSize());
}

CNoxString CNoxDataStream::GetClass() { return CNoxString("CNoxDataStream"); }

void CNoxDataStream::Write(void* data, int count)
{
    if (!data || count <= 0)
        return;
    const BYTE* bytes = (const BYTE*)data;
    for (int i = 0; i < count; ++i)
        m_Data.Add(bytes[i]);
}

BYTE* CNoxDataStream::ToBuffer(bool, int* length)
{
    delete[] m_pBlock;
    int n = m_Data.GetSize();
    // A zero-length new still returns a non-null pointer, so an empty stream yields a block too.
    m_pBlock = new BYTE[(size_t)n];
    if (n > 0)
        memcpy(m_pBlock, m_Data.GetPtrAt(0), (size_t)n);
    if (length)
        *length = n;
    return m_pBlock;
}

void CNoxDataStream::Reset() { m_Data.RemoveAll(); }
