/*
 * Holds recent file paths in memory, newest first, and copies them to and from numbered registry
 * values. AddEntry moves a known path to the top, and GetEntry shows only as many entries as the
 * maximum allows. Nothing is saved by itself: changes reach the registry when Write is called, and
 * Read replaces the list in memory. Value MRU_1 corresponds to index 0.
 */
#include "QorRecentFileList.h"
#include <vector>

namespace {
const int kHeldEntries = 20;
// The largest value Read accepts: 4096 bytes are 2048 UTF-16 units, the terminating zero included.
const DWORD kValueBufferBytes = 4096;

CString I_KeyPath(const CString& name) { return CString(L"software\\qor_mru\\") + name; }

CString I_ValueName(int position)
{
    CString text;
    text.Format(L"MRU_%d", position);
    return text;
}

// Tests a file by opening it. Sharing is granted in full, so a file another program holds open
// still passes unless that program denies reading. A folder fails.
bool I_CanOpenForReading(const CString& path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// The position of a value named like "MRU_<n>", else 0. The registry matches
// value names without regard to case, and so does this.
int I_PositionOfValue(const CString& valueName)
{
    if (valueName.GetLength() < 5 || valueName.Left(4).CompareNoCase(L"MRU_") != 0)
        return 0;
    int position = 0;
    for (int i = 4; i < valueName.GetLength(); ++i) {
        wchar_t c = valueName[i];
        // The limit is checked before multiplying, so the result is at most 1000000009 and fits an
        // int.
        if (c < L'0' || c > L'9' || position > 100000000)
            return 0;
        position = position * 10 + (c - L'0');
    }
    // Writing the number out again rejects spellings Write does not produce: "MRU_07" yields 7,
    // which becomes "MRU_7" and does not match.
    return I_ValueName(position).CompareNoCase(valueName) == 0 ? position : 0;
}

// Deletes the "MRU_<n>" values with n above the count, so that a shorter
// list does not bring back entries it no longer holds.
bool I_DeleteValuesAbove(HKEY key, int count)
{
    // Names are gathered first and deleted afterwards, because deleting during the enumeration
    // would shift the indexes and skip values.
    std::vector<CString> stale;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD chars = (DWORD)(sizeof(name) / sizeof(name[0]));
        LONG rc = RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue; // a name this long is none of ours
        if (rc != ERROR_SUCCESS)
            break;
        CString valueName(name, (int)chars);
        // Foreign names have position 0, which is never above the count, so they survive.
        if (I_PositionOfValue(valueName) > count)
            stale.push_back(valueName);
    }
    bool ok = true;
    for (const CString& valueName : stale)
        if (RegDeleteValueW(key, valueName) != ERROR_SUCCESS)
            ok = false;
    return ok;
}
} // namespace

CQorRecentFileList::CQorRecentFileList() : m_nMaxEntries(10) {}

CQorRecentFileList::CQorRecentFileList(const CQorRecentFileList& other)
    : m_nMaxEntries(other.m_nMaxEntries), m_Entries(other.m_Entries)
{
}

CQorRecentFileList& CQorRecentFileList::operator=(const CQorRecentFileList& other)
{
    if (this != &other) {
        m_nMaxEntries = other.m_nMaxEntries;
        m_Entries = other.m_Entries;
    }
    return *this;
}

CQorRecentFileList::~CQorRecentFileList() {}

// A value outside 1 to 20 leaves the maximum unchanged. Lowering it hides entries without removing
// them, so raising it brings them back.
void CQorRecentFileList::SetMaxEntries(int maxEntries)
{
    if (maxEntries >= 1 && maxEntries <= kHeldEntries)
        m_nMaxEntries = maxEntries;
    while (m_Entries.GetSize() > kHeldEntries)
        m_Entries.RemoveAt(m_Entries.GetSize() - 1);
}

int CQorRecentFileList::GetMaxEntries() { return m_nMaxEntries; }

int CQorRecentFileList::GetEntryCount() { return m_Entries.GetSize(); }

// Indexes past the smaller of count and maximum give an empty string: with 15 entries and a
// maximum of 10, index 12 is empty.
CString CQorRecentFileList::GetEntry(int index)
{
    int handedOut = m_Entries.GetSize() < m_nMaxEntries ? m_Entries.GetSize() : m_nMaxEntries;
    if (index < 0 || index >= handedOut)
        return CString();
    return *m_Entries.GetPtrAt(index);
}

int CQorRecentFileList::AddEntry(CString path)
{
    CString upper(path);
    upper.MakeUpper();
    for (int i = m_Entries.GetSize() - 1; i >= 0; --i) {
        // Compares an upper-cased copy, so the stored spelling is not altered. After a match the
        // new spelling takes the place of the old one.
        CString entry(*m_Entries.GetPtrAt(i));
        if (entry.MakeUpper() == upper) {
            m_Entries.RemoveAt(i);
            break;
        }
    }
    m_Entries.InsertAt(0, path);
    if (m_Entries.GetSize() > kHeldEntries)
        m_Entries.RemoveAt(m_Entries.GetSize() - 1);
    return m_Entries.GetSize();
}

// The index counts all held entries, including those beyond the maximum. An unchanged count tells
// that nothing was removed.
int CQorRecentFileList::RemoveEntry(int index)
{
    m_Entries.RemoveAt(index);
    return m_Entries.GetSize();
}

bool CQorRecentFileList::Read(CString name)
{
    // Cleared before any check, so a failed read leaves an empty list and not the former one.
    m_Entries.RemoveAll();
    if (name.IsEmpty())
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, I_KeyPath(name), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> buffer(kValueBufferBytes);
    // The first value that cannot be queried ends the list, be it a gap in the numbers or a text
    // larger than the buffer. Unsuitable values are only skipped.
    for (int position = 1;; ++position) {
        DWORD type = 0;
        // Set anew in each round, because the query overwrites it with the size of the value
        // found.
        DWORD bytes = kValueBufferBytes;
        if (RegQueryValueExW(key, I_ValueName(position), nullptr, &type, buffer.data(), &bytes) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        const wchar_t* text = (const wchar_t*)buffer.data();
        int chars = (int)(bytes / sizeof(wchar_t));
        int length = 0;
        // REG_SZ data may be stored without its zero, so the search stays within the bytes
        // returned.
        while (length < chars && text[length] != 0)
            ++length;
        if (length == chars)
            continue; // no terminating zero within the data
        CString path(text, length);
        if (!I_CanOpenForReading(path))
            continue;
        // Exact comparison, unlike AddEntry: paths that differ only in case are both kept.
        if (m_Entries.Find(path) >= 0)
            continue;
        m_Entries.Add(path);
    }
    RegCloseKey(key);
    return true;
}

bool CQorRecentFileList::Write(CString name)
{
    if (name.IsEmpty())
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, I_KeyPath(name), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    // Every held entry is written, whatever the maximum. A value that fails does not stop the rest
    // but makes the result false.
    int count = m_Entries.GetSize();
    for (int i = 0; i < count; ++i) {
        const CString& path = *m_Entries.GetPtrAt(i);
        DWORD bytes = (DWORD)((path.GetLength() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key, I_ValueName(i + 1), 0, REG_SZ, (const BYTE*)path.GetString(), bytes) != ERROR_SUCCESS)
            ok = false;
    }
    // An empty list has count 0, so all its numbered values are deleted.
    if (!I_DeleteValuesAbove(key, count))
        ok = false;
    RegCloseKey(key);
    return ok;
}
