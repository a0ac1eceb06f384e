// CXMemFile: growable memory file. It loads a whole file at once (at most
// XMEMFILE_MAX_SIZE bytes) and hands out typed values, 8-bit strings, lines
// and length-prefixed strings from a read position; writes always append.
// Numbers are kept in machine byte order (little-endian), without padding.
#pragma once
#include "CmnDefs.h"

// The largest content a memory file holds: the load limit, and the limit
// that growth by writes stops at.
#define XMEMFILE_MAX_SIZE 104857600
#define XMEMFILE_START_SIZE 102400

class CMN_API CXMemFile
{
public:
    CXMemFile();
    CXMemFile(const CXMemFile& other);
    CXMemFile& operator=(const CXMemFile& other);
    ~CXMemFile();

    // Writing; a write that would pass the size limit appends nothing.
    void Write(unsigned char value);
    void Write(short value);
    void Write(unsigned short value);
    void Write(int value);
    void Write(unsigned long value);
    void WriteInt(int value);
    void Write(float value);
    void Write(double value);
    void Write(long long value);
    void Write(unsigned long long value);
    void Write(unsigned char* data, int count);
    void WritePrefixString(CString text);

    // Reading at the position; a value the content cannot hold whole gives
    // 0 and leaves the position.
    unsigned char ReadByte();
    unsigned short ReadWORD();
    short ReadInt16();
    int ReadInt();
    int ReadInt32();
    unsigned long ReadDWORD();
    float ReadFloat();
    double ReadDouble();
    long long ReadInt64();
    unsigned long long ReadULONGLONG();
    bool ReadBuffer(unsigned char* data, int count);
    CString ReadString(int count);
    CString ReadStringZeroTerminated();
    CString ReadStringFixLength(int count);
    CString ReadLine();
    CString ReadPrefixString();

    // Position and content.
    void Seek(int position);
    bool GetEOF() const { return m_nPos >= m_nSize; }
    int GetFilePos() const { return m_nPos; }
    int GetBufferSize() const { return m_nSize; }
    unsigned char* GetBuffer() { return m_pBuffer; }
    void Reset();
    bool Load(CString path);

protected:
    void I_Clear();
    // Makes room for count more bytes; false when that would pass the limit.
    bool I_ChkSize(int count);

private:
    bool _I_Append(const void* data, int count);
    bool _I_Take(void* data, int count);
    int _I_Left() const { return m_nSize - m_nPos; }

    int m_nCapacity;
    int m_nSize;
    int m_nPos;
    unsigned char* m_pBuffer;
};
