// MFC-style collection classes. Elements are constructed, copied by their
// own assignment and destroyed; a bad index raises CInvalidArgException.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxException.h"
#include "AfxString.h"
#include <vector>

// ARG_TYPE is how elements are passed in: a const reference by default, while small types such as
// WORD go by value. A reference may point into this same array, so methods that grow the storage
// copy the value first. References and pointers handed out by ElementAt or GetData stop being
// valid when the storage grows.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() {}
    CArray(const CArray& other) : CObject(), m_data(other.m_data) {}
    CArray& operator=(const CArray& other)
    {
        if (this != &other)
            m_data = other.m_data;
        return *this;
    }
    ~CArray() override {}

    INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
    INT_PTR GetCount() const { return (INT_PTR)m_data.size(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return (INT_PTR)m_data.size() - 1; }

    // Shrinking destroys the elements at the end; growing appends value-initialised ones, which
    // are zero for number and pointer types. The second argument is accepted and ignored. From 2
    // elements, SetSize(5) keeps 0 and 1 and adds 2 to 4.
    void SetSize(INT_PTR newSize, INT_PTR = -1)
    {
        if (newSize < 0)
            AfxThrowInvalidArgException();
        m_data.resize((size_t)newSize);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR i) const { Check(i); return m_data[(size_t)i]; }
    TYPE& GetAt(INT_PTR i) { Check(i); return m_data[(size_t)i]; }
    void SetAt(INT_PTR i, ARG_TYPE value) { Check(i); m_data[(size_t)i] = value; }
    TYPE& ElementAt(INT_PTR i) { Check(i); return m_data[(size_t)i]; }
    const TYPE& ElementAt(INT_PTR i) const { Check(i); return m_data[(size_t)i]; }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE& operator[](INT_PTR i) const { return ElementAt(i); }
    // The vector's own pointer for an empty array is unspecified, so null is returned instead, and
    // callers can test for it.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Grows with default elements up to the index when needed.
    void SetAtGrow(INT_PTR i, ARG_TYPE value)
    {
        if (i < 0)
            AfxThrowInvalidArgException();
        // Growing to i + 1 can leave a gap: with 2 elements, index 5 gives a size of 6 and
        // elements 2 to 4 are defaults.
        if ((size_t)i >= m_data.size()) {
            TYPE copy(value); // value may live in this array
            m_data.resize((size_t)i + 1);
            m_data[(size_t)i] = copy;
        } else {
            m_data[(size_t)i] = value;
        }
    }
    INT_PTR Add(ARG_TYPE value)
    {
        TYPE copy(value);
        m_data.push_back(copy);
        return (INT_PTR)m_data.size() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        INT_PTR old = GetSize();
        // vector::insert must not be given iterators into the vector it changes, so appending an
        // array to itself goes through a copy. The result is the index of the first appended
        // element: 3 elements appended to themselves make 6 and return 3.
        if (&src == this) {
            std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1)
    {
        if (i < 0 || count < 0)
            AfxThrowInvalidArgException();
        TYPE copy(value);
        // A position past the end first grows the array with default elements: with 2 elements,
        // InsertAt(5, v, 2) makes the size 5, then inserts to reach 7. A position equal to the
        // size inserts at the end.
        if ((size_t)i > m_data.size())
            m_data.resize((size_t)i);
        m_data.insert(m_data.begin() + i, (size_t)count, copy);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        // The whole range must exist. With 4 elements, (2, 2) is accepted and (3, 2) raises before
        // anything is erased.
        if (i < 0 || count < 0 || i + count > GetSize())
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

protected:
    void Check(INT_PTR i) const
    {
        if (i < 0 || (size_t)i >= m_data.size())
            AfxThrowInvalidArgException();
    }
    std::vector<TYPE> m_data;
};

class CStringArray : public CArray<CString, const CString&>
{
public:
    LPCWSTR GetClassName() const override { return L"CStringArray"; }
};

class CWordArray : public CArray<WORD, WORD>
{
public:
    LPCWSTR GetClassName() const override { return L"CWordArray"; }
};

class CDWordArray : public CArray<DWORD, DWORD>
{
public:
    LPCWSTR GetClassName() const override { return L"CDWordArray"; }
};

class CUIntArray : public CArray<UINT, UINT>
{
public:
    LPCWSTR GetClassName() const override { return L"CUIntArray"; }
};

class CByteArray : public CArray<BYTE, BYTE>
{
public:
    LPCWSTR GetClassName() const override { return L"CByteArray"; }
};

class CPtrArray : public CArray<void*, void*>
{
public:
    LPCWSTR GetClassName() const override { return L"CPtrArray"; }
};

// Typed view over a pointer array.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
    // These methods hide the base's untyped ones rather than override them, so a call through a
    // BASE_CLASS reference works with the base's element type.
    TYPE GetAt(INT_PTR i) const { return (TYPE)BASE_CLASS::GetAt(i); }
    // The cast reinterprets the stored slot itself, so writing through the reference changes the
    // array. TYPE must therefore be a pointer of the same size as the stored one.
    TYPE& ElementAt(INT_PTR i) { return (TYPE&)BASE_CLASS::ElementAt(i); }
    void SetAt(INT_PTR i, TYPE p) { BASE_CLASS::SetAt(i, p); }
    void SetAtGrow(INT_PTR i, TYPE p) { BASE_CLASS::SetAtGrow(i, p); }
    INT_PTR Add(TYPE p) { return BASE_CLASS::Add(p); }
    void InsertAt(INT_PTR i, TYPE p, INT_PTR count = 1) { BASE_CLASS::InsertAt(i, p, count); }
    TYPE operator[](INT_PTR i) const { return (TYPE)BASE_CLASS::GetAt(i); }
    TYPE& operator[](INT_PTR i) { return (TYPE&)BASE_CLASS::ElementAt(i); }
};

// An iteration position over a map (null: the end).
struct __POSITION
{
};
typedef __POSITION* POSITION;
#ifndef BEFORE_START_POSITION
// Differs from null, which already means the end.
#define BEFORE_START_POSITION ((POSITION)-1L)
#endif

// Map from text to text with chained hashing: keys compare exactly (case
// matters), SetAt and operator[] add or replace, Lookup finds; positions
// walk the entries bucket by bucket. The hash-table size is fixed before the
// first entry (InitHashTable; 17 by default) as in the class it stands for.
class PLATFORM_API CMapStringToString : public CObject
{
public:
    explicit CMapStringToString(INT_PTR blockSize = 10);
    ~CMapStringToString() override;
    // The map holds a raw pointer to its table; a member-wise copy would make two maps share it.
    CMapStringToString(const CMapStringToString&) = delete;
    CMapStringToString& operator=(const CMapStringToString&) = delete;
    LPCWSTR GetClassName() const override { return L"CMapStringToString"; }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(LPCWSTR key, CString& value) const;
    BOOL LookupKey(LPCWSTR key, LPCWSTR& stored) const;
    CString& operator[](LPCWSTR key);
    void SetAt(LPCWSTR key, LPCWSTR value);
    BOOL RemoveKey(LPCWSTR key);
    void RemoveAll();

    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& position, CString& key, CString& value) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT hashSize, BOOL allocNow = TRUE);
    UINT HashKey(LPCWSTR key) const;

protected:
    struct CAssoc
    {
        CAssoc* pNext;
        UINT nHashValue;
        CString key;
        CString value;
    };
    CAssoc* GetAssocAt(LPCWSTR key, UINT& bucket, UINT& hash) const;

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    INT_PTR m_nBlockSize;
};
