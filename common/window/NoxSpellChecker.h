// CNoxSpellChecker: the framework's plain word list, one entry per line of
// an 8-bit text file, searched by halving. It knows no affix rules and makes
// no suggestions; it answers whether a word is listed, and the list can be
// edited and written back.
//
// Each entry keeps its line as read (word, "/" and the data after it, in
// the file's letter case), so that saving gives the file's lines back; only
// the lookup key is lower-cased. An entry added by the caller is inserted
// where its key sorts. The search halves a sorted index of the keys, so a
// file in any order is searched whole.
//
// Keys are UTF-8, lower-cased with the full character set ("Äpfel" and
// "ÄPFEL" give "äpfel"). A file is read in the code page that the SET line of
// the affix file beside it names (UTF-8 without one); a word or line from the
// caller is read as UTF-8 when its bytes are valid UTF-8, else in code page
// 1252, so that both "Öl" forms find the entry.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxString.h"

class CMN_API CNoxSpellChecker
{
public:
    struct DicEntry
    {
        CNoxString word;    // lower-cased text of the line before its first "/", UTF-8
        int dataLength = 0; // characters after the first "/", 0 without one
        CNoxString line;    // the line as given, written back by SaveDictionary
    };

    CNoxSpellChecker();
    CNoxSpellChecker(const CNoxSpellChecker& other);
    CNoxSpellChecker& operator=(const CNoxSpellChecker& other);

    // Appends the file's lines up to the first empty one; the count of the
    // whole list. A file that does not open leaves the list as it is.
    int ReadDictionary(CNoxString path);
    // A new entry at the place where its lower-cased word sorts.
    void AddEntry(CNoxString line);
    void SetEntryData(int index, CNoxString line);
    const DicEntry* GetEntry(int index);
    int GetEntryCount() const { return m_Entries.GetSize(); }
    int GetFileEntryCount() const { return m_nFileEntries; }
    // Entry 0 (the file's first line) is never removed.
    void RemoveDictionaryEntry(int index);
    // Every entry's line followed by CR LF.
    bool SaveDictionary(CNoxString path);
    bool SpellCheck(CNoxString word);

protected:
    // The entry at the end, as a line of the file is.
    int _I_AppendEntry(CNoxString line);
    // The index at which a word sorts (bytes as unsigned values).
    int _I_SortedPosition(const CNoxString& word);
    void _I_AddStems(const CNoxString& word, const CNoxString& data);
    // The entry's line and key; codePage: the line's code page (0: the
    // caller's, UTF-8 when valid, else 1252).
    void _I_SetEntry(int index, CNoxString line, UINT codePage);
    // The lower-cased UTF-8 form of an 8-bit text.
    static CNoxString _I_Key(const CNoxString& text, UINT codePage);
    void _I_BuildSortedIndex();

    CNoxArray<DicEntry> m_Entries;
    int m_nFileEntries;
    // Entry indexes in key order, rebuilt after a change.
    CNoxArray<int> m_Sorted;
    bool m_bSortedValid = false;
};
