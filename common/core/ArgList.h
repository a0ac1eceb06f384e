// CArgList: typed arguments collected one by one at run time, turned into a
// variable-argument block that a printf-style function taking a va_list can
// read (a format chosen at run time with arguments taken from data). Every
// argument is kept as text with its kind and converted back when the block
// is built.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CArgList
{
public:
    enum EnType
    {
        ARG_INT = 0,
        ARG_FLOAT = 1,
        ARG_DOUBLE = 2,
        ARG_CHAR = 3,
        ARG_UCHAR = 4,
        ARG_USHORT = 5,
        ARG_ULONG = 6,
        ARG_INT64 = 7,
        ARG_UINT64 = 8,
        ARG_UNKNOWN = 9,
        ARG_BOOL = 10,
        ARG_STRING = 11
    };

    CArgList();
    CArgList(const CArgList& other);
    CArgList& operator=(const CArgList& other);
    ~CArgList();

    void AddArg(int value);
    void AddArg(float value);
    void AddArg(double value);
    void AddArg(char value);
    void AddArg(unsigned char value);
    void AddArg(unsigned short value);
    void AddArg(unsigned long value);
    void AddArg(long long value);
    void AddArg(unsigned long long value);
    void AddArg(bool value);
    void AddArg(CString value);

    // The block in the calling convention of this build: one 8-byte slot per
    // argument (x64 va_list layout), floating-point values as doubles, texts
    // as pointers to the list's own wide characters. With detach the caller
    // owns the block and frees it with delete[].
    char* Get(bool detach = false);
    void Reset();
    int GetCount() const { return m_Texts.GetSize(); }

private:
    char* I_Start(int slots);
    void I_End();
    void I_Create(char* block);
    void I_Add(const CString& text, EnType kind);

    char* m_pBlock;
    CNoxArray<CString, const CString&> m_Texts;
    CNoxArray<int, int> m_Kinds;
};
