#include "CmnPch.h"
#include "NoxSpellChecker.h"
#include "NoxFile.h"

CNoxSpellChecker::CNoxSpellChecker() : m_nFileEntries(0) {}

CNoxSpellChecker::CNoxSpellChecker(const CNoxSpellChecker& other)
    : m_Entries(other.m_Entries), m_nFileEntries(other.m_nFileEntries)
{
}

CNoxSpellChecker& CNoxSpellChecker::operator=(const CNoxSpellChecker& other)
{
    if (this != &other) {
        m_Entries = other.m_Entries;
        m_nFileEntries = other.m_nFileEntries;
    }
    return *this;
}

int CNoxSpellChecker::ReadDictionary(CNoxString path)
{
    m_nFileEntries = 0;
    CNoxFile file;
    if (file.OpenExisting(path.GetAnsi(), true, false, true, 1024)) {
        // The lines stay in file order: the file is the list's order.
        for (;;) {
            CNoxString line = file.ReadLine();
            if (line.IsEmpty())
                break;
            _I_AppendEntry(line);
        }
        file.Close();
    }
    m_nFileEntries = m_Entries.GetSize();
    return m_nFileEntries;
}

int CNoxSpellChecker::_I_AppendEntry(CNoxString line)
{
    int index = m_Entries.Add(DicEntry());
    SetEntryData(index, line);
    return index;
}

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
    CNoxString key = line;
    key.ToLower();
    key = key.GetToken("/", false, false, false);
    int index = _I_SortedPosition(key);
    m_Entries.InsertAt(index, DicEntry());
    // An entry inserted below the end of the file's lines moves one of them.
    if (index < m_nFileEntries)
        ++m_nFileEntries;
    SetEntryData(index, line);
}

void CNoxSpellChecker::SetEntryData(int index, CNoxString line)
{
    DicEntry* entry = m_Entries.GetPtrAt(index);
    if (!entry)
        return;
    CNoxString lower = line;
    lower.ToLower();
    int slash = lower.Find('/');
    entry->line = line;
    if (slash < 0) {
        entry->word = lower;
        entry->dataLength = 0;
        return;
    }
    entry->word = lower.Left(slash);
    entry->dataLength = lower.GetLength() - slash - 1;
    _I_AddStems(entry->word, lower.Mid(slash + 1, lower.GetLength()));
}

// The data after "/" may name the syllable "heit" or "keit" (not at its very
// start): the word without that syllable is listed too. Affix flags of the
// common word-list form are short codes and never hold them.
void CNoxSpellChecker::_I_AddStems(const CNoxString& word, const CNoxString& data)
{
    static const char* const syllables[] = {"heit", "keit"};
    for (const char* syllable : syllables) {
        if (data.Find(syllable) <= 0)
            continue;
        CNoxString stem = word;
        stem.Replace(syllable, "");
        if (!stem.IsEmpty() && stem != word)
            AddEntry(stem);
    }
}

const CNoxSpellChecker::DicEntry* CNoxSpellChecker::GetEntry(int index) { return m_Entries.GetPtrAt(index); }

void CNoxSpellChecker::RemoveDictionaryEntry(int index)
{
    if (index < 1 || index >= m_Entries.GetSize())
        return;
    m_Entries.RemoveAt(index);
    if (index < m_nFileEntries)
        --m_nFileEntries;
}

bool CNoxSpellChecker::SaveDictionary(CNoxString path)
{
    CNoxFile file;
    if (!file.Create(path.GetAnsi(), true, CNoxString()))
        return false;
    bool written = true;
    for (int i = 0; i < m_Entries.GetSize(); ++i)
        written = file.WriteString(m_Entries[i].line + "\r\n", false) && written;
    file.Close();
    return written;
}

bool CNoxSpellChecker::SpellCheck(CNoxString word)
{
    word.ToLower();
    int count = m_Entries.GetSize();
    if (count < 1)
        return false;
    // Both ends stay inside the window; the last window holds at most five.
    int lo = 0, hi = count - 1;
    while (hi - lo > 4) {
        int mid = lo + ((hi - lo) >> 1);
        int order = word.Compare(m_Entries[mid].word);
        if (order == 0)
            return true;
        if (order > 0)
            lo = mid;
        else
            hi = mid;
    }
    for (int i = lo; i <= hi; ++i)
        if (m_Entries[i].word == word)
            return true;
    return false;
}
