/*
 * Keeps a word list in memory and answers whether a word is in it. Text passes through _I_Key,
 * which turns it into lower-cased UTF-8, so entries and searched words compare byte by byte. The
 * entries stay in the order in which they are saved, while SpellCheck halves a separate index of
 * entry numbers in key order. Changes to the entries mark that index as stale, and the next search
 * rebuilds it. m_nFileEntries is kept in step when entries are inserted or removed inside the part
 * it counts.
 */
#include "CmnPch.h"
#include "NoxSpellChecker.h"
#include "NoxFile.h"
#include "StringHelper.h"
#include "AfxCodePage.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

bool IsUtf8(const std::string& bytes)
{
    // An empty text counts as valid and is tested first, because MultiByteToWideChar returns 0 for
    // a length of 0 just as it does for invalid bytes.
    return bytes.empty() ||
           ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), nullptr, 0) > 0;
}

// The code page named by the SET line of the affix file beside a word list
// (same name, ".aff"); UTF-8 without one.
UINT CodePageBeside(const CNoxString& dicPath)
{
    std::string path = dicPath.c_str();
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of("\\/");
    // A dot before the last slash belongs to a folder: "a.b\words" has no extension to replace.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return CP_UTF8;
    path = path.substr(0, dot) + ".aff";
    CNoxFile file;
    std::vector<char> name(path.begin(), path.end());
    name.push_back(0);
    if (!file.OpenExisting(name.data(), true, false, true, 1024))
        return CP_UTF8;
    UINT codePage = CP_UTF8;
    for (int i = 0; i < 200; ++i) {
        std::string text = file.ReadLine().c_str();
        // Only a line that starts with "SET " in capitals counts. A shorter line simply compares
        // unequal, and an empty one does not end the search.
        if (text.compare(0, 4, "SET ") != 0)
            continue;
        // The first SET line decides. When its name is not recognised, the result is 0 and UTF-8
        // stays.
        if (UINT named = CStringHelper::CodePageOfCharset(CString(text.substr(4).c_str())))
            codePage = named;
        break;
    }
    file.Close();
    return codePage;
}

} // namespace

CNoxSpellChecker::CNoxSpellChecker() : m_nFileEntries(0) {}

CNoxSpellChecker::CNoxSpellChecker(const CNoxSpellChecker& other)
    : m_Entries(other.m_Entries), m_nFileEntries(other.m_nFileEntries)
{
}

CNoxString CNoxSpellChecker::_I_Key(const CNoxString& text, UINT codePage)
{
    std::string bytes = text.c_str();
    // Code page 0 means that the bytes decide, and bytes that are not valid UTF-8 fall back to
    // 1252 even when UTF-8 was named. "Öl" in 1252 is D6 6C; 6C cannot follow D6 in UTF-8, so 1252
    // is taken.
    if (codePage == 0 || (codePage == CP_UTF8 && !IsUtf8(bytes)))
        codePage = IsUtf8(bytes) ? CP_UTF8 : 1252;
    std::wstring wide = AfxCodePageToWide(bytes.data(), (int)bytes.size(), codePage);
    if (!wide.empty())
        ::CharLowerBuffW(&wide[0], (DWORD)wide.size());
    return CNoxString(AfxWideToCodePage(wide.data(), (int)wide.size(), CP_UTF8).c_str());
}

void CNoxSpellChecker::_I_BuildSortedIndex()
{
    // The size is compared as well as the flag, so an index of another length than the list is
    // never used.
    if (m_bSortedValid && m_Sorted.GetSize() == m_Entries.GetSize())
        return;
    std::vector<int> order((size_t)m_Entries.GetSize());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int)i;
    // Sorts entry numbers and leaves the entries in place, since their order is the order of the
    // saved file. Keys "b", "a" give the index 1, 0.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_Entries[a].word.Compare(m_Entries[b].word) < 0; });
    m_Sorted.RemoveAll();
    for (int i : order)
        m_Sorted.Add(i);
    m_bSortedValid = true;
}

CNoxSpellChecker& CNoxSpellChecker::operator=(const CNoxSpellChecker& other)
{
    if (this != &other) {
        m_Entries = other.m_Entries;
        m_nFileEntries = other.m_nFileEntries;
        // The index is not copied; the next search builds it from the new entries.
        m_bSortedValid = false;
    }
    return *this;
}

int CNoxSpellChecker::ReadDictionary(CNoxString path)
{
    // Stays 0 while reading, so that stems inserted on the way by AddEntry do not change it; the
    // full count is set at the end.
    m_nFileEntries = 0;
    const UINT codePage = CodePageBeside(path);
    CNoxFile file;
    if (file.OpenExisting(path.GetAnsi(), true, false, true, 1024)) {
        // The lines stay in file order: the file is the list's order.
        for (;;) {
            CNoxString line = file.ReadLine();
            if (line.IsEmpty())
                break;
            int index = m_Entries.Add(DicEntry());
            _I_SetEntry(index, line, codePage);
        }
        file.Close();
    }
    // Covers the whole list: entries present before the call, the lines read and their stems. It
    // is also set when the file did not open.
    m_nFileEntries = m_Entries.GetSize();
    return m_nFileEntries;
}

