/*
 * A hash table from text to text, with a singly linked chain of entries per bucket. Lookups and
 * insertions go through GetAssocAt, while RemoveKey walks the chain itself because it needs the
 * link to change. The table is allocated at the latest by the first insertion and never grows, so
 * its size has to be set while the map is empty. A null key counts as the empty key.
 */
#include "AfxCollections.h"

CMapStringToString::CMapStringToString(INT_PTR blockSize)
    : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(blockSize > 0 ? blockSize : 10)
{
}

CMapStringToString::~CMapStringToString() { RemoveAll(); }

// Computes hash * 33 + character, wrapping on overflow. For "ab" that is 97 * 33 + 98 = 3299,
// which falls into bucket 1 of 17.
UINT CMapStringToString::HashKey(LPCWSTR key) const
{
    UINT hash = 0;
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + (UINT)*key;
    return hash;
}

void CMapStringToString::InitHashTable(UINT hashSize, BOOL allocNow)
{
    if (m_nCount != 0 || hashSize == 0)
        return; // only before the first entry
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nHashTableSize = hashSize;
    if (allocNow)
        m_pHashTable = new CAssoc*[hashSize]();
}

CMapStringToString::CAssoc* CMapStringToString::GetAssocAt(LPCWSTR key, UINT& bucket, UINT& hash) const
{
    // Both outputs are set even when nothing is found, since operator[] inserts with them.
    hash = HashKey(key);
    bucket = hash % m_nHashTableSize;
    if (!m_pHashTable)
        return nullptr;
    for (CAssoc* a = m_pHashTable[bucket]; a; a = a->pNext)
        if (a->nHashValue == hash && a->key == (key ? key : L""))
            return a;
    return nullptr;
}

BOOL CMapStringToString::Lookup(LPCWSTR key, CString& value) const
{
    UINT bucket, hash;
    CAssoc* a = GetAssocAt(key, bucket, hash);
    if (!a)
        return FALSE;
    value = a->value;
    return TRUE;
}

BOOL CMapStringToString::LookupKey(LPCWSTR key, LPCWSTR& stored) const
{
    UINT bucket, hash;
    CAssoc* a = GetAssocAt(key, bucket, hash);
    if (!a)
        return FALSE;
    // Points into the entry's own key, so it is valid only while that entry stays in the map.
    stored = a->key.GetString();
    return TRUE;
}

CString& CMapStringToString::operator[](LPCWSTR key)
{
    UINT bucket, hash;
    CAssoc* a = GetAssocAt(key, bucket, hash);
    if (a)
        return a->value;
    if (!m_pHashTable)
        m_pHashTable = new CAssoc*[m_nHashTableSize]();
    // The new entry becomes the head of its chain. Entries are allocated singly and never moved,
    // so references returned earlier survive further insertions.
    a = new CAssoc{m_pHashTable[bucket], hash, CString(key ? key : L""), CString()};
    m_pHashTable[bucket] = a;
    ++m_nCount;
    return a->value;
}

void CMapStringToString::SetAt(LPCWSTR key, LPCWSTR value) { (*this)[key] = value ? value : L""; }

BOOL CMapStringToString::RemoveKey(LPCWSTR key)
{
    if (!m_pHashTable)
        return FALSE;
    UINT hash = HashKey(key);
    // link addresses the pointer leading to a, be it the bucket or the previous pNext, so the
    // first entry needs no special case.
    CAssoc** link = &m_pHashTable[hash % m_nHashTableSize];
    for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
        if (a->nHashValue == hash && a->key == (key ? key : L"")) {
            *link = a->pNext;
            delete a;
            --m_nCount;
            return TRUE;
        }
    }
    return FALSE;
}

void CMapStringToString::RemoveAll()
{
    if (m_pHashTable) {
        for (UINT i = 0; i < m_nHashTableSize; ++i) {
            for (CAssoc* a = m_pHashTable[i]; a;) {
                CAssoc* next = a->pNext;
                delete a;
                a = next;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
}

// The marker only says that the walk has not begun; GetNextAssoc finds the first entry.
POSITION CMapStringToString::GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }

void CMapStringToString::GetNextAssoc(POSITION& position, CString& key, CString& value) const
{
    CAssoc* a = (CAssoc*)position;
    if (!m_pHashTable || !a) {
        position = nullptr;
        return;
    }
    if (position == BEFORE_START_POSITION) {
        a = nullptr;
        for (UINT i = 0; i < m_nHashTableSize && !a; ++i)
            a = m_pHashTable[i];
        if (!a) {
            position = nullptr;
            return;
        }
    }
    key = a->key;
    value = a->value;
    // position moves on to the following entry, so the entry just returned may be removed during a
    // walk, but not the one position names. At the end of a chain in bucket 3 of 7, buckets 4 to 6
    // are searched; if they are empty, position becomes null.
    CAssoc* next = a->pNext;
    for (UINT i = a->nHashValue % m_nHashTableSize + 1; !next && i < m_nHashTableSize; ++i)
        next = m_pHashTable[i];
    position = (POSITION)next;
}