int CNoxSpellChecker::_I_AppendEntry(CNoxString line)
{
    int index = m_Entries.Add(DicEntry());
    SetEntryData(index, line);
    return index;
}

// Returns the first position whose key is not less than the word, or the list's size when all are
// less. It relies on keys in ascending order. An equal key is met at its first place, so a
// repeated word is inserted before the earlier one.
int CNoxSpellChecker::_I_SortedPosition(const CNoxString& word)
{
    int lo = 0, hi = m_Entries.GetSize();
    while (lo < hi) {
        int mid = lo + ((hi - lo) >> 1);
        if (m_Entries[mid].word.Compare(word) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void CNoxSpellChecker::AddEntry(CNoxString line)
{
    CNoxString key = _I_Key(line, 0);
    // Only the part before "/" decides the place, as it does for the stored key.
    key = key.GetToken("/", false, false, false);
    int index = _I_SortedPosition(key);
    m_Entries.InsertAt(index, DicEntry());
    m_bSortedValid = false;
    // An entry inserted below the end of the file's lines moves one of them.
    if (index < m_nFileEntries)
        ++m_nFileEntries;
    SetEntryData(index, line);
}

void CNoxSpellChecker::SetEntryData(int index, CNoxString line) { _I_SetEntry(index, line, 0); }

void CNoxSpellChecker::_I_SetEntry(int index, CNoxString line, UINT codePage)
{
    DicEntry* entry = m_Entries.GetPtrAt(index);
    if (!entry)
        return;
    // Set before the key changes, because a new key can sort elsewhere although the list's size
    // stays the same.
    m_bSortedValid = false;
    CNoxString lower = _I_Key(line, codePage);
    int slash = lower.Find('/');
    entry->line = line;
    if (slash < 0) {
        entry->word = lower;
        entry->dataLength = 0;
        return;
    }
    entry->word = lower.Left(slash);
    // Counted in the line's bytes after its first "/".
    const int rawSlash = line.Find('/');
    // For "Birne/XY" the slash is at 5 and the length is 8, which gives 8 - 5 - 1 = 2.
    entry->dataLength = rawSlash < 0 ? 0 : line.GetLength() - rawSlash - 1;
    _I_AddStems(entry->word, lower.Mid(slash + 1, lower.GetLength()));
}

// The data after "/" may name the syllable "heit" or "keit" (not at its very
// start): the word without that syllable is listed too. Affix flags of the
// common word-list form are short codes and never hold them.
void CNoxSpellChecker::_I_AddStems(const CNoxString& word, const CNoxString& data)
{
    static const char* const syllables[] = {"heit", "keit"};
    for (const char* syllable : syllables) {
        // Covers both a syllable that is missing (-1) and one at the very start (0).
        if (data.Find(syllable) <= 0)
            continue;
        CNoxString stem = word;
        stem.Replace(syllable, "");
        // A word made of the syllable alone would leave an empty stem, and a word without it would
        // only be listed twice. A stem holds no "/", so adding it looks for no further stems.
        if (!stem.IsEmpty() && stem != word)
            AddEntry(stem);
    }
}

// Gives a pointer to the entry itself, not to a copy, or null for an index outside the list.
const CNoxSpellChecker::DicEntry* CNoxSpellChecker::GetEntry(int index) { return m_Entries.GetPtrAt(index); }

void CNoxSpellChecker::RemoveDictionaryEntry(int index)
{
    if (index < 1 || index >= m_Entries.GetSize())
        return;
    m_Entries.RemoveAt(index);
    m_bSortedValid = false;
    // Only an entry within the counted part lowers the count.
    if (index < m_nFileEntries)
        --m_nFileEntries;
}

bool CNoxSpellChecker::SaveDictionary(CNoxString path)
{
    CNoxFile file;
    if (!file.Create(path.GetAnsi(), true, CNoxString()))
        return false;
    bool written = true;
    // WriteString stands before the "&&", so later lines are still written after one has failed,
    // while a single failure makes the result false.
    for (int i = 0; i < m_Entries.GetSize(); ++i)
        written = file.WriteString(m_Entries[i].line + "\r\n", false) && written;
    file.Close();
    return written;
}

bool CNoxSpellChecker::SpellCheck(CNoxString word)
{
    word = _I_Key(word, 0);
    int count = m_Entries.GetSize();
    if (count < 1)
        return false;
    _I_BuildSortedIndex();
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + ((hi - lo) >> 1);
        // The index is halved, not the list. A positive result means that the word sorts after the
        // middle key, so the search goes on to the right.
        int order = word.Compare(m_Entries[m_Sorted[mid]].word);
        if (order == 0)
            return true;
        if (order > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}
